#include "core/CanvasView.h"

namespace bw {

CanvasView* CanvasView::create(const std::string& name) {
    auto* view = new CanvasView();
    view->name_ = name;
    view->autorelease();
    return view;
}

void CanvasView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = Size(width, height);
}

SurfaceAttrs& CanvasView::contextAttrs() {
    static SurfaceAttrs attrs;
    return attrs;
}

}  // namespace bw

#include "core/GLView.h"

namespace bw {

GLView* GLView::create(const std::string& name) {
    auto* view = new GLView();
    view->name_ = name;
    view->autorelease();
    return view;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = Size(width, height);
}

GLContextAttrs& GLView::contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace bw

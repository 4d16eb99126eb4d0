#include "frame/ModalBackdrop.h"

#include "core/Director.h"
#include "scene/EventDispatcher.h"
#include "scene/Menu.h"

namespace modal_backdrop {

namespace {

// Drawn just before the backdrop's menu (and so asked right after it): below every button of
// the overlay, above the overlay's own listener and everything of the screen beneath.
constexpr int kGuardZ = -1;

// The backdrop shows on the canvas: it and all its parents are visible, and its box overlaps
// the window.
bool shownOnCanvas(const bw::MenuItem* backdrop) {
    for (const bw::Node* n = backdrop; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const bw::Size win = bw::Director::getInstance()->getWinSize();
    return backdrop->rect().intersectsRect(bw::Rect(0, 0, win.width, win.height));
}

}  // namespace

void guardWholeCanvas(bw::MenuItem* backdrop) {
    bw::Node* menu = backdrop->getParent();
    if (!menu) return;
    bw::Node* guard = bw::Node::create();
    menu->addChild(guard, kGuardZ);

    auto* listener = bw::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The guard lives in the backdrop's menu, so the backdrop outlives every touch it takes.
    listener->onTouchBegan = [backdrop](bw::Touch*, bw::Event*) { return shownOnCanvas(backdrop); };
    listener->onTouchEnded = [backdrop](bw::Touch*, bw::Event*) { backdrop->activate(); };
    bw::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, guard);
}

}  // namespace modal_backdrop

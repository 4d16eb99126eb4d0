#include "scene/Menu.h"

#include "scene/EventDispatcher.h"
#include "scene/NodeRuntime.h"

namespace bw {

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Keep the item alive while its callback runs: the callback may replace the scene or
    // remove the menu.
    retain();
    Callback callback = callback_;
    callback(this);
    release();
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithImages(normalImage, selectedImage, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                   Callback callback) {
    if (!Node::init()) return false;
    anchor_ = Vec2(0.5f, 0.5f);
    callback_ = std::move(callback);
    setNormalImage(Sprite::create(normalImage));
    setSelectedImage(Sprite::create(selectedImage));
    return true;
}

void MenuItemImage::setNormalImage(Sprite* image) {
    if (image == normal_) return;
    if (normal_) removeChild(normal_, true);
    normal_ = image;
    if (normal_) {
        normal_->setAnchorPoint(Vec2(0, 0));
        addChild(normal_);
        setContentSize(normal_->getContentSize());
    }
    updateShownImage();
}

void MenuItemImage::setSelectedImage(Sprite* image) {
    if (image == selectedImage_) return;
    if (selectedImage_) removeChild(selectedImage_, true);
    selectedImage_ = image;
    if (selectedImage_) {
        selectedImage_->setAnchorPoint(Vec2(0, 0));
        addChild(selectedImage_);
    }
    updateShownImage();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateShownImage();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateShownImage();
}

void MenuItemImage::updateShownImage() {
    bool showSelected = selected_ && selectedImage_;
    if (normal_) normal_->setVisible(!showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
}

std::string MenuItemImage::getImageName() const {
    Sprite* shown = (selected_ && selectedImage_) ? selectedImage_ : normal_;
    return shown ? shown->getImageName() : std::string();
}

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->Layer::init()) {
        delete menu;
        return nullptr;
    }
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    menu->autorelease();
    return menu;
}

Menu::~Menu() {
    if (touchListener_) touchListener_->release();
}

void Menu::onEnter() {
    Layer::onEnter();
    if (touchListener_ && touchListener_->isRegistered()) return;
    if (touchListener_) touchListener_->release();
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->retain();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event*) {
        return onTouchBegan(t->getLocation());
    };
    touchListener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t->getLocation()); };
    touchListener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t->getLocation()); };
    touchListener_->onTouchCancelled = [this](Touch*, Event*) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
    };
    NodeRuntime::get().events().addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Menu::onExit() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Vec2& canvasPoint) const {
    const auto& children = getChildren();
    // Topmost item first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() &&
            item->rect().containsPoint(canvasPoint))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Vec2& canvasPoint) {
    if (!enabled_ || selectedItem_) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    selectedItem_ = itemForTouch(canvasPoint);
    if (!selectedItem_) return false;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(const Vec2& canvasPoint) {
    MenuItem* current = itemForTouch(canvasPoint);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(const Vec2& canvasPoint) {
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    if (item == itemForTouch(canvasPoint)) item->activate();
}

}  // namespace bw

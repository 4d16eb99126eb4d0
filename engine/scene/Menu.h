#pragma once
// Buttons. A MenuItemImage shows a normal picture, and a selected one while a finger is on it;
// it calls its callback when the finger is lifted inside it. A Menu holds items (at (0, 0) in
// it unless moved), is window-sized, is placed by its position, and swallows the touches that
// hit one of its enabled, visible items.

#include <functional>
#include <string>
#include <vector>

#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace bw {

class EventListenerTouchOneByOne;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    /// Calls the callback with this item as sender.
    virtual void activate();
    /// The item's box on the canvas (what a touch must hit).
    Rect rect() const { return getBoundingBoxOnCanvas(); }
    std::string getDescription() const override { return "MenuItem"; }

protected:
    MenuItem() = default;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    bool initWithImages(const std::string& normalImage, const std::string& selectedImage,
                        Callback callback);
    /// Replaces the picture shown normally (the item takes its size).
    void setNormalImage(Sprite* image);
    void setSelectedImage(Sprite* image);
    void setNormalImageFile(const std::string& file) { setNormalImage(Sprite::create(file)); }
    void setSelectedImageFile(const std::string& file) { setSelectedImage(Sprite::create(file)); }
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    void selected() override;
    void unselected() override;
    std::string getDescription() const override { return "MenuItemImage"; }
    std::string getImageName() const override;

protected:
    MenuItemImage() = default;
    void updateShownImage();
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
};

class Menu : public Layer {
public:
    static Menu* create();
    /// A menu of the given items; a trailing nullptr is allowed and ignored.
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        std::vector<MenuItem*> items{first, static_cast<MenuItem*>(rest)...};
        return createWithArray(items);
    }
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    /// A disabled menu ignores touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override { return "Menu"; }

protected:
    Menu() = default;
    ~Menu() override;
    MenuItem* itemForTouch(const Vec2& canvasPoint) const;
    bool onTouchBegan(const Vec2& canvasPoint);
    void onTouchMoved(const Vec2& canvasPoint);
    void onTouchEnded(const Vec2& canvasPoint);

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
    EventListenerTouchOneByOne* touchListener_ = nullptr;
};

}  // namespace bw

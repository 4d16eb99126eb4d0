#pragma once
// A node that shows a picture. Its content size is the picture's size in pixels (1 pixel = 1
// point). A missing picture gives an empty sprite (size 0, draws nothing), never an error.

#include <string>

#include "base/Ref.h"
#include "gfx/BlendMode.h"
#include "scene/Node.h"

namespace bw {

class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    /// A sprite showing `file` (empty if the file is missing).
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);

    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);

    /// Shows the whole picture of `file` and takes its size (empty when missing).
    void setTexture(const std::string& file);
    /// Shows the whole of `texture` and takes its size (nullptr empties the sprite).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    void setBlendMode(BlendMode blend);
    BlendMode getBlendMode() const { return blend_; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);

    void draw(RenderQueue& queue, const AffineTransform& toCanvas) override;
    std::string getDescription() const override { return "Sprite"; }
    std::string getImageName() const override;

protected:
    Sprite() = default;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Alpha;
    bool flippedX_ = false, flippedY_ = false;
};

}  // namespace bw

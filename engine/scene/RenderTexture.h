#pragma once
// An off-screen picture: node trees drawn into it (1024 x 768 by default, one pixel per canvas
// point) and saved as a PNG in the data folder, e.g. the reward board kept as a picture.
//
//   auto* picture = RenderTexture::create();
//   picture->beginWithClear(Color4B(255, 255, 255, 255));
//   picture->visit(board);   // the board as it stands on the canvas
//   picture->end();
//   picture->saveToFile("board.png");
//
// The drawing itself is done by an off-screen renderer the platform installs (SDL's software
// renderer on the desktop); without one nothing can be saved and saveToFile says so.

#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "gfx/RenderBackend.h"
#include "gfx/RenderQueue.h"

namespace bw {

class Node;
class Texture2D;

class RenderTexture : public Ref {
public:
    /// A picture of width x height pixels (1024 x 768: the whole canvas, one pixel a point).
    static RenderTexture* create(int width = int(kDesignCanvas.width),
                                 int height = int(kDesignCanvas.height));

    /// Starts a new picture over `clear` (transparent by default); what was drawn is dropped.
    void beginWithClear(Color4B clear = Color4B(0, 0, 0, 0));
    void begin() { beginWithClear(clear_); }
    /// Draws `node` and its children where they stand on the canvas (through every parent).
    void visit(Node* node);
    void end() { open_ = false; }

    /// Writes the picture as PNG `fileName` in the writable folder; false when the name leaves
    /// that folder or nothing can draw. The full path is then getSavedPath().
    bool saveToFile(const std::string& fileName);
    const std::string& getSavedPath() const { return savedPath_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    /// What has been drawn so far (tests).
    const RenderQueue& getQueue() const { return queue_; }

private:
    RenderTexture() = default;
    void keepPictures(const DrawCommand& command);
    int width_ = int(kDesignCanvas.width), height_ = int(kDesignCanvas.height);
    Color4B clear_{0, 0, 0, 0};
    RenderQueue queue_;
    std::vector<RefPtr<Texture2D>> pictures_;  // kept alive until the next picture
    bool open_ = false;
    std::string savedPath_;
};

}  // namespace bw

#pragma once
// The window's side of picture prefetching (gfx/Prefetch.h): the pictures the game asks for
// ahead of the next screen are decoded on a worker thread of their own, a band of rows at a
// time, and their bands uploaded to a texture on the frame loop within a budget a frame; a
// finished texture becomes the picture's, exactly as sdlTextureFor would have made it. Only
// PNGs of the usual kind are taken (what PngRows reads); anything else, and anything not
// ready when the screen is drawn, is decoded when drawn, as always.
//
// Memory: before a new request is decoded, the pictures no screen shows any more are given
// back, so the next screen's pictures are never decoded beside a gone screen's; a picture
// decoded ahead is held for the screens it was asked for only until a node holds it (then the
// screen that shows it keeps it, and lets it go as any other); a few bands at most wait
// decoded, in buffers the worker fills again.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Ref.h"
#include "gfx/Texture2D.h"
#include "gfx/sdl/SdlTextures.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace bw {

class SdlPrefetch {
public:
    /// Pixel bytes uploaded a frame at most (a 1024 x 1024 picture in 2 frames).
    static constexpr size_t kBytesPerFrame = size_t(2) << 20;

    explicit SdlPrefetch(SDL_Renderer* renderer);
    /// Stops the worker (what it was decoding is dropped).
    ~SdlPrefetch();
    SdlPrefetch(const SdlPrefetch&) = delete;
    SdlPrefetch& operator=(const SdlPrefetch&) = delete;

    /// One frame's share: takes a new request, starts the next picture, uploads what the
    /// worker has decoded. Runs on the frame loop, before the frame is drawn.
    void step();
    /// Whether nothing is being fetched or waiting to be.
    bool idle() const { return !job_ && queue_.empty(); }
    /// Pictures whose texture came from here so far.
    size_t fetched() const { return fetched_; }

private:
    struct Band {
        int y = 0, rows = 0;
        std::vector<uint8_t> pixels;  // rows x pitch, in the texture's format
    };
    // One picture being fetched: the worker fills `bands`, the frame loop empties them and
    // hands their buffers back to be filled again.
    struct Job {
        RefPtr<Texture2D> picture;
        std::vector<uint8_t> png;
        SdlPictureBands reader;  // the worker's once the job is handed to it
        SDL_Texture* texture = nullptr;
        int uploaded = 0;  // rows
        // Shared with the worker, under mutex_:
        std::deque<Band> bands;
        std::vector<std::vector<uint8_t>> spare;  // buffers uploaded, to be filled again
        int buffers = 0;                          // buffers made
        bool decoded = false, failed = false;
    };

    void take(std::vector<RefPtr<Texture2D>> request);
    void holdOnlyWhatNoNodeHolds();
    void startNext();
    void upload();
    void finish();
    void work();

    SDL_Renderer* renderer_;
    std::vector<RefPtr<Texture2D>> wanted_;  // of the last request, held until a node holds them
    std::deque<RefPtr<Texture2D>> queue_;    // still to be fetched
    std::shared_ptr<Job> job_;               // being fetched
    size_t fetched_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a job to do, room for a band, or stop
    std::shared_ptr<Job> work_;     // the job the worker decodes
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace bw

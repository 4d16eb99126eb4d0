#pragma once
// The window's side of picture prefetching (gfx/Prefetch.h): the pictures the game asks for
// ahead of the next screen are decoded on a worker thread of their own, a band of rows at a
// time, and their bands uploaded to a texture on the frame loop within a budget a frame; a
// finished texture becomes the picture's, exactly as sdlTextureFor would have made it. Only
// PNGs of the usual kind are taken (what PngRows reads); anything else, and anything not
// ready when the screen is drawn, is decoded when drawn, as always.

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
    // One picture being fetched: the worker fills `bands`, the frame loop empties them.
    struct Job {
        RefPtr<Texture2D> picture;
        std::vector<uint8_t> png;
        uint32_t fileFormat = 0, format = 0;
        int width = 0, height = 0, pitch = 0;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        int uploaded = 0;  // rows
        // Shared with the worker, under mutex_:
        std::deque<Band> bands;
        bool decoded = false, failed = false;
    };

    void startNext();
    void upload();
    void finish();
    void work();

    SDL_Renderer* renderer_;
    std::vector<RefPtr<Texture2D>> wanted_;  // the last request, held until the next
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

#include "gfx/sdl/SdlPrefetch.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "gfx/Prefetch.h"
#include "gfx/TextureCache.h"
#include "gfx/sdl/SdlTextures.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

// Band buffers a picture is decoded through at most: bands waiting to be uploaded and the one
// being decoded. The worker waits for one to come back beyond them, so a big picture never
// sits decoded whole in memory beside its texture.
constexpr int kBandBuffers = 2;

}  // namespace

SdlPrefetch::SdlPrefetch(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlPrefetch::~SdlPrefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (job_ && job_->texture) SDL_DestroyTexture(job_->texture);
}

void SdlPrefetch::step() {
    if (std::vector<RefPtr<Texture2D>> request = takePrefetchRequest(); !request.empty())
        take(std::move(request));
    if (!job_) startNext();
    if (job_) upload();
    if (idle()) holdOnlyWhatNoNodeHolds();
}

void SdlPrefetch::take(std::vector<RefPtr<Texture2D>> request) {
    wanted_ = std::move(request);  // the earlier request's pictures may go now
    // What no screen shows any more goes before anything new is decoded (a screen that asks
    // as it opens finds the last one's pictures still waiting to be given back).
    TextureCache::getInstance()->releaseUnusedPixels();
    // Pictures of one file share their pixels: each file is fetched once.
    queue_.clear();
    for (const RefPtr<Texture2D>& picture : wanted_) {
        if (picture->getPath().empty() || sdlHasTexture(renderer_, picture.get())) continue;
        if (job_ && job_->picture->getPath() == picture->getPath()) continue;
        const bool queued = std::any_of(queue_.begin(), queue_.end(), [&](const auto& p) {
            return p->getPath() == picture->getPath();
        });
        if (!queued) queue_.push_back(picture);
    }
}

// A picture fetched is held here only until a node holds it too: from then on the screen that
// shows it keeps it, and gives it back as any other once it goes. With nothing being fetched,
// a picture held by the texture cache and this request alone has a count of two.
void SdlPrefetch::holdOnlyWhatNoNodeHolds() {
    wanted_.erase(std::remove_if(wanted_.begin(), wanted_.end(),
                                 [](const RefPtr<Texture2D>& picture) {
                                     return picture->getReferenceCount() > 2;
                                 }),
                  wanted_.end());
}

// Reads the next picture's file and hands it to the worker, with a texture of its size.
void SdlPrefetch::startNext() {
    while (!queue_.empty() && !job_) {
        RefPtr<Texture2D> picture = queue_.front();
        queue_.pop_front();
        if (sdlHasTexture(renderer_, picture.get())) continue;  // drawn meanwhile
        auto job = std::make_shared<Job>();
        job->picture = picture;
        job->png = FileUtils::getInstance()->getDataFromFullPath(picture->getPath());
        if (!job->reader.open(renderer_, job->png.data(), job->png.size()))
            continue;  // decoded when drawn
        job->texture = job->reader.makeTexture(renderer_);
        if (!job->texture) continue;
        job_ = job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = job;
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
        wake_.notify_all();
    }
}

// Uploads decoded bands within the frame's budget; finishes the picture after its last band.
void SdlPrefetch::upload() {
    size_t budget = kBytesPerFrame;
    while (budget > 0) {
        Band band;
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (job_->bands.empty()) {
                done = job_->decoded || job_->failed;
            } else {
                band = std::move(job_->bands.front());
                job_->bands.pop_front();
            }
        }
        if (done) {
            finish();
            return;
        }
        if (band.rows == 0) break;  // the worker is behind: next frame
        const bool uploaded =
            job_->reader.upload(job_->texture, band.y, band.rows, band.pixels.data());
        job_->uploaded += band.rows;
        budget -= std::min(budget, band.pixels.size());
        std::lock_guard<std::mutex> lock(mutex_);
        if (!uploaded) job_->failed = true;
        job_->spare.push_back(std::move(band.pixels));  // for the worker to fill again
        wake_.notify_all();
    }
}

void SdlPrefetch::finish() {
    std::shared_ptr<Job> job = std::move(job_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (work_ == job) work_.reset();
    }
    const bool whole = !job->failed && job->uploaded == job->reader.height();
    // A picture drawn before it was ready was decoded then: its texture stays.
    if (whole &&
        adoptSdlTexture(renderer_, job->picture.get(), job->texture, job->reader.opaque())) {
        ++fetched_;
        platformLog(LogLevel::Debug, "render", "decoded ahead: %s",
                    job->picture->getName().c_str());
    } else {
        SDL_DestroyTexture(job->texture);  // a broken file is reported when it is drawn
    }
    job->picture.reset();  // the worker may hold the job a moment longer; the picture is ours
    startNext();
}

// The worker: decodes the job's PNG a band at a time, in the texture's format, into the band
// buffers the frame loop hands back.
void SdlPrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (work_ && !work_->decoded && !work_->failed); });
        if (stop_) return;
        std::shared_ptr<Job> job = work_;
        bool ok = true;
        int y = 0;
        while (ok && y < job->reader.height()) {
            wake_.wait(lock, [&] {
                return stop_ || work_ != job || !job->spare.empty() || job->buffers < kBandBuffers;
            });
            if (stop_) return;
            if (work_ != job) {
                ok = false;  // given up
                break;
            }
            Band band;
            if (job->spare.empty()) {
                ++job->buffers;
            } else {
                band.pixels = std::move(job->spare.back());
                job->spare.pop_back();
            }
            lock.unlock();
            band.y = y;
            band.rows = job->reader.next(band.pixels);
            ok = band.rows > 0;
            y += band.rows;
            lock.lock();
            if (ok) job->bands.push_back(std::move(band));
        }
        if (ok) {
            job->decoded = true;
        } else {
            job->failed = true;
        }
        job->png.clear();
        job->png.shrink_to_fit();
        job->spare.clear();
    }
}

}  // namespace bw

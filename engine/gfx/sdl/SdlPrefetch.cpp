#include "gfx/sdl/SdlPrefetch.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "gfx/PngRows.h"
#include "gfx/Prefetch.h"
#include "gfx/sdl/SdlTextures.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

// Decoded bands waiting to be uploaded at most: the worker waits for room beyond them, so a
// big picture never sits decoded whole in memory beside its texture.
constexpr size_t kBandsAhead = 8;
constexpr int kBandBytes = 256 << 10;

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
    std::vector<RefPtr<Texture2D>> request = takePrefetchRequest();
    if (!request.empty()) {
        // Pictures of one file share their pixels: each file is fetched once.
        queue_.clear();
        for (const RefPtr<Texture2D>& picture : request) {
            if (picture->getPath().empty() || sdlHasTexture(renderer_, picture.get())) continue;
            if (job_ && job_->picture->getPath() == picture->getPath()) continue;
            const bool queued = std::any_of(queue_.begin(), queue_.end(), [&](const auto& p) {
                return p->getPath() == picture->getPath();
            });
            if (!queued) queue_.push_back(picture);
        }
        wanted_ = std::move(request);  // the earlier request's pictures may go now
    }
    if (!job_) startNext();
    if (job_) upload();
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
        PngRows header;
        if (!header.open(job->png.data(), job->png.size())) continue;  // decoded when drawn
        job->width = int(header.width());
        job->height = int(header.height());
        job->opaque = !header.hasAlpha();
        job->fileFormat = header.hasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
        job->format = sdlPictureFormat(renderer_, job->fileFormat);
        // As sdlTextureFor holds such pixels on a renderer that takes neither format.
        if (job->format == SDL_PIXELFORMAT_UNKNOWN) job->format = SDL_PIXELFORMAT_ARGB8888;
        job->pitch = job->width * int(SDL_BYTESPERPIXEL(job->format));
        job->texture = SDL_CreateTexture(renderer_, job->format, SDL_TEXTUREACCESS_STATIC,
                                         job->width, job->height);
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
        wake_.notify_all();         // room for another band
        const SDL_Rect rect{0, band.y, job_->width, band.rows};
        if (SDL_UpdateTexture(job_->texture, &rect, band.pixels.data(), job_->pitch) != 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            job_->failed = true;
        }
        job_->uploaded += band.rows;
        budget -= std::min(budget, band.pixels.size());
    }
}

void SdlPrefetch::finish() {
    std::shared_ptr<Job> job = std::move(job_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (work_ == job) work_.reset();
    }
    const bool whole = !job->failed && job->uploaded == job->height;
    // A picture drawn before it was ready was decoded then: its texture stays.
    if (whole && adoptSdlTexture(renderer_, job->picture.get(), job->texture, job->opaque)) {
        ++fetched_;
        platformLog(LogLevel::Debug, "render", "decoded ahead: %s",
                    job->picture->getName().c_str());
    } else {
        SDL_DestroyTexture(job->texture);  // a broken file is reported when it is drawn
    }
    startNext();
}

// The worker: decodes the job's PNG a band at a time, converted to the texture's format, while
// fewer than kBandsAhead bands wait.
void SdlPrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (work_ && !work_->decoded && !work_->failed); });
        if (stop_) return;
        std::shared_ptr<Job> job = work_;
        lock.unlock();
        PngRows rows;
        bool ok = rows.open(job->png.data(), job->png.size());
        const int filePitch = job->width * int(rows.bytesPerPixel());
        const int bandRows = std::max(1, kBandBytes / std::max(job->pitch, 1));
        std::vector<uint8_t> read(size_t(filePitch) * size_t(bandRows));
        int y = 0;
        while (ok && y < job->height) {
            Band band;
            band.y = y;
            band.rows = int(rows.read(read.data(), uint32_t(bandRows)));
            ok = band.rows > 0;
            if (!ok) break;
            if (job->format == job->fileFormat) {
                band.pixels.assign(read.begin(), read.begin() + long(band.rows) * filePitch);
            } else {
                band.pixels.resize(size_t(job->pitch) * size_t(band.rows));
                ok = SDL_ConvertPixels(job->width, band.rows, job->fileFormat, read.data(),
                                       filePitch, job->format, band.pixels.data(), job->pitch) == 0;
            }
            y += band.rows;
            lock.lock();
            wake_.wait(lock,
                       [&] { return stop_ || work_ != job || job->bands.size() < kBandsAhead; });
            if (stop_) return;
            if (work_ != job) ok = false;  // given up
            if (ok) job->bands.push_back(std::move(band));
            lock.unlock();
        }
        lock.lock();
        if (ok) {
            job->decoded = true;
        } else {
            job->failed = true;
        }
        job->png.clear();
        job->png.shrink_to_fit();
    }
}

}  // namespace bw

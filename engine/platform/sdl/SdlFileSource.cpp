#include "platform/sdl/SdlFileSource.h"

#include <SDL.h>

#include <algorithm>

namespace bw {
namespace {

// Bytes asked of SDL at a time when the file's size is not known (a pipe, or a stream that
// cannot seek).
const size_t kChunk = size_t{64} * 1024;
// The most memory set aside up front from the size a file reports.
const size_t kMostReserved = size_t{16} * 1024 * 1024;

class SdlFileSource : public FileSource {
public:
    bool isFile(const std::string& path) override {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return false;
        // Older SDL versions open a folder like a file; reading it is what fails. An empty file
        // reads nothing without an error.
        SDL_ClearError();
        char byte = 0;
        bool readable = SDL_RWread(file, &byte, 1, 1) == 1 || SDL_GetError()[0] == '\0';
        SDL_RWclose(file);
        return readable;
    }

    bool read(const std::string& path, std::vector<uint8_t>& out, size_t limit) override {
        out.clear();
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return false;
        // The size is only a hint: a folder opened by an older SDL reports a huge one.
        Sint64 size = SDL_RWsize(file);
        if (size > 0) out.reserve(std::min({size_t(size), limit, kMostReserved}));
        SDL_ClearError();
        bool ok = true;
        while (out.size() < limit) {
            size_t want = std::min(kChunk, limit - out.size());
            size_t at = out.size();
            out.resize(at + want);
            size_t got = SDL_RWread(file, out.data() + at, 1, want);
            out.resize(at + got);
            if (got == 0) {
                ok = SDL_GetError()[0] == '\0';  // the end of the file, or a read that failed
                break;
            }
        }
        SDL_RWclose(file);
        if (!ok) out.clear();
        return ok;
    }
};

}  // namespace

std::unique_ptr<FileSource> createSdlFileSource() {
    return std::make_unique<SdlFileSource>();
}

}  // namespace bw

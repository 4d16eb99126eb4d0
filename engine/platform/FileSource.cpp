#include "platform/FileSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace bw {
namespace {

class LocalFileSource : public FileSource {
public:
    bool isFile(const std::string& path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    bool read(const std::string& path, std::vector<uint8_t>& out, size_t limit) override {
        out.clear();
        if (!isFile(path)) return false;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        uint8_t buffer[64 * 1024];
        while (out.size() < limit) {
            size_t got = std::fread(buffer, 1, std::min(sizeof buffer, limit - out.size()), file);
            out.insert(out.end(), buffer, buffer + got);
            if (got == 0) break;
        }
        bool ok = !std::ferror(file);
        std::fclose(file);
        if (!ok) out.clear();
        return ok;
    }
};

}  // namespace

std::unique_ptr<FileSource> createLocalFileSource() {
    return std::make_unique<LocalFileSource>();
}

}  // namespace bw

#pragma once
// Where the bytes of the game's files come from. FileUtils decides which name is read (search
// paths, refused names); a file source only opens and reads what it is handed. The default one
// reads the local file system; the SDL one (platform/sdl/SdlFileSource.h) reads through SDL,
// which on Android also reaches the assets packed into the APK.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class FileSource {
public:
    virtual ~FileSource() = default;
    /// True when `path` names a regular file that can be read (a folder is not one).
    virtual bool isFile(const std::string& path) = 0;
    /// Reads the file's first `limit` bytes (all of it by default) into `out`; false when it
    /// cannot be opened or read.
    virtual bool read(const std::string& path, std::vector<uint8_t>& out,
                      size_t limit = SIZE_MAX) = 0;
};

/// The local file system (stat and plain reads).
std::unique_ptr<FileSource> createLocalFileSource();

}  // namespace bw

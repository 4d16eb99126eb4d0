#include "WindowSize.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <sstream>

#include "base/Log.h"
#include "platform/PlainFile.h"

namespace bw {

const char* const kWindowSizeFile = "window-size";

namespace {

// The file is a few bytes; anything much longer is not ours.
const size_t kMaxFileBytes = 256;

void warn(const std::string& path, const std::string& why) {
    platformLog(LogLevel::Warn, "desktop", "window size file %s %s", path.c_str(), why.c_str());
}

bool parseSide(const std::string& text, int& out) {
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = std::clamp(value, kMinSavedWindowSide, kMaxSavedWindowSide);
    return true;
}

}  // namespace

SavedWindowSize fitFirstWindow(int wantedWidth, int wantedHeight, int areaWidth, int areaHeight,
                               const WindowFrame& frame) {
    SavedWindowSize size;
    size.width = wantedWidth;
    size.height = wantedHeight;
    if (wantedWidth <= 0 || wantedHeight <= 0) return size;
    const long long roomWidth = areaWidth - frame.left - frame.right;
    const long long roomHeight = areaHeight - frame.top - frame.bottom;
    // The height that fits both ways, kept to whole steps of the shape (3 points for 4:3) so
    // that the width comes out whole and the shape exact.
    long long height =
        std::min<long long>({wantedHeight, roomHeight, roomWidth * wantedHeight / wantedWidth});
    const long long step = wantedHeight / std::gcd(wantedWidth, wantedHeight);
    height -= height % step;
    const long long smallest = ((kMinSavedWindowSide + step - 1) / step) * step;
    height = std::max(height, std::max<long long>(smallest, 1));
    size.height = int(height);
    size.width = int(height * wantedWidth / wantedHeight);
    return size;
}

bool loadWindowSize(const std::string& path, SavedWindowSize& out) {
    // Only a plain file is read, and a link is not followed: a pipe put in its place would
    // hold the launch for ever. Past its first bytes a file is not ours: they are all it reads.
    std::string text;
    const FileRead file = readPlainFile(path, false, kMaxFileBytes, text);
    if (file.outcome == FileRead::NotOpened) {
        if (file.error == ELOOP)
            warn(path, "is a symbolic link, which the game does not follow: ignored");
        return false;  // most often: the first run, no file yet
    }
    if (file.outcome == FileRead::NotPlain) {
        warn(path, "is not a plain file: ignored");
        return false;
    }
    if (file.outcome == FileRead::ReadFailed) return false;
    std::istringstream lines(text);
    std::string size, state;
    std::getline(lines, size);
    std::getline(lines, state);
    size_t x = size.find('x');
    SavedWindowSize read;
    if (x == std::string::npos || !parseSide(size.substr(0, x), read.width) ||
        !parseSide(size.substr(x + 1), read.height))
        return false;
    read.maximized = state == "maximized";
    out = read;
    return true;
}

bool saveWindowSize(const std::string& path, const SavedWindowSize& size) {
    if (size.width <= 0 || size.height <= 0) return false;
    const std::string text = std::to_string(size.width) + 'x' + std::to_string(size.height) + '\n' +
                             (size.maximized ? "maximized\n" : "");
    const int error = replaceFile(path, text.data(), text.size());
    // Why it could not be written, beside the caller's word that the size was not kept (a
    // missing folder needs no more words).
    if (error != 0 && error != ENOENT)
        warn(path, std::string("cannot be written: ") + std::strerror(error));
    return error == 0;
}

}  // namespace bw

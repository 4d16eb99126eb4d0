#include "WindowSize.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bw {

const char* const kWindowSizeFile = "window-size";

namespace {

// The file is a few bytes; anything much longer is not ours.
const std::streamsize kMaxFileBytes = 256;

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

bool loadWindowSize(const std::string& path, SavedWindowSize& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text(size_t(kMaxFileBytes), '\0');
    in.read(&text[0], kMaxFileBytes);
    text.resize(size_t(in.gcount()));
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
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << size.width << 'x' << size.height << '\n';
        if (size.maximized) out << "maximized\n";
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace bw

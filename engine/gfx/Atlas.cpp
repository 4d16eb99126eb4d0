#include "gfx/Atlas.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace bw {
namespace {

bool parseInt(const std::string& field, long& value) {
    if (field.empty()) return false;
    char* end = nullptr;
    value = std::strtol(field.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

std::map<std::string, AtlasFrame> parseAtlasIndex(const std::string& text) {
    std::map<std::string, AtlasFrame> frames;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, '\t')) fields.push_back(field);
        if (fields.size() < 6 || fields[0].empty() || fields[1].empty()) continue;
        long v[4];
        bool ok = true;
        for (int i = 0; i < 4; ++i) ok = ok && parseInt(fields[2 + i], v[i]);
        if (!ok || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) continue;
        frames[fields[0]] = {fields[1], Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]))};
    }
    return frames;
}

}  // namespace bw

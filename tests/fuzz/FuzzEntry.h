#pragma once
// What the fuzz entries share: the libFuzzer entry's stop at the first broken promise, and the
// replay tests' reading of a folder of seeds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzzing {

/// For LLVMFuzzerTestOneInput: says what `target` broke and stops, so that libFuzzer keeps
/// the input; 0 when nothing broke.
inline int stopIfBroken(const char* target, const std::string& broken) {
    if (broken.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", target, broken.c_str());
    std::abort();
}

/// The bytes of every file in `folder`.
inline std::vector<std::vector<uint8_t> > readSeeds(const std::string& folder) {
    std::vector<std::vector<uint8_t> > out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

}  // namespace fuzzing

#include "platform/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace bw {

std::string makeTempFolder(const std::string& prefix, std::string* why) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) return std::string(buffer.data());
    if (why) *why = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    return std::string();
}

}  // namespace bw

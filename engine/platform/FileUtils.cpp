#include "platform/FileUtils.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/Log.h"
#include "platform/FileSource.h"

namespace bw {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string defaultResourceRoot() {
    const char* env = std::getenv("BW_RESOURCES");
    if (env && env[0]) return withSlash(env);
    return "./Resources/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils()
    : source_(createLocalFileSource()),
      root_(defaultResourceRoot()),
      searchPaths_{"", "images/", "sounds/", "particles/", "fonts/"} {}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." drive form
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool FileUtils::checkName(const std::string& name) const {
    if (isSafeRelativeName(name)) return true;
    if (name.empty()) return false;  // nothing asked for: not worth a line
    bool first;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        first = refused_.insert(name).second;
    }
    if (first)
        platformLog(LogLevel::Warn, "files", "refused file name \"%s\": outside the resources",
                    name.c_str());
    return false;
}

void FileUtils::filesChanged() {
    refused_.clear();
    filesVersion_.fetch_add(1, std::memory_order_acq_rel);
}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = withSlash(dir);
    filesChanged();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return root_;
}

void FileUtils::setSearchPaths(std::vector<std::string> subfolders) {
    for (auto& s : subfolders) s = withSlash(s);
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = std::move(subfolders);
    filesChanged();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!checkName(name)) return "";
    std::string root;
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        root = root_;
        paths = searchPaths_;
    }
    std::shared_ptr<FileSource> files = source();
    for (const std::string& sub : paths) {
        // A search path of our own could itself climb out; such an entry is skipped.
        if (!sub.empty() && !isSafeRelativeName(sub)) continue;
        std::string full = root;
        full += sub;
        full += name;
        if (files->isFile(full)) return full;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return {};
    return getDataFromFullPath(full);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> FileUtils::getDataFromFullPath(const std::string& fullPath,
                                                    size_t limit) const {
    std::vector<uint8_t> bytes;
    if (fullPath.empty() || !source()->read(fullPath, bytes, limit)) return {};
    return bytes;
}

void FileUtils::setFileSource(std::unique_ptr<FileSource> files) {
    std::shared_ptr<FileSource> next =
        files ? std::shared_ptr<FileSource>(std::move(files)) : createLocalFileSource();
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = std::move(next);
    filesChanged();
}

std::shared_ptr<FileSource> FileUtils::source() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return source_;
}

std::string FileUtils::getWritablePath() const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writablePath_.empty()) return writablePath_;
    }
    return defaultDataFolder();
}

namespace {
std::string& dataFolderName() {
    static std::string name = "game";
    return name;
}
}  // namespace

void FileUtils::setDataFolderName(const std::string& name) {
    if (!name.empty()) dataFolderName() = name;
}

std::string FileUtils::defaultDataFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        std::string base = xdg;
        if (base.back() != '/') base += '/';
        return base + dataFolderName() + "/";
    }
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid())) base = pw->pw_dir ? pw->pw_dir : "";
    }
    if (base.empty()) base = ".";
    if (base.back() != '/') base += '/';
    return base + ".local/share/" + dataFolderName() + "/";
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = withSlash(dir);
}

}  // namespace bw

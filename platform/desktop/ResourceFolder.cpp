#include "ResourceFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/GameAssets.h"

#include "platform/FileUtils.h"

namespace bw {
namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The folder of the running program's file, without a final slash; "" when unknown.
std::string programFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string exe(buf, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

}  // namespace

std::vector<std::string> defaultResourceFolders() {
    std::vector<std::string> folders;
    std::string program = programFolder();
    if (!program.empty()) {
        folders.push_back(program + "/../share/bramblewick/");
        folders.push_back(program + "/Resources/");
    }
#ifdef BW_SOURCE_RESOURCES
    folders.push_back(withSlash(BW_SOURCE_RESOURCES));
#endif
    folders.push_back("./Resources/");
    folders.push_back("./");
    return folders;
}

std::vector<std::string> missingGameAssets(const std::string& folder) {
    std::vector<std::string> missing;
    const std::string root = withSlash(folder);
    const std::vector<std::string> subfolders = FileUtils::getInstance()->getSearchPaths();
    for (const std::string& name : essentialGameAssets()) {
        bool found = false;
        for (const std::string& sub : subfolders) found = found || isRegularFile(root + sub + name);
        if (!found) missing.push_back(name);
    }
    return missing;
}

bool chooseResourceFolder(const std::string& given, std::string& folder, std::string& error) {
    if (!given.empty()) {
        if (!isFolder(given)) {
            error = "cannot read the resources folder " + given;
            return false;
        }
        std::vector<std::string> missing = missingGameAssets(given);
        if (!missing.empty()) {
            error = "the resources folder " + given + " does not hold the game's assets (no";
            for (const std::string& name : missing) error += " " + name;
            error += ")";
            return false;
        }
        folder = withSlash(given);
        return true;
    }
    std::vector<std::string> tried = defaultResourceFolders();
    for (const std::string& candidate : tried) {
        if (isFolder(candidate) && missingGameAssets(candidate).empty()) {
            folder = candidate;
            return true;
        }
    }
    error = "no folder holds the game's assets; tried";
    for (const std::string& candidate : tried) error += " " + candidate;
    error += " (give one with --resources DIR)";
    return false;
}

}  // namespace bw

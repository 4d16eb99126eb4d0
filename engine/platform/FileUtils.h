#pragma once
// Read access to the game's assets. Names are relative to the resources folder and are looked
// up through a list of search paths (sub-folders of it), first match wins. A name that could
// leave the resources folder (absolute, or with a `..` component) is refused: it finds nothing
// and writes one platform log line (tag "files") the first time it is seen with these files. The
// bytes are read by a file source (FileSource.h): the local file system unless another is
// installed.
//
// What the engine keeps of files found by name (pictures, effects, picture shapes, the one line
// that says a file is missing) is kept for one set of files: getFilesVersion() moves on when the
// folder, the search paths or the file source change, and those caches then start over. A game
// installs its file source as it starts, so a game started again in the same process (a phone's
// second launch) finds and reports its files anew.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace bw {

class FileSource;

class FileUtils {
public:
    /// The shared instance.
    static FileUtils* getInstance();

    /// True for a non-empty relative name with no `..` component (and no backslash-rooted, drive
    /// or NUL-containing form): a name that stays inside the folder it is resolved against.
    static bool isSafeRelativeName(const std::string& name);

    /// The resources folder. Default: env BW_RESOURCES, else `./Resources`; a program sets the
    /// folder it found (the desktop program: platform/desktop/ResourceFolder.h). An empty
    /// root hands the names to the file source as they are (relative): on Android, the APK's
    /// assets.
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;
    /// Sub-folders of the root tried in order ("" is the root itself); a missing final slash is
    /// added. Default {"", "images/", "sounds/", "particles/", "fonts/"}.
    void setSearchPaths(std::vector<std::string> subfolders);
    std::vector<std::string> getSearchPaths() const;

    /// Full path of the first regular file named `name` on the search paths; "" when there is none
    /// or the name is refused.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    /// The whole file as bytes; empty when it is missing, unreadable or refused.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    /// The whole file as text (bytes as they are); "" when missing, unreadable or refused.
    std::string getStringFromFile(const std::string& name) const;
    /// The first `limit` bytes of a file found by fullPathForFilename (empty when unreadable).
    std::vector<uint8_t> getDataFromFullPath(const std::string& fullPath,
                                             size_t limit = SIZE_MAX) const;

    /// Where the bytes come from; nullptr puts the local file system back.
    void setFileSource(std::unique_ptr<FileSource> source);

    /// Which files names lead to: a number that changes with the resources folder, the search
    /// paths and the file source. Whatever was found by name is out of date once it differs.
    uint64_t getFilesVersion() const { return filesVersion_.load(std::memory_order_acquire); }

    /// The folder the game may write to (with a final slash). Default: the store's data folder.
    std::string getWritablePath() const;
    /// `$XDG_DATA_HOME/<name>/`, else `~/.local/share/<name>/` (with the final slash), where
    /// <name> is the program's data folder name.
    static std::string defaultDataFolder();
    /// The name of the program's own folder in the user's data folder; the program sets it
    /// before anything is stored (the engine knows no game). Until then: "game".
    static void setDataFolderName(const std::string& name);
    void setWritablePath(const std::string& dir);

private:
    FileUtils();
    /// Logs a refused name once; true when the name is safe.
    bool checkName(const std::string& name) const;
    /// Names may lead elsewhere now: a new files version, and refused names are said again.
    /// Called with mutex_ held.
    void filesChanged();
    std::shared_ptr<FileSource> source() const;

    mutable std::mutex mutex_;
    std::shared_ptr<FileSource> source_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::set<std::string> refused_;
    std::atomic<uint64_t> filesVersion_{1};
};

}  // namespace bw

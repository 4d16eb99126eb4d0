#pragma once
// One program per data folder: two games writing the same store would place their toys over
// each other's. The program holds an exclusive lock (flock) on `bramblewick.lock` in its data
// folder while it runs; a second one on the same folder is refused. The lock goes with the
// process, however it ends.

#include <string>

namespace bw {

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock() { release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock on `folder` (created if missing); false with `error` when another program
    /// holds it. A folder where no lock file can be opened (read-only) is not locked, with one
    /// warning saying so: the store keeps no changes there anyway.
    bool acquire(const std::string& folder, std::string& error);
    void release();

    static constexpr const char* kFileName = "bramblewick.lock";

private:
    int fd_ = -1;
};

/// True when `path` is one of the data folder `folder`'s own files: the store and its journals
/// and set-aside copies (store.sqlite*), the kept window size (window-size*), the board's kept
/// picture (board-picture*) or the lock, by name or as another link to one of them. A trace or
/// screenshot written there would overwrite the child's board.
bool isDataFolderFile(const std::string& folder, const std::string& path);

}  // namespace bw

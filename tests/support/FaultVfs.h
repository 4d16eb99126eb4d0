#pragma once
// A test SQLite file layer over the default one, made the default while it lives, so that the
// store uses it without knowing. It can fail chosen reads, writes and syncs (as a failing disk
// answers: EIO), act as if a folder were read-only (for root too, where chmod stops nothing), and
// cut the power: every write not yet made durable by a sync is dropped (or, at random, some of
// them kept), as SQLite's own crash tests model a power cut.
//
//   FaultVfs vfs;
//   vfs.fault = [](FaultVfs::Op op, const std::string& file) { return op == FaultVfs::Op::Sync; };
//   ... the store now fails every sync ...
//
// Power loss: trackDurability(true) before the store opens its files; cutPower() at the chosen
// moment (or cutAfter(n) operations); close the store; restoreDurable(); reopen.
//
// A small disk: diskBytes = 2 << 20 makes every file the layer has opened share 2 MB; a write
// that would take them past it fails as a full disk does (SQLITE_FULL), and shrinking or
// deleting a file gives its room back.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

struct sqlite3_vfs;

class FaultVfs {
public:
    enum class Op { Read, Write, Sync, Truncate };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /// Asked before every read, write, sync and truncate of every file (full path), from the
    /// thread that makes it: true fails it with an I/O error. Empty: nothing fails.
    std::function<bool(Op op, const std::string& file)> fault;
    /// Folders that act read-only: not writable by access, files in them open read-only, new
    /// files cannot be made there.
    std::set<std::string> readOnlyFolders;

    /// The room on the disk, in bytes, shared by every file the layer has opened (their sizes
    /// as they are now); negative: no limit.
    int64_t diskBytes = -1;
    /// The bytes those files take now.
    int64_t bytesUsed();

    /// Counts of operations that reached the layer, failed or not (fullDisk: writes refused
    /// for want of room).
    int reads = 0, writes = 0, syncs = 0, fullDisk = 0;

    /// From now on, keeps for each file what a sync has made durable.
    void trackDurability(bool on) { tracking_ = on; }
    /// Cuts the power after `operations` more writes, syncs and truncates (the one that would
    /// be number `operations` + 1 fails, and every one after it).
    void cutAfter(int operations) { cutCountdown_ = operations; }
    /// Cuts the power now: every later read, write, sync, truncate and delete fails.
    void cutPower() { dead_ = true; }
    bool powerCut() const { return dead_; }
    /// After the store is closed: puts every tracked file back to what was durable. With
    /// `keepSomeUnsynced`, each write not yet synced survives or not at random (`random`), as
    /// a disk may have written some of its cache before the cut. Files never synced vanish;
    /// the shared-memory files go (they are rebuilt on open). Then the layer runs normally.
    void restoreDurable(bool keepSomeUnsynced, std::mt19937& random);

private:
    struct Pending {
        bool truncate;
        int64_t offset;  // or the new size
        std::string bytes;
    };
    struct Durable {
        bool exists = false;
        std::string bytes;
        std::vector<Pending> pending;
    };
    friend struct FaultVfsLayer;
    bool fails(Op op, const std::string& file);
    bool countAndCut(Op op);  // under mutex_: counts the operation; true when the power is off
    /// Whether writing `amount` bytes at `offset` of a file now `size` bytes long would need
    /// more room than the disk has.
    bool overfills(int64_t size, int64_t offset, int amount);
    bool inReadOnlyFolder(const std::string& path) const;
    /// A file about to be opened: counted for the disk's room, and when tracking durability,
    /// what it holds now is kept as durable.
    void track(const std::string& path);

    sqlite3_vfs* vfs_;
    sqlite3_vfs* base_;
    bool tracking_ = false;
    bool dead_ = false;
    int cutCountdown_ = -1;
    std::map<std::string, Durable> durable_;
    std::set<std::string> seen_;  // every file opened through the layer, for the disk's room
    std::recursive_mutex mutex_;
};

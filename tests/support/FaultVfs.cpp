#include "FaultVfs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// "/a//b/" -> "/a/b"
std::string normal(const std::string& path) {
    std::string out;
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool readWhole(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// The file layer's functions: SQLite calls them through its tables of pointers.
struct FaultVfsLayer {
    struct File {
        sqlite3_file base;  // first: SQLite sees this
        FaultVfs* owner;
        std::string* path;  // owned; "" for a temporary file
        sqlite3_file* real;
    };
    static constexpr size_t kHead = (sizeof(File) + 15) & ~size_t(15);

    static FaultVfs* owner(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData); }
    static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f)->real; }

    static void apply(std::string& bytes, const FaultVfs::Pending& p) {
        if (p.truncate) {
            bytes.resize(static_cast<size_t>(p.offset));
            return;
        }
        size_t end = static_cast<size_t>(p.offset) + p.bytes.size();
        if (bytes.size() < end) bytes.resize(end);
        std::memcpy(&bytes[static_cast<size_t>(p.offset)], p.bytes.data(), p.bytes.size());
    }

    // --- The file's methods ---------------------------------------------------------------
    static int xClose(sqlite3_file* f) {
        File* me = file(f);
        int rc = me->real->pMethods ? me->real->pMethods->xClose(me->real) : SQLITE_OK;
        delete me->path;
        me->path = nullptr;
        return rc;
    }
    static int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        File* me = file(f);
        if (me->owner->fails(FaultVfs::Op::Read, *me->path)) return SQLITE_IOERR_READ;
        return me->real->pMethods->xRead(me->real, out, amount, offset);
    }
    static int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        File* me = file(f);
        FaultVfs* vfs = me->owner;
        if (vfs->fails(FaultVfs::Op::Write, *me->path)) return SQLITE_IOERR_WRITE;
        sqlite3_int64 size = 0;
        if (vfs->diskBytes >= 0 && me->real->pMethods->xFileSize(me->real, &size) == SQLITE_OK &&
            vfs->overfills(size, offset, amount))
            return SQLITE_FULL;
        int rc = me->real->pMethods->xWrite(me->real, data, amount, offset);
        std::lock_guard<std::recursive_mutex> lock(vfs->mutex_);
        auto d = vfs->durable_.find(*me->path);
        if (rc == SQLITE_OK && d != vfs->durable_.end())
            d->second.pending.push_back(
                {false, offset, std::string(static_cast<const char*>(data), amount)});
        return rc;
    }
    static int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
        File* me = file(f);
        FaultVfs* vfs = me->owner;
        if (vfs->fails(FaultVfs::Op::Truncate, *me->path)) return SQLITE_IOERR_TRUNCATE;
        int rc = me->real->pMethods->xTruncate(me->real, size);
        std::lock_guard<std::recursive_mutex> lock(vfs->mutex_);
        auto d = vfs->durable_.find(*me->path);
        if (rc == SQLITE_OK && d != vfs->durable_.end())
            d->second.pending.push_back({true, size, ""});
        return rc;
    }
    static int xSync(sqlite3_file* f, int flags) {
        File* me = file(f);
        FaultVfs* vfs = me->owner;
        if (vfs->fails(FaultVfs::Op::Sync, *me->path)) return SQLITE_IOERR_FSYNC;
        std::lock_guard<std::recursive_mutex> lock(vfs->mutex_);
        auto d = vfs->durable_.find(*me->path);
        if (d == vfs->durable_.end()) return me->real->pMethods->xSync(me->real, flags);
        // The model is the truth here: what was written is now durable (no real fsync needed).
        for (const FaultVfs::Pending& p : d->second.pending) apply(d->second.bytes, p);
        d->second.pending.clear();
        d->second.exists = true;
        return SQLITE_OK;
    }
    static int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int xLock(sqlite3_file* f, int level) {
        return real(f)->pMethods->xLock(real(f), level);
    }
    static int xUnlock(sqlite3_file* f, int level) {
        return real(f)->pMethods->xUnlock(real(f), level);
    }
    static int xCheckReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int xFileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int xDeviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }
    static int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    }
    static int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int xShmUnmap(sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }
    static int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
    }
    static int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), offset, p);
    }
    static const sqlite3_io_methods kMethods;

    // --- The layer's methods --------------------------------------------------------------
    static int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags,
                     int* outFlags) {
        FaultVfs* me = owner(vfs);
        File* wrapper = file(f);
        wrapper->base.pMethods = nullptr;
        wrapper->owner = me;
        wrapper->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHead);
        const std::string path = name ? normal(name) : "";
        bool forcedReadOnly = false;
        if (!path.empty()) me->track(path);  // before the open, which may create the file
        if (!path.empty() && (flags & SQLITE_OPEN_READWRITE) && me->inReadOnlyFolder(path)) {
            if (::access(path.c_str(), F_OK) != 0) return SQLITE_CANTOPEN;
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
            forcedReadOnly = true;
        }
        int rc = me->base_->xOpen(me->base_, name, wrapper->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        if (forcedReadOnly && outFlags)
            *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
        wrapper->path = new std::string(path);
        wrapper->base.pMethods = &kMethods;
        return SQLITE_OK;
    }
    static int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
        FaultVfs* me = owner(vfs);
        const std::string path = normal(name);
        {
            std::lock_guard<std::recursive_mutex> lock(me->mutex_);
            if (me->dead_) return SQLITE_IOERR_DELETE;
            auto d = me->durable_.find(path);
            if (d != me->durable_.end()) d->second = FaultVfs::Durable();
        }
        return me->base_->xDelete(me->base_, name, syncDir);
    }
    static int xAccess(sqlite3_vfs* vfs, const char* name, int what, int* out) {
        FaultVfs* me = owner(vfs);
        const std::string path = normal(name);
        if (what == SQLITE_ACCESS_READWRITE &&
            (me->readOnlyFolders.count(path) || me->inReadOnlyFolder(path))) {
            *out = 0;
            return SQLITE_OK;
        }
        return me->base_->xAccess(me->base_, name, what, out);
    }
    static int xFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
        return owner(vfs)->base_->xFullPathname(owner(vfs)->base_, name, n, out);
    }
    static void* xDlOpen(sqlite3_vfs* vfs, const char* name) {
        return owner(vfs)->base_->xDlOpen(owner(vfs)->base_, name);
    }
    static void xDlError(sqlite3_vfs* vfs, int n, char* out) {
        owner(vfs)->base_->xDlError(owner(vfs)->base_, n, out);
    }
    static void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* name))(void) {
        return owner(vfs)->base_->xDlSym(owner(vfs)->base_, handle, name);
    }
    static void xDlClose(sqlite3_vfs* vfs, void* handle) {
        owner(vfs)->base_->xDlClose(owner(vfs)->base_, handle);
    }
    static int xRandomness(sqlite3_vfs* vfs, int n, char* out) {
        return owner(vfs)->base_->xRandomness(owner(vfs)->base_, n, out);
    }
    static int xSleep(sqlite3_vfs* vfs, int microseconds) {
        return owner(vfs)->base_->xSleep(owner(vfs)->base_, microseconds);
    }
    static int xCurrentTime(sqlite3_vfs* vfs, double* out) {
        return owner(vfs)->base_->xCurrentTime(owner(vfs)->base_, out);
    }
    static int xGetLastError(sqlite3_vfs* vfs, int n, char* out) {
        return owner(vfs)->base_->xGetLastError(owner(vfs)->base_, n, out);
    }
    static int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
        return owner(vfs)->base_->xCurrentTimeInt64(owner(vfs)->base_, out);
    }
};

const sqlite3_io_methods FaultVfsLayer::kMethods = {
    3,
    FaultVfsLayer::xClose,
    FaultVfsLayer::xRead,
    FaultVfsLayer::xWrite,
    FaultVfsLayer::xTruncate,
    FaultVfsLayer::xSync,
    FaultVfsLayer::xFileSize,
    FaultVfsLayer::xLock,
    FaultVfsLayer::xUnlock,
    FaultVfsLayer::xCheckReservedLock,
    FaultVfsLayer::xFileControl,
    FaultVfsLayer::xSectorSize,
    FaultVfsLayer::xDeviceCharacteristics,
    FaultVfsLayer::xShmMap,
    FaultVfsLayer::xShmLock,
    FaultVfsLayer::xShmBarrier,
    FaultVfsLayer::xShmUnmap,
    FaultVfsLayer::xFetch,
    FaultVfsLayer::xUnfetch,
};

FaultVfs::FaultVfs() : vfs_(new sqlite3_vfs()), base_(sqlite3_vfs_find(nullptr)) {
    sqlite3_vfs* v = vfs_;
    v->iVersion = 2;
    v->szOsFile = static_cast<int>(FaultVfsLayer::kHead) + base_->szOsFile;
    v->mxPathname = base_->mxPathname;
    v->zName = "bw-fault";
    v->pAppData = this;
    v->xOpen = FaultVfsLayer::xOpen;
    v->xDelete = FaultVfsLayer::xDelete;
    v->xAccess = FaultVfsLayer::xAccess;
    v->xFullPathname = FaultVfsLayer::xFullPathname;
    v->xDlOpen = FaultVfsLayer::xDlOpen;
    v->xDlError = FaultVfsLayer::xDlError;
    v->xDlSym = FaultVfsLayer::xDlSym;
    v->xDlClose = FaultVfsLayer::xDlClose;
    v->xRandomness = FaultVfsLayer::xRandomness;
    v->xSleep = FaultVfsLayer::xSleep;
    v->xCurrentTime = FaultVfsLayer::xCurrentTime;
    v->xGetLastError = FaultVfsLayer::xGetLastError;
    v->xCurrentTimeInt64 = FaultVfsLayer::xCurrentTimeInt64;
    sqlite3_vfs_register(vfs_, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(base_, 1);
    delete vfs_;
}

bool FaultVfs::fails(Op op, const std::string& file) {
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (countAndCut(op)) return true;
    }
    // Asked without the layer's lock: a fault may hold one thread (a sync that takes its time)
    // while others go on.
    return fault && fault(op, file);
}

bool FaultVfs::countAndCut(Op op) {
    switch (op) {
        case Op::Read:
            ++reads;
            break;
        case Op::Write:
            ++writes;
            break;
        case Op::Sync:
            ++syncs;
            break;
        case Op::Truncate:
            break;
    }
    if (dead_) return true;
    if (cutCountdown_ >= 0 && op != Op::Read) {
        if (cutCountdown_ == 0) {
            dead_ = true;
            return true;
        }
        --cutCountdown_;
    }
    return false;
}

int64_t FaultVfs::bytesUsed() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    int64_t used = 0;
    for (const std::string& path : seen_) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) used += st.st_size;
    }
    return used;
}

bool FaultVfs::overfills(int64_t size, int64_t offset, int amount) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int64_t growth = offset + amount - size;
    if (growth <= 0 || bytesUsed() + growth <= diskBytes) return false;
    ++fullDisk;
    return true;
}

bool FaultVfs::inReadOnlyFolder(const std::string& path) const {
    return readOnlyFolders.count(folderOf(path)) != 0;
}

void FaultVfs::track(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    seen_.insert(path);
    if (!tracking_ || durable_.count(path)) return;
    Durable d;
    d.exists = readWhole(path, &d.bytes);
    durable_[path] = std::move(d);
}

void FaultVfs::restoreDurable(bool keepSomeUnsynced, std::mt19937& random) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [path, d] : durable_) {
        std::string bytes = d.bytes;
        bool exists = d.exists;
        if (keepSomeUnsynced) {
            for (const Pending& p : d.pending) {
                if (random() % 2) {
                    FaultVfsLayer::apply(bytes, p);
                    exists = true;
                }
            }
        }
        if (exists) {
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        } else {
            ::unlink(path.c_str());
        }
        ::unlink((path + "-shm").c_str());
    }
    durable_.clear();
    tracking_ = false;
    dead_ = false;
    cutCountdown_ = -1;
}

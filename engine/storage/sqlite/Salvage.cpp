#include "storage/sqlite/Salvage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace bw {
namespace {

const int64_t kLastRowid = std::numeric_limits<int64_t>::max();

// `from` + `by`, stopping at the largest rowid.
int64_t advance(int64_t from, uint64_t by) {
    uint64_t room = static_cast<uint64_t>(kLastRowid) - static_cast<uint64_t>(from);
    return by >= room ? kLastRowid : static_cast<int64_t>(static_cast<uint64_t>(from) + by);
}

// Reads rows from rowid `start` on, copying them with `insert`, until the end (true) or a row
// or page that cannot be read (false). `*last` is the last rowid read, `*readAny` whether
// there was one.
bool copyFrom(sqlite3_stmt* scan, sqlite3_stmt* insert, int64_t start, int64_t* last, bool* readAny,
              int* copied) {
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, start);
    *readAny = false;
    int rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
        *last = sqlite3_column_int64(scan, 0);
        *readAny = true;
        sqlite3_bind_value(insert, 1, sqlite3_column_value(scan, 1));
        sqlite3_bind_value(insert, 2, sqlite3_column_value(scan, 2));
        if (sqlite3_step(insert) == SQLITE_DONE) ++*copied;
        sqlite3_reset(insert);
    }
    return rc == SQLITE_DONE;
}

// Whether the first row at or after `start` can be read (or there is none).
bool readableFrom(sqlite3_stmt* scan, int64_t start) {
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, start);
    int rc = sqlite3_step(scan);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The first rowid after `bad` from which reading works again, or -1 when none does. The
// unreadable rows sit on one page, one range of rowids (rowids grow along the table): double
// the step until reading works, then narrow that down, so the next page's rows are kept.
int64_t nextReadable(sqlite3_stmt* scan, int64_t bad) {
    int64_t lo = bad, hi = bad;
    for (uint64_t step = 1;; step *= 2) {
        if (lo == kLastRowid) return -1;
        hi = advance(lo, step);
        if (readableFrom(scan, hi)) break;
        lo = hi;
    }
    while (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) > 1) {
        int64_t mid = advance(lo, (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo)) / 2);
        (readableFrom(scan, mid) ? hi : lo) = mid;
    }
    return hi;
}

// A kv without rowids (a view, a table without them): every row it gives, in one scan that
// stops at the first that cannot be read.
int copyInOneScan(sqlite3* from, sqlite3_stmt* insert) {
    sqlite3_stmt* scan = nullptr;
    int copied = 0;
    if (sqlite3_prepare_v2(from, "SELECT key, value FROM kv", -1, &scan, nullptr) == SQLITE_OK) {
        while (sqlite3_step(scan) == SQLITE_ROW) {
            sqlite3_bind_value(insert, 1, sqlite3_column_value(scan, 0));
            sqlite3_bind_value(insert, 2, sqlite3_column_value(scan, 1));
            if (sqlite3_step(insert) == SQLITE_DONE) ++copied;
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(scan);
    return copied;
}

// Whether kv is a table (not a view); true when that cannot be read (a damaged schema).
bool isTable(sqlite3* db) {
    sqlite3_stmt* type = nullptr;
    bool table = true;
    if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'kv'", -1, &type,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(type) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(type, 0);
        table = !text || std::string(reinterpret_cast<const char*>(text)) == "table";
    }
    sqlite3_finalize(type);
    return table;
}

}  // namespace

int copyReadableRows(sqlite3* from, sqlite3* to) {
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* insert = nullptr;
    int copied = 0;
    // Reading only; but without it a file shorter than its header says (a cut file) is refused
    // as a whole instead of being read as far as it goes.
    sqlite3_exec(from, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1,
                           &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        return 0;
    }
    sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr);
    if (!isTable(from) ||
        sqlite3_prepare_v2(from,
                           "SELECT rowid, key, value FROM kv WHERE rowid >= ?1 ORDER BY rowid", -1,
                           &scan, nullptr) != SQLITE_OK) {
        copied = copyInOneScan(from, insert);
        sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        return copied;
    }
    // The store never sets a rowid itself, so they count up from 1.
    int64_t start = 0;
    for (;;) {
        int64_t last = start;
        bool readAny = false;
        if (copyFrom(scan, insert, start, &last, &readAny, &copied)) break;
        // The row after the last one read (or the one at `start`) cannot be read.
        const int64_t bad = readAny ? advance(last, 1) : start;
        const int64_t next = nextReadable(scan, bad);
        if (next < 0) break;
        start = next;  // always beyond `bad`: every pass gets further
    }
    sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(scan);
    sqlite3_finalize(insert);
    return copied;
}

int countRows(sqlite3* db) {
    sqlite3_stmt* count = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return rows;
}

std::string fileUri(const std::string& path, const std::string& query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

bool copyFile(const std::string& from, const std::string& to) {
    // Neither end is followed if it is a link, and the copy is a new file, never one that was
    // there already.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    return ok;
}

}  // namespace bw

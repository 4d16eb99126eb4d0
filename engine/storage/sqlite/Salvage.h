#pragma once
// Getting values out of a store file that is damaged or cannot be read for now. Internal to
// storage/sqlite; the SQLite header stays in the .cpp.

#include <string>

struct sqlite3;

namespace bw {

/// Copies every row of `from`'s kv table that can still be read into `to`'s kv table (which
/// must exist), in one transaction of `to`; returns how many rows were copied. Rows on pages
/// that cannot be read are skipped: the scan goes on behind them, so one bad page costs only
/// the rows it holds. A kv without rowids (a view) gives the rows one scan reaches.
int copyReadableRows(sqlite3* from, sqlite3* to);

/// The rows of `db`'s kv table; -1 when they cannot be counted.
int countRows(sqlite3* db);

/// A `file:` URI for `path` with `query` ("mode=ro"), the path's special characters escaped.
std::string fileUri(const std::string& path, const std::string& query);

/// Copies a file byte for byte into a new file `to` (neither followed if it is a link); false
/// when it cannot be read or written whole, or `to` is there already.
bool copyFile(const std::string& from, const std::string& to);

}  // namespace bw

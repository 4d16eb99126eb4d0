#pragma once
// The type each stored key is written with, and a check of the store file against it: reads
// every row's SQLite type on a second connection (the write-ahead log lets it read beside the
// game's) and names the first key whose type changed, or whose value makes no sense for it (a
// NaN position, an empty picture name).

#include <string>

class StoreTypeCheck {
public:
    /// The store file to read (`<data folder>/store.sqlite`).
    void setFile(const std::string& file) { file_ = file; }
    /// "" when every row is of its key's type; else what is wrong with which key.
    std::string check() const;
    /// Keys of no known pattern seen by the last check (not a fault; listed in the summary).
    int unknownKeys() const { return unknown_; }

private:
    std::string file_;
    mutable int unknown_ = 0;
};

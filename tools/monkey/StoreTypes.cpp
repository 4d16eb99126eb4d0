#include "StoreTypes.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

enum class Type { Integer, Real, Picture };

// Every key the game stores, by pattern ("[N]" = a whole number from 1).
struct KeyType {
    const char* pattern;
    Type type;
};
const KeyType kKeyTypes[] = {
    {"set_language", Type::Integer},         {"level_open", Type::Integer},
    {"chack_lock_level", Type::Integer},     {"image_toy_no[N]", Type::Picture},
    {"image_toy_onBoard[N]", Type::Picture}, {"toy_onBoard_X[N]", Type::Real},
    {"toy_onBoard_Y[N]", Type::Real},
};

bool matches(const char* pattern, const std::string& key) {
    const char* n = std::strstr(pattern, "[N]");
    if (!n) return key == pattern;
    const size_t head = static_cast<size_t>(n - pattern);
    if (key.size() < head + 3 || key.compare(0, head + 1, pattern, head + 1) != 0) return false;
    if (key.back() != ']') return false;
    const std::string digits = key.substr(head + 1, key.size() - head - 2);
    if (digits.empty() || digits[0] == '0') return false;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

const char* typeName(Type type) {
    switch (type) {
        case Type::Integer:
            return "an integer";
        case Type::Real:
            return "a number";
        case Type::Picture:
            return "a picture name";
    }
    return "";
}

}  // namespace

std::string StoreTypeCheck::check() const {
    unknown_ = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "";  // nothing stored yet
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* rows = nullptr;
    std::string wrong;
    if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM kv", -1, &rows, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return "";  // no table yet
    }
    while (wrong.empty() && sqlite3_step(rows) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const std::string key = k ? k : "";
        const std::string sqlType = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        const KeyType* known = nullptr;
        for (const KeyType& entry : kKeyTypes)
            if (matches(entry.pattern, key)) known = &entry;
        if (!known) {
            ++unknown_;
            continue;
        }
        bool ok = false;
        switch (known->type) {
            case Type::Integer:
                ok = sqlType == "integer";
                break;
            case Type::Real:
                ok = sqlType == "real" && std::isfinite(sqlite3_column_double(rows, 2));
                break;
            case Type::Picture: {
                const unsigned char* text = sqlite3_column_text(rows, 2);
                ok = sqlType == "text" && text && *text &&
                     std::strstr(reinterpret_cast<const char*>(text), ".png");
                break;
            }
        }
        if (!ok) {
            const unsigned char* text = sqlite3_column_text(rows, 2);
            wrong = "stored key \"" + key + "\" should hold " + typeName(known->type) +
                    " but holds " + sqlType + " \"" +
                    (text ? reinterpret_cast<const char*>(text) : "") + "\"";
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return wrong;
}

// Fuzz entry for the key-value store's key and value paths: the input is a program of store
// operations (set of every type, get, delete, flush, close and reopen) on arbitrary key and
// value bytes, run against the real store and against a plain map; after every operation the
// store must answer what the map says, and after a reopen everything must still be there.
// Built two ways, as fuzz_plist.cpp is: a libFuzzer target (fuzz.cmake, clang only,
// BW_LIBFUZZER defined), and always as a replay test over corpus/store/ plus a seeded sweep.
//
// Program bytes: an operation byte, a key (length byte, then that many bytes; the store takes
// keys as C strings, so a key ends at its first NUL), then the operation's value:
//   0 int (4 bytes)  1 float (4)  2 double (8)  3 bool (1)  4 text (length byte + bytes)
//   5 delete  6 flush  7 close and reopen
//   8 together (a second key, then 4 bytes): one transaction reads the second key, sets the
//     int under the key and the text it read with "+" after it under the second key

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzEntry.h"

#include "storage/KeyValueStore.h"

namespace {

struct Expected {
    enum class Kind { Int, Real, Text } kind;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string bytes(size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }
    template <class T>
    T value() {
        T v{};
        const std::string raw = bytes(sizeof(T));
        std::memcpy(&v, raw.data(), raw.size());
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A folder on a memory file system when there is one: every write is synced to disk.
const std::string& folder() {
    static const std::string path = [] {
        std::string base = std::filesystem::is_directory("/dev/shm")
                               ? "/dev/shm"
                               : std::filesystem::temp_directory_path().string();
        return base + "/bw-fuzz-store-" + std::to_string(getpid());
    }();
    return path;
}

// "" when the store agrees with `want` on `key`; else what differs.
std::string compare(bw::KeyValueStore& store, const std::string& key, const Expected* want) {
    const char* k = key.c_str();
    const std::string absent("\x01(absent)");
    if (!want) {
        if (store.getStringForKey(k, absent) != absent) return "a deleted key reads back";
        return "";
    }
    switch (want->kind) {
        case Expected::Kind::Int:
            if (store.getIntegerForKey(k, -7) != want->integer) return "an integer changed";
            if (store.getStringForKey(k) != std::to_string(want->integer))
                return "an integer reads back as other text";
            break;
        case Expected::Kind::Real: {
            const double got = store.getDoubleForKey(k, -7);
            if (!(got == want->real)) return "a number changed";
            break;
        }
        case Expected::Kind::Text:
            if (store.getStringForKey(k, absent) != want->text) return "a text changed";
            break;
    }
    return "";
}

std::string fuzzStoreOne(const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    bw::KeyValueStore store;
    if (!store.open(folder())) return "the store did not open";
    std::map<std::string, Expected> model;
    Reader in(data, size);
    std::string broken;
    for (int ops = 0; !in.done() && ops < 64 && broken.empty(); ++ops) {
        const uint8_t op = in.byte() % 9;
        std::string key = in.bytes(in.byte() % 40);
        key = key.substr(0, key.find('\0'));  // what a C string key is
        const char* k = key.c_str();
        switch (op) {
            case 0: {
                const int v = in.value<int32_t>();
                store.setIntegerForKey(k, v);
                model[key] = {Expected::Kind::Int, v, 0, ""};
                break;
            }
            case 1: {
                const float v = in.value<float>();
                store.setFloatForKey(k, v);
                if (std::isnan(v)) {
                    model.erase(key);  // a NaN is not a number to keep: it reads as absent
                } else {
                    model[key] = {Expected::Kind::Real, 0, double(v), ""};
                }
                break;
            }
            case 2: {
                const double v = in.value<double>();
                store.setDoubleForKey(k, v);
                if (std::isnan(v)) {
                    model.erase(key);
                } else {
                    model[key] = {Expected::Kind::Real, 0, v, ""};
                }
                break;
            }
            case 3: {
                const bool v = in.byte() & 1;
                store.setBoolForKey(k, v);
                model[key] = {Expected::Kind::Int, v ? 1 : 0, 0, ""};
                break;
            }
            case 4: {
                const std::string v = in.bytes(in.byte());
                store.setStringForKey(k, v);
                model[key] = {Expected::Kind::Text, 0, 0, v};
                break;
            }
            case 5:
                store.deleteValueForKey(k);
                model.erase(key);
                break;
            case 6:
                store.flush();
                break;
            case 8: {
                std::string second = in.bytes(in.byte() % 40);
                second = second.substr(0, second.find('\0'));
                const int v = in.value<int32_t>();
                std::string was;  // what the model says the store holds under `second`
                auto it = model.find(second);
                if (it != model.end()) {
                    const Expected& e = it->second;
                    was = e.kind == Expected::Kind::Int    ? std::to_string(e.integer)
                          : e.kind == Expected::Kind::Real ? bw::shortestNumberText(e.real)
                                                           : e.text;
                }
                const bool stored =
                    store.writeTogether([key, second, v](bw::KeyValueStore::Transaction& t) {
                        const std::string read = t.getStringForKey(second.c_str());
                        t.setIntegerForKey(key.c_str(), v);
                        t.setStringForKey(second.c_str(), read + "+");
                    });
                if (!stored) broken = "a transaction failed";
                model[key] = {Expected::Kind::Int, v, 0, ""};
                model[second] = {Expected::Kind::Text, 0, 0, was + "+"};
                if (broken.empty()) broken = compare(store, second, &model[second]);
                break;
            }
            default:
                store.close();
                if (!store.open(folder())) broken = "the store did not reopen";
        }
        if (broken.empty()) {
            auto it = model.find(key);
            broken = compare(store, key, it == model.end() ? nullptr : &it->second);
        }
    }
    if (broken.empty()) {
        store.close();
        if (!store.open(folder())) broken = "the store did not reopen";
        for (const auto& [key, want] : model) {
            if (!broken.empty()) break;
            broken = compare(store, key, &want);
            if (!broken.empty()) broken += " after a reopen";
        }
    }
    if (!broken.empty()) broken += " (see the program bytes)";
    store.close();
    std::filesystem::remove_all(folder(), ignored);
    return broken;
}

}  // namespace

#ifdef BW_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::stopIfBroken("fuzz_store", fuzzStoreOne(data, size));
}

#else

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

TEST(FuzzReplay, StoreSeeds) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(BW_SOURCE_DIR) +
                                                                 "/tests/fuzz/corpus/store")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
        EXPECT_EQ(fuzzStoreOne(bytes.data(), bytes.size()), "") << entry.path();
        ++files;
    }
    EXPECT_GE(files, 4u);
}

// Random programs: a short fuzz run for builds without libFuzzer. Few keys, so that programs
// overwrite, retype and delete the same ones.
TEST(FuzzReplay, StoreRandomPrograms) {
    std::mt19937 random(11);
    for (int i = 0; i < 150; ++i) {
        std::vector<uint8_t> program;
        for (int op = 0; op < 24; ++op) {
            program.push_back(static_cast<uint8_t>(random()));
            const uint8_t keyLength = static_cast<uint8_t>(random() % 4);
            program.push_back(keyLength);
            for (int b = 0; b < keyLength; ++b)
                program.push_back(static_cast<uint8_t>(random() % 3 == 0 ? random() : 'a' + b));
            for (int b = 0, n = 1 + random() % 12; b < n; ++b)
                program.push_back(static_cast<uint8_t>(random()));
        }
        ASSERT_EQ(fuzzStoreOne(program.data(), program.size()), "") << "program " << i;
    }
}

#endif

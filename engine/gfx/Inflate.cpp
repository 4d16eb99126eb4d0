#include "gfx/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace bw {
namespace {

// Value of a base64 digit, -1 for anything else.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int digits = 0;   // digits in the current group of four
    int padding = 0;  // '=' seen; after the first only '=' and whitespace may follow
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding > 0) return std::nullopt;
        group = (group << 6) | uint32_t(d);
        if (++digits == 4) {
            out.push_back(uint8_t(group >> 16));
            out.push_back(uint8_t(group >> 8));
            out.push_back(uint8_t(group));
            group = 0;
            digits = 0;
        }
    }
    // A final group of 2 or 3 digits carries 1 or 2 bytes; 1 digit carries none and is broken.
    if (digits == 1) return std::nullopt;
    if (digits == 0 && padding > 0) return std::nullopt;
    if (digits > 0 && padding > 0 && digits + padding != 4) return std::nullopt;
    if (digits == 2) {
        out.push_back(uint8_t(group >> 4));
    } else if (digits == 3) {
        out.push_back(uint8_t(group >> 10));
        out.push_back(uint8_t(group >> 2));
    }
    return out;
}

bool looksCompressed(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2) return false;
    if (bytes[0] == 0x1f && bytes[1] == 0x8b) return true;
    // zlib: deflate method (8) in the low nibble, window at most 32 KiB, header checksum.
    return (bytes[0] & 0x0f) == 8 && (bytes[0] >> 4) <= 7 &&
           ((unsigned(bytes[0]) << 8) | bytes[1]) % 31 == 0;
}

std::optional<std::vector<uint8_t>> inflateCapped(const std::vector<uint8_t>& bytes, size_t cap) {
    if (bytes.empty() || bytes.size() > UINT_MAX) return std::nullopt;
    z_stream zs{};
    // 15 + 32: largest window, and detect the zlib or gzip header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = uInt(bytes.size());

    constexpr size_t kChunk = size_t{64} * 1024;
    std::vector<uint8_t> out;
    bool ok = false;
    for (;;) {
        // Room for one byte past the cap, so that a stream of exactly `cap` bytes succeeds and
        // one longer is seen to be too long.
        size_t room = std::min(kChunk, cap + 1 - out.size());
        size_t used = out.size();
        out.resize(used + room);
        zs.next_out = out.data() + used;
        zs.avail_out = uInt(room);
        uInt inBefore = zs.avail_in;
        int ret = inflate(&zs, Z_NO_FLUSH);
        size_t produced = room - zs.avail_out;
        out.resize(used + produced);
        if (out.size() > cap) break;
        if (ret == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (ret != Z_OK) break;  // data error, dictionary wanted, memory, or buffer error
        // No progress at all means the input ended inside the stream: truncated.
        if (produced == 0 && zs.avail_in == inBefore) break;
    }
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    out.shrink_to_fit();
    return out;
}

}  // namespace bw

#pragma once
// Decoding of embedded binary data in property lists: base64 text, and zlib or gzip streams
// with a hard cap on the output so that a hostile file cannot exhaust memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bw {

/// Default most bytes inflateCapped() produces: 16 MiB.
constexpr size_t kInflateDefaultCap = size_t(16) << 20;

/// Decodes standard base64 (A-Z a-z 0-9 + /, '=' padding, padding may be left out).
/// Whitespace anywhere is skipped; any other character, or a truncated group, gives nullopt.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

/// True when the bytes start like a gzip member (1f 8b) or a zlib stream (valid CMF/FLG pair).
bool looksCompressed(const std::vector<uint8_t>& bytes);

/// Inflates a gzip or zlib stream (the header is detected). Gives nullopt on a broken or
/// truncated stream, or when the output would exceed `cap` bytes. Always terminates.
std::optional<std::vector<uint8_t>> inflateCapped(const std::vector<uint8_t>& bytes,
                                                  size_t cap = kInflateDefaultCap);

}  // namespace bw

#pragma once
// A fresh, private folder under the system's temporary folder ($TMPDIR or /tmp), for the data
// of throw-away runs (tools, tests).

#include <string>

namespace bw {

/// Makes a new folder named `prefix` plus a unique suffix; its path, or "" when it cannot (then
/// `why`, when given, says where it was tried and what stopped it).
std::string makeTempFolder(const std::string& prefix, std::string* why = nullptr);

}  // namespace bw

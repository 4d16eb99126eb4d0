#pragma once
// Text made from a printf pattern: picture, sound and stored-key names with numbers in them
// ("Toy_Count_%d.png" with 3 is "Toy_Count_3.png"), labels showing a number.

#include <string>

namespace bw {

/// `pattern` filled in with the arguments, as printf would write it, at any length.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bw

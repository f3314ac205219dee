// The text of a number as the program writes it everywhere (messages, labels, files, the
// settings store): a blank before a number that is not negative, " 5" and "-3".
#pragma once

#include <string>

namespace kvor {

inline std::string num(long long n) { return (n < 0 ? "" : " ") + std::to_string(n); }

}  // namespace kvor

#pragma once
// What the back key does on each screen: one row per screen class.

#include <string>

/// What the back key does on a screen of class `className`; false (and nothing done) for a
/// class without a row.
bool handleBackKey(const std::string& className);
/// Whether the table has a row for `className`.
bool hasBackKeyRow(const std::string& className);

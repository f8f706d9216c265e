#pragma once
// Text helpers that need no font: the number formats used across the
// interface and the capitalised first letter.
#include <string>

#include "shared/types.hpp"

// Copper as gold, silver and copper: 12345 reads "1g 23s 45c", 0 reads "0c".
std::string moneyText(mmo::u64 copper);
// Decimal digits with "," between groups of three: 1234567 reads "1,234,567".
std::string groupDigits(mmo::u64 n);
// The largest whole unit: "2d", "47h", "1m", or "<1m" below a minute.
std::string durationText(mmo::u32 seconds);
std::string capitalize(std::string text);

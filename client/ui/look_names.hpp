#pragma once
// Compiled-in names of tile objects, for the look sentence.
#include <array>

inline constexpr int kObjectNameCount = 155; // object kinds 1..154; 0 none
extern const std::array<const char*, kObjectNameCount> objectNames;

#include <string>

// "an " before a noun that starts with a lower-case vowel, else "a ".
std::string withArticle(const std::string& noun);

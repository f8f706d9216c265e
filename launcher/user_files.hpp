#pragma once
// Small text helpers the launcher's file readers share.
#include <string>

// Without leading and trailing space, tab, line breaks, vertical tab and form feed.
std::string trim(const std::string& text);
// The first line of a text file, trimmed; empty when the file cannot be opened.
std::string readFirstLine(const std::string& path);

// The log starts over once it has grown past this many bytes.
inline constexpr unsigned long long kLogLimit = 262144;

#pragma once
// Small text helpers the launcher's file readers share.
#include <sstream>
#include <string>

// Without leading and trailing space, tab, line breaks, vertical tab and form feed.
std::string trim(const std::string& text);
// The first line of a text file, trimmed; empty when the file cannot be opened.
std::string readFirstLine(const std::string& path);
// A stream over one of the launcher's small text files (server.txt, its
// settings, version.txt, its configuration and news); empty when the file
// cannot be read or is larger than such a file can sensibly be.
std::istringstream openTextFile(const std::string& path);
// The text with its control characters (bytes below 32, and 127) written as
// \xNN, so a name or path from a server cannot start a line of its own.
std::string escapeControls(const std::string& text);

// The log starts over once it has grown past this many bytes.
inline constexpr unsigned long long kLogLimit = 262144;

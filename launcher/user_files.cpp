/*
 * Reads and writes small text files and cleans the text that passes through. Readers go through
 * openTextFile, which turns an unreadable or oversized file into an empty stream, so a parsing
 * loop finds nothing and settings keep the values they had. Settings are words and values parted
 * by white space, saved in the form loadSettings reads back. Log lines are escaped before they go
 * to the stream that openLog opened.
 */
#include "launcher/user_files.hpp"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <optional>

#include "launcher/launcher.hpp"
#include "shared/files.hpp"

std::string trim(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    // All white space: going on would pass npos to substr, which throws.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::istringstream openTextFile(const std::string& path) {
    std::optional<std::string> text = mmo::readText(path, mmo::kTextFileLimit);
    return std::istringstream(text ? std::move(*text) : std::string());
}

std::string escapeControls(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A plain char may be signed, which would make bytes from 128 up negative and escape them;
        // unsigned, UTF-8 text passes unchanged. A line feed, 10, becomes \x0a.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127) {
            out += c;
            continue;
        }
        out += "\\x";
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string readFirstLine(const std::string& path) {
    std::istringstream in = openTextFile(path);
    std::string line;
    std::getline(in, line);
    return trim(line);
}

void Launcher::openLog() {
    const std::string path = prefPath + "launcher_log.txt";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // With no file yet, file_size sets ec and append mode creates one. A log of exactly kLogLimit
    // bytes is still appended to.
    const bool startOver = !ec && size > kLogLimit;
    // A pipe in the log's place would hold the open until something reads it;
    // anything but a file (or no file yet) leaves the log closed.
    const auto kind = std::filesystem::status(path, ec).type();
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular) return;
    logFile.open(path, startOver ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
}

// Support reads this file: no line may carry a password, a session token or a key.
void Launcher::log(const std::string& text) {
    if (!logFile.good()) return;
    logFile << SDL_GetTicks() << ' ' << escapeControls(text) << '\n';
    logFile.flush();
}

void Launcher::loadSettings() {
    std::istringstream in = openTextFile(prefPath + "launcher.txt");
    std::string word;
    while (in >> word) {
        if (word == "afterplay") {
            long long value = 0;
            in >> value;
            // A run of digits too long for the type saturates instead of failing.
            if (in.fail() && (value == LLONG_MAX || value == LLONG_MIN)) in.clear();
            if (!in) break;
            // Clamped before the cast so that a hand-edited number stays in range: 7 becomes 2 and
            // -3 becomes 0.
            afterPlay = static_cast<AfterPlay>(std::clamp<long long>(value, 0, 2));
        } else if (word == "account") {
            std::string name;
            if (!(in >> name)) break;
            // An invalid name is passed over: nameField keeps its value and reading goes on.
            if (isValidAccountName(name)) nameField = name;
        }
    }
}

void Launcher::saveSettings() {
    std::string text = "afterplay " + std::to_string(static_cast<int>(afterPlay)) + "\n";
    if (isValidAccountName(nameField)) text += "account " + nameField + "\n";
    mmo::writeFileAtomic(prefPath + "launcher.txt", text);
}

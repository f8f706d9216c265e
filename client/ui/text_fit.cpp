// Fitting text into a width (cutting, abbreviating, wrapping), spaced
// headings, and the number formats of the interface.
#include <cctype>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/ui/text.hpp"

// One pass that stops at the first character past the width: the widths of a
// prefix only grow (advances are never negative), so the longest prefix that
// still fits with the dots is the last one seen before that, and a text far
// wider than the box costs only the characters that fit. The sums are taken in
// the same order as textWidth, so the cut is the one it would give.
std::string Client::fitText(const std::string& text, float width, float scale) const {
    const float dot = glyphs['.'].advance;
    const auto fitsWithDots = [&](float prefix) { return (((prefix + dot) + dot) + dot) * scale <= width; };
    float sum = 0;
    std::size_t keep = 0; // the longest prefix that fits with the dots
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (fitsWithDots(sum)) keep = i;
        sum += glyphs[static_cast<unsigned char>(text[i]) & 0x7f].advance;
        if (sum * scale > width) return text.substr(0, keep) + "...";
    }
    return text;
}

std::string Client::abbreviateToFit(std::string text, float width) const {
    const auto s = static_cast<float>(uiScale);
    if (textWidth(text, s) <= width) return text;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    if (words.size() >= 2) {
        std::string shortForm;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == "of" || words[i] == "the") continue;
            shortForm += words[i][0];
            shortForm += ". ";
        }
        shortForm += words.back();
        if (textWidth(shortForm, s) <= width) return shortForm;
        text = std::move(shortForm);
    }
    while (text.size() >= 2 && textWidth(text + ".", s) > width) text.pop_back();
    return text + ".";
}

// The width of the current line is kept as it grows and summed again only
// for the few characters carried over a break, in textWidth's order, so each
// character is measured at most twice.
std::vector<std::string> Client::wrapText(const std::string& text, float width, float scale) const {
    const auto advance = [&](char ch) { return glyphs[static_cast<unsigned char>(ch) & 0x7f].advance; };
    std::vector<std::string> lines;
    std::size_t start = 0;                     // the current line is text[start, i]
    std::size_t breakAt = std::string::npos;   // index in text of the remembered space
    float sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sum += advance(text[i]);
        if (text[i] == ' ') breakAt = i;
        if (i > start && sum * scale > width) {
            // With no space to break at, the word is broken before the character that overflowed.
            if (breakAt == std::string::npos || breakAt == start) breakAt = i;
            lines.push_back(text.substr(start, breakAt - start));
            start = text[breakAt] == ' ' ? breakAt + 1 : breakAt;
            breakAt = std::string::npos;
            sum = 0;
            for (std::size_t j = start; j <= i; ++j) sum += advance(text[j]);
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

float Client::drawSpacedText(const std::string& text, float x, float y, Colour colour, float scale, float spacing) {
    float pen = x;
    for (const char ch : text) {
        drawText(std::string(1, ch), pen, y, colour, scale);
        pen += glyphs[static_cast<unsigned char>(ch) & 0x7f].advance * scale + spacing;
    }
    return text.empty() ? 0.0f : pen - x - spacing;
}

std::string capitalize(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string moneyText(u64 copper) {
    std::string out;
    if (copper >= 10000) out += std::to_string(copper / 10000) + "g ";
    if (copper % 10000 >= 100) out += std::to_string(copper % 10000 / 100) + "s ";
    if (copper % 100 != 0 || out.empty()) out += std::to_string(copper % 100) + "c";
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string groupDigits(u64 n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string durationText(u32 seconds) {
    if (seconds >= 172800) return std::to_string(seconds / 86400) + "d";
    if (seconds >= 3600) return std::to_string(seconds / 3600) + "h";
    if (seconds >= 60) return std::to_string(seconds / 60) + "m";
    return "<1m";
}

#pragma once
// Small fonts and folders the launcher kit tests build for themselves.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "launcher/draw_kit.hpp"

// Printable ASCII, every glyph advancing by `advance` (the space too), no image.
inline BitmapFont fixedFont(float advance, int lineHeight) {
    BitmapFont font;
    font.lineHeight = lineHeight;
    for (mmo::u32 c = 32; c < 127; ++c) font.glyphs[c] = {0, 0, 4, 6, 0, 0, advance};
    return font;
}

// A fresh empty folder under the system's temporary folder, removed with the
// object; named by process too, since CTest runs the cases side by side.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("launcher_kit_" + name + "_" + std::to_string(getpid()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // The folder with a trailing separator, as a prefix for relative paths.
    std::string root() const { return path.string() + "/"; }
    void write(const std::string& relative, const std::string& text) const {
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

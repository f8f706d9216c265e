// Apart from the window, so that a program linking a PNG writer of its own
// (the art generator's) does not get a second one from here.
#include "headless.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

static void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string pngOf(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string pngOf(int width, int height, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 4; ++c) px[i + c] = static_cast<std::uint8_t>(rgba >> (8 * c));
    return pngOf(width, height, px);
}

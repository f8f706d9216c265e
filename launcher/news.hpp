#pragma once
// Screenshots of the carousel and the laid-out news and patch notes.
#include <string>
#include <vector>

#include "launcher/draw_kit.hpp"
#include "shared/types.hpp"

struct Shot {
    std::string path; // relative to the installation folder
    std::string caption;
    Image image;
    bool tried = false; // a load was attempted, so a broken picture is not retried every frame
};

struct NewsItem {
    mmo::i32 kind = 0; // 0 text, 1 tag chip, 2 rule, 3 bullet dot
    mmo::i32 font = 0;
    std::string text;
    mmo::u32 colour = 0;
    float x = 0;
    float y = 0;
    float w = 0;
};

struct NewsLayout {
    std::vector<NewsItem> items;
    float height = 0;
};

#pragma once
// A headless Client whose drawn texts are recorded with their place and colour.
#include <string>
#include <vector>

#include "tests/support/toolkit_fixture.hpp"

struct DrawnText {
    std::string text;
    float x, y;
    Colour colour;
};

struct HudTest : ToolkitTest {
    std::vector<DrawnText> texts;

    void SetUp() override {
        ToolkitTest::SetUp();
        client->textTap = [this](const std::string& t, float x, float y, Colour c) { texts.push_back({t, x, y, c}); };
    }

    const DrawnText* find(const std::string& text) const {
        for (const DrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
};

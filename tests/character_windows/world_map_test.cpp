// The world map: opened by its menu action only while its picture is
// loaded, fitted into the world view over a veil with the four lands named
// on it, and shut by the next left press.
#include <SDL3/SDL_mouse.h>

#include <gtest/gtest.h>

#include "tests/support/view_fixture.hpp"
#include "tests/support/window_fixture.hpp"

namespace {

using Rgb = std::array<int, 3>;

struct WorldMap : WindowTest {
    const DrawnText* text(const std::string& t) const {
        for (const DrawnText& d : drawn)
            if (d.text == t) return &d;
        return nullptr;
    }
};

TEST_F(WorldMap, WithoutItsPictureTheMenuActionLeavesItShut) {
    client->menuAction(menu_actions::WorldMap, 0);
    EXPECT_EQ(client->worldMap.open, 0);
    client->drawWorldMap();
    EXPECT_EQ(client->worldMap.rect.w, 0);
}

TEST_F(WorldMap, ThePictureFitsTheViewWithTheLandsNamedAndALeftPressShutsIt) {
    client->worldMapImage = solidTexture(sdl.renderer, 200, 100, 40, 120, 200);
    client->menuAction(menu_actions::WorldMap, 0);
    ASSERT_EQ(client->worldMap.open, 1);
    SDL_SetRenderDrawColor(sdl.renderer, 100, 100, 100, 255);
    SDL_RenderClear(sdl.renderer);
    drawn.clear();
    client->drawWorldMap();

    const SDL_FRect view = client->viewRect;
    const float s = static_cast<float>(client->uiScale);
    const float factor = std::min((view.w - 40 * s) / 200, (view.h - 40 * s) / 100);
    const SDL_FRect map = client->worldMap.rect;
    EXPECT_FLOAT_EQ(map.w, 200 * factor);
    EXPECT_FLOAT_EQ(map.h, 100 * factor);
    EXPECT_FLOAT_EQ(map.x + map.w / 2, view.x + view.w / 2) << "centred in the view";
    EXPECT_FLOAT_EQ(map.y + map.h / 2, view.y + view.h / 2);

    // The view reaches past the window's sides; read where both overlap.
    const int cx = static_cast<int>(view.x + view.w / 2);
    Shot shot(sdl.renderer);
    EXPECT_EQ(shot.pixel(cx, static_cast<int>(map.y + 5)), (Rgb{40, 120, 200}));
    EXPECT_EQ(shot.pixel(cx, static_cast<int>(map.y - 1)), (Rgb{0x96, 0x80, 0x52})) << "the bronze edge at the top";
    EXPECT_EQ(shot.pixel(cx, static_cast<int>(map.y + map.h)), (Rgb{0x0c, 0x0d, 0x11})) << "the dark edge below";
    const Rgb veiled = shot.pixel(cx, static_cast<int>(map.y - 10));
    EXPECT_LT(veiled[0], 100) << "the view darkened round the map";
    EXPECT_GT(veiled[0], 0);

    struct Land {
        const char* name;
        float fx, fy;
    };
    for (const Land& land : {Land{"Tallow Isle", 0.10f, 0.88f}, Land{"Harrowmere", 0.56f, 0.12f},
                             Land{"Brannoch", 0.36f, 0.72f}, Land{"Cape Farewell", 0.86f, 0.52f}}) {
        // Each name is written twice: the light shadow a pixel down and right, then the ink.
        std::vector<DrawnText> both;
        for (const DrawnText& d : drawn)
            if (d.text == land.name) both.push_back(d);
        ASSERT_EQ(both.size(), 2u) << land.name;
        EXPECT_EQ(both[0].colour, 0xffd2f0fau);
        EXPECT_EQ(both[1].colour, 0xff14243cu);
        EXPECT_FLOAT_EQ(both[0].x, both[1].x + 1);
        EXPECT_FLOAT_EQ(both[0].y, both[1].y + 1);
        const float width = client->textWidth(land.name, s);
        EXPECT_NEAR(both[1].x + width / 2, map.x + land.fx * map.w, 0.01f) << land.name;
    }

    // Any left press shuts it; a right press does not.
    client->mouseDown(SDL_BUTTON_RIGHT, map.x + 10, map.y + 10, 100, false);
    EXPECT_EQ(client->worldMap.open, 1);
    client->mouseDown(SDL_BUTTON_LEFT, map.x + 10, map.y + 10, 100, false);
    EXPECT_EQ(client->worldMap.open, 0);
    drawn.clear();
    client->drawWorldMap();
    EXPECT_EQ(text("Brannoch"), nullptr);
    EXPECT_EQ(client->worldMap.rect.w, 0);

    // The menu action toggles it, and leaving for the character list shuts it.
    client->menuAction(menu_actions::WorldMap, 0);
    client->menuAction(menu_actions::WorldMap, 0);
    EXPECT_EQ(client->worldMap.open, 0);
    client->menuAction(menu_actions::WorldMap, 0);
    client->leaveWorldToCharacters();
    EXPECT_EQ(client->worldMap.open, 0);
}

} // namespace

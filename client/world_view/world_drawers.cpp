// The raised drawing of a cliff tile: its south and east faces down to the
// height of the neighbour in front, and its top face lifted by its height.
#include <SDL3/SDL.h>

#include <algorithm>

#include "client/core/client.hpp"
#include "client/world_view/terrain.hpp"
#include "client/world_view/tile_parts.hpp"
#include "client/world_view/tile_sets.hpp"

// Paints back to front: the south steps, the east steps, then the lifted top over their upper
// ends. Positions come from tileToScreenX and tileToScreenY, so floorOffset and the camera must
// already be set for the tile's floor.
void Client::drawCliffFaces(const TilePos& p) {
    const u16 g = groundOf(tileAt(p));
    const int c = cliffClass(g);
    if (c < 0 || c > 2 || !cliffsTexture) return;
    const int H = cliffHeight(g);
    // A negative mask would survive the OR with 62 below and give a negative source column.
    const int mask = std::max(cliffMask(p, c), 0);
    const float Z = static_cast<float>(worldRenderScale);
    const float X = static_cast<float>(tileToScreenX(static_cast<float>(p.x)));
    const float Y = static_cast<float>(tileToScreenY(static_cast<float>(p.y)));
    // Steps already covered by the neighbour are skipped. Where this gives 0 the face runs down to
    // the foot.
    auto frontHeight = [&](int dx, int dy) {
        const TilePos q{offsetCoord(p.x, dx), offsetCoord(p.y, dy), p.z};
        if (wallsLeanTexture && wallOrDoorAt(q)) return 0;
        if (isEarthByWall(q)) return 0;
        return cliffHeight(groundOf(tileAt(q)));
    };
    const int hE = frontHeight(1, 0), hS = frontHeight(0, 1);

    const Texture& t = cliffsTexture;
    const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
    // Odd columns read 512 pixels further right (224 + 512 = 736), the same 16-cell shift the top
    // face uses.
    const float u0 = (p.x & 1) != 0 ? 736.0f : 224.0f;
    const float ys = static_cast<float>(512 * c + 386);
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    auto face = [&](const SDL_FPoint (&q)[4], float shade) {
        const SDL_FPoint uv[4] = {{u0, ys}, {u0 + 32, ys}, {u0 + 32, ys + 30}, {u0, ys + 30}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = q[i];
            v[i].color = {shade, shade, shade, 1};
            v[i].tex_coord = {uv[i].x / tw, uv[i].y / th};
        }
        SDL_RenderGeometry(renderer, t.texture, v, 4, kIndices, 6);
    };
    // Each step is a slanted quad. At Z = 1, step 0 runs from Y + 32 up to Y and leans 32 pixels
    // left; step 1 continues from there.
    for (int j = hS; j < H; ++j) {
        const float a = 32 * static_cast<float>(j) * Z, b = 32 * static_cast<float>(1 - j) * Z;
        const SDL_FPoint q[4] = {{X - a - 32 * Z, Y - a}, {X - a, Y - a}, {X + b, Y + b}, {X - a, Y + b}};
        face(q, 1);
    }
    for (int i = hE; i < H; ++i) {
        const float a = 32 * static_cast<float>(i) * Z, b = 32 * static_cast<float>(1 - i) * Z;
        const SDL_FPoint q[4] = {{X - a, Y - a - 32 * Z}, {X - a, Y - a}, {X + b, Y + b}, {X + b, Y - a}};
        face(q, 0.78f);
    }
    // A height of 2 at Z = 1 lifts the top 64 pixels up and left, so its lower edge meets the last
    // step.
    const float lift = 32 * static_cast<float>(H) * Z;
    const SDL_FRect top{X - lift, Y - lift, 32 * Z, 32 * Z};
    drawGroundCell(g, groundVariant(g, p.x, p.y), top);
    // North, west and north-west decide the edge; the other bits are forced on.
    const int m = mask | 62;
    // For m = 62 in class 0 and an even column this is cell column 14, row 3.
    const SDL_FRect src{static_cast<float>(m % 16 + 16 * (p.x & 1)) * 32, static_cast<float>(m / 16 + 16 * c) * 32,
                        32, 32};
    SDL_RenderTexture(renderer, t.texture, &src, &top);
}

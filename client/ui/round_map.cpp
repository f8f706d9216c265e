// The two small maps of the known ground: the new layout's round map with its
// zoom and re-centre buttons, clock and place words, and the classic side
// panel's square map box. One cell per tile, coloured by object or ground.
#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "client/session/game_tables.hpp"

namespace {

constexpr Colour kRimLight = colourOf(232, 198, 120);
constexpr Colour kRimDark = colourOf(112, 78, 32);
// Marks other players; both maps draw the player's own creature in white instead.
constexpr Colour kPlayerMark = colourOf(120, 255, 120);
constexpr Colour kNpcMark = colourOf(110, 200, 255);
constexpr Colour kMonsterMark = colourOf(255, 70, 70);

// By ground kind 1..24.
constexpr Colour kGroundColours[25] = {
    0,
    colourOf(70, 128, 58),   colourOf(134, 100, 64),  colourOf(138, 138, 144), colourOf(44, 98, 166),
    colourOf(82, 72, 66),    colourOf(120, 70, 60),   colourOf(206, 190, 140), colourOf(44, 36, 32),
    colourOf(104, 100, 104), colourOf(84, 104, 60),   colourOf(48, 92, 44),    colourOf(136, 134, 140),
    colourOf(120, 118, 124), colourOf(150, 112, 70),  colourOf(118, 120, 104), colourOf(92, 98, 112),
    colourOf(176, 142, 84),  colourOf(122, 86, 56),   colourOf(236, 104, 20),  colourOf(58, 52, 54),
    colourOf(228, 236, 246), colourOf(160, 204, 230), colourOf(52, 34, 56),    colourOf(92, 100, 86),
};

// By object kind 1..38; 0 where the object takes the ground's colour.
Colour objectColour(u16 kind) {
    // Zero means no colour of its own, and mapTileColour then falls back to the ground's.
    switch (kind) {
    case 1: return colourOf(30, 78, 40);
    case 2: return colourOf(86, 82, 92);
    case 3:
    case 4:
    case 28:
    case 29: return colourOf(236, 214, 96);
    case 5: return colourOf(56, 52, 54);
    case 6: return colourOf(34, 30, 30);
    case 12: return colourOf(40, 100, 44);
    case 13: return colourOf(24, 66, 44);
    case 14:
    case 34: return colourOf(150, 104, 60);
    case 15: return colourOf(190, 150, 96);
    case 30: return colourOf(70, 64, 62);
    case 33: return colourOf(236, 196, 90);
    default:
        // These remaining kinds share one brown. Others, such as 7 to 11 and 32, return 0 and show
        // the ground.
        if ((kind >= 16 && kind <= 27) || kind == 31 || (kind >= 35 && kind <= 38)) return colourOf(120, 92, 60);
        return 0;
    }
}

Colour creatureMark(const CreatureView& c) { return c.player ? kPlayerMark : c.npc ? kNpcMark : kMonsterMark; }

// Reads the floor as a signed byte, so a stored 255 becomes -1, a floor below ground.
i8 floorOf(const TilePos& p) { return static_cast<i8>(p.z); }

} // namespace

// Gives no colour for a tile not in groundMap or with a ground kind outside 1 to 24, even if an
// object stands there. That check also keeps the table index in range.
std::optional<Colour> Client::mapTileColour(const TilePos& p) const {
    const auto it = groundMap.find(positionKey(p));
    if (it == groundMap.end() || it->second.ground < 1 || it->second.ground > 24) return std::nullopt;
    if (const Colour c = objectColour(it->second.object)) return c;
    return kGroundColours[it->second.ground];
}

// Names the nearest place if it is close, else the area, else a compass direction from that place.
// With no places at all the text is empty.
std::string compassWords(const TilePos& p) {
    const i8 z = floorOf(p);
    const WorldPlace* best = nullptr;
    i64 bestDistance = 0;
    for (const WorldPlace& place : worldPlaces) {
        // From ground level or above, places below ground don't count; from below ground, all of
        // them do.
        if (z >= 0 && place.z < 0) continue;
        // Widened before the subtraction, so far-apart coordinates can't overflow a 32-bit
        // difference or its square.
        const i64 dx = i64{p.x} - place.x, dy = i64{p.y} - place.y;
        const i64 d = dx * dx + dy * dy;
        if (!best || d < bestDistance) {
            best = &place;
            bestDistance = d;
        }
    }
    if (!best) return "";
    const bool under = z < best->z;
    // 2116 is 46 squared: 46 tiles straight east still gives the bare name, while 46 east and 1
    // south gives 2117 and goes on.
    if (bestDistance <= 2116) return (under ? "Under " : "") + std::string(best->name);
    if (const char* region = areaName(p.x, p.y, z)) return region;
    const i64 dx = i64{p.x} - best->x, dy = i64{p.y} - best->y;
    const i64 m = std::llabs(dx), n = std::llabs(dy);
    // A direction is pure when one distance is at least two and a half times the other. At dx 30,
    // dy -40 neither is, giving "North-east"; at dx 60, dy 10 the north-south part stays empty and
    // the result is "East".
    std::string direction = 2 * m >= 5 * n ? "" : dy < 0 ? "North" : "South";
    if (2 * n < 5 * m) {
        if (direction.empty()) direction = dx < 0 ? "West" : "East";
        else direction += dx < 0 ? "-west" : "-east";
    }
    if (!under) return direction + " of " + best->name;
    // The direction is never empty here, because a distance of zero has already returned. The cast
    // matters since tolower is undefined for negative char values.
    direction[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(direction[0])));
    return "Under ground, " + direction + " of " + best->name;
}

void Client::stepMapZoom(int delta) {
    const int step = std::clamp(mapZoomStep + delta, 0, 4);
    // At either end of the range the step stays the same, so there is no click sound and nothing
    // is saved.
    if (step == mapZoomStep) return;
    mapZoomStep = step;
    sound.play(SoundId::Click, 1.0f);
    saveLayout();
}

// The angle is in degrees and turns clockwise from the right, because y grows downwards. Reads
// roundMap.centre and radius, so drawRoundMap must set both first; the returned square is the
// button's press area.
SDL_FRect Client::roundMapButton(double angle, const char* label, bool enabled) {
    const auto s = static_cast<float>(uiScale);
    const double a = angle * 3.14159265358979323846 / 180.0;
    const float R = roundMap.radius;
    const float bx = roundMap.centre.x + static_cast<float>(std::cos(a)) * (R + s);
    const float by = roundMap.centre.y + static_cast<float>(std::sin(a)) * (R + s);
    const SDL_FRect r{bx - 8 * s, by - 8 * s, 16 * s, 16 * s};
    const bool over = enabled && mmo::pointInRect(r, mouseX, mouseY);
    drawLightDisc(bx, by, 6.5f * s, 8 * s, kRimLight, kRimDark);
    fillCircle(bx, by, 6.5f * s, over ? colourOf(70, 56, 30) : colourOf(26, 24, 22));
    drawText(label, bx - textWidth(label, s) / 2, by - 4 * s,
             over ? Theme::TextWhite : enabled ? Theme::Gold : colourOf(90, 84, 70), s);
    return r;
}

// Draws in layers: dark disc, tiles, creature marks, rim, buttons, clock and place words. The rim
// comes after the tiles and marks so that it covers their ragged edge.
void Client::drawRoundMap(const CreatureView& player) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect frame = hudFrames.placed[RoundMapFrame];
    hudFrames.drawn[RoundMapFrame] = frame;
    // The width is used for the height too: the map fills the square at the top of the frame, and
    // the place words go under it.
    const float cx = frame.x + frame.w / 2, cy = frame.y + frame.w / 2;
    const float R = std::floor(frame.w / 2) - 6 * s;
    const float N = s * mapZoomFactor(mapZoomStep);
    roundMap.centre = {cx, cy};
    roundMap.radius = R;
    // The pan is rounded to whole tiles, so cells stay aligned with the tile grid: 0.4 shifts
    // nothing and 0.6 shifts one tile.
    const i32 U = player.position.x + static_cast<i32>(std::lround(mapPan.x));
    const i32 V = player.position.y + static_cast<i32>(std::lround(mapPan.y));
    const u8 z = player.position.z;

    drawLightDisc(cx, cy, R, R + 5 * s, colourOf(10, 10, 14), colourOf(10, 10, 14));
    fillCircle(cx, cy, R, colourOf(8, 9, 12));

    const std::array<float, 4> shape{cx, cy, R, N};
    // The tile rectangles are kept between frames and rebuilt only if the known ground, the
    // circle, the zoom, the centre tile or the floor changed. Anything new that affects a tile's
    // colour must join this test, or the map will show old colours.
    if (roundMap.runsChanges != groundMap.changes() || roundMap.runsShape != shape || roundMap.runsX != U ||
        roundMap.runsY != V || roundMap.runsFloor != z) {
        roundMap.runs.clear();
        const int k = static_cast<int>(std::floor(R / N));
        // One row more than fits whole on each side, for the rows the circle cuts through.
        for (int dy = -(k + 1); dy <= k + 1; ++dy) {
            float top = cy + (static_cast<float>(dy) - 0.5f) * N, bottom = cy + (static_cast<float>(dy) + 0.5f) * N;
            const float far = std::max(std::fabs(top - cy), std::fabs(bottom - cy));
            const float near = std::min(std::fabs(top - cy), std::fabs(bottom - cy));
            float c = 0;
            // Half the row's width inside the circle, taken at its far edge so the corners stay
            // inside. With R 54 and N 4, row 10 spans 38 to 42, so c is the root of 2916 - 1764,
            // about 33.9.
            if (R > far) c = std::sqrt(R * R - far * far);
            else if (R > near) c = std::sqrt(R * R - near * near);
            else continue;
            top = std::max(top, cy - R);
            bottom = std::min(bottom, cy + R);
            if (bottom <= top) continue;
            const int j = static_cast<int>(std::floor(c / N));
            float runX0 = 0, runX1 = 0;
            Colour runColour = 0;
            bool inRun = false;
            // Stores the open run, if there is one. It has to be called at an unknown tile, at a
            // colour change and at the end of the row, or that run would be lost.
            auto flush = [&] {
                if (inRun) roundMap.runs.push_back({{runX0, top, runX1 - runX0, bottom - top}, runColour});
                inRun = false;
            };
            for (int dx = -(j + 1); dx <= j + 1; ++dx) {
                const float x0 = std::max(cx + (static_cast<float>(dx) - 0.5f) * N, cx - c);
                const float x1 = std::min(cx + (static_cast<float>(dx) + 0.5f) * N, cx + c);
                if (x1 <= x0) continue;
                const auto colour = mapTileColour({U + dx, V + dy, z});
                if (!colour) {
                    flush();
                    continue;
                }
                // Neighbours of one colour grow a single rectangle, which leaves far fewer fills
                // than one per tile.
                if (inRun && *colour == runColour) {
                    runX1 = x1;
                    continue;
                }
                flush();
                inRun = true;
                runX0 = x0;
                runX1 = x1;
                runColour = *colour;
            }
            flush();
        }
        roundMap.runsShape = shape;
        roundMap.runsX = U;
        roundMap.runsY = V;
        roundMap.runsFloor = z;
        roundMap.runsChanges = groundMap.changes();
    }
    for (const RoundMapState::Run& run : roundMap.runs) fillRect(run.rect, run.colour);

    const float m = std::max(2 * s, N);
    for (const auto& [id, c] : creatures) {
        if (c.position.z != z) continue;
        const float px = cx + static_cast<float>(c.position.x - U) * N;
        const float py = cy + static_cast<float>(c.position.y - V) * N;
        // Leaves out marks whose centre is within one mark's size of the edge, so none sticks out
        // over the rim.
        if (std::hypot(px - cx, py - cy) > R - m) continue;
        if (id == ownId) {
            fillRect({px - (m + 2 * s) / 2, py - (m + 2 * s) / 2, m + 2 * s, m + 2 * s}, colourOf(0, 0, 0));
            fillRect({px - m / 2, py - m / 2, m, m}, colourOf(255, 255, 255));
        } else {
            fillRect({px - m / 2, py - m / 2, m, m}, creatureMark(c));
        }
    }

    drawLightDisc(cx, cy, R, R + 3 * s, kRimLight, kRimDark);
    drawLightDisc(cx, cy, R + 3 * s, R + 4 * s, colourOf(40, 28, 12), colourOf(20, 14, 8));

    roundMap.zoomIn = roundMapButton(22, "+", mapZoomStep + 1 < 5);
    roundMap.zoomOut = roundMapButton(50, "-", mapZoomStep > 0);
    // Offered only once the map is panned by a tile or more; otherwise the empty rect leaves
    // nothing to press.
    roundMap.recentre = std::fabs(mapPan.x) >= 1 || std::fabs(mapPan.y) >= 1 ? roundMapButton(130, "o", true)
                                                                                  : SDL_FRect{};

    const int minute = minuteOfDay(worldNow);
    char clockText[8];
    // The remainder by 100 keeps the hours to two digits, so the text fits the buffer; minute 125
    // prints as 02:05.
    std::snprintf(clockText, sizeof clockText, "%02d:%02d", (minute / 60) % 100, minute % 60);
    const float bw = textWidth(clockText, s) + 14 * s;
    const SDL_FRect box{std::floor(cx - bw / 2), std::floor(cy + R - 5 * s), bw, 15 * s};
    fillRect(box, colourOf(20, 18, 16));
    drawBevel(box, kRimLight, kRimDark);
    drawText(clockText, box.x + 7 * s, box.y + 4 * s, Theme::TextWhite, s);

    const std::vector<std::string> lines = wrapText(compassWords(player.position), frame.w + 12 * s, s);
    const auto W = static_cast<float>(windowWidth);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float lw = textWidth(lines[i], s);
        const float lx = std::min(std::max(cx - lw / 2, 2 * s), W - lw - 2 * s);
        drawText(lines[i], lx, frame.y + frame.w + 6 * s + 13 * s * static_cast<float>(i), Theme::Gold, s);
    }
}

// Stores the box and cell size, which mapBoxPress needs to turn a press back into a tile.
float Client::drawMapBox(const CreatureView& player, float x, float y, float size) {
    const auto s = static_cast<float>(uiScale);
    mapBoxRect = {x, y, size, size};
    const float c = 2 * s;
    mapBoxCell = c;
    // An even number of cells: a box of 176 at s = 1 has 88, so half is 44 and tiles -44 to 43 are
    // drawn, with the player in cell 44.
    const int half = static_cast<int>(std::trunc(std::trunc(size / c) / 2));
    fillRect(mapBoxRect, colourOf(0, 0, 0));
    const TilePos& me = player.position;
    for (int dy = -half; dy < half; ++dy)
        for (int dx = -half; dx < half; ++dx)
            if (const auto colour = mapTileColour({me.x + dx, me.y + dy, me.z}))
                fillRect({x + static_cast<float>(dx + half) * c, y + static_cast<float>(dy + half) * c, c, c}, *colour);
    for (const auto& [id, cr] : creatures) {
        const i64 dx = i64{cr.position.x} - me.x, dy = i64{cr.position.y} - me.y;
        if (std::llabs(dx) >= half || std::llabs(dy) >= half) continue;
        fillRect({x + static_cast<float>(dx + half) * c, y + static_cast<float>(dy + half) * c, c, c},
                 id == ownId ? colourOf(255, 255, 255) : creatureMark(cr));
    }
    // Lies one pixel outside the box, so it covers no cells.
    drawRectOutline({x - 1, y - 1, size + 2, size + 2}, colourOf(92, 98, 112));
    return y + size;
}

// A press on the map box walks to the tile under it; a privileged Ctrl-press goes there at once.
bool Client::mapBoxPress(float x, float y, bool ctrl) {
    // The size tests turn away presses before the box has been drawn and rule out a division by
    // zero below.
    if (mapBoxRect.w <= 0 || mapBoxCell <= 0 || !mmo::pointInRect(mapBoxRect, x, y)) return false;
    const CreatureView* own = findCreature(ownId);
    if (!own) return false;
    // Must match the sum in drawMapBox, or presses would lead to a shifted tile. In a 176 box with
    // cells of 2, a press 90 from the left is cell 45, one tile east of the player.
    const int half = static_cast<int>(std::trunc(std::trunc(mapBoxRect.w / mapBoxCell) / 2));
    const TilePos tile{static_cast<i32>(std::trunc((x - mapBoxRect.x) / mapBoxCell)) + own->position.x - half,
                       static_cast<i32>(std::trunc((y - mapBoxRect.y) / mapBoxCell)) + own->position.y - half,
                       own->position.z};
    goToTile(tile, ctrl);
    return true;
}

void Client::goToTile(const TilePos& tile, bool ctrl) {
    // Ctrl without the privilege is ignored and the press walks as usual. The command path leaves
    // any current walk goal untouched.
    if (privileged && ctrl) {
        say("/goto " + std::to_string(tile.x) + "," + std::to_string(tile.y) + "," + std::to_string(tile.z));
        return;
    }
    walkGoal = tile;
    walkGoalActive = 1;
    pathSearch.repeats = 0;
}

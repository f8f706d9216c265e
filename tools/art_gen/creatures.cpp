// Creature kind sheets, weapon variants, riders, mounts, gear and held pieces,
// each a PNG grid of frames with its ".txt" description.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "client/session/creature_kinds.hpp"
#include "generate.hpp"

namespace artgen {

// The client's own table names the sheets, so the two can never disagree.
const std::vector<std::string>& creatureKindNames() {
    // Copied once from the client's table on the first call and kept for the life of the program,
    // so references to its elements stay valid. The index is the creature kind number.
    static const std::vector<std::string> names(::creatureKindNames.begin(), ::creatureKindNames.end());
    return names;
}

namespace {

// humanoid, crawler and flyer draw at fixed coordinates that assume this size; quadruped takes its
// frame size as arguments, which is what lets mounts be wider.
constexpr int FW = 32, FH = 48;  // frame of a walking figure
// The values double as row numbers within an animation's block of four rows, so changing them
// reorders the sheets and breaks the row lists in the text files.
enum Dir { South = 0, East = 1, North = 2, West = 3 };
enum class Anim { Walk, Attack, Ride };
enum class Body { Humanoid, Big, Quadruped, Crawler, Flyer };
enum class Layer { Full, Hat, Cloak };

// Matches anywhere inside the name, so a short word also hits within a longer one: "ram" would
// match "bramble". Check new names against the lists in bodyOf.
bool has(const std::string& name, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

// The first list that matches wins, so the order of the tests matters: a name holding both
// "spider" and "giant" becomes a Crawler. "_ride" is tested first so that a rider stays a person
// whatever else its name contains.
Body bodyOf(const std::string& name) {
    if (has(name, {"_ride"})) return Body::Humanoid;
    if (has(name, {"wolf", "hound", "boar", "bear", "deer", "hare", "rat", "ram", "pony", "lynx", "fox", "badger",
                   "seal", "stag", "mule", "gator", "lizard", "salamander", "tortoise", "quillhog", "greymuzzle",
                   "snapper", "ironhide", "gnarlback", "hollowhorn", "wickhorn", "plinthbeast"}))
        return Body::Quadruped;
    if (has(name, {"spider", "beetle", "crawler", "grub", "snail", "tick", "slime", "olm", "eel", "snake", "adder",
                   "leech", "crab", "toad", "widow", "brasscoil", "sapcoil", "veinleech", "digger"}))
        return Body::Crawler;
    if (has(name, {"bat", "raven", "skua", "heron", "moth", "wasp", "drake", "vulture", "wing", "emberwing",
                   "skyrender", "lantern", "whelp"}))
        return Body::Flyer;
    if (has(name, {"troll", "giant", "brute", "colossus", "hulk", "ancient", "mother", "jarl", "mauler", "kilnbrute",
                   "stumpmaw", "greatbear"}))
        return Body::Big;
    return Body::Humanoid;
}

// These are the same six kinds as in kOutfitLooks; the two must change together.
bool isOutfitLook(int kind) { return kind == 1 || (kind >= 82 && kind <= 86); }
// The size test comes first because size() - 5 is unsigned and would wrap on a shorter name.
bool isRideKind(const std::string& name) { return name.size() > 5 && name.compare(name.size() - 5, 5, "_ride") == 0; }
bool isMountKind(int kind) { return kind >= 62 && kind <= 65; }

// What stays the same over a whole sheet; facing, animation and frame number are passed separately
// to the drawing functions. With outfit set, humanoid ignores colour and uses the neutral bands
// instead.
struct Figure {
    int kind = 0;          // creature kind (for colours and the label)
    int look = 0;          // outfit look whose headgear is drawn (outfits and riders), 0 none
    Body body = Body::Humanoid;
    Rgba colour;           // monsters: body colour
    bool outfit = false;   // tintable neutral colours and skin (players)
    bool pale = false;     // undead faces
    int weapon = 0;        // weapon variant 1..9
    // Hat and Cloak are understood by humanoid alone, and drawSheet leaves out the outline and the
    // number for them.
    Layer layer = Layer::Full;
    bool label = true;
};

const Rgba kOutline{14, 12, 10, 255};
const Rgba kSkin{222, 170, 128, 255};
const Rgba kMetal{192, 192, 202, 255};
const Rgba kWood{124, 84, 46, 255};

// Bands of the neutral outfit colours: light enough to tint, never "skin".
const Rgba kHair{206, 206, 210, 255}, kShirt{186, 186, 196, 255}, kTrousers{150, 150, 162, 255},
    kBoots{118, 118, 124, 255};

void weaponInHand(Canvas& f, int weapon, float hx, float hy, bool swing) {
    // y grows downwards, so at rest the blade points up and a little right, and in a swing it lies
    // almost level to the right. West needs no case of its own, since its frames are mirrored from
    // east.
    float dx = swing ? 7 : 2, dy = swing ? -2 : -9;  // blade direction from the hand
    switch (weapon) {
    case 1: f.line(hx, hy, hx + dx, hy + dy, kMetal, 2), f.fill(static_cast<int>(hx) - 2, static_cast<int>(hy), 5, 1, kWood); break;
    case 2: f.line(hx, hy + 2, hx + dx, hy + dy, kWood, 1.5f), f.disc(hx + dx, hy + dy, 3, kMetal); break;
    case 3: f.line(hx, hy + 2, hx + dx, hy + dy, kWood, 3); break;
    // The shaft runs past the hand on both sides: at rest from (hx - 0.8, hy + 6) to (hx + 2.8, hy
    // - 12.6), with the small metal disc on its tip.
    case 4: f.line(hx - dx * 0.4f, hy + 6, hx + dx * 1.4f, hy + dy * 1.4f, kWood, 1.5f),
            f.disc(hx + dx * 1.4f, hy + dy * 1.4f, 1.5f, kMetal); break;
    // Does not use dx and dy, so it looks the same at rest and in a swing.
    case 5: f.ring(hx + 2, hy - 2, 7, 1.5f, kWood); break;
    case 6: f.line(hx, hy + 2, hx + dx, hy + dy, kWood, 1.5f), f.disc(hx + dx, hy + dy, 2.5f, {120, 200, 255, 255}); break;
    case 7: f.line(hx, hy + 8, hx + dx * 1.5f, hy + dy * 1.5f, kWood, 2); break;
    case 8: f.line(hx, hy + 4, hx + dx * 1.3f, hy + dy * 1.3f, kWood, 2), f.disc(hx + dx * 1.3f, hy + dy * 1.3f, 4.5f, kMetal); break;
    case 9: f.line(hx, hy + 4, hx + dx * 1.3f, hy + dy * 1.3f, kWood, 2),
            f.fill(static_cast<int>(hx + dx * 1.3f) - 4, static_cast<int>(hy + dy * 1.3f) - 3, 8, 6, kMetal); break;
    default: break;
    }
}

// Headgear that tells the outfit looks apart.
void headgear(Canvas& f, int look, float cx, float top, Dir d) {
    Rgba dark{40, 36, 34, 255};
    switch (look) {
    case 82: f.fill(static_cast<int>(cx) - 6, static_cast<int>(top), 12, 5, kMetal); break;          // helm
    case 83: f.triangle(cx - 7, top + 6, cx + 7, top + 6, cx, top - 3, {96, 128, 84, 255}); break; // hood
    case 84: f.triangle(cx - 6, top + 3, cx + 6, top + 3, cx + (d == East ? 3.0f : d == West ? -3.0f : 0.0f), top - 9, dark); break;
    case 85: f.line(cx - 5, top + 1, cx - 8, top - 5, kWood, 1.5f), f.line(cx + 5, top + 1, cx + 8, top - 5, kWood, 1.5f); break;
    case 86: f.fill(static_cast<int>(cx) - 9, static_cast<int>(top) + 2, 18, 2, dark), f.fill(static_cast<int>(cx) - 5, static_cast<int>(top) - 3, 10, 5, dark); break;
    // Looks 0 and 1 end here and get no headgear.
    default: break;
    }
}

// One frame, drawn facing south, east or north (west is east mirrored).
void humanoid(Canvas& f, const Figure& fig, Dir d, Anim a, int frame) {
    const bool big = fig.body == Body::Big;
    float ox = 0, oy = 0;
    // The middle attack frame moves the figure 2 pixels towards its facing: right for east, up for
    // north, down for south. ox and oy then carry the move into the head, torso and arms.
    if (a == Anim::Attack && frame == 1) (d == East ? ox : d == North ? oy : oy) += d == North ? -2.0f : 2.0f;
    if (a == Anim::Attack && frame == 1 && d == East) oy = 0;
    const bool ride = a == Anim::Ride;
    // Riding lowers hip and head by the same 3 pixels (33 to 36, 12 to 15), so the torso keeps its
    // length.
    const float hip = ride ? 36 : 33, feet = 46;
    Rgba shirt = fig.outfit ? kShirt : fig.colour, trousers = fig.outfit ? kTrousers : shade(fig.colour, 0.75f);
    Rgba boots = fig.outfit ? kBoots : shade(fig.colour, 0.55f), hair = fig.outfit ? kHair : shade(fig.colour, 1.2f);
    Rgba face = fig.pale ? Rgba{200, 206, 200, 255} : kSkin;
    const float cx = 16 + ox, tw = big ? 16.0f : (d == East ? 9.0f : 12.0f);
    // A big head has a radius 1 pixel larger and a centre 1 pixel lower, which keeps the crown at
    // one height: 12 - 5.5 and 13 - 6.5 both give 6.5 on foot.
    const float headR = big ? 6.5f : 5.5f, headY = (ride ? 15 : 12) + oy + (big ? 1.0f : 0.0f);
    const float torsoTop = headY + headR, torsoBottom = hip + oy;
    // The pose is worked out before the layer is chosen, so a hat or cloak frame lines up with the
    // body frame of the same animation, facing and number.
    if (fig.layer == Layer::Full) {
        // Legs.
        if (ride) {
            // The thighs reach 3 pixels past the torso on both sides and the boots hang from their
            // outer ends, as if astride a mount.
            f.fill(static_cast<int>(cx - tw / 2 - 3), static_cast<int>(hip - 2 + oy), static_cast<int>(tw + 6), 4, trousers);
            f.fill(static_cast<int>(cx - tw / 2 - 3), static_cast<int>(hip + 2 + oy), 3, 5, boots);
            f.fill(static_cast<int>(cx + tw / 2), static_cast<int>(hip + 2 + oy), 3, 5, boots);
        } else {
            // Frame 1 lifts one leg and frame 3 the other; frames 0 and 2 stand, which is why
            // frame 0 can also serve as the idle picture.
            int lift1 = a == Anim::Walk && frame == 1 ? 2 : 0, lift2 = a == Anim::Walk && frame == 3 ? 2 : 0;
            if (d == East) {
                float swing = a == Anim::Walk ? (frame == 1 ? 3.0f : frame == 3 ? -3.0f : 0.0f) : 0.0f;
                f.line(cx, torsoBottom, cx + swing, feet - 4 + oy, trousers, 4);
                // The second leg is darker so the two can be told apart when they are spread. In a
                // standing frame swing is 0 and it covers the first.
                f.line(cx, torsoBottom, cx - swing, feet - 4 + oy, shade(trousers, 0.85f), 4);
                f.fill(static_cast<int>(cx + swing) - 1, static_cast<int>(feet - 4 + oy), 5, 3, boots);
                f.fill(static_cast<int>(cx - swing) - 1, static_cast<int>(feet - 4 + oy), 5, 3, shade(boots, 0.85f));
            } else {
                // In a walk the leg is shortened by as much as its boot is raised, so they stay
                // joined: with a lift of 2 the leg spans 33 to 41 and the boot starts at 41.
                f.fill(static_cast<int>(cx - 5), static_cast<int>(torsoBottom), 4, static_cast<int>(feet - 3 - torsoBottom - lift1), trousers);
                f.fill(static_cast<int>(cx + 1), static_cast<int>(torsoBottom), 4, static_cast<int>(feet - 3 - torsoBottom - lift2), trousers);
                f.fill(static_cast<int>(cx - 5), static_cast<int>(feet - 3 - lift1 + oy), 4, 3, boots);
                f.fill(static_cast<int>(cx + 1), static_cast<int>(feet - 3 - lift2 + oy), 4, 3, boots);
            }
        }
        // Torso and arms.
        f.fill(static_cast<int>(cx - tw / 2), static_cast<int>(torsoTop), static_cast<int>(tw), static_cast<int>(torsoBottom - torsoTop), shirt);
        float handX = d == East ? cx + 4 : cx + tw / 2 + 1, handY = torsoTop + 9;
        // Comes on top of the body's own 2-pixel lunge, so an eastward blow carries the hand 6
        // pixels forward in total.
        if (a == Anim::Attack && frame == 1) handX += d == East ? 4 : 0, handY -= d == North ? 2 : 0;
        // Seen from the side the second arm is hidden by the body, so it is left out.
        if (d != East) f.line(cx - tw / 2 - 1, torsoTop + 2, cx - tw / 2 - 1, handY, shade(shirt, 0.85f), 2.5f);
        f.line(d == East ? cx : cx + tw / 2 + 1, torsoTop + 2, handX, handY, shade(shirt, 0.9f), 2.5f);
        // Uses the face colour, so a pale figure gets pale hands too.
        f.disc(handX, handY, 1.6f, face);
        // Head.
        f.disc(cx, headY, headR, d == North ? hair : face);
        if (d != North) f.fill(static_cast<int>(cx - headR), static_cast<int>(headY - headR), static_cast<int>(2 * headR), 3, hair);
        if (d == South) f.set(static_cast<int>(cx - 2), static_cast<int>(headY + 1), kOutline), f.set(static_cast<int>(cx + 2), static_cast<int>(headY + 1), kOutline);
        if (d == East) f.set(static_cast<int>(cx + 3), static_cast<int>(headY + 1), kOutline);
        // Drawn after hair and eyes so that it lies over them; top is the upper edge of the head,
        // not its centre.
        headgear(f, fig.look, cx, headY - headR, d);
        if (fig.weapon && d != North) weaponInHand(f, fig.weapon, handX, handY, a == Anim::Attack && frame == 1);
        // From behind, the weapon keeps its resting pose even in an attack; the raised hand and
        // the lunge show the blow.
        if (fig.weapon && d == North) weaponInHand(f, fig.weapon, handX, handY - 1, false);
        return;
    }
    if (fig.layer == Layer::Hat) {
        // The grey part is tinted; the band (alpha 254) keeps its own colour.
        f.fill(static_cast<int>(cx - headR - 2), static_cast<int>(headY - headR), static_cast<int>(2 * headR + 4), 2, {190, 190, 190, 255});
        f.fill(static_cast<int>(cx - headR + 1), static_cast<int>(headY - headR - 5), static_cast<int>(2 * headR - 2), 5, {170, 170, 170, 255});
        f.fill(static_cast<int>(cx - headR + 1), static_cast<int>(headY - headR - 2), static_cast<int>(2 * headR - 2), 1, {220, 180, 60, 254});
        return;
    }
    // Cloak: covers the back when seen from the north, the shoulders otherwise.
    Rgba cloak{176, 176, 176, 255};
    if (d == North) f.fill(static_cast<int>(cx - tw / 2 - 1), static_cast<int>(torsoTop), static_cast<int>(tw + 2), static_cast<int>(torsoBottom - torsoTop + 6), cloak);
    else if (d == East) f.fill(static_cast<int>(cx - tw / 2 - 2), static_cast<int>(torsoTop), 3, static_cast<int>(torsoBottom - torsoTop + 5), cloak);
    else f.fill(static_cast<int>(cx - tw / 2 - 1), static_cast<int>(torsoTop), static_cast<int>(tw + 2), 2, cloak);
    // Carries the same alpha 254 as the hat's band, so this pixel keeps its colour when the cloak
    // is tinted.
    f.set(static_cast<int>(cx), static_cast<int>(torsoTop + 1), {220, 180, 60, 254});
}

void quadruped(Canvas& f, const Figure& fig, Dir d, Anim a, int frame, int w, int h) {
    float ox = a == Anim::Attack && frame == 1 ? 2.0f : 0.0f;
    float base = static_cast<float>(h) - 3, cx = w / 2.0f;
    Rgba body = fig.colour, legs = shade(fig.colour, 0.7f);
    float step = a == Anim::Walk ? (frame % 2 ? 2.0f : 0.0f) : 0.0f;
    if (d == East) {
        // Half the body length, in proportion to the frame: about 11.5 pixels in a 32-pixel frame
        // and 17.3 in a 48-pixel one.
        float len = w * 0.36f;
        for (int k = 0; k < 4; ++k) {
            // Spreads four legs evenly from 3 pixels inside one end of the body to 3 inside the
            // other. Neighbouring legs swing opposite ways on odd walk frames.
            float lx = cx - len + 3 + k * (2 * len - 6) / 3 + ox, s = (k % 2 ? step : -step);
            f.line(lx, base - 12, lx + s, base, legs, 2.5f);
        }
        // Drawn after the legs so that the body hides their upper ends.
        f.ellipse(cx + ox, base - 14, len, 6, body);
        f.disc(cx + len + ox, base - 19, 5, shade(body, 1.1f));
        f.set(static_cast<int>(cx + len + ox + 2), static_cast<int>(base - 20), kOutline);
    } else {
        // Turns the sideways lunge into a vertical one: down when facing south, up when facing
        // north.
        float ty = d == South ? ox : -ox;
        // One foot ends 2 pixels above the other and the two swap with each frame. The animation
        // is not tested here, so the legs move in the attack rows as well.
        f.line(cx - 5, base - 10, cx - 5, base - (frame % 2 ? 2.0f : 0.0f), legs, 2.5f);
        f.line(cx + 5, base - 10, cx + 5, base - (frame % 2 ? 0.0f : 2.0f), legs, 2.5f);
        f.ellipse(cx, base - 14 + ty, 8, 8, body);
        if (d == South) {
            // Lower in the picture than the body and drawn after it, so the head appears to be in
            // front.
            f.disc(cx, base - 10 + ty, 5, shade(body, 1.1f));
            f.set(static_cast<int>(cx - 2), static_cast<int>(base - 11 + ty), kOutline), f.set(static_cast<int>(cx + 2), static_cast<int>(base - 11 + ty), kOutline);
        } else {
            f.line(cx, base - 8 + ty, cx, base - 4 + ty, shade(body, 0.8f), 2);  // tail
        }
    }
}

void crawler(Canvas& f, const Figure& fig, Dir d, Anim a, int frame) {
    float lunge = a == Anim::Attack && frame == 1 ? 2.0f : 0.0f;
    float cx = 16 + (d == East ? lunge : 0), cy = 38 + (d == South ? lunge : d == North ? -lunge : 0);
    Rgba legs = shade(fig.colour, 0.6f);
    for (int k = -1; k <= 1; ++k) {
        // For frame 0 and k = -1 the remainder is -1, which still counts as true, so the outer
        // pairs of legs move on even frames and the middle pair on odd ones.
        float wig = a == Anim::Walk && (frame + k) % 2 ? 1.5f : 0.0f;
        f.line(cx - 6, cy + k * 3, cx - 13, cy + k * 4 + wig, legs, 1.5f);
        f.line(cx + 6, cy + k * 3, cx + 13, cy + k * 4 - wig, legs, 1.5f);
    }
    f.ellipse(cx, cy, d == East ? 10.0f : 8.0f, 6, fig.colour);
    float ex = d == East ? cx + 7 : cx, ey = d == South ? cy + 3 : cy - 1;
    if (d != North) f.set(static_cast<int>(ex - 1), static_cast<int>(ey), {250, 240, 200, 255}), f.set(static_cast<int>(ex + 1), static_cast<int>(ey), {250, 240, 200, 255});
}

void flyer(Canvas& f, const Figure& fig, Dir d, Anim a, int frame) {
    // Odd walk frames raise the body 2 pixels just as span drops from 12 to 6, so the flyer rises
    // as its wings come down. The wings beat in the attack rows too.
    float up = a == Anim::Walk ? (frame % 2 ? -2.0f : 0.0f) : 0.0f;
    float lunge = a == Anim::Attack && frame == 1 ? 3.0f : 0.0f;
    float cx = 16 + (d == East ? lunge : 0), cy = 24 + up + (d == South ? lunge : 0);
    Rgba wing = shade(fig.colour, 0.8f);
    float span = frame % 2 ? 6.0f : 12.0f;
    f.triangle(cx - 3, cy - 2, cx - 15, cy - span, cx - 12, cy + 4, wing);
    f.triangle(cx + 3, cy - 2, cx + 15, cy - span, cx + 12, cy + 4, wing);
    f.ellipse(cx, cy, d == East ? 7.0f : 5.0f, 6, fig.colour);
    // Facing east, both calls hit the same pixel and give one eye; facing south they give two, 4
    // pixels apart.
    if (d != North) f.set(static_cast<int>(d == East ? cx + 4 : cx - 2), static_cast<int>(cy - 2), kOutline),
        f.set(static_cast<int>(d == East ? cx + 4 : cx + 2), static_cast<int>(cy - 2), kOutline);
}

// The anchor goes into the text file unchanged. Widening the frame means moving anchorX as well,
// as the mounts do with 48 and 24.
struct SheetLayout {
    int frameW = FW, frameH = FH, anchorX = 16, anchorY = 40;
    bool walk = true, attack = true, ride = false;  // animations present
};

// Rows: walk (and idle) 0-3, attack 4-7, ride 8-11; directions south, east, north, west.
void drawSheet(Output& out, const std::string& name, const Figure& fig, const SheetLayout& lay, const std::string& extra = "") {
    // Row numbers are fixed per animation, so a sheet with ride rows alone still has 12 rows and
    // leaves the first 8 transparent.
    const int rows = lay.ride ? 12 : 8;
    // Four columns fit the longest animation; attack fills three of them and ride two, and the
    // rest stay transparent.
    Canvas sheet(4 * lay.frameW, rows * lay.frameH);
    for (int group = 0; group < 3; ++group) {
        Anim a = group == 0 ? Anim::Walk : group == 1 ? Anim::Attack : Anim::Ride;
        if ((a == Anim::Walk && !lay.walk) || (a == Anim::Attack && !lay.attack) || (a == Anim::Ride && !lay.ride)) continue;
        int frames = a == Anim::Walk ? 4 : a == Anim::Attack ? 3 : 2;
        for (int dir = 0; dir < 4; ++dir)
            for (int fr = 0; fr < frames; ++fr) {
                // A separate canvas per frame clips anything drawn past the edge, so a long weapon
                // cannot spill into the neighbouring cell.
                Canvas f(lay.frameW, lay.frameH);
                Dir d = dir == West ? East : static_cast<Dir>(dir);
                switch (fig.body) {
                case Body::Quadruped: quadruped(f, fig, d, a, fr, lay.frameW, lay.frameH); break;
                case Body::Crawler: crawler(f, fig, d, a, fr); break;
                case Body::Flyer: flyer(f, fig, d, a, fr); break;
                // Humanoid and Big share one routine, which widens the figure itself.
                default: humanoid(f, fig, d, a, fr); break;
                }
                if (fig.layer == Layer::Full) f.outlineShapes(0, 0, lay.frameW, lay.frameH, kOutline);
                // For example the third attack frame facing west (group 1, dir 3, fr 2) lands at x
                // = 64, y = 7 * 48 = 336 with the default size.
                int x0 = fr * lay.frameW, y0 = (group * 4 + dir) * lay.frameH;
                for (int y = 0; y < lay.frameH; ++y)
                    for (int x = 0; x < lay.frameW; ++x)
                        sheet.set(x0 + x, y0 + y, f.at(dir == West ? lay.frameW - 1 - x : x, y));
                // After the mirroring, so the kind number reads the right way round.
                if (fig.layer == Layer::Full && fig.label)
                    out.tiny().label(sheet, std::to_string(fig.kind), x0, y0 + lay.frameH - 24, lay.frameW, 10,
                                     {255, 255, 255, 255});
            }
    }
    std::ostringstream txt;
    txt << lay.frameW << " " << lay.frameH << " " << lay.anchorX << " " << lay.anchorY << "\n";
    // Animation name, frame count, then the row for south, east, north and west. Idle has no art
    // of its own: it is the first frame of the walk rows.
    if (lay.walk) txt << "idle 1 0 1 2 3\nwalk 4 0 1 2 3\n";
    if (lay.attack) txt << "attack 3 4 5 6 7\n";
    if (lay.ride) txt << "ride 2 8 9 10 11\n";
    txt << extra;
    out.png("assets/" + name + ".png", sheet);
    out.text("assets/" + name + ".txt", txt.str());
}

// Second-hand pieces: one 32 x 32 frame per facing, placed round the hand.
void heldPieces(Output& out, const std::string& sheetName, bool rider) {
    // Entry 0 is a placeholder so that p indexes the names directly; the order must match the
    // cases below.
    static const char* pieces[6] = {"", "shield", "torch", "offsword", "offaxe", "offclub"};
    for (int p = 1; p <= 5; ++p) {
        Canvas c(32, 128);
        for (int dir = 0; dir < 4; ++dir) {
            if (dir == North) continue;  // behind the body
            // In the south view the weapon hand stands at x = 23, so the piece goes to the other
            // side, at 8. West has its own position here because these frames are not mirrored.
            float hx = dir == South ? 8.0f : dir == East ? 13.0f : 20.0f, hy = 16, y0 = dir * 32.0f;
            switch (p) {
            case 1:
                // Grey so the shield tints modulate it.
                c.fill(static_cast<int>(hx) - 5, static_cast<int>(y0 + hy) - 6, 10, 9, {200, 200, 200, 255});
                // Starts on the row where the rectangle ends (hy + 3), so the two join into one
                // shield with a point.
                c.triangle(hx - 5, y0 + hy + 3, hx + 5, y0 + hy + 3, hx, y0 + hy + 8, {200, 200, 200, 255});
                c.set(static_cast<int>(hx), static_cast<int>(y0 + hy), {90, 80, 70, 255});
                break;
            case 2:
                c.line(hx, y0 + hy + 6, hx, y0 + hy - 4, kWood, 2);
                c.disc(hx, y0 + hy - 7, 3.5f, {255, 190, 60, 255});
                c.disc(hx, y0 + hy - 8, 1.5f, {255, 250, 200, 255});
                break;
            case 3: c.line(hx, y0 + hy + 2, hx - 2, y0 + hy - 9, kMetal, 2); break;
            case 4: c.line(hx, y0 + hy + 2, hx - 2, y0 + hy - 8, kWood, 1.5f), c.disc(hx - 2, y0 + hy - 8, 3, kMetal); break;
            default: c.line(hx, y0 + hy + 2, hx - 2, y0 + hy - 8, kWood, 3); break;
            }
            // Limited to this facing's own square, so the outline does not touch the frames above
            // and below.
            c.outlineShapes(0, static_cast<int>(y0), 32, 32, kOutline);
        }
        std::ostringstream txt;
        txt << "32 32 16 " << (rider ? 24 : 26) << "\n";
        // The four animations share one still frame per facing.
        for (const char* a : {"idle", "walk", "attack", "ride"}) txt << a << " 1 0 1 2 3\n";
        std::string name = sheetName + "__" + pieces[p];
        out.png("assets/" + name + ".png", c);
        out.text("assets/" + name + ".txt", txt.str());
    }
}

Figure figureFor(int kind) {
    // The kind is used as an index without a range check, so it must lie within the table.
    const std::string& name = creatureKindNames()[static_cast<std::size_t>(kind)];
    Figure fig;
    fig.kind = kind;
    fig.body = bodyOf(name);
    fig.colour = kindColour(static_cast<std::uint32_t>(kind), 0.6f, 0.92f);
    fig.pale = has(name, {"wight", "ghost", "wraith", "shade", "bones", "drowned", "lampless", "lampeaten", "oathbroken"});
    return fig;
}

// The rider kinds of the six outfit looks, in outfit order.
const int kOutfitLooks[6] = {1, 82, 83, 84, 85, 86};
// Paired with kOutfitLooks by position: rider kind 87 wears the headgear of look 82. Keep both
// lists in the same order.
const int kRiderKinds[6] = {66, 87, 88, 89, 90, 91};

} // namespace

void writeCreatures(Output& out) {
    const auto& names = creatureKindNames();
    // Entry 0 of the table gets no sheet. The table needs at least 239 entries, and kinds added
    // after 238 are drawn only once this bound is raised.
    for (int kind = 1; kind <= 238; ++kind) {
        const std::string& name = names[static_cast<std::size_t>(kind)];
        Figure fig = figureFor(kind);
        SheetLayout lay;
        std::string extra;
        if (isMountKind(kind)) {
            // Overrides whatever bodyOf made of the name, since the wide frame and the saddle
            // points suit a four-legged figure.
            fig.body = Body::Quadruped;
            lay.frameW = 48, lay.anchorX = 24;
            // Saddle points in the order south, east, north, west.
            extra = "saddle 0 -12 -2 -13 0 -12 2 -13\n";
        }
        if (isOutfitLook(kind)) fig.outfit = true, fig.look = kind, fig.label = false;
        if (isRideKind(name)) {
            lay.ride = true, lay.anchorY = 36;
            // A rider that is not in the list keeps its monster colours and its number.
            for (int i = 0; i < 6; ++i)
                if (kRiderKinds[i] == kind) fig.outfit = true, fig.look = kOutfitLooks[i], fig.label = false;
        }
        drawSheet(out, name, fig, lay, extra);
    }
    // Weapon variants of the six outfit looks and of their riders.
    const auto& weapons = weaponVariantNames();
    for (int i = 0; i < 6; ++i) {
        Figure foot = figureFor(kOutfitLooks[i]);
        foot.outfit = true, foot.look = kOutfitLooks[i], foot.label = false;
        Figure ride = foot;
        ride.kind = kRiderKinds[i];
        const std::string& footName = names[static_cast<std::size_t>(kOutfitLooks[i])];
        const std::string& rideName = names[static_cast<std::size_t>(kRiderKinds[i])];
        SheetLayout rideOnly;
        // The variants need ride rows alone; the plain rider sheets, written by the loop above,
        // have the walk and attack rows as well.
        rideOnly.walk = false, rideOnly.attack = false, rideOnly.ride = true, rideOnly.anchorY = 36;
        // A rider's hat and cloak pieces, named after its sheet.
        auto riderGear = [&](const std::string& sheetName) {
            for (Layer layer : {Layer::Hat, Layer::Cloak}) {
                Figure gear = ride;
                gear.layer = layer;
                drawSheet(out, sheetName + (layer == Layer::Hat ? "__hat" : "__cloak"), gear, rideOnly);
            }
        };
        heldPieces(out, footName, false);
        heldPieces(out, rideName, true);
        riderGear(rideName);
        for (int v = 1; v <= 9; ++v) {
            // Both figures are reused from turn to turn with nothing but the weapon changed.
            foot.weapon = v, ride.weapon = v;
            std::string fn = footName + "__" + weapons[static_cast<std::size_t>(v)];
            std::string rn = rideName + "__" + weapons[static_cast<std::size_t>(v)];
            drawSheet(out, fn, foot, SheetLayout{});
            drawSheet(out, rn, ride, rideOnly);
            heldPieces(out, fn, false);
            heldPieces(out, rn, true);
            riderGear(rn);
        }
    }
    // The wanderer's hat and cloak on foot, plain and with every weapon variant.
    for (int v = 0; v <= 9; ++v)
        for (int layer = 0; layer < 2; ++layer) {
            Figure gear = figureFor(1);
            // The weapon stays 0 because it would not show on these layers; v affects the file
            // name alone, where 0 means no weapon part.
            gear.outfit = true, gear.look = 1, gear.weapon = 0;
            gear.layer = layer == 0 ? Layer::Hat : Layer::Cloak;
            std::string name = "wanderer";
            if (v) name += "__" + weapons[static_cast<std::size_t>(v)];
            name += layer == 0 ? "__hat" : "__cloak";
            drawSheet(out, name, gear, SheetLayout{});
        }
}

} // namespace artgen

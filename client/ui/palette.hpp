#pragma once
// The interface's one palette: every colour more than one window draws with
// has a name here, picked by name where it is drawn (`hovered ? RowLit :
// CardFill`), never kept as a constant of one file.
#include "shared/wire.hpp"

// Bytes in memory red, green, blue, alpha: a literal reads 0xAABBGGRR.
using Colour = mmo::u32;

constexpr Colour colourOf(mmo::u32 r, mmo::u32 g, mmo::u32 b, mmo::u32 a = 255) {
    return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
}

struct Theme {
    // Texts.
    static constexpr Colour TextWhite = 0xfff0f0f0; // plain text
    static constexpr Colour TextGrey = 0xff969ca0;  // hints, muted and greyed text
    static constexpr Colour TextPale = colourOf(196, 198, 206);  // descriptions
    static constexpr Colour TextSoft = colourOf(214, 214, 222);  // body text of the windows
    static constexpr Colour Gold = 0xff78dcff;                   // titles, chosen things, the gold frame
    static constexpr Colour TitleGold = colourOf(230, 200, 120); // headings within a window
    static constexpr Colour Parchment = colourOf(226, 198, 128); // messages of the day
    static constexpr Colour Good = colourOf(150, 230, 150);      // what can be done, gains
    static constexpr Colour Ready = colourOf(132, 214, 120);     // a finished errand, a ready thing
    static constexpr Colour Comfort = colourOf(150, 210, 140);   // fed, rested
    static constexpr Colour Amber = colourOf(226, 186, 98);      // under way
    static constexpr Colour Warning = colourOf(255, 150, 110);   // refusals, a heavy load
    static constexpr Colour Bad = colourOf(230, 130, 110);       // what cannot be done
    static constexpr Colour Offline = colourOf(140, 142, 150);   // a friend or member away
    // Frames and fills.
    static constexpr Colour Bronze = 0xff528096; // rules, focused edges, hovered frames
    static constexpr Colour PanelFill = 0xff342c28;
    static constexpr Colour EdgeLight = 0xff5e504a;
    static constexpr Colour FieldFill = 0xff201a18;
    static constexpr Colour EdgeMid = 0xff4a3c36;
    static constexpr Colour EdgeDark = 0xff110d0c;
    static constexpr Colour EdgeFaint = 0xff70625c;
    static constexpr Colour ButtonFace = 0xff826c62;
    static constexpr Colour WellFill = colourOf(22, 25, 32);      // a pane or list inside a window
    static constexpr Colour DeepFill = colourOf(18, 20, 26);      // a field or pane set deeper
    static constexpr Colour SlotFill = colourOf(24, 26, 32);      // an item's cell
    static constexpr Colour CardFill = colourOf(30, 33, 42);      // a row or card at rest
    static constexpr Colour CellHovered = colourOf(38, 42, 54);   // a cell under the pointer
    static constexpr Colour TabFill = colourOf(40, 44, 56);       // a tab, a track
    static constexpr Colour RowLit = colourOf(54, 60, 74);        // a row under the pointer
    static constexpr Colour ChosenFill = colourOf(52, 48, 40);    // a chosen cell or row
    static constexpr Colour SelectedFill = colourOf(92, 74, 40);  // a chosen tab or row, brighter
};

// The literals above, as red, green and blue.
static_assert(Theme::TextWhite == colourOf(240, 240, 240) && Theme::TextGrey == colourOf(160, 156, 150) &&
              Theme::Gold == colourOf(255, 220, 120) && Theme::Bronze == colourOf(150, 128, 82) &&
              Theme::EdgeLight == colourOf(74, 80, 94) && Theme::EdgeDark == colourOf(12, 13, 17));

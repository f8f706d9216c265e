// The launcher screen: the screenshot background, title bar, heading, news,
// screenshot caption and the bottom bar with the world, the progress and PLAY;
// and the loading of the content those parts show.
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <cmath>

#include "launcher/input_rules.hpp"
#include "launcher/labels.hpp"
#include "launcher/launcher.hpp"
#include "launcher/user_files.hpp"
#include "shared/files.hpp"

using mmo::u64;

namespace {

constexpr Colour kWhite = rgba(255, 255, 255);
constexpr Colour kBlack = rgba(0, 0, 0);
// Positions and sizes below are plain pixels against this 1120 by 660 area; nothing here scales
// with the window.
constexpr SDL_FRect kWindow{0, 0, 1120, 660};

// Seconds (as a fraction of span) since a start time, 0..1; 1 when there is no start.
float progressSince(u64 now, u64 start, double span) {
    // A start of 0 counts as finished, so a picture that never began a fade is drawn at full
    // strength.
    if (start == 0) return 1.0f;
    // The times are unsigned, so a start later than now would wrap to a huge difference and read
    // as finished; it counts as 0 instead. With a span of 1300, 650 ms passed gives 0.5.
    const double passed = now > start ? static_cast<double>(now - start) : 0.0;
    return static_cast<float>(std::min(passed / span, 1.0));
}

} // namespace

// ---- drawing kit on the launcher's own renderer

float Launcher::hover(const std::string& key, bool hovered) { return hoverValue(anim, key, hovered, frameSeconds); }

void Launcher::putText(int font, const std::string& text, float x, float y, Colour colour) {
    fonts[font].draw(renderer, text, x, y, colour);
    // draw empties this record first, so it holds the texts of the latest frame. Text drawn
    // straight through a font leaves no entry.
    drawnTexts.push_back({text, x, y, colour});
}

void Launcher::drawText(int font, const std::string& text, float x, float y, Colour colour, bool shadow) {
    ::drawText(renderer, fonts[font], text, x, y, colour, shadow);
    // One entry for each call, whether or not a shadow is drawn.
    drawnTexts.push_back({text, x, y, colour});
}

void Launcher::fillRect(const SDL_FRect& r, Colour c) {
    // An underline at width 0 is hidden, but the renderer would still set a pixel.
    if (r.w > 0 && r.h > 0) ::fillRect(renderer, r, c);
}

void Launcher::fillCircle(float cx, float cy, float radius, Colour c) { ::fillCircle(renderer, cx, cy, radius, c); }

void Launcher::gradientRect(const SDL_FRect& r, Colour a, Colour b, bool horizontal) {
    ::gradientRect(renderer, r, a, b, horizontal);
}

void Launcher::drawImageCover(const Image& image, const SDL_FRect& r, float zoom, float alpha) {
    ::drawImageCover(renderer, image, r, zoom, alpha);
}

void Launcher::drawFrame(const SDL_FRect& r) { ::drawFrame(renderer, frameImage, r); }

// The clip stays on the renderer until it is changed, so a caller that sets one must end with a
// null call or later parts of the frame are cut off.
void Launcher::clipTo(const SDL_FRect* r) {
    if (!r) {
        SDL_SetRenderClipRect(renderer, nullptr);
        return;
    }
    // The casts drop fractions: a width of 117.5 clips at 117 pixels.
    const SDL_Rect whole{static_cast<int>(r->x), static_cast<int>(r->y), static_cast<int>(r->w), static_cast<int>(r->h)};
    SDL_SetRenderClipRect(renderer, &whole);
}

// ---- the screen

void Launcher::draw() {
    // The parts are painted back to front, so the order of the calls below decides what covers
    // what.
    drawnAt = now;
    drawnTexts.clear();
    SDL_SetRenderDrawColor(renderer, redOf(Palette::Ink), greenOf(Palette::Ink), blueOf(Palette::Ink), 255);
    SDL_RenderClear(renderer);

    if (!shots.empty()) {
        const float c = progressSince(now, fadeStartAt, 1300.0);
        // Eases the fade in and out at its ends: a quarter of the time gives 0.156, half gives
        // 0.5.
        const float e = c * c * (3 - 2 * c);
        // The zoom lasts 1.5 seconds longer than a screenshot's stay, so a picture that leaves on
        // time is still moving during its 1.3 second fade instead of freezing. A stay of 8 seconds
        // gives 9500 ms.
        const double zoomSpan = shotSeconds * 1000.0 + 1500.0;
        // The outgoing picture is painted opaque and the new one blends over it, which keeps the
        // background colour from showing through halfway. Once e reaches 1 it would be covered, so
        // it is skipped.
        if (e < 1 && prevShotIndex >= 0 && static_cast<u64>(prevShotIndex) < shots.size()) {
            const Image& prev = shots[static_cast<std::size_t>(prevShotIndex)].image;
            if (prev.texture)
                drawImageCover(prev, kWindow, 1 + 0.045f * progressSince(now, prevShotShownAt, zoomSpan), 1);
        }
        if (shotIndex < shots.size() && shots[shotIndex].image.texture)
            drawImageCover(shots[shotIndex].image, kWindow, 1 + 0.045f * progressSince(now, shotShownAt, zoomSpan),
                           e);
    }
    const auto shade = [](mmo::u8 alpha) { return rgba(5, 8, 14, alpha); };
    // Four gradients darken the picture where light text lies on it; each keeps one colour and
    // changes only its alpha, so no edge shows.
    gradientRect({0, 0, 1120, 150}, shade(215), shade(0), false);
    gradientRect({620, 0, 500, 660}, shade(0), shade(170), true);
    gradientRect({0, 400, 1120, 140}, shade(0), shade(200), false);
    gradientRect({0, 0, 260, 540}, shade(90), shade(0), true);

    drawTitleBar();
    drawHeading();
    drawAccountPanel();
    drawNews();
    drawShotCaption();
    drawStatus();
    // A click that no control took is dropped with the frame.
    clicked = false;
}

void Launcher::drawTitleBar() {
    fillRect({0, 0, 1120, 36}, rgba(6, 8, 13, 150));
    fillRect({0, 35, 1120, 1}, scaleAlpha(Palette::Gold, 0.18f));
    putText(4, "ASHES OF ZARVO", 18, 9, scaleAlpha(Palette::Gold, 0.85f));

    const SDL_FRect minRect{1028, 0, 46, 36};
    const SDL_FRect closeRect{1074, 0, 46, 36};
    const float m = hover("min", mmo::pointInRect(minRect, mouseX, mouseY));
    const float c = hover("close", mmo::pointInRect(closeRect, mouseX, mouseY));
    fillRect(minRect, scaleAlpha(kWhite, 0.1f * m));
    fillRect(closeRect, scaleAlpha(rgba(196, 43, 28), 0.95f * c));
    fillRect({1028 + 18, 18, 10, 1}, mixColour(Palette::Slate, kWhite, m));
    const Colour cross = mixColour(Palette::Slate, kWhite, c);
    SDL_SetRenderDrawColor(renderer, redOf(cross), greenOf(cross), blueOf(cross), 255);
    // Each stroke is drawn twice, half a pixel apart, to make the cross look thicker.
    for (float d : {0.0f, 0.5f}) {
        SDL_RenderLine(renderer, 1074 + 18 + d, 13, 1074 + 28 + d, 23);
        SDL_RenderLine(renderer, 1074 + 28 + d, 13, 1074 + 18 + d, 23);
    }
    if (takeClick(minRect)) SDL_MinimizeWindow(window);
    if (takeClick(closeRect)) running = false;

    // The links are laid from right to left, and one with an empty address takes no room. A label
    // 60 wide starts at 954 with its box from 944 to 1024; the next one ends at 930, leaving 4
    // pixels between the boxes.
    float r = 1014;
    const std::pair<const char*, const std::string*> links[] = {{"DISCORD", &discordUrl}, {"WEBSITE", &websiteUrl}};
    for (const auto& [label, address] : links) {
        if (address->empty()) continue;
        const float w = fonts[4].measure(label);
        r -= w;
        const SDL_FRect box{r - 10, 0, w + 20, 36};
        const float h = hover(label, mmo::pointInRect(box, mouseX, mouseY));
        putText(4, label, r, 9, mixColour(Palette::Slate, Palette::Gold, h));
        fillRect({r, 27, w * h, 1}, scaleAlpha(Palette::Gold, h));
        if (takeClick(box)) openLink(*address);
        r -= 24;
    }
    // The left end of the room taken by the controls, 1014 when there are no links. It is set anew
    // each frame because a reload of the configuration can add or remove links.
    dragLimit = r;
}

void Launcher::drawHeading() {
    // The width is checked because the height is derived by dividing by it: an 800 by 300 logo is
    // drawn 400 by 150, with the motto at 202.
    if (logo.texture && logo.w > 0) {
        const float h = static_cast<float>(logo.h) * 400.0f / static_cast<float>(logo.w);
        const SDL_FRect at{30, 50, 400, h};
        // Colour and alpha modulation stay with a texture between draws, so both are put back to
        // full before it is used.
        SDL_SetTextureColorMod(logo.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(logo.texture, 255);
        SDL_RenderTexture(renderer, logo.texture, nullptr, &at);
        drawText(4, "KEEP THE LAMPS LIT", 58, 52 + h, scaleAlpha(Palette::Parchment, 0.75f), true);
    } else {
        drawText(6, "Ashes of Zarvo", 40, 60, Palette::Gold, true);
    }
}

void Launcher::drawNews() {
    const SDL_FRect panel{752, 54, 340, 470};
    fillRect(panel, rgba(9, 14, 24, 205));
    tileImage(renderer, panelImage, panel, 150);

    float x = 782;
    const char* tabs[] = {"NEWS", "PATCH NOTES"};
    for (int i = 0; i < 2; ++i) {
        const std::string name = tabs[i];
        const float w = fonts[4].measure(name);
        const SDL_FRect box{x - 8, 68, w + 16, 34};
        const float h = hover("tab" + name, mmo::pointInRect(box, mouseX, mouseY));
        const float u = animateTo(anim, "under" + name, newsTab == i ? 1.0f : 0.0f, 12, frameSeconds);
        putText(4, name, x, 78, newsTab == i ? Palette::Gold : mixColour(Palette::Slate, Palette::Parchment, h));
        // The underline grows from the middle of the label: at u = 0.5 under a label 60 wide it
        // starts 15 pixels in and is 30 wide.
        fillRect({x + w * 0.5f * (1 - u), 98, w * u, 2}, Palette::Gold);
        if (newsTab != i && takeClick(box)) {
            newsTab = i;
            // Both values are reset; with the target alone, the new tab would open at the old
            // position and glide up.
            newsScroll = newsScrollTarget = 0;
        }
        x += w + 28;
    }
    fillRect({782, 104, 280, 1}, scaleAlpha(Palette::Gold, 0.22f));

    newsView = {756, 112, 332, 394};
    const NewsLayout& layout = newsLayout[newsTab == 1 ? 1 : 0];
    // The first line starts 8 pixels below the top of the 394 pixel view, which leaves 386 for
    // content. A layout 1000 high can scroll by 614, one that fits by 0.
    const float limit = std::max(layout.height - 386, 0.0f);
    // Clamped in every frame, as the limit changes with the tab and with reloaded text.
    newsScrollTarget = std::clamp(newsScrollTarget, 0.0f, limit);
    newsScroll = approach(newsScroll, newsScrollTarget, 16, frameSeconds);

    clipTo(&newsView);
    // Rounded so that text moves by whole pixels while the scroll position itself keeps its
    // fraction.
    const float top = 120 - std::round(newsScroll);
    for (const NewsItem& item : layout.items) {
        const float y = top + item.y;
        const float ix = 782 + item.x;
        // Items wholly outside the view, which spans 112 to 506, are skipped and so leave no entry
        // in drawnTexts. The test allows an item 40 pixels of height.
        if (y > 506 || y + 40 < 112) continue;
        // There are seven fonts, so an item's number is forced into 0..6 before it is used as an
        // index.
        const int font = std::clamp(item.font, 0, 6);
        switch (item.kind) {
        case 0: putText(font, item.text, ix, y, item.colour); break;
        case 1:
            fillRect({ix, y + 1, item.w, 19}, scaleAlpha(Palette::Gold, 0.16f));
            fillRect({ix, y + 1, 2, 19}, Palette::Gold);
            putText(font, item.text, ix + 8, y + 2, Palette::Gold);
            break;
        case 2: gradientRect({782, y, item.w, 1}, item.colour, scaleAlpha(item.colour, 0), true); break;
        case 3: fillCircle(ix, y + static_cast<float>(fonts[0].lineHeight) / 2 + 2, 2.2f, item.colour); break;
        default: break;
        }
    }
    // Still inside the clip, this fades the last 34 pixels of the list into the panel.
    gradientRect({756, 472, 332, 34}, rgba(10, 15, 26, 0), rgba(10, 15, 26, 230), false);
    clipTo(nullptr);

    if (limit > 0) {
        // The thumb takes the visible share of the track but never less than 30 pixels. A layout
        // 1000 high gives about 147, leaving about 235 to travel, so at the full scroll it ends
        // exactly at the track's end. The height is above 386 here, so the division is sound.
        const float thumb = std::max(382.0f * 386.0f / layout.height, 30.0f);
        fillRect({1070, 118, 2, 382}, scaleAlpha(Palette::Gold, 0.14f));
        fillRect({1070, 118 + (382 - thumb) * newsScroll / limit, 2, thumb}, scaleAlpha(Palette::Gold, 0.75f));
    }
    drawFrame(panel);
}

void Launcher::drawShotCaption() {
    // The create-account form reaches down over the caption's place.
    if (shots.empty() || panelBottom > 462) return;
    // The caption appears in 600 ms, less than half the time of the picture's own fade.
    const float a = progressSince(now, fadeStartAt, 600.0);
    if (shotIndex < shots.size() && !shots[shotIndex].caption.empty())
        drawText(1, shots[shotIndex].caption, 40, 470, scaleAlpha(Palette::Parchment, a), true);

    float x = 40;
    for (u64 i = 0; i < shots.size(); ++i) {
        const std::string index = std::to_string(i);
        const bool shown = i == shotIndex;
        const float d = animateTo(anim, "dot" + index, shown ? 1.0f : 0.0f, 10, frameSeconds);
        // A bar is 8 wide at rest and 26 when selected. The following bars are placed after its
        // current width, so they slide along as it grows.
        const float b = 18 * d + 8;
        // The click area reaches 3 pixels past the bar on either side; with 7 between bars,
        // neighbouring areas stay 1 pixel apart.
        const SDL_FRect box{x - 3, 496, b + 6, 16};
        const float h = hover("doth" + index, mmo::pointInRect(box, mouseX, mouseY));
        fillRect({x, 502, b, 4}, shown ? Palette::Gold : scaleAlpha(kWhite, 0.4f * h + 0.35f));
        if (takeClick(box)) showShot(i);
        x += b + 7;
    }
}

void Launcher::drawStatus() {
    gradientRect({0, 540, 1120, 120}, rgba(11, 15, 24, 246), rgba(6, 8, 13, 252), false);
    gradientRect({0, 540, 1120, 1}, scaleAlpha(Palette::Gold, 0), scaleAlpha(Palette::Gold, 0.55f), true);
    gradientRect({560, 540, 560, 1}, scaleAlpha(Palette::Gold, 0.55f), scaleAlpha(Palette::Gold, 0), true);

    const bool online = worldState == 1;
    // 1 is online and 0 is red; every other state is shown in amber.
    const Colour k = online ? Palette::Green : worldState == 0 ? Palette::Red : Palette::Amber;
    // Swings between 0 and 1 about every 3.1 seconds. The sine is taken in double because a large
    // millisecond count would lose its fine steps in a float.
    const float pulse = online ? 0.5f * static_cast<float>(std::sin(static_cast<double>(now) / 500.0)) + 0.5f : 0.0f;
    fillCircle(45, 575, 9, scaleAlpha(k, 0.18f * pulse));
    fillCircle(45, 575, 4.5f, k);
    putText(4, worldTitle(worldState), 60, 566, online ? Palette::Parchment : mixColour(Palette::Parchment, k, 0.5f));
    putText(2, worldDetail(worldState, playersKnown, playersOnline), 60, 588, Palette::Slate);
    putText(2, buildLine(installedBuild), 60, 608, scaleAlpha(Palette::Slate, 0.7f));

    drawProgress();
    drawPlay();
}

void Launcher::drawProgress() {
    // This routine only collects the facts and paints; progressView decides the wording, the fill
    // and the shimmer from them.
    ProgressFacts facts;
    facts.updateState = static_cast<int>(updateState);
    facts.needsSignIn = needsSignIn();
    facts.startPending = startPendingUntil != 0;
    facts.statusText = statusText;
    facts.filesLeft = toFetch.size();
    // front() on an empty list is undefined, so the path is left unset when nothing is to be
    // fetched.
    if (!toFetch.empty()) facts.firstFetchPath = toFetch.front().path;
    facts.filesTotal = filesTotal;
    facts.bytesDone = bytesDone;
    facts.bytesTotal = bytesTotal;
    facts.speed = downloadSpeed(speedSamples);
    const ProgressView view = progressView(facts);

    putText(1, view.title, 300, 564, Palette::Parchment);
    // Set so that it ends at 770, the right end of the bar.
    if (!view.percent.empty()) putText(1, view.percent, 770 - fonts[1].measure(view.percent), 564, Palette::Gold);

    fillRect({300, 594, 470, 6}, rgba(255, 255, 255, 18));
    fillRect({300, 600, 470, 1}, rgba(0, 0, 0, 120));
    barFill = approach(barFill, view.fillTarget, 8, frameSeconds);
    // Below this the fill would be less than one pixel wide.
    if (barFill > 0.002f) {
        gradientRect({300, 594, 470 * barFill, 6}, rgba(176, 124, 50), rgba(240, 196, 106), true);
        fillRect({300, 594, 470 * barFill, 1}, rgba(255, 236, 180, 120));
    }
    if (view.shimmer != Shimmer::None) {
        const float span = view.shimmer == Shimmer::WholeBar ? 470.0f : 470.0f * barFill;
        // clipTo cuts to whole pixels, so a span under 1 would become a clip of width 0.
        const SDL_FRect clip{300, 594, std::max(span, 1.0f), 6};
        clipTo(&clip);
        // Every 1.6 seconds a band 120 wide crosses the span, starting just left of it and ending
        // just past it. For the whole bar the band's middle goes from 240 to 830 and passes 535,
        // the bar's centre, at half time.
        const float s = static_cast<float>(now % 1600) / 1600.0f * (span + 120) + 240;
        const Colour shine = rgba(255, 230, 170, 110);
        gradientRect({s - 60, 594, 60, 6}, scaleAlpha(shine, 0), shine, true);
        gradientRect({s, 594, 60, 6}, shine, scaleAlpha(shine, 0), true);
        clipTo(nullptr);
    }
    // The text is wrapped to the bar's width, and lines after the second are left out.
    const std::vector<std::string> lines = fonts[2].wrap(view.detail, 470);
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
        if (!lines[i].empty()) putText(2, lines[i], 300, 610 + 17.0f * static_cast<float>(i), Palette::Slate);
}

void Launcher::drawPlay() {
    const SDL_FRect b{820, 562, 256, 60};
    const PlayView view =
        playView(static_cast<int>(updateState), canPlay(), needsSignIn(), startPendingUntil != 0, gameExeExists());
    const bool over = mmo::pointInRect(b, mouseX, mouseY);
    const bool held = over && pressed;
    const float v = hover("play", view.enabled && over);
    if (view.enabled) {
        const float g = 0.05f * v + 0.035f;
        // Four rectangles, from 12 pixels outside the button to 3, each stronger than the one
        // before. They overlap, so their alphas add up to a glow that fades outwards.
        for (int n = 4; n >= 1; --n) {
            const float o = 3.0f * static_cast<float>(n);
            fillRect({820 - o, 562 - o, 256 + 2 * o, 60 + 2 * o},
                     scaleAlpha(Palette::Gold, static_cast<float>(5 - n) * g * 0.25f));
        }
        Colour top = mixColour(rgba(232, 180, 84), rgba(250, 208, 120), v);
        Colour bottom = mixColour(rgba(160, 104, 34), rgba(190, 130, 50), v);
        // Swapping the gradient, together with the label's one pixel shift below, makes the button
        // look pushed in.
        if (held) std::swap(top, bottom);
        gradientRect(b, top, bottom, false);
        fillRect({820, 562, 256, 1}, rgba(255, 240, 200, 200));
        fillRect({820, 621, 256, 1}, rgba(70, 44, 12));
        fillRect({820, 562, 1, 60}, rgba(255, 226, 160, 120));
        fillRect({1075, 562, 1, 60}, rgba(90, 56, 16, 200));
    } else {
        gradientRect(b, rgba(58, 64, 78), rgba(36, 40, 50), false);
        fillRect({820, 562, 256, 1}, rgba(110, 116, 130, 120));
        fillRect({820, 621, 256, 1}, rgba(10, 12, 16));
    }
    const BitmapFont& font = fonts[view.font];
    const float x = 820 + (256 - font.measure(view.label)) / 2;
    // Centred by the height of the capitals, then raised 3 pixels for font 6 and 2 for others.
    // Capitals 20 high in font 6 give 579, or 580 while held.
    const float y = 562 + (60 - static_cast<float>(font.capHeight)) / 2 - (view.font == 6 ? 3 : 2) + (held ? 1 : 0);
    if (view.enabled) {
        // The light edge under the label is drawn straight through the font, so the label is
        // recorded once.
        font.draw(renderer, view.label, x, y + 1, rgba(255, 236, 190, 110));
        putText(view.font, view.label, x, y, rgba(44, 26, 8));
    } else {
        putText(view.font, view.label, x, y, Palette::Slate);
    }
    // Disabled only for want of a sign-in, PLAY still asks the player to sign in.
    if (view.clickable && takeClick(b)) pressPlay();

    const std::string prefix = "When the game starts:  ";
    const std::string value = afterPlayText(static_cast<int>(afterPlay));
    const float p = fonts[2].measure(prefix);
    const float w = fonts[3].measure(value);
    // The row is aligned to 1076, the button's right edge. With widths 150 and 60 it starts at
    // 852, and the arrow runs from 1068 to 1074.
    const float x0 = 1076 - (p + w + 14);
    const SDL_FRect box{x0 - 6, 631, p + w + 26, 22};
    const float h = hover("after", mmo::pointInRect(box, mouseX, mouseY));
    const Colour colour = mixColour(Palette::Parchment, Palette::Gold, h);
    putText(2, prefix, x0, 634, scaleAlpha(Palette::Slate, 0.85f));
    putText(3, value, x0 + p, 634, colour);
    const float c = x0 + p + w + 6;
    SDL_SetRenderDrawColor(renderer, redOf(colour), greenOf(colour), blueOf(colour), alphaOf(colour));
    SDL_RenderLine(renderer, c, 641, c + 3, 644);
    SDL_RenderLine(renderer, c + 3, 644, c + 6, 641);
    if (takeClick(box)) {
        // Steps through 0, 1, 2 and back to 0; the choice is saved at once.
        afterPlay = static_cast<AfterPlay>((static_cast<int>(afterPlay) + 1) % 3);
        saveSettings();
    }
}

// ---- content: build, links, screenshots and news

void Launcher::loadConfig() {
    // Runs again when an update has replaced launcher files, so each step has to cope with content
    // that is already loaded.
    installedBuild = readFirstLine("version.txt");
    readLauncherConfigFile("launcher/config.txt", websiteUrl, discordUrl, shotSeconds);
    // The textures must be freed while the old list still holds them.
    destroyShots(shots);
    shots = findShots("");
    // Keeps the place where possible: index 4 in a new list of 3 becomes 2. The empty list is
    // handled first because size() - 1 would wrap.
    shotIndex = shots.empty() ? 0 : std::min<u64>(shotIndex, shots.size() - 1);
    // The picture fading out belonged to the old list.
    if (prevShotIndex >= 0 && static_cast<u64>(prevShotIndex) >= shots.size()) prevShotIndex = -1;
    loadNews();
}

void Launcher::loadNews() {
    // The index is the tab number that drawNews uses. A file that cannot be opened gives no lines.
    newsLayout[0] = layoutNews(readTrimmedLines("launcher/news.txt"), fonts, false);
    newsLayout[1] = layoutNews(readTrimmedLines("launcher/patchnotes.txt"), fonts, true);
}

void Launcher::loadShot(u64 index) {
    if (index >= shots.size() || shots[index].tried) return;
    // Marked before loading, so a failure counts as well. A list rebuilt by loadConfig starts
    // unmarked and is loaded afresh.
    shots[index].tried = true;
    shots[index].image = loadImage(renderer, shots[index].path, 1);
}

void Launcher::showShot(u64 index) {
    // Choosing the current picture again must do nothing, or it would fade in over itself and
    // restart its zoom.
    if (index == shotIndex || index >= shots.size()) return;
    // The old start time is saved before it is overwritten, so the outgoing picture carries on its
    // zoom without a jump.
    prevShotShownAt = shotShownAt;
    shotShownAt = fadeStartAt = now;
    prevShotIndex = static_cast<mmo::i64>(shotIndex);
    shotIndex = index;
}

// Readers of the launcher's content files: configuration, screenshot captions
// and the two news files, laid out once for the news panel.
#include "launcher/news.hpp"
#include "launcher/user_files.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "shared/assets.hpp"
#include "shared/platform.hpp"

namespace fs = std::filesystem;

namespace {

// Searching backwards from position 0 tests only the start of the text, so a long line is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Wrapped lines of one font, each appended at the current y, which then steps.
void appendLines(NewsLayout& layout, float& y, const BitmapFont& font, int fontIndex, const std::string& text,
                 float width, Colour colour, float x, float step) {
    for (const std::string& line : font.wrap(text, width)) {
        // The 0 in front marks a plain text item and the 0 at the end its unused width; the tag
        // chip and the divider in layoutNews do pass a width.
        layout.items.push_back({0, fontIndex, line, colour, x, y, 0});
        y += step;
    }
}

} // namespace

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
// negative char values.
std::string toUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Blank lines stay in the result as empty strings, because layoutNews turns each into a vertical
// gap.
std::vector<std::string> readTrimmedLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in = openTextFile(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(trim(line));
    return lines;
}

// A key that does not occur leaves its output as the caller had it, and of a repeated key the last
// one wins.
void readLauncherConfig(std::istream& in, std::string& websiteUrl, std::string& discordUrl, double& shotSeconds) {
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        // Without this test a line with no space would yield the whole line as its value, since
        // npos + 1 wraps to 0. A bare "website" therefore sets an empty address.
        const std::string value = space == std::string::npos ? std::string() : trim(line.substr(space + 1));
        if (key == "website") {
            websiteUrl = value;
        } else if (key == "discord") {
            discordUrl = value;
        } else if (key == "shot_seconds") {
            // Text that is no number reads as 0; NaN falls to the lower bound too.
            double seconds = std::strtod(value.c_str(), nullptr);
            if (!(seconds > 3)) seconds = 3;
            if (seconds > 60) seconds = 60;
            shotSeconds = seconds;
        }
    }
}

// Both addresses are emptied first, so one deleted from the file does not survive a reload;
// shotSeconds keeps its previous value when the file does not set it.
void readLauncherConfigFile(const std::string& path, std::string& websiteUrl, std::string& discordUrl,
                            double& shotSeconds) {
    websiteUrl.clear();
    discordUrl.clear();
    std::istringstream in = openTextFile(path);
    readLauncherConfig(in, websiteUrl, discordUrl, shotSeconds);
}

std::vector<std::pair<std::string, std::string>> readCaptions(std::istream& in) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first bar separates: "a.png | dusk | north" gives the caption "dusk | north".
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos)
            entries.emplace_back(line, std::string());
        else
            entries.emplace_back(trim(line.substr(0, bar)), trim(line.substr(bar + 1)));
    }
    return entries;
}

// Tries three sources in turn, each only if the one before gave nothing: the captions file, the
// pictures in the folder, the front background. Root is joined as it stands, so it must be empty
// or end with a separator. No picture is loaded here; each entry starts with tried false.
std::vector<Shot> findShots(const std::string& root) {
    std::vector<Shot> shots;
    const std::string folder = root + "launcher/shots/";
    std::error_code ec;
    {
        std::istringstream captions = openTextFile(folder + "captions.txt");
        for (auto& [name, caption] : readCaptions(captions)) {
            const std::string path = folder + name;
            if (fs::is_regular_file(mmo::fsPath(path), ec) && !ec) shots.push_back({path, caption, {}, false});
        }
    }
    if (shots.empty()) {
        std::vector<std::string> paths;
        // The error_code forms keep a missing or unreadable folder from throwing; the loop then
        // just ends.
        for (fs::directory_iterator it(mmo::fsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string ext = mmo::pathText(p.extension());
            std::error_code fileEc;
            if ((ext == ".jpg" || ext == ".png") && it->is_regular_file(fileEc))
                paths.push_back(folder + mmo::pathText(p.filename()));
        }
        // Directory iteration has no defined order, so sorting keeps the sequence of pictures the
        // same between runs.
        std::sort(paths.begin(), paths.end());
        for (std::string& path : paths) shots.push_back({std::move(path), {}, {}, false});
    }
    if (shots.empty() && mmo::assets::exists(root + "assets/front_background.png"))
        shots.push_back({root + "assets/front_background.png", {}, {}, false});
    return shots;
}

// Images are destroyed before the clear, since dropping the records alone would not free their
// textures.
void destroyShots(std::vector<Shot>& shots) {
    for (Shot& shot : shots) destroyImage(shot.image);
    shots.clear();
}

// One pass with y as a running pen position, which each branch advances by what it placed. It
// measures with the fonts, so they must be loaded before this is called.
NewsLayout layoutNews(const std::vector<std::string>& lines, const BitmapFont (&fonts)[7], bool patchNotes) {
    NewsLayout layout;
    float y = 4;
    bool first = true;
    const float bodyStep = float(fonts[0].lineHeight + 3);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, "# ")) {
            // The divider goes between entries, so the first heading gets none, even when body
            // text precedes it.
            if (!first) {
                y += 10;
                layout.items.push_back({2, 0, {}, scaleAlpha(Palette::Gold, 0.28f), 0, y, 270});
                y += 22;
            }
            std::string date, tag;
            bool hasDate = false, hasTag = false;
            // Looks one line ahead and consumes the date and tag lines, in either order, so the
            // outer loop does not lay them out as body text. Elsewhere such lines are ordinary
            // text.
            while (i + 1 < lines.size() && (startsWith(lines[i + 1], "date:") || startsWith(lines[i + 1], "tag:"))) {
                const std::string& meta = lines[++i];
                const std::string value = trim(meta.substr(meta.find(':') + 1));
                if (meta[0] == 'd') {
                    date = value;
                    hasDate = true;
                } else {
                    tag = value;
                    hasTag = true;
                }
            }
            float chip = 0;
            if (hasTag) {
                const std::string text = toUpper(tag);
                // A tag measuring 40 gives a chip 54 wide, and the date after it starts at x 64.
                chip = fonts[3].measure(text) + 14;
                layout.items.push_back({1, 3, text, Palette::Gold, 0, y, chip});
            }
            if (hasDate) layout.items.push_back({0, 2, date, Palette::Slate, hasTag ? chip + 10 : 0, y, 0});
            if (hasTag || hasDate) y += 26;
            appendLines(layout, y, fonts[5], 5, line.substr(2), 270, patchNotes ? Palette::Gold : Palette::Parchment,
                        0, float(fonts[5].lineHeight - 4));
            y += 6;
            first = false;
        } else if (startsWith(line, "## ")) {
            y += 6;
            layout.items.push_back({0, 4, toUpper(line.substr(3)), Palette::Bronze, 0, y, 0});
            y += float(fonts[4].lineHeight + 2);
        } else if (startsWith(line, "- ")) {
            // The bullet leaves y alone, so the first wrapped line shares its row. The text starts
            // at 16 and wraps at 254, ending at the same 270 as body text.
            layout.items.push_back({3, 0, {}, Palette::Gold, 4, y, 0});
            appendLines(layout, y, fonts[0], 0, line.substr(2), 254, Palette::Parchment, 16, bodyStep);
            y += 3;
        } else if (line.empty()) {
            y += 8;
        } else {
            appendLines(layout, y, fonts[0], 0, line, 270, scaleAlpha(Palette::Parchment, 0.92f), 0, bodyStep);
        }
    }
    layout.height = y + 12;
    return layout;
}

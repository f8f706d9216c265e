#pragma once
// Screenshots of the carousel and the laid-out news and patch notes, and the
// readers of the launcher's content files.
#include <istream>
#include <string>
#include <utility>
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

// Every byte through the C library's upper-casing, so only ASCII letters change.
std::string toUpper(std::string text);

// All lines of a text file, each without its leading and trailing white space;
// none when the file cannot be opened.
std::vector<std::string> readTrimmedLines(const std::string& path);

// launcher/config.txt: "key value" lines. Sets the links and the screenshot stay
// where the file gives them; the caller empties the links first.
void readLauncherConfig(std::istream& in, std::string& websiteUrl, std::string& discordUrl, double& shotSeconds);
// The same from a file: both links are emptied first; a missing file leaves them
// hidden and the screenshot stay as it was.
void readLauncherConfigFile(const std::string& path, std::string& websiteUrl, std::string& discordUrl,
                            double& shotSeconds);

// launcher/shots/captions.txt: file name and caption of each line that is not a comment.
std::vector<std::pair<std::string, std::string>> readCaptions(std::istream& in);

// The screenshots under root (empty: the working folder): those the captions name
// that exist, else the .jpg and .png files of launcher/shots in byte order, else
// assets/front_background.png when the asset store has it. Images not loaded.
std::vector<Shot> findShots(const std::string& root);

// Frees the screenshots' textures and empties the list.
void destroyShots(std::vector<Shot>& shots);

// Lays the lines of a news file out for the news panel; patch notes have gold titles.
NewsLayout layoutNews(const std::vector<std::string>& lines, const BitmapFont (&fonts)[7], bool patchNotes);

// asset_pack: writes the sealed copy of every plain file of an assets folder
// beside it, optionally removing the plain files, or lists which sealed name
// belongs to which plain name.
//
//   asset_pack [--remove-plain] <assets folder>
//   asset_pack --list <assets folder>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "shared/assets.hpp"
#include "shared/files.hpp"

namespace fs = std::filesystem;

namespace {

int fail(const std::string& line) {
    std::fprintf(stderr, "asset_pack: %s\n", line.c_str());
    return 1;
}

// A name already in the sealed form (24 lower-case hex digits and ".dat"), or
// the temporary name of one being written, is never sealed again.
bool isSealedName(const std::string& name) {
    std::string base = name;
    if (base.size() > 4 && base.ends_with(".tmp")) base.resize(base.size() - 4);
    if (base.size() != 28 || !base.ends_with(".dat")) return false;
    return std::all_of(base.begin(), base.begin() + 24,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

int run(int argc, char** argv) {
    bool list = false;
    bool removePlain = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--list") list = true;
        else if (a == "--remove-plain") removePlain = true;
        else if (a.starts_with("--") || !folder.empty()) return fail("usage: asset_pack [--remove-plain | --list] <assets folder>");
        else folder = a;
    }
    if (folder.empty() || (list && removePlain))
        return fail("usage: asset_pack [--remove-plain | --list] <assets folder>");

    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail("no such folder: " + folder);

    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        if (e.is_regular_file(ec) && !isSealedName(name)) names.push_back(name);
    }
    if (ec) return fail("cannot list folder: " + folder);
    std::sort(names.begin(), names.end());

    if (list) {
        for (const std::string& name : names) std::printf("%s %s\n", mmo::assets::cacheName(name).c_str(), name.c_str());
        return 0;
    }

    // Every plain file is read before anything is written, so an unreadable one
    // stops the run before the folder changes.
    std::vector<std::vector<mmo::u8>> contents;
    for (const std::string& name : names) {
        std::string path = (fs::path(folder) / name).string();
        std::optional<std::vector<mmo::u8>> bytes = mmo::readFile(path, mmo::assets::kAssetLimit);
        if (!bytes) return fail("cannot read " + path + " (or it is larger than an asset may be)");
        contents.push_back(std::move(*bytes));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string sealed = (fs::path(folder) / mmo::assets::cacheName(names[i])).string();
        std::vector<mmo::u8> blob = mmo::assets::sealBlob(contents[i]);
        if (!mmo::writeFileAtomic(sealed, blob.data(), blob.size())) return fail("cannot write " + sealed);
    }
    if (removePlain) {
        for (const std::string& name : names) {
            fs::path path = fs::path(folder) / name;
            if (!fs::remove(path, ec) || ec) return fail("cannot remove " + path.string());
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) { // a folder that changes or fails while it is walked
        return fail(e.what());
    }
}

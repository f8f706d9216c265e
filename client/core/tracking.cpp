/*
 * Loading and saving both read the file whole and walk it line by line. A load collects ids from
 * the owner's lines, while a save copies the other lines and adds a fresh one. The caller keeps
 * the owner and the set in between, and a save relies on the owner that the last load stored.
 */
#include "client/core/tracking.hpp"

#include <sstream>

#include "client/core/text_numbers.hpp"
#include "shared/files.hpp"

namespace {

std::string readText(const std::string& path) {
    return mmo::readText(path, mmo::kTextFileLimit).value_or(std::string());
}

} // namespace

void loadTrackingFile(const std::string& folder, const std::string& name, std::string& trackingOwner,
                      std::set<mmo::u8>& untrackedErrands) {
    trackingOwner = name;
    untrackedErrands.clear();
    std::istringstream lines(readText(folder + kTrackingFile));
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.compare(0, tab, name) != 0) continue;
        auto ids = classicReader(line.substr(tab + 1));
        mmo::i64 id = 0;
        while (readNumber(ids, id)) untrackedErrands.insert(static_cast<mmo::u8>(id & 0xFF));
    }
}

bool saveTrackingFile(const std::string& folder, const std::string& trackingOwner,
                      const std::set<mmo::u8>& untrackedErrands) {
    if (trackingOwner.empty()) return true;
    const std::string path = folder + kTrackingFile;
    // With the TAB in the prefix, a save for Ann drops Ann's old line but keeps Anna's.
    const std::string ownPrefix = trackingOwner + '\t';
    std::istringstream lines(readText(path));
    auto out = classicWriter();
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line.rfind(ownPrefix, 0) != 0) out << line << '\n';
    out << ownPrefix;
    for (mmo::u8 id : untrackedErrands) out << static_cast<int>(id) << ' ';
    out << '\n';
    return mmo::writeFileAtomic(path, out.str());
}

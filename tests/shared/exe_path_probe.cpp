// Started by the exe path test: renames its own file the way an update moves a
// running program aside, then writes what exePath names to the file argv[1] names.
#include <cstdio>
#include <fstream>
#include <string>

#include "shared/platform.hpp"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string self = argv[2];
    if (std::rename(self.c_str(), (self + ".old").c_str()) != 0) return 3;
    std::ofstream(argv[1]) << mmo::exePath() << '\n';
    return 0;
}

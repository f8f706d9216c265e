// Started by the exe path test: renames its own file the way an update moves a
// running program aside, then writes what exePath names to the file argv[1] names.
// Its words come through SDL's entry point, as the programs' do.
#include <SDL3/SDL_main.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shared/platform.hpp"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string self = argv[2];
    std::error_code ec;
    std::filesystem::rename(mmo::fsPath(self), mmo::fsPath(self + ".old"), ec);
    if (ec) return 3;
    std::ofstream(mmo::fsPath(argv[1]), std::ios::binary) << mmo::narrow(mmo::exePath()) << '\n';
    return 0;
}

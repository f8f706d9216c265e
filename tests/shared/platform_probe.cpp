// Started by the platform tests: writes its working folder, the number of
// words it got and each word, one a line, to the file its first argument names.
// It takes its words through SDL's entry point, as the programs do, so on
// Windows they arrive as UTF-8 from the wide command line.
#include <SDL3/SDL_main.h>

#include <filesystem>
#include <fstream>

#include "shared/platform.hpp"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::error_code ec;
    const std::string folder = mmo::pathText(std::filesystem::current_path(ec));
    std::ofstream out(mmo::fsPath(argv[1]) += ".tmp", std::ios::binary);
    out << folder << '\n' << (argc - 2) << '\n';
    for (int i = 2; i < argc; ++i) out << argv[i] << '\n';
    out.close();
    // Renamed when whole, so the test never reads half of it.
    std::filesystem::rename(mmo::fsPath(argv[1]) += ".tmp", mmo::fsPath(argv[1]), ec);
    return 0;
}

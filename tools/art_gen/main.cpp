// zarvo-artgen <outdir> [--fonts DIR] [--sealed DIR]: writes the stand-in art of a
// whole installation (assets/ and launcher/) into outdir, and with --sealed the
// same installation with its art sealed into DIR.
#include <cstdio>
#include <cstring>
#include <string>

#include "generate.hpp"

int main(int argc, char** argv) {
    artgen::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--fonts" && i + 1 < argc) options.fontDir = argv[++i];
        else if (a == "--sealed" && i + 1 < argc) options.sealedDir = argv[++i];
        else if (!a.empty() && a[0] != '-' && options.outDir.empty()) options.outDir = a;
        else {
            std::fprintf(stderr, "usage: zarvo-artgen <outdir> [--fonts DIR] [--sealed DIR]\n");
            return 2;
        }
    }
    if (options.outDir.empty()) {
        std::fprintf(stderr, "usage: zarvo-artgen <outdir> [--fonts DIR] [--sealed DIR]\n");
        return 2;
    }
    artgen::Output out(options);
    if (!artgen::generate(out)) {
        std::fprintf(stderr, "zarvo-artgen: %s\n", out.error().c_str());
        return 1;
    }
    std::printf("zarvo-artgen: wrote %zu files into %s\n", out.written().size(), options.outDir.c_str());
    return 0;
}

// Started by the spawn test: writes its working folder, its arguments and the
// number of inherited descriptors, one a line, to the file its first argument names.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Counted before this program opens anything of its own.
    int inherited = 0;
    for (int fd = 3; fd < 256; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++inherited;
    std::ofstream out(argv[1]);
    char cwd[PATH_MAX];
    out << (getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n';
    for (int i = 2; i < argc; ++i) out << argv[i] << '\n';
    out << "fds " << inherited << '\n';
    return 0;
}

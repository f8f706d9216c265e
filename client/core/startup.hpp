#pragma once
// The game client's start-up: installation files, the installed copy's
// clean-up, the command line, the hand-over to the launcher, and the run.
#include <functional>
#include <istream>
#include <string>

#include "shared/types.hpp"

struct StartupValues {
    std::string host = "127.0.0.1";
    mmo::u16 port = 7171;
    std::string serverKey;
    bool launched = false;
    std::string sessionText;
};

// server.txt: host, port (kept only when 1..65535) and the server key.
void readServerText(std::istream& in, StartupValues& values);
// The same from a file; a missing or oversized file changes nothing.
void readServerFile(const std::string& path, StartupValues& values);
// Option words and values in pairs from argv[1]; only --launched and --session act.
void readCommandLine(int argc, char** argv, StartupValues& values);
// Removes the ".old" files under folder, and the plain pictures and texts of
// folder/assets once sealed copies are there.
void cleanInstalledCopy(const std::string& folder);

class Client;

struct RunOptions {
    int maxFrames = 0;                 // 0: until the player quits
    std::function<void()> onFirstFrame; // after the first present
    std::function<void(Client&)> afterFrame; // after every present, for tests that play the program
};

// The whole program in the working folder: 0 after a normal end or the
// hand-over, 1 when the platform layer or the window cannot start.
int runClient(int argc, char** argv, const RunOptions& options = {});

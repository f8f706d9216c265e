// zarvo-server: the project's stand-in game server for local play and tests.
#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared/files.hpp"
#include "tools/standin_server/server.hpp"

using namespace standin;

namespace {

const char* kUsage =
    "usage:\n"
    "  zarvo-server [serve] [--host ADDRESS] [--port N] [--key FILE] [--world FILE]\n"
    "               [--publish FOLDER] [--chunk BYTES] [--build TEXT] [--log FILE] [--fault NAME]...\n"
    "      listens on a loopback address (default 127.0.0.1:7171; port 0 picks a free one)\n"
    "      and prints the port it listens on as the first line of its output; the world\n"
    "      status reports the build of the script, else the first line of the published\n"
    "      version.txt\n"
    "  zarvo-server keygen FILE\n"
    "      creates a key file (owner-only) and prints the public key for server.txt\n"
    "  zarvo-server pubkey FILE\n"
    "      prints the public key of an existing key file\n"
    "  zarvo-server publish FOLDER --key FILE [--out FILE]   (also: sign)\n"
    "      writes the signed file list of FOLDER (to standard output without --out)\n"
    "  zarvo-server world\n"
    "      prints the built-in world script, a start for one of your own\n"
    "The key file defaults to zarvo-server.key in the current folder.\n";

// Returns 1 so that a command can end with "return fail(...)" as its exit status. The text goes to
// stderr, which keeps stdout to the key, port or list that scripts read.
int fail(const std::string& text) {
    std::fprintf(stderr, "zarvo-server: %s\n", text.c_str());
    return 1;
}

// A cursor over the command line: at is the index of the next unread word. next() does not check
// the range, so it may be called only while more() is true; value() makes that check itself.
struct Args {
    std::vector<std::string> words;
    std::size_t at = 0;
    bool more() const { return at < words.size(); }
    const std::string& next() { return words[at++]; }
    // The value after an option, or none (then the caller reports it).
    bool value(std::string& out) {
        if (!more()) return false;
        out = next();
        return true;
    }
};

// keygen creates the key file, pubkey reads it; both print only the public key.
int keyCommand(Args& args, bool create) {
    std::string path;
    // The command word is already skipped here. value takes the file name, and anything left over
    // after it is an error.
    if (!args.value(path) || args.more()) return fail("the command takes one key file name");
    Identity id;
    std::string error;
    if (!(create ? keygen(path, id, error) : loadKeyFile(path, id, error))) return fail(error);
    std::printf("%s\n", id.publicHex().c_str());
    return 0;
}

int worldCommand() {
    std::fputs(defaultWorldText(), stdout);
    return 0;
}

int publishCommand(Args& args) {
    std::string folder, key = "zarvo-server.key", out, option;
    while (args.more()) {
        option = args.next();
        // An option at the very end has no value, so the test fails and falls through. The leading
        // "--" then keeps it from being taken as the folder, and it is reported as unexpected.
        if (option == "--key" && args.value(key)) continue;
        if (option == "--out" && args.value(out)) continue;
        // rfind with position 0 tests for a prefix only. The folder is taken once; a second bare
        // word is an error.
        if (folder.empty() && option.rfind("--", 0) != 0) {
            folder = option;
            continue;
        }
        return fail("publish: unexpected " + option + "\n" + kUsage);
    }
    if (folder.empty()) return fail("publish needs a folder");
    Identity id;
    Publication pub;
    std::string error;
    if (!loadKeyFile(key, id, error)) return fail(error);
    // The key file and the output may lie inside the folder, so both are named as exclusions: the
    // seed must not be published, and the list should not list itself.
    std::vector<std::string> exclude{key};
    if (!out.empty()) exclude.push_back(out);
    // A default Faults has every switch off, so faults cannot be asked for through this command.
    if (!publishFolder(folder, id, Faults{}, exclude, pub, error)) return fail(error);
    std::string text = manifestText(pub, id);
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
    } else if (!mmo::writeFileAtomic(out, text)) {
        return fail("cannot write " + out);
    }
    return 0;
}

int serveCommand(Args& args) {
    ServerOptions options;
    std::string key = "zarvo-server.key", world, log, build, option, value;
    std::vector<std::string> faults;
    long chunk = -1;
    while (args.more()) {
        option = args.next();
        static const char* const known[] = {"--host", "--port", "--key",   "--world", "--publish",
                                            "--log",  "--build", "--fault", "--chunk"};
        // The name is checked before its value is fetched, so a mistyped last option is reported
        // as unknown and not as lacking a value.
        if (std::find(std::begin(known), std::end(known), option) == std::end(known))
            return fail("unknown option " + option + "\n" + kUsage);
        if (!args.value(value)) return fail(option + " needs a value");
        if (option == "--host") options.host = value;
        else if (option == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            // strtol leaves end at the first character it could not use: "71x" stops at x and is
            // refused. The empty string needs its own test, since it would otherwise parse as 0, a
            // valid port. Numbers too large for a long are clamped and then fail the range check.
            if (value.empty() || *end || port < 0 || port > 65535) return fail("not a port: " + value);
            options.port = static_cast<u16>(port);
        } else if (option == "--key") key = value;
        else if (option == "--world") world = value;
        else if (option == "--publish") options.publishFolder = value;
        else if (option == "--log") log = value;
        else if (option == "--build") build = value;
        else if (option == "--fault") faults.push_back(value);
        else if (option == "--chunk") {
            char* end = nullptr;
            chunk = std::strtol(value.c_str(), &end, 10);
            // Zero and negative sizes are refused, so the initial -1 can only mean that the option
            // was not given.
            if (value.empty() || *end || chunk < 1 || chunk > static_cast<long>(kMaxChunk))
                return fail("--chunk takes 1 to " + std::to_string(kMaxChunk) + " bytes");
        }
    }
    std::string error;
    if (!loadKeyFile(key, options.identity, error)) return fail(error);

    std::string script = defaultWorldText();
    if (!world.empty()) {
        auto bytes = mmo::readFile(world, mmo::kTextFileLimit);
        if (!bytes) return fail("cannot read world script " + world);
        script.assign(bytes->begin(), bytes->end());
    }
    // Parsing comes before the faults, chunk size and build below are stored, so that the command
    // line has the last word over the script in options.world.
    if (!parseWorld(script, options.world, error)) return fail((world.empty() ? "built-in " : world + ": ") + error);
    for (const std::string& f : faults)
        if (!setFault(options.world.faults, f)) return fail("unknown fault " + f + " (known: " + faultNames() + ")");
    if (chunk > 0) options.world.chunkSize = static_cast<std::size_t>(chunk);
    if (!build.empty()) {
        if (build.size() > 40) return fail("a build is at most 40 characters");
        options.world.build = build;
        options.world.buildGiven = true;
    }

    // Declared before the server, and so destroyed after it: options.log is a plain pointer to
    // this object.
    RequestLog requestLog;
    if (!log.empty()) {
        if (!requestLog.openFile(log)) return fail("cannot open request log " + log);
        options.log = &requestLog;
        // The log keeps growing while the server runs, so it must stay out of the published
        // folder's list.
        options.publishExclude.push_back(log);
    }
    options.publishExclude.push_back(key);

    asio::io_context io;
    // host and anyFault are read now because options is moved into the server two lines down, yet
    // both are needed for the message after the start.
    const std::string host = options.host;
    const bool anyFault = options.world.faults.any();
    Server server(io, std::move(options));
    if (!server.start(error)) return fail(error);
    // Asks the server and not the options, since with port 0 the number is known only after start.
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    // Output to a pipe is buffered in blocks; without the flush a waiting test would not see the
    // port while io.run() blocks.
    std::fflush(stdout);
    std::fprintf(stderr, "zarvo-server: listening on %s:%u%s\n", host.c_str(), static_cast<unsigned>(server.port()),
                 anyFault ? " (with faults switched on)" : "");

    asio::signal_set signals(io, SIGINT, SIGTERM);
    // The handler runs inside io.run() and not in signal context, so it may call ordinary code. It
    // captures locals by reference, which live until run returns.
    signals.async_wait([&](const std::error_code&, int) {
        server.stop();
        io.stop();
    });
    io.run();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Writing to a connection the peer has closed then gives an error in place of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    Args args;
    for (int i = 1; i < argc; ++i) args.words.emplace_back(argv[i]);
    if (!args.more()) return serveCommand(args);
    const std::string command = args.words[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The comma steps past the command word before the arguments are read.
    if (command == "keygen" || command == "pubkey") return ++args.at, keyCommand(args, command == "keygen");
    if (command == "publish" || command == "sign") return ++args.at, publishCommand(args);
    if (command == "world") return worldCommand();
    // Any other first word stays in place, so "zarvo-server --port 0" serves, while a mistyped
    // command is reported as an unknown option.
    if (command == "serve") ++args.at;
    return serveCommand(args);
}

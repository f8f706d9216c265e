#pragma once
// The update service's side: a folder published as the signed file list (paths
// relative to it, change hashes, one digest per file, a signature over the list
// digest by the identity key), and the same list as a text file for signing an
// installation outside the server.
#include <string>
#include <vector>

#include "tools/standin_server/faults.hpp"
#include "tools/standin_server/identity.hpp"
#include "tools/standin_server/messages.hpp"

namespace standin {

inline constexpr std::size_t kMaxListedFiles = 199;

struct Publication {
    std::vector<ListedFile> files;      // sorted by path
    std::vector<std::vector<u8>> bytes; // each file's content, parallel to files
    u8 signature[64] = {};
};

// Every regular file under folder, recursively, except the paths in exclude
// (the key file must never be served). The seal obeys the seal faults:
// wrongDigest signs a wrong digest for the first file, badSeal damages the
// signature.
bool publishFolder(const std::string& folder, const Identity& identity, const Faults& faults,
                   const std::vector<std::string>& exclude, Publication& out, std::string& error);

// The signature over the list digest of files, with their digests as given.
void signList(const std::vector<ListedFile>& files, const Identity& identity, u8 signature[64]);
// Signs the publication's list, obeying the seal faults.
void sealPublication(Publication& publication, const Identity& identity, const Faults& faults);

// Text form: a "key" line, one "file <size> <hash> <digest> <path>" line per
// file (hex, path to the end of the line), and a "signature" line.
std::string manifestText(const Publication& publication, const Identity& identity);
bool readManifest(const std::string& text, std::vector<ListedFile>& files, u8 signature[64]);

} // namespace standin

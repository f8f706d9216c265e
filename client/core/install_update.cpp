// The in-client update: the signed list and its seal, the downloads chunk by
// chunk, and the install. Every downloaded file is written to its staging
// path while it comes and checked when complete; only when every file of the
// exchange has checked out are they moved into place (and new folders made),
// so a refusal leaves the installation as it was.
#include <array>
#include <filesystem>
#include <optional>

#include "client/core/client.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kNotVerified = "The update could not be verified. Nothing was changed.";
const char* const kTimedOut = "The update could not be verified, so nothing was changed.";

constexpr u64 kSealWaitMs = 8000;
constexpr u32 kProgressFrom = 200000; // larger files show a percentage

} // namespace

void Client::readUpdateList(mmo::Reader& reader, u64 now) {
    UpdateState& u = updateState;
    // Only the list this run asked for counts, and only once per run.
    if (!u.listRequested || u.finished || u.sealVerified) return;
    // A fresh list every time: a list that fails to read leaves nothing behind.
    std::vector<mmo::update::RemoteFile> list;
    if (!mmo::update::readList(reader, list)) {
        // With no list held the exchange could only wait for its time-out; a
        // broken later one leaves the list held as it is.
        if (!u.listReceived) refuseUpdate(kNotVerified);
        return;
    }
    u.updateList = std::move(list);
    u.listReceived = true;
    u.listTime = now;
    startUpdateDownload();
}

void Client::readUpdateSeal(mmo::Reader& reader) {
    UpdateState& u = updateState;
    if (!u.listReceived || u.sealVerified || u.finished) return;
    mmo::update::Seal seal;
    u8 pin[32];
    const bool good = mmo::update::readSeal(reader, seal) && mmo::fromHex(serverKeyText, pin, sizeof pin) &&
                      mmo::update::verifySeal(u.updateList, seal, pin);
    if (!good) {
        refuseUpdate(kNotVerified);
        return;
    }
    u.seal = std::move(seal);
    u.sealVerified = true;
    startUpdateDownload();
}

void Client::checkUpdateWait(u64 now) {
    waitForUpdateExchange(now);
    // However the list came, its seal waits no longer than that.
    const UpdateState& u = updateState;
    if (accountStage == SigningIn && u.listReceived && !u.sealVerified && now > u.listTime + kSealWaitMs) {
        lastServerText = kTimedOut;
        accountStage = SignIn;
    }
}

void Client::waitForUpdateExchange(u64 now) {
    UpdateState& u = updateState;
    if (accountStage != SigningIn || !u.listRequested || u.finished) return;
    if (u.downloadStarted) {
        // A server gone quiet mid-download would hold "Updating: " for good;
        // it ends like a failed check, with nothing of the exchange installed.
        if (!u.chunkWaitArmed) {
            u.chunkWaitArmed = true;
            u.chunkWaitStart = now;
        }
        if (now > u.chunkWaitStart + u.chunkSilenceMs) refuseUpdate(kNotVerified);
        return;
    }
    if (u.sealVerified) return;
    // The wait runs from the list when it came, else from the first frame
    // after asking, so a server that never answers cannot hold the screen.
    if (!u.listReceived && !u.waitArmed) {
        u.waitArmed = true;
        u.waitStart = now;
    }
    const u64 start = u.listReceived ? u.listTime : u.waitStart;
    if (now > start + kSealWaitMs) refuseUpdate(kTimedOut);
}

void Client::refuseUpdate(const char* sentence) {
    UpdateState& u = updateState;
    std::error_code ignored;
    for (const UpdateState::Staged& f : u.staged) fs::remove(mmo::fsPath(f.staged), ignored);
    u.staged.clear();
    u.fetchList.clear();
    u.fileBytes.discard();
    u.finished = true;
    lastServerText = sentence;
    accountStage = SignIn;
}

void Client::startUpdateDownload() {
    UpdateState& u = updateState;
    if (!u.sealVerified || u.downloadStarted) return;
    u.downloadStarted = true;
    u.fetchList = mmo::update::filesToFetch(u.updateList, u.root);
    u.fetchTotal = u.fetchList.size();
    if (u.fetchList.empty()) {
        u.finished = true;
        accountStage = SignIn;
        return;
    }
    requestNextUpdateFile();
}

void Client::requestNextUpdateFile() {
    UpdateState& u = updateState;
    const mmo::update::RemoteFile& file = u.fetchList.front();
    // A file larger than the disk's free space is refused before any of it is fetched.
    const std::optional<u64> free = u.diskFree(u.root.empty() ? "." : u.root);
    if (free && file.size > *free) {
        refuseUpdate(kNotVerified);
        return;
    }
    // A staging file that cannot be made still takes the bytes, which are then
    // checked and the file skipped.
    u.fileBytes.begin(u.root + mmo::update::localPath(file.path), file.index);
    const u64 k = u.fetchTotal - u.fetchList.size() + 1;
    statusText = "Updating: " + std::to_string(k) + " of " + std::to_string(u.fetchTotal) + "   " + file.path;
    requestUpdateChunk();
}

void Client::requestUpdateChunk() {
    UpdateState& u = updateState;
    const mmo::update::RemoteFile& file = u.fetchList.front();
    auto request = updateChunkRequest(file.index, static_cast<u32>(u.fileBytes.size()));
    send(request);
    if (file.size > kProgressFrom)
        statusText = "Updating: " + file.path + "   " +
                     std::to_string(static_cast<u64>(u.fileBytes.size()) * 100 / file.size) + "%";
}

void Client::readUpdateChunk(mmo::Reader& reader) {
    UpdateState& u = updateState;
    if (u.finished || u.fetchList.empty()) return;
    const u16 index = reader.u16();
    const u32 offset = reader.u32();
    const u16 n = reader.u16();
    if (!reader.ok || index != u.fetchList.front().index || offset != u.fileBytes.size()) return;
    u.chunkWaitArmed = false;
    // A chunk shorter than it says leaves the file with a gap nothing will
    // fill, and asking again after an empty one would go back and forth for
    // ever: either way the exchange cannot finish.
    const u8* bytes = reader.view(n);
    if (!bytes || (n == 0 && u.fileBytes.size() < u.fetchList.front().size)) {
        refuseUpdate(kNotVerified);
        return;
    }
    u.fileBytes.append(bytes, n);
    if (u.fileBytes.size() < u.fetchList.front().size)
        requestUpdateChunk();
    else
        installUpdateFile();
}

void Client::installUpdateFile() {
    UpdateState& u = updateState;
    const mmo::update::RemoteFile file = u.fetchList.front();
    std::array<u8, 32> digest{};
    const bool written = u.fileBytes.finish(digest);
    if (file.index >= u.seal.digests.size() || digest != u.seal.digests[file.index]) {
        refuseUpdate(kNotVerified);
        return;
    }
    u.fetchList.erase(u.fetchList.begin());
    // A file that cannot be written is skipped; the others go on.
    if (written) {
        const std::string path = mmo::update::localPath(file.path);
        u.staged.push_back({u.fileBytes.stagedPath(), u.root + path, mmo::update::isInstalledProgram(path)});
        u.fileBytes.release();
    } else {
        u.fileBytes.discard();
    }

    if (!u.fetchList.empty()) {
        requestNextUpdateFile();
        return;
    }
    for (const UpdateState::Staged& f : u.staged)
        if (mmo::update::installFile(f.staged, f.target, f.program).empty()) ++u.installedCount;
    u.staged.clear();
    u.finished = true;
    if (u.installedCount > 0) {
        statusText = "Updated. Restarting...";
        restartRequested = true; // the stage stays 4 so the text shows
    } else {
        accountStage = SignIn;
    }
}

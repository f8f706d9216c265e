// Update, installation and self-restart: the signed file list over the plain
// update link, the comparison off the main thread, chunked downloads checked
// against their signed digests, and installation beside a kept ".old" copy.
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

#include "launcher/launcher.hpp"
#include "launcher/user_files.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"
#include "shared/wire.hpp"

namespace fs = std::filesystem;
using mmo::u64;
using mmo::update::RemoteFile;

namespace {

// The running executable as UTF-8, as it was named at start (the platform layer
// keeps that name after an update moves the running file aside).
std::string runningExe() {
    return mmo::narrow(mmo::exePath());
}

bool isProgram(const std::string& path) { return mmo::update::isInstalledProgram(path) || path == selfExeName(); }

} // namespace

bool gameExeExists() {
    std::error_code ec;
    return fs::exists(mmo::exeName("AshesOfZarvo"), ec);
}

std::string selfExeName() {
    const std::string exe = runningExe();
    const auto cut = exe.find_last_of("/\\");
    std::string name = cut == std::string::npos ? exe : exe.substr(cut + 1);
    for (char& c : name)
        if (static_cast<unsigned char>(c) > 127) c = '?';
    return name;
}

RestartCommand restartCommand(int argc, char** argv) {
    RestartCommand out;
    out.exe = runningExe();
    if (out.exe.empty()) return out;
    const auto cut = out.exe.find_last_of("/\\");
    if (cut != std::string::npos) out.folder = cut == 0 ? out.exe.substr(0, 1) : out.exe.substr(0, cut);
    for (int i = 1; i < argc; ++i) out.args.push_back(argv[i]);
    return out;
}

bool restartLauncher(int argc, char** argv) {
    const RestartCommand command = restartCommand(argc, argv);
    if (command.exe.empty()) return false;
    return mmo::spawn(command.exe, command.args, command.folder);
}

void Launcher::startUpdate() {
    if (!installed) return;
    // Two comparisons never overlap: an old one is waited for and dropped.
    if (compareTask.valid()) compareTask.get();
    updateState = UpdateState::Connecting;
    statusText = "Connecting to the world...";
    toFetch.clear();
    download.discard();
    listReceived = false;
    sealReceived = false;
    sealDeadline = 0;
    log("connecting to " + host + ":" + std::to_string(port));
    updateLink.open(host, port, 5000, false, nullptr);
}

void Launcher::onUpdateConnected() {
    updateState = UpdateState::Comparing;
    updateActiveAt = now;
    log("connected; asking for the file list");
    remoteFiles.clear();
    mmo::Writer w(mmo::RequestKind::Update);
    w.u8(0);
    updateLink.send(std::move(w.data));
}

// Only progress restarts the silence bound: a frame the update ignores does not.
void Launcher::patchFrame(mmo::u8 kind, mmo::Reader& body) {
    switch (static_cast<mmo::ServerKind>(kind)) {
    case mmo::ServerKind::UpdateList: {
        if (listReceived) return;
        std::vector<RemoteFile> list;
        // Waiting on after a list that does not read would only hold PLAY until
        // the silence bound; it is refused like a seal that does not check out.
        if (!mmo::update::readList(body, list)) return refuseUpdate("its file list cannot be read");
        remoteFiles = std::move(list);
        listReceived = true;
        sealDeadline = now + 8000;
        updateActiveAt = now;
        return;
    }
    case mmo::ServerKind::UpdateSeal: {
        if (!listReceived || sealReceived) return;
        mmo::update::Seal received;
        mmo::u8 key[32];
        const bool good = mmo::update::readSeal(body, received) && mmo::fromHex(serverKeyHex, key, sizeof key) &&
                          mmo::update::verifySeal(remoteFiles, received, key);
        if (!good) return refuseUpdate("its seal does not check out");
        seal = std::move(received);
        sealReceived = true;
        updateActiveAt = now;
        // Only local files are read, from a copy of the list; the result is
        // taken on the main thread by tick.
        compareTask = std::async(std::launch::async,
                                 [files = remoteFiles] { return mmo::update::filesToFetch(files, ""); });
        return;
    }
    case mmo::ServerKind::UpdateChunk: takeChunk(body); return;
    default: return;
    }
}

void Launcher::takeChunk(mmo::Reader& body) {
    const mmo::u16 index = body.u16();
    const mmo::u32 offset = body.u32();
    const mmo::u16 n = body.u16();
    if (!body.ok || toFetch.empty() || !download.started() || index != toFetch.front().index ||
        offset != download.size())
        return;
    // Asking again for the same bytes would only get the same empty answer.
    if (n == 0) return onUpdateClosed("the server sent an empty chunk");
    // Cut short: asking on would repeat the broken exchange, and waiting would
    // hold the update (and PLAY) for good.
    const mmo::u8* bytes = body.view(n);
    if (!bytes) return onUpdateClosed("the server sent a chunk shorter than it said");
    updateActiveAt = now;
    if (!download.append(bytes, n)) return writeFailed(mmo::update::localPath(toFetch.front().path), "");
    bytesDone += n;
    speedSamples.push_back({now, bytesDone});
    while (speedSamples.size() > 2 && now - speedSamples.front().atMs > 2500) speedSamples.pop_front();
    continueDownload();
}

// The list, the seal or a chunk is awaited from the server (not the local comparison).
bool Launcher::updateServerSilent() const {
    const bool waiting = (updateState == UpdateState::Comparing && !sealReceived) ||
                         updateState == UpdateState::Downloading;
    return waiting && updateLink.ready && now >= updateActiveAt + kUpdateSilenceMs;
}

bool Launcher::compareReady() {
    return compareTask.valid() && compareTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Launcher::onCompareDone() {
    toFetch = compareTask.get();
    bytesDone = 0;
    bytesTotal = 0;
    for (const RemoteFile& f : toFetch) bytesTotal += f.size;
    filesTotal = toFetch.size();
    installedAny = selfUpdated = launcherFilesChanged = false;
    speedSamples.clear();
    log("file list: " + std::to_string(remoteFiles.size()) + " files, " + std::to_string(toFetch.size()) +
        " to fetch");
    if (!updateLink.ready) {
        // The link was lost while comparing; that was reported already.
        toFetch.clear();
        return goOffline();
    }
    if (toFetch.empty()) return finishUpdate();
    updateState = UpdateState::Downloading;
    download.discard();
    continueDownload();
}

// A file whose bytes are all in (one of size 0 needs none) is stored without
// asking the server for more.
void Launcher::continueDownload() {
    if (toFetch.empty()) return finishUpdate();
    if (!download.started() && !beginFile(toFetch.front())) return;
    if (download.size() < toFetch.front().size) return requestChunk();
    storeFile();
}

// Before the first byte of a file is asked for: a file larger than the disk's
// free space is refused (nothing of it is fetched), and its staging file is made.
bool Launcher::beginFile(const RemoteFile& file) {
    const std::string p = mmo::update::localPath(file.path);
    const std::optional<u64> free = diskFree(".");
    if (free && file.size > *free) {
        refuseUpdate(p + " is larger than the free space on the disk");
        return false;
    }
    if (!download.begin(p, file.index)) {
        writeFailed(p, "");
        return false;
    }
    return true;
}

void Launcher::requestChunk() {
    if (toFetch.empty()) return;
    updateActiveAt = now;
    mmo::Writer w(mmo::RequestKind::Update);
    w.u8(1).u16(toFetch.front().index).u32(static_cast<mmo::u32>(download.size()));
    updateLink.send(std::move(w.data));
}

// The front file is complete in its staging file.
void Launcher::storeFile() {
    const RemoteFile& front = toFetch.front();
    const std::string p = mmo::update::localPath(front.path);
    std::array<mmo::u8, 32> digest{};
    if (!download.finish(digest)) return writeFailed(p, "");
    if (front.index >= seal.digests.size() || digest != seal.digests[front.index])
        return refuseUpdate(front.path + " is not the file the server signed");
    // From here the staging file is this routine's to install or remove.
    const std::string fresh = download.stagedPath();
    download.release();
    toFetch.erase(toFetch.begin());
    if (const std::string why = mmo::update::installFile(fresh, p, isProgram(p)); !why.empty())
        return writeFailed(p, why);

    log("updated " + p);
    installedAny = true;
    if (p == selfExeName()) selfUpdated = true;
    if (p.starts_with("launcher/") || p == "version.txt") launcherFilesChanged = true;
    continueDownload();
}

void Launcher::writeFailed(const std::string& path, const std::string& detail) {
    log("could not write " + path + (detail.empty() ? "" : ": " + detail));
    updateLink.close();
    download.discard();
    updateState = UpdateState::WriteFailed;
    statusText = "Could not write " + path + ". Retrying shortly.";
    retryAt = now + 8000;
}

void Launcher::finishUpdate() {
    updateLink.close();
    if (selfUpdated) {
        log("the launcher itself changed: restarting");
        updateState = UpdateState::Restarting;
        statusText = "The launcher was updated. Restarting...";
        restartAt = now + 900;
        return;
    }
    if (launcherFilesChanged) loadConfig();
    installedBuild = readFirstLine("version.txt");
    updateState = UpdateState::Ready;
    statusText = installedAny ? "Update complete." : "Your game is up to date.";
    log(statusText);
}

void Launcher::refuseUpdate(const std::string& reason) {
    log("update refused: " + reason);
    updateLink.close();
    download.discard();
    // A refused list waits for no seal, so its deadline must not refuse it again.
    sealDeadline = 0;
    updateState = UpdateState::Offline;
    statusText =
        "The update could not be verified, so nothing was changed. You can still play with the files you have.";
    retryAt = now + 60000;
}

void Launcher::onUpdateClosed(const std::string& reason) {
    log("update connection lost: " + reason);
    goOffline();
}

void Launcher::goOffline() {
    updateLink.close();
    download.discard();
    // A seal can no longer come on a link that is gone; the retry asks again.
    sealDeadline = 0;
    updateState = UpdateState::Offline;
    statusText = "The world cannot be reached. You can still play with the files you have.";
    retryAt = now + 5000;
}

bool Launcher::canPlay() const {
    if (startPendingUntil != 0) return false;
    const bool playable = updateState == UpdateState::NotInstalled || updateState == UpdateState::Ready ||
                          updateState == UpdateState::Offline || updateState == UpdateState::WriteFailed;
    return playable && gameExeExists();
}

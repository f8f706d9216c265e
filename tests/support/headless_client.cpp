#include "headless_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/standin_harness.hpp"

HeadlessClient::HeadlessClient(const std::string& assets) {
    serverKeyText = testIdentity().publicHex();
    installedCopy = false;
    // Layout and settings files stay in the scratch folder, so no run sees
    // another's, unless the test chose a user folder itself.
    if (userFolder.empty()) {
        userFolder = dir.root();
        ownsUserFolder_ = true;
    }
    // Quiet: the empty art folder is reported on the error stream.
    testing::internal::CaptureStderr();
    client = std::make_unique<Client>(sdl.renderer, assets.empty() ? dir.file("assets") : assets, true);
    testing::internal::GetCapturedStderr();
    client->requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
}

HeadlessClient::~HeadlessClient() {
    if (ownsUserFolder_) userFolder.clear();
}

bool HeadlessClient::frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        client->update(++clock, keys);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void HeadlessClient::frames(int n) {
    for (int i = 0; i < n; ++i) {
        client->update(++clock, keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

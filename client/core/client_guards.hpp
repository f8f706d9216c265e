#pragma once
// Scope guards on Client members: the see-through factor of one draw call,
// and the settings file written whichever way an options action ends.
#include <algorithm>

#include "client/core/client.hpp"

inline float glassFactorFor(mmo::i32 level) {
    static constexpr float kFactors[4] = {1.0f, 0.78f, 0.52f, 0.28f};
    return kFactors[std::clamp(level, 0, 3)];
}

class GlassScope {
public:
    explicit GlassScope(Client& client) : client_(client), saved_(client.glassFactor) {
        client.glassFactor = glassFactorFor(client.glassLevel);
    }
    ~GlassScope() { client_.glassFactor = saved_; }
    GlassScope(const GlassScope&) = delete;
    GlassScope& operator=(const GlassScope&) = delete;

private:
    Client& client_;
    float saved_;
};

class SettingsSaver {
public:
    explicit SettingsSaver(Client& client) : client_(client) {}
    ~SettingsSaver() { client_.saveSettings(); }
    SettingsSaver(const SettingsSaver&) = delete;
    SettingsSaver& operator=(const SettingsSaver&) = delete;

private:
    Client& client_;
};

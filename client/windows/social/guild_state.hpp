#pragma once
// The player's guild as the server last told it (kind 70) and the guild
// window's own state. The client never changes the guild record by itself:
// every guild action is a request and the server answers with a fresh state.
#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

#include "shared/types.hpp"

// Ranks as the server numbers them; a higher value reads as a member.
inline constexpr mmo::u8 kGuildMember = 0, kGuildOfficer = 1, kGuildLeader = 2;

struct GuildMember {
    std::string name;
    std::string title; // the rank title the leader gave; may be empty
    mmo::u8 rank = kGuildMember;
    mmo::u32 level = 0;
    mmo::u8 order = 0; // 0 none, 1 to 4
    mmo::u8 online = 0;
};

struct GuildState {
    mmo::u8 inGuild = 0;
    std::string name;
    std::string motd; // the message of the day; empty = none
    mmo::u8 rank = kGuildMember; // the player's own
    mmo::u32 online = 0;         // members in the world
    std::vector<GuildMember> members; // in the server's order
    std::vector<std::string> invited; // Wardens invited who have not answered yet
    std::vector<std::string> invitations; // held by the player, answered by these names
};

// What the guild window's one text field takes.
enum GuildFieldMode : mmo::i32 { NoGuildField = 0, GuildNameField, InviteField, MotdField, TitleField };
// The action a confirmation waits for.
enum GuildPending : mmo::i32 { NothingPending = 0, PendingDisband, PendingLeave, PendingRemove, PendingHandOver };

struct GuildWindowState {
    mmo::u8 open = 0;
    mmo::i32 fieldMode = NoGuildField;
    std::string fieldText;
    std::string selected; // the selected member's name; empty = none
    mmo::i32 pending = NothingPending;
    float scroll = 0;     // the member list's offset in pixels, 0 = top
    std::string notice;   // the last guild notice
    mmo::u8 noticeGood = 0;
    mmo::u64 noticeUntil = 0; // the window shows the notice until this tick
    // The member list's order as last sorted and a digest of what it was
    // sorted from, so a frame sorts only after the members changed.
    std::vector<mmo::u32> order; // indices into GuildState::members
    mmo::u64 orderDigest = 0;
    // as last drawn: the window, its member list and the invitation card
    SDL_FRect rect{};
    SDL_FRect listRect{};
    SDL_FRect cardRect{};
};

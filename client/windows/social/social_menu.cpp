// The social entries of the context menu on another Warden: write to them,
// add or remove the friend, invite them to the guild, report them, ignore or
// stop ignoring them. Each sends one request or prepares the chat line; the
// labels follow the lists the server sent last.
#include "client/core/client.hpp"

namespace {

constexpr u8 kGuildInvite = 2; // request 70's sub-kind

} // namespace

void Client::socialMenu(const std::string& name, const std::string& guildOfThatWarden,
                        const std::function<void(const std::string&, std::function<void()>)>& add) {
    add("Message", [this, name] { openPrivateChat(name); });
    if (isFriend(name))
        add("Remove from friends", [this, name] { sendListChange(1, 2, name); });
    else
        add("Add to friends", [this, name] { sendListChange(1, 1, name); });
    if (guild.inGuild && (guild.rank == kGuildOfficer || guild.rank == kGuildLeader) && guildOfThatWarden.empty())
        add("Invite to guild", [this, name] { sendGuild(kGuildInvite, name, -1, nullptr); });
    add("Report", [this, name] {
        chatLine = "!report " + name + ": ";
        showNotice("Type what happened and press Enter. It goes to the gamemasters only.", Theme::TextWhite,
                   networkNow);
    });
    if (isIgnored(name))
        add("Stop ignoring", [this, name] { sendListChange(0, 2, name); });
    else
        add("Ignore", [this, name] { sendListChange(0, 1, name); });
}

// The long-texts fault: every name and text a window shows as long as a frame
// lets it be, so a client that measures or wraps text in more than linear
// time, or again every frame, shows it as a stalled frame.
#include <algorithm>

#include "tools/standin_server/messages_social.hpp"
#include "tools/standin_server/request_log.hpp"
#include "tools/standin_server/world.hpp"

namespace standin {

namespace {

// A sealed frame holds 65535 bytes less its 16-byte tag; the other fields of
// a message take the rest of this margin.
constexpr std::size_t kFrameText = 65535 - 16 - 200;

// Words of six letters and a space, so that wrapping has places to break.
std::string longText(const std::string& start, std::size_t size) {
    std::string text = start;
    text.reserve(size);
    for (std::size_t i = 0; text.size() < size; ++i) text += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
    return text;
}

} // namespace

void World::sendLongTexts(Online& me) {
    me.peer->note("long-texts to character=" + quoted(me.creature.name));
    const auto send = [&](mmo::Writer w) { me.peer->send(w); };
    send(friendsList({{longText("Friend ", kFrameText), 1}}));
    send(privateMessage(0, longText("Sender ", kFrameText / 2), longText("Whisper ", kFrameText / 2)));
    send(guildState(std::nullopt, {longText("Guild ", kFrameText)}));
    TradeOffers trade;
    trade.state = 3;
    trade.partner = 0x7fff0001;
    trade.name = longText("Partner ", kFrameText);
    send(tradeState(trade));
    sendLongBestiary(me);
    send(storeResult(true, longText("Title ", kFrameText / 2), longText("Founding until ", kFrameText / 2),
                     script_.accounts[me.account].balance));
    const auto keeper = std::find_if(script_.creatures.begin(), script_.creatures.end(),
                                     [&](const Creature& c) { return c.type == 2 && script_.shops.count(c.id); });
    if (keeper != script_.creatures.end())
        send(npcShop(keeper->id, longText("Keeper ", kFrameText), script_.shops.at(keeper->id)));
    InspectInfo inspect;
    inspect.id = me.creature.id;
    inspect.name = longText("Warden ", kFrameText / 2);
    inspect.detail = longText("Detail ", kFrameText / 2);
    send(inspected(inspect));
    for (int i = 0; i < 200; ++i) send(spokenText(0, 0, "Crier", longText("Line " + std::to_string(i) + " ", kFrameText)));
}

void World::sendLongGuild(Online& me) {
    Guild g;
    g.name = longText("Guild ", kFrameText / 4);
    g.motd = longText("Motd ", kFrameText / 4);
    g.rank = 2;
    g.online = 2;
    g.members.push_back({me.creature.name, 2, longText("Rank ", kFrameText / 4), 4294967295u, 1, 1});
    g.members.push_back({longText("Member ", kFrameText / 4), 0, "", 20, 2, 1});
    mmo::Writer w = guildState(g, {});
    me.peer->send(w);
}

void World::sendLongBestiary(Online& me) {
    BestiaryEntry e;
    e.name = longText("Beast ", kFrameText);
    e.kind = kinds_.empty() ? 2 : kinds_.front().look;
    e.killed = 4294967295u;
    e.knowledge = 3;
    mmo::Writer w = bestiary(static_cast<u16>(std::max<std::size_t>(kinds_.size(), 1)), {e});
    me.peer->send(w);
}

} // namespace standin

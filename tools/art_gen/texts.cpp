// The in-game guide and the title screen's two links.
#include "generate.hpp"

namespace artgen {

// Writes two fixed text files. In the guide a line starting with a hash sign opens a page and the
// lines below it are its text; in the links file such a line is only a heading, and each link is a
// key, a space and an address.
void writeAssetTexts(Output& out) {
    out.text("assets/guide.txt",
             "These lines stand before the first page and are never shown.\n"
             "# Getting started\n"
             "Walk with the arrow keys or by clicking a tile.\n"
             "Right-click a creature to attack it, an NPC to talk to it.\n"
             "\n"
             "Say hi to an NPC to start a conversation.\n"
             "# Spells\n"
             "Open the spell book and drag a spell onto an action key.\n"
             "Spells cost mana; it comes back while you rest.\n"
             "# Trading\n"
             "The market lists offers of every Warden.\n"
             "Coins: 100 copper make a silver, 100 silver a gold.\n");
    out.text("assets/links.txt",
             "# Links shown on the title screen\n"
             "website https://ashesofzarvo.example/\n"
             "discord https://chat.ashesofzarvo.example/invite\n");
}

} // namespace artgen

// Typed text reaches the one field in focus, printable ASCII only, up to
// that field's limit.
#include <string>

#include "tests/support/toolkit_fixture.hpp"

using TextInput = ToolkitTest;

namespace {
const std::string kLong(150, 'k');
} // namespace

TEST_F(TextInput, AccountFieldsTakeUpToTheirLimits) {
    client->accountStage = SignIn;
    client->accountFocus = 0;
    client->textInput("Ab c\x01\x7f\xc3\xa9~");
    EXPECT_EQ(client->accountName, "Ab c~"); // control bytes, DEL and UTF-8 bytes dropped
    client->textInput(kLong.c_str());
    EXPECT_EQ(client->accountName.size(), 20u);
    client->accountFocus = 1;
    client->textInput(kLong.c_str());
    EXPECT_EQ(client->password.size(), 32u);
    client->accountStage = CharacterList;
    client->textInput("x");
    EXPECT_EQ(client->password.size(), 32u);
    EXPECT_TRUE(client->chatLine.empty());
}

TEST_F(TextInput, ModalWindowsTakeNothing) {
    client->accountStage = InWorld;
    client->optionsWindow.open = 1;
    client->textInput("abc");
    client->optionsWindow.open = 0;
    client->amountDialog.open = 1;
    client->textInput("abc");
    EXPECT_TRUE(client->chatLine.empty());
    client->amountDialog.open = 0;
    client->textInput("hi");
    client->textInput(kLong.c_str());
    EXPECT_EQ(client->chatLine.size(), 100u);
    EXPECT_EQ(client->chatLine.substr(0, 3), "hik");
}

TEST_F(TextInput, StoreTypingGoesToTheFocusedField) {
    client->accountStage = InWorld;
    client->store.open = 1;
    client->store.page = SendMarksPage;
    client->store.focus = AmountField;
    for (const char* key : {"0", "0", "7"}) client->textInput(key);
    EXPECT_EQ(client->store.amountText, "7"); // no leading zero
    client->textInput("a12");
    client->textInput("0");
    client->textInput("3456789");
    EXPECT_EQ(client->store.amountText, "7120345"); // digits only, at most 7
    client->store.focus = RecipientField;
    client->textInput(std::string(25, 'n').c_str());
    EXPECT_EQ(client->store.recipient, std::string(20, 'n'));
    client->store.recipient.clear();
    client->textInput("Old-Toma");
    EXPECT_EQ(client->store.recipient, "Old-Toma"); // the name rules apply only when sending
    client->store.focus = ItemTextField;
    client->textInput("gift");
    EXPECT_TRUE(client->store.itemText.empty()); // no buy dialog up
    client->store.selected = 7;
    client->textInput("gift");
    EXPECT_EQ(client->store.itemText, "gift");
    client->store.focus = NoStoreField;
    client->textInput("zz");
    EXPECT_TRUE(client->chatLine.empty());
}

TEST_F(TextInput, MarketFields) {
    client->accountStage = InWorld;
    client->market.open = 1;
    client->market.focus = 1;
    for (const char* key : {"0", "0", "7"}) client->textInput(key);
    EXPECT_EQ(client->market.fields[1], "7");
    client->textInput("x99999");
    EXPECT_EQ(client->market.fields[1], "7999"); // letters dropped, 4 digits at most
    client->market.focus = 5;
    client->textInput("123");
    EXPECT_EQ(client->market.fields[5], "12");
    client->market.focus = 0;
    client->market.scroll[0] = 6;
    client->textInput("Iron sword");
    EXPECT_EQ(client->market.fields[0], "Iron sword");
    EXPECT_EQ(client->market.scroll[0], 0);
    client->market.confirm = 1;
    client->textInput("!");
    EXPECT_EQ(client->market.fields[0], "Iron sword");
    client->market.confirm = 0;
    client->market.focus = -1;
    client->textInput("!");
    EXPECT_EQ(client->chatLine, "!") << "text no market field takes goes on to the chat line";
}

TEST_F(TextInput, FriendAndGuildFields) {
    client->accountStage = InWorld;
    client->friendFieldFocus = 1;
    client->textInput("Old Bren_2!");
    EXPECT_EQ(client->friendFieldText, "Old Bren2");
    client->friendFieldFocus = 0;
    client->guildWindow.open = 1;
    const struct {
        mmo::i32 mode;
        std::size_t limit;
    } modes[] = {{1, 24}, {3, 100}, {4, 16}, {2, 20}};
    for (const auto& m : modes) {
        client->guildWindow.fieldMode = m.mode;
        client->guildWindow.fieldText.clear();
        client->textInput(kLong.c_str());
        EXPECT_EQ(client->guildWindow.fieldText.size(), m.limit) << m.mode;
    }
    client->guildWindow.fieldText.clear();
    client->guildWindow.pending = 3;
    client->textInput("a");
    EXPECT_TRUE(client->guildWindow.fieldText.empty());
    EXPECT_TRUE(client->chatLine.empty());
}

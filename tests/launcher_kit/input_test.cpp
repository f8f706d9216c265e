// Input rules of the launcher window and its account form.
#include <gtest/gtest.h>

#include "launcher/input_rules.hpp"

namespace {

// The distance is taken per axis and must stay below six. From the press at 100,100, a release at
// 105,95 is a click although the diagonal is about 7.1, and 94.5 passes where 94 does not.
TEST(Input, ClickIsAReleaseWithinSixPixels) {
    const struct {
        bool pressed;
        float x, y;
        bool click;
    } cases[] = {{true, 105, 95, true},  {true, 106, 100, false}, {true, 100, 106, false}, {true, 105, 94, false},
                 {true, 94.5f, 100, true}, {true, 94, 100, false}, {false, 100, 100, false}};
    for (const auto& c : cases) EXPECT_EQ(isClickRelease(c.pressed, 100, 100, c.x, c.y), c.click) << c.x << "," << c.y;
}

// Both limits are exclusive: y must be below 36 and x below the left edge of the links, here 1014.
TEST(Input, TopStripDragsLeftOfTheLinks) {
    EXPECT_TRUE(dragsWindow(0, 0, 1014));
    EXPECT_TRUE(dragsWindow(1013.5f, 35.9f, 1014));
    EXPECT_FALSE(dragsWindow(1014, 10, 1014));
    EXPECT_FALSE(dragsWindow(100, 36, 1014));
}

TEST(Input, FormTakesInputOnlyWhileSignedOutWithAccounts) {
    EXPECT_TRUE(formTakesInput(0, false));
    EXPECT_FALSE(formTakesInput(1, false)); // signing in
    EXPECT_FALSE(formTakesInput(2, false));
    EXPECT_FALSE(formTakesInput(0, true));
}

// Field 0 keeps letters and digits up to 20, field 1 also takes spaces and punctuation up to 32.
// Bytes outside ASCII, tabs and DEL are dropped singly, so an accented letter loses both of its
// bytes.
TEST(Input, FieldsKeepWhatTheirRuleAccepts) {
    const struct {
        int focus;
        std::string typed;
        std::string kept;
    } cases[] = {
        {0, "ab-c 1", "abc1"},
        {0, std::string(25, 'x'), std::string(20, 'x')},
        {0, "caf\xC3\xA9z", "cafz"},
        {1, "p a$s~!", "p a$s~!"},
        {1, std::string(40, 'k'), std::string(32, 'k')},
        {2, "\xC3\xA9\t\x7F" "ok", "ok"},
    };
    for (const auto& c : cases) {
        std::string field;
        typeInto(field, c.focus, c.typed.c_str());
        EXPECT_EQ(field, c.kept) << c.typed;
    }
    // A full field ignores more, but a pasted text keeps going byte by byte until it is full.
    std::string name = "abc";
    // The three refused bytes are skipped without ending the input, so "de" still arrives.
    typeInto(name, 0, "-.-de");
    EXPECT_EQ(name, "abcde");
    // Null text counts as nothing typed.
    typeInto(name, 0, nullptr);
    EXPECT_EQ(name, "abcde");
}

// The flag chooses between removing the last character and emptying the field; an empty field
// stays empty either way.
TEST(Input, BackspaceEditsAndWipes) {
    std::string field = "secret";
    backspace(field, false);
    EXPECT_EQ(field, "secre");
    backspace(field, true);
    EXPECT_EQ(field, "");
    backspace(field, false);
    EXPECT_EQ(field, "");
}

// The arguments are the current field, backwards, and whether the form has three fields.
TEST(Input, TabCyclesThroughTheFormFields) {
    EXPECT_EQ(nextFocus(0, false, false), 1);
    EXPECT_EQ(nextFocus(1, false, false), 0);
    EXPECT_EQ(nextFocus(0, true, false), 1); // with two fields Shift+Tab moves like Tab
    EXPECT_EQ(nextFocus(0, false, true), 1);
    EXPECT_EQ(nextFocus(0, true, true), 2); // backwards over three
    EXPECT_EQ(nextFocus(2, false, true), 0);
    // Focus may still be on the third field when the form has shrunk to two; Tab then lands on a
    // valid one, as 3 modulo 2 is 1.
    EXPECT_EQ(nextFocus(2, false, false), 1);
}

// The test is a case-sensitive prefix match on the full scheme with both slashes; what follows,
// even nothing, is not examined.
TEST(Input, OnlyWebAddressesOpen) {
    EXPECT_TRUE(isWebAddress("https://example.org"));
    EXPECT_TRUE(isWebAddress("http://x"));
    EXPECT_TRUE(isWebAddress("http://"));
    EXPECT_FALSE(isWebAddress("HTTPS://example.org"));
    EXPECT_FALSE(isWebAddress("example.org"));
    EXPECT_FALSE(isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(isWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(isWebAddress("http:/"));
    EXPECT_FALSE(isWebAddress(""));
}

} // namespace

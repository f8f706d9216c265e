/*
 * Turns a request body into one line of readable text and appends such lines to a file, to memory,
 * or to both. describeRequest takes the kind from the first byte, puts a reader over the bytes
 * behind it, and a switch on the kind pulls the fields off in the order they lie in the body, each
 * adding " name=value". The reader's ok flag ties the two halves together: a field whose read
 * failed is left out, and the finished line says so at its end. RequestLog guards its file, its
 * flag and its kept lines with one mutex, so one thread can write while another reads.
 */
#include "tools/standin_server/request_log.hpp"

#include <cstring>

#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/wire.hpp"

namespace standin {

// Walks the bytes as unsigned char, so values from 128 up compare and print as two hex digits
// instead of as negative numbers. A newline becomes \x0a, so a text field cannot break the
// one-line-per-request form.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

namespace {

// Reads a field and appends it in one call, so the order of calls in the switches below is the
// order of the bytes in the body. The reader is held by reference because describeRequest looks at
// its state and its leftover bytes afterwards.
struct Line {
    mmo::Reader& r;
    std::string text;

    void u8(const char* name) { add(name, std::to_string(r.u8())); }
    void u16(const char* name) { add(name, std::to_string(r.u16())); }
    void u32(const char* name) { add(name, std::to_string(r.u32())); }
    void str(const char* name) { add(name, quoted(r.str(65535))); }
    void secret(const char* name) {
        // The string has to be read even though it is not shown, since the next field starts where
        // it ends. The local copy is overwritten before it goes out of scope.
        std::string s = r.str(65535);
        add(name, s.empty() ? "(empty)" : "(set)");
        mmo::crypto::wipe(s.data(), s.size());
    }
    void pos(const char* name) {
        // Separate declarators are initialised left to right, so x is read before y. As arguments
        // of one call the two reads could run in either order.
        mmo::i32 x = r.i32(), y = r.i32();
        unsigned z = r.u8();
        add(name, std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    }
    void place(const char* name) {
        // The first byte picks the layout: 0 is followed by two i32 and a u8, any other value by a
        // single byte. The bytes 3 and 5 are logged as "3:5".
        unsigned where = r.u8();
        if (where == 0) {
            mmo::i32 x = r.i32(), y = r.i32();
            unsigned z = r.u8();
            add(name, "map:" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
        } else {
            add(name, std::to_string(where) + ":" + std::to_string(r.u8()));
        }
    }
    void rest(const char* name) {
        // Takes all that is left as hex, for requests whose layout is not spelled out here, so
        // their bytes are not counted as extra afterwards. With nothing left the field is omitted.
        std::size_t n = r.remaining();
        std::vector<mmo::u8> bytes(n);
        r.bytes(bytes.data(), n);
        if (n) add(name, mmo::toHex(bytes.data(), n));
    }
    void add(const char* name, const std::string& value) {
        // Callers read the value while building the argument, so ok already tells whether this
        // very field could be read. Fields added before the failure stay in the line.
        if (!r.ok) return;
        text += " ";
        text += name;
        text += "=";
        text += value;
    }
    // Does not look at ok, so the name of the request shows even when its fields cannot be read.
    void word(const char* w) {
        text += " ";
        text += w;
    }
};

// Request 70: the sub-kind, then the fields that sub-kind carries.
void describeGuild(Line& l) {
    l.word("guild");
    // Read directly and not through u8(), because the value also chooses which fields follow.
    const mmo::u8 sub = l.r.u8();
    l.add("sub", std::to_string(sub));
    switch (sub) {
    case 1: case 2: case 3: l.str("name"); break;
    case 4: l.str("name"); l.u8("join"); break;
    case 6: case 8: l.str("member"); break;
    case 7: l.str("member"); l.u8("promote"); break;
    case 9: l.str("guild"); break;
    case 10: l.str("text"); break;
    case 11: l.str("member"); l.str("title"); break;
    default: l.rest("fields"); break;
    }
}

// The fields of each request kind, by the names the programs' requests use.
void describeFields(mmo::u8 kind, Line& l) {
    using mmo::RequestKind;
    switch (static_cast<RequestKind>(kind)) {
    case RequestKind::Step: l.word("step"); l.u8("direction"); break;
    case RequestKind::Attack: l.word("attack"); l.u32("creature"); break;
    case RequestKind::Move: l.word("move"); l.place("from"); l.place("to"); l.u16("count"); break;
    case RequestKind::Use: l.word("use"); l.place("thing"); break;
    case RequestKind::CloseContainer: l.word("close-container"); break;
    case RequestKind::Say: l.word("say"); l.u8("channel"); l.str("text"); break;
    case RequestKind::Turn: l.word("turn"); l.u8("direction"); break;
    case RequestKind::Greet: l.word("greet"); l.u32("npc"); break;
    case RequestKind::Buy: l.word("buy"); l.u32("keeper"); l.u16("item"); l.u16("count"); break;
    case RequestKind::Sell: l.word("sell"); l.u32("keeper"); l.u16("item"); l.u16("count"); break;
    case RequestKind::UseOn: l.word("use-on"); l.place("thing"); l.pos("target"); break;
    case RequestKind::Account: {
        l.word("account");
        l.u16("constant");
        mmo::u8 mode = l.r.u8();
        l.add("mode", std::to_string(mode));
        l.str("account");
        // The second string is a password or a code in every mode but two.
        if (mode == 4 || mode == 8) l.str("second");
        else l.secret(mode == 9 ? "code" : "password");
        // The third is a password in the two password modes, else a name or an address.
        if (mode == 6 || mode == 9) l.secret("new-password");
        else l.str("third");
        break;
    }
    case RequestKind::Update: {
        l.word("update");
        mmo::u8 sub = l.r.u8();
        l.add("sub", std::to_string(sub));
        // Sub-kind 1 alone carries more fields; bytes behind any other sub-kind show up as extra.
        if (sub == 1) {
            l.u16("index");
            l.u32("offset");
        }
        break;
    }
    case RequestKind::FightMode: l.word("fight-mode"); l.u8("mode"); break;
    case RequestKind::Look: l.word("look"); l.pos("at"); break;
    case RequestKind::GiveUpErrand: l.word("give-up-errand"); l.u8("errand"); break;
    case RequestKind::Outfit:
        l.word("outfit");
        l.u16("outfit");
        l.u8("head"); l.u8("body"); l.u8("legs"); l.u8("feet");
        l.u8("addons");
        break;
    case RequestKind::Mount: l.word("ride"); l.u8("mount"); break;
    case RequestKind::Inspect: l.word("inspect"); l.u32("creature"); break;
    case RequestKind::LogOut: l.word("log-out"); break;
    case RequestKind::PartyInvite: l.word("party-invite"); l.u32("creature"); break;
    case RequestKind::PartyJoin: l.word("party-join"); l.u32("creature"); break;
    case RequestKind::PartyLeave: l.word("party-leave"); break;
    case RequestKind::Status: l.word("status"); break;
    case RequestKind::Craft: l.word("craft"); l.u8("recipe"); break;
    case RequestKind::SessionSignIn: {
        l.word("session");
        l.u16("constant");
        l.str("account");
        // The token is read only to move the reader past it; the line gets a fixed text in its
        // place. With fewer than 32 bytes left the read fails and add drops the field.
        mmo::u8 token[32];
        l.r.bytes(token, sizeof token);
        l.add("token", "(32 bytes)");
        mmo::crypto::wipe(token, sizeof token);
        break;
    }
    case RequestKind::Store: l.word("store"); l.u8("sub"); l.rest("fields"); break;
    case RequestKind::TradeOffer: l.word("trade-offer"); l.u32("warden"); l.u8("place"); l.u8("slot"); l.u16("count"); break;
    // A plain search for "trade-accept" finds this word too, as well as the one TradeConfirm
    // writes, so a test must match the longer text to tell them apart.
    case RequestKind::TradeAccept: l.word("trade-accept-request"); break;
    case RequestKind::TradeChange: l.word("trade-change"); l.u8("place"); l.u8("slot"); l.u16("count"); break;
    case RequestKind::TradeConfirm: l.word("trade-accept"); l.u8("accept"); l.u32("stamp"); break;
    case RequestKind::TradeCancel: l.word("trade-cancel"); break;
    case RequestKind::MarketSummary: l.word("market-summary"); break;
    case RequestKind::MarketItem: l.word("market-item"); l.u16("item"); break;
    case RequestKind::MarketPlace: l.word("market-place"); l.u8("side"); l.u16("item"); l.u32("amount"); l.u32("price"); break;
    case RequestKind::MarketTake: l.word("market-take"); l.u32("offer"); l.u32("amount"); l.u32("price"); break;
    case RequestKind::MarketCancel: l.word("market-cancel"); l.u32("offer"); break;
    case RequestKind::SecureMode: l.word("secure-mode"); l.u8("on"); break;
    case RequestKind::Paths: l.word("paths"); l.u8("sub"); l.u8("value"); break;
    case RequestKind::Bestiary: l.word("bestiary"); break;
    case RequestKind::Guild: describeGuild(l); break;
    case RequestKind::Friends: l.word("friends"); l.u8("op"); l.str("name"); break;
    case RequestKind::Ignore: l.word("ignore"); l.u8("op"); l.str("name"); break;
    case RequestKind::PrivateMessage: l.word("private"); l.str("to"); l.str("text"); break;
    case RequestKind::ErrandAnswer: l.word("errand-answer"); l.u8("context"); l.u8("choice"); break;
    default: l.word("unknown"); l.rest("bytes"); break;
    }
}

} // namespace

std::string describeRequest(const mmo::u8* body, std::size_t n) {
    // Without a kind byte there is no body[0], and n - 1 would wrap round to a huge length.
    if (n == 0) return "empty";
    mmo::Reader r(body + 1, n - 1);
    Line l{r, "kind=" + std::to_string(body[0])};
    describeFields(body[0], l);
    // A failed read wins over leftover bytes, so a line carries at most one of the two endings. A
    // log-out request with two bytes behind its kind ends in "log-out extra=2".
    if (!r.ok) l.text += " malformed";
    else if (r.remaining()) l.text += " extra=" + std::to_string(r.remaining());
    return l.text;
}

// Takes no lock, so no other thread may still be writing when the log is destroyed.
RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

bool RequestLog::openFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The earlier file is closed before the new one is tried, so a failed open leaves no file at
    // all and write then keeps lines in memory only, if asked to.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void RequestLog::write(const std::string& line) {
    // Held over the text, the newline and the flush, so lines of two threads do not mix. After the
    // flush a test can read the line from the file while the server still runs.
    std::lock_guard lock(mutex_);
    if (keep_) lines_.push_back(line);
    if (file_) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
}

void RequestLog::keepLines(bool keep) {
    std::lock_guard lock(mutex_);
    // Turning this off stops new lines from being kept but leaves those already there.
    keep_ = keep;
}

std::vector<std::string> RequestLog::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can go through it while more lines are
    // written.
    return lines_;
}

} // namespace standin

// Account link, sign-in and game start: request 14 over the secure, pinned
// account link, the form's checks, the keep-alive and the game's command line.
#include <SDL3/SDL_video.h>

#include <cctype>
#include <filesystem>

#include "launcher/launcher.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"
#include "shared/platform.hpp"
#include "shared/wire.hpp"

namespace {

// Moves the launcher between signed out, signing in and signed in, with signIn as the state that
// the steps share. submitForm checks the fields and opens the link, onAccountConnected sends the
// credentials, and the reply in onAccountFrame either confirms the account or puts the form back
// with a message. Playing while signed in takes another round trip: pressPlay asks for a session,
// and the GameSession reply starts the game. Strings that hold a password or token are overwritten
// as soon as their step is done.
constexpr mmo::u8 kLogIn = 0;
constexpr mmo::u8 kCreateAccount = 2;
constexpr mmo::u8 kRequestSession = 4;

const char* const kNoAccounts = "This server does not use accounts.";

} // namespace

bool isValidAccountName(const std::string& name) {
    if (name.size() < 3 || name.size() > 20) return false;
    // The unsigned type matters, because isalnum is undefined for negative values. Bytes above 127
    // are refused whatever the locale, so an accented letter in UTF-8 fails.
    for (unsigned char c : name)
        if (c > 127 || !std::isalnum(c)) return false;
    return true;
}

// The overwrite has to come first: clear() sets the length to zero but leaves the characters in
// the buffer.
void wipe(std::string& text) {
    mmo::crypto::wipe(text.data(), text.size());
    text.clear();
}

// The handlers capture this, so the Launcher must stay at the same address for as long as the link
// can call them.
void Launcher::wireAccountLink() {
    accountLink.onConnected = [this] { onAccountConnected(); };
    accountLink.onFrame = [this](mmo::u8 kind, mmo::Reader& body) { onAccountFrame(kind, body); };
    accountLink.onClosed = [this](const std::string& reason) { onAccountClosed(reason); };
}

// Works only from SignedOut, so a second submit during an attempt does nothing. The checks stop at
// the first failure and set focus to the index drawField uses: 0 name, 1 password, 2 repeat.
void Launcher::submitForm() {
    if (signIn != SignInState::SignedOut) return;
    if (!isValidAccountName(nameField)) {
        focus = 0;
        setFormMessage(createMode ? "Account names are 3 to 20 letters or digits." : "Enter your account name.", true);
        return;
    }
    if (passwordField.size() < 4) {
        focus = 1;
        setFormMessage(createMode ? "Passwords need at least 4 characters." : "Enter your password.", true);
        return;
    }
    if (createMode && repeatField != passwordField) {
        focus = 2;
        setFormMessage("The two passwords do not match.", true);
        return;
    }
    // Set before the link opens, so a failure reported from then on finds SigningIn in
    // onAccountClosed and gets a message.
    signIn = SignInState::SigningIn;
    setFormMessage(createMode ? "Creating your account..." : "Signing in...", false);
    log((createMode ? "creating account " : "signing in as ") + nameField);

    // Without a key that decodes the link has no pin and ends with "identity":
    // there is no unpinned sign-in.
    mmo::u8 key[32];
    const bool pinned = mmo::fromHex(serverKeyHex, key, sizeof key);
    accountLink.open(host, port, 6000, true, pinned ? key : nullptr);
    mmo::crypto::wipe(key, sizeof key);
}

void Launcher::onAccountConnected() {
    signInSentAt = now;
    sendAccountRequest(createMode ? kCreateAccount : kLogIn, passwordField);
    // Sent: the password has no further use here.
    wipe(passwordField);
    wipe(repeatField);
}

void Launcher::sendAccountRequest(mmo::u8 mode, const std::string& password) {
    // Once signed in, the name the server confirmed is used; before that there is only the typed
    // one.
    const std::string& name = signIn == SignInState::SignedIn ? accountName : nameField;
    mmo::Writer w(mmo::RequestKind::Account);
    // Sized up front so no reallocation leaves a copy of the password behind.
    w.data.reserve(3 + 2 + 1 + 3 * 2 + name.size() + password.size());
    // The reservation must grow with any field added here. For name "abc" and password "pass" it
    // is 3 + 2 + 1 + 6 + 3 + 4 = 19 bytes.
    w.u16(24).u8(mode).str(name).str(password).str("");
    // The link wipes the frame it is handed once it has sealed it.
    accountLink.send(std::move(w.data));
}

void Launcher::onAccountFrame(mmo::u8 kind, mmo::Reader& body) {
    switch (static_cast<mmo::ServerKind>(kind)) {
    case mmo::ServerKind::CharacterList: {
        const std::string name = body.str(20);
        const mmo::u32 days = body.u32();
        const mmo::u8 n = body.u8();
        if (!body.ok) return;
        // A list can also arrive while already signed in; it then refreshes the card without
        // logging a new sign-in.
        if (signIn == SignInState::SigningIn) log("signed in as " + name);
        signIn = SignInState::SignedIn;
        nameField = accountName = name;
        premiumDays = days;
        characterCount = n;
        // Names and records are read only to move the reader on to the balance. All names come
        // first, then six bytes per character, so two characters mean two strings and then 12
        // bytes.
        for (int i = 0; i < n; ++i) body.str(20);
        mmo::u8 records[6];
        for (int i = 0; i < n; ++i) body.bytes(records, sizeof records);
        // Minus one means no balance, and the panel tests for >= 0. Resetting it first drops an
        // old balance when this list carries none.
        lampMarks = -1;
        // The balance is optional; two stray bytes are not one.
        if (body.remaining() > 0) {
            const mmo::u32 balance = body.u32();
            if (body.ok) lampMarks = balance;
        }
        wipe(passwordField);
        wipe(repeatField);
        // signOut leaves createMode alone, so clearing it here makes a later sign-out return to
        // the sign-in form.
        createMode = false;
        setFormMessage("", false);
        nextKeepAliveAt = now + 25000;
        saveSettings();
        return;
    }
    case mmo::ServerKind::ServerText: {
        const std::string text = body.str(65535);
        if (!body.ok) return;
        // The whole text must match the constant exactly; a server message worded differently is
        // treated as an ordinary refusal or status text.
        if (text == kNoAccounts) {
            noAccounts = true;
            signIn = SignInState::SignedOut;
            accountLink.close();
        } else if (signIn != SignInState::SignedIn) {
            // The state changes before close(), so if closing reports back, onAccountClosed takes
            // its SignedOut branch and leaves the server's text on the form.
            signIn = SignInState::SignedOut;
            wipe(passwordField);
            wipe(repeatField);
            // A text containing "taken" puts the focus on the name field; one that matches neither
            // phrase puts it on the password.
            const bool aboutName =
                text.find("taken") != std::string::npos || text.find("Account names") != std::string::npos;
            focus = aboutName ? 0 : 1;
            setFormMessage(text, true);
            accountLink.close();
        } else {
            // Ends the wait begun in pressPlay, so a session arriving after this text is ignored
            // until Play is pressed again.
            awaitingSession = false;
            startPendingUntil = 0;
            statusText = text;
        }
        return;
    }
    case mmo::ServerKind::WorldStatus: {
        WorldStatus status;
        if (!readWorldStatus(body, status)) return;
        playersOnline = status.players;
        playersKnown = true;
        return;
    }
    case mmo::ServerKind::GameSession: {
        const std::string name = body.str(20);
        mmo::u8 token[32];
        body.bytes(token, sizeof token);
        // A session counts only while a request is outstanding. The flag is cleared before the
        // start, so a duplicate frame cannot launch a second game.
        const bool usable = body.ok && awaitingSession;
        if (usable) {
            awaitingSession = false;
            // Built in place, so no temporary copy of the token is left unwiped.
            std::vector<std::string> extra(2);
            extra[0] = "--session";
            std::string hex = mmo::toHex(token, sizeof token);
            extra[1].reserve(name.size() + 1 + hex.size());
            extra[1].append(name).append(1, ':').append(hex);
            wipe(hex);
            mmo::crypto::wipe(token, sizeof token);
            startGame(extra);
            // startGame copies these strings into its own list and wipes that one itself, so this
            // set needs its own wipe.
            for (std::string& a : extra) wipe(a);
        }
        mmo::crypto::wipe(token, sizeof token);
        return;
    }
    default: return;
    }
}

void Launcher::onAccountClosed(const std::string& reason) {
    log("account connection closed: " + reason);
    awaitingSession = false;
    switch (signIn) {
    case SignInState::SigningIn:
        signIn = SignInState::SignedOut;
        if (reason == "identity") {
            setFormMessage("This is not the server it claims to be. Check that your game is up to date.", true);
        } else if (formMessage.empty() || !formError) {
            // Progress text such as "Signing in..." is replaced, but an error already on the form
            // is kept because it says more.
            setFormMessage("The world cannot be reached right now. Try again shortly.", true);
        }
        break;
    case SignInState::SignedIn:
        // signOut clears the form message, so the explanation has to be set after it.
        signOut();
        setFormMessage("The connection to the world was lost. Please sign in again.", true);
        break;
    case SignInState::SignedOut: break;
    }
}

// Ends in one of three ways: a prompt to sign in, a session request whose reply starts the game
// later, or a direct start. A press during SigningIn is dropped when the first test holds.
void Launcher::pressPlay() {
    if (worldState == 1 && !noAccounts && signIn != SignInState::SignedIn) {
        if (signIn == SignInState::SignedOut) {
            focus = (!nameField.empty() && !createMode) ? 1 : 0;
            setFormMessage(createMode ? "Create your account to play." : "Sign in to play.", false);
        }
        return;
    }
    if (signIn == SignInState::SignedIn && accountLink.ready) {
        // Raised before the request goes out, since onAccountFrame discards a session that nobody
        // is waiting for.
        awaitingSession = true;
        sessionAskedAt = now;
        startPendingUntil = now + 8000;
        statusText = "Opening the way into the world...";
        sendAccountRequest(kRequestSession, "");
        return;
    }
    // Also reached when signed in but the link is not ready; the game then starts without a
    // --session argument.
    startGame({});
}

// The order is "--launched 1", then extra, then gameArgs, so a signed-in start begins "--launched
// 1 --session name:hex".
void Launcher::startGame(const std::vector<std::string>& extra) {
    std::vector<std::string> args;
    args.reserve(2 + extra.size() + gameArgs.size());
    args.push_back("--launched");
    args.push_back("1");
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), gameArgs.begin(), gameArgs.end());
    std::error_code ec;
    // The error_code overload keeps current_path from throwing; on failure it yields an empty
    // path.
    const bool started = spawnProgram(mmo::exeName("AshesOfZarvo"), args, mmo::pathText(std::filesystem::current_path(ec)));
    // The session token is among them.
    for (std::string& a : args) wipe(a);
    // Returns before afterPlay is applied, so a failed start neither minimises nor closes the
    // launcher and the message stays visible.
    if (!started) {
        log("could not start the game");
        statusText = "The game could not be started. Try reinstalling it.";
        return;
    }
    log(extra.empty() ? "started the game" : "started the game, signed in");
    startPendingUntil = now + 4000;
    statusText = "The game is starting...";
    gameStarted = true;
    switch (afterPlay) {
    case AfterPlay::KeepOpen: break;
    case AfterPlay::Minimise:
        if (window) SDL_MinimizeWindow(window);
        break;
    case AfterPlay::Close: running = false; break;
    }
}

// Serves both the card's link and a lost connection. nameField is kept, so the form comes back
// with the name filled in and the focus on the password.
void Launcher::signOut() {
    accountLink.close();
    signIn = SignInState::SignedOut;
    awaitingSession = false;
    accountName.clear();
    premiumDays = 0;
    characterCount = 0;
    lampMarks = -1;
    wipe(passwordField);
    wipe(repeatField);
    focus = nameField.empty() ? 0 : 1;
    setFormMessage("", false);
}

// Also true while a sign-in is under way. pressPlay opens with the same condition, so the two must
// change together.
bool Launcher::needsSignIn() const {
    return worldState == 1 && !noAccounts && signIn != SignInState::SignedIn;
}

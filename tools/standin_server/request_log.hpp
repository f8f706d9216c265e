#pragma once
// The request log: every request a client sends, decoded by kind into its
// fields, as one line, so tests can assert on what a program sent; between
// them, lines on what the server made of them (signed in, refused, entered).
// Passwords and tokens are never written: only whether they were empty.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "shared/types.hpp"

namespace standin {

// "kind=14 account mode=1 constant=24 account=\"tester\" password=(set) third=\"Aldric\"";
// a body that does not read ends with " malformed", bytes left over with " extra=N".
std::string describeRequest(const mmo::u8* body, std::size_t n);
// Text in double quotes, every byte outside printable ASCII (and '"', '\\') as \xNN.
std::string quoted(const std::string& s);

class RequestLog {
public:
    RequestLog() = default;
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Appends to the file, one flushed line per request. False when it cannot be opened.
    bool openFile(const std::string& path);
    // Keeps every line in memory too, for tests that run the server in-process.
    void keepLines(bool keep);
    void write(const std::string& line);
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_; // written by the server's thread, read by a test's
    std::FILE* file_ = nullptr;
    bool keep_ = false;
    std::vector<std::string> lines_;
};

} // namespace standin

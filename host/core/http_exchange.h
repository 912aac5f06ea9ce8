// One bounded HTTP exchange with a server of the host's settings: the name lookup, the
// connection, the request and the answer all share one deadline, so that an offline machine or
// a silent server never holds the caller longer than its limit. Serves the program's version
// check and the GPU database submission.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace qoz {

struct HttpExchange {
    std::string host;
    int port = 80;
    // Sent whole, as it stands.
    std::string request;
    // The answer is not read past this many bytes.
    size_t answer_limit = 16384;
    std::chrono::milliseconds time_limit{5000};
    // Optional: true once what arrived already says all that will be read from it, so that a
    // server keeping the connection open is not waited for.
    std::function<bool(const std::string& answer)> enough;
};

enum class HttpOutcome {
    Answered,      // the request went out; the answer is what arrived (maybe nothing)
    NotFound,      // no usable port, or the host name did not resolve before the deadline
    NotConnected,  // refused, or no connection before the deadline
    NotSent,       // the connection broke or stalled while the request went out
};

// Runs the exchange. The answer is read until the server closes, the body that its
// Content-Length announces has arrived, `enough` says so, the limit is reached or the deadline
// passes, whichever comes first; there is no pause of its own. `answer` gets what arrived.
HttpOutcome http_exchange(const HttpExchange& exchange, std::string* answer);

// ---- Reading an answer; no network, for any bytes at all ----

// True when the headers have ended and announce a Content-Length whose body has arrived whole.
bool http_answer_complete(const std::string& answer);

// The body: the bytes after the blank line that ends the headers, no more than a valid
// Content-Length announces. Empty when the headers never end.
std::string http_answer_body(const std::string& answer);

}  // namespace qoz

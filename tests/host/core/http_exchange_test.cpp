// The bounded HTTP exchange: where an answer's body is and when it is whole, and the exchange
// with a scripted server on 127.0.0.1: requests sent whole, answers read across pieces and up
// to the limit, and the outcomes of servers that cannot be reached.
#include "host/core/http_exchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scripted_http_server.h"

namespace http_exchange_test {

namespace {

using httptest::ScriptedHttpServer;
using httptest::ServerScript;

// The shared starting point for the server tests. It leaves answer_limit as a new HttpExchange has
// it, so a test that needs its own limit, host or port changes the returned copy before the
// exchange.
qoz::HttpExchange to_local(int port, const std::string& request)
{
    qoz::HttpExchange exchange;
    exchange.host = "127.0.0.1";
    exchange.port = port;
    exchange.request = request;
    exchange.time_limit = std::chrono::milliseconds(httptest::kFixtureWaitMs);
    return exchange;
}

TEST(HttpAnswer, BodyFollowsTheHeadersAndEndsWhereContentLengthSays)
{
    struct Case {
        const char* name;
        std::string answer;
        std::string body;
        bool complete;
    };
    // The body starts after the first blank line, and an answer is complete only once a usable
    // Content-Length has been reached. With "[12]" received, a length of 4 is complete, 9 still
    // waits for 5 bytes, and 2 cuts the body to "[1". The values 4x, -1 and a number too large for
    // 64 bits count as no length: the body is all that came and completeness stays false. Without
    // the blank line even a length of 0 completes nothing.
    const std::vector<Case> cases = {
        {"no length", "HTTP/1.1 200 OK\r\n\r\n[12]", "[12]", false},
        {"length reached", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n[12]", "[12]", true},
        {"bytes past the length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[12]", "[1", true},
        {"length not reached", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n[12]", "[12]", false},
        {"name in any case", "HTTP/1.1 200 OK\r\ncontent-LENGTH:4 \r\n\r\n[12]", "[12]", true},
        {"length 0", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", "", true},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 4x\r\n\r\n[12]", "[12]",
         false},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n[12]", "[12]", false},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nab",
         "ab", false},
        {"length only in the body", "HTTP/1.1 200 OK\r\n\r\nContent-Length: 1\r\n\r\n[12]",
         "Content-Length: 1\r\n\r\n[12]", false},
        {"headers never end", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n", "", false},
        {"nothing", "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qoz::http_answer_body(c.answer), c.body) << c.name;
        EXPECT_EQ(qoz::http_answer_complete(c.answer), c.complete) << c.name;
    }
}

TEST(HttpExchangeServer, ALongRequestGoesOutWholeAndPiecesOfTheAnswerAreJoined)
{
    // A body this large may not fit in a single send, so a sender that dropped the rest after a
    // partial write would fail the comparison with server.request().
    const std::string body(200000, 'b');
    const std::string request = "POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    // Held open: the announced length, not the close, ends the reading.
    ScriptedHttpServer server(ServerScript{
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n[1", "23", "4]end"}, 50, true, 0});
    std::string answer;
    EXPECT_EQ(qoz::http_exchange(to_local(server.port(), request), &answer),
              qoz::HttpOutcome::Answered);
    // The three pieces carry 2 + 2 + 5 = 9 body bytes, exactly the announced length. The exchange
    // returns the raw answer, headers included.
    EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n[1234]end");
    EXPECT_EQ(server.request(), request);
}

TEST(HttpExchangeServer, AnAnswerIsNotReadPastItsLimit)
{
    ScriptedHttpServer server({"HTTP/1.1 200 OK\r\n\r\n" + std::string(40000, 'a')});
    qoz::HttpExchange exchange = to_local(server.port(), "GET / HTTP/1.1\r\n\r\n");
    exchange.answer_limit = 16384;
    std::string answer;
    EXPECT_EQ(qoz::http_exchange(exchange, &answer), qoz::HttpOutcome::Answered);
    // The limit counts the headers too: of 40019 bytes offered, 19 header bytes and 16365 letters
    // are kept. Reaching the limit is still Answered, not an error.
    EXPECT_EQ(answer.size(), 16384u);
}

TEST(HttpExchangeServer, AServerThatClosesInSilenceGivesAnEmptyAnswer)
{
    ScriptedHttpServer server(ServerScript{{}, 50, false, 200});
    // The old text must be gone afterwards, which shows that the exchange empties the string even
    // when no byte arrives.
    std::string answer = "stale";
    EXPECT_EQ(qoz::http_exchange(to_local(server.port(), "GET / HTTP/1.1\r\n\r\n"), &answer),
              qoz::HttpOutcome::Answered);
    EXPECT_EQ(answer, "");
}

TEST(HttpExchangeServer, UnreachableServersAreToldApart)
{
    int port = 0;
    // The socket keeps its port taken until the close after the loop, so no other program can
    // start answering there meanwhile.
    int refusing = httptest::local_socket(false, &port);
    struct Case {
        std::string host;
        int port;
        qoz::HttpOutcome outcome;
    };
    // NotConnected means that the address was usable but the connection failed. NotFound covers a
    // host that is empty or does not resolve (the .invalid domain is reserved for that) and ports
    // outside 1 to 65535, tested at both edges with 0 and 65536.
    const std::vector<Case> cases = {
        {"127.0.0.1", port, qoz::HttpOutcome::NotConnected},
        {"no-such-host.invalid", 80, qoz::HttpOutcome::NotFound},
        {"", 80, qoz::HttpOutcome::NotFound},
        {"127.0.0.1", 0, qoz::HttpOutcome::NotFound},
        {"127.0.0.1", 65536, qoz::HttpOutcome::NotFound},
    };
    for (const Case& c : cases) {
        qoz::HttpExchange exchange = to_local(c.port, "GET / HTTP/1.1\r\n\r\n");
        exchange.host = c.host;
        std::string answer = "stale";
        EXPECT_EQ(qoz::http_exchange(exchange, &answer), c.outcome) << c.host << ":" << c.port;
        EXPECT_EQ(answer, "") << c.host << ":" << c.port;
    }
    close(refusing);
}

}  // namespace

}  // namespace http_exchange_test

// The online version check against a small HTTP server on 127.0.0.1: the exact request, the
// answers compared number by number, split and missing answers, refused and silent servers,
// and the thread that logs the outcome and opens the download page.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/structures.h"
#include "app/utils.h"
#include "tests/app/fresh_globals.h"
#include "tests/core/foundation/recording_opener.h"
#include "tests/support/scripted_http_server.h"

namespace {

// The server answers each check once, in scripted pieces.
using VersionServer = httptest::ScriptedHttpServer;
using httptest::local_socket;

// No length is announced, so by the rules of HTTP the body ends where the server closes the
// connection.
const std::string kHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";

class VersionCheck : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        G.version_check_host = "127.0.0.1";
    }

    // The port is known once the server exists, so this comes after its construction and before
    // the check.
    void point_at(const VersionServer& server) { G.version_check_port = server.port(); }
};

// ---- The check ----

TEST_F(VersionCheck, RequestIsOneGetWithHostAndVersionHeaders)
{
    VersionServer server({kHeaders + "[0.22.1.0]"});
    point_at(server);
    EXPECT_EQ(CheckForNewVersion(), 0);
    EXPECT_EQ(server.request(),
              "GET /zorvane/ver.php?id=2 HTTP/1.1\r\n"
              "Host: 127.0.0.1\r\n"
              "User-Agent: Zorvane-0.22.1.0\r\n"
              "Referer: Zorvane-0.22.1.0\r\n"
              "\r\n");
}

TEST_F(VersionCheck, AnsweredVersionIsComparedNumberByNumber)
{
    struct Case {
        std::string body;
        int expected;
        int online[4];  // the online fields afterwards; patch and build start as 7 and 9
    };
    const std::vector<Case> cases = {
        {"[0.22.1.0]", 0, {0, 22, 1, 0}},
        {"[0.22.1.1]", 1, {0, 22, 1, 1}},
        {"[0.23.0.0]", 1, {0, 23, 0, 0}},
        {"[0.21.9.9]", 0, {0, 21, 9, 9}},
        // A minor of 300 must not spill into the major when the numbers are compared.
        {"[0.21.300.0]", 0, {0, 21, 300, 0}},
        {"[0.22.0.999]", 0, {0, 22, 0, 999}},
        {"[128.0.0.0]", 1, {128, 0, 0, 0}},
        {"<p>Latest: [1.0]</p>", 1, {1, 0, 7, 9}},
        {"no version here", -1, {0, 0, 7, 9}},
        {"", -1, {0, 0, 7, 9}},
        {"[0.22.1.1", -1, {0, 0, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The check writes into the shared record, so each row starts afresh. 7 and 9 differ from
        // zero to tell a field left alone from one that was set to 0.
        G.online_version_major = 0;
        G.online_version_minor = 0;
        G.online_version_patch = 7;
        G.online_version_build = 9;
        VersionServer server({kHeaders + c.body});
        point_at(server);
        EXPECT_EQ(CheckForNewVersion(), c.expected);
        EXPECT_EQ(G.online_version_major, c.online[0]);
        EXPECT_EQ(G.online_version_minor, c.online[1]);
        EXPECT_EQ(G.online_version_patch, c.online[2]);
        EXPECT_EQ(G.online_version_build, c.online[3]);
    }
}

TEST_F(VersionCheck, AnswerSplitOverSeveralSendsIsReadWhole)
{
    VersionServer server({"HTTP/1.1 200 OK\r\n", "Content-Length: 10\r\n\r\n[0.2", "2.1", ".1]"});
    point_at(server);
    EXPECT_EQ(CheckForNewVersion(), 1);
    EXPECT_EQ(G.online_version_minor, 22);
    EXPECT_EQ(G.online_version_patch, 1);
    EXPECT_EQ(G.online_version_build, 1);
}

TEST_F(VersionCheck, RefusedConnectionAnswersMinusOne)
{
    int port = 0;
    // The socket holds its port without listening, so a connection is refused. It stays open until
    // after the check so that no other program can take the port meanwhile.
    int refusing = local_socket(false, &port);
    G.version_check_port = port;
    EXPECT_EQ(CheckForNewVersion(), -1);
    close(refusing);
}

TEST_F(VersionCheck, SilentServerAnswersMinusOneAtTheDeadline)
{
    // The server takes the request and never answers nor closes: only the check's own
    // deadline ends the wait (and with it the server, which then sees the client go).
    VersionServer server({}, true);
    point_at(server);
    EXPECT_EQ(CheckForNewVersion(), -1);
    // The request did arrive, so the -1 comes from the missing answer and not from a failed
    // connection.
    EXPECT_NE(server.request().find("GET /zorvane/ver.php"), std::string::npos);
}

TEST_F(VersionCheck, UnknownHostAndPortsOutOfRangeAnswerMinusOne)
{
    // Names under .invalid are reserved and do not resolve in the public DNS.
    G.version_check_host = "no-such-host.invalid";
    EXPECT_EQ(CheckForNewVersion(), -1);
    G.version_check_host = "127.0.0.1";
    // Cut to the 16 bits of a port, -1 would become 65535 and 65536 would become 0, so the range
    // has to be checked before any such conversion.
    for (int port : {0, -1, 65536}) {
        G.version_check_port = port;
        EXPECT_EQ(CheckForNewVersion(), -1) << port;
    }
}

// ---- The thread ----

// The download page is opened through a recording xdg-open first in PATH.
class VersionCheckThread : public VersionCheck {
protected:
    RecordingOpener opener;
};

TEST_F(VersionCheckThread, NewerVersionIsLoggedAndTheDownloadPageOpenedOnce)
{
    VersionServer server({kHeaders + "[0.23.4.5]"});
    point_at(server);
    // The thread's function is called directly on the test's thread, so its state and log lines
    // are complete when it returns.
    EXPECT_EQ(CheckForUpdateThreadProc(nullptr), nullptr);
    EXPECT_EQ(G.new_version_state.load(), 1);
    EXPECT_EQ(logged("[CHECKVERSION] Checking for new version..."), 1);
    EXPECT_EQ(logged("[CHECKVERSION] A new version is available online: 0.23.4.5"), 1);
    // The opener is a program of its own and may write its record after the call above has
    // returned, hence the wait.
    std::vector<std::string> opened = opener.wait_for_records();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(RecordingOpener::arguments_in(opened[0]),
              std::vector<std::string>{"http://127.0.0.1:" + std::to_string(server.port()) +
                                       "/zorvane/"});
}

TEST_F(VersionCheckThread, EachOutcomeLogsItsOneLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> answer;  // empty: a refusing port
        int state;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"same", {kHeaders + "[0.22.1.0]"}, 0, "[CHECKVERSION] Your version of Zorvane is up to date"},
        {"older", {kHeaders + "[0.21.300.0]"}, 0,
         "[CHECKVERSION] Your version of Zorvane is up to date"},
        {"no version", {kHeaders + "maintenance"}, -1,
         "[CHECKVERSION] Unable to connect to 127.0.0.1 - Check for new version failed."},
        {"refused", {}, -1,
         "[CHECKVERSION] Unable to connect to 127.0.0.1 - Check for new version failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        // 5 is no outcome of the check, so the expected state can only come from this run.
        G.new_version_state = 5;
        int refusing = -1;
        // The server is made on one branch only, yet must live until the check below has finished.
        std::unique_ptr<VersionServer> server;
        if (c.answer.empty()) {
            int port = 0;
            refusing = local_socket(false, &port);
            G.version_check_port = port;
        } else {
            server = std::make_unique<VersionServer>(c.answer);
            point_at(*server);
        }
        CheckForUpdateThreadProc(nullptr);
        EXPECT_EQ(G.new_version_state.load(), c.state);
        // The opening line and the outcome, nothing else; with the two counts below this rules out
        // a second message.
        ASSERT_EQ(lines_.size(), 2u);
        EXPECT_EQ(logged("[CHECKVERSION] Checking for new version..."), 1);
        EXPECT_EQ(logged(c.line), 1);
        if (refusing >= 0)
            close(refusing);
    }
    EXPECT_TRUE(opener.records().empty());
}

TEST_F(VersionCheckThread, NoVersionServerSkipsTheCheckWithOneLineAndNoConnection)
{
    int port = 0;
    // This socket does listen, so a connection attempted by mistake would succeed and be seen by
    // the poll below.
    int listening = local_socket(true, &port);
    G.version_check_host = "";
    G.version_check_port = port;
    G.new_version_state = 5;
    CheckForUpdateThreadProc(nullptr);
    EXPECT_EQ(CheckForNewVersion(), -1);
    // Two calls but one line: the direct check answers -1 without logging. The state keeps its 5
    // because the skip sets no outcome.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(logged("[CHECKVERSION] No version server set - check for new version skipped."), 1);
    EXPECT_EQ(G.new_version_state.load(), 5);
    // A connection would wait in the backlog, whether or not the client is gone.
    pollfd entry{listening, POLLIN, 0};
    // A listening socket becomes readable when a connection waits to be accepted; 0 with a zero
    // timeout means that none does.
    EXPECT_EQ(poll(&entry, 1, 0), 0);
    close(listening);
}

TEST_F(VersionCheckThread, ThreadStartsOnlyWhenTheCheckIsOnAndIsJoinedOnce)
{
    G.check_version = false;
    EXPECT_FALSE(StartVersionCheckThread());
    // A zero handle stands for no thread, and joining in that state does nothing.
    EXPECT_EQ(G.update_check_thread, pthread_t{});
    JoinVersionCheckThread();
    EXPECT_TRUE(lines_.empty());

    G.check_version = true;
    VersionServer server({kHeaders + "[0.22.1.0]"});
    point_at(server);
    ASSERT_TRUE(StartVersionCheckThread());
    EXPECT_NE(G.update_check_thread, pthread_t{});
    // The join comes before the state and the log are read, since until then the thread may still
    // be writing them.
    JoinVersionCheckThread();
    EXPECT_EQ(G.update_check_thread, pthread_t{});
    EXPECT_EQ(G.new_version_state.load(), 0);
    EXPECT_EQ(logged("[CHECKVERSION] Your version of Zorvane is up to date"), 1);
    // The handle was cleared by the first join, so this one returns at once. Joining the same
    // thread twice with pthread_join is undefined.
    JoinVersionCheckThread();
}

}  // namespace

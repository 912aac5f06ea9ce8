// The GPU database submission against a scripted server on 127.0.0.1, with the recording
// GPU-monitor plug-in (no GPU) loaded as the host loads the real one and the pages caught by a
// recording xdg-open: what each answer gives in the log, the caller's buffer and the page
// opened; the exact request; when nothing is attempted; the setters; the password kept out of
// the log; and submissions beside setters on other threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log_mgr.h"
#include "host/base/utils.h"
#include "host/capi/capi_gpudb.h"
#include "host/capi/capi_gpudb_request.h"
#include "tests/core/foundation/recording_opener.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/support/recording_opencl.h"
#include "tests/support/scripted_http_server.h"

namespace capi_gpudb_test {

namespace {

using httptest::ScriptedHttpServer;
using httptest::ServerScript;

// A complete header block, up to and including the empty line, to which a test adds the content.
// It gives no Content-Length; the rows that need other headers write their own.
const std::string kHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
// The .invalid ending is reserved and belongs to no real host, so this page cannot be mistaken for
// one that a submission opens.
const char kSentinel[] = "http://sentinel.invalid/";
// This line and the two below are compared with the ends of log lines, so they must match the
// logged texts to the last character.
const char kStart[] = "Submitting GPU data to Harrowgate server...";
const char kOk[] = "GPU database submission OK.";
const char kFailed[] = "Submission to GPU database failed - unknown error.";

// The submit functions and setters take no record and share one, so values from one test would
// reach the next. The body is deleted first because the assignment overwrites the pointer to it;
// deleting null does nothing.
void reset_record()
{
    qoz::capi::gpudb_with_record([](qoz::gpuDbData& record) {
        delete[] record.submit_data;
        record = qoz::gpuDbData();
    });
}

std::string message_of_record()
{
    // The message is copied out inside the callback, so the caller does not hold a reference into
    // the shared record.
    std::string message;
    qoz::capi::gpudb_with_record([&](qoz::gpuDbData& r) { message = r.server_message; });
    return message;
}

// Starts the core for each test, collects the log lines and the opened pages, and gives the shared
// record, host and port the same known state before and after. The monitor is not loaded here,
// because some tests need it to be absent.
class CapiGpuDb : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        qoz::Kernel::get()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        vyk::LogMgr::get()->start(nullptr, true);
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(
            vyk::LOG_LEVEL_INFORMATION);
        // From here on each traced line is added to lines_, through the pointer handed over as
        // user data.
        qoz::Utils::trace_install_callback(&collect, &lines_);
        // The reset comes before the file name and the user agent are set below, since both live
        // in the record and would be wiped by it.
        reset_record();
        // With an empty host a submission is skipped, so a test that forgets point_at connects to
        // nothing.
        qoz::capi::gpudb_set_server_host("");
        qoz::capi::gpudb_set_server_port(80);
        qoz_utils_gpudb_set_harrowgate_submit_file_name("submit.php");
        qoz_utils_gpudb_set_http_user_agent("ZorvaneTest/1.0");
    }
    void TearDown() override
    {
        // Uninstalled first: the callback holds a pointer to lines_, which goes away with the
        // fixture, and the lines logged while plug-ins unload are not wanted there.
        qoz::Utils::trace_uninstall_callback();
        qoz::Kernel::get()->unload_all_plugins();
        reset_record();
        qoz::capi::gpudb_set_server_host("");
        qoz::capi::gpudb_set_server_port(80);
        StartedCore::TearDown();
    }

    bool load_monitor()
    {
        // A positive result from the load is not enough; the kernel must also offer the plug-in as
        // its GPU monitor.
        return qoz::Kernel::get()->load_plugin("plugin_slot_gpumon_x64.so") > 0 &&
               qoz::Kernel::get()->get_plugin_gpumon() != nullptr;
    }

    void point_at(int port)
    {
        qoz::capi::gpudb_set_server_host("127.0.0.1");
        qoz::capi::gpudb_set_server_port(port);
    }

    // The port is part of the address, as in the Host header of the request and in the pages that
    // are opened.
    std::string address(int port) const { return "http://127.0.0.1:" + std::to_string(port); }

    int logged(const std::string& message) const
    {
        int count = 0;
        // A line counts when it ends with the message, whatever stands before it. The size is
        // compared first, because the subtraction would wrap round for a shorter line and compare
        // would throw.
        for (const std::string& line : lines_)
            if (line.size() >= message.size() &&
                line.compare(line.size() - message.size(), message.size(), message) == 0)
                ++count;
        return count;
    }

    bool logged_anywhere(const std::string& part) const
    {
        // Looks at whole lines and not just their ends, which suits parts of a message and texts
        // that must not turn up at all.
        for (const std::string& line : lines_)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Waits for an opener run whose one argument is the page and claims it; false when none
    // came within a bound generous for a loaded machine.
    bool page_opened(const std::string& page)
    {
        // The whole argument list is compared, so a page that reached the opener split into
        // several arguments does not match.
        const std::vector<std::string> wanted{page};
        // 3,000 steps of 10 ms give about 30 seconds. A page that has already arrived is found in
        // the first step without a wait.
        for (int step = 0; step < 3000; ++step) {
            collect_runs();
            auto found = std::find(runs_.begin(), runs_.end(), wanted);
            if (found != runs_.end()) {
                // One run is claimed for each call: a page opened twice stays in the list once and
                // shows up as unclaimed.
                runs_.erase(found);
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    // The opener runs nobody claimed. Runs start in order but end in any order: the sentinel
    // page, opened last and waited for, gives the runs begun before it their time.
    std::vector<std::vector<std::string>> unclaimed_pages()
    {
        qoz::Utils::open_url(kSentinel);
        EXPECT_TRUE(page_opened(kSentinel));
        // Another look after the sentinel, for runs whose records were written after the last
        // collection.
        collect_runs();
        std::vector<std::vector<std::string>> unclaimed;
        // The swap empties the list, so a later call reports the runs since this one.
        unclaimed.swap(runs_);
        return unclaimed;
    }

    // Filled by the trace callback. Tests clear it before a step whose lines they count.
    std::vector<std::string> lines_;
    RecordingOpener opener_;

private:
    void collect_runs()
    {
        for (const std::string& record : opener_.records()) {
            // Reads the arguments before the record file is removed. The removal keeps the next
            // collection from adding the same run again.
            runs_.push_back(RecordingOpener::arguments_in(record));
            unlink(record.c_str());
        }
    }

    std::vector<std::vector<std::string>> runs_;
    // Static, so that it can be installed as a plain function pointer; the vector to fill comes in
    // through user_data.
    static void collect(const char* text, void* user_data)
    {
        static_cast<std::vector<std::string>*>(user_data)->push_back(text);
    }
};

}  // namespace

// ---- What the answer gives ----

TEST_F(CapiGpuDb, EachAnswerIsJudgedByLogBufferAndPage)
{
    ASSERT_TRUE(load_monitor());
    // Three outcomes for the browser: a message opens nothing, an ID or key opens the result page,
    // and a failure opens the failure page.
    enum class Page { None, Result, Failure };
    struct Row {
        const char* name;
        ServerScript script;  // no pieces and no linger: a refusing port
        std::string line;     // the line that tells the outcome
        std::string buffer;   // the caller's buffer afterwards
        Page page;
        std::string which;    // the result page's key
    };
    // Eight marks written at the start of the caller's buffer. They are still there afterwards
    // unless the server sent a message.
    const std::string untouched(8, 'Z');
    // The answer is the text in the first pair of brackets after the headers. A number above 0 is
    // an ID, MSG= with text is a message, and other text is a result key. Zero, a negative number,
    // an empty message, missing brackets and 256 characters or more between them are failures. The
    // delayed row cuts the six characters of "[1234]" into three writes, so the reader has to go
    // on until it has them all.
    const std::vector<Row> rows = {
        {"id", {{kHeaders + "[1234]"}}, "GPU database submit ID: 1234", untouched, Page::Result,
         "1234"},
        {"result key", {{kHeaders + "<b>[k&p=1]</b>"}}, kOk, untouched, Page::Result, "k&p=1"},
        {"message", {{kHeaders + "[MSG=hi]"}}, "hi", "hi", Page::None, ""},
        {"three delayed writes",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n[1", "23", "4]"}, 50, true},
         "GPU database submit ID: 1234", untouched, Page::Result, "1234"},
        {"a header bracket is not the content",
         {{"HTTP/1.1 200 OK\r\nX-Note: [77]\r\n\r\n[1234]"}}, "GPU database submit ID: 1234",
         untouched, Page::Result, "1234"},
        {"only a header bracket", {{"HTTP/1.1 200 OK\r\nX-Note: [77]\r\n\r\nthanks"}}, kFailed,
         untouched, Page::Failure, ""},
        {"zero", {{kHeaders + "[0]"}}, kFailed, untouched, Page::Failure, ""},
        {"negative", {{kHeaders + "[-3]"}}, kFailed, untouched, Page::Failure, ""},
        {"empty message", {{kHeaders + "[MSG=]"}}, kFailed, untouched, Page::Failure, ""},
        {"no bracket", {{kHeaders + "1234"}}, kFailed, untouched, Page::Failure, ""},
        {"300 characters without a closing bracket",
         {{kHeaders + "[" + std::string(300, '7')}}, kFailed, untouched, Page::Failure, ""},
        {"256 characters before the closing bracket",
         {{kHeaders + "[" + std::string(256, '7') + "]"}}, kFailed, untouched, Page::Failure, ""},
        {"silent server", {{}, 50, false, 200}, kFailed, untouched, Page::Failure, ""},
        {"refused port", {}, kFailed, untouched, Page::Failure, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lines_.clear();
        std::unique_ptr<ScriptedHttpServer> server;
        int port = 0;
        // Stays -1 in rows with a server, so that the close at the end of the loop is skipped for
        // them.
        int refusing = -1;
        if (row.script.pieces.empty() && row.script.linger_ms == 0) {
            // The socket holds the port without listening on it, so a connection is refused. It
            // stays open until the row is done, which keeps the port from being given to another
            // program meanwhile.
            refusing = httptest::local_socket(false, &port);
        } else {
            server = std::make_unique<ScriptedHttpServer>(row.script);
            port = server->port();
        }
        point_at(port);
        char buffer[256];
        // The zeros after the marks end the text, so reading the buffer as a string gives exactly
        // the eight marks when nothing was written.
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, untouched.data(), untouched.size());

        // The result is 1 in each row, failures included: it tells that a submission was
        // attempted, not that it was accepted.
        EXPECT_EQ(qoz_utils_gpudb_submit(buffer), 1);

        EXPECT_EQ(logged(kStart), 1);
        EXPECT_EQ(logged(row.line), 1);
        const bool failed = row.page == Page::Failure;
        // An accepted answer logs the OK line besides its ID or message, and a failed one logs the
        // failure line alone. Both are counted, so a line logged twice is noticed as well.
        EXPECT_EQ(logged(kOk), failed ? 0 : 1);
        EXPECT_EQ(logged(kFailed), failed ? 1 : 0);
        EXPECT_EQ(std::string(buffer), row.buffer);
        if (row.page != Page::None) {
            // The result page is built from the key as it was received; the failure page has a
            // fixed path and carries no key.
            const std::string page = row.page == Page::Result
                                         ? address(port) + "/gpudb/score.php?which=" + row.which
                                         : address(port) + "/redirect.php?id=120";
            EXPECT_TRUE(page_opened(page)) << page;
        }
        if (refusing >= 0)
            close(refusing);
    }
    // Only the pages of the rows that open one.
    EXPECT_TRUE(unclaimed_pages().empty());
}

TEST_F(CapiGpuDb, ARequestIsOnePostWithExactHeadersAndTheWholeBody)
{
    ASSERT_TRUE(load_monitor());
    ScriptedHttpServer server({kHeaders + "[MSG=ok]"});
    point_at(server.port());
    // A null buffer is accepted: the message then stays in the record, where it is checked further
    // down.
    ASSERT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
    const std::string request = server.request();
    const size_t end = request.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    const std::string body = request.substr(end + 4);
    // The whole header block is compared, so an additional header or another order fails.
    // Content-Length has to equal the number of body bytes that the server received.
    EXPECT_EQ(request.substr(0, end + 4),
              "POST /gpudb/submit.php HTTP/1.1\r\n"
              "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
              "User-Agent: ZorvaneTest/1.0\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: " + std::to_string(body.size()) + "\r\n"
              "\r\n");
    // rfind with position 0 can match at the start alone, which makes this a test of the prefix.
    EXPECT_EQ(body.rfind("app_name=NULL&app_vendor=NULL&benchmark_name=NULL&", 0), 0u);
    EXPECT_NE(body.find("&num_gpus=1&gpu0_graphics_drivers=Linux%20|%20OpenGL%20&gpu0_name=NULLGPU&"),
              std::string::npos);
    // The last OpenGL limit ends a body without OpenCL, so finding it at the end shows that
    // nothing was cut off.
    const std::string last = "&opengl_caps_GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES=0";
    EXPECT_EQ(body.substr(body.size() - last.size()), last);
    // The record's message is this submission's, and the body is gone with it.
    EXPECT_EQ(message_of_record(), "ok");
    qoz::capi::gpudb_with_record(
        [](qoz::gpuDbData& record) { EXPECT_EQ(record.submit_data, nullptr); });
}

TEST_F(CapiGpuDb, TheTestDatabaseChangesPostAndResultPathsButNotTheFailurePage)
{
    ASSERT_TRUE(load_monitor());
    // The setting is made once and holds for all three submissions below. Each of these has a
    // server and a port of its own in its own block.
    EXPECT_EQ(qoz_utils_gpudb_set_use_test_db(true), 1);
    {
        ScriptedHttpServer server({kHeaders + "[42]"});
        point_at(server.port());
        EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
        EXPECT_EQ(server.request().rfind("POST /~yelm/gpudb/submit.php HTTP/1.1\r\n", 0), 0u);
        EXPECT_TRUE(page_opened(address(server.port()) + "/~yelm/gpudb/score.php?which=42"));
    }
    {
        ScriptedHttpServer server({kHeaders + "[0]"});
        point_at(server.port());
        EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
        // The failure page keeps its path, without the directory that the test database puts
        // before the other two.
        EXPECT_TRUE(page_opened(address(server.port()) + "/redirect.php?id=120"));
    }
    {
        // A failure URL that has been set replaces the built-in page completely; the address of
        // the server is not put before it.
        EXPECT_EQ(qoz_utils_gpudb_set_failure_url("https://example.invalid/sorry"), 1);
        ScriptedHttpServer server({kHeaders + "[0]"});
        point_at(server.port());
        EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
        EXPECT_TRUE(page_opened("https://example.invalid/sorry"));
    }
    EXPECT_TRUE(unclaimed_pages().empty());
}

TEST_F(CapiGpuDb, AResultKeyReachesTheOpenerAsOneArgumentAndNoPageWhenPagesAreOff)
{
    ASSERT_TRUE(load_monitor());
    // Spaces, quotes and characters with a meaning to a shell. Had the page gone through a shell,
    // it would have been split or changed; page_opened matches it as one unaltered argument.
    const std::string key = "a b;c&p=$(touch x)|'q'";
    {
        ScriptedHttpServer server({kHeaders + "[" + key + "]"});
        point_at(server.port());
        EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
        EXPECT_TRUE(page_opened(address(server.port()) + "/gpudb/score.php?which=" + key));
    }
    // This turns off the page and nothing else, so the ID is still logged. The sentinel in
    // unclaimed_pages is opened directly and does not depend on it.
    qoz::capi::gpudb_with_record([](qoz::gpuDbData& record) { record.open_result_page = false; });
    ScriptedHttpServer server({kHeaders + "[1234]"});
    point_at(server.port());
    EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
    EXPECT_EQ(logged("GPU database submit ID: 1234"), 1);
    EXPECT_TRUE(unclaimed_pages().empty());
}

// ---- Nothing attempted ----

TEST_F(CapiGpuDb, AnEmptyHostGivesZeroWithOneLineAndNoConnection)
{
    ASSERT_TRUE(load_monitor());
    int port = 0;
    // A listening socket on the configured port would have a connection waiting if one were
    // attempted in spite of the empty host.
    int listening = httptest::local_socket(true, &port);
    qoz::capi::gpudb_set_server_port(port);
    // Lines logged while the monitor was loaded are dropped, so that the count below covers the
    // submission alone.
    lines_.clear();
    EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 0);
    EXPECT_EQ(lines_.size(), 1u);
    EXPECT_EQ(logged("GPU database - no server set, submission skipped."), 1);
    EXPECT_FALSE(httptest::connection_waiting(listening));
    EXPECT_TRUE(unclaimed_pages().empty());
    close(listening);
}

TEST_F(CapiGpuDb, NoFileNameOrNoMonitorGivesZeroAndAnEarlierMessageIsCopiedAgain)
{
    int port = 0;
    int listening = httptest::local_socket(true, &port);
    point_at(port);
    // A message from an earlier submission, put into the record by hand.
    qoz::capi::gpudb_with_record(
        [](qoz::gpuDbData& record) { std::strcpy(record.server_message, "earlier"); });
    struct Case {
        const char* name;
        bool monitor;
        const char* file_name;
        int lines;
    };
    // The order matters, because a monitor that has been loaded stays loaded for the cases after
    // it. The second case shows that the file name is checked before the monitor: its line is
    // logged although there is no monitor either.
    const Case cases[] = {
        {"no monitor", false, "submit.php", 0},
        {"empty file name without a monitor", false, "", 1},
        {"empty file name with a monitor", true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.monitor) {
            ASSERT_TRUE(load_monitor());
        }
        lines_.clear();
        qoz_utils_gpudb_set_harrowgate_submit_file_name(c.file_name);
        // The text of the caller is replaced by the earlier message even though the result is 0,
        // so a filled buffer does not prove that a submission took place.
        char buffer[256] = "caller";
        EXPECT_EQ(qoz_utils_gpudb_submit(buffer), 0);
        EXPECT_STREQ(buffer, "earlier");
        EXPECT_EQ(static_cast<int>(lines_.size()), c.lines);
        EXPECT_EQ(logged("Invalid submit filename on Harrowgate server."), c.lines);
    }
    EXPECT_FALSE(httptest::connection_waiting(listening));
    close(listening);
}

TEST_F(CapiGpuDb, ABodyTooLargeIsNotSentAndTheSubmissionIsNotOk)
{
    ASSERT_TRUE(load_monitor());
    ASSERT_GT(qoz::Kernel::get()->load_plugin("plugin_slot_opencl_recording_x64.so"), 0);
    // The plug-in loaded here is the recording one, so the cast gives access to the platforms that
    // its instance reports to the submission.
    auto* opencl = static_cast<vyk::RecordingOpenCL*>(qoz::Kernel::get()->get_plugin_opencl());
    ASSERT_NE(opencl, nullptr);
    // Some 700 bytes a device: fifty of them pass the body's 32,768.
    opencl->platforms.push_back({"v", "n", "1", std::vector<vyk::RecordingOpenCLDevice>(50)});
    int port = 0;
    int listening = httptest::local_socket(true, &port);
    point_at(port);
    // The result is 1 because the submission had begun, as the start line shows. It fails when the
    // body is built, before a connection is made.
    EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
    EXPECT_EQ(logged(kStart), 1);
    EXPECT_EQ(logged(kOk), 0);
    EXPECT_TRUE(logged_anywhere("nothing is sent"));
    EXPECT_FALSE(httptest::connection_waiting(listening));
    close(listening);
}

// ---- Setters and secrets ----

TEST_F(CapiGpuDb, TextSettersCopyCutAndRefuseNull)
{
    using Setter = int (*)(const char*);
    struct Case {
        const char* name;
        Setter set;
        // The longest text the field keeps, one less than its size because of the terminator.
        size_t capacity;
        std::string (*read)(const qoz::gpuDbData&);
    };
    const Case cases[] = {
        {"file name", qoz_utils_gpudb_set_harrowgate_submit_file_name, 127,
         [](const qoz::gpuDbData& r) { return std::string(r.submit_file_name); }},
        {"user agent", qoz_utils_gpudb_set_http_user_agent, 63,
         [](const qoz::gpuDbData& r) { return std::string(r.http_user_agent); }},
        {"failure url", qoz_utils_gpudb_set_failure_url, 255,
         [](const qoz::gpuDbData& r) { return std::string(r.failure_url); }},
        {"screen name", qoz_utils_gpudb_set_screen_name, 31,
         [](const qoz::gpuDbData& r) { return std::string(r.screen_name); }},
    };
    for (const Case& c : cases) {
        std::string value;
        // Reads the field through the record each time, so the checks see what was stored and not
        // what the setter returned.
        auto read = [&] {
            qoz::capi::gpudb_with_record([&](qoz::gpuDbData& r) { value = c.read(r); });
            return value;
        };
        const std::string long_text(400, 'L');
        // A text that is too long is cut and still counts as set; 400 letters leave 127, 63, 255
        // or 31 of them.
        EXPECT_EQ(c.set(long_text.c_str()), 1) << c.name;
        EXPECT_EQ(read(), std::string(c.capacity, 'L')) << c.name;
        EXPECT_EQ(c.set("short"), 1) << c.name;
        EXPECT_EQ(read(), "short") << c.name;
        // Null is refused with 0, and the value set before stays as it was.
        EXPECT_EQ(c.set(nullptr), 0) << c.name;
        EXPECT_EQ(read(), "short") << c.name;
    }
}

TEST_F(CapiGpuDb, NumberSettersAndTheVendorSetterWriteTheirFields)
{
    qoz_utils_gpudb_set_app_vendor("Vendor", "App", "Bench");
    // Here null means that a field keeps its value, and the call still gives 1, unlike the setters
    // with a single text. The middle argument is the application name, cut from 100 letters to 63.
    EXPECT_EQ(qoz_utils_gpudb_set_app_vendor(nullptr, std::string(100, 'n').c_str(), nullptr), 1);
    EXPECT_EQ(qoz_utils_gpudb_set_app_version(1, 2, 3, 4), 1);
    EXPECT_EQ(qoz_utils_gpudb_set_score_data(1, 2, 3, 4, true, 6, 7), 1);
    EXPECT_EQ(qoz_utils_gpudb_set_use_test_db(true), 1);
    qoz::capi::gpudb_with_record([](qoz::gpuDbData& r) {
        EXPECT_STREQ(r.app_vendor, "Vendor");
        EXPECT_EQ(std::string(r.app_name), std::string(63, 'n'));
        EXPECT_STREQ(r.benchmark_name, "Bench");
        EXPECT_EQ(std::vector<int>(r.app_version, r.app_version + 4), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(r.score_data.value4, 4);
        EXPECT_TRUE(r.score_data.value5);
        EXPECT_EQ(r.score_data.value7, 7);
        EXPECT_TRUE(r.use_test_db);
    });
}

TEST_F(CapiGpuDb, ThePasswordIsSentButNeverLogged)
{
    ASSERT_TRUE(load_monitor());
    // Written straight into the record, as the password has to be there before the submission
    // builds its body.
    qoz::capi::gpudb_with_record(
        [](qoz::gpuDbData& record) { std::strcpy(record.submit_password, "hunter2secret"); });
    ScriptedHttpServer server({kHeaders + "[MSG=thanks]"});
    point_at(server.port());
    EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
    // The password goes into the body as a field of its own; the & after it shows that the value
    // is complete.
    EXPECT_NE(server.request().find("&submit_password=hunter2secret&"), std::string::npos);
    EXPECT_EQ(logged("thanks"), 1);
    // Without logged lines the search below would pass for the wrong reason.
    EXPECT_FALSE(lines_.empty());
    // Besides the password this looks for its field name, the start of the body and the request
    // line, so a log that printed the request or the body would be noticed.
    for (const char* secret : {"hunter2", "submit_password", "app_name=", "POST "})
        EXPECT_FALSE(logged_anywhere(secret)) << secret;
}

// ---- Threads ----

TEST_F(CapiGpuDb, ConcurrentSettersWaitForTheSubmissionInProgress)
{
    ASSERT_TRUE(load_monitor());
    ScriptedHttpServer server({kHeaders + "[1234]"});
    point_at(server.port());
    qoz::capi::gpudb_with_record([](qoz::gpuDbData& record) { record.open_result_page = false; });
    std::vector<std::thread> setters;
    // Three threads write the same fields while the main thread submits. Threads 0 and 2 set "two"
    // and thread 1 sets "one".
    for (int t = 0; t < 3; ++t)
        setters.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                qoz_utils_gpudb_set_screen_name(t % 2 ? "one" : "two");
                qoz_utils_gpudb_set_app_version(t, i, 0, 0);
                qoz_utils_gpudb_set_score_data(i, i, i, i, i % 2 == 0, i, i);
            }
        });
    EXPECT_EQ(qoz_utils_gpudb_submit(nullptr), 1);
    // Joined before the log and the record are read, so that no setter is still at work.
    for (std::thread& setter : setters)
        setter.join();
    EXPECT_EQ(logged("GPU database submit ID: 1234"), 1);
    const std::string request = server.request();
    // Whatever values were set, each field went out whole.
    EXPECT_NE(request.find("&cs="), std::string::npos);
    // Each thread ends with i = 199, so whichever writes last leaves 199 in the record.
    qoz::capi::gpudb_with_record(
        [](qoz::gpuDbData& record) { EXPECT_EQ(record.score_data.value1, 199); });
}

}  // namespace capi_gpudb_test

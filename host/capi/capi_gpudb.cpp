// The GPU database submission; see capi_gpudb.h.
#include "host/capi/capi_gpudb.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "host/base/utils.h"
#include "host/capi/capi_gpudb_answer.h"
#include "host/capi/capi_gpudb_request.h"
#include "host/capi/capi_lookup.h"
#include "host/core/http_exchange.h"

namespace qoz {

namespace {

// The exchange's one bound: lookup, connection, request and answer together.
const std::chrono::milliseconds kSubmitTimeLimit(5000);
// Caps the whole answer, headers included, while read_gpudb_answer takes at most 255 characters
// between the brackets, so most of this is room for headers and page text.
const size_t kAnswerLimit = 16384;

// Guards the record, the server setting and each whole submission.
std::mutex g_lock;
// Keeps its settings from one submission to the next; the body in submit_data lives only while a
// submission runs.
gpuDbData g_record;
// The helpers below read the host and port without locking, so whoever calls them must already
// hold g_lock.
std::string g_server_host;
int g_server_port = 80;

// Copies at most size - 1 characters and clears the rest, so the field stays terminated.
void copy_field(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

// The array reference lets the compiler deduce N from the field itself, so the cut always matches
// the field's declared size. The lock is taken here and std::mutex is not recursive: a caller must
// not already hold g_lock.
template <size_t N>
int set_text(char (&field)[N], const char* text)
{
    if (!text)
        return 0;
    std::lock_guard<std::mutex> guard(g_lock);
    copy_field(field, N, text);
    return 1;
}

// "http://" and the server, with its port when it is not HTTP's own.
std::string server_address()
{
    std::string address = g_server_host;
    if (g_server_port != 80)
        address += ":" + std::to_string(g_server_port);
    return address;
}

// Both paths end in a slash because the file name is appended directly. The POST and the result
// page share this choice, so a test submission is also looked up in the test database.
std::string gpudb_path(const gpuDbData& data)
{
    return data.use_test_db ? "/~yelm/gpudb/" : "/gpudb/";
}

// The text goes into the query unescaped: a result key holds "&p", and its "&" has to start a
// further parameter. A key "57&p=x" ends the address in "which=57&p=x".
std::string result_page(const gpuDbData& data, const std::string& which)
{
    return "http://" + server_address() + gpudb_path(data) + "score.php?which=" + which;
}

std::string failure_page(const gpuDbData& data)
{
    // The host's own address wins and is used unchanged. strnlen stops at the field's end, so a
    // field filled to its last byte through gpudb_with_record is not read past.
    if (data.failure_url[0] != '\0')
        return std::string(data.failure_url, strnlen(data.failure_url, sizeof data.failure_url));
    return "http://" + server_address() + "/redirect.php?id=120";
}

void show(const gpuDbData& data, const std::string& page)
{
    if (data.open_result_page && !page.empty())
        Utils::open_url(page.c_str());
}

// The request as it goes out; never logged, as it carries the body and its password field.
std::string request_for(const gpuDbData& data)
{
    // Relies on the zero terminator that _gpudb_forge_submit_data guarantees. The length must
    // equal the bytes appended after the blank line, and that append stops at the same first zero.
    const size_t body_length = std::strlen(data.submit_data);
    return "POST " + gpudb_path(data) + data.submit_file_name + " HTTP/1.1\r\n" +
           "Host: " + server_address() + "\r\n" +
           "User-Agent: " + data.http_user_agent + "\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body_length) + "\r\n" +
           "\r\n" + data.submit_data;
}

// What the answer tells, in the order it is looked at; false when the submission failed.
bool report(const gpuDbData& data, int result)
{
    // The key is tested before the number because a stored key comes with result 0, which would
    // otherwise end in the error branch. The buffers must have been cleared before the exchange,
    // or an older key would be reported here.
    if (data.result_string[0] != '\0') {
        show(data, result_page(data, data.result_string));
    } else if (result >= 1) {
        Utils::tracef("GPU database submit ID: %d", result);
        show(data, result_page(data, std::to_string(result)));
    } else if (data.server_message[0] != '\0') {
        // The server's text is passed as an argument, not as the pattern, so a percent sign in it
        // is printed and not interpreted. A message counts as a handled answer although its result
        // is -1.
        Utils::tracef("%s", data.server_message);
    } else {
        // Reached with no key, no message and a result below 1: no connection, an answer without
        // brackets, or content without a positive number.
        Utils::tracef_error("Submission to GPU database failed - unknown error.");
        show(data, failure_page(data));
        return false;
    }
    return true;
}

}  // namespace

// Expects g_lock to be held and the body to be forged already. The result alone does not tell a
// message from a failed exchange, as both give -1; report() tells them apart by server_message.
int _gpudb_submit_data(gpuDbData* data)
{
    if (!data || !data->submit_data)
        return -1;
    HttpExchange exchange;
    exchange.host = g_server_host;
    exchange.port = g_server_port;
    exchange.request = request_for(*data);
    exchange.answer_limit = kAnswerLimit;
    exchange.time_limit = kSubmitTimeLimit;
    std::string answer;
    if (http_exchange(exchange, &answer) != HttpOutcome::Answered) {
        Utils::tracef_error("GPU database - unable to reach the server %s.",
                            server_address().c_str());
        return -1;
    }
    if (answer.empty())
        return -1;
    return read_gpudb_answer(answer, data);
}

bool GPU_DB_Submit(vyk::GpuMonitor* monitor, vyk::OpenCLPlugin* opencl, gpuDbData* data)
{
    // These checks come before the buffers are cleared, so a submission that is not attempted
    // leaves the previous key and message in the record.
    if (!data)
        return false;
    if (data->submit_file_name[0] == '\0') {
        Utils::tracef_error("Invalid submit filename on Harrowgate server.");
        return false;
    }
    if (!monitor)
        return false;
    if (g_server_host.empty()) {
        Utils::tracef("GPU database - no server set, submission skipped.");
        return false;
    }
    Utils::tracef("Submitting GPU data to Harrowgate server...");
    // report() judges by which buffer is filled, so what an earlier answer left must go before the
    // new exchange.
    data->clear_message_buffers();
    // Stays true when the body cannot be forged, which keeps the closing "OK" line out of the log;
    // the function still returns true, as an attempt was made.
    bool failed = true;
    // report() takes the record by reference and runs after the inner call has returned, so it
    // sees the key or message that this answer stored.
    if (_gpudb_forge_submit_data(monitor, opencl, data))
        failed = !report(*data, _gpudb_submit_data(data));
    // Runs whether or not the exchange succeeded, so the body does not outlive the submission.
    _gpudb_free_submit_data(data);
    if (!failed)
        Utils::tracef("GPU database submission OK.");
    return true;
}

namespace capi {

void gpudb_set_server_host(const std::string& host)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_server_host = host;
}

void gpudb_set_server_port(int port)
{
    if (port < 1 || port > 65535)
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_server_port = port;
}

// Returns a copy made under the lock, so the caller's text stays valid when another thread changes
// the host.
std::string gpudb_server_host()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_server_host;
}

int gpudb_server_port()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_server_port;
}

// The visitor runs with g_lock held, so it must not call the setters, the server functions or
// qoz_utils_gpudb_submit: they lock the same non-recursive mutex. The reference should not be used
// after the visit ends.
void gpudb_with_record(const std::function<void(gpuDbData& record)>& visit)
{
    std::lock_guard<std::mutex> guard(g_lock);
    visit(g_record);
}

}  // namespace capi
}  // namespace qoz

using qoz::g_lock;
using qoz::g_record;

extern "C" {

int qoz_utils_gpudb_set_use_test_db(bool state)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_record.use_test_db = state;
    return 1;
}

int qoz_utils_gpudb_set_harrowgate_submit_file_name(const char* name)
{
    return qoz::set_text(g_record.submit_file_name, name);
}

int qoz_utils_gpudb_set_http_user_agent(const char* user_agent)
{
    return qoz::set_text(g_record.http_user_agent, user_agent);
}

int qoz_utils_gpudb_set_failure_url(const char* url)
{
    return qoz::set_text(g_record.failure_url, url);
}

int qoz_utils_gpudb_set_screen_name(const char* name)
{
    return qoz::set_text(g_record.screen_name, name);
}

// One lock spans the three copies, so a submission on another thread never sees a new vendor with
// an old application name.
int qoz_utils_gpudb_set_app_vendor(const char* vendor, const char* app_name,
                                   const char* benchmark_name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (vendor)
        qoz::copy_field(g_record.app_vendor, sizeof g_record.app_vendor, vendor);
    if (app_name)
        qoz::copy_field(g_record.app_name, sizeof g_record.app_name, app_name);
    if (benchmark_name)
        qoz::copy_field(g_record.benchmark_name, sizeof g_record.benchmark_name, benchmark_name);
    return 1;
}

int qoz_utils_gpudb_set_app_version(int major, int minor, int patch, int build)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const int version[4] = {major, minor, patch, build};
    std::memcpy(g_record.app_version, version, sizeof version);
    return 1;
}

int qoz_utils_gpudb_set_score_data(int value1, int value2, int value3, int value4, bool value5,
                                   int value6, int value7)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Storing a score does not get it sent: the form carries it only when score_mode is on, and
    // this setter leaves that flag alone.
    g_record.score_data = {value1, value2, value3, value4, value5, value6, value7};
    return 1;
}

int qoz_utils_gpudb_submit(char* message)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Without an OpenCL plug-in the submission still runs and the form lacks its OpenCL part;
    // without a GPU monitor nothing is attempted. The lock is held throughout, so setters on other
    // threads wait.
    const bool attempted = qoz::GPU_DB_Submit(qoz::capi::gpu_monitor_plugin(),
                                              qoz::capi::opencl_plugin(), &g_record);
    // The message and its terminator only: callers count on room for 255 bytes, no more.
    if (message && g_record.server_message[0] != '\0') {
        // The search stops one byte short of the field's end, so length + 1 never exceeds the
        // field. A message "Thanks" copies 7 bytes and leaves the rest of the caller's buffer
        // untouched.
        const size_t length = strnlen(g_record.server_message, sizeof g_record.server_message - 1);
        std::memcpy(message, g_record.server_message, length + 1);
    }
    return attempted ? 1 : 0;
}

}  // extern "C"

// The host program's small services; see utils.h.
#include "app/utils.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/structures.h"
#include "core/base/append_file.h"
#include "core/base/regular_file.h"
#include "core/base/utils.h"
#include "host/base/utils.h"
#include "host/core/http_exchange.h"

// ---- Decimal integers ----

bool ParseDecimalInt(const char* text, int* value)
{
    if (!text)
        return false;
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    if (number > INT_MAX)
        number = INT_MAX;
    if (number < INT_MIN)
        number = INT_MIN;
    *value = static_cast<int>(number);
    return true;
}

// ---- Folders ----

namespace {

bool is_folder(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool MakeFolderWithParents(const std::string& path, std::string* reason)
{
    if (path.empty()) {
        *reason = "no folder is named";
        return false;
    }
    // Each folder from the top down: a part that exists already is passed over.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && part.back() != '/' && !is_folder(part) &&
            ::mkdir(part.c_str(), 0777) != 0 && !(errno == EEXIST && is_folder(part))) {
            *reason = errno == EEXIST ? part + " is not a folder" : std::strerror(errno);
            return false;
        }
        if (end == std::string::npos)
            return true;
    }
}

// ---- Benchmark score file ----

namespace {

const char kScoreFileName[] = "_zorvane_scores.csv";
const char kScoreHeader[] =
    "DemoName,Platform,Renderer,ApiVersion,Width,Height,Fullscreen,AntiAliasing,Duration,"
    "MaxGpuTemp,Score,AvgFPS,MinFPS,MaxFPS\n";

// A text that would split the column or the line is quoted, its quotes doubled; any other
// stays as it is, so the file reads as it always has.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Truncated toward zero; a rate that no int holds (not a number, out of range) reads 0.
int fps_column(float fps)
{
    if (!std::isfinite(fps) || std::fabs(fps) >= 2147483648.0f)
        return 0;
    return static_cast<int>(fps);
}

std::string score_line()
{
    const std::string texts[] = {G.benchmark_demo_name, G.platform_name, G.benchmark_renderer,
                                 G.benchmark_api_version};
    std::string line;
    for (const std::string& text : texts)
        line += csv_field(text) + ",";
    const int numbers[] = {G.window_width, G.window_height};
    for (int number : numbers)
        line += std::to_string(number) + ",";
    line += G.fullscreen ? "YES," : "NO,";
    line += csv_field(G.msaa) + ",";
    // MaxGpuTemp stays 0: no GPU temperature is recorded during a run.
    const int rest[] = {G.benchmark_duration_ms, 0, G.benchmark_score, fps_column(G.fps_avg),
                        fps_column(G.fps_min), fps_column(G.fps_max)};
    for (int number : rest)
        line += std::to_string(number) + ",";
    line.back() = '\n';
    return line;
}

}  // namespace

bool Log_Score()
{
    std::string path = G.app_bundle_folder + "/" + kScoreFileName;
    // Only a missing file is new: one that exists but is empty gets no header. Looked at, not
    // opened: opening a named pipe to read waits for a writer.
    struct stat info;
    bool is_new = stat(path.c_str(), &info) != 0;
    const char* refusal = nullptr;
    FILE* file = vyk::utils::open_regular_file_to_append(path.c_str(), false, &refusal);
    if (!file) {
        // A file that does not open (no folder, no permission) is told by the answer alone; a
        // name held by a pipe, a device or a link to nothing is worth the line.
        if (!vyk::utils::is_regular_file(path.c_str()) &&
            !vyk::utils::is_missing_file(path.c_str()))
            qoz::Utils::tracef_error("Score file %s could not be written: %s.", path.c_str(),
                                     refusal);
        return false;
    }
    std::string text = is_new ? kScoreHeader : "";
    text += score_line();
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

namespace {

// ---- Online version check ----

// This program's version, sent with the request and compared with the server's.
const int kOwnVersion[4] = {0, 22, 1, 0};
// Resolving, connecting and reading share this one limit, so an offline machine or a silent
// server neither holds up the program's exit (which joins the thread) nor waits forever.
const std::chrono::seconds kCheckTimeLimit(3);
const size_t kAnswerLimit = 65536;

// Once a "]" follows the first "[", more of the answer cannot change what is read from it,
// so a server that keeps the connection open is not waited for.
bool holds_whole_version(const std::string& answer)
{
    size_t open = answer.find('[');
    return open != std::string::npos && answer.find(']', open) != std::string::npos;
}

std::string version_request(const std::string& host)
{
    char version[64];
    std::snprintf(version, sizeof version, "Zorvane-%d.%d.%d.%d", kOwnVersion[0],
                  kOwnVersion[1], kOwnVersion[2], kOwnVersion[3]);
    return "GET /zorvane/ver.php?id=2 HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + version +
           "\r\nReferer: " + version + "\r\n\r\n";
}

// Reads "[%d.%d.%d.%d]" from the "[" on, one number after the other: a number that does not
// read (or does not fit an int) ends the reading and the rest keep their values.
void read_version(const char* text, int numbers[4])
{
    const char* at = text + 1;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *at++ != '.')
            return;
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(at, &end, 10);
        if (end == at || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return;
        numbers[i] = static_cast<int>(value);
        at = end;
    }
}

// The numbers are compared in order rather than packed into one integer, where a minor or
// patch of 256 or more spilled into the number before it.
int compare_answer(const std::string& answer)
{
    size_t open = answer.find('[');
    if (open == std::string::npos || answer.find(']') == std::string::npos)
        return -1;
    int numbers[4] = {G.online_version_major, G.online_version_minor, G.online_version_patch,
                      G.online_version_build};
    read_version(answer.c_str() + open, numbers);
    G.online_version_major = numbers[0];
    G.online_version_minor = numbers[1];
    G.online_version_patch = numbers[2];
    G.online_version_build = numbers[3];
    return std::lexicographical_compare(kOwnVersion, kOwnVersion + 4, numbers, numbers + 4) ? 1
                                                                                            : 0;
}

std::string download_page()
{
    std::string page = "http://" + G.version_check_host;
    if (G.version_check_port != 80)
        page += ":" + std::to_string(G.version_check_port);
    return page + "/zorvane/";
}

}  // namespace

int CheckForNewVersion()
{
    const std::string& host = G.version_check_host;
    int port = G.version_check_port;
    if (host.empty() || port <= 0 || port > 65535)
        return -1;
    qoz::HttpExchange exchange;
    exchange.host = host;
    exchange.port = port;
    exchange.request = version_request(host);
    exchange.answer_limit = kAnswerLimit;
    exchange.time_limit = kCheckTimeLimit;
    exchange.enough = holds_whole_version;
    std::string answer;
    if (qoz::http_exchange(exchange, &answer) != qoz::HttpOutcome::Answered)
        return -1;
    return compare_answer(answer);
}

void* CheckForUpdateThreadProc(void* /*argument*/)
{
    if (G.version_check_host.empty()) {
        qoz::Utils::tracef("[CHECKVERSION] No version server set - check for new version skipped.");
        return nullptr;
    }
    qoz::Utils::tracef("[CHECKVERSION] Checking for new version...");
    int state = CheckForNewVersion();
    G.new_version_state = state;
    if (state == 0) {
        qoz::Utils::tracef("[CHECKVERSION] Your version of %s is up to date", "Zorvane");
    } else if (state > 0) {
        qoz::Utils::tracef("[CHECKVERSION] A new version is available online: %d.%d.%d.%d",
                           G.online_version_major, G.online_version_minor,
                           G.online_version_patch, G.online_version_build);
        vyk::utils::open_url(download_page().c_str());
    } else {
        qoz::Utils::tracef("[CHECKVERSION] Unable to connect to %s - Check for new version failed.",
                           G.version_check_host.c_str());
    }
    return nullptr;
}

bool StartVersionCheckThread()
{
    if (!G.check_version)
        return false;
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, &CheckForUpdateThreadProc, nullptr) != 0)
        return false;
    G.update_check_thread = thread;
    return true;
}

void JoinVersionCheckThread()
{
    if (G.update_check_thread == pthread_t{})
        return;
    pthread_join(G.update_check_thread, nullptr);
    G.update_check_thread = pthread_t{};
}

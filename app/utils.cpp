// The host program's small services; see utils.h.
#include "app/utils.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/structures.h"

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
    // Only a missing file is new: one that exists but is empty gets no header.
    FILE* probe = std::fopen(path.c_str(), "r");
    bool is_new = probe == nullptr;
    if (probe)
        std::fclose(probe);
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::string text = is_new ? kScoreHeader : "";
    text += score_line();
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// The closing table of `make bench`: every target of the benchmarks with the figure measured
// for it and whether it meets it. Reads the `bench: <name> <value> <unit>` lines of the
// benchmark programs' output files; a figure no program printed shows as missing.
//
//   bench_summary <output file>...
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Figure {
    double value = 0.0;
    // As the program printed it.
    std::string text;
    std::string unit;
    // Set when the figure was measured but must not be read.
    std::string void_reason;
};

using Figures = std::map<std::string, Figure>;

// What a ratio is made of, shown beside it: two times, two frame rates shown as times, or two
// instruction counts in millions.
enum class Parts { NONE, TIMES, RATES, MILLIONS };

// A target row: `figure` (a median) at most `limit`; a row without limit is reported beside
// the row above it. `over` names the engine's figure and the one it is held against, `names`
// says what each is.
struct Row {
    const char* label;
    const char* figure;
    double limit;
    const char* target;
    Parts parts;
    const char* over[2];
    const char* names[2];
};

constexpr double NO_LIMIT = -1.0;

// The frame-cost and start-up targets read the instruction counts, which hold from run to run
// on a shared machine; the time ratios measured with them are shown beside (bench/README.md).
const Row ROWS[] = {
    {"frame cost, 1,000 draws, engine / C twin", "frame_cost_instructions_ratio_1000", 1.10,
     "<= 1.10", Parts::MILLIONS, {"frame_instructions_engine_1000", "frame_instructions_raw_1000"},
     {"zorvane", "C twin"}},
    {"  in time", "frame_cost_ratio_1000", NO_LIMIT, "beside", Parts::RATES,
     {"frame_fps_engine_1000", "frame_fps_raw_1000"}, {"zorvane", "C twin"}},
    {"frame cost, 1,000 draws, engine / Lua twin", "frame_cost_instructions_lua_ratio_1000", 1.05,
     "<= 1.05", Parts::MILLIONS, {"frame_instructions_engine_1000", "frame_instructions_lua_1000"},
     {"zorvane", "Lua twin"}},
    {"  in time", "frame_cost_lua_ratio_1000", NO_LIMIT, "beside", Parts::RATES,
     {"frame_fps_engine_1000", "frame_fps_lua_1000"}, {"zorvane", "Lua twin"}},
    {"frame cost, 10,000 draws, engine / C twin", "frame_cost_instructions_ratio_10000", 1.10,
     "<= 1.10", Parts::MILLIONS,
     {"frame_instructions_engine_10000", "frame_instructions_raw_10000"}, {"zorvane", "C twin"}},
    {"  in time", "frame_cost_ratio_10000", NO_LIMIT, "beside", Parts::RATES,
     {"frame_fps_engine_10000", "frame_fps_raw_10000"}, {"zorvane", "C twin"}},
    {"frame cost, 10,000 draws, engine / Lua twin", "frame_cost_instructions_lua_ratio_10000",
     1.05, "<= 1.05", Parts::MILLIONS,
     {"frame_instructions_engine_10000", "frame_instructions_lua_10000"}, {"zorvane", "Lua twin"}},
    {"  in time", "frame_cost_lua_ratio_10000", NO_LIMIT, "beside", Parts::RATES,
     {"frame_fps_engine_10000", "frame_fps_lua_10000"}, {"zorvane", "Lua twin"}},
    {"set_position per call / fair twin", "script_call_set_position_fair_ratio", 1.3, "<= 1.3",
     Parts::NONE, {nullptr, nullptr}, {nullptr, nullptr}},
    {"uniform4f per call / fair twin", "script_call_uniform4f_fair_ratio", 1.3, "<= 1.3",
     Parts::NONE, {nullptr, nullptr}, {nullptr, nullptr}},
    {"start, first finished frame and exit, zorvane / LÖVE", "start_up_instructions_love_ratio",
     0.8, "<= 0.8", Parts::MILLIONS, {"start_up_instructions_engine", "start_up_instructions_love"},
     {"zorvane", "LÖVE"}},
    {"  in time", "start_up_love_ratio", NO_LIMIT, "beside", Parts::TIMES,
     {"start_up_ms_engine", "start_up_ms_love"}, {"zorvane", "LÖVE"}},
    {"first finished frame alone, zorvane / LÖVE", "first_frame_instructions_love_ratio", 0.8,
     "<= 0.8", Parts::MILLIONS, {"first_frame_instructions_engine", "first_frame_instructions_love"},
     {"zorvane", "LÖVE"}},
    {"  in time", "first_frame_love_ratio", NO_LIMIT, "beside", Parts::TIMES,
     {"first_frame_ms_engine", "first_frame_ms_love"}, {"zorvane", "LÖVE"}},
    {"peak memory, examples/hello.xml headless 3 s", "peak_memory_hello", 120.0, "<= 120 MiB",
     Parts::NONE, {nullptr, nullptr}, {nullptr, nullptr}},
    {"live update, engine's own share of the showing frame", "live_update_engine_share", 1.0,
     "<= 1 ms", Parts::NONE, {nullptr, nullptr}, {nullptr, nullptr}},
    {"  latency / (frame + 20 ms)", "live_update_budget_ratio", NO_LIMIT, "beside", Parts::TIMES,
     {"live_update_latency", "live_update_frame_time"}, {"latency", "frame"}},
    {"frame, watched 50 MB file unchanged / small file", "live_watch_large_frame_ratio", 1.10,
     "<= 1.10", Parts::RATES, {"live_watch_fps_large", "live_watch_fps_small"},
     {"50 MB file", "small file"}},
};

void read_figures(const char* path, Figures* figures)
{
    std::ifstream in(path);
    if (!in)
        std::fprintf(stderr, "bench_summary: cannot read %s\n", path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string head, name, value;
        if (!(words >> head >> name >> value) || head != "bench:")
            continue;
        Figure figure;
        if (value == "void") {
            words >> figure.void_reason;
            figure.void_reason = "void: " + figure.void_reason;
        } else {
            figure.value = std::stod(value);
            figure.text = value;
            words >> figure.unit;
        }
        (*figures)[name] = figure;
    }
}

std::string shown(const Figure& figure)
{
    return figure.unit.empty() || figure.unit == "x" ? figure.text
                                                     : figure.text + " " + figure.unit;
}

// The two parts of a ratio, as "(zorvane a ms, twin b ms)".
std::string beside(const Row& row, const Figures& figures)
{
    if (row.parts == Parts::NONE)
        return "";
    double values[2] = {};
    for (int k = 0; k < 2; ++k) {
        const auto found = figures.find(row.over[k]);
        if (found == figures.end() || !found->second.void_reason.empty() ||
            found->second.value <= 0.0)
            return "";
        values[k] = row.parts == Parts::RATES ? 1000.0 / found->second.value : found->second.value;
    }
    const char* unit = row.parts == Parts::MILLIONS ? "M" : "ms";
    char text[96];
    std::snprintf(text, sizeof text, "(%s %.1f %s, %s %.1f %s)", row.names[0], values[0], unit,
                  row.names[1], values[1], unit);
    return text;
}

// Pads to a width in characters, not bytes: the labels hold non-ASCII letters.
std::string padded(const std::string& text, size_t width)
{
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return text + std::string(width > characters ? width - characters : 0, ' ');
}

}  // namespace

int main(int argc, char** argv)
{
    Figures figures;
    for (int i = 1; i < argc; ++i)
        read_figures(argv[i], &figures);
    std::printf("\n== Targets ==\n%s %s %s %s\n", padded("figure", 54).c_str(),
                padded("target", 11).c_str(), padded("measured", 46).c_str(), "verdict");
    int rows = 0, met = 0;
    for (const Row& row : ROWS) {
        const auto found = figures.find(row.figure);
        std::string measured = "missing: " + std::string(row.figure);
        std::string verdict = row.limit == NO_LIMIT ? "" : "MISSING";
        if (found != figures.end() && !found->second.void_reason.empty()) {
            measured = found->second.void_reason;
            verdict = row.limit == NO_LIMIT ? "" : "VOID";
        } else if (found != figures.end()) {
            measured = shown(found->second) + " " + beside(row, figures);
            const bool meets = found->second.value <= row.limit;
            if (row.limit != NO_LIMIT)
                verdict = meets ? "met" : "MISSED";
            met += row.limit != NO_LIMIT && meets;
        }
        rows += row.limit != NO_LIMIT;
        std::printf("%s %s %s %s\n", padded(row.label, 54).c_str(), padded(row.target, 11).c_str(),
                    padded(measured, 46).c_str(), verdict.c_str());
    }
    std::printf("%d of %d targets met (medians of interleaved runs; bench/README.md)\n", met, rows);
    return 0;
}

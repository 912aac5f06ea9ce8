// Frame cost, start-up, scene load and peak memory: the program zorvane against its raw twin
// (bench_raw_twin), for frame cost against its Lua twin too (the same program's `lua-` modes)
// and, for start-up, against LÖVE (Debian's `love`) when it is installed. Each
// measurement runs several times, the programs taking turns so that drift on the machine hits
// them alike. Figures and their meaning: bench/README.md.
//
//   bench_frame [frame_ms] [runs]            every figure (defaults: 1500 ms a frame run, 7 runs;
//                                            the 10,000-draw runs last twice frame_ms)
//   bench_frame engine-picture <scene> <frame> <file>
//                                            runs the program in this process and writes its
//                                            frame <frame> as raw RGBA through the render
//                                            thread's frame hook
//   bench_frame engine-count <scene> <frames>
//                                            runs the program in this process, its frames for
//                                            callgrind to count (bench/counted_frames.h)
//                                            through the frame hook, then ends it
#include <GL/gl.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/render_thread.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "bench/bench_process.h"
#include "bench/bench_report.h"
#include "bench/callgrind_count.h"
#include "bench/counted_frames.h"
#include "bench/frame_workload.h"
#include "bench/load_workload.h"
#include "bench/start_up_workload.h"
#include "host/capi/app_data.h"
#include "platform/platform_gl.h"

namespace {

using bench::BenchProcess;
using bench::BenchReport;
using bench::CallgrindCount;
using bench::CountedFrames;
using bench::FrameWorkload;
using bench::LoadWorkload;
using bench::StartUpWorkload;

struct DrawCount {
    int draws;
    // The run's duration in frame_ms: a 10,000-draw frame takes about 100 ms on llvmpipe
    // here, several times that on a loaded machine, and a rate wants ten frames or more.
    int duration_factor;
    // Frames whose instructions callgrind counts: enough that the Lua collector's steps, which
    // fall into some frames and not others, weigh little (a 10,000-draw frame takes callgrind
    // about 8 s here).
    int counted_frames;
};
const DrawCount DRAW_COUNTS[] = {{1, 1, 20}, {100, 1, 10}, {1000, 1, 4}, {10000, 2, 1}};

// A twin the engine's frames are held against: the raw twin issues the draws from C, the Lua
// twin runs the scene's own scripts through a minimal binding. `ratio` prefixes the figure of
// engine frame time / twin frame time, `instructions_ratio` the same of their instructions a
// frame.
struct FrameTwinKind {
    const char* name;
    const char* frames_mode;
    const char* picture_mode;
    const char* count_mode;
    const char* ratio;
    const char* instructions_ratio;
    const char* what;
};
const FrameTwinKind FRAME_TWINS[] = {
    {"raw", "frames", "picture", "count", "frame_cost_ratio_", "frame_cost_instructions_ratio_",
     "raw twin (C)"},
    {"lua", "lua-frames", "lua-picture", "lua-count", "frame_cost_lua_ratio_",
     "frame_cost_instructions_lua_ratio_", "Lua twin"},
};
// Callgrind's options for a count of frames: the program instruments and counts its drawing
// thread itself, from its first counted frame on (bench/counted_frames.h).
const std::vector<std::string> FRAME_COUNT_OPTIONS = {"--instr-atstart=no",
                                                      "--collect-atstart=no"};
// For a count of a whole start-up: a part ends right before each swap, and the first swap of
// every program shows its first finished frame.
const std::vector<std::string> START_UP_COUNT_OPTIONS = {"--dump-before=SDL_GL_SwapWindow"};
// Late enough that every lazy first-draw compilation of the driver is behind both pictures.
const int PICTURE_FRAME = 3;
const int LOAD_COUNT = 100;
// The heap of both programs in the frame-cost runs. llvmpipe allocates a block of about
// 100 KiB for every draw whose fragment-shader constants change and frees it later. Left to
// itself, glibc serves such blocks from per-thread heaps that it grows, trims and unmaps again,
// so that draws fault fresh pages in, and whether a run falls into that or not changes from
// run to run: the same program at 1,000 draws ran at 6 or at 90
// frames a second, the engine in the slow mode more often than the twin. One heap that is
// never trimmed keeps every run of both programs on the same footing: a frame costs the
// programs' and the driver's own work.
const char* const STEADY_HEAP = "GLIBC_TUNABLES=glibc.malloc.arena_max=1:"
                                "glibc.malloc.mmap_threshold=33554432:"
                                "glibc.malloc.trim_threshold=268435456";
// The resident-memory run: the example scene, headless, for a few seconds; the highest peak of
// its runs.
const char* const MEMORY_SCENE = ZORVANE_EXAMPLES_DIR "/hello.xml";
const int MEMORY_RUN_MS = 3000;
const int MEMORY_RUNS = 3;

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// ---- The engine's picture, read in this process ----

std::atomic<int> g_frames{0};
int g_picture_frame = 0;
std::string g_picture_path;

void capture_frame(QOZAPP_Window* window)
{
    if (++g_frames != g_picture_frame)
        return;
    const int width = window->current_width.load();
    const int height = window->current_height.load();
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    platform::gl_finish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    write(g_picture_path, std::string(rgba.begin(), rgba.end()));
    qoz_app_set_stop_demo_state(true);
}

// The program's own main on the scene, as the program zorvane runs it.
int run_program(const char* scene)
{
    std::string demofile = std::string("/demofile=\"") + scene + "\"";
    std::string words[] = {"zorvane", "/no_online_check", demofile};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int status = zorvane_main(static_cast<int>(argv.size()) - 1, argv.data());
    // As the program itself ends: a render thread left running must not meet the static
    // destructors.
    if (G.thread_left_running) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

int engine_picture(const char* scene, int frame, const char* path)
{
    g_picture_frame = frame;
    g_picture_path = path;
    g_render_thread_frame_hook = &capture_frame;
    return run_program(scene);
}

// ---- The engine's frames counted by callgrind, in this process ----

CountedFrames* g_counted_frames = nullptr;

void count_frame(QOZAPP_Window*)
{
    if (!g_counted_frames->frame_ended())
        qoz_app_set_stop_demo_state(true);
}

int engine_count(const char* scene, int counted)
{
    CountedFrames frames(counted);
    g_counted_frames = &frames;
    g_render_thread_frame_hook = &count_frame;
    return run_program(scene);
}

// ---- Runs ----

// One program of a timed comparison, and how to run it once.
struct Contender {
    std::string name;
    BenchProcess::Launch launch;
};

// Whole runs of each contender in turn; index 0 is the engine. The ratios are the engine's
// time over contender k's, of the turns where both ended well.
struct WholeRunTimes {
    explicit WholeRunTimes(size_t contenders)
        : cpu_ms(contenders), exit_ms(contenders), frame_ms(contenders),
          exit_ratios(contenders), frame_ratios(contenders)
    {
    }

    // Notes contender k's run of one turn; results[0] is the engine's of the same turn.
    void add(size_t k, const std::vector<BenchProcess::Result>& results);

    std::vector<std::vector<double>> cpu_ms;
    std::vector<std::vector<double>> exit_ms;
    std::vector<std::vector<double>> frame_ms;
    std::vector<std::vector<double>> exit_ratios;
    std::vector<std::vector<double>> frame_ratios;
};

class Bench {
public:
    Bench(double frame_ms, int runs) : frame_ms_(frame_ms), runs_(runs)
    {
        char pattern[] = "/tmp/zorvane_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        folder_ = made ? made : "/tmp";
        bin_ = BenchProcess::executable_folder();
    }

    ~Bench()
    {
        if (folder_ != "/tmp")
            std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    void frame_cost(BenchReport& report);
    void start_up(BenchReport& report);
    void scene_load(BenchReport& report);
    void peak_memory(BenchReport& report);

private:
    struct FrameRun {
        bool ok = false;
        double fps = 0.0;
    };
    static FrameRun frame_rate(bool reported, int frames, double seconds);

    std::string app_folder(const std::string& name) const
    {
        const std::string path = folder_ + "/" + name;
        std::system(("mkdir -p '" + path + "'").c_str());
        return path;
    }

    // `variables` are added to the environment; `marker` is the line whose arrival is timed.
    BenchProcess::Launch engine_launch(const std::string& app,
                                       const std::vector<std::string>& args,
                                       const std::vector<std::string>& variables = {},
                                       const std::string& marker = "") const
    {
        std::vector<std::string> arguments{"/no_online_check"};
        arguments.insert(arguments.end(), args.begin(), args.end());
        std::vector<std::string> environment = engine_environment(app);
        environment.insert(environment.end(), variables.begin(), variables.end());
        return {bin_ + "/zorvane", arguments, environment, app + "/stdout.txt", "", marker};
    }

    BenchProcess::Result run_engine(const std::string& app, const std::vector<std::string>& args,
                                    const std::vector<std::string>& variables = {})
    {
        std::remove((app + "/_zorvane_log.txt").c_str());
        return BenchProcess::run(engine_launch(app, args, variables));
    }

    // `output` names the file of its standard output in the temporary folder (twins that run
    // at once need one each).
    BenchProcess::Launch twin_launch(const std::vector<std::string>& args,
                                     const std::vector<std::string>& variables = {},
                                     const std::string& marker = "",
                                     const std::string& output = "twin") const
    {
        std::vector<std::string> environment{"SDL_VIDEODRIVER=offscreen"};
        environment.insert(environment.end(), variables.begin(), variables.end());
        return {bin_ + "/bench_raw_twin", args, environment,
                folder_ + "/" + output + "_stdout.txt", "", marker};
    }

    BenchProcess::Result run_twin(const std::vector<std::string>& args,
                                  const std::vector<std::string>& variables = {})
    {
        return BenchProcess::run(twin_launch(args, variables));
    }

    // Its messages (ALSA's, when the machine has no sound card) go to a file.
    BenchProcess::Launch love_launch(const std::string& love, const std::string& game) const
    {
        return {love,
                {game},
                {"SDL_VIDEODRIVER=offscreen"},
                folder_ + "/love_stdout.txt",
                folder_ + "/love_stderr.txt",
                StartUpWorkload::FIRST_FRAME_MARKER};
    }

    std::vector<std::string> engine_environment(const std::string& app) const
    {
        return {"ZORVANE_APP_DIR=" + app, "SDL_VIDEODRIVER=offscreen"};
    }

    FrameRun engine_frames(const std::string& app, const std::string& scene, int duration_ms);
    FrameRun twin_frames(const FrameTwinKind& twin, int draws, int duration_ms);
    // Where a program's frame-cost picture goes: `who` is "engine" or a twin's name.
    std::string picture_path(const std::string& who, int draws) const;
    std::string engine_picture_fault(int draws, const std::string& app, const std::string& scene);
    std::string twin_picture_fault(const FrameTwinKind& twin, int draws);
    void count_frame_instructions(BenchReport& report, const DrawCount& count,
                                  const std::string& app, const std::string& scene,
                                  const std::string* faults);
    void count_start_up_instructions(BenchReport& report,
                                     const std::vector<Contender>& contenders);
    WholeRunTimes time_whole_runs(const std::vector<Contender>& contenders) const;
    std::string love_game();

    double frame_ms_;
    int runs_;
    std::string folder_;
    std::string bin_;
};

std::string demofile(const std::string& scene) { return "/demofile=\"" + scene + "\""; }

// A run's frame rate, when the process ended well and reported at least two frames. Both
// programs count `frames` started and `seconds` from the first frame's start to the last one's:
// frames - 1 whole frames in that time. (frames / seconds would count one frame too many, a
// bias that differs between two runs of a few frames each, as at 10,000 draws.)
Bench::FrameRun Bench::frame_rate(bool reported, int frames, double seconds)
{
    FrameRun run;
    if (!reported || frames < 2 || seconds <= 0.0)
        return run;
    run.ok = true;
    run.fps = (frames - 1) / seconds;
    return run;
}

// The render thread's own count: frames started, and the time from the start of the frames
// (right before the first) to the last frame's start.
Bench::FrameRun Bench::engine_frames(const std::string& app, const std::string& scene,
                                     int duration_ms)
{
    const BenchProcess::Result result = run_engine(
        app, {demofile(scene), "/benchmark_duration_ms=" + std::to_string(duration_ms)},
        {STEADY_HEAP});
    const std::string log = read(app + "/_zorvane_log.txt");
    const std::string marker = "Exit from render thread - frames: ";
    const size_t at = log.rfind(marker);
    int frames = 0;
    double seconds = 0.0;
    const bool reported = result.exit_code == 0 && at != std::string::npos &&
                          std::sscanf(log.c_str() + at + marker.size(),
                                      "%d - elapsed time: %lf sec", &frames, &seconds) == 2;
    return frame_rate(reported, frames, seconds);
}

Bench::FrameRun Bench::twin_frames(const FrameTwinKind& twin, int draws, int duration_ms)
{
    const BenchProcess::Result result = run_twin(
        {twin.frames_mode, std::to_string(draws), std::to_string(duration_ms)}, {STEADY_HEAP});
    int frames = 0;
    double seconds = 0.0;
    const bool reported = result.exit_code == 0 &&
                          std::sscanf(read(folder_ + "/twin_stdout.txt").c_str(),
                                      "frames %d seconds %lf", &frames, &seconds) == 2;
    return frame_rate(reported, frames, seconds);
}

std::string Bench::picture_path(const std::string& who, int draws) const
{
    return folder_ + "/" + who + "_" + std::to_string(draws) + ".rgba";
}

// Empty when the engine's picture was read, else why it was not.
std::string Bench::engine_picture_fault(int draws, const std::string& app, const std::string& scene)
{
    const std::string path = picture_path("engine", draws);
    const BenchProcess::Result engine = BenchProcess::run(
        {bin_ + "/bench_frame",
         {"engine-picture", scene, std::to_string(PICTURE_FRAME), path},
         engine_environment(app),
         app + "/stdout.txt",
         "",
         ""});
    return engine.exit_code != 0 || read(path).empty() ? "no-engine-picture" : "";
}

// Empty when the twin's picture is the engine's, else why its figures of this count are void.
std::string Bench::twin_picture_fault(const FrameTwinKind& twin, int draws)
{
    const std::string path = picture_path(twin.name, draws);
    const BenchProcess::Result result =
        run_twin({twin.picture_mode, std::to_string(draws), std::to_string(PICTURE_FRAME), path});
    const std::string engine_rgba = read(picture_path("engine", draws));
    const std::string twin_rgba = read(path);
    if (result.exit_code != 0 || twin_rgba.empty())
        return "no-" + std::string(twin.name) + "-twin-picture";
    if (engine_rgba.size() != twin_rgba.size())
        return "picture-sizes-differ";
    size_t differing = 0;
    for (size_t p = 0; p < engine_rgba.size(); p += 4)
        differing += engine_rgba.compare(p, 4, twin_rgba, p, 4) != 0;
    if (differing == 0)
        return "";
    return "pictures-differ-in-" + std::to_string(differing) + "-pixels";
}

// Per draw count: the pictures first, then runs of the engine and of each twin whose picture
// matches, in turns.
void Bench::frame_cost(BenchReport& report)
{
    constexpr size_t TWINS = std::size(FRAME_TWINS);
    for (const DrawCount& count : DRAW_COUNTS) {
        const int draws = count.draws;
        const int duration_ms = static_cast<int>(frame_ms_) * count.duration_factor;
        const std::string n = std::to_string(draws);
        const std::string app = app_folder("frame_" + n);
        const std::string scene = app + "/frame_scene.xml";
        write(scene, FrameWorkload(draws).scene_xml());
        const std::string fps_meaning = "frames per second, " + n + " draws a frame";
        const std::string engine_fault = engine_picture_fault(draws, app, scene);
        std::string faults[TWINS];
        bool any_twin = false;
        for (size_t k = 0; k < TWINS; ++k) {
            faults[k] = engine_fault.empty() ? twin_picture_fault(FRAME_TWINS[k], draws)
                                             : engine_fault;
            any_twin = any_twin || faults[k].empty();
        }
        std::vector<double> engine_fps, twin_fps[TWINS], ratios[TWINS];
        for (int r = 0; r < runs_ && any_twin; ++r) {
            // The engine runs first in even rounds and last in odd ones, so that what a run
            // leaves behind (warm caches, a clock that has ramped up) favours neither side.
            const bool engine_first = r % 2 == 0;
            FrameRun engine;
            if (engine_first)
                engine = engine_frames(app, scene, duration_ms);
            FrameRun twins[TWINS];
            for (size_t k = 0; k < TWINS; ++k)
                if (faults[k].empty())
                    twins[k] = twin_frames(FRAME_TWINS[k], draws, duration_ms);
            if (!engine_first)
                engine = engine_frames(app, scene, duration_ms);
            for (size_t k = 0; k < TWINS; ++k) {
                if (!faults[k].empty() || !engine.ok || !twins[k].ok)
                    continue;
                twin_fps[k].push_back(twins[k].fps);
                ratios[k].push_back(twins[k].fps / engine.fps);
            }
            if (engine.ok)
                engine_fps.push_back(engine.fps);
        }
        if (any_twin)
            count_frame_instructions(report, count, app, scene, faults);
        if (engine_fps.empty())
            report.add_void("frame_fps_engine_" + n, any_twin ? "runs-failed" : engine_fault,
                            fps_meaning);
        else
            report.add_samples("frame_fps_engine_" + n, engine_fps, "fps",
                               "zorvane, " + fps_meaning);
        for (size_t k = 0; k < TWINS; ++k) {
            const FrameTwinKind& twin = FRAME_TWINS[k];
            const std::string fps_name = std::string("frame_fps_") + twin.name + "_" + n;
            const std::string ratio_name = twin.ratio + n;
            const std::string ratio_meaning =
                "engine frame time / " + std::string(twin.what) + " frame time, " + n + " draws";
            const std::string fault = faults[k].empty() ? "runs-failed" : faults[k];
            if (ratios[k].empty()) {
                report.add_void(fps_name, fault, fps_meaning);
                report.add_void(ratio_name, fault, ratio_meaning);
                continue;
            }
            report.add_samples(fps_name, twin_fps[k], "fps", twin.what + (", " + fps_meaning));
            report.add_samples(ratio_name, ratios[k], "x", ratio_meaning);
        }
    }
}

// The instructions a frame on the drawing thread, counted by callgrind, of the engine and of each
// twin whose picture matches, all at once: `frame_instructions_<who>_<N>` (millions) and the
// engine's count over each twin's. The same from run to run, where the frame rates are not.
void Bench::count_frame_instructions(BenchReport& report, const DrawCount& count,
                                     const std::string& app, const std::string& scene,
                                     const std::string* faults)
{
    const std::string n = std::to_string(count.draws);
    const std::string frames = std::to_string(count.counted_frames);
    const std::string valgrind = CallgrindCount::find_valgrind();
    const std::string meaning = "instructions a frame on the drawing thread (millions), " + n +
                                " draws, counted by callgrind";
    std::vector<std::string> engine_variables = engine_environment(app);
    engine_variables.push_back(STEADY_HEAP);
    std::vector<std::unique_ptr<CallgrindCount>> counts;
    if (!valgrind.empty()) {
        counts.emplace_back(new CallgrindCount(
            valgrind,
            {bin_ + "/bench_frame", {"engine-count", scene, frames}, engine_variables,
             app + "/count_stdout.txt", "", ""},
            FRAME_COUNT_OPTIONS, folder_ + "/engine_" + n + ".callgrind"));
        for (size_t k = 0; k < std::size(FRAME_TWINS); ++k) {
            const FrameTwinKind& twin = FRAME_TWINS[k];
            counts.emplace_back(
                faults[k].empty()
                    ? new CallgrindCount(valgrind,
                                         twin_launch({twin.count_mode, n, frames}, {STEADY_HEAP},
                                                     "", std::string("count_") + twin.name),
                                         FRAME_COUNT_OPTIONS,
                                         folder_ + "/" + twin.name + "_" + n + ".callgrind")
                    : nullptr);
        }
    }
    // Millions a frame; 0 when not counted.
    std::vector<double> per_frame;
    for (const std::unique_ptr<CallgrindCount>& counting : counts) {
        const CallgrindCount::Counts counted =
            counting ? counting->wait() : CallgrindCount::Counts();
        per_frame.push_back(counted.ok ? counted.total() / count.counted_frames / 1e6 : 0.0);
    }
    const std::string fault = valgrind.empty() ? "valgrind-not-installed" : "count-failed";
    const double engine = per_frame.empty() ? 0.0 : per_frame[0];
    if (engine > 0.0)
        report.add_value("frame_instructions_engine_" + n, engine, "M", "zorvane, " + meaning);
    else
        report.add_void("frame_instructions_engine_" + n, fault, "zorvane, " + meaning);
    for (size_t k = 0; k < std::size(FRAME_TWINS); ++k) {
        const FrameTwinKind& twin = FRAME_TWINS[k];
        const std::string name = std::string("frame_instructions_") + twin.name + "_" + n;
        const std::string ratio_name = twin.instructions_ratio + n;
        const std::string ratio_meaning = "engine / " + std::string(twin.what) + ", " + meaning;
        const double own = per_frame.size() > k + 1 ? per_frame[k + 1] : 0.0;
        const std::string own_fault = faults[k].empty() ? fault : faults[k];
        if (own <= 0.0 || engine <= 0.0) {
            if (own > 0.0)
                report.add_value(name, own, "M", twin.what + (", " + meaning));
            else
                report.add_void(name, own_fault, twin.what + (", " + meaning));
            report.add_void(ratio_name, engine <= 0.0 ? fault : own_fault, ratio_meaning);
            continue;
        }
        report.add_value(name, own, "M", twin.what + (", " + meaning));
        report.add_value(ratio_name, engine / own, "x", ratio_meaning);
    }
}

void WholeRunTimes::add(size_t k, const std::vector<BenchProcess::Result>& results)
{
    const BenchProcess::Result& own = results[k];
    if (own.exit_code != 0)
        return;
    const bool framed = own.marker_seconds >= 0.0;
    cpu_ms[k].push_back(own.cpu_seconds * 1000.0);
    exit_ms[k].push_back(own.seconds * 1000.0);
    if (framed)
        frame_ms[k].push_back(own.marker_seconds * 1000.0);
    const BenchProcess::Result& engine = results[0];
    if (k == 0 || engine.exit_code != 0)
        return;
    exit_ratios[k].push_back(engine.seconds / own.seconds);
    if (framed && engine.marker_seconds >= 0.0)
        frame_ratios[k].push_back(engine.marker_seconds / own.marker_seconds);
}

// Whole runs from the start of the process to its exit and, when it says so, to its first
// finished frame: the contenders in turns, after one unmeasured run of each that fills the
// file caches.
WholeRunTimes Bench::time_whole_runs(const std::vector<Contender>& contenders) const
{
    WholeRunTimes times(contenders.size());
    for (const Contender& contender : contenders)
        BenchProcess::run(contender.launch);
    const size_t count = contenders.size();
    for (int r = 0; r < runs_; ++r) {
        // Forward in even rounds, backward in odd ones, as in the frame-cost runs.
        std::vector<BenchProcess::Result> results(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t k = r % 2 == 0 ? i : count - 1 - i;
            results[k] = BenchProcess::run(contenders[k].launch);
        }
        for (size_t k = 0; k < count; ++k)
            times.add(k, results);
    }
    return times;
}

// `<figure>_ms_<contender>` per contender and the engine's ratio to each other one:
// `<figure>_ratio` to the raw twin, `<figure>_<contender>_ratio` to the others.
void report_times(BenchReport& report, const std::string& figure,
                  const std::vector<Contender>& contenders,
                  const std::vector<std::vector<double>>& ms,
                  const std::vector<std::vector<double>>& ratios, const std::string& what)
{
    for (size_t k = 0; k < contenders.size(); ++k) {
        const std::string& name = contenders[k].name;
        const std::string ms_name = figure + "_ms_" + name;
        if (ms[k].empty())
            report.add_void(ms_name, "runs-failed", name + ", " + what);
        else
            report.add_samples(ms_name, ms[k], "ms", name + ", " + what);
        if (k == 0)
            continue;
        const std::string ratio_name =
            name == "raw" ? figure + "_ratio" : figure + "_" + name + "_ratio";
        const std::string meaning = "engine time / " + name + " time, " + what;
        if (ratios[k].empty())
            report.add_void(ratio_name, "runs-failed", meaning);
        else
            report.add_samples(ratio_name, ratios[k], "x", meaning);
    }
}

// `<figure>_cpu_ms_<contender>`: the processor time of the runs, all threads. Beside the wall
// time it shows how much of a run was spent waiting.
void report_processor_times(BenchReport& report, const std::string& figure,
                            const std::vector<Contender>& contenders,
                            const std::vector<std::vector<double>>& cpu_ms,
                            const std::string& what)
{
    for (size_t k = 0; k < contenders.size(); ++k) {
        const std::string& name = contenders[k].name;
        if (!cpu_ms[k].empty())
            report.add_samples(figure + "_cpu_ms_" + name, cpu_ms[k], "ms",
                               name + ", processor time, " + what);
    }
}

// The LÖVE game folder of the start-up run; empty when it could not be written.
std::string Bench::love_game()
{
    const std::string game = app_folder("love_start_up");
    const bool written = write(game + "/conf.lua", StartUpWorkload::love_conf_lua()) &&
                         write(game + "/main.lua", StartUpWorkload::love_main_lua());
    return written ? game : "";
}

void Bench::start_up(BenchReport& report)
{
    const std::string app = app_folder("start_up");
    const std::string scene = app + "/start_up.xml";
    const std::string marker = StartUpWorkload::FIRST_FRAME_MARKER;
    write(scene, StartUpWorkload::engine_scene_xml());
    std::vector<Contender> contenders{
        {"engine", engine_launch(app, {demofile(scene)}, {}, marker)},
        {"raw", twin_launch({"startup"}, {}, marker)}};
    const std::string love = BenchProcess::find_in_path("love");
    const std::string game = love.empty() ? "" : love_game();
    if (!game.empty())
        contenders.push_back({"love", love_launch(love, game)});
    const WholeRunTimes times = time_whole_runs(contenders);
    report_times(report, "start_up", contenders, times.exit_ms, times.exit_ratios,
                 "start, first finished frame, exit");
    report_times(report, "first_frame", contenders, times.frame_ms, times.frame_ratios,
                 "start to first finished frame");
    report_processor_times(report, "start_up", contenders, times.cpu_ms,
                           "start, first finished frame, exit");
    count_start_up_instructions(report, contenders);
    if (game.empty()) {
        const std::string reason = love.empty() ? "love-not-installed" : "love-game-not-written";
        report.add_void("start_up_love_ratio", reason, "engine time / LÖVE time, start to exit");
        report.add_void("first_frame_love_ratio", reason,
                        "engine time / LÖVE time, start to first finished frame");
    }
}

// Whole start-ups of every contender under callgrind, all at once, after the timed runs (the
// file caches and Mesa's shader cache are full): `start_up_instructions_<contender>` and
// `first_frame_instructions_<contender>` (millions, every thread of the process) and the engine's
// counts over each other contender's, named as the time ratios with `_instructions` added.
void Bench::count_start_up_instructions(BenchReport& report,
                                        const std::vector<Contender>& contenders)
{
    const std::string valgrind = CallgrindCount::find_valgrind();
    std::vector<std::unique_ptr<CallgrindCount>> counts;
    for (const Contender& contender : contenders)
        if (!valgrind.empty())
            counts.emplace_back(new CallgrindCount(valgrind, contender.launch,
                                                   START_UP_COUNT_OPTIONS,
                                                   folder_ + "/start_up_" + contender.name +
                                                       ".callgrind"));
    // Millions, start to exit and start to the first swap; 0 when not counted.
    std::vector<double> whole(contenders.size()), first(contenders.size());
    for (size_t k = 0; k < counts.size(); ++k) {
        const CallgrindCount::Counts counted = counts[k]->wait();
        if (!counted.ok || counted.parts.size() < 2)
            continue;
        whole[k] = counted.total() / 1e6;
        first[k] = counted.parts[0] / 1e6;
    }
    const std::string fault = valgrind.empty() ? "valgrind-not-installed" : "count-failed";
    const struct {
        const char* figure;
        const std::vector<double>& millions;
        const char* what;
    } figures[] = {{"start_up", whole, "start, first finished frame, exit"},
                   {"first_frame", first, "start to first finished frame"}};
    for (const auto& figure : figures) {
        const std::string meaning =
            std::string("instructions (millions), all threads, counted by callgrind, ") +
            figure.what;
        for (size_t k = 0; k < contenders.size(); ++k) {
            const std::string& name = contenders[k].name;
            const std::string count_name = figure.figure + std::string("_instructions_") + name;
            const double own = figure.millions[k];
            if (own > 0.0)
                report.add_value(count_name, own, "M", name + ", " + meaning);
            else
                report.add_void(count_name, fault, name + ", " + meaning);
            if (k == 0)
                continue;
            const std::string ratio_name = figure.figure + std::string("_instructions") +
                                           (name == "raw" ? "" : "_" + name) + "_ratio";
            const double engine = figure.millions[0];
            if (own > 0.0 && engine > 0.0)
                report.add_value(ratio_name, engine / own, "x", "engine / " + name + ", " + meaning);
            else
                report.add_void(ratio_name, fault, "engine / " + name + ", " + meaning);
        }
    }
}

void Bench::scene_load(BenchReport& report)
{
    const std::string app = app_folder("scene_load");
    const LoadWorkload workload(app, LOAD_COUNT);
    if (!workload.write_files()) {
        report.add_void("scene_load_ratio", "files-not-written", "scene load");
        return;
    }
    const std::vector<Contender> contenders{
        {"engine", engine_launch(app, {demofile(workload.scene_path())})},
        {"raw", twin_launch({"load", app, std::to_string(LOAD_COUNT)})}};
    const WholeRunTimes times = time_whole_runs(contenders);
    report_times(report, "scene_load", contenders, times.exit_ms, times.exit_ratios,
                 "100 programs, 100 textures, 100 scripts: start to first finished frame and "
                 "exit");
}

// The operating system's high-water mark of the process's resident memory (wait4's
// ru_maxrss), so that no sampling can miss the peak.
void Bench::peak_memory(BenchReport& report)
{
    const std::string app = app_folder("peak_memory");
    const std::string meaning = "peak resident memory, examples/hello.xml headless for " +
                                std::to_string(MEMORY_RUN_MS / 1000) + " s (highest of " +
                                std::to_string(MEMORY_RUNS) + " runs)";
    std::vector<double> peaks;
    for (int r = 0; r < MEMORY_RUNS; ++r) {
        const BenchProcess::Result result = run_engine(
            app, {demofile(MEMORY_SCENE), "/benchmark_duration_ms=" + std::to_string(MEMORY_RUN_MS)});
        if (result.exit_code == 0)
            peaks.push_back(result.peak_resident_mib);
    }
    if (peaks.empty())
        report.add_void("peak_memory_hello", "runs-failed", meaning);
    else
        report.add_value("peak_memory_hello", *std::max_element(peaks.begin(), peaks.end()),
                         "MiB", meaning);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "engine-picture") == 0)
        return engine_picture(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "engine-count") == 0)
        return engine_count(argv[2], std::atoi(argv[3]));
    const double frame_ms = argc > 1 ? std::atof(argv[1]) : 1500.0;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    if (frame_ms <= 0.0 || runs < 1) {
        std::fprintf(stderr, "usage: bench_frame [frame_ms] [runs]\n");
        return 2;
    }
    BenchReport report(
        "Frame cost, start-up, scene load and peak memory: zorvane against a raw SDL2+GL twin "
        "and LÖVE");
    Bench bench(frame_ms, runs);
    bench.frame_cost(report);
    bench.start_up(report);
    bench.scene_load(report);
    bench.peak_memory(report);
    report.print(stdout);
    return 0;
}

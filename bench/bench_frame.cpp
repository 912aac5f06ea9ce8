// Frame cost, start-up and scene load: the program zorvane against its raw twin
// (bench_raw_twin), each measurement run several times, engine and twin taking turns so that
// drift on the machine hits both alike. Figures and their meaning: bench/README.md.
//
//   bench_frame [frame_ms] [runs]            every figure (defaults: 1500 ms a frame run, 5 runs)
//   bench_frame engine-picture <scene> <frame> <file>
//                                            runs the program in this process and writes its
//                                            frame <frame> as raw RGBA through the render
//                                            thread's frame hook
#include <GL/gl.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/render_thread.h"
#include "app/window_structure.h"
#include "bench/bench_process.h"
#include "bench/bench_report.h"
#include "bench/frame_workload.h"
#include "bench/load_workload.h"
#include "host/core/app_data.h"
#include "platform/platform_gl.h"

namespace {

using bench::BenchProcess;
using bench::BenchReport;
using bench::FrameWorkload;
using bench::LoadWorkload;

const int DRAW_COUNTS[] = {1, 100, 1000};
// Late enough that every lazy first-draw compilation of the driver is behind both pictures.
const int PICTURE_FRAME = 3;
const int LOAD_COUNT = 100;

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

int engine_picture(const char* scene, int frame, const char* path)
{
    g_picture_frame = frame;
    g_picture_path = path;
    g_render_thread_frame_hook = &capture_frame;
    std::string demofile = std::string("/demofile=\"") + scene + "\"";
    std::string words[] = {"zorvane", "/no_online_check", demofile};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return zorvane_main(static_cast<int>(argv.size()) - 1, argv.data());
}

// ---- Runs ----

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

    std::vector<std::string> engine_environment(const std::string& app) const
    {
        return {"ZORVANE_APP_DIR=" + app, "SDL_VIDEODRIVER=offscreen"};
    }

    BenchProcess::Result run_engine(const std::string& app, const std::vector<std::string>& args)
    {
        std::vector<std::string> arguments{"/no_online_check"};
        arguments.insert(arguments.end(), args.begin(), args.end());
        std::remove((app + "/_zorvane_log.txt").c_str());
        return BenchProcess::run(bin_ + "/zorvane", arguments, engine_environment(app),
                                 app + "/stdout.txt");
    }

    BenchProcess::Result run_twin(const std::vector<std::string>& args)
    {
        return BenchProcess::run(bin_ + "/bench_raw_twin", args, {"SDL_VIDEODRIVER=offscreen"},
                                 folder_ + "/twin_stdout.txt");
    }

    FrameRun engine_frames(const std::string& app, const std::string& scene);
    FrameRun twin_frames(int draws);
    std::string compare_pictures(int draws, const std::string& app, const std::string& scene);

    double frame_ms_;
    int runs_;
    std::string folder_;
    std::string bin_;
};

std::string demofile(const std::string& scene) { return "/demofile=\"" + scene + "\""; }

// A run's frame rate, when the process ended well, reported its count and took some time.
Bench::FrameRun Bench::frame_rate(bool reported, int frames, double seconds)
{
    FrameRun run;
    if (!reported || seconds <= 0.0)
        return run;
    run.ok = true;
    run.fps = frames / seconds;
    return run;
}

// The render thread's own count: frames, and the time from the first frame's start to the
// last one's.
Bench::FrameRun Bench::engine_frames(const std::string& app, const std::string& scene)
{
    const BenchProcess::Result result = run_engine(
        app, {demofile(scene), "/benchmark_duration_ms=" + std::to_string(int(frame_ms_))});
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

Bench::FrameRun Bench::twin_frames(int draws)
{
    const BenchProcess::Result result =
        run_twin({"frames", std::to_string(draws), std::to_string(int(frame_ms_))});
    int frames = 0;
    double seconds = 0.0;
    const bool reported = result.exit_code == 0 &&
                          std::sscanf(read(folder_ + "/twin_stdout.txt").c_str(),
                                      "frames %d seconds %lf", &frames, &seconds) == 2;
    return frame_rate(reported, frames, seconds);
}

// Empty when the two pictures are the same, else why the figures of this count are void.
std::string Bench::compare_pictures(int draws, const std::string& app, const std::string& scene)
{
    const std::string engine_path = folder_ + "/engine_" + std::to_string(draws) + ".rgba";
    const std::string twin_path = folder_ + "/twin_" + std::to_string(draws) + ".rgba";
    const BenchProcess::Result engine =
        BenchProcess::run(bin_ + "/bench_frame",
                          {"engine-picture", scene, std::to_string(PICTURE_FRAME), engine_path},
                          engine_environment(app), app + "/stdout.txt");
    const BenchProcess::Result twin =
        run_twin({"picture", std::to_string(draws), std::to_string(PICTURE_FRAME), twin_path});
    const std::string engine_rgba = read(engine_path);
    const std::string twin_rgba = read(twin_path);
    if (engine.exit_code != 0 || engine_rgba.empty())
        return "no-engine-picture";
    if (twin.exit_code != 0 || twin_rgba.empty())
        return "no-twin-picture";
    if (engine_rgba.size() != twin_rgba.size())
        return "picture-sizes-differ";
    size_t differing = 0;
    for (size_t p = 0; p < engine_rgba.size(); p += 4)
        differing += engine_rgba.compare(p, 4, twin_rgba, p, 4) != 0;
    if (differing == 0)
        return "";
    return "pictures-differ-in-" + std::to_string(differing) + "-pixels";
}

void Bench::frame_cost(BenchReport& report)
{
    for (int draws : DRAW_COUNTS) {
        const std::string n = std::to_string(draws);
        const std::string app = app_folder("frame_" + n);
        const std::string scene = app + "/frame_scene.xml";
        write(scene, FrameWorkload(draws).scene_xml());
        const std::string fps_meaning = "frames per second, " + n + " draws a frame";
        const std::string ratio_meaning = "engine frame time / raw frame time, " + n + " draws";
        const std::string differ = compare_pictures(draws, app, scene);
        if (!differ.empty()) {
            report.add_void("frame_fps_engine_" + n, differ, fps_meaning);
            report.add_void("frame_fps_raw_" + n, differ, fps_meaning);
            report.add_void("frame_cost_ratio_" + n, differ, ratio_meaning);
            continue;
        }
        std::vector<double> engine_fps, raw_fps, ratios;
        for (int r = 0; r < runs_; ++r) {
            const FrameRun engine = engine_frames(app, scene);
            const FrameRun raw = twin_frames(draws);
            if (!engine.ok || !raw.ok)
                continue;
            engine_fps.push_back(engine.fps);
            raw_fps.push_back(raw.fps);
            ratios.push_back(raw.fps / engine.fps);
        }
        if (ratios.empty()) {
            report.add_void("frame_cost_ratio_" + n, "runs-failed", ratio_meaning);
            continue;
        }
        report.add_samples("frame_fps_engine_" + n, engine_fps, "fps", "zorvane, " + fps_meaning);
        report.add_samples("frame_fps_raw_" + n, raw_fps, "fps", "raw twin, " + fps_meaning);
        report.add_samples("frame_cost_ratio_" + n, ratios, "x", ratio_meaning);
    }
}

// Whole runs from the start of the process to its exit, engine and twin in turns, after one
// unmeasured run of each that fills the file caches.
template <class Engine, class Twin>
void time_whole_runs(BenchReport& report, const std::string& name, int runs, Engine engine,
                     Twin twin, const std::string& what)
{
    engine();
    twin();
    std::vector<double> engine_ms, raw_ms, ratios;
    for (int r = 0; r < runs; ++r) {
        const BenchProcess::Result e = engine();
        const BenchProcess::Result t = twin();
        if (e.exit_code != 0 || t.exit_code != 0)
            continue;
        engine_ms.push_back(e.seconds * 1000.0);
        raw_ms.push_back(t.seconds * 1000.0);
        ratios.push_back(e.seconds / t.seconds);
    }
    if (ratios.empty()) {
        report.add_void(name + "_ratio", "runs-failed", what);
        return;
    }
    report.add_samples(name + "_ms_engine", engine_ms, "ms", "zorvane, " + what);
    report.add_samples(name + "_ms_raw", raw_ms, "ms", "raw twin, " + what);
    report.add_samples(name + "_ratio", ratios, "x", "engine time / raw time, " + what);
}

void Bench::start_up(BenchReport& report)
{
    const std::string app = app_folder("start_up");
    const std::string scene = app + "/start_up.xml";
    write(scene,
          "<?xml version=\"1.0\"?>\n<zorvane>\n"
          "<window name=\"bench_window\" title=\"start-up\" width=\"800\" height=\"600\" "
          "gl_version_major=\"3\" gl_version_minor=\"2\" gl_core_profile=\"1\" vsync=\"0\" "
          "resizable=\"0\" />\n"
          "<script name=\"first_frame\" run_mode=\"FRAME\"><raw_data><![CDATA[\n"
          "kq_renderer.set_viewport(0, 0, 800, 600)\n"
          "kq_renderer.clear_color_depth_buffers(0.1, 0.12, 0.16, 1.0, 1.0)\n"
          "gl.Finish()\n"
          "kq_utils.stop_demo()\n"
          "]]></raw_data></script>\n</zorvane>\n");
    time_whole_runs(
        report, "start_up", runs_, [&] { return run_engine(app, {demofile(scene)}); },
        [&] { return run_twin({"startup"}); }, "start, first finished frame, exit");
}

void Bench::scene_load(BenchReport& report)
{
    const std::string app = app_folder("scene_load");
    const LoadWorkload workload(app, LOAD_COUNT);
    if (!workload.write_files()) {
        report.add_void("scene_load_ratio", "files-not-written", "scene load");
        return;
    }
    time_whole_runs(
        report, "scene_load", runs_,
        [&] { return run_engine(app, {demofile(workload.scene_path())}); },
        [&] { return run_twin({"load", app, std::to_string(LOAD_COUNT)}); },
        "100 programs, 100 textures, 100 scripts: start to first finished frame and exit");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "engine-picture") == 0)
        return engine_picture(argv[2], std::atoi(argv[3]), argv[4]);
    const double frame_ms = argc > 1 ? std::atof(argv[1]) : 1500.0;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (frame_ms <= 0.0 || runs < 1) {
        std::fprintf(stderr, "usage: bench_frame [frame_ms] [runs]\n");
        return 2;
    }
    BenchReport report("Frame cost, start-up and scene load: zorvane against a raw SDL2+GL twin");
    Bench bench(frame_ms, runs);
    bench.frame_cost(report);
    bench.start_up(report);
    bench.scene_load(report);
    report.print(stdout);
    return 0;
}

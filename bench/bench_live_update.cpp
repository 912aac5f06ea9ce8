// Live-update latency: the program runs in this process (zorvane_main, /start_tcpip_server) on
// a scene whose FRAME script fills an 800x600 window with its GPU program's colour and ends
// with gl.Finish(). A client on 127.0.0.1 sends pixel shaders of new colours; the render
// thread's frame hook reads the window's middle pixel after every frame until the new colour
// shows. Each update gives the time from the send to that frame and the frames it took; the
// frames between updates give the frame time the latency is held against (one frame + 20 ms).
// The frame that shows an update is split into the time the render thread spent in the GL
// driver's calls (driver_clock.h: the compile, the link, the draws, the waits) and the rest, the
// engine's own share.
//
// Usage: bench_live_update [updates [address]] (default 9 updates, a profile wants fewer; the
// server on 127.0.0.1 unless another address is given, set through the program's init0.xml).
// The server listens on a port the system picks, so that another program on the tools' port
// neither stops the run nor answers in place of the program.
//
// Every update's colour is new, so each one compiles afresh as a real edit does; Mesa's disk
// cache of shaders is off for the same reason.
//
// Then the cost of watching a file that does not change: the program zorvane, as a process of
// its own, draws a scene whose pixel stage is a watched file, a small one against one of 50 MB,
// in turns; each run's frame rate comes from the render thread's own count in its log.
#include <GL/gl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main.h"
#include "app/render_thread.h"
#include "app/structures.h"
#include "bench/bench_process.h"
#include "bench/bench_report.h"
#include "bench/driver_clock.h"
#include "core/base/tcp_server.h"
#include "host/capi/app_data.h"

using bench::BenchProcess;
using bench::BenchReport;
using bench::DriverClock;
using bench::median_of;
using bench::min_of;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int DEFAULT_UPDATES = 9;
// Frames drawn between an update showing and the next send: the frame-time twin.
constexpr int SETTLE_FRAMES = 10;
constexpr int BUDGET_MS = 20;
// Bounds: a run that stalls ends with an error instead of hanging `make bench`.
constexpr int WAIT_MS = 60000;
constexpr int SAFETY_DURATION_MS = 120000;

const char* const SCENE_WINDOW = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
<window name="live_window" title="Live update" width="800" height="600" vsync="0"
        gl_version_major="2" gl_version_minor="1" />
)";

const char* const VERTEX_STAGE = R"(<raw_data_vs><![CDATA[#version 120
void main() { gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0); }
]]></raw_data_vs>
)";

const char* const SCENE_SCRIPTS = R"(</gpu_program>
<script name="init_scene" run_mode="INIT"><raw_data><![CDATA[
quad = kq_mesh.create_quad(2.0, 2.0)
prog = kq_node.getid("colour_prog")
kq_renderer.set_depth_test_state(0)
]]></raw_data></script>
<script name="frame_scene" run_mode="FRAME"><raw_data><![CDATA[
kq_renderer.clear_color_depth_buffers(0.0, 0.0, 0.0, 1.0, 1.0)
kq_gpu_program.bind(prog)
kq_object.render(quad)
kq_gpu_program.unbind(prog)
gl.Finish()
]]></raw_data></script>
</zorvane>
)";

struct Colour {
    int r, g, b;
};

// Apart from each other, from the first colour and from the black of the clear.
Colour colour_of_update(int update)
{
    return {(update * 37 + 50) % 200 + 40, (update * 91 + 20) % 200 + 40,
            (update * 53 + 120) % 200 + 40};
}

std::string pixel_shader(const Colour& c)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "#version 120\nvoid main() { gl_FragColor = vec4(%d.0 / 255.0, %d.0 / 255.0, "
                  "%d.0 / 255.0, 1.0); }\n",
                  c.r, c.g, c.b);
    return text;
}

// ---- What the render thread and the client share ----

std::atomic<int> g_frames{0};
std::atomic<bool> g_done{false};
std::mutex g_lock;
// Guarded by g_lock.
struct Pending {
    bool waiting = false;
    Colour colour{};
    Clock::time_point sent;
    int frames_at_send = 0;
    // Filled by the frame that shows the colour.
    double latency_ms = 0.0;
    int frames = 0;
    double showing_frame_ms = 0.0;
    // Of that frame: inside the driver's calls, and the rest.
    double showing_driver_ms = 0.0;
} g_pending;
Clock::time_point g_last_frame;
std::vector<double> g_frame_ms;

bool near(int a, int b) { return std::abs(a - b) <= 1; }

void on_frame(QOZAPP_Window*)
{
    unsigned char rgba[4] = {};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const Clock::time_point now = Clock::now();
    // The driver's calls since the last frame's read, that read included, as the frame's time.
    const double driver_ms = DriverClock::take_seconds() * 1000.0;
    const int frame = ++g_frames;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        const double frame_ms =
            std::chrono::duration<double, std::milli>(now - g_last_frame).count();
        if (frame > 1)
            g_frame_ms.push_back(frame_ms);
        g_last_frame = now;
        Pending& p = g_pending;
        if (p.waiting && near(rgba[0], p.colour.r) && near(rgba[1], p.colour.g) &&
            near(rgba[2], p.colour.b)) {
            p.latency_ms = std::chrono::duration<double, std::milli>(now - p.sent).count();
            p.frames = frame - p.frames_at_send;
            p.showing_frame_ms = frame_ms;
            p.showing_driver_ms = driver_ms;
            p.waiting = false;
        }
    }
    if (g_done)
        qoz_app_set_stop_demo_state(true);
}

// ---- The client ----

template <class Condition>
bool wait_for(Condition condition, int limit_ms = WAIT_MS)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The port of the program's running server; 0 when it did not start listening in time.
unsigned short server_port()
{
    unsigned short port = 0;
    wait_for([&port] {
        vyk::TcpServer* server = G.tcp_server;
        port = server ? server->get_port() : 0;
        return port != 0;
    });
    return port;
}

int connect_to_server(const std::string& address, unsigned short port)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (Clock::now() < deadline) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{WAIT_MS / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &server.sin_addr);
        if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0)
            return fd;
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Sends a block and answers the reply, empty when none came.
std::string exchange(int fd, const std::string& block)
{
    if (send(fd, block.data(), block.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(block.size()))
        return "";
    char reply[256] = {};
    const ssize_t count = recv(fd, reply, sizeof reply - 1, 0);
    return count > 0 ? std::string(reply, static_cast<size_t>(count)) : "";
}

struct Results {
    std::vector<double> latency_ms;
    std::vector<double> frames;
    // Where the time goes: until the server's reply (the update is queued), and the frame
    // that applies the update and shows it.
    std::vector<double> reply_ms;
    std::vector<double> showing_frame_ms;
    std::vector<double> showing_driver_ms;
    // The showing frame less its driver's calls.
    std::vector<double> engine_share_ms;
    std::string error;
};

void run_client(int updates, const std::string& address, Results* results)
{
    if (!wait_for([] { return g_frames.load() >= SETTLE_FRAMES; })) {
        results->error = "the scene drew no frames";
        return;
    }
    const unsigned short port = server_port();
    const int fd = port ? connect_to_server(address, port) : -1;
    if (fd < 0) {
        results->error = "no live-update server on " + address;
        return;
    }
    // The program's id, as a live tool finds it: "<id>_<name>".
    const std::string info = exchange(fd, "/gpu_program_get_info_by_index 0");
    const int program = std::atoi(info.c_str());
    for (int update = 0; update < updates && program > 0 && results->error.empty(); ++update) {
        const int settled = g_frames + SETTLE_FRAMES;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (g_frames < settled && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const Colour colour = colour_of_update(update);
        const std::string block = "/gpu_program_update_ps=" + std::to_string(program) + "&" +
                                  pixel_shader(colour);
        {
            std::lock_guard<std::mutex> guard(g_lock);
            g_pending.waiting = true;
            g_pending.colour = colour;
            g_pending.frames_at_send = g_frames;
            g_pending.sent = Clock::now();
        }
        const bool queued = exchange(fd, block) == "1";
        const Clock::time_point replied = Clock::now();
        if (!queued) {
            results->error = "the update was not queued";
            break;
        }
        if (!wait_for([] {
                std::lock_guard<std::mutex> guard(g_lock);
                return !g_pending.waiting;
            })) {
            results->error = "the new colour never showed";
            break;
        }
        std::lock_guard<std::mutex> guard(g_lock);
        results->latency_ms.push_back(g_pending.latency_ms);
        results->frames.push_back(g_pending.frames);
        results->reply_ms.push_back(
            std::chrono::duration<double, std::milli>(replied - g_pending.sent).count());
        results->showing_frame_ms.push_back(g_pending.showing_frame_ms);
        results->showing_driver_ms.push_back(g_pending.showing_driver_ms);
        results->engine_share_ms.push_back(g_pending.showing_frame_ms -
                                           g_pending.showing_driver_ms);
    }
    if (program <= 0)
        results->error = "the server listed no GPU program: " + info;
    close(fd);
}

// ---- A large watched file that does not change ----

constexpr int WATCH_RUNS = 11;
constexpr int WATCH_RUN_MS = 2000;
constexpr size_t LARGE_WATCHED_BYTES = 50u * 1024 * 1024;

// The same scene but for its pixel stage, a file watched at every 0.2 s.
std::string watched_file_scene()
{
    return std::string(SCENE_WINDOW) +
           "<gpu_program name=\"colour_prog\" filename_ps=\"watched.frag\" livecoding_ps=\"1\">\n" +
           VERTEX_STAGE + SCENE_SCRIPTS;
}

// The pixel stage, made `bytes` long by comment lines after it.
std::string watched_pixel_stage(size_t bytes)
{
    std::string text = pixel_shader({255, 0, 0});
    const std::string line = "// " + std::string(60, '-') + "\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    return text;
}

// The render thread's frame rate from its last line in the log; 0 when the run did not end
// well or did not say.
double watched_run_fps(const std::string& folder, const std::string& scene)
{
    const std::string log_path = folder + "/_zorvane_log.txt";
    std::remove(log_path.c_str());
    const BenchProcess::Result result = BenchProcess::run(
        {BenchProcess::executable_folder() + "/zorvane",
         {"/no_online_check", "/noload_plugin_python27", "/demofile=\"" + scene + "\"",
          "/benchmark_duration_ms=" + std::to_string(WATCH_RUN_MS)},
         {"ZORVANE_APP_DIR=" + folder, "SDL_VIDEODRIVER=offscreen"},
         folder + "/stdout.txt",
         folder + "/stderr.txt",
         ""});
    std::ifstream log_file(log_path);
    const std::string log((std::istreambuf_iterator<char>(log_file)),
                          std::istreambuf_iterator<char>());
    const std::string marker = "Exit from render thread - frames: ";
    const size_t at = log.rfind(marker);
    int frames = 0;
    double seconds = 0.0;
    if (result.exit_code != 0 || at == std::string::npos ||
        std::sscanf(log.c_str() + at + marker.size(), "%d - elapsed time: %lf sec", &frames,
                    &seconds) != 2 ||
        frames < 2 || seconds <= 0.0)
        return 0.0;
    return (frames - 1) / seconds;
}

// Runs of the small and the large file in turns, each in a folder of its own: the frame rates
// and, per turn, the large file's frame time over the small one's.
void watched_file_cost(const std::string& folder, BenchReport& report)
{
    const char* const sizes[] = {"small", "large"};
    std::string scenes[2];
    for (int k = 0; k < 2; ++k) {
        const std::string app = folder + "/watched_" + sizes[k];
        std::system(("mkdir -p '" + app + "'").c_str());
        scenes[k] = app + "/watched.xml";
        std::ofstream(scenes[k]) << watched_file_scene();
        std::ofstream(app + "/watched.frag", std::ios::binary)
            << watched_pixel_stage(k == 0 ? 0 : LARGE_WATCHED_BYTES);
    }
    std::vector<double> fps[2];
    std::vector<double> ratios;
    for (int r = 0; r < WATCH_RUNS; ++r) {
        double run_fps[2] = {};
        for (int i = 0; i < 2; ++i) {
            const int k = r % 2 == 0 ? i : 1 - i;
            run_fps[k] = watched_run_fps(scenes[k].substr(0, scenes[k].rfind('/')), scenes[k]);
        }
        for (int k = 0; k < 2; ++k)
            if (run_fps[k] > 0.0)
                fps[k].push_back(run_fps[k]);
        if (run_fps[0] > 0.0 && run_fps[1] > 0.0)
            ratios.push_back(run_fps[0] / run_fps[1]);
    }
    const std::string what[2] = {"frames per second, the pixel stage a small watched file",
                                 "frames per second, the pixel stage a watched file of 50 MB "
                                 "that does not change"};
    for (int k = 0; k < 2; ++k) {
        const std::string name = std::string("live_watch_fps_") + sizes[k];
        if (fps[k].empty())
            report.add_void(name, "runs-failed", what[k]);
        else
            report.add_samples(name, fps[k], "fps", what[k]);
    }
    const std::string meaning = "frame time with the 50 MB watched file / with the small one";
    if (ratios.empty())
        report.add_void("live_watch_large_frame_ratio", "runs-failed", meaning);
    else
        report.add_samples("live_watch_large_frame_ratio", ratios, "x", meaning);
}

std::string make_folder()
{
    char pattern[] = "/tmp/zorvane_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

}  // namespace

int main(int argc, char** argv)
{
    const int updates = argc > 1 ? std::atoi(argv[1]) : DEFAULT_UPDATES;
    if (updates < 1)
        return std::fprintf(stderr, "usage: bench_live_update [updates]\n"), 2;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const std::string address = argc > 2 ? argv[2] : "127.0.0.1";
    const std::string folder = make_folder();
    if (folder.empty())
        return std::fprintf(stderr, "bench_live_update: no temporary folder\n"), 1;
    const std::string scene = folder + "/live_update.xml";
    std::ofstream(scene) << SCENE_WINDOW << "<gpu_program name=\"colour_prog\">\n"
                         << VERTEX_STAGE << "<raw_data_ps><![CDATA[" << pixel_shader({255, 0, 0})
                         << "]]></raw_data_ps>\n" << SCENE_SCRIPTS;
    if (address != "127.0.0.1")
        std::ofstream(folder + "/init0.xml")
            << "<?xml version=\"1.0\"?>\n<zorvane_init tcpip_server_address=\"" << address
            << "\" />\n";
    setenv("ZORVANE_APP_DIR", folder.c_str(), 1);
    // Port 0: the system picks a free one, which the client reads from the running server.
    G.tcp_server_port = 0;

    Results results;
    g_render_thread_frame_hook = &on_frame;
    std::thread client([updates, &address, &results] {
        run_client(updates, address, &results);
        g_done = true;
    });
    std::string demofile = "/demofile=\"" + scene + "\"";
    std::string duration = "/benchmark_duration_ms=" + std::to_string(SAFETY_DURATION_MS);
    char program[] = "zorvane";
    char no_check[] = "/no_online_check";
    char no_python[] = "/noload_plugin_python27";
    char server[] = "/start_tcpip_server";
    char* arguments[] = {program, no_check, no_python, server, demofile.data(), duration.data(),
                         nullptr};
    const int status = zorvane_main(6, arguments);
    g_done = true;
    client.join();
    std::ifstream log_file(folder + "/_zorvane_log.txt");
    const std::string log((std::istreambuf_iterator<char>(log_file)),
                          std::istreambuf_iterator<char>());

    const bool complete = results.latency_ms.size() == static_cast<size_t>(updates);
    if (status != 0 || !results.error.empty() || !complete) {
        std::system(("rm -rf '" + folder + "'").c_str());
        std::fprintf(stderr, "bench_live_update: %s (%zu of %d updates shown, program exit status "
                     "%d)\n",
                     results.error.empty() ? "the run ended early" : results.error.c_str(),
                     results.latency_ms.size(), updates, status);
        std::fprintf(stderr, "The program's log:\n%s\n", log.c_str());
        return 1;
    }
    std::vector<double> frame_ms;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        frame_ms = g_frame_ms;
    }
    const double latency = median_of(results.latency_ms);
    const double frame = median_of(frame_ms);
    BenchReport report("Live-update latency (" + std::to_string(updates) +
                       " shader updates over " + address + ", 800x600)");
    report.add_samples("live_update_latency", results.latency_ms, "ms",
                       "update sent until the new colour is read back");
    report.add_samples("live_update_frames", results.frames, "frames",
                       "frames drawn until the new colour shows");
    report.add_value("live_update_server_reply", median_of(results.reply_ms), "ms",
                     "the server's reply to an update (median)");
    report.add_value("live_update_showing_frame", median_of(results.showing_frame_ms), "ms",
                     "the frame that shows the new colour (median)");
    report.add_value("live_update_showing_frame_driver", median_of(results.showing_driver_ms),
                     "ms", "of that frame, in the GL driver's calls: compile, link, draws (median)");
    report.add_samples("live_update_engine_share", results.engine_share_ms, "ms",
                       "of that frame, the engine's own: the rest");
    report.add_samples("live_update_frame_time", frame_ms, "ms", "a frame without update");
    // At most 1 meets the target of one frame plus 20 ms.
    report.add_value("live_update_budget_ratio", latency / (frame + BUDGET_MS), "x",
                     "latency / (frame time + 20 ms)");
    watched_file_cost(folder, report);
    std::system(("rm -rf '" + folder + "'").c_str());
    report.print(stdout);
    return 0;
}

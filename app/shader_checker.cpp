// The shared windows of the live-update server's shader checks and the thread that owns them.
#include "app/shader_checker.h"

#include <chrono>

#include "app/structures.h"
#include "app/window_shell.h"
#include "app/window_structure.h"
#include "host/core/app_engine.h"
#include "platform/platform_tasks.h"

namespace {

// The compiler's log of a check is logged by the engine, not sent.
constexpr size_t CHECK_LOG_SIZE = 1024;

// The window that compiles the checked shaders: tiny and invisible.
constexpr int DUMMY_WINDOW_SIZE = 4;
constexpr int DUMMY_WINDOW_BITS = 24;

// How long a connection waits for its turn beyond the making of a window (which waits for the
// main thread at most the platform's task timeout): the checks of many editors at once, each a
// compile of a few milliseconds, with room for a loaded machine.
constexpr int CHECK_QUEUE_LIMIT_MS = 30000;

const char* checker_app_name() { return G.app_name.c_str(); }

// Null, logged, when the window or its engine window cannot be made.
QOZAPP_Window* TcpServer_create_dummy_window(int gl_major, int gl_minor)
{
    QOZAPP_Window* window = new QOZAPP_Window;
    if (QOZAPP_CreateWorkerWindow_OSX(window)) {
        window->window3d_id = QOZ->core3d_create_window3d(
            nullptr, window->gl_view, true, -1, DUMMY_WINDOW_SIZE, DUMMY_WINDOW_SIZE,
            DUMMY_WINDOW_BITS, DUMMY_WINDOW_BITS, "Off", gl_major, gl_minor, false, false, false);
        if (window->window3d_id > 0)
            return window;
    }
    QOZ->tracef_error("%s TCP server - unable to create the window that checks shaders "
                      "(OpenGL %d.%d).",
                      checker_app_name(), gl_major, gl_minor);
    QOZAPP_DestroyWindow_OSX(window);
    delete window;
    return nullptr;
}

void TcpServer_kill_dummy_window(QOZAPP_Window* window)
{
    if (!window)
        return;
    if (window->window3d_id > 0)
        QOZ->core3d_kill_window3d(window->window3d_id);
    QOZAPP_DestroyWindow_OSX(window);
    delete window;
}

}  // namespace

// A request for the thread: make the version's window ready and, when `compile` is set,
// compile the source on it. The thread fills the answer and sets `done`.
struct ShaderChecker::Request {
    int gl_major = 0;
    int gl_minor = 0;
    bool compile = false;
    qoz::GPU_SHADER_TYPE stage = qoz::GPU_SHADER_TYPE_VERTEX;
    std::string source;

    bool ready = false;
    bool compiled = false;
    bool done = false;
};

ShaderChecker::~ShaderChecker()
{
    std::lock_guard<std::mutex> guard(users_lock_);
    end_thread();
}

// ---- The connections ----

void ShaderChecker::hold(int gl_major, int gl_minor)
{
    {
        std::lock_guard<std::mutex> guard(users_lock_);
        if (users_++ == 0)
            start_thread();
    }
    auto request = std::make_shared<Request>();
    request->gl_major = gl_major;
    request->gl_minor = gl_minor;
    submit(request);
}

void ShaderChecker::let_go()
{
    std::lock_guard<std::mutex> guard(users_lock_);
    if (users_ > 0 && --users_ == 0)
        end_thread();
}

ShaderChecker::Verdict ShaderChecker::check(int gl_major, int gl_minor,
                                            qoz::GPU_SHADER_TYPE stage, const std::string& source)
{
    auto request = std::make_shared<Request>();
    request->gl_major = gl_major;
    request->gl_minor = gl_minor;
    request->compile = true;
    request->stage = stage;
    request->source = source;
    std::shared_ptr<Request> answered = submit(request);
    if (!answered || !answered->ready)
        return Verdict::NOT_CHECKED;
    return answered->compiled ? Verdict::COMPILES : Verdict::FAILS;
}

// Queues the request and waits for its answer: the request itself once answered, null when the
// thread takes no requests or the wait passed its limit. A request given up on stays alive until
// the thread has answered it, since it is shared.
std::shared_ptr<ShaderChecker::Request> ShaderChecker::submit(std::shared_ptr<Request> request)
{
    std::unique_lock<std::mutex> lock(queue_lock_);
    if (!taking_)
        return nullptr;
    queue_.push_back(request);
    queue_changed_.notify_one();
    const int limit_ms = platform::task_timeout_ms() + CHECK_QUEUE_LIMIT_MS;
    if (answered_.wait_for(lock, std::chrono::milliseconds(limit_ms),
                           [&request] { return request->done; }))
        return request;
    QOZ->tracef_error("%s TCP server - a shader check got no turn within %d ms.",
                      checker_app_name(), limit_ms);
    return nullptr;
}

// ---- The thread ----

// Under `users_lock_`.
void ShaderChecker::start_thread()
{
    {
        std::lock_guard<std::mutex> guard(queue_lock_);
        taking_ = true;
    }
    thread_ = std::thread([this] { serve(); });
}

// Under `users_lock_`. The requests already queued are still answered.
void ShaderChecker::end_thread()
{
    {
        std::lock_guard<std::mutex> guard(queue_lock_);
        taking_ = false;
    }
    queue_changed_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void ShaderChecker::serve()
{
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::unique_lock<std::mutex> lock(queue_lock_);
            queue_changed_.wait(lock, [this] { return !taking_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            request = queue_.front();
            queue_.pop_front();
        }
        answer(*request);
        {
            std::lock_guard<std::mutex> guard(queue_lock_);
            request->done = true;
        }
        answered_.notify_all();
    }
    destroy_windows();
}

void ShaderChecker::answer(Request& request)
{
    QOZAPP_Window* window = window_for(request.gl_major, request.gl_minor);
    request.ready = window != nullptr;
    if (!window || !request.compile)
        return;
    char log[CHECK_LOG_SIZE] = {};
    request.compiled = QOZ->core3d_is_gpu_program_shader_valid(
        window->window3d_id, request.stage, request.source.c_str(), log, sizeof log - 1);
}

QOZAPP_Window* ShaderChecker::window_for(int gl_major, int gl_minor)
{
    for (const Window& entry : windows_) {
        if (entry.gl_major == gl_major && entry.gl_minor == gl_minor)
            return entry.window;
    }
    QOZAPP_Window* window = TcpServer_create_dummy_window(gl_major, gl_minor);
    if (window)
        windows_.push_back({gl_major, gl_minor, window});
    return window;
}

void ShaderChecker::destroy_windows()
{
    for (const Window& entry : windows_)
        TcpServer_kill_dummy_window(entry.window);
    windows_.clear();
}

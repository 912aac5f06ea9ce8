// The GUI's owner, its open frame and the scopes open in that frame.
//
// Only the owning thread changes the frame state and the scope stack, so they need no lock;
// the owner itself and the set of foreign threads already told off are read by any thread and
// sit under the state mutex.
#include "core/gui/imgui_session.h"

#include <imgui.h>

#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log_mgr.h"

namespace vyk {
namespace imgui {
namespace session {

namespace {

struct Owner {
    bool running = false;
    std::thread::id thread;
    Renderer* renderer = nullptr;
    RenderWindow* window = nullptr;
    std::set<std::thread::id> foreign_threads_logged;
};

std::mutex g_state_mutex;
Owner g_owner;
bool g_frame_open = false;
std::vector<Scope> g_scopes;

struct Closer {
    const char* name;
    void (*end)();
};

// Indexed by Scope: the ImGui call that ends each kind of scope.
const Closer CLOSERS[] = {
    {"window", [] { ImGui::End(); }},
    {"group", [] { ImGui::EndGroup(); }},
    {"tree", [] { ImGui::TreePop(); }},
    {"item width", [] { ImGui::PopItemWidth(); }},
    {"menu", [] { ImGui::EndMenu(); }},
    {"menu bar", [] { ImGui::EndMenuBar(); }},
    {"main menu bar", [] { ImGui::EndMainMenuBar(); }},
    {"tab bar", [] { ImGui::EndTabBar(); }},
};
static_assert(std::size(CLOSERS) == static_cast<size_t>(Scope::TabBar) + 1,
              "one closer per scope kind");

const Closer& closer_of(Scope scope)
{
    return CLOSERS[static_cast<size_t>(scope)];
}

// Ends the innermost scopes until `depth` remain.
void close_down_to(size_t depth)
{
    while (g_scopes.size() > depth) {
        Scope innermost = g_scopes.back();
        g_scopes.pop_back();
        closer_of(innermost).end();
    }
}

}  // namespace

bool owned()
{
    std::lock_guard<std::mutex> lock(g_state_mutex);
    if (!g_owner.running) return false;
    std::thread::id caller = std::this_thread::get_id();
    if (caller == g_owner.thread) return true;
    if (g_owner.foreign_threads_logged.insert(caller).second) {
        LogMgr::get()->tracef_error(
            "GUI: called from a thread that does not own it; the GUI belongs to the thread "
            "that initialised it, other threads get neutral answers");
    }
    return false;
}

bool in_frame()
{
    return owned() && g_frame_open;
}

void push(Scope scope)
{
    g_scopes.push_back(scope);
}

bool pop(Scope scope)
{
    for (size_t i = g_scopes.size(); i-- > 0;) {
        if (g_scopes[i] != scope) continue;
        close_down_to(i + 1);
        g_scopes.pop_back();
        return true;
    }
    return false;
}

void close_all()
{
    if (g_scopes.empty()) return;
    size_t open = g_scopes.size();
    std::string names;
    for (size_t i = open; i-- > 0;) {
        if (!names.empty()) names += ", ";
        names += closer_of(g_scopes[i]).name;
    }
    close_down_to(0);
    LogMgr::get()->tracef_error("GUI: frame end closed %zu scope(s) left open: %s", open,
                                names.c_str());
}

bool is_open(Scope scope)
{
    for (Scope open : g_scopes) {
        if (open == scope) return true;
    }
    return false;
}

bool start(Renderer* renderer, RenderWindow* window)
{
    std::lock_guard<std::mutex> lock(g_state_mutex);
    if (g_owner.running) return false;
    g_owner = Owner{};
    g_owner.running = true;
    g_owner.thread = std::this_thread::get_id();
    g_owner.renderer = renderer;
    g_owner.window = window;
    g_frame_open = false;
    g_scopes.clear();
    return true;
}

void stop()
{
    std::lock_guard<std::mutex> lock(g_state_mutex);
    g_owner = Owner{};
    g_frame_open = false;
    g_scopes.clear();
}

Renderer* owner_renderer()
{
    std::lock_guard<std::mutex> lock(g_state_mutex);
    return g_owner.renderer;
}

void set_frame_open(bool open)
{
    g_frame_open = open;
}

std::recursive_mutex& gui_mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::mutex& registry_mutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace session
}  // namespace imgui
}  // namespace vyk

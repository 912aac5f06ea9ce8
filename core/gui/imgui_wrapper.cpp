// The GUI's life cycle, frames and input over Dear ImGui: one context per process, owned by
// the thread, renderer and window of its init.
#include "core/gui/imgui_wrapper.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/replace_file.h"
#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/base/utils.h"
#include "core/foundation/renderer.h"
#include "core/gui/imgui_compat.h"
#include "core/gui/imgui_registries.h"
#include "core/gui/imgui_session.h"

namespace vyk {

bool g_imgui_initialized = false;

namespace imgui {

namespace {

struct KeyMapping {
    ImGuiKey_ gui_key;
    KeyCode code;
};

// The GUI's navigation and editing keys by engine key code; the others (page keys, insert,
// escape, the editing shortcuts' letters) stay unmapped, so they do nothing in the GUI.
const KeyMapping KEY_MAP[] = {
    {ImGuiKey_Tab, KEY_TAB},
    {ImGuiKey_LeftArrow, KEY_LEFT},
    {ImGuiKey_RightArrow, KEY_RIGHT},
    {ImGuiKey_UpArrow, KEY_UP},
    {ImGuiKey_DownArrow, KEY_DOWN},
    {ImGuiKey_Home, KEY_HOME},
    {ImGuiKey_End, KEY_END},
    {ImGuiKey_Delete, KEY_DELETE},
    {ImGuiKey_Backspace, KEY_BACKSPACE},
    {ImGuiKey_Enter, KEY_RETURN},
};

constexpr unsigned int KEY_TABLE_SIZE = 512;
constexpr unsigned int LARGEST_CHARACTER = 0xFFFF;

DrawFunction g_draw_function = nullptr;

// ImGui keeps its window places and sizes in this file.
constexpr const char* SETTINGS_FILE_NAME = "imgui.ini";
std::string g_settings_file_path;
// The settings file this run writes, or null when it keeps none.
const char* g_settings_to_write = nullptr;

// The settings file belongs in the application folder, with the log and the configuration:
// a run leaves nothing in the folder it was started from. Null, so that no file is kept, when
// the application folder cannot be found.
const char* settings_file_path()
{
    const std::string folder = utils::get_app_folder();
    if (folder.empty()) {
        LogMgr::get()->tracef_warning("GUI init: no application folder, %s is not kept",
                                      SETTINGS_FILE_NAME);
        return nullptr;
    }
    g_settings_file_path = folder + (folder.back() == '/' ? "" : "/") + SETTINGS_FILE_NAME;
    return g_settings_file_path.c_str();
}

// ImGui would read the settings at its first frame, and write them now and then, by opens of
// its own, which wait on a named pipe in the file's place and write over whatever holds the
// name: they are read here, as every file read by name is, and written as every whole file is
// (save_settings), and ImGui opens nothing itself. A name taken by anything but a regular file
// is neither read nor written this run; no file yet is the first run's usual case.
// Answers the settings file to keep, or null.
const char* load_settings(const char* path)
{
    std::vector<unsigned char> bytes;
    const char* refusal = nullptr;
    const bool read = path && utils::read_regular_file(path, &bytes, &refusal);
    const bool missing = !read && utils::is_missing_file(path);
    if (path && !read && !missing)
        utils::log_unread_file("GUI settings file", path, refusal);
    bytes.push_back(0);
    ImGui::LoadIniSettingsFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
    return read || missing ? path : nullptr;
}

// ImGui asks for it a few seconds after a window moved, and the GUI's end writes it once more.
void save_settings()
{
    ImGuiIO& io = ImGui::GetIO();
    io.WantSaveIniSettings = false;
    if (!g_settings_to_write) return;
    size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    utils::replace_file_content("GUI settings file", g_settings_to_write, text, size);
}

void write_key_map(ImGuiIO& io)
{
    for (const KeyMapping& mapping : KEY_MAP) {
        io.KeyMap[mapping.gui_key] = static_cast<int>(mapping.code);
    }
}

// A renderer's back end builds the atlas when it makes the font texture; without one (a
// renderer that only records) ImGui would assert at the first frame.
void build_font_atlas_if_needed(ImGuiIO& io)
{
    if (io.Fonts->IsBuilt()) return;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// Ends ImGui's frame without drawing it: the GUI is going away.
void abandon_open_frame()
{
    if (!session::in_frame()) return;
    session::close_all();
    ImGui::EndFrame();
    session::set_frame_open(false);
}

}  // namespace

bool init(Renderer* renderer, RenderWindow* window)
{
    const session::Lock gui_lock;
    if (renderer == nullptr) {
        LogMgr::get()->tracef_error("GUI init: no renderer to draw with");
        return false;
    }
    if (session::start(renderer, window)) {
        // The context comes first: the renderer's back end reads its font atlas.
        ImGui::CreateContext();
        g_settings_to_write = load_settings(settings_file_path());
        ImGui::GetIO().IniFilename = nullptr;
        write_key_map(ImGui::GetIO());
        g_imgui_initialized = true;
        // The back end hands its draw function over during its initialisation, and ends the
        // GUI first when it stops.
        renderer->set_gui_hooks({&set_draw_function, &renderer_stopping});
        renderer->imgui_initialize(window);
        return true;
    }
    if (!session::owned()) return false;
    if (session::owner_renderer() != renderer) {
        LogMgr::get()->tracef_error("GUI init: the GUI already runs with another renderer");
        return false;
    }
    return true;
}

void terminate(Renderer* renderer)
{
    const session::Lock gui_lock;
    if (!session::owned()) return;
    abandon_open_frame();
    registries_clear();
    if (renderer != nullptr) renderer->imgui_terminate();
    g_draw_function = nullptr;
    save_settings();
    g_settings_to_write = nullptr;
    ImGui::DestroyContext();
    g_imgui_initialized = false;
    session::stop();
}

void renderer_stopping(Renderer* renderer)
{
    const session::Lock gui_lock;
    // Not running, or another renderer's GUI: that renderer's names are not ours to free.
    if (renderer == nullptr || session::owner_renderer() != renderer) return;
    terminate(renderer);
}

void frame_begin(int width, int height, int mouse_x, int mouse_y, bool left_button,
                 bool right_button, float frame_time)
{
    const session::Lock gui_lock;
    if (!session::owned()) return;
    if (session::in_frame()) frame_end();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(compat::display_extent(width), compat::display_extent(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = compat::frame_time(frame_time);
    io.MousePos = ImVec2(static_cast<float>(mouse_x), static_cast<float>(mouse_y));
    io.MouseDown[0] = left_button;
    io.MouseDown[1] = right_button;
    build_font_atlas_if_needed(io);
    ImGui::NewFrame();
    session::set_frame_open(true);
}

void frame_end()
{
    const session::Lock gui_lock;
    if (!session::in_frame()) return;
    session::close_all();
    ImGui::Render();
    session::set_frame_open(false);
    if (ImGui::GetIO().WantSaveIniSettings) save_settings();
    ImDrawData* data = ImGui::GetDrawData();
    if (g_draw_function != nullptr && data != nullptr && data->CmdListsCount > 0) {
        g_draw_function(data);
    }
}

void set_key(KeyCode code, int state)
{
    const session::Lock gui_lock;
    if (!session::owned()) return;
    if (code >= KEY_TABLE_SIZE || (state != 0 && state != 1)) return;
    ImGui::GetIO().KeysDown[code] = state == 1;
}

void add_input_char(unsigned int character)
{
    const session::Lock gui_lock;
    if (!session::owned()) return;
    if (character == 0 || character > LARGEST_CHARACTER) return;
    ImGui::GetIO().AddInputCharacter(character);
}

void frame_show_test_window()
{
    const session::Lock gui_lock;
    if (!session::in_frame()) return;
    // Reopened at every call: closing either window lasts one frame.
    bool metrics_open = true;
    bool demo_open = true;
    ImGui::ShowMetricsWindow(&metrics_open);
    ImGui::ShowDemoWindow(&demo_open);
}

const char* get_version()
{
    const session::Lock gui_lock;
    return ImGui::GetVersion();
}

void set_draw_function(DrawFunction draw)
{
    const session::Lock gui_lock;
    g_draw_function = draw;
}

// ---- Other GUI users' contexts ----

struct ContextSwitch::Held {
    explicit Held(ImGuiContext* context) : previous(ImGui::GetCurrentContext())
    {
        ImGui::SetCurrentContext(context);
    }
    ~Held() { ImGui::SetCurrentContext(previous); }

    // Declared first: taken before the switch, released after the previous context is back.
    session::Lock gui_lock;
    ImGuiContext* previous;
};

ContextSwitch::ContextSwitch(ImGuiContext* context) : held_(std::make_unique<Held>(context)) {}

ContextSwitch::~ContextSwitch() = default;

ImGuiContext* create_context()
{
    const session::Lock gui_lock;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // With no context current, the new one is current while ImGui sets it up: nothing of its
    // making reaches the previous one.
    ImGui::SetCurrentContext(nullptr);
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::SetCurrentContext(previous);
    return context;
}

void destroy_context(ImGuiContext* context)
{
    if (context == nullptr) return;
    const session::Lock gui_lock;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // Shutting a context down reads the current one.
    ImGui::SetCurrentContext(context);
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous == context ? nullptr : previous);
}

}  // namespace imgui
}  // namespace vyk

// The GUI's stateless operations over ImGui 1.86: windows, layout, text, style values and
// colours, and the widgets whose state the caller keeps. Inputs 1.86 asserts on are cleaned
// through the compatibility helpers; scopes ImGui opened go on the session's stack so that an
// unmatched end does nothing and frame_end can close what a script left open.
#include "core/gui/imgui_widgets.h"

#include "core/base/vec4.h"
#include "core/gpu/texture_data.h"
#include "core/gui/imgui_compat.h"
#include "core/gui/imgui_session.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vyk {
namespace imgui {

namespace {

using session::Scope;

// Passes widget calls on to ImGui only when they can be carried out. Each entry point takes the
// GUI lock, then checks its arguments and the session: widgets need an open frame, style setters
// only the owning thread, and a refused call does nothing or gives a neutral answer. Opening calls
// go to ImGui first and are then pushed on the session's stack; ending calls pop that stack, which
// closes whatever was left open inside, and then call ImGui's end. Font offsets are the state kept
// here between calls.
const char* const FLOAT_INPUT_FORMAT = "%.3f";
// Tree-node flags 1.86 knows (Selected up to NavLeftJumpsBackHere); the others are internal.
constexpr int TREE_NODE_FLAGS_MASK = (1 << 14) - 1;
// The older leaf default: a leaf (256) that pushes nothing when open (8).
constexpr int LEAF_DEFAULT_FLAGS = ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
// ImGui's column code keeps at most this many.
constexpr int MAX_COLUMNS = 64;

// Border sizes and roundings past this many pixels, negative or not finite are refused: the GUI
// turns a rounding into a whole number of arc segments, which an infinite one overflows.
constexpr float MAX_STYLE_SIZE = 4096.0f;

// NaN fails both comparisons and infinity the second. 0 passes and turns the border or rounding
// off.
bool usable_style_size(float size)
{
    return size >= 0.0f && size <= MAX_STYLE_SIZE;
}

// Callers pass these as plain numbers to add_widget, so the values must not be renumbered.
enum WidgetCode { SEPARATOR = 1, SAME_LINE = 2, BULLET = 3, SPACING = 4 };

ImTextureID texture_id(const TextureData& texture)
{
    // A nonzero native handle wins over the OpenGL id. The number is only reshaped into ImGui's
    // handle type, not followed as a pointer here.
    const uint64_t id = texture.native_texture_handle ? texture.native_texture_handle
                                                      : texture.opengl_texture_id;
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(id));
}

// `values` must hold `count` floats, which ImGui edits in place. The caller must already hold the
// GUI lock.
void input_floats(const char* label, float* values, int count, int flags)
{
    if (!label || !values || !session::in_frame())
        return;
    const int input_flags = compat::input_text_flags(flags);
    switch (count) {
    case 1:
        // Steps of 0 leave out the plus and minus buttons.
        ImGui::InputFloat(label, values, 0.0f, 0.0f, FLOAT_INPUT_FORMAT, input_flags);
        break;
    case 2:
        ImGui::InputFloat2(label, values, FLOAT_INPUT_FORMAT, input_flags);
        break;
    case 3:
        ImGui::InputFloat3(label, values, FLOAT_INPUT_FORMAT, input_flags);
        break;
    // Reached with count 4, the one remaining value that the callers pass.
    default:
        ImGui::InputFloat4(label, values, FLOAT_INPUT_FORMAT, input_flags);
        break;
    }
}

// 1.86 has no font display offset: the offsets given are kept here per font and applied by
// moving the font's glyph quads by each change. A context's shutdown forgets them, since the
// next context builds its fonts afresh.
struct FontOffset {
    // Serves as a key to compare with the current font; it is not dereferenced.
    const ImFont* font;
    ImVec2 offset;
};

std::vector<FontOffset>& font_offsets()
{
    static std::vector<FontOffset> offsets;
    return offsets;
}

// The context that the stored offsets belong to and that has the shutdown hook; null when there is
// none.
ImGuiContext* g_hooked_context = nullptr;

void forget_font_offsets(ImGuiContext*, ImGuiContextHook*)
{
    font_offsets().clear();
    // Without this reset, a new context allocated at the same address would pass for one already
    // hooked and would get no shutdown hook.
    g_hooked_context = nullptr;
}

// The offset record of the current font, made (at 0, 0) on first use.
FontOffset& current_font_offset()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    // Runs on the first use in a context, not on each call, so that hooks do not pile up.
    if (g_hooked_context != context) {
        font_offsets().clear();
        ImGuiContextHook hook;
        hook.Type = ImGuiContextHookType_Shutdown;
        hook.Callback = forget_font_offsets;
        // ImGui stores a copy of the hook, so a local variable is enough.
        ImGui::AddContextHook(context, &hook);
        g_hooked_context = context;
    }
    const ImFont* font = ImGui::GetFont();
    for (FontOffset& entry : font_offsets())
        if (entry.font == font)
            return entry;
    font_offsets().push_back({font, ImVec2(0.0f, 0.0f)});
    // The reference holds until the next push_back or clear, so callers use it at once and do not
    // keep it.
    return font_offsets().back();
}

// Takes a change, not a position. Both edges of each quad move equally, so glyphs keep their size;
// advances are untouched, so text measures and wraps as before and is only drawn elsewhere.
void shift_glyphs(ImFont* font, float dx, float dy)
{
    for (ImFontGlyph& glyph : font->Glyphs) {
        glyph.X0 += dx;
        glyph.X1 += dx;
        glyph.Y0 += dy;
        glyph.Y1 += dy;
    }
}

}  // namespace

// ---- Windows and queries ----

bool begin(const char* name, int x, int y, int width, int height, int flags, int pos_cond,
           int size_cond, bool* open)
{
    const session::Lock gui_lock;
    const char* window_name = compat::window_name(name);
    if (!window_name || !session::in_frame())
        return false;
    // A null `open` gives a window without a close button. Otherwise ImGui clears the flag when
    // the button is pressed, and the result is copied back below.
    bool local_open = open ? *open : true;
    // Position and size act on the next Begin, so they must be set before it. The (0, 0) pivot
    // puts the window's top left corner at x, y.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(x), static_cast<float>(y)),
                            compat::condition(pos_cond), ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)),
                             compat::condition(size_cond));
    const bool shown =
        ImGui::Begin(window_name, open ? &local_open : nullptr, compat::window_flags(flags));
    // ImGui needs its End whatever Begin answered.
    session::push(Scope::Window);
    if (open)
        *open = local_open;
    // False here means a collapsed or clipped window, which still needs end(); false from the
    // early return opened nothing.
    return shown;
}

void end()
{
    const session::Lock gui_lock;
    // in_frame must come first, because the scope stack belongs to the owning thread. With a group
    // still open in the window, pop calls EndGroup before this End runs.
    if (session::in_frame() && session::pop(Scope::Window))
        ImGui::End();
}

void set_next_window_size(int width, int height)
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    // FirstUseEver applies only to a window without a stored size, so a user's resize is not
    // undone on each frame.
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)),
                             ImGuiCond_FirstUseEver);
}

float get_window_width()
{
    const session::Lock gui_lock;
    return session::in_frame() ? ImGui::GetWindowWidth() : 0.0f;
}

float get_window_height()
{
    const session::Lock gui_lock;
    return session::in_frame() ? ImGui::GetWindowHeight() : 0.0f;
}

void get_window_pos_size(float* x, float* y, float* width, float* height)
{
    const session::Lock gui_lock;
    // Outside a frame the four outputs stay as they were, so the caller should set them
    // beforehand.
    if (!session::in_frame())
        return;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    if (x)
        *x = pos.x;
    if (y)
        *y = pos.y;
    if (width)
        *width = size.x;
    if (height)
        *height = size.y;
}

float get_content_region_available_width()
{
    const session::Lock gui_lock;
    // Measured from the cursor, so it is narrower after add_widget(SAME_LINE) than at the start of
    // a line.
    return session::in_frame() ? ImGui::GetContentRegionAvail().x : 0.0f;
}

bool is_window_hovered()
{
    const session::Lock gui_lock;
    // AnyWindow asks about all ImGui windows, not just the one being built, so the answer tells
    // whether the mouse is over the GUI at all.
    return session::in_frame() && ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
}

bool is_any_item_hovered()
{
    const session::Lock gui_lock;
    return session::in_frame() && ImGui::IsAnyItemHovered();
}

bool is_item_hovered()
{
    const session::Lock gui_lock;
    // The item is the last one submitted, so this must be called right after its widget.
    return session::in_frame() && ImGui::IsItemHovered(0);
}

bool is_item_clicked(int mouse_button)
{
    const session::Lock gui_lock;
    // The button is checked first because ImGui uses it as an index into its mouse button array.
    return compat::valid_mouse_button(mouse_button) && session::in_frame() &&
           ImGui::IsItemClicked(mouse_button);
}

// ---- Text and layout ----

void text(const char* text)
{
    const session::Lock gui_lock;
    if (text && session::in_frame())
        ImGui::TextUnformatted(text);
}

void text_rgba(const char* text, float r, float g, float b, float a)
{
    const session::Lock gui_lock;
    // The "%s" keeps a text such as "100%d" from being read as a format, which would fetch an
    // argument that was not passed. text_wrapped and set_tooltip do the same.
    if (text && session::in_frame())
        ImGui::TextColored(ImVec4(r, g, b, a), "%s", text);
}

void text_wrapped(const char* text)
{
    const session::Lock gui_lock;
    if (text && session::in_frame())
        ImGui::TextWrapped("%s", text);
}

void group_begin()
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    ImGui::BeginGroup();
    session::push(Scope::Group);
}

// ImGui then treats the whole group as one item, so is_item_hovered called next covers all of it.
void group_end()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::Group))
        ImGui::EndGroup();
}

void columns(int count, bool border)
{
    const session::Lock gui_lock;
    // A count of 1 is the way back to a single column; 0 or 65 is ignored and leaves the layout as
    // it is.
    if (count < 1 || count > MAX_COLUMNS || !session::in_frame())
        return;
    ImGui::Columns(count, nullptr, border);
}

void column_next()
{
    const session::Lock gui_lock;
    if (session::in_frame())
        ImGui::NextColumn();
}

void add_widget(int code)
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    switch (code) {
    case SEPARATOR:
        ImGui::Separator();
        break;
    case SAME_LINE:
        ImGui::SameLine();
        break;
    case BULLET:
        ImGui::Bullet();
        break;
    case SPACING:
        ImGui::Spacing();
        break;
    default:
        break;
    }
}

void push_item_width(float width)
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    ImGui::PushItemWidth(width);
    // Recorded so that a width left pushed is undone when its enclosing scope ends, for instance
    // by end().
    session::push(Scope::ItemWidth);
}

void pop_item_width()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::ItemWidth))
        ImGui::PopItemWidth();
}

// ---- Simple widgets ----

bool button(const char* label, float width, float height)
{
    const session::Lock gui_lock;
    return label && session::in_frame() && ImGui::Button(label, ImVec2(width, height));
}

// No choice is stored: true means clicked, and the caller must pass the new `active` on the next
// frame.
bool radio_button(const char* label, bool active)
{
    const session::Lock gui_lock;
    return label && session::in_frame() && ImGui::RadioButton(label, active);
}

void progress_bar(float fraction, int width, int height, const char* overlay)
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    // With a null overlay ImGui writes the percentage itself, so a fraction of 0.5 shows 50%.
    ImGui::ProgressBar(fraction, ImVec2(static_cast<float>(width), static_cast<float>(height)),
                       overlay);
}

bool tree_node(const char* label)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return false;
    const bool open = ImGui::TreeNode(label);
    // ImGui pushes a tree level only for an open node, so tree_pop is due only after a true
    // answer.
    if (open)
        session::push(Scope::Tree);
    return open;
}

bool tree_node_leaf(const char* label, int flags)
{
    const session::Lock gui_lock;
    if (!label || !session::in_frame())
        return false;
    // Zero is tested before masking: 0 becomes 256 + 8 = 264, while 16384, all of it masked away,
    // becomes 0 and gives an ordinary node.
    const int node_flags = flags == 0 ? LEAF_DEFAULT_FLAGS : (flags & TREE_NODE_FLAGS_MASK);
    const bool open = ImGui::TreeNodeEx(label, node_flags);
    // Mirrors what ImGui pushed: flags 256 alone need a tree_pop after a true answer, the default
    // 264 does not.
    if (open && !(node_flags & ImGuiTreeNodeFlags_NoTreePushOnOpen))
        session::push(Scope::Tree);
    return open;
}

void tree_pop()
{
    const session::Lock gui_lock;
    if (session::in_frame() && session::pop(Scope::Tree))
        ImGui::TreePop();
}

void set_tooltip(const char* text)
{
    const session::Lock gui_lock;
    if (text && session::in_frame())
        ImGui::SetTooltip("%s", text);
}

void image(TextureData* texture, float width, float height)
{
    const session::Lock gui_lock;
    if (!texture || !session::in_frame())
        return;
    // The corners (0, 0) and (1, 1) show the whole texture, the white tint leaves its colours
    // alone, and the border with alpha 0 is not drawn.
    ImGui::Image(texture_id(*texture), ImVec2(width, height), ImVec2(0.0f, 0.0f),
                 ImVec2(1.0f, 1.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f), ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
}

bool image_button(TextureData* texture, float width, float height, int frame_padding)
{
    const session::Lock gui_lock;
    if (!texture || !session::in_frame())
        return false;
    // The first white is an opaque background, seen through transparent parts of the texture; the
    // second is a tint that changes nothing.
    return ImGui::ImageButton(texture_id(*texture), ImVec2(width, height), ImVec2(0.0f, 0.0f),
                              ImVec2(1.0f, 1.0f), frame_padding, ImVec4(1.0f, 1.0f, 1.0f, 1.0f),
                              ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void input_1f(const char* label, float* values, int flags)
{
    const session::Lock gui_lock;
    input_floats(label, values, 1, flags);
}

void input_2f(const char* label, float* values, int flags)
{
    const session::Lock gui_lock;
    input_floats(label, values, 2, flags);
}

void input_3f(const char* label, float* values, int flags)
{
    const session::Lock gui_lock;
    input_floats(label, values, 3, flags);
}

void input_4f(const char* label, float* values, int flags)
{
    const session::Lock gui_lock;
    input_floats(label, values, 4, flags);
}

// ---- Style: ImGui's style record outlives frames, so these need the GUI, not a frame ----

void set_frame_border_size(float size)
{
    const session::Lock gui_lock;
    if (session::owned() && usable_style_size(size))
        ImGui::GetStyle().FrameBorderSize = size;
}

void set_frame_rounding(float rounding)
{
    const session::Lock gui_lock;
    if (session::owned() && usable_style_size(rounding))
        ImGui::GetStyle().FrameRounding = rounding;
}

void set_window_rounding(float rounding)
{
    const session::Lock gui_lock;
    if (session::owned() && usable_style_size(rounding))
        ImGui::GetStyle().WindowRounding = rounding;
}

void set_window_border_size(float size)
{
    const session::Lock gui_lock;
    if (session::owned() && usable_style_size(size))
        ImGui::GetStyle().WindowBorderSize = size;
}

void set_color(int code, float r, float g, float b, float a)
{
    const session::Lock gui_lock;
    if (!session::owned())
        return;
    const int colour = compat::style_colour(code);
    // The mapped number indexes a fixed array, so both ends are checked; a code that maps outside
    // it is ignored.
    if (colour >= 0 && colour < ImGuiCol_COUNT)
        ImGui::GetStyle().Colors[colour] = ImVec4(r, g, b, a);
}

void set_color(int code, const vec4& colour)
{
    const session::Lock gui_lock;
    // The other overload takes the GUI lock again, which works because that lock is recursive.
    set_color(code, colour.x, colour.y, colour.z, colour.w);
}

// The current font exists once a frame has begun.
void set_cur_font_display_offset(float x, float y)
{
    const session::Lock gui_lock;
    // An offset that is not finite would leave the glyphs where no later offset moves them back.
    if (!session::in_frame() || !std::isfinite(x) || !std::isfinite(y))
        return;
    FontOffset& entry = current_font_offset();
    // The glyphs already carry the old offset, so they move by the difference, and the record is
    // updated only afterwards. From (2, 0) to (5, 1) they move by (3, 1); the same offset again
    // moves nothing.
    shift_glyphs(ImGui::GetFont(), x - entry.offset.x, y - entry.offset.y);
    entry.offset = ImVec2(x, y);
}

void get_cur_font_display_offset(float* x, float* y)
{
    const session::Lock gui_lock;
    if (!session::in_frame())
        return;
    // A font not shifted yet gets a record here and reads as (0, 0).
    const FontOffset& entry = current_font_offset();
    if (x)
        *x = entry.offset.x;
    if (y)
        *y = entry.offset.y;
}

}  // namespace imgui
}  // namespace vyk

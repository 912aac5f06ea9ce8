/*
 * Loads fonts into texture atlases, keeps text for scene nodes and draws it. A node carries only
 * the integer id of its text record; the maps from ids to fonts, texts and node watches, and the
 * shared font program, are guarded by one lock. The usual path is font_load, text2d_init with the
 * font's id, the add calls, then setup, draw and finish on one thread with its GL context current.
 * Records are shared pointers, so a lookup keeps its record alive after the lock is gone. The demo
 * has its own buffer, atlas and lock.
 */
#include "plugins/ftgl/freetype_gl_plugin.h"

#include <GL/glew.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/base/mat4.h"
#include "core/foundation/plugin_life_cycle.h"
#include "core/foundation/renderer.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/scene/font.h"
#include "plugins/ftgl/font_gpu_program.h"
#include "plugins/ftgl/ftgl/texture_atlas.h"
#include "plugins/ftgl/ftgl/texture_font.h"
#include "plugins/ftgl/ftgl/utf8.h"
#include "plugins/ftgl/ftgl_font_texture.h"
#include "plugins/ftgl/ftgl_text_data.h"
#include "plugins/ftgl/text_node_watch.h"
#include "plugins/ftgl/text_layout.h"
#include "plugins/ftgl/vertex_buffer.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace freetype_gl_plugin {

// The glyphs every font has ready from its load on: the character codes 32 to 126.
const wchar_t* const PRELOADED_GLYPHS =
    L" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    L"abcdefghijklmnopqrstuvwxyz{|}~";

// The demo lays this line out once for each size from 7 to 24, eighteen lines in one atlas.
const wchar_t* const DEMO_TEXT = L"A Quick Brown Fox Jumps Over The Lazy Dog 0123456789";
const int DEMO_ATLAS_SIZE = 512;
const int DEMO_FIRST_SIZE = 7;
const int DEMO_LAST_SIZE = 24;

// A batch of text draws belongs to the thread (and so the GL context) that began it: two
// windows drawing text at once each keep their own saved culling and bound atlas.
struct Batch {
    bool culling_was_on = false;
    // 0 means that this batch has not bound an atlas yet.
    GLuint bound_atlas = 0;
};
thread_local Batch batch;

// Debian's GLEW is built for GLX: under the headless EGL context it answers "no GLX display"
// after it has loaded the GL entry points, which then work.
bool glew_started(GLenum answer)
{
    return answer == GLEW_OK || answer == GLEW_ERROR_NO_GLX_DISPLAY;
}

// The pointer is only a carrier for the id and must never be dereferenced. A stale handle
// therefore leads to a failed lookup, not to freed memory.
void* handle_of(int text_data_id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(text_data_id));
}

// A null handle, a negative value or one too large for an int becomes 0, the number font_load also
// uses for no font.
int id_of_handle(void* handle)
{
    const auto value = reinterpret_cast<intptr_t>(handle);
    return value > 0 && value <= INT32_MAX ? static_cast<int>(value) : 0;
}

// Culling off and alpha blending on, the culling state kept to be put back.
void begin_text_states(vyk::Renderer* renderer, Batch& saved)
{
    saved.culling_was_on = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glDisable(GL_CULL_FACE);
    if (renderer) {
        renderer->set_blend_state(true);
        renderer->set_blend_factors(vyk::BLEND_FACTOR_SRC_ALPHA,
                                    vyk::BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    }
}

// Blending is switched off whatever it was before; only culling is put back. The reset at the end
// keeps a second finish from turning culling on again.
void end_text_states(vyk::Renderer* renderer, Batch& saved)
{
    if (renderer)
        renderer->set_blend_state(false);
    if (saved.culling_was_on)
        glEnable(GL_CULL_FACE);
    saved = Batch();
}

// Unit 0 is where the font program's sampler looks. It stays the active unit afterwards.
void bind_atlas(GLuint texture)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The demo's program takes the camera and the view from the renderer, when it asks for them.
void send_demo_uniforms(vyk::Renderer* renderer)
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Program 0 means that no shader is in use, so there is no uniform to send to.
    if (!program || !renderer)
        return;
    const GLint matrix = glGetUniformLocation(static_cast<GLuint>(program),
                                              "qoz3d_ViewProjectionMatrix");
    // The location is -1 when the program has no such uniform or does not use it. In the product
    // below the view matrix stands on the right, so it applies to a point first.
    if (matrix >= 0) {
        const vyk::mat4 view_projection =
            renderer->get_projection_matrix() * renderer->get_view_matrix();
        glUniformMatrix4fv(matrix, 1, GL_FALSE, view_projection.ptr());
    }
    const GLint viewport = glGetUniformLocation(static_cast<GLuint>(program), "qoz3d_Viewport");
    const int* view = renderer->get_viewport_ptr(nullptr);
    if (viewport >= 0 && view)
        glUniform4f(viewport, static_cast<float>(view[0]), static_cast<float>(view[1]),
                    static_cast<float>(view[2]), static_cast<float>(view[3]));
}

}  // namespace freetype_gl_plugin

namespace ftglp = freetype_gl_plugin;

// Sets the plug-in's identity only. GL is left alone until font_load or demo_start, because GLEW
// needs a current context.
FreeTypeGLPlugin::FreeTypeGLPlugin()
{
    vyk::set_plugin_identity(*this, vyk::PLUGIN_TYPE_GENERAL, "FreeTypeGL", "FreeTypeGL plugin",
                             VYK_PLUGIN_BUILD_INFO);
}

// Whatever terminate did not free: no GL call can be made for it without a context, the
// records themselves still go.
FreeTypeGLPlugin::~FreeTypeGLPlugin()
{
    free_demo();
    release_font_program(nullptr);
    // Locked only now: release_font_program takes the same lock, which is not recursive.
    std::lock_guard<std::mutex> lists(lists_lock_);
    watches_.clear();
    texts_.clear();
    fonts_.clear();
}

// ---- Life cycle ----

bool FreeTypeGLPlugin::initialize() { return vyk::initialize_plugin(*this); }

// The resources are freed without a renderer, so a font program the manager still holds stays with
// it.
bool FreeTypeGLPlugin::terminate()
{
    return vyk::terminate_plugin_with(*this, [this] { killall_resources(nullptr); });
}

bool FreeTypeGLPlugin::start()
{
    // A second start changes nothing. A fresh one clears the flag, so the next font_load runs
    // glewInit again on the context that is current then.
    if (!is_started()) {
        glew_ready_ = false;
        vyk::Plugin::start();
    }
    return true;
}

bool FreeTypeGLPlugin::stop()
{
    vyk::Plugin::stop();
    return true;
}

bool FreeTypeGLPlugin::killall_resources(vyk::Renderer* renderer)
{
    // Fonts that texts still use survive this call and go when the last of those texts does.
    font_killall(renderer);
    std::map<int, std::shared_ptr<FTGLTextData>> left;
    std::map<int, std::unique_ptr<TextNodeWatch>> watches;
    {
        // The maps are only emptied under the lock; the records are destroyed after it, so other
        // threads do not wait for that. Nodes keep their old handles, which find nothing in the
        // emptied map.
        std::lock_guard<std::mutex> lists(lists_lock_);
        left.swap(texts_);
        watches.swap(watches_);
    }
    watches.clear();
    left.clear();
    release_font_program(renderer);
    return true;
}

// ---- Fonts ----

bool FreeTypeGLPlugin::init_glew()
{
    if (glew_ready_)
        return true;
    // Makes GLEW load entry points that the driver does not advertise in its extension string, as
    // core contexts may require. On failure the flag stays false, so the next font_load tries
    // again.
    glewExperimental = GL_TRUE;
    const GLenum answer = glewInit();
    if (!ftglp::glew_started(answer)) {
        tracef_error("unable to initialize glew: %s",
                     reinterpret_cast<const char*>(glewGetErrorString(answer)));
        return false;
    }
    glew_ready_ = true;
    return true;
}

// A script may ask for any size: one beyond what the GPU takes, or of no texel at all, is
// refused before memory is asked for it.
bool FreeTypeGLPlugin::atlas_size_fits(vyk::Renderer* renderer, size_t width, size_t height)
{
    if (width == 0 || height == 0) {
        tracef_error("the texture atlas size %zu x %zu holds no texel.", width, height);
        return false;
    }
    // Without a renderer the limit is 0 and only the empty sizes are refused. With a limit of
    // 16384, an atlas of 20000 x 64 fails on its width alone.
    const int limit = renderer ? renderer->get_max_texture_size() : 0;
    const auto most = static_cast<size_t>(limit);
    if (limit > 0 && (width > most || height > most)) {
        tracef_error("the texture atlas size %zu x %zu is beyond the texture limit (%d).", width,
                     height, limit);
        return false;
    }
    return true;
}

// The lock is held while the program is made, so two loads at once cannot make two. The added
// reference is the plug-in's own, beside the manager's. When nothing could be made the pointer
// stays null and the next font_load tries again.
void FreeTypeGLPlugin::make_font_program(vyk::Renderer* renderer)
{
    std::lock_guard<std::mutex> lists(lists_lock_);
    if (font_program_)
        return;
    font_program_ = ftgl_plugin::make_font_gpu_program(renderer, *this);
    if (font_program_)
        font_program_->add_ref();
}

void FreeTypeGLPlugin::release_font_program(vyk::Renderer* renderer)
{
    vyk::GpuProgram* program = nullptr;
    {
        std::lock_guard<std::mutex> lists(lists_lock_);
        // Taking the pointer out under the lock means that only one of several callers releases
        // it; the others find null.
        std::swap(program, font_program_);
    }
    if (!program)
        return;
    // Our reference first; the manager's goes with the renderer that made the program.
    if (program->release(renderer, nullptr) <= 0)
        return;
    // Reached only when references remain after ours, so the program can still be passed to the
    // manager.
    vyk::GpuProgramMgr* manager = vyk::GpuProgramMgr::get();
    // Without a renderer no GL call deletes the program's GL object: the manager keeps it for
    // its renderer's own release (a window's end), which deletes it on that renderer's context.
    if (!renderer && manager->has_resource(program))
        return;
    manager->release_resource(renderer, program, nullptr);
}

// Answers the new font's id, or 0 on failure. GLEW comes first because the program and the atlas
// need its entry points. The program is made before the size check, so it may exist even though
// the font was refused.
int FreeTypeGLPlugin::font_load(vyk::Renderer* renderer, const char* filename, float size,
                                size_t atlas_width, size_t atlas_height, int render_mode,
                                float outline_thickness)
{
    if (!init_glew())
        return 0;
    make_font_program(renderer);
    if (!atlas_size_fits(renderer, atlas_width, atlas_height))
        return 0;
    // Below GL 3 glyphs are rendered with the LCD filter into three bytes per texel.
    const size_t depth = renderer && renderer->get_api_version_major() >= 3 ? 1 : 3;
    texture_atlas_t* atlas = texture_atlas_new(atlas_width, atlas_height, depth);
    if (!atlas) {
        tracef_error("unable to make a texture atlas of %zu x %zu texels.", atlas_width,
                     atlas_height);
        return 0;
    }
    texture_font_t* font =
        filename ? texture_font_new_from_file(atlas, size, filename) : nullptr;
    if (!font) {
        tracef_error("unable to load the font file (%s)", filename ? filename : "(null)");
        // No record owns the atlas yet, so it has to be freed here.
        texture_atlas_delete(atlas);
        return 0;
    }
    // Set before the glyphs are loaded, because the outline is drawn into them as they are
    // rendered into the atlas.
    font->outline_type = render_mode;
    font->outline_thickness = outline_thickness;
    texture_font_load_glyphs(font, ftglp::PRELOADED_GLYPHS);
    auto record = std::make_shared<FTGLFontTexture>(atlas, font);
    std::lock_guard<std::mutex> lists(lists_lock_);
    fonts_[record->getid()] = record;
    return record->getid();
}

bool FreeTypeGLPlugin::font_kill(vyk::Renderer*, int font)
{
    // Locals are destroyed in reverse order, so this must stay declared above the lock. Texts made
    // with the font hold their own reference and can go on drawing after the kill.
    std::shared_ptr<FTGLFontTexture> killed;
    std::lock_guard<std::mutex> lists(lists_lock_);
    const auto found = fonts_.find(font);
    if (found == fonts_.end())
        return false;
    // Freed after the lock, when no text holds it any more.
    killed = std::move(found->second);
    fonts_.erase(found);
    return true;
}

bool FreeTypeGLPlugin::font_killall(vyk::Renderer*)
{
    std::map<int, std::shared_ptr<FTGLFontTexture>> killed;
    {
        std::lock_guard<std::mutex> lists(lists_lock_);
        // The inner scope ends the lock before the swapped-out fonts are dropped.
        killed.swap(fonts_);
    }
    return true;
}

// ---- Lookups ----

template <typename Record>
std::shared_ptr<Record> FreeTypeGLPlugin::record_with_id(
    const std::map<int, std::shared_ptr<Record>>& records, int id)
{
    // The map is read only under the lock, and the answer is a reference of its own, so a kill on
    // another thread cannot free the record in use. Callers must not hold the lock already.
    std::lock_guard<std::mutex> lists(lists_lock_);
    const auto found = records.find(id);
    return found != records.end() ? found->second : nullptr;
}

std::shared_ptr<FTGLTextData> FreeTypeGLPlugin::text_data_of(vyk::Font* node)
{
    if (!node)
        return nullptr;
    return record_with_id(texts_, ftglp::id_of_handle(node->get_ftgl_data()));
}

// ---- Text nodes ----

bool FreeTypeGLPlugin::text2d_init(vyk::Font* node, int font, const char* vertex_format)
{
    if (!node)
        return false;
    // The font is looked up before the node's existing text, so an unknown font fails even for a
    // node that is already set up.
    std::shared_ptr<FTGLFontTexture> record = record_with_id(fonts_, font);
    if (!record)
        return false;
    // A node that has text keeps its first font and vertex format. To change them, call
    // text2d_cleanup first.
    if (text_data_of(node))
        return true;
    const char* format = vertex_format ? vertex_format : ftgl_plugin::DEFAULT_TEXT_VERTEX_FORMAT;
    vertex_buffer_t* buffer = vertex_buffer_new(format, 32);
    if (!buffer) {
        tracef_error("unable to make a vertex buffer of the format (%s)", format);
        return false;
    }
    auto data = std::make_shared<FTGLTextData>(buffer, std::move(record));
    const int id = data->getid();
    // The watch reports the id and not the node, so forget_text never has to touch a node that is
    // going away.
    std::unique_ptr<TextNodeWatch> watch(new TextNodeWatch(node, id, [this](int dead) { forget_text(dead); }));
    {
        std::lock_guard<std::mutex> lists(lists_lock_);
        texts_[id] = data;
        watches_[id] = std::move(watch);
    }
    // Set last, once the record is in the map, so that a handle read from the node can be found.
    node->set_ftgl_data(ftglp::handle_of(id));
    return true;
}

// Called by a node's watch and by text2d_cleanup. An id that is already gone is passed over, so it
// does not matter which comes first.
void FreeTypeGLPlugin::forget_text(int id)
{
    std::shared_ptr<FTGLTextData> data;
    std::unique_ptr<TextNodeWatch> watch;
    std::lock_guard<std::mutex> lists(lists_lock_);
    const auto text = texts_.find(id);
    if (text != texts_.end()) {
        data = std::move(text->second);
        texts_.erase(text);
    }
    const auto watching = watches_.find(id);
    if (watching != watches_.end()) {
        watch = std::move(watching->second);
        watches_.erase(watching);
    }
    // Declared before the lock, both go after it: the record unless a draw on another thread
    // still holds it.
}

bool FreeTypeGLPlugin::text2d_cleanup(vyk::Renderer*, vyk::Font* node)
{
    if (!node)
        return false;
    std::shared_ptr<FTGLTextData> data = text_data_of(node);
    // The handle is cleared even when it leads to no record; any node that is not null gets true.
    node->set_ftgl_data(nullptr);
    if (data)
        forget_text(data->getid());
    return true;
}

// All the add calls end here. A node without text2d_init, or one whose text has been forgotten,
// gets false.
bool FreeTypeGLPlugin::add(vyk::Font* node, const vyk::vec3& pen, const vyk::vec4& colour,
                           const wchar_t* text)
{
    std::shared_ptr<FTGLTextData> data = text_data_of(node);
    if (!data || !text)
        return false;
    data->add(pen, colour, text);
    return true;
}

bool FreeTypeGLPlugin::text2d_add(vyk::Font* node, float x, float y, float r, float g, float b,
                                  float a, const char* text)
{
    if (!text)
        return false;
    // Callers count y downwards from the top, GL upwards, hence the sign. In an 800 x 600 view
    // (10, 20) becomes the pen (10, -20), which the font program's vertex stage moves to (-390,
    // 280). The temporary wide string lives until add returns.
    return add(node, {x, -y, 0.0f}, {r, g, b, a}, ftgl::utf8_to_wide(text).c_str());
}

bool FreeTypeGLPlugin::text2d_addw(vyk::Font* node, float x, float y, float r, float g, float b,
                                   float a, const wchar_t* text)
{
    return add(node, {x, -y, 0.0f}, {r, g, b, a}, text);
}

bool FreeTypeGLPlugin::text2d_addf(vyk::Font* node, float x, float y, float r, float g, float b,
                                   float a, const char* format, ...)
{
    if (!format)
        return false;
    // Longer output is cut at MAX_FORMATTED_CHARS bytes, not characters, and always ends in a
    // terminator. Zeroing the array leaves an empty text if formatting fails before it writes.
    char text[MAX_FORMATTED_CHARS + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text2d_add(node, x, y, r, g, b, a, text);
}

bool FreeTypeGLPlugin::text3d_add(vyk::Font* node, float x, float y, float z, float r, float g,
                                  float b, float a, const char* text)
{
    if (!text)
        return false;
    // Unlike the 2D calls, y is passed on with its sign unchanged.
    return add(node, {x, y, z}, {r, g, b, a}, ftgl::utf8_to_wide(text).c_str());
}

bool FreeTypeGLPlugin::text3d_addw(vyk::Font* node, float x, float y, float z, float r, float g,
                                   float b, float a, const wchar_t* text)
{
    return add(node, {x, y, z}, {r, g, b, a}, text);
}

bool FreeTypeGLPlugin::text3d_addf(vyk::Font* node, float x, float y, float z, float r, float g,
                                   float b, float a, const char* format, ...)
{
    if (!format)
        return false;
    // Cut at the same byte limit as text2d_addf.
    char text[MAX_FORMATTED_CHARS + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text3d_add(node, x, y, z, r, g, b, a, text);
}

bool FreeTypeGLPlugin::text2d_clear(vyk::Renderer*, vyk::Font* node)
{
    std::shared_ptr<FTGLTextData> data = text_data_of(node);
    if (!data)
        return false;
    // Only the content goes: the record, its font and the node's handle stay, so text can be added
    // again at once.
    data->clear();
    return true;
}

// ---- Drawing ----

bool FreeTypeGLPlugin::text2d_render(vyk::Renderer* renderer, vyk::Font* node)
{
    // A batch of one node. The draw's answer is dropped, so a node without text still gives true.
    text2d_render_setup(renderer, nullptr);
    text2d_render_draw(renderer, node, nullptr);
    text2d_render_finish(renderer);
    return true;
}

bool FreeTypeGLPlugin::text2d_render_setup(vyk::Renderer* renderer, vyk::GpuProgram* program)
{
    ftglp::begin_text_states(renderer, ftglp::batch);
    // The plug-in's own program is only a fallback, for when none is passed in and the renderer
    // has none active. A program passed in is not bound here.
    if (!program && renderer && !renderer->gpu_program_get_active_program()) {
        // Bound under the lock: a release on another thread (killall_resources, terminate)
        // may otherwise destroy the program between the look and the bind.
        std::lock_guard<std::mutex> lists(lists_lock_);
        if (font_program_)
            font_program_->bind(renderer);
    }
    // Makes the first draw bind its atlas, whatever was bound before the batch.
    ftglp::batch.bound_atlas = 0;
    return true;
}

bool FreeTypeGLPlugin::text2d_render_draw(vyk::Renderer* renderer, vyk::Font* node,
                                          vyk::GpuProgram* program)
{
    // This reference keeps the record alive through the draw, even if another thread forgets the
    // text meanwhile.
    std::shared_ptr<FTGLTextData> data = text_data_of(node);
    if (!data)
        return false;
    const GLuint atlas = data->atlas_texture();
    // No glyph has reached the atlas yet: worth a debug line, never the user's standard output.
    if (atlas == 0)
        tracef_debug("font texture atlas GL id: %u", atlas);
    // Nodes that share a font share its atlas, so three in a row cost one bind. Other code must
    // therefore not bind a texture to unit 0 between two draws of a batch.
    if (atlas != ftglp::batch.bound_atlas) {
        ftglp::bind_atlas(atlas);
        ftglp::batch.bound_atlas = atlas;
    }
    // The program passed in comes first, then the renderer's active one; with neither, this stays
    // null.
    vyk::GpuProgramData* program_data = program ? program->get_data_ptr()
                                        : renderer ? renderer->gpu_program_get_active_program()
                                                   : nullptr;
    // Without program data the fixed vertex arrays are assumed and the node's own state is left as
    // it was.
    bool fixed = true;
    if (program_data) {
        fixed = !program_data->get_use_generic_vertex_attribs_state();
        node->set_opengl_2_3_rendering_states(fixed, nullptr);
    }
    node->bind_gpu_program_uniforms(renderer, program_data, fixed);
    data->draw();
    return true;
}

// Must run on the thread that ran the setup, since the saved culling state is kept per thread. It
// unbinds neither the program nor the atlas.
bool FreeTypeGLPlugin::text2d_render_finish(vyk::Renderer* renderer)
{
    ftglp::end_text_states(renderer, ftglp::batch);
    return true;
}

// ---- Demo ----

void FreeTypeGLPlugin::free_demo()
{
    std::lock_guard<std::mutex> demo(demo_lock_);
    vertex_buffer_delete(demo_buffer_);
    texture_atlas_delete(demo_atlas_);
    // Cleared so that a later stop, start or destructor does not free them again.
    demo_buffer_ = nullptr;
    demo_atlas_ = nullptr;
}

bool FreeTypeGLPlugin::demo_start(vyk::Renderer*, const char* font_filename)
{
    glewExperimental = GL_TRUE;
    if (!ftglp::glew_started(glewInit())) {
        tracef_error("unable to initialize glew!");
        return false;
    }
    // The old demo goes before the new one is built, so a failed start leaves no demo at all.
    free_demo();
    texture_atlas_t* atlas =
        texture_atlas_new(ftglp::DEMO_ATLAS_SIZE, ftglp::DEMO_ATLAS_SIZE, 1);
    vertex_buffer_t* buffer = vertex_buffer_new(ftgl_plugin::DEFAULT_TEXT_VERTEX_FORMAT, 32);
    // Any failure turns this false, and the one clean-up after the loop then frees whatever was
    // made.
    bool laid_out = atlas && buffer && font_filename;
    vyk::vec3 pen(10.0f, -60.0f, 0.0f);
    const vyk::vec4 yellow(1.0f, 1.0f, 0.0f, 1.0f);
    for (int size = ftglp::DEMO_FIRST_SIZE; laid_out && size <= ftglp::DEMO_LAST_SIZE; ++size) {
        texture_font_t* font =
            texture_font_new_from_file(atlas, static_cast<float>(size), font_filename);
        if (!font) {
            tracef_error("unable to load the font file (%s)", font_filename);
            laid_out = false;
            break;
        }
        pen.x = 10.0f;
        // The pen drops by the line's own height before the line is laid out: from -60, a height
        // of 9 puts the first line at -69.
        pen.y -= font->height;
        texture_font_load_glyphs(font, ftglp::DEMO_TEXT);
        ftgl_plugin::layout_text(buffer, font, ftglp::DEMO_TEXT, pen, yellow);
        // The font can go at once: drawing needs only the vertices in the buffer and the texels in
        // the atlas.
        texture_font_delete(font);
    }
    if (!laid_out) {
        vertex_buffer_delete(buffer);
        texture_atlas_delete(atlas);
        return false;
    }
    // Locked only to publish the finished pair, so demo_render sees both or neither and does not
    // wait for the layout.
    std::lock_guard<std::mutex> demo(demo_lock_);
    demo_atlas_ = atlas;
    demo_buffer_ = buffer;
    return true;
}

bool FreeTypeGLPlugin::demo_stop(vyk::Renderer*)
{
    free_demo();
    return true;
}

bool FreeTypeGLPlugin::demo_render(vyk::Renderer* renderer)
{
    std::lock_guard<std::mutex> demo(demo_lock_);
    if (!demo_atlas_ || !demo_buffer_)
        return false;
    // A local record, so the culling state saved by a text batch on this thread is not
    // overwritten.
    ftglp::Batch saved;
    ftglp::begin_text_states(renderer, saved);
    ftglp::bind_atlas(demo_atlas_->id);
    ftglp::send_demo_uniforms(renderer);
    vertex_buffer_render(demo_buffer_, GL_TRIANGLES);
    ftglp::end_text_states(renderer, saved);
    return true;
}

// ---- For readers ----

size_t FreeTypeGLPlugin::get_num_fonts()
{
    std::lock_guard<std::mutex> lists(lists_lock_);
    // A killed font that texts still hold is not counted.
    return fonts_.size();
}

size_t FreeTypeGLPlugin::get_num_text_data()
{
    std::lock_guard<std::mutex> lists(lists_lock_);
    return texts_.size();
}

// No reference is added for the caller: the pointer is good only until the plug-in releases its
// program.
vyk::GpuProgram* FreeTypeGLPlugin::get_font_gpu_program()
{
    std::lock_guard<std::mutex> lists(lists_lock_);
    return font_program_;
}

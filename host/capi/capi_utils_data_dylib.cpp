// Fonts and Lua scripts from data libraries, and files written out as hexadecimal text.
#include "host/capi/capi_utils_data_dylib.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/replace_file.h"
#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/scene/font.h"
#include "host/base/utils.h"
#include "host/capi/capi_datalib.h"
#include "host/capi/capi_font_common.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// ---- Fonts ----

// Reads the description and the page image into the new font; false when the font cannot be
// had (the caller then drops its node). Only an unparsable description is worth a message: a
// missing resource is the library's to tell by its answers.
bool fill_font(vyk::Font& font, capi::DataLibrary& library, const std::string& description,
               const char* resource, vyk::Renderer* renderer)
{
    if (!font.bm_load_charset_from_memory(description.c_str())) {
        qoz::Utils::tracef_error("Unable to load the font (%s) from dynlib.", resource);
        return false;
    }
    const char* image = font.bm_get_charset_image_filename();
    if (!image || image[0] == '\0')
        return false;
    const unsigned long size = library.get_size(image);
    unsigned char* data = library.get_data(image);
    // A page image the library lacks leaves a font without charset texture.
    if (!size || !data)
        return true;
    return font.bm_load_charset_texture_from_memory(renderer, data, size);
}

// ---- Hexadecimal text ----

const size_t BYTES_PER_LINE = 15;

// The whole regular file; false, with the file named in the log, when it cannot be read or is
// larger than the header can count.
bool read_whole_file(const char* filename, std::vector<unsigned char>& bytes)
{
    const char* refusal = nullptr;
    if (vyk::utils::read_regular_file(filename, &bytes, &refusal) && bytes.size() > INT_MAX)
        refusal = "larger than a converted file may be";
    if (refusal) {
        vyk::utils::log_unread_file("File to convert", filename, refusal);
        return false;
    }
    return true;
}

bool write_text(std::FILE* file, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool write_hex_dump(std::FILE* file, const std::vector<unsigned char>& bytes)
{
    if (!write_text(file, "\n" + std::to_string(static_cast<int>(bytes.size())) + " BYTES\n"))
        return false;
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        line += DIGITS[bytes[i] >> 4];
        line += DIGITS[bytes[i] & 0x0F];
        const bool line_full = (i + 1) % BYTES_PER_LINE == 0;
        if (line_full)
            line += '\n';
        if (line_full || i + 1 == bytes.size()) {
            if (!write_text(file, line))
                return false;
            line.clear();
        }
    }
    return true;
}

}  // namespace

extern "C" {

QOZ_API int qoz_utils_bm_font_create_from_dynlib(int window_id, const char* library_filename,
                                                 bool absolute_path, const char* resource,
                                                 int* font_id)
{
    if (!library_filename || !resource || !capi::core())
        return 0;
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    capi::DataLibrary library(library_filename, absolute_path);
    std::string description;
    if (!library.get_text(resource, description))
        return 0;
    qoz::SceneNodeFont* node = capi::create_font_node(*window);
    auto* font = node ? static_cast<vyk::Font*>(node->get_VYK_node()) : nullptr;
    if (!font)
        return 0;
    if (!fill_font(*font, library, description, resource, window->get_renderer())) {
        capi::discard_node(*window, node);
        return 0;
    }
    if (font_id)
        *font_id = font->getid();
    return 1;
}

QOZ_API int qoz_utils_exe_lua_script_dynlib(int window_id, const char* library_filename,
                                            bool absolute_path, const char* resource)
{
    if (!library_filename || !resource || !capi::core())
        return 0;
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    capi::DataLibrary library(library_filename, absolute_path);
    std::string script;
    if (!library.get_text(resource, script))
        return 0;
    qoz::KmodScript* lua = window->get_lua_module();
    if (!lua)
        return 0;
    // Unlocked: the caller is the window's render thread, which owns its master state.
    return lua->execute_string_v2(window->get_master_lua_state(), script.c_str(), false) ? 1 : 0;
}

QOZ_API int qoz_utils_convert_file_to_bin(const char* input_filename,
                                          const char* output_filename)
{
    if (!capi::core() || !input_filename || !output_filename)
        return 0;
    std::vector<unsigned char> bytes;
    if (!read_whole_file(input_filename, bytes))
        return 0;
    return vyk::utils::replace_file_stream(
               "Converted file", output_filename,
               [&bytes](std::FILE* file) { return write_hex_dump(file, bytes); })
               ? 1
               : 0;
}

}  // extern "C"

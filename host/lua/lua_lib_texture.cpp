#include "host/lua/lua_lib_texture.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_video.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::CountedTable;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;
using binding::NumberRow;
using binding::Out;
using binding::PointerTo;
using binding::Rgb8;
using binding::SignedCount;
using binding::SizeWithin;

namespace {

using Off = Fixed<0>;
using On = Fixed<1>;
// Six names from six arguments, faces +X, -X, +Y, -Y, +Z, -Z.
using SixNames = NumberRow<In<const char*>, 6>;

// An id that names no texture (0 among them) still empties the unit.
constexpr auto bind = lua_fn<QOZ_C_Texture_Activate, CurrentWindow>;

// ---- Creators ----

// Sent to the GPU without mipmaps.
constexpr auto create_2d = lua_fn_creator<qoz_texture_create_2d, CurrentWindow, Out<int>,
                                          In<unsigned long>, In<unsigned long>, In<int>, Off>;
// Width and height are read as ints, widened with their sign; only the layer count is a size.
constexpr auto create_2d_array = lua_fn_creator<qoz_texture_create_2d_array, CurrentWindow,
                                                Out<int>, SignedCount, SignedCount>;

// The first generation of file loaders: name (read in the scene's folder unless the flag says
// it is absolute), pixel format, then the flags each takes; the others are fixed.
template <class Mipmaps, class GpuCompression, class S3tc, class FreeCpuCopy>
constexpr auto create_from_file =
    lua_fn_creator<qoz_texture_create_from_file, CurrentWindow, Out<int>, In<const char*>,
                   In<int>, In<bool>, Mipmaps, GpuCompression, S3tc, FreeCpuCopy>;

// The loaders that take the name as it is: name, then an upload flag where the script gives
// one, pixel format, the unused number and flag, mipmaps, compression format, CPU copy freed
// after an upload.
template <class Upload, class Unused, class UnusedFlag, class Mipmaps, class Format>
constexpr auto create_from_file_v3 =
    lua_fn_creator<qoz_texture_create_from_file_v3, CurrentWindow, Out<int>, In<const char*>,
                   Upload, In<int>, Unused, UnusedFlag, Mipmaps, Format, On>;

// A count of 1 or more reads the positions and colours tables, or raises the argument error;
// past the height maps' limit neither is read, and the export refuses the count.
template <class Element, int CountArgument>
using HemanTable = CountedTable<Element, CountArgument, capi::HEMAN_MAX_COUNT>;
template <auto F, int CountArgument>
constexpr auto heman_map =
    lua_fn_creator<F, CurrentWindow, Out<int>, Out<int>, Out<int>, In<int>, In<int>, In<int>,
                   In<int>, HemanTable<int, CountArgument>, HemanTable<Rgb8, CountArgument>>;

constexpr auto set_current_image_codec =
    lua_fn<qoz_texture_set_current_image_codec_name, CurrentWindow>;

// ---- Render-target binds: an id that names no target resets the unit ----
constexpr auto rt_color_bind = lua_fn<QOZ_C_Texture_Activate_RT_Color, CurrentWindow, In<int>,
                                      Fixed<0>>;
constexpr auto rt_color_cubemap_bind = lua_fn<qoz_texture_bind_rt_color_cubemap, CurrentWindow>;
constexpr auto rt_depth_bind = lua_fn<QOZ_C_Texture_Activate_RT_Depth, CurrentWindow>;
constexpr auto rt_depth_cubemap_bind = lua_fn<qoz_texture_bind_rt_depth_cubemap, CurrentWindow>;
constexpr auto rt_rect_color_bind = lua_fn<QOZ_C_Texture_Activate_Rect_RT_Color, CurrentWindow>;
// The script's target id is read past, not used: target 0 names none, so the unit is reset.
constexpr auto rt_color_unbind = lua_fn<QOZ_C_Texture_Activate_RT_Color, CurrentWindow, Fixed<0>,
                                        Fixed<0>, ArgAt<2, In<int>>>;
constexpr auto rt_depth_unbind =
    lua_fn<QOZ_C_Texture_Activate_RT_Depth, CurrentWindow, Fixed<0>, ArgAt<2, In<int>>>;

// ---- Texels: an address, then r, g, b, a (missing components read 0) ----
using Texel = Floats<4>;
using TexelOut = FloatsOut<4>;
using TexId = In<int>;
using Size = In<unsigned long>;

// The key colour's red, green and blue from three arguments, handed on as the four components
// the export reads; the key's alpha is not compared.
struct KeyColour : Floats<4> {
    static constexpr int width = 3;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        return {L::arg_float(state, first), L::arg_float(state, first + 1),
                L::arg_float(state, first + 2), 0.0f};
    }
};

// ---- Files: the writers differ in the read-back, the flip and the codec's strings ----
using FileName = In<const char*>;
constexpr auto write_to_file = lua_fn<qoz_texture_write_to_file, CurrentWindow, TexId, FileName,
                                      Fixed<0>, Fixed<1>, NullPointer, NullPointer>;
constexpr auto write_to_file_v2 = lua_fn<qoz_texture_write_to_file, CurrentWindow, TexId, FileName,
                                         Fixed<1>, Fixed<1>, NullPointer, NullPointer>;
constexpr auto write_to_file_v3 = lua_fn<qoz_texture_write_to_file, CurrentWindow, TexId, FileName,
                                         Fixed<1>, In<bool>, NullPointer, NullPointer>;
constexpr auto write_to_file_v4 =
    lua_fn<qoz_texture_write_to_file, CurrentWindow, TexId, FileName, Fixed<1>>;

}  // namespace

const luaL_Reg LuaLibQozTexture::ROWS[] = {
    {"bind", bind},
    {"bindless_make_resident",
     lua_fn<qoz_texture_bindless_make_resident, CurrentWindow, TexId, In<bool>>},
    {"copy_sub_texture", lua_fn<qoz_texture_copy_sub_texture, CurrentWindow>},
    {"create_1d", lua_fn_creator<qoz_texture_create_1d, CurrentWindow>},
    {"create_2d", create_2d},
    {"create_2d_array", create_2d_array},
    {"create_2d_from_rt", lua_fn_creator<qoz_texture_create_2d_from_rt, CurrentWindow>},
    {"create_2d_v2", lua_fn_creator<qoz_texture_create_2d, CurrentWindow>},
    {"create_cubemap", lua_fn_creator<qoz_texture_create_cubemap, CurrentWindow, Out<int>,
                                      In<unsigned long>, In<int>, Off>},
    {"create_cube_from_file",
     lua_fn_creator<qoz_texture_cube_create_from_file, CurrentWindow, Out<int>, SixNames>},
    {"create_from_file", create_from_file<On, Off, Off, Off>},
    {"create_from_file_v2", create_from_file<In<bool>, Off, Off, Off>},
    {"create_from_file_v3", create_from_file<In<bool>, In<bool>, On, In<bool>>},
    {"create_from_file_v4", lua_fn_creator<qoz_texture_create_from_file_v2, CurrentWindow>},
    {"create_from_file_v5", create_from_file_v3<On, Off, Off, On, NullPointer>},
    {"create_from_file_v6", create_from_file_v3<On, Off, Off, In<bool>, In<const char*>>},
    {"create_from_file_v9",
     create_from_file_v3<In<bool>, In<unsigned long>, Off, In<bool>, In<const char*>>},
    {"create_from_memory",
     lua_fn_creator<qoz_texture_create_from_memory, CurrentWindow, Out<int>,
                    PointerTo<unsigned char>, SizeWithin<1>, In<int>, Off, Off, Off, Off>},
    {"create_from_sub_texture", lua_fn<qoz_texture_create_from_sub_texture, CurrentWindow>},
    {"create_from_truetype_file",
     lua_fn_creator<qoz_texture_create_from_truetype_file, CurrentWindow>},
    // Arguments: id, count, seed, fill colour, noise colour; the export takes the seed last.
    {"fill_with_noise", lua_fn<qoz_texture_fill_with_noise, CurrentWindow, TexId, Size,
                               ArgAt<4, Floats<4>>, ArgAt<8, Floats<4>>,
                               ArgAt<3, In<unsigned int>>>},
    {"flip_horizontal", lua_fn<qoz_texture_flip_horizontal>},
    {"flip_vertical", lua_fn<qoz_texture_flip_vertical>},
    {"get_gpu_memory_size", lua_fn<qoz_texture_get_gpu_memory_size, CurrentWindow>},
    {"gpu_mem_to_cpu_mem", lua_fn<qoz_texture_gpu_mem_to_cpu_mem, CurrentWindow>},
    {"gpu_memory_unload", lua_fn_result<qoz_texture_unload_from_gpu_memory, CurrentWindow>},
    {"gpu_memory_upload", lua_fn_result<qoz_texture_upload_to_gpu_memory, CurrentWindow>},
    {"get_size", lua_fn<qoz_texture_get_size>},
    {"get_texel_1d", lua_fn<qoz_texture_get_texel_1d, CurrentWindow, TexId, Size, TexelOut>},
    {"get_texel_2d", lua_fn<qoz_texture_get_texel_2d, CurrentWindow, TexId, Size, Size, TexelOut>},
    {"get_texel_2d_array", lua_fn<qoz_texture_get_texel_2d_array_v1, CurrentWindow, TexId, Size,
                                  Size, Size, TexelOut>},
    {"get_texel_2d_array_v2",
     lua_fn<qoz_texture_get_texel_2d_array_v2, CurrentWindow, TexId, Size, Size, TexelOut>},
    {"get_texel_2d_v2", lua_fn<qoz_texture_get_texel_2d_v2, CurrentWindow, TexId, Size, TexelOut>},
    {"image_bind", lua_fn<qoz_texture_image_bind, CurrentWindow>},
    {"image_unbind", lua_fn<qoz_texture_image_unbind, CurrentWindow>},
    {"inject_opacity_map", lua_fn<qoz_texture_inject_opacity_map, CurrentWindow>},
    {"load_texture_2d_array_layer_from_file",
     lua_fn_result<qoz_texture_load_texture_2d_array_layer_from_file, CurrentWindow>},
    {"rt_color_bind", rt_color_bind},
    {"rt_color_bind_v2", lua_fn<QOZ_C_Texture_Activate_RT_Color, CurrentWindow>},
    {"rt_color_cubemap_bind", rt_color_cubemap_bind},
    {"rt_depth_bind", rt_depth_bind},
    {"rt_depth_cubemap_bind", rt_depth_cubemap_bind},
    {"rt_rect_color_bind", rt_rect_color_bind},
    {"renderer_update", lua_fn<qoz_texture_renderer_update, CurrentWindow>},
    {"renderer_update2d", lua_fn<qoz_texture_renderer_update2d, CurrentWindow>},
    {"reset_texture_unit", lua_fn<QOZ_C_Texture_ResetTextureUnit, CurrentWindow>},
    {"set_sampler_params", lua_fn<qoz_texture_set_sampler_params, CurrentWindow>},
    {"set_current_image_codec", set_current_image_codec},
    {"set_texel_1d", lua_fn<qoz_texture_set_texel_1d, CurrentWindow, TexId, Size, Texel>},
    {"set_texel_2d", lua_fn<qoz_texture_set_texel_2d, CurrentWindow, TexId, Size, Size, Texel>},
    {"set_texel_2d_array",
     lua_fn<qoz_texture_set_texel_2d_array_v1, CurrentWindow, TexId, Size, Size, Size, Texel>},
    {"set_texel_2d_array_v2",
     lua_fn<qoz_texture_set_texel_2d_array_v2, CurrentWindow, TexId, Size, Size, Texel>},
    {"set_texel_2d_v2", lua_fn<qoz_texture_set_texel_2d_v2, CurrentWindow, TexId, Size, Texel>},
    {"update_alpha_channel_binary",
     lua_fn<qoz_texture_update_alpha_channel_binary, CurrentWindow, TexId, KeyColour>},
    {"update_alpha_channel_smooth", lua_fn<qoz_texture_update_alpha_channel_smooth, CurrentWindow>},
    {"update_gpu_memory_from_buffer",
     lua_fn<qoz_texture_update_gpu_memory_from_buffer, CurrentWindow, In<int>, In<void*>,
            SizeWithin<2>>},
    {"update_gpu_memory_from_file",
     lua_fn<qoz_texture_update_gpu_memory_from_file, CurrentWindow, TexId, FileName, In<bool>>},
    {"upload_texture_2d_array",
     lua_fn_result<qoz_texture_upload_texture_2d_array, CurrentWindow, In<int>, Off, Off>},
    {"write_to_file", write_to_file},
    {"write_to_file_v2", write_to_file_v2},
    {"write_to_file_v3", write_to_file_v3},
    {"write_to_file_v4", write_to_file_v4},
    {"_stop_dump_", _stop_dump_},
    {"video_stream_open", lua_fn_creator<qoz_video_stream_open, CurrentWindow, Out<int>,
                                         FileName, In<bool>>},
    {"video_stream_grab_frame", lua_fn_result<qoz_video_stream_grab_frame, CurrentWindow>},
    {"video_stream_close", lua_fn<qoz_video_stream_close, CurrentWindow>},
    {"video_get_duration", lua_fn<qoz_video_get_duration, CurrentWindow>},
    {"video_get_framerate", lua_fn<qoz_video_get_framerate, CurrentWindow>},
    {"video_time_to_frame", lua_fn<qoz_video_convert_frame_time_to_frame_number, CurrentWindow>},
    {"video_seek_frame_time", lua_fn<qoz_video_seek_frame_time, CurrentWindow>},
    {"video_seek_frame", lua_fn<qoz_video_seek_frame, CurrentWindow>},
    {"set_current_image_codec_name", set_current_image_codec},
    {"unbind", lua_fn<QOZ_C_Texture_Deactivate, CurrentWindow>},
    {"share_texture_data", lua_fn_result<qoz_texture_share_texture_data, CurrentWindow>},
    {"rt_color_unbind", rt_color_unbind},
    {"rt_depth_unbind", rt_depth_unbind},
    {"heman_generate_color_gradient",
     lua_fn_creator<qoz_texture_heman_generate_color_gradient, CurrentWindow, Out<int>, In<int>,
                    In<int>, HemanTable<int, 2>, HemanTable<Rgb8, 2>>},
    {"heman_generate_island_map", heman_map<qoz_texture_heman_generate_island_map, 4>},
    {"heman_generate_planet_map", heman_map<qoz_texture_heman_generate_planet_map, 4>},
    {"create_2d_array_v2", create_2d_array},
    {"deactivate_rt_color", rt_color_unbind},
    {"deactivate_rt_depth", rt_depth_unbind},
    {"d3d12_bind_root", lua_fn<qoz_texture_d3d12_bind_root, CurrentWindow>},
    {"d3d12_create_from_file_v1",
     create_from_file_v3<On, In<unsigned long>, In<bool>, Off, NullPointer>},
    {"d3d12_create_from_file_v2",
     create_from_file_v3<On, In<unsigned long>, In<bool>, In<bool>, In<const char*>>},
    {"create_from_dynlib", lua_fn_creator<qoz_texture_create_from_dynlib, CurrentWindow>},
    {"create_cube_from_dynlib", lua_fn_creator<qoz_texture_cube_create_from_dynlib,
                                               CurrentWindow, In<const char*>, In<bool>,
                                               SixNames>},
    {"create_from_file_v7", create_from_file_v3<On, In<unsigned long>, Off, Off, NullPointer>},
    {"create_from_file_v8",
     create_from_file_v3<On, In<unsigned long>, Off, In<bool>, In<const char*>>},
    {"activate", bind},
    {"activate_rt_color", rt_color_bind},
    {"activate_rect_rt_color", rt_rect_color_bind},
    {"activate_rt_depth", rt_depth_bind},
    {"bind_rt_depth_cubemap", rt_depth_cubemap_bind},
    {"bind_rt_color_cubemap", rt_color_cubemap_bind},
    {"create", create_2d},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_texture = {LuaLibQozTexture::ROWS,
                                    std::size(LuaLibQozTexture::ROWS) - 1};

}  // namespace qoz

#include "plugins/python27/py_lib_texture.h"

#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_video.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::Bytes;
using binding::BytesLength;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;
using binding::NumberRow;
using binding::Out;
using binding::SignedCount;

namespace {

// A row of the current window that gives the export's answer first.
template <auto F, class... Kinds>
constexpr PyCFunction on_window_result = py_fn_result<F, CurrentWindow, Kinds...>;

// Units the script API counts in 64 bits arrive as the parser's 32-bit numbers.
using IntUnit = In<int>;
using UnsignedUnit = In<unsigned int>;
using ColourTarget = In<unsigned int>;
using Access = In<const char*>;
// Sizes the script gives as signed ints reach the export widened with their sign, so -1 asks
// for a size no texture can have and the export refuses it.
using IntSize = SignedCount;
// Sizes and counts the script gives as unsigned ints ("I"), taken modulo 2^32.
using UnsignedSize = In<unsigned int>;
// Texel positions, offsets and layers, given the same way.
using Position = In<unsigned int>;
using FileName = In<const char*>;
using Off = Fixed<0>;
using On = Fixed<1>;
// Faces +X, -X, +Y, -Y, +Z, -Z from six arguments, handed on as one array of names.
using SixNames = NumberRow<In<const char*>, 6>;
using Texel = Floats<4>;
using TexelOut = FloatsOut<4>;

// An id handed on and then given back whatever the export answered: the destination of a copy.
struct IdGivenBack : In<int> {
    static constexpr int results = 1;
    template <class L>
    static int push(typename L::State state, const Value& value)
    {
        return binding::push_value<L>(state, value);
    }
};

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

// The first generation of file loaders: name (read in the scene's folder unless the flag says
// it is absolute), pixel format, then the flags each takes; the others are fixed.
template <class Mipmaps, class GpuCompression, class FreeCpuCopy>
constexpr PyCFunction create_from_file =
    creator<qoz_texture_create_from_file, NewId, FileName, In<int>, Flag, Mipmaps,
            GpuCompression, Off, FreeCpuCopy>;

// The loaders that take the name as it is: name, upload, pixel format, the unused count and
// flag, mipmaps, compression format; the CPU copy is freed after the upload.
template <class Upload, class Unused, class UnusedFlag, class Mipmaps, class Format>
constexpr PyCFunction create_from_file_v3 =
    creator<qoz_texture_create_from_file_v3, NewId, FileName, Upload, In<int>, Unused,
            UnusedFlag, Mipmaps, Format, On>;

// The writers differ in the read-back of the GPU image, the flip and the codec's texts.
template <class ReadBack, class Flip, class... Codec>
constexpr PyCFunction write_to_file =
    on_window<qoz_texture_write_to_file, Id, FileName, ReadBack, Flip, Codec...>;

// Bound under two names.
constexpr PyCFunction set_current_image_codec =
    on_window<qoz_texture_set_current_image_codec_name>;

}  // namespace

PyMethodDef PyLibQozTexture::ROWS[] = {
    {"bind", on_window<QOZ_C_Texture_Activate>, METH_VARARGS, ""},
    {"bindless_make_resident", on_window<qoz_texture_bindless_make_resident, Id, In<bool>>,
     METH_VARARGS, ""},
    {"create_1d", creator<qoz_texture_create_1d, NewId, IntSize>, METH_VARARGS, ""},
    {"create_2d", creator<qoz_texture_create_2d, NewId, IntSize, IntSize, In<int>, Off>,
     METH_VARARGS, ""},
    {"create_2d_array",
     creator<qoz_texture_create_2d_array, NewId, UnsignedSize, UnsignedSize, UnsignedSize>,
     METH_VARARGS, ""},
    {"create_2d_from_rt", creator<qoz_texture_create_2d_from_rt, NewId, Id, ColourTarget>,
     METH_VARARGS, ""},
    {"create_2d_v2", creator<qoz_texture_create_2d, NewId, IntSize, IntSize>, METH_VARARGS, ""},
    {"create_cubemap", creator<qoz_texture_create_cubemap, NewId, UnsignedSize, In<int>, Off>,
     METH_VARARGS, ""},
    {"create_cube_from_file", creator<qoz_texture_cube_create_from_file, NewId, SixNames>,
     METH_VARARGS, ""},
    {"create_from_file", create_from_file<On, Off, Off>, METH_VARARGS, ""},
    {"create_from_file_v2", create_from_file<Flag, Off, Off>, METH_VARARGS, ""},
    {"create_from_file_v3", create_from_file<Flag, Flag, Flag>, METH_VARARGS, ""},
    {"create_from_file_v4", creator<qoz_texture_create_from_file_v2>, METH_VARARGS, ""},
    {"create_from_file_v5", create_from_file_v3<On, Off, Off, On, NullPointer>, METH_VARARGS, ""},
    {"create_from_file_v6", create_from_file_v3<On, Off, Off, Flag, Text>, METH_VARARGS, ""},
    {"create_from_file_v9", create_from_file_v3<Flag, IntSize, Flag, Flag, Text>,
     METH_VARARGS, ""},
    // An encoded image given as bytes (or a str), with its length.
    {"create_from_memory",
     creator<qoz_texture_create_from_memory, NewId, Bytes<unsigned char>, BytesLength<1>,
             In<int>, Off, Off, Off, Off>,
     METH_VARARGS, ""},
    {"create_from_truetype_file", creator<qoz_texture_create_from_truetype_file>, METH_VARARGS,
     ""},
    // The new id is the export's third parameter, after the source's.
    {"create_from_sub_texture", creator<qoz_texture_create_from_sub_texture>, METH_VARARGS, ""},
    {"copy_sub_texture", on_window<qoz_texture_copy_sub_texture, Id, IdGivenBack>, METH_VARARGS,
     ""},
    // Arguments: id, count, seed, fill colour, noise colour; the export takes the seed last.
    {"fill_with_noise",
     on_window<qoz_texture_fill_with_noise, Id, UnsignedSize, From<4, Texel>, From<8, Texel>,
               From<3, In<unsigned int>>>,
     METH_VARARGS, ""},
    {"flip_horizontal", py_fn<qoz_texture_flip_horizontal>, METH_VARARGS, ""},
    {"flip_vertical", py_fn<qoz_texture_flip_vertical>, METH_VARARGS, ""},
    {"get_size", py_fn<qoz_texture_get_size>, METH_VARARGS, ""},
    {"get_gpu_memory_size", on_window<qoz_texture_get_gpu_memory_size>, METH_VARARGS, ""},
    {"gpu_mem_to_cpu_mem", on_window<qoz_texture_gpu_mem_to_cpu_mem>, METH_VARARGS, ""},
    {"gpu_memory_upload",
     on_window_result<qoz_texture_upload_to_gpu_memory, Id, UnsignedUnit, Flag, Flag>,
     METH_VARARGS, ""},
    {"gpu_memory_unload", on_window_result<qoz_texture_unload_from_gpu_memory>, METH_VARARGS,
     ""},
    {"get_texel_1d", on_window<qoz_texture_get_texel_1d, Id, Position, TexelOut>, METH_VARARGS,
     ""},
    {"get_texel_2d", on_window<qoz_texture_get_texel_2d, Id, Position, Position, TexelOut>,
     METH_VARARGS, ""},
    {"get_texel_2d_v2", on_window<qoz_texture_get_texel_2d_v2, Id, Position, TexelOut>,
     METH_VARARGS, ""},
    {"get_texel_2d_array",
     on_window<qoz_texture_get_texel_2d_array_v1, Id, Position, Position, Position, TexelOut>,
     METH_VARARGS, ""},
    {"get_texel_2d_array_v2",
     on_window<qoz_texture_get_texel_2d_array_v2, Id, Position, Position, TexelOut>,
     METH_VARARGS, ""},
    {"image_bind", on_window<qoz_texture_image_bind, Id, UnsignedUnit, Access>, METH_VARARGS,
     ""},
    {"image_unbind", on_window<qoz_texture_image_unbind, Id, UnsignedUnit, Access>,
     METH_VARARGS, ""},
    {"inject_opacity_map", on_window<qoz_texture_inject_opacity_map>, METH_VARARGS, ""},
    {"load_texture_2d_array_layer_from_file",
     on_window_result<qoz_texture_load_texture_2d_array_layer_from_file, Id, Position>,
     METH_VARARGS, ""},
    // The first colour target of the render target.
    {"rt_color_bind", on_window<QOZ_C_Texture_Activate_RT_Color, Id, Fixed<0>, In<int>>,
     METH_VARARGS, ""},
    {"rt_color_bind_v2", on_window<QOZ_C_Texture_Activate_RT_Color, Id, ColourTarget, In<int>>,
     METH_VARARGS, ""},
    {"rt_color_cubemap_bind", on_window<qoz_texture_bind_rt_color_cubemap>, METH_VARARGS, ""},
    {"rt_depth_bind", on_window<QOZ_C_Texture_Activate_RT_Depth>, METH_VARARGS, ""},
    {"rt_depth_cubemap_bind", on_window<qoz_texture_bind_rt_depth_cubemap>, METH_VARARGS, ""},
    {"rt_rect_color_bind", on_window<QOZ_C_Texture_Activate_Rect_RT_Color>, METH_VARARGS, ""},
    {"renderer_update", on_window<qoz_texture_renderer_update>, METH_VARARGS, ""},
    {"renderer_update2d", on_window<qoz_texture_renderer_update2d>, METH_VARARGS, ""},
    {"reset_texture_unit", on_window<QOZ_C_Texture_ResetTextureUnit, IntUnit>, METH_VARARGS,
     ""},
    {"set_sampler_params", on_window<qoz_texture_set_sampler_params>, METH_VARARGS, ""},
    {"set_current_image_codec", set_current_image_codec, METH_VARARGS, ""},
    {"set_texel_1d", on_window<qoz_texture_set_texel_1d, Id, Position, Texel>, METH_VARARGS,
     ""},
    {"set_texel_2d", on_window<qoz_texture_set_texel_2d, Id, Position, Position, Texel>,
     METH_VARARGS, ""},
    {"set_texel_2d_array",
     on_window<qoz_texture_set_texel_2d_array_v1, Id, Position, Position, Position, Texel>,
     METH_VARARGS, ""},
    {"set_texel_2d_array_v2",
     on_window<qoz_texture_set_texel_2d_array_v2, Id, Position, Position, Texel>, METH_VARARGS,
     ""},
    {"set_texel_2d_v2", on_window<qoz_texture_set_texel_2d_v2, Id, Position, Texel>,
     METH_VARARGS, ""},
    {"update_alpha_channel_binary",
     on_window<qoz_texture_update_alpha_channel_binary, Id, KeyColour>, METH_VARARGS, ""},
    {"update_alpha_channel_smooth", on_window<qoz_texture_update_alpha_channel_smooth>,
     METH_VARARGS, ""},
    // The buffer's length goes with it: the export refuses fewer bytes than the whole image.
    {"update_gpu_memory_from_buffer",
     on_window<qoz_texture_update_gpu_memory_from_buffer, Id, Bytes<void>, BytesLength<2>>,
     METH_VARARGS, ""},
    {"update_gpu_memory_from_file", on_window<qoz_texture_update_gpu_memory_from_file>,
     METH_VARARGS, ""},
    // Layers go from unit 0 without the explicit API.
    {"upload_texture_2d_array",
     on_window_result<qoz_texture_upload_texture_2d_array, Id, Off, Off, Flag, Text, Flag>,
     METH_VARARGS, ""},
    {"write_to_file", write_to_file<Off, On, NullPointer, NullPointer>, METH_VARARGS, ""},
    {"write_to_file_v2", write_to_file<On, On, NullPointer, NullPointer>, METH_VARARGS, ""},
    {"write_to_file_v3", write_to_file<On, Flag, NullPointer, NullPointer>, METH_VARARGS, ""},
    {"write_to_file_v4", write_to_file<On, Flag, Text, Text>, METH_VARARGS, ""},
    {"share_texture_data", on_window_result<qoz_texture_share_texture_data>, METH_VARARGS, ""},
    // A video file streamed into a new texture by the video plug-in; the texture's id names the
    // stream from then on. 0 and None without the plug-in.
    {"video_stream_open", creator<qoz_video_stream_open, NewId, FileName, In<int>, In<int>>,
     METH_VARARGS, ""},
    {"video_stream_grab_frame", on_window_result<qoz_video_stream_grab_frame>, METH_VARARGS, ""},
    {"video_stream_close", on_window<qoz_video_stream_close>, METH_VARARGS, ""},
    // Whole seconds.
    {"video_get_duration", on_window<qoz_video_get_duration>, METH_VARARGS, ""},
    // A time in milliseconds to its frame number.
    {"video_time_to_frame", on_window<qoz_video_convert_frame_time_to_frame_number>,
     METH_VARARGS, ""},
    {"video_seek_frame_time", on_window<qoz_video_seek_frame_time>, METH_VARARGS, ""},
    {"video_seek_frame", on_window<qoz_video_seek_frame>, METH_VARARGS, ""},
    {"set_current_image_codec_name", set_current_image_codec, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz

// The interface of the ImageMagick plug-in ("ImageMagick"). The plug-in is not part of this
// system: these are its operations as the script API calls them, in slot order after those of
// vyk::Plugin. File operations read one file and write another; texture operations keep an
// image with a texture's data record, change it, and copy it back into the texture's pixels.
// Filter, colour-space, dither, interpolation and noise names are ImageMagick's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
// A forward declaration is enough because the operations below only pass pointers to the record.
// Code that opens the record needs its full definition.
class TextureData;
}

// Shape of an operation that takes nothing but the texture's data record. With texture_flip it
// becomes OP(bool, texture_flip, (vyk::TextureData * data), (data), false): answer type, name,
// parameters, the same parameters as call arguments, and a value of the answer's type. The inner
// parentheses keep a list with commas together as one macro argument, and the names in the second
// list must follow the order of the first. OP is a parameter so that one list can be expanded in
// different ways.
#define VYK_IMAGE_MAGICK_TEXTURE_OP(OP, name)                                                   \
    OP(bool, name, (vyk::TextureData * data), (data), false)
// For effects set by a radius and a sigma, such as texture_blur and texture_sharpen. Both are
// doubles, so a call with the two swapped still compiles; radius comes first throughout this list.
// file_blur is written out in the list instead, since it takes two paths and no data record.
#define VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, name)                                      \
    OP(bool, name, (vyk::TextureData * data, double radius, double sigma),                      \
       (data, radius, sigma), false)
// The number keeps the neutral name "value" because its meaning changes with the operation:
// texture_sepia, texture_solarize, texture_deskew and texture_edge share this shape. The type
// carries no unit or range, so a caller has to know the one that the particular operation expects.
#define VYK_IMAGE_MAGICK_TEXTURE_DOUBLE_OP(OP, name)                                            \
    OP(bool, name, (vyk::TextureData * data, double value), (data, value), false)
// One text next to the record, shared by operations as different as texture_write and
// texture_label. No length is passed with it. texture_read stays outside this shape because it
// also takes a format number.
#define VYK_IMAGE_MAGICK_TEXTURE_TEXT_OP(OP, name)                                              \
    OP(bool, name, (vyk::TextureData * data, const char* text), (data, text), false)
// Position first, then size. The position is signed and may be negative, while the size is
// unsigned: with a 64-bit size_t, a width of -1 arrives as 18446744073709551615, so a caller that
// holds signed sizes must check them before the call.
#define VYK_IMAGE_MAGICK_TEXTURE_RECT_OP(OP, name)                                              \
    OP(bool, name, (vyk::TextureData * data, int64_t x, int64_t y, size_t width, size_t height),\
       (data, x, y, width, height), false)
// The radius and sigma shape with an angle added at the end, for texture_sketch and
// texture_motion_blur. All three are doubles, so the compiler cannot catch a wrong order.
#define VYK_IMAGE_MAGICK_TEXTURE_ANGLE_OP(OP, name)                                             \
    OP(bool, name, (vyk::TextureData * data, double radius, double sigma, double angle),        \
       (data, radius, sigma, angle), false)
// The file counterpart of the rectangle shape, with the same order of position and size. The
// source path precedes the destination; both have the same type, so swapping them compiles and
// would write to the file meant as input.
#define VYK_IMAGE_MAGICK_FILE_RECT_OP(OP, name)                                                 \
    OP(bool, name,                                                                              \
       (const char* source, const char* destination, int64_t x, int64_t y, size_t width,        \
        size_t height),                                                                         \
       (source, destination, x, y, width, height), false)

// The order of entries is part of the binary contract: an entry put in before texture_blur would
// move texture_blur and everything after it by one slot, and a plug-in built with the former order
// would then be called at the wrong operation. Host and plug-in must therefore be built from the
// same list. Notes inside it must be block comments, because the backslashes join the lines first
// and a line comment would swallow all later entries. file_ping writes no file but answers through
// its pointers; no size goes with format, so the caller's buffer must be large enough.
#define VYK_IMAGE_MAGICK_OPS(OP, SLOT)                                                          \
    /* Files */                                                                                 \
    OP(bool, file_ping, (const char* file, size_t* width, size_t* height, char* format),        \
       (file, width, height, format), false)                                                    \
    OP(bool, file_convert, (const char* source, const char* destination, bool flag),            \
       (source, destination, flag), false)                                                      \
    OP(bool, file_resize,                                                                       \
       (const char* source, const char* destination, size_t width, size_t height,               \
        const char* filter),                                                                    \
       (source, destination, width, height, filter), false)                                     \
    VYK_IMAGE_MAGICK_FILE_RECT_OP(OP, file_chop)                                                \
    VYK_IMAGE_MAGICK_FILE_RECT_OP(OP, file_crop)                                                \
    OP(bool, file_quantize,                                                                     \
       (const char* source, const char* destination, size_t colors, const char* color_space,    \
        size_t tree_depth, const char* dither),                                                 \
       (source, destination, colors, color_space, tree_depth, dither), false)                   \
    OP(bool, file_negate, (const char* source, const char* destination, bool grey_only),        \
       (source, destination, grey_only), false)                                                 \
    OP(bool, file_posterize,                                                                    \
       (const char* source, const char* destination, size_t levels, const char* dither),        \
       (source, destination, levels, dither), false)                                            \
    OP(bool, file_blur,                                                                         \
       (const char* source, const char* destination, double radius, double sigma),              \
       (source, destination, radius, sigma), false)                                             \
    /* A texture's image */                                                                     \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_constitute)                                         \
    OP(bool, texture_read, (vyk::TextureData * data, const char* file, int format),             \
       (data, file, format), false)                                                             \
    VYK_IMAGE_MAGICK_TEXTURE_TEXT_OP(OP, texture_write)                                         \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_update)                                             \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_cleanup)                                            \
    /* Effects on it */                                                                         \
    OP(bool, texture_negate, (vyk::TextureData * data, bool grey_only), (data, grey_only),      \
       false)                                                                                   \
    VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, texture_blur)                                  \
    OP(bool, texture_quantize,                                                                  \
       (vyk::TextureData * data, size_t colors, const char* color_space, size_t tree_depth,     \
        const char* dither),                                                                    \
       (data, colors, color_space, tree_depth, dither), false)                                  \
    OP(bool, texture_posterize, (vyk::TextureData * data, size_t levels, const char* dither),   \
       (data, levels, dither), false)                                                           \
    VYK_IMAGE_MAGICK_TEXTURE_RECT_OP(OP, texture_chop)                                          \
    VYK_IMAGE_MAGICK_TEXTURE_RECT_OP(OP, texture_crop)                                          \
    OP(bool, texture_resize,                                                                    \
       (vyk::TextureData * data, size_t width, size_t height, const char* filter),              \
       (data, width, height, filter), false)                                                    \
    VYK_IMAGE_MAGICK_TEXTURE_DOUBLE_OP(OP, texture_sepia)                                       \
    VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, texture_oil_paint)                             \
    VYK_IMAGE_MAGICK_TEXTURE_TEXT_OP(OP, texture_encipher)                                      \
    VYK_IMAGE_MAGICK_TEXTURE_TEXT_OP(OP, texture_decipher)                                      \
    OP(bool, texture_wave,                                                                      \
       (vyk::TextureData * data, double amplitude, double wave_length, const char* method),     \
       (data, amplitude, wave_length, method), false)                                           \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_transpose)                                          \
    OP(bool, texture_swirl, (vyk::TextureData * data, double degrees, const char* method),      \
       (data, degrees, method), false)                                                          \
    OP(bool, texture_spread, (vyk::TextureData * data, double radius, const char* method),      \
       (data, radius, method), false)                                                           \
    VYK_IMAGE_MAGICK_TEXTURE_DOUBLE_OP(OP, texture_solarize)                                    \
    VYK_IMAGE_MAGICK_TEXTURE_ANGLE_OP(OP, texture_sketch)                                       \
    VYK_IMAGE_MAGICK_TEXTURE_ANGLE_OP(OP, texture_motion_blur)                                  \
    VYK_IMAGE_MAGICK_TEXTURE_TEXT_OP(OP, texture_label)                                         \
    VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, texture_gaussian_blur)                         \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_flip)                                               \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_flop)                                               \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_enhance)                                            \
    VYK_IMAGE_MAGICK_TEXTURE_DOUBLE_OP(OP, texture_deskew)                                      \
    VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, texture_emboss)                                \
    VYK_IMAGE_MAGICK_TEXTURE_DOUBLE_OP(OP, texture_edge)                                        \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_despeckle)                                          \
    VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, texture_charcoal)                              \
    VYK_IMAGE_MAGICK_TEXTURE_OP(OP, texture_auto_level)                                         \
    OP(bool, texture_add_noise, (vyk::TextureData * data, const char* noise, double attenuation),\
       (data, noise, attenuation), false)                                                       \
    VYK_IMAGE_MAGICK_TEXTURE_RADIUS_SIGMA_OP(OP, texture_sharpen)

// The effects receive a data record and their settings but no image, so an earlier call must
// already have put an image with that record. The class stands outside namespace vyk, which is why
// the shapes above spell out vyk::TextureData.
class ImageMagickInterface : public vyk::Plugin {
public:
    // The list is handed over by its bare name, without parentheses, so that the receiving macro
    // can expand it with an OP of its own. A new operation is therefore added to the list and not
    // here.
    VYK_PLUGIN_INTERFACE_OPS(VYK_IMAGE_MAGICK_OPS)
};

// The script API's ImageMagick functions, over the outside "ImageMagick" plug-in. File
// functions read one file and write another, names handed on as given (no scene directory).
// Texture functions find a window (0 = current) and a texture, and hand the plug-in the
// texture's data record, which it keeps its image with, and their other arguments unchanged.
// Everything answers 0 without the plug-in, an unknown window or texture, and otherwise the
// plug-in's result as 1 or 0. Filter, colour-space, dither, interpolation and noise names are
// ImageMagick's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/export.h"

extern "C" {

// ---- Files ----
// The image's size and format name, read without its pixels; 0 when an output is null.
QOZ_API int qoz_imagemagick_file_ping(const char* file, size_t* width, size_t* height,
                                      char* format);
QOZ_API int qoz_imagemagick_file_convert(const char* source, const char* destination, bool flag);
QOZ_API int qoz_imagemagick_file_resize(const char* source, const char* destination,
                                        size_t width, size_t height, const char* filter);
QOZ_API int qoz_imagemagick_file_chop(const char* source, const char* destination, int64_t x,
                                      int64_t y, size_t width, size_t height);
QOZ_API int qoz_imagemagick_file_crop(const char* source, const char* destination, int64_t x,
                                      int64_t y, size_t width, size_t height);
QOZ_API int qoz_imagemagick_file_quantize(const char* source, const char* destination,
                                          size_t colors, const char* color_space,
                                          size_t tree_depth, const char* dither);
QOZ_API int qoz_imagemagick_file_negate(const char* source, const char* destination,
                                        bool grey_only);
QOZ_API int qoz_imagemagick_file_posterize(const char* source, const char* destination,
                                           size_t levels, const char* dither);
QOZ_API int qoz_imagemagick_file_blur(const char* source, const char* destination,
                                      double radius, double sigma);

// ---- A texture made from a file ----
// A new texture node of the window, named after the file and filled by the plug-in from it
// (the name as given); mipmaps as asked, sent to the GPU when `upload` is set and then, with
// `free_cpu_copy`, without its CPU copy. The new id goes through `texture_id` when it is given.
// A file the plug-in cannot read answers 0 and leaves no node behind.
QOZ_API int qoz_imagemagick_texture_create_from_file(int window_id, int* texture_id,
                                                     const char* file, int format, bool mipmaps,
                                                     bool free_cpu_copy, bool upload);

// ---- A texture's image ----
QOZ_API int qoz_imagemagick_texture_constitute(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_read(int window_id, int texture_id, const char* file,
                                         int format);
QOZ_API int qoz_imagemagick_texture_write(int window_id, int texture_id, const char* file);
QOZ_API int qoz_imagemagick_texture_update(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_cleanup(int window_id, int texture_id);

// ---- Effects on it ----
QOZ_API int qoz_imagemagick_texture_negate(int window_id, int texture_id, bool grey_only);
QOZ_API int qoz_imagemagick_texture_blur(int window_id, int texture_id, double radius,
                                         double sigma);
QOZ_API int qoz_imagemagick_texture_quantize(int window_id, int texture_id, size_t colors,
                                             const char* color_space, size_t tree_depth,
                                             const char* dither);
QOZ_API int qoz_imagemagick_texture_posterize(int window_id, int texture_id, size_t levels,
                                              const char* dither);
QOZ_API int qoz_imagemagick_texture_chop(int window_id, int texture_id, int64_t x, int64_t y,
                                         size_t width, size_t height);
QOZ_API int qoz_imagemagick_texture_crop(int window_id, int texture_id, int64_t x, int64_t y,
                                         size_t width, size_t height);
QOZ_API int qoz_imagemagick_texture_resize(int window_id, int texture_id, size_t width,
                                           size_t height, const char* filter);
QOZ_API int qoz_imagemagick_texture_sepia(int window_id, int texture_id, double threshold);
QOZ_API int qoz_imagemagick_texture_oil_paint(int window_id, int texture_id, double radius,
                                              double sigma);
QOZ_API int qoz_imagemagick_texture_encipher(int window_id, int texture_id,
                                             const char* pass_phrase);
QOZ_API int qoz_imagemagick_texture_decipher(int window_id, int texture_id,
                                             const char* pass_phrase);
QOZ_API int qoz_imagemagick_texture_wave(int window_id, int texture_id, double amplitude,
                                         double wave_length, const char* method);
QOZ_API int qoz_imagemagick_texture_transpose(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_swirl(int window_id, int texture_id, double degrees,
                                          const char* method);
QOZ_API int qoz_imagemagick_texture_spread(int window_id, int texture_id, double radius,
                                           const char* method);
QOZ_API int qoz_imagemagick_texture_solarize(int window_id, int texture_id, double threshold);
QOZ_API int qoz_imagemagick_texture_sketch(int window_id, int texture_id, double radius,
                                           double sigma, double angle);
QOZ_API int qoz_imagemagick_texture_motion_blur(int window_id, int texture_id, double radius,
                                                double sigma, double angle);
QOZ_API int qoz_imagemagick_texture_label(int window_id, int texture_id, const char* label);
QOZ_API int qoz_imagemagick_texture_gaussian_blur(int window_id, int texture_id, double radius,
                                                  double sigma);
QOZ_API int qoz_imagemagick_texture_flip(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_flop(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_enhance(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_deskew(int window_id, int texture_id, double threshold);
QOZ_API int qoz_imagemagick_texture_emboss(int window_id, int texture_id, double radius,
                                           double sigma);
QOZ_API int qoz_imagemagick_texture_edge(int window_id, int texture_id, double radius);
QOZ_API int qoz_imagemagick_texture_despeckle(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_charcoal(int window_id, int texture_id, double radius,
                                             double sigma);
QOZ_API int qoz_imagemagick_texture_auto_level(int window_id, int texture_id);
QOZ_API int qoz_imagemagick_texture_add_noise(int window_id, int texture_id,
                                              const char* noise, double attenuation);
QOZ_API int qoz_imagemagick_texture_sharpen(int window_id, int texture_id, double radius,
                                            double sigma);
}

// A recording renderer whose hooks write what a real one hands back: the colour buffer's size
// and pixels, render-target read-backs filling the whole target, and a copy of the pixels that
// a texture update sends. Every write covers the full frame it reports, so that a buffer too
// small for it shows under the address sanitizer.
#pragma once

#include <cstring>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/gpu/image.h"
#include "tests/support/recording_renderer.h"

class FillingRenderer : public vyk::RecordingRenderer {
public:
    FillingRenderer()
    {
        set_hook("get_color_buffer_size", [this](int* bytes, int* width, int* height) {
            *bytes = 4 * width_ * height_;
            if (width)
                *width = width_;
            if (height)
                *height = height_;
        });
        // Every byte of a row holds the row's index, bottom row first.
        set_hook("get_color_buffer",
                 [this](unsigned char* pixels) { fill_rows(pixels, width_, height_); });
        set_hook("get_color_buffer_v2", [](unsigned char* pixels, int, int, int width, int height) {
            fill_rows(pixels, width, height);
        });
        set_hook("gpu_render_target_read_color_pixmap_rgb_u8",
                 [](vyk::GpuRenderTarget* target, unsigned char* pixels) {
                     std::memset(pixels, 0x5a, size_t{3} * target->width * target->height);
                     return true;
                 });
        set_hook("gpu_render_target_read_color_pixmap_rgba_u8",
                 [](vyk::GpuRenderTarget* target, unsigned char* pixels) {
                     std::memset(pixels, 0x5a, size_t{4} * target->width * target->height);
                     return true;
                 });
        set_hook("texture_2d_update_pixmap",
                 [this](vyk::TextureData*, int, int, int width, int height,
                        vyk::PIXEL_FORMAT format, const void* pixels) {
                     vyk::Image layout;
                     layout.format = format;
                     const auto* bytes = static_cast<const unsigned char*>(pixels);
                     sent.assign(bytes,
                                 bytes + size_t{layout.get_pixel_format_size()} * width * height);
                 });
    }

    void set_frame(int width, int height)
    {
        width_ = width;
        height_ = height;
    }

    // What the last texture update sent.
    std::vector<unsigned char> sent;

private:
    static void fill_rows(unsigned char* pixels, int width, int height)
    {
        for (int row = 0; row < height; ++row)
            std::memset(pixels + size_t{4} * width * row, row, size_t{4} * width);
    }

    int width_ = 0;
    int height_ = 0;
};

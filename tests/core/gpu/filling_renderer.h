// A recording renderer that also writes what a real one hands back: the colour buffer's size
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
    void set_frame(int width, int height)
    {
        width_ = width;
        height_ = height;
    }

    void get_color_buffer_size(int* bytes, int* width, int* height) override
    {
        RecordingRenderer::get_color_buffer_size(bytes, width, height);
        *bytes = 4 * width_ * height_;
        if (width)
            *width = width_;
        if (height)
            *height = height_;
    }

    // Every byte of a row holds the row's index, bottom row first.
    void get_color_buffer(unsigned char* pixels) override
    {
        RecordingRenderer::get_color_buffer(pixels);
        fill_rows(pixels, width_, height_);
    }

    void get_color_buffer_v2(unsigned char* pixels, int x, int y, int width, int height) override
    {
        RecordingRenderer::get_color_buffer_v2(pixels, x, y, width, height);
        fill_rows(pixels, width, height);
    }

    bool gpu_render_target_read_color_pixmap_rgb_u8(vyk::GpuRenderTarget* target,
                                                    unsigned char* pixels) override
    {
        RecordingRenderer::gpu_render_target_read_color_pixmap_rgb_u8(target, pixels);
        std::memset(pixels, 0x5a, size_t{3} * target->width * target->height);
        return true;
    }

    bool gpu_render_target_read_color_pixmap_rgba_u8(vyk::GpuRenderTarget* target,
                                                     unsigned char* pixels) override
    {
        RecordingRenderer::gpu_render_target_read_color_pixmap_rgba_u8(target, pixels);
        std::memset(pixels, 0x5a, size_t{4} * target->width * target->height);
        return true;
    }

    bool texture_2d_update_pixmap(vyk::TextureData* texture, int y_offset, int x_offset,
                                  int width, int height, vyk::PIXEL_FORMAT format,
                                  const void* pixels) override
    {
        const bool answer = RecordingRenderer::texture_2d_update_pixmap(
            texture, y_offset, x_offset, width, height, format, pixels);
        vyk::Image layout;
        layout.format = format;
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        sent.assign(bytes, bytes + size_t{layout.get_pixel_format_size()} * width * height);
        return answer;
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

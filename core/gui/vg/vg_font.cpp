// The font store: faces read through the engine's TrueType checks, metrics and kerning from
// stb_truetype, and glyphs rasterised (and blurred) into the atlas on first use.
#include "core/gui/vg/vg_font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/log_mgr.h"
#include "core/gpu/truetype_file.h"

namespace vyk {

struct VgFace {
    std::string name;
    std::unique_ptr<unsigned char[]> data;  // stb_truetype reads the file from here throughout
    stbtt_fontinfo info;
    int ascent, descent, line_gap;  // font units
};

namespace {

// The key a rasterised glyph is kept by.
uint64_t glyph_key(int face, int glyph, int size_tenths, int blur_quarters)
{
    // Each field takes 16 bits, from face at the top to blur at the bottom. Size stays within 5120
    // tenths and blur within 80 quarters, so neither spills over its neighbour.
    return (uint64_t(uint16_t(face)) << 48) | (uint64_t(uint16_t(glyph)) << 32) |
           (uint64_t(uint16_t(size_tenths)) << 16) | uint64_t(uint16_t(blur_quarters));
}

int size_in_tenths(float pixel_size)
{
    // raster_size has already rounded to a tenth; rounding again after the multiplication only
    // removes float error. A size of 12.34 becomes 12.3, then 123.
    return int(std::lround(VgFontStore::raster_size(pixel_size) * 10.0f));
}

int blur_in_quarters(float blur)
{
    // Written as a negated test so that a NaN blur also counts as none.
    if (!(blur > 0.0f))
        return 0;
    // Blurs under an eighth of a pixel round to 0 and share the sharp glyph's entry: 0.1 gives
    // 0.4, then 0, while 3.1 gives 12.4, then 12.
    return int(std::lround(std::min(blur, VgFontStore::MAX_BLUR) * 4.0f));
}

// A blur of b pixels is a Gaussian of deviation b / 2, cut off at three deviations.
int blur_pad(int blur_quarters) { return int(std::ceil(blur_quarters * 0.25f * 1.5f)); }

// Sigma must be above zero, as it divides the exponent; the smallest blur that gets here is a
// quarter pixel, a sigma of 0.125.
std::vector<float> gaussian_kernel(float sigma, int radius)
{
    std::vector<float> kernel(size_t(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        kernel[size_t(i + radius)] = std::exp(-0.5f * float(i * i) / (sigma * sigma));
        sum += kernel[size_t(i + radius)];
    }
    // Weights are scaled to sum to 1, so the cut-off tails do not darken the glyph.
    for (float& weight : kernel)
        weight /= sum;
    return kernel;
}

// One pass of the separable blur along rows (step 1) or columns (step w) of a w x h image.
void blur_pass(const std::vector<float>& in, std::vector<float>& out, int w, int h, bool along_rows,
               const std::vector<float>& kernel)
{
    const int radius = int(kernel.size() / 2);
    const int length = along_rows ? w : h;
    const int lines = along_rows ? h : w;
    const int step = along_rows ? 1 : w;
    const int line_step = along_rows ? w : 1;
    for (int line = 0; line < lines; ++line) {
        const int base = line * line_step;
        for (int i = 0; i < length; ++i) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                const int j = i + k;
                // Samples beyond the image count as zero and the weights are not rescaled there,
                // so coverage fades out at the border. The buffers must differ, since later
                // samples still need the unblurred input.
                if (j >= 0 && j < length)
                    sum += kernel[size_t(k + radius)] * in[size_t(base + j * step)];
            }
            out[size_t(base + i * step)] = sum;
        }
    }
}

void blur_image(std::vector<unsigned char>& image, int w, int h, float blur)
{
    // The radius equals the padding blur_pad gives for the same blur, so the spread ink stays
    // inside the image. A blur of 3 means sigma 1.5 and a radius of 5, from 4.5 rounded up.
    const std::vector<float> kernel = gaussian_kernel(blur * 0.5f, int(std::ceil(blur * 1.5f)));
    std::vector<float> a(image.begin(), image.end());
    std::vector<float> b(a.size());
    blur_pass(a, b, w, h, true, kernel);
    blur_pass(b, a, w, h, false, kernel);
    // Both passes work in floats, so rounding to bytes happens only once. The cap keeps a full 255
    // plus the half from overflowing the byte.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(std::min(255.0f, a[i] + 0.5f));
}

}  // namespace

VgFontStore::VgFontStore(VgRenderer& renderer) : atlas_(renderer) {}
VgFontStore::~VgFontStore() = default;

int VgFontStore::add(const char* name, const char* filename)
{
    if (!name || !filename) {
        LogMgr::get()->tracef_error("Vector graphics - a font needs a name and a file.");
        return -1;
    }
    std::unique_ptr<VgFace> face(new VgFace);
    size_t size = 0;
    const char* refusal = nullptr;
    face->data = truetype_read_file(filename, &size, &refusal);
    if (!face->data) {
        LogMgr::get()->tracef_error("Vector graphics - font %s: cannot read %s: %s.", name,
                                    filename, refusal);
        return -1;
    }
    // The buffer is checked with its size first, because stb_truetype is given only a pointer and
    // cannot tell where the data ends.
    if (!truetype_data_opens(face->data.get(), size) ||
        !stbtt_InitFont(&face->info, face->data.get(),
                        stbtt_GetFontOffsetForIndex(face->data.get(), 0))) {
        LogMgr::get()->tracef_error("Vector graphics - font %s: %s is not a font.", name, filename);
        return -1;
    }
    face->name = name;
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->line_gap);
    // The id is the index in faces_, so faces must never be removed or reordered: callers' ids and
    // the glyph keys depend on it. Moving the owner leaves the file buffer where info points.
    faces_.push_back(std::move(face));
    return int(faces_.size()) - 1;
}

int VgFontStore::find(const char* name) const
{
    if (!name)
        return -1;
    // Searches from the newest face back, which is what lets a later face hide an earlier one of
    // the same name.
    for (size_t i = faces_.size(); i-- > 0;) {
        if (faces_[i]->name == name)
            return int(i);
    }
    return -1;
}

bool VgFontStore::has(int face) const { return face >= 0 && face < int(faces_.size()); }

// Font sizes measure from the ascender to the descender, so text of size s takes s pixels of
// line before the gap.
float VgFontStore::scale(int face, float size) const
{
    // The index is not checked here; callers test has() first.
    const VgFace& f = *faces_[size_t(face)];
    // The descent is normally negative, so subtracting it adds the part below the baseline. Ascent
    // 1900 and descent -500 give 2400 units, and size 24 a scale of 0.01.
    const int height = f.ascent - f.descent;
    return height > 0 ? size / float(height) : 0.0f;
}

VgFontMetrics VgFontStore::metrics(int face, float size) const
{
    if (!has(face))
        return VgFontMetrics{0, 0, 0};
    const VgFace& f = *faces_[size_t(face)];
    const float s = scale(face, size);
    return VgFontMetrics{f.ascent * s, f.descent * s, f.line_gap * s};
}

int VgFontStore::glyph_index(int face, uint32_t code_point) const
{
    // The limit is the last Unicode code point; it also keeps the conversion to int from going
    // negative.
    if (!has(face) || code_point > 0x10FFFF)
        return 0;
    return stbtt_FindGlyphIndex(&faces_[size_t(face)]->info, int(code_point));
}

float VgFontStore::advance(int face, int glyph, float size) const
{
    if (!has(face) || glyph == 0)
        return 0.0f;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&faces_[size_t(face)]->info, glyph, &advance, &bearing);
    return advance * scale(face, size);
}

float VgFontStore::kerning(int face, int left_glyph, int right_glyph, float size) const
{
    if (!has(face) || left_glyph == 0 || right_glyph == 0)
        return 0.0f;
    return stbtt_GetGlyphKernAdvance(&faces_[size_t(face)]->info, left_glyph, right_glyph) *
           scale(face, size);
}

float VgFontStore::raster_size(float pixel_size)
{
    if (!(pixel_size > 0.0f))
        return 0.0f;
    return std::round(std::min(pixel_size, MAX_PIXEL_SIZE) * 10.0f) / 10.0f;
}

VgGlyphBox VgFontStore::glyph_box(int face, int glyph, float pixel_size) const
{
    VgGlyphBox box{0, 0, 0, 0};
    const float size = raster_size(pixel_size);
    if (!has(face) || glyph == 0 || size <= 0.0f)
        return box;
    const float s = scale(face, size);
    stbtt_GetGlyphBitmapBox(&faces_[size_t(face)]->info, glyph, s, s, &box.x0, &box.y0, &box.x1,
                            &box.y1);
    // A box without area in either direction becomes all zeros, so rasterise need only test the
    // width.
    if (box.x1 <= box.x0 || box.y1 <= box.y0)
        box = VgGlyphBox{0, 0, 0, 0};
    return box;
}

const VgGlyph* VgFontStore::glyph(int face, int glyph, float pixel_size, float blur)
{
    const int size_tenths = size_in_tenths(pixel_size);
    if (!has(face) || glyph == 0 || size_tenths <= 0)
        return nullptr;
    const int blur_quarters = blur_in_quarters(blur);
    // The key uses the rounded size and blur, so requests that round alike share one image.
    const uint64_t key = glyph_key(face, glyph, size_tenths, blur_quarters);
    auto found = glyphs_.find(key);
    if (found == glyphs_.end()) {
        VgGlyph made;
        if (!rasterise(face, glyph, size_tenths, blur_quarters, &made))
            return nullptr;
        // Inserted only after rasterise returns, since that call may empty glyphs_. A glyph
        // without ink is kept too, with w at 0, and is not measured again; a failed one is not
        // kept.
        found = glyphs_.emplace(key, made).first;
    }
    // The pointer leads into glyphs_. It survives later insertions, but not a later call that
    // finds the atlas full and clears the map.
    return found->second.w > 0 ? &found->second : nullptr;
}

// Rasterises into a padded image, blurs it there, and places it. A full atlas starts afresh:
// glyphs already laid out keep the retired texture they were laid out on.
bool VgFontStore::rasterise(int face, int glyph, int size_tenths, int blur_quarters, VgGlyph* out)
{
    const float size = size_tenths / 10.0f;
    out->box = glyph_box(face, glyph, size);
    out->pad = blur_pad(blur_quarters);
    out->w = out->h = out->atlas_x = out->atlas_y = 0;
    const int ink_w = out->box.x1 - out->box.x0;
    const int ink_h = out->box.y1 - out->box.y0;
    if (ink_w <= 0)
        return true;
    const int w = ink_w + 2 * out->pad;
    const int h = ink_h + 2 * out->pad;
    if (!atlas_.place(w, h, &out->atlas_x, &out->atlas_y)) {
        // Both are cleared together, because the kept glyphs hold positions in the old atlas. The
        // second attempt fails only if the image does not fit an empty one.
        atlas_.clear();
        glyphs_.clear();
        if (!atlas_.place(w, h, &out->atlas_x, &out->atlas_y)) {
            LogMgr::get()->tracef_error("Vector graphics - a glyph of %dx%d texels is too large "
                                        "for the font atlas.", w, h);
            return false;
        }
    }
    std::vector<unsigned char> image(size_t(w) * h, 0);
    const float s = scale(face, size);
    // Drawing starts `pad` rows down and `pad` texels in, with the padded width as stride. For
    // 10x12 ink and a pad of 5 the image is 20x22 and the offset 5 * 20 + 5 = 105.
    stbtt_MakeGlyphBitmap(&faces_[size_t(face)]->info, &image[size_t(out->pad) * w + out->pad],
                          ink_w, ink_h, w, s, s, glyph);
    if (blur_quarters > 0)
        blur_image(image, w, h, blur_quarters * 0.25f);
    atlas_.write(out->atlas_x, out->atlas_y, w, h, image.data());
    out->w = w;
    out->h = h;
    return true;
}

}  // namespace vyk

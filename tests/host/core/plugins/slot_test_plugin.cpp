// A plug-in library for the plug-in slot tests. One source builds every variant: each library
// is given the type and the name it reports, and optionally the interface it implements, as
// the recording fake of that interface where there is one (SLOT_PLUGIN_BASE names it).
#include "core/foundation/pixel_format.h"
#include "core/foundation/plugin.h"
#include "core/gpu/texture.h"
#include "host/plugin_api/heman_plugin_interface.h"
#include "tests/support/recording_audio.h"
#include "tests/support/recording_gpu_monitor.h"
#include "tests/support/recording_leap_motion.h"
#include "tests/support/recording_opencl.h"
#include "tests/support/recording_outside_plugins.h"
#include "tests/support/recording_text_plugin.h"
#include "tests/support/recording_video.h"

namespace {

#if defined(SLOT_PLUGIN_BASE)
using Base = SLOT_PLUGIN_BASE;
#elif defined(SLOT_PLUGIN_HEMAN)
using Base = HemanPluginInterface;
#else
using Base = vyk::Plugin;
#endif

#if defined(SLOT_PLUGIN_HEMAN)
// The height-map test pictures: RGB 8-bit, so tests can read back what they asked for.

// width x 1 texels, texel x in the colour of the last stop at or before x (the first stop
// before them all). No picture for a size or count below 1 or a null array.
bool paint_gradient(vyk::Texture* texture, int width, int num_colors, const int* positions,
                    const unsigned char* colors)
{
    if (!texture || width < 1 || num_colors < 1 || !positions || !colors ||
        !texture->create_2d(width, 1, vyk::PIXEL_FORMAT_RGB_U8, true))
        return false;
    unsigned char* texels = texture->get_pixmap_u8_ptr();
    for (int x = 0; x < width; ++x) {
        int stop = 0;
        for (int k = 0; k < num_colors; ++k)
            if (positions[k] <= x)
                stop = k;
        for (int c = 0; c < 3; ++c)
            texels[x * 3 + c] = colors[stop * 3 + c];
    }
    return true;
}

// Each of the three textures width x height in one colour: the i-th takes colour i of the
// bytes (bytes 3i to 3i + 2) for an island, colour 2 - i for a planet, so tests see which map
// was made. No pictures for a size below 1 or null colours.
enum class Map { Island, Planet };

bool paint_map(Map map, vyk::Texture* const textures[3], int width, int height,
               const unsigned char* colors)
{
    if (width < 1 || height < 1 || !colors)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!textures[i] || !textures[i]->create_2d(width, height, vyk::PIXEL_FORMAT_RGB_U8, true))
            return false;
        unsigned char* texels = textures[i]->get_pixmap_u8_ptr();
        for (int t = 0; t < width * height; ++t)
            for (int c = 0; c < 3; ++c)
                texels[t * 3 + c] = colors[(map == Map::Island ? i : 2 - i) * 3 + c];
    }
    return true;
}
#endif

class SlotTestPlugin : public Base {
public:
    SlotTestPlugin()
    {
        set_type(static_cast<vyk::PLUGIN_TYPE>(SLOT_PLUGIN_TYPE));
        set_name(SLOT_PLUGIN_NAME);
        set_description("plug-in of the slot tests");
    }

#if defined(SLOT_PLUGIN_HEMAN)
    bool generate_color_gradient(vyk::Texture* texture, int width, int num_colors,
                                 int* positions, unsigned char* colors) override
    {
        return paint_gradient(texture, width, num_colors, positions, colors);
    }
    bool generate_island_map(vyk::Texture* first, vyk::Texture* second, vyk::Texture* third,
                             int width, int height, int, int, int*, unsigned char* bytes) override
    {
        vyk::Texture* const textures[3] = {first, second, third};
        return paint_map(Map::Island, textures, width, height, bytes);
    }
    bool generate_planet_map(vyk::Texture* first, vyk::Texture* second, vyk::Texture* third,
                             int width, int height, int, int, int*, unsigned char* bytes) override
    {
        vyk::Texture* const textures[3] = {first, second, third};
        return paint_map(Map::Planet, textures, width, height, bytes);
    }
#endif
};

}  // namespace

extern "C" vyk::Plugin* vyk_plugin_create() { return new SlotTestPlugin; }

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    delete plugin;
    return 1;
}

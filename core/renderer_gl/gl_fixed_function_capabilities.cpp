// The capabilities that the core profile removed, as the GL 4.5 compatibility profile lists them
// beside the core ones: lighting, fog, the texture-target enables, stipples, evaluators, point
// sprites and smoothing, the imaging subset.
#include "core/renderer_gl/gl_fixed_function_capabilities.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace vyk {

namespace {

const GLenum FIXED_FUNCTION_CAPABILITIES[] = {
    GL_ALPHA_TEST,
    GL_AUTO_NORMAL,
    GL_COLOR_MATERIAL,
    GL_COLOR_SUM,
    GL_COLOR_TABLE,
    GL_CONVOLUTION_1D,
    GL_CONVOLUTION_2D,
    GL_FOG,
    GL_HISTOGRAM,
    GL_INDEX_LOGIC_OP,
    GL_LIGHTING,
    GL_LIGHT0,
    GL_LIGHT1,
    GL_LIGHT2,
    GL_LIGHT3,
    GL_LIGHT4,
    GL_LIGHT5,
    GL_LIGHT6,
    GL_LIGHT7,
    GL_LINE_STIPPLE,
    GL_MAP1_COLOR_4,
    GL_MAP1_INDEX,
    GL_MAP1_NORMAL,
    GL_MAP1_TEXTURE_COORD_1,
    GL_MAP1_TEXTURE_COORD_2,
    GL_MAP1_TEXTURE_COORD_3,
    GL_MAP1_TEXTURE_COORD_4,
    GL_MAP1_VERTEX_3,
    GL_MAP1_VERTEX_4,
    GL_MAP2_COLOR_4,
    GL_MAP2_INDEX,
    GL_MAP2_NORMAL,
    GL_MAP2_TEXTURE_COORD_1,
    GL_MAP2_TEXTURE_COORD_2,
    GL_MAP2_TEXTURE_COORD_3,
    GL_MAP2_TEXTURE_COORD_4,
    GL_MAP2_VERTEX_3,
    GL_MAP2_VERTEX_4,
    GL_MINMAX,
    GL_NORMALIZE,
    GL_POINT_SMOOTH,
    GL_POINT_SPRITE,
    GL_POLYGON_STIPPLE,
    GL_POST_COLOR_MATRIX_COLOR_TABLE,
    GL_POST_CONVOLUTION_COLOR_TABLE,
    GL_RESCALE_NORMAL,
    GL_SEPARABLE_2D,
    GL_TEXTURE_1D,
    GL_TEXTURE_2D,
    GL_TEXTURE_3D,
    GL_TEXTURE_CUBE_MAP,
    GL_TEXTURE_GEN_Q,
    GL_TEXTURE_GEN_R,
    GL_TEXTURE_GEN_S,
    GL_TEXTURE_GEN_T,
    GL_TEXTURE_RECTANGLE,
    GL_VERTEX_PROGRAM_TWO_SIDE,
};

}  // namespace

bool gl_capability_is_fixed_function(unsigned int capability)
{
    // Scripts switch capabilities every frame: a search of the sorted list, sorted once.
    static const std::vector<GLenum> sorted = [] {
        std::vector<GLenum> values(std::begin(FIXED_FUNCTION_CAPABILITIES),
                                   std::end(FIXED_FUNCTION_CAPABILITIES));
        std::sort(values.begin(), values.end());
        return values;
    }();
    return std::binary_search(sorted.begin(), sorted.end(), capability);
}

}  // namespace vyk

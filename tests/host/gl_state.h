// Reading the current GL context's state back, for the host's and the plug-ins' GL tests that
// check what a call left there: fixed-function lights, materials and matrices, and what texture
// and image units hold.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <vector>

#include "tests/host/gl_quad.h"

namespace gl_state {

// ---- Fixed-function state (compatibility contexts) ----

inline std::array<float, 4> light(GLenum light, GLenum name)
{
    std::array<float, 4> values{};
    glGetLightfv(light, name, values.data());
    return values;
}

// The light of slot `slot` (GL_LIGHT0 + slot); -1s where GL wrote nothing.
inline std::vector<float> fixed_light(int slot, GLenum what)
{
    std::vector<float> held(4, -1.0f);
    glGetLightfv(static_cast<GLenum>(GL_LIGHT0 + slot), what, held.data());
    return held;
}

inline std::array<float, 4> material(GLenum face, GLenum name)
{
    std::array<float, 4> values{};
    glGetMaterialfv(face, name, values.data());
    return values;
}

inline std::array<float, 16> matrix(GLenum name)
{
    std::array<float, 16> values{};
    glGetFloatv(name, values.data());
    return values;
}

// ---- Texture and image units ----

// What `binding` names on the texture unit; the unit stays the active one.
inline GLint binding_on(int unit, GLenum binding = GL_TEXTURE_BINDING_2D)
{
    hosttest::gl_proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture")(
        static_cast<GLenum>(GL_TEXTURE0 + unit));
    GLint name = -1;
    glGetIntegerv(binding, &name);
    return name;
}

// One value of the image unit's state (GL_IMAGE_BINDING_NAME, _ACCESS, _FORMAT ...).
inline GLint image_state(GLenum what, GLuint unit)
{
    GLint value = -1;
    hosttest::gl_proc<PFNGLGETINTEGERI_VPROC>("glGetIntegeri_v")(what, unit, &value);
    return value;
}

}  // namespace gl_state

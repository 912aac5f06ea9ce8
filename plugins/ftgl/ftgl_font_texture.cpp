/*
 * Binds a font and the atlas it draws into under one fresh id, and frees both together on
 * destruction.
 */
#include "plugins/ftgl/ftgl_font_texture.h"

#include "core/base/utils.h"
#include "plugins/ftgl/ftgl/texture_atlas.h"
#include "plugins/ftgl/ftgl/texture_font.h"

FTGLFontTexture::FTGLFontTexture(texture_atlas_t* atlas, texture_font_t* font)
    : id_(vyk::GenId()), atlas_(atlas), font_(font)
{
}

FTGLFontTexture::~FTGLFontTexture()
{
    texture_font_delete(font_);
    texture_atlas_delete(atlas_);
}

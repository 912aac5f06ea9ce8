// What the bitmap, BMFont and TrueType font functions of the script API share: finding fonts,
// making and dropping font nodes, and making a texture that a font made reachable by id.
#pragma once

namespace vyk {
class Font;
class Texture;
}

namespace qoz {

class SceneNodeFont;
class Window3D;

namespace capi {

// The font of that id in the window (0: the current window); null for any other kind of node.
vyk::Font* window_font(int window_id, int font_id);

// The font of that id in the scene's store, whichever window holds it; null for any other kind.
vyk::Font* scene_font(int font_id);

// The engine font of a font node; null for null.
vyk::Font* font_of(const SceneNodeFont* node);

// A new font node with its engine font, filed in the scene and added to the window; null
// without a core or a scene.
SceneNodeFont* create_font_node(Window3D& window);

// Textures that a font makes for itself have ids no node of the scene carries. The first call
// files the texture in a new texture node of the window, owned by it; later calls find that
// node. False without a scene to file it in.
bool register_font_texture(Window3D& window, vyk::Texture& texture);

}  // namespace capi
}  // namespace qoz

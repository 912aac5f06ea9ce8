// The texture step of the scene compiler: a texture node loads its image, from the bytes it
// holds or from its file, and is uploaded through the window's renderer.
#pragma once

namespace qoz {

class SceneHost;
class SceneNodeTexture;
class Window3D;

class TextureCompiler {
public:
    explicit TextureCompiler(SceneHost& host) : host(host) {}

    // A node whose image does not load stays uncompiled, for the next compilation to try again.
    bool compile_texture_node(SceneNodeTexture* node, Window3D* window);

private:
    SceneHost& host;
};

}  // namespace qoz

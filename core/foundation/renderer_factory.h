// Where the kernel gets its renderers. The foundation names no graphics API: the back end's
// own folder installs its maker while the engine library loads, and the kernel asks for a new
// renderer without knowing which one it gets.
#pragma once

namespace vyk {

class Renderer;

class RendererFactory {
public:
    using Maker = Renderer* (*)();

    // Meant for library load, before anything asks for a renderer; the last maker wins.
    // Always true, so that a back end can install from a static initialiser.
    static bool install(Maker maker);
    // A new renderer, neither listed nor initialised nor started; null while no back end has
    // installed its maker.
    static Renderer* create();
};

}  // namespace vyk

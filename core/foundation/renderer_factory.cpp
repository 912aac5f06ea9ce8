#include "core/foundation/renderer_factory.h"

#include <atomic>

namespace vyk {

namespace {

// Constant-initialised, so it is in place before any library's initialisers run.
std::atomic<RendererFactory::Maker> installed_maker{nullptr};

}  // namespace

bool RendererFactory::install(Maker maker)
{
    installed_maker.store(maker);
    return true;
}

Renderer* RendererFactory::create()
{
    Maker maker = installed_maker.load();
    return maker ? maker() : nullptr;
}

}  // namespace vyk

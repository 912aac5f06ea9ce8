/*
 * Gives a window its id and records new sizes, unchecked, without resizing or notifying anything
 * else.
 */
#include "core/foundation/render_window.h"

#include "core/base/global_id.h"

namespace vyk {

RenderWindow::RenderWindow() : id(GlobalId::get()->id()) {}

RenderWindow::~RenderWindow() = default;

void RenderWindow::update_size(int width, int height)
{
    data.width = width;
    data.height = height;
}

}  // namespace vyk

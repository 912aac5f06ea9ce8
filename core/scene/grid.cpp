#include "core/scene/grid.h"

namespace vyk {

Grid::Grid() { set_type(NODE_TYPE_GRID); }

Grid::~Grid() = default;

}  // namespace vyk

#include "app/load_scene.h"

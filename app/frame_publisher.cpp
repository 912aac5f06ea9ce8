#include "app/frame_publisher.h"

// Publishing a window's frames to other programs.
#pragma once

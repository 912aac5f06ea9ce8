// The demo list: creating, stopping and destroying demos and their windows.
#pragma once

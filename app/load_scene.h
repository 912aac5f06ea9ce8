// Loading scene files into the main demo.
#pragma once

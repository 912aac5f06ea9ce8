// Marks what the host library exports by plain name to the main program and other hosts.
#pragma once

#define QOZ_API __attribute__((visibility("default")))

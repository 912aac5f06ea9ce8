// What the built-in model loaders share before they read a byte: which file names each one
// takes, and which file a name opens.
#pragma once

#include <string>

namespace vyk {

// True when file_name is longer than four characters and its last three characters are
// those of extension (given in lower case), each letter in either case. No dot is looked
// for: "modelobj" passes for "obj", as files named that way always have.
bool loader_3d_has_extension(const char* file_name, const char* extension);

// The file a loader opens: the model folder followed directly by the name. No separator is
// put in between ("models" + "a.obj" opens "modelsa.obj"); callers give folders ending in
// "/". A null or empty folder leaves the name as given.
std::string loader_3d_model_path(const char* model_dir, const char* file_name);

}  // namespace vyk

// The file system the Assimp-backed loaders read through. Assimp's own opens any name, and an
// open to read waits on a named pipe, whether in a model's place or in the place of a file the
// model names (a material library, a texture). This one opens to read only regular files,
// through the engine's reader of files by name (vyk::utils::open_regular_file); a name that is
// none does not exist for Assimp, which then gives its own error. It writes as Assimp's own.
#pragma once

#include <assimp/DefaultIOSystem.h>

namespace plugin_common {

class RegularFileIOSystem : public Assimp::DefaultIOSystem {
public:
    bool Exists(const char* file) const override;
    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
};

}  // namespace plugin_common

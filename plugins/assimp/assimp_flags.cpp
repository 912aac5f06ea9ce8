#include "plugins/assimp/assimp_flags.h"

#include <assimp/postprocess.h>

#include <cstring>

namespace {

constexpr unsigned int DEFAULT_FLAGS = aiProcess_Triangulate | aiProcess_PreTransformVertices;

struct OptionFlags {
    const char* keyword;
    unsigned int flags;
};

// Every keyword adds to the default; the preset replaces it with itself plus the default.
const OptionFlags OPTION_FLAGS[] = {
    {"aiProcessPreset_TargetRealtime_MaxQuality",
     aiProcessPreset_TargetRealtime_MaxQuality | DEFAULT_FLAGS},
    {"aiProcess_GenNormals", DEFAULT_FLAGS | aiProcess_GenNormals},
    {"aiProcess_GenSmoothNormals", DEFAULT_FLAGS | aiProcess_GenSmoothNormals},
    {"aiProcess_GenUVCoords", DEFAULT_FLAGS | aiProcess_GenUVCoords},
    {"aiProcess_ImproveCacheLocality", DEFAULT_FLAGS | aiProcess_ImproveCacheLocality},
    {"aiProcess_OptimizeMeshes", DEFAULT_FLAGS | aiProcess_OptimizeMeshes},
    // Assimp refuses it beside pre-transformed vertices: the load then fails with its error.
    {"aiProcess_OptimizeGraph", DEFAULT_FLAGS | aiProcess_OptimizeGraph},
    {"aiProcess_JoinIdenticalVertices", DEFAULT_FLAGS | aiProcess_JoinIdenticalVertices},
    {"aiProcess_FixInfacingNormals", DEFAULT_FLAGS | aiProcess_FixInfacingNormals},
    {"aiProcess_FindDegenerates", DEFAULT_FLAGS | aiProcess_FindDegenerates},
};

}  // namespace

unsigned int assimp_flags_for_options(const char* options)
{
    if (!options || !options[0])
        return DEFAULT_FLAGS;
    for (const OptionFlags& row : OPTION_FLAGS)
        if (std::strcmp(options, row.keyword) == 0)
            return row.flags;
    return DEFAULT_FLAGS;
}

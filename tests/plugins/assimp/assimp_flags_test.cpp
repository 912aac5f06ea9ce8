// The options text picks Assimp's post-processing: only a whole, exactly spelt keyword counts.
#include <gtest/gtest.h>

#include <string>

#include "plugins/assimp/assimp_flags.h"

namespace assimp_flags_test {

// The table pairs each options text with the complete flag word it must give, and the one test
// passes every row through assimp_flags_for_options and compares the result whole.
struct Case {
    const char* options;
    unsigned int flags;
};

TEST(AssimpFlagsTest, OnlyAWholeKeywordChangesTheDefaultFlags)
{
    // A known keyword adds its bit to the default 0x108: aiProcess_GenNormals gives 0x108 | 0x20 =
    // 0x128. Wrong case, a leading space or two keywords in one text leave 0x108.
    const Case cases[] = {
        {nullptr, 0x108},
        {"", 0x108},
        {"aiProcess_GenNormals", 0x128},
        {"aiprocess_gennormals", 0x108},
        {"aiProcess_GenNormals aiProcess_GenUVCoords", 0x108},
        {" aiProcess_GenNormals", 0x108},
        {"aiProcess_GenSmoothNormals", 0x148},
        {"aiProcess_GenUVCoords", 0x40108},
        {"aiProcess_ImproveCacheLocality", 0x908},
        {"aiProcess_OptimizeMeshes", 0x200108},
        {"aiProcess_OptimizeGraph", 0x400108},
        {"aiProcess_JoinIdenticalVertices", 0x10a},
        {"aiProcess_FixInfacingNormals", 0x2108},
        {"aiProcess_FindDegenerates", 0x10108},
        {"aiProcessPreset_TargetRealtime_MaxQuality", 0x379FCB},
        {"triangulate_off", 0x108},
    };
    for (const Case& c : cases) {
        // A null pointer cannot be made into a std::string, so it is traced apart. The quotes tell
        // "" from null.
        SCOPED_TRACE(c.options ? std::string("\"") + c.options + "\"" : "null");
        EXPECT_EQ(assimp_flags_for_options(c.options), c.flags);
    }
}

}  // namespace assimp_flags_test

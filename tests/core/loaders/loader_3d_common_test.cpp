// The file names the built-in model loaders take, and the file a name opens.
#include <gtest/gtest.h>

#include <string>

#include "core/loaders/loader_3d_common.h"

namespace loader_3d_common_test {

// Checks two helpers by tables of cases, without touching a file or building a loader: one decides
// whether a name ends in a given extension, the other joins folder and name. Each row is traced,
// so a failure shows which case it came from.
TEST(Loader3DCommonTest, ExtensionIsTheLastThreeCharactersInEitherCaseAfterFourOrMore)
{
    const struct {
        const char* name;
        const char* extension;
        bool taken;
    } cases[] = {
        {"model.obj", "obj", true},
        {"model.OBJ", "obj", true},
        {"model.Obj", "obj", true},
        {"modelobj", "obj", true},   // no dot is looked for
        {"a.obj", "obj", true},      // five characters: the shortest taken
        {".obj", "obj", false},      // four characters are too few
        {"obj", "obj", false},
        {"a.ob", "obj", false},
        {"a.obj ", "obj", false},
        {"model.obj.bak", "obj", false},
        {"x.3DS", "3ds", true},
        {"x.3ds", "3ds", true},
        {"x.3dS", "3ds", true},
        {"x.eds", "3ds", false},     // the digit is exact
        {"x.#ds", "3ds", false},
        {"a.STL", "stl", true},
        {"a.stl", "stl", true},
        {"a.sTl", "stl", true},
        {"a.stl", "obj", false},
        {"a.obj", "stl", false},
        {"", "obj", false},
        {nullptr, "obj", false},
    };
    for (const auto& c : cases) {
        // A std::string must not be built from a null pointer, so the null name is shown as
        // "(null)". The extension is traced too, because "a.stl" is listed twice: taken for stl,
        // refused for obj.
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " for " + c.extension);
        EXPECT_EQ(vyk::loader_3d_has_extension(c.name, c.extension), c.taken);
    }
}

TEST(Loader3DCommonTest, PathIsTheFolderFollowedDirectlyByTheName)
{
    // A null folder counts as an empty one: the path is then the name alone. No row has a null
    // name.
    const struct {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"models", "a.obj", "modelsa.obj"},
        {"models/", "a.obj", "models/a.obj"},
        {"/data/scenes/", "sub/b.stl", "/data/scenes/sub/b.stl"},
        {"", "a.obj", "a.obj"},
        {nullptr, "a.obj", "a.obj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vyk::loader_3d_model_path(c.dir, c.name), c.path);
    }
}

}  // namespace loader_3d_common_test

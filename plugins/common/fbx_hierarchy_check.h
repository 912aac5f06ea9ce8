// Finds FBX files whose model nodes are their own ancestors. Assimp walks an FBX file's node
// tree by recursion from the root down its parent links, so a loop there recurses until the
// stack runs out and takes the program with it; the loaders ask this check first and refuse
// such a file with an error instead.
//
// It reads only what the loop needs, in both encodings Assimp reads: the ids of the "Model"
// objects and the object-to-object ("OO") connections, child then parent. Its reading is
// bounded: no recursion on the file's nesting, a cap on the entries it keeps. A file it cannot
// read (not FBX, damaged, beyond the cap) is not refused here: Assimp gives its own error.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace plugin_common {

class FbxHierarchyCheck {
public:
    // True when the file is FBX and some model is, through its parent links, its own ancestor.
    // A file is read as FBX when it has the binary header, or as ASCII FBX when its name ends in
    // ".fbx" or its first kilobyte names the format (Assimp picks its reader the same ways).
    static bool hierarchy_loops(const std::string& path);

    // Why the loaders refuse such a file, for their error line.
    static constexpr const char* REFUSAL =
        "its node hierarchy loops (a model is its own ancestor through its parent links)";

private:
    bool read_binary(std::istream& in);
    bool read_ascii(std::istream& in);
    void add_model(int64_t id);
    void add_link(int64_t child, int64_t parent);
    bool models_loop() const;

    // Entries kept: past this many models or links the file is left to Assimp.
    static constexpr size_t MAX_ENTRIES = size_t(1) << 22;

    std::unordered_set<int64_t> models_;
    std::vector<std::pair<int64_t, int64_t>> links_;
    bool overflowed_ = false;
};

}  // namespace plugin_common

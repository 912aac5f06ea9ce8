// The scene-load workload: many GPU programs, textures and scripts in one scene folder. The
// engine reads the scene file; the raw twin reads the same shader, image and script files by
// their names here, so both load exactly the same content.
#pragma once

#include <string>

namespace bench {

class LoadWorkload {
public:
    static constexpr int TEXTURE_SIZE = 128;

    LoadWorkload(std::string folder, int count);

    int count() const { return count_; }
    const std::string& folder() const { return folder_; }

    std::string vertex_shader_path(int i) const;
    std::string pixel_shader_path(int i) const;
    std::string texture_name(int i) const;
    std::string texture_path(int i) const;
    // Script 0 makes the quad; the others do a little Lua work of their own.
    std::string script_path(int i) const;
    std::string scene_path() const;

    // The shader, image and script files and the scene: count programs, count textures and
    // count scripts (count - 1 INIT scripts and one FRAME script that draws a quad with the
    // first program and texture, finishes the frame and stops the run). False when a file
    // cannot be written.
    bool write_files() const;

private:
    std::string file(const std::string& name, int i, const char* extension) const;

    std::string folder_;
    int count_;
};

}  // namespace bench

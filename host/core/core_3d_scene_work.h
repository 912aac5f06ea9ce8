// The scene folder's classes that work for the 3D core, and the view of the core they share.
#pragma once

#include "host/core/core_3d_scene_host.h"
#include "host/scene/binary_scene_file.h"
#include "host/scene/gpu_program_compiler.h"
#include "host/scene/gpu_program_live_coding.h"
#include "host/scene/scene_compiler.h"
#include "host/scene/scene_xml_reader.h"
#include "host/scene/texture_compiler.h"

namespace qoz {

class Core3D;

struct Core3DSceneWork {
    explicit Core3DSceneWork(Core3D& core)
        : scene_host(core),
          binary_scene_file(scene_host),
          xml_reader(scene_host),
          live_coding(scene_host),
          gpu_program_compiler(scene_host, live_coding),
          texture_compiler(scene_host),
          scene_compiler(scene_host, gpu_program_compiler, texture_compiler)
    {
    }

    Core3DSceneHost scene_host;
    BinarySceneFile binary_scene_file;
    SceneXmlReader xml_reader;
    GpuProgramLiveCoding live_coding;
    GpuProgramCompiler gpu_program_compiler;
    TextureCompiler texture_compiler;
    SceneCompiler scene_compiler;
};

}  // namespace qoz

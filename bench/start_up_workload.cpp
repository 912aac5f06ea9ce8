/*
 * Builds the start-up run's texts: one engine scene, and the conf.lua and main.lua of a LÖVE game.
 * Both programs clear an 800x600 window to the same colour with vsync off and write
 * FIRST_FRAME_MARKER, so a change to one must be made in the other to keep the timings comparable.
 */
#include "bench/start_up_workload.h"

namespace bench {

std::string StartUpWorkload::engine_scene_xml()
{
    // The std::string in front lets + join the literals and the marker, as two char pointers
    // cannot be added.
    return std::string("<?xml version=\"1.0\"?>\n<zorvane>\n"
                       "<window name=\"bench_window\" title=\"start-up\" width=\"800\" "
                       "height=\"600\" gl_version_major=\"3\" gl_version_minor=\"2\" "
                       "gl_core_profile=\"1\" vsync=\"0\" resizable=\"0\" />\n"
                       "<script name=\"first_frame\" run_mode=\"FRAME\"><raw_data><![CDATA[\n"
                       "kq_renderer.set_viewport(0, 0, 800, 600)\n"
                       "kq_renderer.clear_color_depth_buffers(0.1, 0.12, 0.16, 1.0, 1.0)\n"
                       "gl.Finish()\n"
                       "io.write(\"") +
           FIRST_FRAME_MARKER +
           "\\n\")\n"
           "io.flush()\n"
           "kq_utils.stop_demo()\n"
           "]]></raw_data></script>\n</zorvane>\n";
}

std::string StartUpWorkload::love_conf_lua()
{
    return "function love.conf(t)\n"
           "  t.window.title = \"start-up\"\n"
           "  t.window.width = 800\n"
           "  t.window.height = 600\n"
           "  t.window.vsync = 0\n"
           "  t.window.resizable = false\n"
           "end\n";
}

// LuaJIT's ffi reaches glFinish in the GL library the window's context already uses.
std::string StartUpWorkload::love_main_lua()
{
    // The ffi lookup runs inside first_frame so that pcall also catches its failure, which ends in
    // exit status 1. The flush sends the marker out at once; into a pipe it could otherwise sit in
    // the buffer until exit and spoil the first-frame time.
    return std::string("local finish\n"
                       "local function first_frame()\n"
                       "  if not finish then\n"
                       "    local ffi = require(\"ffi\")\n"
                       "    ffi.cdef(\"void glFinish(void);\")\n"
                       "    finish = ffi.load(\"libGL.so.1\").glFinish\n"
                       "  end\n"
                       "  love.graphics.clear(0.1, 0.12, 0.16, 1.0)\n"
                       "  finish()\n"
                       "  io.write(\"") +
           FIRST_FRAME_MARKER +
           "\\n\")\n"
           "  io.flush()\n"
           "end\n"
           "function love.draw()\n"
           "  local ok, message = pcall(first_frame)\n"
           "  if not ok then\n"
           "    io.stderr:write(tostring(message), \"\\n\")\n"
           "  end\n"
           "  love.event.quit(ok and 0 or 1)\n"
           "end\n";
}

}  // namespace bench

// The texture functions that read a script's bytes, as a script library calls them with a
// block its language holds for the length of the call (a Python bytes object): the block is
// lent to the check of live blocks (live_blocks.h) for the call, and the exported form then
// reads it as it reads a block the script API handed out. A pointer alone, as Lua passes it,
// goes to the exported form, which reads only a block that is still alive.
#pragma once

namespace qoz {
namespace capi {

// qoz_texture_create_from_memory on the `size` bytes at `data`.
int texture_create_from_lent_bytes(int window_id, int* texture_id, unsigned char* data,
                                   unsigned long size, int pixel_format, bool gen_mipmaps,
                                   bool gpu_compression, bool s3tc_compression,
                                   bool free_cpu_copy);

// qoz_texture_update_gpu_memory_from_buffer on the `byte_count` bytes at `pixels`.
int texture_update_gpu_memory_from_lent_bytes(int window_id, int texture_id, void* pixels,
                                              unsigned long byte_count);

}  // namespace capi
}  // namespace qoz

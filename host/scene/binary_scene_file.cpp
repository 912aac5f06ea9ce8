// Binary scene files: a scene's window, script, GPU-program and texture nodes written to one
// buffer and one file, read back into a scene, and the magic test.
//
// Layout: a 12-byte header ("KV7T", version 1, three reserved bytes, payload size), then the
// records back to back, each a 72-byte header (name in 64 bytes, body size, node kind, three
// reserved bytes) and its body. Integers are little-endian, whatever the host's byte order.
// Everything past the magic may be scrambled with two XOR keys.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/base/replace_file.h"
#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "host/base/utils.h"
#include "host/scene/binary_scene_file.h"
#include "host/scene/default_node_creator.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_host.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"

namespace qoz {

namespace {

// Four separate characters and no terminating zero, so sizeof MAGIC is the 4 bytes that are copied
// and compared; a string literal would make it 5.
constexpr char MAGIC[4] = {'K', 'V', '7', 'T'};
constexpr uint8_t FORMAT_VERSION = 1;
constexpr size_t FILE_HEADER_SIZE = 12;
constexpr size_t RECORD_HEADER_SIZE = 72;
constexpr size_t NAME_FIELD_SIZE = 64;
// The caption is the last field: it starts at 84 and takes 64 bytes, and 84 + 64 = 148. A field
// added behind it changes this size, and with it the length of every window record.
constexpr size_t WINDOW_BODY_SIZE = 148;
// Text length in bytes 0 to 3, language in byte 4, run mode in byte 5; the last two bytes stay
// zero.
constexpr size_t SCRIPT_HEAD_SIZE = 8;
// One length for the all-stages text, then one per stage, 4 bytes each. 28 bytes have room for 1 +
// 6 lengths, so NUM_GPU_SHADER_TYPES must not pass 6, or the loops over the stages would run
// beyond the head.
constexpr size_t GPU_PROGRAM_HEAD_SIZE = 28;
constexpr size_t TEXTURE_HEAD_SIZE = 8;
constexpr size_t TITLE_FIELD_SIZE = 64;
constexpr size_t RENDERER_TYPE_FIELD_SIZE = 32;
// Records can only be checked after the file is read: the check reads this much at most.
constexpr size_t CHECK_MIN_SIZE = 9;
constexpr size_t CHECK_READ_SIZE = 16;

// Lowest byte first: 0x01020304 is stored as 04 03 02 01. Shifting the value instead of copying
// its memory is what makes the result independent of the host.
void put_u32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t get_u32(const unsigned char* at)
{
    uint32_t value = 0;
    // The cast comes before the shift: an unsigned char would be promoted to int, and a byte of
    // 0x80 or more moved up by 24 would reach the sign bit.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

void put_f32(unsigned char* at, float value)
{
    uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, which the aliasing rules
    // forbid. In IEEE format 1.0 becomes 0x3F800000 and is stored as 00 00 80 3F.
    memcpy(&bits, &value, sizeof bits);
    put_u32(at, bits);
}

float get_f32(const unsigned char* at)
{
    const uint32_t bits = get_u32(at);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// The text cut to width - 1 bytes; the field was zero-filled by the buffer's allocation.
void put_text(unsigned char* at, const char* text, size_t width)
{
    // A null text leaves the field all zero, which reads back as an empty string. A 70-character
    // name in a 64-byte field keeps 63 characters, and the last byte stays zero as the terminator.
    if (text)
        memcpy(at, text, strnlen(text, width - 1));
}

// Up to the first zero byte, never past width - 1 bytes.
std::string get_text(const unsigned char* at, size_t width)
{
    const char* text = reinterpret_cast<const char*>(at);
    return std::string(text, strnlen(text, width - 1));
}

// The size pass and the write pass of an export both walk the scene through this function, so the
// same nodes in the same order must come back each time; the scene must not change in between. A
// null scene or one without data gives an empty list, and the export then consists of the file
// header alone.
template <class Kind>
std::vector<Kind*> nodes_of(Scene3D* scene)
{
    std::vector<Kind*> nodes;
    SceneData* data = scene ? scene->get_scene_data() : nullptr;
    if (!data)
        return nodes;
    // The cast is unchecked: it relies on get_nodes(Kind::TYPE) handing out nodes of class Kind.
    for (SceneNode* node : data->get_nodes(Kind::TYPE))
        nodes.push_back(static_cast<Kind*>(node));
    return nodes;
}

// Decides which script nodes are stored at all. Size pass and write pass must both ask here: a
// node written but not counted would run past the end of the buffer.
const Script* script_with_text(SceneNodeScript* node)
{
    const Script* script = node->get_script();
    return script && script->get_source_code() && script->get_source_code_len() > 0 ? script
                                                                                    : nullptr;
}

// Every text the node holds is stored: the all-stages text first, then the stage texts. Older
// files stored the stage texts only without an all-stages text; the body size tells which.
uint64_t gpu_program_text_bytes(const SceneNodeGpuProgram* node)
{
    // Summed in 64 bits so that large texts cannot wrap the total before the export compares it
    // with the 32-bit limit.
    uint64_t bytes = node->source_code.size();
    for (const auto& stage : node->stages)
        bytes += stage.source_code.size();
    return bytes;
}

bool has_image_data(const SceneNodeTexture* node)
{
    return node->file_data && node->file_data_size > 0;
}

// The record header; answers the offset of the body.
size_t put_record_header(unsigned char* buffer, size_t offset, const SceneNode* node,
                         uint64_t body_size)
{
    unsigned char* at = buffer + offset;
    put_text(at, node->get_name(), NAME_FIELD_SIZE);
    // The cast loses nothing, because an export whose whole size exceeds UINT32_MAX is turned away
    // before any record is written. Bytes 69 to 71 keep the zeros of the allocation.
    put_u32(at + 64, static_cast<uint32_t>(body_size));
    at[68] = static_cast<unsigned char>(node->get_type());
    return offset + RECORD_HEADER_SIZE;
}

}  // namespace

// ---- Export ----

bool BinarySceneFile::export_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                                        unsigned long key1_len, unsigned char* key2,
                                        unsigned long key2_len)
{
    if (!filename)
        return false;
    const uint64_t total = _get_scene_buffer_size(scene);
    // Lengths in the file are 32-bit fields. Limiting the whole file limits each record and text
    // in it, so the writers below can cast their sizes without testing them.
    if (total > UINT32_MAX) {
        Utils::tracef_error("Binary scene file %s not written: the scene is too large", filename);
        return false;
    }
    unsigned char* buffer = _alloc_scene_buffer(total);
    if (!buffer)
        return false;
    // Each writer returns the number of bytes it wrote, and the running offset tells the next
    // where to begin. The writers do not check for the end of the buffer; they rely on `total`
    // having been computed from the same nodes by the same rules.
    size_t offset = _write_file_header_to_scene_buffer(scene, buffer, total, 0);
    offset += _write_window_nodes_to_scene_buffer(scene, buffer, offset);
    offset += _write_script_nodes_to_scene_buffer(scene, buffer, offset);
    offset += _write_gpu_program_nodes_to_scene_buffer(scene, buffer, offset);
    _write_texture_nodes_to_scene_buffer(scene, buffer, offset);
    // Starting at 4 leaves the magic readable, so check_binary_scene_file recognises a scrambled
    // file without the keys. A null or empty key makes its pass do nothing, hence the ignored
    // results: a file without keys is simply stored plain.
    _crypt_scene_buffer(buffer, total, 4, key1, key1_len);
    _crypt_scene_buffer(buffer, total, 4, key2, key2_len);
    const bool written = _write_scene_buffer_to_file(filename, buffer, total);
    _free_scene_buffer(buffer);
    return written;
}

// Must stay in step with the four writers: a change to what a writer stores needs the same change
// in its size function.
uint64_t BinarySceneFile::_get_scene_buffer_size(Scene3D* scene)
{
    return FILE_HEADER_SIZE + _get_total_size_window_nodes(scene) +
           _get_total_size_script_nodes(scene) + _get_total_size_gpu_program_nodes(scene) +
           _get_total_size_texture_nodes(scene);
}

uint64_t BinarySceneFile::_get_total_size_window_nodes(Scene3D* scene)
{
    // Window records have a fixed length: two windows take 2 * (72 + 148) = 440 bytes.
    return nodes_of<SceneNodeWindow>(scene).size() * (RECORD_HEADER_SIZE + WINDOW_BODY_SIZE);
}

uint64_t BinarySceneFile::_get_total_size_script_nodes(Scene3D* scene)
{
    uint64_t total = 0;
    // A 100-byte script takes 72 + 8 + 100 = 180 bytes; a node without text takes none and is
    // missing from the file.
    for (SceneNodeScript* node : nodes_of<SceneNodeScript>(scene))
        if (const Script* script = script_with_text(node))
            total += RECORD_HEADER_SIZE + SCRIPT_HEAD_SIZE + script->get_source_code_len();
    return total;
}

uint64_t BinarySceneFile::_get_total_size_gpu_program_nodes(Scene3D* scene)
{
    uint64_t total = 0;
    // Unlike scripts and textures, GPU-program nodes are stored even when all their texts are
    // empty; such a record is 72 + 28 = 100 bytes.
    for (SceneNodeGpuProgram* node : nodes_of<SceneNodeGpuProgram>(scene))
        total += RECORD_HEADER_SIZE + GPU_PROGRAM_HEAD_SIZE + gpu_program_text_bytes(node);
    return total;
}

uint64_t BinarySceneFile::_get_total_size_texture_nodes(Scene3D* scene)
{
    uint64_t total = 0;
    for (SceneNodeTexture* node : nodes_of<SceneNodeTexture>(scene))
        if (has_image_data(node))
            total += RECORD_HEADER_SIZE + TEXTURE_HEAD_SIZE + node->file_data_size;
    return total;
}

// Returns null after logging when memory runs out. The caller owns the buffer and gives it back
// through _free_scene_buffer.
unsigned char* BinarySceneFile::_alloc_scene_buffer(size_t size)
{
    // Zero-filled: reserved bytes and the padding of every text field.
    unsigned char* buffer = new (std::nothrow) unsigned char[size]();
    if (!buffer)
        Utils::tracef_error("Binary scene buffer of %zu bytes could not be allocated", size);
    return buffer;
}

size_t BinarySceneFile::_write_file_header_to_scene_buffer(Scene3D*, unsigned char* buffer,
                                                           size_t total_size, size_t offset)
{
    unsigned char* at = buffer + offset;
    memcpy(at, MAGIC, sizeof MAGIC);
    at[4] = FORMAT_VERSION;
    // The payload excludes the header itself: a scene with one window makes a file of 232 bytes
    // and stores 220 here.
    put_u32(at + 8, static_cast<uint32_t>(total_size - FILE_HEADER_SIZE));
    return FILE_HEADER_SIZE;
}

// The offsets used here are repeated as plain numbers in _read_window_node_from_scene_buffer; both
// must change together.
size_t BinarySceneFile::_write_window_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                                            size_t offset)
{
    const size_t start = offset;
    for (SceneNodeWindow* node : nodes_of<SceneNodeWindow>(scene)) {
        // `at` points to the body, while `offset` remains at the start of the record until the end
        // of the loop body, where it moves on by header and body together.
        unsigned char* at = buffer + put_record_header(buffer, offset, node, WINDOW_BODY_SIZE);
        put_u32(at + 0, static_cast<uint32_t>(node->get_width()));
        put_u32(at + 4, static_cast<uint32_t>(node->get_height()));
        // A negative offset survives the trip: -1 is stored as FF FF FF FF, and the import casts
        // it back through int32_t.
        put_u32(at + 8, static_cast<uint32_t>(node->x_offset));
        put_u32(at + 12, static_cast<uint32_t>(node->y_offset));
        put_u32(at + 16, static_cast<uint32_t>(node->get_color_bits()));
        put_u32(at + 20, static_cast<uint32_t>(node->get_depth_bits()));
        put_u32(at + 24, static_cast<uint32_t>(node->gpu_index));
        put_text(at + 28, node->renderer_type, RENDERER_TYPE_FIELD_SIZE);
        at[60] = static_cast<unsigned char>(node->get_gl_version_major());
        at[61] = static_cast<unsigned char>(node->get_gl_version_minor());
        at[62] = node->resizable ? 1 : 0;
        at[63] = node->display_progress_bar ? 1 : 0;
        at[64] = node->gl_core_profile ? 1 : 0;
        at[65] = node->sw_renderer ? 1 : 0;
        at[66] = node->get_fullscreen() ? 1 : 0;
        // Byte 67 is left zero, which puts the float on a multiple of 4 within the body.
        put_f32(at + 68, node->get_alpha());
        put_u32(at + 72, static_cast<uint32_t>(node->style));
        put_u32(at + 76, static_cast<uint32_t>(node->render_timer_interval));
        put_u32(at + 80, node->separate_render_thread ? 1 : 0);
        put_text(at + 84, node->get_caption(), TITLE_FIELD_SIZE);
        offset += RECORD_HEADER_SIZE + WINDOW_BODY_SIZE;
    }
    return offset - start;
}

size_t BinarySceneFile::_write_script_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                                            size_t offset)
{
    const size_t start = offset;
    for (SceneNodeScript* node : nodes_of<SceneNodeScript>(scene)) {
        const Script* script = script_with_text(node);
        if (!script)
            continue;
        const size_t length = script->get_source_code_len();
        const size_t body = put_record_header(buffer, offset, node, SCRIPT_HEAD_SIZE + length);
        // The text length is stored twice, here and as part of the body size in the record header.
        // The import goes by this one.
        put_u32(buffer + body, static_cast<uint32_t>(length));
        // One byte is enough for the language: Lua is 1 and Python is 2.
        buffer[body + 4] = static_cast<unsigned char>(script->get_language());
        buffer[body + 5] = static_cast<unsigned char>(script->get_run_mode());
        _write_data_to_scene_buffer(buffer, script->get_source_code(), length,
                                    body + SCRIPT_HEAD_SIZE);
        offset = body + SCRIPT_HEAD_SIZE + length;
    }
    return offset - start;
}

size_t BinarySceneFile::_write_gpu_program_nodes_to_scene_buffer(Scene3D* scene,
                                                                 unsigned char* buffer,
                                                                 size_t offset)
{
    const size_t start = offset;
    for (SceneNodeGpuProgram* node : nodes_of<SceneNodeGpuProgram>(scene)) {
        // With an all-stages text of 100 bytes and stage texts of 40 and 60, the body size is 28 +
        // 200 = 228. The import compares this number with the lengths in the head to learn whether
        // the stage texts are present.
        const uint64_t text_bytes = gpu_program_text_bytes(node);
        size_t at = put_record_header(buffer, offset, node, GPU_PROGRAM_HEAD_SIZE + text_bytes);
        put_u32(buffer + at, static_cast<uint32_t>(node->source_code.size()));
        // A length is written for every stage, zero for an empty one, so the reader can tell where
        // each text ends without any separators.
        for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i)
            put_u32(buffer + at + 4 + 4 * i,
                    static_cast<uint32_t>(node->stages[i].source_code.size()));
        at += GPU_PROGRAM_HEAD_SIZE;
        _write_data_to_scene_buffer(buffer, node->source_code.data(), node->source_code.size(),
                                    at);
        at += node->source_code.size();
        // The texts must follow in the order of their lengths in the head, since the reader
        // assigns them to stages by position.
        for (const auto& stage : node->stages) {
            _write_data_to_scene_buffer(buffer, stage.source_code.data(),
                                        stage.source_code.size(), at);
            at += stage.source_code.size();
        }
        offset = at;
    }
    return offset - start;
}

size_t BinarySceneFile::_write_texture_nodes_to_scene_buffer(Scene3D* scene, unsigned char* buffer,
                                                             size_t offset)
{
    const size_t start = offset;
    for (SceneNodeTexture* node : nodes_of<SceneNodeTexture>(scene)) {
        // The same test as in the size pass; the two must agree or the offsets no longer fit the
        // buffer.
        if (!has_image_data(node))
            continue;
        const size_t size = node->file_data_size;
        const size_t body = put_record_header(buffer, offset, node, TEXTURE_HEAD_SIZE + size);
        put_u32(buffer + body, static_cast<uint32_t>(node->pixel_format));
        put_u32(buffer + body + 4, static_cast<uint32_t>(size));
        // The image is stored as the node holds it, byte for byte, with no conversion; the pixel
        // format goes beside it in the head.
        _write_data_to_scene_buffer(buffer, node->file_data, size, body + TEXTURE_HEAD_SIZE);
        offset = body + TEXTURE_HEAD_SIZE + size;
    }
    return offset - start;
}

// XOR undoes itself, so the same call with the same key and start both scrambles and restores. The
// false results mean there was nothing to do and the buffer is unchanged.
bool BinarySceneFile::_crypt_scene_buffer(unsigned char* buffer, size_t size, size_t start,
                                          const unsigned char* key, unsigned long key_len)
{
    // Kept as files were always scrambled: the position masked by length - 1 picks the key
    // byte, which uses every byte only for a power-of-two length but never reads past the key.
    const uint32_t length = static_cast<uint32_t>(key_len);
    if (!buffer || size == 0 || !key || length == 0)
        return false;
    const uint32_t mask = length - 1;
    // The key index comes from the position in the file, not from the distance to `start`. A
    // 4-byte key has mask 3, so position 4 uses key byte 0 and position 5 byte 1. A 6-byte key has
    // mask 5: positions 4 to 9 use bytes 4, 5, 4, 5, 0, 1.
    for (size_t i = start; i < size; ++i)
        buffer[i] ^= key[static_cast<uint32_t>(i) & mask];
    return true;
}

// Written whole or not at all: a file that imports as broken is never left under the name, and
// a name held by a device or a pipe is refused, never written into.
bool BinarySceneFile::_write_scene_buffer_to_file(const char* filename, const unsigned char* buffer,
                                                  size_t size)
{
    return vyk::utils::replace_file_content("Binary scene file", filename, buffer, size);
}

void BinarySceneFile::_free_scene_buffer(unsigned char* buffer) { delete[] buffer; }

// Copies without checking the room in the buffer, which the size pass has to guarantee. The test
// for zero keeps a null source of an empty text away from memcpy.
bool BinarySceneFile::_write_data_to_scene_buffer(unsigned char* buffer, const void* source,
                                                  size_t size, size_t offset)
{
    if (size > 0)
        memcpy(buffer + offset, source, size);
    return true;
}

// ---- Import ----

bool BinarySceneFile::import_scene_file(const char* filename, Scene3D* scene, unsigned char* key1,
                                        unsigned long key1_len, unsigned char* key2,
                                        unsigned long key2_len)
{
    size_t size = 0;
    unsigned char* buffer = _read_scene_buffer_from_file(filename, &size);
    if (!buffer)
        return false;
    // Reported once the file has been read into memory but before its records are looked at, so it
    // also happens for a file whose records then turn out to be damaged.
    host.note_scene_file(filename);
    // The passes run in the reverse order of the export. Both start at byte 4, as there, so that
    // every byte meets the same key bytes again.
    _crypt_scene_buffer(buffer, size, 4, key2, key2_len);
    _crypt_scene_buffer(buffer, size, 4, key1, key1_len);
    // False may come after some records were already turned into nodes; those nodes remain in the
    // scene.
    const bool result = _read_all_nodes_from_scene_buffer(scene, buffer, size);
    _free_scene_buffer(buffer);
    return result;
}

// On success the caller owns the buffer and *size is set; on null *size is left as it was.
unsigned char* BinarySceneFile::_read_scene_buffer_from_file(const char* filename, size_t* size)
{
    if (!filename)
        return nullptr;
    const char* refusal = nullptr;
    FILE* file = vyk::utils::open_regular_file(filename, &refusal);
    if (!file) {
        vyk::utils::log_unread_file("Binary scene file", filename, refusal);
        return nullptr;
    }
    // Stays -1 when seeking fails, so a file that cannot be measured and an empty one both skip
    // the block below and give null.
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    unsigned char* buffer = nullptr;
    if (length > 0 && fseek(file, 0, SEEK_SET) == 0) {
        buffer = _alloc_scene_buffer(static_cast<size_t>(length));
        // A file that reads shorter than its length is being rewritten: not read at all.
        if (buffer && fread(buffer, 1, length, file) != static_cast<size_t>(length)) {
            _free_scene_buffer(buffer);
            buffer = nullptr;
        }
    }
    fclose(file);
    if (buffer)
        *size = static_cast<size_t>(length);
    return buffer;
}

size_t BinarySceneFile::_get_file_header_size() { return FILE_HEADER_SIZE; }

bool BinarySceneFile::_read_all_nodes_from_scene_buffer(Scene3D* scene, const unsigned char* buffer,
                                                        size_t size)
{
    // Checked before the first record, so the readers called from here work on a scene that has
    // its data store.
    if (!scene || !scene->get_scene_data() || !buffer)
        return false;
    // The header is not examined: a file whose header bytes are damaged still imports when its
    // records are whole.
    size_t position = _get_file_header_size();
    while (position < size) {
        unsigned char header[RECORD_HEADER_SIZE];
        // The header is copied out only if all 72 bytes are there; a few stray bytes after the
        // last record therefore make the import fail.
        if (!_read_data_from_scene_buffer(buffer, size, header, sizeof header, position))
            return false;
        position += RECORD_HEADER_SIZE;
        const std::string name = get_text(header, NAME_FIELD_SIZE);
        // Handed to the GPU-program reader alone, which needs it to tell two layouts apart. The
        // other readers find their length from the body and report it in `consumed`.
        const uint32_t body_size = get_u32(header + 64);
        size_t consumed = 0;
        bool read = true;
        switch (header[68]) {
        case SCENE_NODE_TYPE_WINDOW:
            read = _read_window_node_from_scene_buffer(scene, buffer, size, position,
                                                       name.c_str(), &consumed);
            break;
        case SCENE_NODE_TYPE_GPU_PROGRAM:
            read = _read_gpu_program_node_from_scene_buffer(scene, buffer, size, position,
                                                            name.c_str(), body_size, &consumed);
            break;
        case SCENE_NODE_TYPE_SCRIPT:
            read = _read_script_node_from_scene_buffer(scene, buffer, size, position,
                                                       name.c_str(), &consumed);
            break;
        case SCENE_NODE_TYPE_TEXTURE:
            read = _read_texture_node_from_scene_buffer(scene, buffer, size, position,
                                                        name.c_str(), &consumed);
            break;
        default:
            // Kept: a record of another kind is skipped by its header alone.
            break;
        }
        if (!read)
            return false;
        position += consumed;
    }
    // The readers do not step past the end of the buffer, so the two differ only for a file
    // shorter than its header: with 10 bytes the position starts at 12, the loop is skipped and
    // the answer is false. A file of exactly 12 bytes is a valid empty scene.
    return position == size;
}

bool BinarySceneFile::_read_data_from_scene_buffer(const unsigned char* buffer, size_t buffer_size,
                                                   void* destination, size_t size, size_t offset)
{
    // Written as a subtraction so that a huge size cannot wrap the sum. With 100 bytes in the
    // buffer and offset 90, a request for 20 is compared with the 10 that remain and refused.
    if (offset > buffer_size || size > buffer_size - offset)
        return false;
    if (size > 0)
        memcpy(destination, buffer + offset, size);
    return true;
}

// The readers cast the result to the class that belongs to the kind they pass, so each case must
// return exactly that class of node.
SceneNode* BinarySceneFile::_binary_scene_create_node(Scene3D* scene, int kind)
{
    SceneData* store = scene ? scene->get_scene_data() : nullptr;
    switch (kind) {
    case SCENE_NODE_TYPE_WINDOW:
        return DefaultNodeCreator::window(store);
    case SCENE_NODE_TYPE_SCRIPT:
        return DefaultNodeCreator::script(store);
    case SCENE_NODE_TYPE_GPU_PROGRAM:
        return DefaultNodeCreator::gpu_program(store);
    case SCENE_NODE_TYPE_TEXTURE:
        return DefaultNodeCreator::texture(store);
    default:
        return nullptr;
    }
}

namespace {

// Name and layer of every imported node; the layer also reaches a bound engine object.
void name_imported_node(SceneNode* node, const char* name)
{
    node->set_name(name);
    node->set_layer_id(0);
}

}  // namespace

bool BinarySceneFile::_read_window_node_from_scene_buffer(Scene3D* scene,
                                                          const unsigned char* buffer, size_t size,
                                                          size_t offset, const char* name,
                                                          size_t* consumed)
{
    // The whole body is copied before the node is made: a record cut short fails here and leaves
    // no half-filled window in the scene.
    unsigned char body[WINDOW_BODY_SIZE];
    if (!_read_data_from_scene_buffer(buffer, size, body, sizeof body, offset))
        return false;
    *consumed = 0;
    auto* node =
        static_cast<SceneNodeWindow*>(_binary_scene_create_node(scene, SCENE_NODE_TYPE_WINDOW));
    if (!node)
        return true;
    name_imported_node(node, name);
    node->set_caption(get_text(body + 84, TITLE_FIELD_SIZE).c_str());
    // Any non-zero byte counts as true, though the export writes 1.
    node->resizable = body[62] != 0;
    node->display_progress_bar = body[63] != 0;
    node->set_gl_version_major(body[60]);
    node->set_gl_version_minor(body[61]);
    node->gl_core_profile = body[64] != 0;
    node->sw_renderer = body[65] != 0;
    node->set_width(static_cast<int32_t>(get_u32(body + 0)));
    node->set_height(static_cast<int32_t>(get_u32(body + 4)));
    node->x_offset = static_cast<int32_t>(get_u32(body + 8));
    node->y_offset = static_cast<int32_t>(get_u32(body + 12));
    node->set_fullscreen(body[66] != 0);
    node->set_alpha(get_f32(body + 68));
    node->render_timer_interval = static_cast<int32_t>(get_u32(body + 76));
    node->separate_render_thread = get_u32(body + 80) != 0;
    const std::string renderer_type = get_text(body + 28, RENDERER_TYPE_FIELD_SIZE);
    // Cleared first so that no tail of the default name remains. The text has at most 31 bytes, so
    // the node's array must hold 32 for the terminator to survive.
    memset(node->renderer_type, 0, sizeof node->renderer_type);
    memcpy(node->renderer_type, renderer_type.data(), renderer_type.size());
    node->gpu_index = get_u32(body + 24);
    node->style = static_cast<int32_t>(get_u32(body + 72));
    node->set_color_bits(static_cast<int32_t>(get_u32(body + 16)));
    node->set_depth_bits(static_cast<int32_t>(get_u32(body + 20)));
    *consumed = WINDOW_BODY_SIZE;
    return true;
}

bool BinarySceneFile::_read_script_node_from_scene_buffer(Scene3D* scene,
                                                          const unsigned char* buffer, size_t size,
                                                          size_t offset, const char* name,
                                                          size_t* consumed)
{
    unsigned char head[SCRIPT_HEAD_SIZE];
    if (!_read_data_from_scene_buffer(buffer, size, head, sizeof head, offset))
        return false;
    const uint32_t length = get_u32(head);
    *consumed = 0;
    // An empty script gives no node but still counts its head as read, so the next record is
    // found.
    if (length == 0) {
        *consumed = SCRIPT_HEAD_SIZE;
        return true;
    }
    // Bounded before anything is allocated: a damaged length must not cost gigabytes.
    const size_t text_offset = offset + SCRIPT_HEAD_SIZE;
    if (text_offset > size || length > size - text_offset)
        return false;
    // The terminator ends the text at its first zero byte, as a text from a scene file would.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    // The result needs no test, since the range was checked just above; the extra byte of the
    // vector keeps its zero.
    _read_data_from_scene_buffer(buffer, size, text.data(), length, text_offset);
    auto* node =
        static_cast<SceneNodeScript*>(_binary_scene_create_node(scene, SCENE_NODE_TYPE_SCRIPT));
    if (!node)
        return true;
    name_imported_node(node, name);
    // The script object has a name of its own beside the node's, and both get the one from the
    // record.
    node->get_script()->set_name(name);
    node->set_language(static_cast<SCRIPT_LANGUAGE>(head[4]));
    node->set_run_mode(static_cast<SCRIPT_RUN_MODE>(head[5]));
    node->set_source_code(text.data());
    *consumed = SCRIPT_HEAD_SIZE + length;
    return true;
}

bool BinarySceneFile::_read_gpu_program_node_from_scene_buffer(Scene3D* scene,
                                                               const unsigned char* buffer,
                                                               size_t size, size_t offset,
                                                               const char* name, uint32_t body_size,
                                                               size_t* consumed)
{
    unsigned char head[GPU_PROGRAM_HEAD_SIZE];
    if (!_read_data_from_scene_buffer(buffer, size, head, sizeof head, offset))
        return false;
    // Kept in 64 bits: the lengths come from the file, and a 32-bit sum could wrap round and match
    // the body size by accident.
    uint64_t stage_bytes = 0;
    uint32_t stage_lengths[NUM_GPU_SHADER_TYPES];
    for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i) {
        stage_lengths[i] = get_u32(head + 4 + 4 * i);
        stage_bytes += stage_lengths[i];
    }
    const uint32_t all_stages_length = get_u32(head);
    // Stage texts follow an all-stages text only when the body size counts them; a file that
    // holds the all-stages text alone keeps its stage lengths unread, as it always did.
    const bool stages_stored = all_stages_length == 0 ||
                               body_size == GPU_PROGRAM_HEAD_SIZE + all_stages_length + stage_bytes;
    size_t at = offset + GPU_PROGRAM_HEAD_SIZE;
    // Reads the next text and moves `at` behind it; on failure `at` and the text stay as they
    // were. The length is tested before the string allocates anything.
    auto read_text = [&](std::string* text, uint32_t length) {
        if (at > size || length > size - at)
            return false;
        text->assign(reinterpret_cast<const char*>(buffer) + at, length);
        at += length;
        return true;
    };
    // All texts go into local strings first, so a record that ends too early is refused before a
    // node exists.
    std::string all_stages;
    if (!read_text(&all_stages, all_stages_length))
        return false;
    std::string stage_texts[NUM_GPU_SHADER_TYPES];
    // With stages_stored false the loop ends at once and the stage texts stay empty. For a head
    // that gives 100 bytes of all-stages text and a body size of 128, 28 + 100 = 128 bytes are
    // consumed even if the stage lengths are not zero.
    for (int i = 0; stages_stored && i < NUM_GPU_SHADER_TYPES; ++i)
        if (!read_text(&stage_texts[i], stage_lengths[i]))
            return false;
    *consumed = at - offset;
    auto* node = static_cast<SceneNodeGpuProgram*>(
        _binary_scene_create_node(scene, SCENE_NODE_TYPE_GPU_PROGRAM));
    if (!node) {
        *consumed = 0;
        return true;
    }
    name_imported_node(node, name);
    node->source_code = std::move(all_stages);
    for (int i = 0; i < NUM_GPU_SHADER_TYPES; ++i)
        node->stages[i].source_code = std::move(stage_texts[i]);
    return true;
}

bool BinarySceneFile::_read_texture_node_from_scene_buffer(Scene3D* scene,
                                                           const unsigned char* buffer, size_t size,
                                                           size_t offset, const char* name,
                                                           size_t* consumed)
{
    unsigned char head[TEXTURE_HEAD_SIZE];
    if (!_read_data_from_scene_buffer(buffer, size, head, sizeof head, offset))
        return false;
    const uint32_t data_size = get_u32(head + 4);
    *consumed = 0;
    // A texture without image data creates no node; its head is stepped over so that the next
    // record can be read.
    if (data_size == 0) {
        *consumed = TEXTURE_HEAD_SIZE;
        return true;
    }
    // The first half guards the second: the subtraction is unsigned and would wrap if the head
    // reached past the end. Checking before the allocation also keeps a damaged size from claiming
    // memory.
    if (offset + TEXTURE_HEAD_SIZE > size || data_size > size - offset - TEXTURE_HEAD_SIZE)
        return false;
    // Allocated before the node is created, so running out of memory does not leave a texture node
    // without its image.
    unsigned char* image = new (std::nothrow) unsigned char[data_size];
    if (!image)
        return false;
    auto* node =
        static_cast<SceneNodeTexture*>(_binary_scene_create_node(scene, SCENE_NODE_TYPE_TEXTURE));
    if (!node) {
        delete[] image;
        return true;
    }
    name_imported_node(node, name);
    _read_data_from_scene_buffer(buffer, size, image, data_size, offset + TEXTURE_HEAD_SIZE);
    // The new node may already hold data, which is released before the pointer is replaced. From
    // here on the node has the image, which must come from new[] to match this form of delete.
    delete[] node->file_data;
    node->file_data = image;
    node->file_data_size = data_size;
    node->pixel_format = static_cast<vyk::PIXEL_FORMAT>(get_u32(head));
    *consumed = TEXTURE_HEAD_SIZE + data_size;
    return true;
}

// ---- Check ----

bool BinarySceneFile::check_binary_scene_file(const char* filename)
{
    if (!filename)
        return false;
    // A probe: what is no regular file is no binary scene, which the load that follows reports.
    FILE* file = vyk::utils::open_regular_file(filename);
    if (!file)
        return false;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    unsigned char head[CHECK_READ_SIZE] = {};
    bool magic = false;
    // The casts to long keep the comparison signed: a length of -1 from a failed seek would
    // otherwise turn into a huge unsigned number and pass.
    if (length >= static_cast<long>(CHECK_MIN_SIZE) && fseek(file, 0, SEEK_SET) == 0) {
        // Between 9 and 16 bytes: a 12-byte file is asked for 12, a longer one for 16. A file of 8
        // bytes does not get here, even if it starts with the magic.
        const size_t wanted =
            length < static_cast<long>(CHECK_READ_SIZE) ? length : CHECK_READ_SIZE;
        // Only the four magic bytes decide, and they are not scrambled; a true answer does not
        // promise that the records behind them can be read.
        magic = fread(head, 1, wanted, file) == wanted && memcmp(head, MAGIC, sizeof MAGIC) == 0;
    }
    fclose(file);
    return magic;
}

}  // namespace qoz

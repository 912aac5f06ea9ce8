// A data library for the data-library tests: PNG files, texts (BMFont descriptions, Lua
// scripts) and triangle meshes under resource names, and a record of every entry point asked,
// which tests read through a handle of their own on the library. One source builds the
// variants: DATALIB_NO_BYTES leaves out the byte entry points, DATALIB_NO_MESHES the mesh ones.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/capi/capi_datalib.h"

namespace {

using Bytes = std::vector<unsigned char>;
using qoz::capi::DatalibFace;
using qoz::capi::DatalibVertex;

// ---- Image files ----

// A PNG of width x height pixels of 3 (RGB) or 4 (RGBA) bytes, rows top first.
Bytes encode_png(int width, int height, int channels, const Bytes& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return Bytes();
    Bytes file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr))
        return Bytes();
    file.resize(size);
    return file;
}

Bytes solid_rgb(unsigned char r, unsigned char g, unsigned char b)
{
    Bytes pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    return encode_png(2, 2, 3, pixels);
}

struct ByteResource {
    Bytes bytes;
    // A resource whose size answers 0 while its data answers bytes.
    bool size_zero = false;
};

// ---- Texts ----

// A text's bytes with its final zero, or without it: the size then ends at its last character,
// and so does the library's copy, which a read past the size leaves.
[[maybe_unused]] Bytes text_bytes(const char* text, bool terminated = true)
{
    Bytes bytes(text, text + std::strlen(text));
    if (terminated)
        bytes.push_back(0);
    return bytes;
}

// 'A' is a 10 by 12 rectangle at the page's top-left corner, drawn 1 right of and 2 below the
// pen.
const char* const FONT_DESCRIPTION =
    "<?xml version=\"1.0\"?>\n"
    "<font>\n"
    "  <info face=\"Blocks\" size=\"12\" padding=\"0,0,0,0\" spacing=\"0,0\"/>\n"
    "  <common lineHeight=\"14\" base=\"12\" scaleW=\"32\" scaleH=\"32\" pages=\"1\"/>\n"
    "  <pages><page id=\"0\" file=\"blocks.png\"/></pages>\n"
    "  <chars count=\"1\">\n"
    "    <char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"12\" xoffset=\"1\" yoffset=\"2\""
    " xadvance=\"12\" page=\"0\"/>\n"
    "  </chars>\n"
    "</font>\n";

[[maybe_unused]] std::string description_with_page(const char* page)
{
    std::string text = FONT_DESCRIPTION;
    text.replace(text.find("blocks.png"), 10, page);
    return text;
}

const int PAGE_SIZE = 32;

// White in the rectangle of 'A' and in its mirror image, so that the glyph is white whichever
// row the texture starts from; black elsewhere.
[[maybe_unused]] Bytes font_page()
{
    Bytes rgb(PAGE_SIZE * PAGE_SIZE * 3, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
            for (int row : {y, PAGE_SIZE - 1 - y})
                for (int c = 0; c < 3; ++c)
                    rgb[(row * PAGE_SIZE + x) * 3 + c] = 255;
    return encode_png(PAGE_SIZE, PAGE_SIZE, 3, rgb);
}

// Six 2 x 2 faces, each in a colour of its own, a 2 x 2 RGBA picture whose alphas all differ
// from 255, bytes that no codec decodes, and a resource with bytes but no size.
// Unused in the variant without byte entry points, as the meshes are in the one without mesh
// entry points.
[[maybe_unused]] const std::map<std::string, ByteResource>& byte_resources()
{
    static const std::map<std::string, ByteResource> resources = {
        {"rgba.png",
         {encode_png(2, 2, 4,
                     {255, 0, 0, 0, 0, 255, 0, 64,  // top row
                      0, 0, 255, 128, 255, 255, 255, 192}),
          false}},
        {"posx.png", {solid_rgb(255, 0, 0), false}},
        {"negx.png", {solid_rgb(0, 255, 0), false}},
        {"posy.png", {solid_rgb(0, 0, 255), false}},
        {"negy.png", {solid_rgb(255, 255, 0), false}},
        {"posz.png", {solid_rgb(0, 255, 255), false}},
        {"negz.png", {solid_rgb(255, 0, 255), false}},
        {"garbage.png", {Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, false}},
        {"sizeless.png", {solid_rgb(255, 255, 255), true}},
        // A BMFont description with its page image, one whose page image the library lacks,
        // one without its final zero, one that names no page, one whose page no codec decodes,
        // and one that is no XML.
        {"blocks.xml", {text_bytes(FONT_DESCRIPTION), false}},
        {"blocks.png", {font_page(), false}},
        {"no_image.xml", {text_bytes(description_with_page("absent.png").c_str()), false}},
        {"blocks_unterminated.xml", {text_bytes(FONT_DESCRIPTION, false), false}},
        {"no_page.xml",
         {text_bytes("<font><common scaleW=\"32\" scaleH=\"32\"/><chars/></font>"), false}},
        {"garbage_page.xml", {text_bytes(description_with_page("garbage.png").c_str()), false}},
        {"not_xml.xml", {text_bytes("<font><chars></font"), false}},
        // Lua scripts: one that sets a global, one without its final zero, one whose text ends
        // at a zero before its size does, and one that does not compile.
        {"set_global.lua", {text_bytes("zorvane_from_library = 42"), false}},
        {"unterminated.lua", {text_bytes("zorvane_unterminated = 7", false), false}},
        {"cut.lua", {Bytes{'z', 'o', 'r', 'v', 'a', 'n', 'e', '_', 'c', 'u', 't', ' ', '=', ' ',
                           '1', 0, 'x', 'x', 'x', ' ', '=', '('},
                     false}},
        {"broken.lua", {text_bytes("zorvane_broken = = 1"), false}},
    };
    return resources;
}

// ---- Meshes ----

struct MeshResource {
    std::vector<DatalibVertex> vertices;
    std::vector<DatalibFace> faces;
    // A vertex count claimed beyond the records there are; 0: the records' count.
    unsigned long claimed_vertices = 0;
};

// A triangle over the middle of clip space, facing +Z.
const std::vector<DatalibVertex> TRIANGLE = {
    {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}},
    {{0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f}},
    {{0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 1.0f}},
};

const uint64_t HIGH_BITS = 0xABCD000000000000ull;

[[maybe_unused]] const std::map<std::string, MeshResource>& mesh_resources()
{
    static const std::map<std::string, MeshResource> resources = {
        // Only the low 32 bits of an index slot count, and the last slot is not read.
        {"triangle", {TRIANGLE, {{{0, HIGH_BITS | 1, 2}, ~0ull}}}},
        // The third index is the vertex count: one past the last vertex.
        {"triangle_bad_face", {TRIANGLE, {{{0, 1, 3}, 0}}}},
        {"triangle_no_faces", {TRIANGLE, {}}},
        // More vertices than any mesh is allocated for.
        {"triangle_too_many_vertices", {TRIANGLE, {{{0, 1, 2}, 0}}, 1ul << 40}},
    };
    return resources;
}

template <class Resources>
const typename Resources::mapped_type* find(const Resources& resources, const char* name)
{
    auto found = name ? resources.find(name) : resources.end();
    return found == resources.end() ? nullptr : &found->second;
}

// ---- What was asked ----

std::mutex requests_mutex;
std::string requests;

void record(const char* entry_point, const char* name)
{
    std::lock_guard<std::mutex> guard(requests_mutex);
    requests += std::string(entry_point) + "(" + (name ? name : "null") + ") ";
}

}  // namespace

extern "C" {

// Every entry point asked since the last clearing, as "entry(name) " in order.
const char* datalib_test_requests()
{
    static std::string copy;
    std::lock_guard<std::mutex> guard(requests_mutex);
    copy = requests;
    return copy.c_str();
}

void datalib_test_clear_requests()
{
    std::lock_guard<std::mutex> guard(requests_mutex);
    requests.clear();
}

#ifndef DATALIB_NO_BYTES
unsigned long qoz_datalib_get_size(const char* name)
{
    record("get_size", name);
    const ByteResource* resource = find(byte_resources(), name);
    return resource && !resource->size_zero ? resource->bytes.size() : 0;
}

unsigned char* qoz_datalib_get_data(const char* name)
{
    record("get_data", name);
    const ByteResource* resource = find(byte_resources(), name);
    return resource ? const_cast<unsigned char*>(resource->bytes.data()) : nullptr;
}
#endif

#ifndef DATALIB_NO_MESHES
unsigned long qoz_datalib_get_num_vertices(const char* name)
{
    record("get_num_vertices", name);
    const MeshResource* mesh = find(mesh_resources(), name);
    if (!mesh)
        return 0;
    return mesh->claimed_vertices ? mesh->claimed_vertices : mesh->vertices.size();
}

unsigned long qoz_datalib_get_num_faces(const char* name)
{
    record("get_num_faces", name);
    const MeshResource* mesh = find(mesh_resources(), name);
    return mesh ? mesh->faces.size() : 0;
}

const void* qoz_datalib_get_vertices(const char* name)
{
    record("get_vertices", name);
    const MeshResource* mesh = find(mesh_resources(), name);
    return mesh ? mesh->vertices.data() : nullptr;
}

// Faces of a mesh without faces still answer an address: only the count tells.
const void* qoz_datalib_get_faces(const char* name)
{
    record("get_faces", name);
    static const DatalibFace none{};
    const MeshResource* mesh = find(mesh_resources(), name);
    return mesh ? (mesh->faces.empty() ? &none : mesh->faces.data()) : nullptr;
}
#endif

}  // extern "C"

// Writes the seeds that are binary files: images in every format the codecs read, made by the
// same libraries the tests make theirs with, and binary scene files exported by the engine
// from the XML seed scenes (one plain, one scrambled with the keys the harness imports with),
// binary STL models, and a 3DS scene saved by lib3ds.
//
// make_seeds <xml seed folder> <image seed folder> <binary scene seed folder> <STL seed folder>
//            <3DS seed folder>
#include <stb/stb_image_write.h>
#include <tinyexr.h>

#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/foundation/pixel_format.h"
#include "core/loaders/lib3ds_adapter.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_texture.h"
#include "tests/core/loaders/stl_writer.h"
#include "tests/support/image_encoders.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr int SIZE = 8;

// The callback for stb's writers, which may hand over one image in several pieces: each piece goes
// after the last, so the caller must pass a vector that is empty when the image starts.
void append(void* context, void* data, int size)
{
    auto* bytes = static_cast<Bytes*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

// A stream that failed to open ignores the write and stays failed, so the one test at the end
// covers both steps.
bool write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A small gradient with every channel varying, so that each encoder has real work to do.
Bytes pixels(int channels)
{
    // The cast keeps the low eight bits, so large sums wrap: x = 7, y = 7, c = 3 gives 224 + 56 +
    // 192 = 472, stored as 216.
    Bytes out;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            for (int c = 0; c < channels; ++c)
                out.push_back(static_cast<unsigned char>(x * 32 + y * 8 + c * 64));
    return out;
}

Bytes png(int channels)
{
    Bytes out;
    Bytes in = pixels(channels);
    // The last argument is the row stride in bytes. Rows are packed without padding, so three
    // channels give 8 * 3 = 24.
    stbi_write_png_to_func(append, &out, SIZE, SIZE, channels, in.data(), SIZE * channels);
    return out;
}

Bytes ppm()
{
    // The header's 255 is the largest sample value and means one byte per sample, so exactly 8 * 8
    // * 3 = 192 raw bytes must follow its last newline.
    std::string header = "P6\n" + std::to_string(SIZE) + " " + std::to_string(SIZE) + "\n255\n";
    Bytes out(header.begin(), header.end());
    Bytes in = pixels(3);
    out.insert(out.end(), in.begin(), in.end());
    return out;
}

bool make_images(const std::string& folder)
{
    // Results are gathered with &=, which does not short-circuit as && would: after one failed
    // image the rest are still written.
    bool ok = true;
    for (int channels = 1; channels <= 4; ++channels)
        ok &= write(folder + "/image_" + std::to_string(channels) + ".png", png(channels));
    Bytes rgb = pixels(3);
    Bytes rgba = pixels(4);
    // Shared by the BMP, TGA and HDR writers, which append to it. Without the clear after each
    // use, a file would begin with the bytes of the one before.
    Bytes out;
    stbi_write_bmp_to_func(append, &out, SIZE, SIZE, 3, rgb.data());
    ok &= write(folder + "/image.bmp", out);
    out.clear();
    stbi_write_tga_to_func(append, &out, SIZE, SIZE, 4, rgba.data());
    ok &= write(folder + "/image.tga", out);
    out.clear();
    // JPEG and PNG in every variant their own encoders write, for the libraries that read them.
    int index = 0;
    // The width of 11 is no multiple of JPEG's 8-pixel blocks, so the last block of each row is
    // only partly covered by the image. The index runs on into the PNG loop, so a variant's number
    // depends on how many come before it.
    for (const testimg::JpegVariant& variant : testimg::jpeg_variants())
        ok &= write(folder + "/variant_" + std::to_string(index++) + ".jpg",
                    testimg::encode_jpeg(testimg::pattern(SIZE + 3, SIZE, variant.components),
                                         SIZE + 3, SIZE, variant));
    for (const testimg::PngVariant& variant : testimg::png_variants())
        ok &= write(folder + "/variant_" + std::to_string(index++) + ".png",
                    testimg::encode_png(SIZE + 3, SIZE, variant));
    // Dividing by 64 takes samples above 1.0, the range an HDR file exists for: a byte of 128
    // becomes 2.0.
    std::vector<float> hdr(rgb.begin(), rgb.end());
    for (float& v : hdr)
        v /= 64.0f;
    stbi_write_hdr_to_func(append, &out, SIZE, SIZE, 3, hdr.data());
    ok &= write(folder + "/image.hdr", out);
    ok &= write(folder + "/image.ppm", ppm());
    // Here the samples stay between 0 and 1, as 255 becomes 1.0.
    std::vector<float> exr(rgba.begin(), rgba.end());
    for (float& v : exr)
        v /= 255.0f;
    for (int half = 0; half <= 1; ++half) {
        const std::string path = folder + "/image_" + (half ? "half" : "float") + ".exr";
        const char* error = nullptr;
        if (SaveEXR(exr.data(), SIZE, SIZE, 4, half, path.c_str(), &error) != TINYEXR_SUCCESS) {
            fprintf(stderr, "make_seeds: %s: %s\n", path.c_str(), error ? error : "failed");
            // The message was allocated by tinyexr and has to be handed back to it, after the last
            // use of the text.
            FreeEXRErrorMessage(error);
            ok = false;
        }
    }
    return ok;
}

std::string read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each file in the XML folder is loaded into a new core and scene, given an embedded texture and
// exported twice, first without keys and then with both. The directory iterator throws if the
// folder cannot be opened.
bool make_binary_scenes(const std::string& xml_folder, const std::string& folder)
{
    unsigned char key1[] = {0x5a, 0x13, 0xc7};
    unsigned char key2[] = {0x99};
    bool ok = true;
    for (const auto& entry : std::filesystem::directory_iterator(xml_folder)) {
        const std::string text = read(entry.path());
        qoz::Core3D core;
        core.set_xml_scene_root_name("zorvane");
        qoz::Scene3D scene;
        core.load_xml_scene_graph_from_memory(text.c_str(), &scene, 640, 480);
        // A texture with its image inside, as an exported scene carries it.
        auto* texture = new qoz::SceneNodeTexture;
        texture->set_name("embedded");
        const Bytes image = png(3);
        // The node gets its own heap copy, because the local vector is destroyed before the scene,
        // which was declared earlier.
        texture->file_data = new unsigned char[image.size()];
        memcpy(texture->file_data, image.data(), image.size());
        texture->file_data_size = image.size();
        // Has to agree with png(3) above: three channels of one byte each.
        texture->pixel_format = vyk::PIXEL_FORMAT_RGB_U8;
        scene.get_scene_data()->add_node(texture);
        // "a.xml" yields "a.bin" and "a_keys.bin", so two sources that differ only in their
        // extension would overwrite each other's output.
        const std::string stem = folder + "/" + entry.path().stem().string();
        ok &= core.export_scene_file((stem + ".bin").c_str(), &scene, nullptr, 0, nullptr, 0);
        ok &= core.export_scene_file((stem + "_keys.bin").c_str(), &scene, key1, sizeof key1,
                                     key2, sizeof key2);
    }
    return ok;
}

// A tetrahedron whole, as one facet, with no facets, and with a count one past its records.
bool make_stl_models(const std::string& folder)
{
    using stl_writer::Record;
    // Corners run counter-clockwise seen from outside, in agreement with the stated normals: the
    // first facet's edges (0,1,0) and (1,0,0) have the cross product (0,0,-1). The slanted facet's
    // 0.577 is about 1/√3, for unit length.
    const std::vector<Record> tetrahedron = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
        {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 7},
        {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{0.577f, 0.577f, 0.577f}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    // The strings hold binary data with zero bytes in it, so they are copied by their range below
    // and never as C strings. The last model states 5 facets over 4 records.
    const struct {
        const char* name;
        std::string bytes;
    } models[] = {
        {"tetrahedron.stl", stl_writer::bytes(tetrahedron)},
        {"facet.stl", stl_writer::bytes({tetrahedron[3]})},
        {"no_facets.stl", stl_writer::bytes({})},
        {"over_counted.stl", stl_writer::bytes(tetrahedron, 5)},
    };
    bool ok = true;
    for (const auto& model : models)
        ok &= write(folder + "/" + model.name, Bytes(model.bytes.begin(), model.bytes.end()));
    return ok;
}

// One textured mesh with a material on one of its faces, placed twice by two nodes (one the
// child of the other), and a camera.
bool make_3ds_models(const std::string& folder)
{
    // Whatever is inserted into the file belongs to it from then on, so the single
    // lib3ds_file_free at the end releases the material, mesh, nodes and camera too.
    Lib3dsFile* file = lib3ds_file_new();
    if (!file)
        return false;
    Lib3dsMaterial* material = lib3ds_material_new();
    std::strncpy(material->name, "paint", sizeof material->name - 1);
    for (int c = 0; c < 3; ++c) {
        material->ambient[c] = 0.2f;
        // The three channels differ, about 0.13, 0.27 and 0.4, so a mix-up of their order shows.
        material->diffuse[c] = 0.4f * (c + 1) / 3.0f;
        material->specular[c] = 0.8f;
    }
    material->shininess = 0.5f;
    material->transparency = 0.25f;
    std::strncpy(material->texture1_map.name, "paint.png", sizeof material->texture1_map.name - 1);
    lib3ds_file_insert_material(file, material);

    const float points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const float texels[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Lib3dsMesh* mesh = lib3ds_mesh_new("square");
    // The point and texel lists must be allocated before the loop writes into them. Texel i
    // belongs to point i, so both have four entries.
    lib3ds_mesh_new_point_list(mesh, 4);
    lib3ds_mesh_new_texel_list(mesh, 4);
    for (int i = 0; i < 4; ++i) {
        for (int a = 0; a < 3; ++a)
            mesh->pointL[i].pos[a] = points[i][a];
        mesh->texelL[i][0] = texels[i][0];
        mesh->texelL[i][1] = texels[i][1];
    }
    lib3ds_mesh_new_face_list(mesh, 2);
    // Two triangles that share the diagonal from point 0 to point 2 make up the square.
    const Lib3dsWord corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f) {
        for (int c = 0; c < 3; ++c)
            mesh->faceL[f].points[c] = corners[f][c];
        // Smoothing is a mask of groups; sharing a bit puts both faces in the same group.
        mesh->faceL[f].smoothing = 1;
    }
    // The face refers to its material by name, which must match the one inserted above. The second
    // face is left without any, so both cases occur in one mesh.
    std::strncpy(mesh->faceL[0].material, "paint", sizeof mesh->faceL[0].material - 1);
    lib3ds_file_insert_mesh(file, mesh);

    const float left[3] = {-2, 0, 0};
    const float right[3] = {4, 0, 1};
    // Nodes find their mesh by its name, "square". The parent has to be made first, as its pointer
    // is passed on to the child.
    Lib3dsNode* parent = vyk::lib3ds_adapter::add_object_node(file, "square", "left", left, nullptr);
    vyk::lib3ds_adapter::add_object_node(file, "square", "right", right, parent);

    Lib3dsCamera* camera = lib3ds_camera_new("eye");
    const float position[3] = {0, -10, 5};
    for (int a = 0; a < 3; ++a)
        camera->position[a] = position[a];
    camera->fov = 45.0f;
    camera->near_range = 0.5f;
    camera->far_range = 500.0f;
    lib3ds_file_insert_camera(file, camera);

    // lib3ds reports success as non-zero. The result is kept so that the file is freed whether or
    // not it was saved.
    const bool ok = lib3ds_file_save(file, (folder + "/scene.3ds").c_str()) != 0;
    lib3ds_file_free(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: make_seeds <xml seeds> <image seeds> <binary scene seeds> "
                        "<STL seeds> <3DS seeds>\n");
        return 2;
    }
    // Logging is started and its terminal output switched off before the first engine object is
    // built.
    vyk::LogMgr::get()->start(nullptr, true);
    vyk::LogMgr::get()->get_default_log()->send_to_terminal(false);
    // Just the four output folders are created; argv[1] is the source and must already exist.
    std::filesystem::create_directories(argv[2]);
    std::filesystem::create_directories(argv[3]);
    std::filesystem::create_directories(argv[4]);
    std::filesystem::create_directories(argv[5]);
    // The && chain stops at the first group that fails, so later folders may stay empty when the
    // exit status is 1.
    const bool ok = make_images(argv[2]) && make_binary_scenes(argv[1], argv[3]) &&
                    make_stl_models(argv[4]) && make_3ds_models(argv[5]);
    return ok ? 0 : 1;
}

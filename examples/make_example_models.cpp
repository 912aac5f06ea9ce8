// Writes the model of examples/model.xml beside the build's copy of the scene: one small
// pyramid as an OBJ file with its MTL material library and as a binary STL file.
//
// make_example_models <folder>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Vec {
    float x, y, z;
};

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The pyramid in the engine's axes (y up), each face counter-clockwise seen from outside.
const Vec CORNERS[] = {{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1.5f, 0}};
const int FACES[][3] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 3, 2}, {0, 2, 1}};
const int NUM_FACES = sizeof FACES / sizeof FACES[0];

Vec face_normal(const int* face)
{
    return cross(sub(CORNERS[face[1]], CORNERS[face[0]]), sub(CORNERS[face[2]], CORNERS[face[0]]));
}

bool write_file(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string obj_text()
{
    std::string text = "# A pyramid with one material\nmtllib model.mtl\n";
    char line[128];
    for (const Vec& v : CORNERS) {
        std::snprintf(line, sizeof line, "v %g %g %g\n", v.x, v.y, v.z);
        text += line;
    }
    for (const auto& face : FACES) {
        const Vec n = face_normal(face);
        // Adding 0 turns a negative zero into a plain one.
        std::snprintf(line, sizeof line, "vn %g %g %g\n", n.x + 0.0f, n.y + 0.0f, n.z + 0.0f);
        text += line;
    }
    text += "g pyramid\nusemtl orange\n";
    for (int f = 0; f < NUM_FACES; ++f) {
        std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d\n", FACES[f][0] + 1, f + 1,
                      FACES[f][1] + 1, f + 1, FACES[f][2] + 1, f + 1);
        text += line;
    }
    return text;
}

const char* const MTL_TEXT =
    "newmtl orange\n"
    "Ka 0.2 0.1 0.0\n"
    "Kd 0.9 0.5 0.2\n"
    "Ks 0.3 0.3 0.3\n"
    "Ns 100\n"
    "d 1\n";

void put_u32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void put_float(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(out, bits);
}

// The STL loader reads a file's (x, y, z) as the engine's (x, -z, y): the engine's (x, y, z)
// is written as (x, z, -y), so that the pyramid stands as the OBJ one does.
void put_vec(std::string& out, Vec v)
{
    put_float(out, v.x);
    put_float(out, v.z);
    put_float(out, -v.y);
}

std::string stl_bytes()
{
    std::string out = "Zorvane example pyramid";
    out.resize(80, '\0');
    put_u32(out, NUM_FACES);
    for (const auto& face : FACES) {
        put_vec(out, face_normal(face));
        for (int corner : face)
            put_vec(out, CORNERS[corner]);
        out += std::string(2, '\0');
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_models <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    if (!write_file(folder + "model.obj", obj_text()) ||
        !write_file(folder + "model.mtl", MTL_TEXT) ||
        !write_file(folder + "model.stl", stl_bytes())) {
        std::fprintf(stderr, "make_example_models: %s could not be written\n", folder.c_str());
        return 1;
    }
    return 0;
}

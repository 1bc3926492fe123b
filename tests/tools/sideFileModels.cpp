// The side-file rows, and the folder each one makes.
#include "tests/tools/sideFileModels.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Keeps a table of tiny OBJ and glTF models whose side files may or may not be read, and lays out
// a row's files on disk for a test to convert. The table pairs what to write with what to expect:
// exit status, refusal note and the list of files read. makeSideFileModel puts the model in a
// folder one level below the one it is given, so that a side file or a link's target can lie
// outside the model's folder and still inside the test's own.
const std::string kRedMaterial = "newmtl red\nKd 1 0 0\n";

std::string triangleObj(const std::string& materials)
{
    return "mtllib " + materials + "\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
}

// One triangle whose positions are the buffer `uri`, with an image beside it.
std::string triangleGltf(const std::string& uri)
{
    // The length 36 is three corners of three 4-byte floats, and max and min are the bounds of
    // those corners. All of them have to change together with triangleBuffer.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],
"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[{"uri":"texture.png"}],
"buffers":[{"uri":")" + uri + R"(","byteLength":36}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","max":[1,1,0],"min":[0,0,0]}]})";
}

}  // namespace

std::string triangleBuffer()
{
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The length is passed because the bytes begin with zeros; a plain C string would end at the
    // first one.
    return std::string(reinterpret_cast<const char*>(corners), sizeof(corners));
}

// The refused OBJ rows still expect status 0, since a triangle can be shown without its materials,
// while a glTF row whose positions are refused expects 1. The strings used here must stay defined
// above the table, as globals in one file are built in order.
const std::vector<SideFileCase> kSideFileCases = {
    {"ObjMaterials", "model.obj", triangleObj("model.mtl"), {{"model.mtl", kRedMaterial}}, 0, "", "model.mtl"},
    {"ObjMaterialsInAFolder", "model.obj", triangleObj("materials/red.mtl"), {{"materials/red.mtl", kRedMaterial}}, 0,
     "", "materials/red.mtl"},
    {"HiddenMaterials", "model.obj", triangleObj(".red.mtl"), {{".red.mtl", kRedMaterial}}, 0,
     ".red.mtl: a hidden file", ""},
    {"MaterialsInAHiddenFolder", "model.obj", triangleObj(".git/red.mtl"), {{".git/red.mtl", kRedMaterial}}, 0,
     ".git/red.mtl: a hidden file", ""},
    {"NotMaterials", "model.obj", triangleObj("notes.txt"), {{"notes.txt", kRedMaterial}}, 0,
     "notes.txt: not a kind of file .obj models read", ""},
    {"MaterialsOutsideTheFolder", "model.obj", triangleObj("../red.mtl"), {{"../red.mtl", kRedMaterial}}, 0,
     "red.mtl: it lies outside the model's folder", ""},
    {"ALinkOutOfTheFolder", "model.obj", triangleObj("red.mtl"), {{"red.mtl", kRedMaterial, Made::linkOut}}, 0,
     "red.mtl: a link that leads out of the model's folder", ""},
    {"ALinkToAHiddenFile", "model.obj", triangleObj("red.mtl"), {{"red.mtl", kRedMaterial, Made::linkToHidden}}, 0,
     "red.mtl: a link to a hidden file", ""},
    {"MaterialsAFifo", "model.obj", triangleObj("red.mtl"), {{"red.mtl", "", Made::fifo}}, 0,
     "red.mtl: not a regular file", ""},
    {"GltfBufferAndAnImage", "model.gltf", triangleGltf("mesh.bin"),
     {{"mesh.bin", triangleBuffer()}, {"texture.png", "not read"}}, 0, "", "mesh.bin"},
    {"GltfBufferHidden", "model.gltf", triangleGltf("sub/.secret"), {{"sub/.secret", triangleBuffer()}}, 1,
     "sub/.secret: a hidden file", ""},
    {"GltfBufferOfAnotherKind", "model.gltf", triangleGltf("mesh.dat"), {{"mesh.dat", triangleBuffer()}}, 1,
     "mesh.dat: not a kind of file .gltf models read", ""},
};


namespace {

// Does not make missing folders, so the parent has to exist. Binary mode keeps newlines as given
// on systems that would translate them.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Needs a fresh `outside` for each row, because making a link or a FIFO fails where the name
// already exists.
std::string makeSideFileModel(const SideFileCase& row, const std::string& outside)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(outside) / "models";
    fs::create_directories(folder);
    writeFile(folder / row.model, row.text);
    for (const SideFile& side : row.sideFiles) {
        const fs::path path = folder / side.path;
        fs::create_directories(path.parent_path());
        switch (side.made) {
        case Made::file:
            writeFile(path, side.bytes);
            break;
        case Made::linkOut:
            writeFile(fs::path(outside) / "elsewhere.mtl", side.bytes);
            fs::create_symlink(fs::path(outside) / "elsewhere.mtl", path);
            break;
        case Made::linkToHidden:
            writeFile(folder / ".hidden.mtl", side.bytes);
            // A relative target is looked up from the link's own folder, so this works for a link
            // directly in the models folder, not for one in a subfolder.
            fs::create_symlink(".hidden.mtl", path);
            break;
        case Made::fifo:
            // Nothing is written into the FIFO: opening one for writing would wait for a reader.
            if (::mkfifo(path.c_str(), 0600) != 0)
                throw std::runtime_error("cannot make the FIFO " + path.string());
            break;
        }
    }
    return folder.string();
}

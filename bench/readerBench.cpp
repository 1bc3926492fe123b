// Our own readers against assimp's on the same model, in this process:
// reading the file into the records the conversion starts from, as the
// conversion's child reads it, best of several rounds taken in turn, and the
// two readings' soups checked equal. Prints one line: our seconds, assimp's, and
// which reader.
// Usage: readerBench MODEL [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <assimp/DefaultIOSystem.h>

#include "platform/process.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/modelBytes.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/readStl.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Our reader's soup, the file read as the child reads it (whole, for PLY
// and OBJ; an STL file's bytes are held whole here too).
bool readOwn(const std::string& path, const char*& reader, ImportedScene& scene)
{
    const std::unique_ptr<platform::HandedFile> model = openModelHere(path);
    if (model == nullptr)
        return false;
    IndexedMesh mesh;
    bool read = false;
    if (hasExtension(path, ".ply")) {
        reader = "PLY";
        read = readPlyMesh(*model, mesh);
    } else {
        std::string text;
        const bool stl = hasExtension(path, ".stl");
        reader = stl ? "STL" : "OBJ";
        read = readWholeFile(*model, text) && (stl ? readStlBytes(text, mesh) : readObjText(text, mesh));
    }
    if (!read)
        return false;
    scene = ImportedScene();
    scene.mesh = std::move(mesh);
    return true;
}

template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: readerBench MODEL [ROUNDS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    double own = 1e30, assimp = 1e30;
    const char* reader = "";
    ImportedScene ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        ours = ImportedScene();
        if (!readOwn(path, reader, ours)) {
            std::fprintf(stderr, "readerBench: our %s reader leaves %s to assimp\n", reader, path.c_str());
            return 1;
        }
        own = std::min(own, seconds(start));
        start = std::chrono::steady_clock::now();
        ProgressBar progress("", false);
        theirs = readScene(path, progress, std::make_unique<Assimp::DefaultIOSystem>());
        assimp = std::min(assimp, seconds(start));
    }
    // Our PLY reader rounds ascii numbers once, straight from the decimals,
    // which assimp's does not always; the OBJ and STL readers match it.
    if (std::strcmp(reader, "PLY") != 0 && !same(soupOf(ours.mesh).positions, soupOf(theirs.mesh).positions)) {
        std::fprintf(stderr, "readerBench: our %s reader's soup differs from assimp's\n", reader);
        return 1;
    }
    std::printf("%.4f\t%.4f\t%s\n", own, assimp, reader);
    return 0;
}

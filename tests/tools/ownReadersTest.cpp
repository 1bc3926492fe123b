// sngtool's own OBJ and STL readers against assimp, the oracle: for every
// file a reader takes, the soup built from its records must be assimp's
// soup bit for bit (positions, normals, colours, order), and assimp must
// have read that file without a warning. Files they must leave to assimp
// are declined. Run on real models (Debian's assimp-testmodels, the npm
// bunny and teapot) and on fixtures that each show one trap of the format:
// relative indices, the texture and normal forms of a corner, quads fanned
// from a reflex corner, groups and objects (the importer's node order),
// numbers the importer rounds its own way, CRLF, a missing last line end,
// binary files with "solid" at the start or a count that does not match.
// Catches: a corner taken from the wrong vertex or normal, triangles or
// objects in the wrong order, a quad cut along the other diagonal, a float
// off by one bit, a file taken that the importer reads otherwise.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <assimp/DefaultIOSystem.h>
#include <gtest/gtest.h>

#include "tests/support/tempFolder.h"
#include "tests/tools/modelWriters.h"
#include "tests/tools/toolRunner.h"
#include "tools/sngtool/convert/assimpFloat.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readStl.h"

namespace {

namespace fs = std::filesystem;

template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Index of the first element whose bytes differ, for the message.
template <class T>
size_t firstDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0)
            return i;
    }
    return std::min(a.size(), b.size());
}

bool hasStlName(const std::string& path)
{
    const std::string extension = fs::path(path).extension().string();
    return extension == ".stl" || extension == ".STL";
}

ImportedScene assimpSoup(const std::string& path)
{
    ProgressBar progress("", false);
    return readScene(path, progress, std::make_unique<Assimp::DefaultIOSystem>());
}

// Whether our reader took `path`; when it did, its soup is assimp's.
bool takenAsAssimpReadsIt(const std::string& path)
{
    const std::string bytes = readBytes(path);
    IndexedMesh mesh;
    const bool taken = hasStlName(path) ? readStlBytes(bytes, mesh) : readObjText(bytes, mesh);
    if (!taken)
        return false;
    const MeshData ours = soupOf(mesh);
    ImportedScene theirs;
    try {
        theirs = assimpSoup(path);
    } catch (const std::exception& error) {
        ADD_FAILURE() << path << ": taken, but assimp fails on it: " << error.what();
        return true;
    }
    EXPECT_TRUE(theirs.warnings.empty()) << path << ": taken, but assimp warns: " << theirs.warnings[0];
    const MeshData theirSoup = soupOf(theirs.mesh);
    EXPECT_TRUE(sameBytes(ours.positions, theirSoup.positions))
        << path << ": positions differ from corner " << firstDifference(ours.positions, theirSoup.positions) << " ("
        << ours.positions.size() << " against " << theirSoup.positions.size() << ")";
    EXPECT_TRUE(sameBytes(ours.normals, theirSoup.normals))
        << path << ": normals differ from corner " << firstDifference(ours.normals, theirSoup.normals) << " ("
        << ours.normals.size() << " against " << theirSoup.normals.size() << ")";
    EXPECT_TRUE(sameBytes(ours.colors, theirSoup.colors)) << path << ": colours differ";
    EXPECT_EQ(std::memcmp(&mesh.uniformColor, &theirs.mesh.uniformColor, sizeof(Color4)), 0) << path << ": colour differs";
    EXPECT_EQ(mesh.droppedNonFinite, theirs.mesh.droppedNonFinite) << path;
    EXPECT_EQ(theirs.droppedPrimitives, 0u) << path << ": taken, but assimp dropped points or lines";
    return true;
}

TEST(OwnReaders, TakeRealModelsAsAssimpReadsThem)
{
    std::vector<std::string> models;
    for (const auto& entry : fs::recursive_directory_iterator(ASSIMP_MODELS)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".obj" || extension == ".stl" || extension == ".STL")
            models.push_back(entry.path().string());
    }
    for (const char* npm : {"bunny.obj", "teapot.obj"}) {
        const std::string path = std::string(NPM_MODELS) + "/" + npm;
        if (fs::exists(path))
            models.push_back(path);
        else
            ADD_FAILURE() << "no " << path << " (scripts/deps test fetches it)";
    }
    size_t taken = 0;
    for (const std::string& model : models) {
        const bool took = takenAsAssimpReadsIt(model);
        taken += took;
        std::printf("%s %s\n", took ? "taken   " : "declined", model.c_str());
    }
    // Most of them are plain files the readers are for.
    EXPECT_GE(taken, models.size() / 3) << "of " << models.size();
}

struct Fixture {
    const char* label;
    const char* name;
    std::string bytes;
    bool taken;  // false: left to assimp
};

void PrintTo(const Fixture& value, std::ostream* out) { *out << value.label; }

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
// A concave quad (an arrow head) whose reflex corner is its third: fanned
// from the first it would cover the notch.
const std::string kArrow = "v 0 0 0\nv 2 1 0\nv 0 2 0\nv 0.5 1 0\n";

std::string withHeader(std::string header, const std::string& facets)
{
    header.resize(80, ' ');
    return header + facets;
}

std::string binaryTriangles(int count, const std::string& header, uint32_t statedCount)
{
    std::string bytes = binaryStl(std::vector<Triangle>(size_t(count), Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}), header);
    std::memcpy(&bytes[80], &statedCount, 4);
    return bytes;
}

const Fixture kFixtures[] = {
    {"ObjTriangles", "a.obj", kSquare + "f 1 2 3\nf 1 3 4\n", true},
    {"ObjNegativeIndices", "a.obj", kSquare + "f -4 -3 -2\nv 5 5 5\nf -5 -3 -2\n", true},
    {"ObjForwardIndices", "a.obj", "f 1 2 3\n" + kSquare, true},
    {"ObjTextureAndNormalForms", "a.obj",
     kSquare + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nvn 0 0 -2\nf 1/1/1 2/2/1 3/3/2\nf 1//2 3//1 4//1\nf 2/1 3/2 4/3\n", true},
    {"ObjNormalsOnSomeFaces", "a.obj", kSquare + "vn 0 1 0\nf 1//1 2//1 3//1\nf 1 3 4\n", true},
    {"ObjQuads", "a.obj", kSquare + kArrow + "f 1 2 3 4\nf 5 6 7 8\nf 6 7 8 5\nf 7 8 5 6\nf 8 5 6 7\n", true},
    {"ObjGroupsAndObjects", "a.obj",
     kSquare + "f 1 2 3\ng first\nf 1 3 4\ng second\nf 2 3 4\ng first\nf 1 2 4\no second\nf 4 3 2\no third\nf 3 2 1\n"
               "g\ng third\nf 1 4 3\n",
     true},
    {"ObjNumbersRoundedAsTheImporterDoes", "a.obj",
     "v 1.3 0.1 0.7\nv 16777217 -0.000001 3.4028235e38\nv 1.6e-08 2.5E+3 .5\n"
     "v 0.123456789012345678 -7. +4.25\nv 1e-45 1e-46 -0.0\nf 1 2 3\nf 1 4 5\n", false},
    {"ObjNumbersRoundedAsTheImporterDoesTaken", "a.obj",
     "v 1.3 0.1 0.7\nv 16777217 -0.000001 3.4028235e38\nv 1.6e-08 2.5E+3 -.5\n"
     "v 0.123456789012345678 -7. +4.25\nv 1e-45 1e-46 -0.0\nf 1 2 3\nf 1 4 5\n", true},
    {"ObjInfiniteCorner", "a.obj", kSquare + "v 1e39 0 0\nf 1 2 3\nf 1 2 5\n", true},
    {"ObjCommentsBlankLinesCrlf", "a.obj", "# made by hand\r\n\r\n  \r\n" + kSquare + "s off\r\nf 1 2 3\r\n", true},
    {"ObjNoLastLineEnd", "a.obj", kSquare + "f 1 2 3", true},
    {"ObjMaterial", "a.obj", "mtllib a.mtl\n" + kSquare + "usemtl red\nf 1 2 3\n", false},
    {"ObjVertexColours", "a.obj", "v 0 0 0 1 0 0\nv 1 0 0 1 0 0\nv 0 1 0 1 0 0\nf 1 2 3\n", false},
    {"ObjPentagon", "a.obj", kSquare + "v 0.5 1.5 0\nf 1 2 3 5 4\n", false},
    {"ObjLine", "a.obj", kSquare + "f 1 2 3\nl 1 2\n", false},
    {"ObjZeroIndex", "a.obj", kSquare + "f 0 1 2\n", false},
    {"ObjIndexPastTheEnd", "a.obj", kSquare + "f 1 2 5\n", false},
    {"ObjRelativePastTheStart", "a.obj", kSquare + "f -5 1 2\n", false},
    {"ObjTextureIndexWithoutCoordinates", "a.obj", kSquare + "vn 0 0 1\nf 1/1 2/1 3/1\n", false},
    {"ObjMixedCornerForms", "a.obj", kSquare + "vn 0 0 1\nf 1//1 2 3\n", false},
    {"ObjCommaDecimals", "a.obj", "v 0,5 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
    {"ObjIndentedVertex", "a.obj", kSquare + "  v 9 9 9\nf 1 2 3\n", false},
    {"ObjContinuedLine", "a.obj", kSquare + "# a comment \\\nf 1 2 3\nf 1 3 4\n", false},
    {"ObjLoneCarriageReturn", "a.obj", kSquare + "# note\rf 1 2 3\nf 1 3 4\n", false},
    {"ObjNoFaces", "a.obj", kSquare, false},
    {"StlAsciiOddSpacing", "a.stl",
     "  solid  part \n facet normal 0 0 1\n\touter loop\n  vertex 0 0 0\n vertex\t1 0 0\r\n"
     "vertex 0 1    0\nendloop endfacet\n\n endsolid part",
     true},
    {"StlAsciiTwoSolids", "a.stl",
     "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid a\n"
     "solid b\nfacet normal 0 0 1\nouter loop\nvertex 5 0 0\nvertex 6 0 0\nvertex 5 1 0\nendloop\nendfacet\nendsolid b\n",
     true},
    {"StlAsciiNoEnd", "a.stl", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n", false},
    {"StlAsciiFourCorners", "a.stl",
     "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendloop\nendfacet\n"
     "endsolid a\n",
     false},
    {"StlBinary", "a.stl", binaryStl(sphereTriangles(6, 8)), true},
    {"StlBinaryStartingWithSolid", "a.stl", binaryStl(cubeTriangles(), "solid cube, but binary"), true},
    {"StlBinaryCountTooHigh", "a.stl", binaryTriangles(2, "binary", 3), false},
    {"StlBinaryCountTooHighAfterSolid", "a.stl", binaryTriangles(2, "solid", 3), false},
    {"StlBinaryCountWrapsIn32Bits", "a.stl", binaryTriangles(0, "binary", 2147483648u), false},
    {"StlBinaryColourInHeader", "a.stl", binaryStl(cubeTriangles(), withHeader("COLOR=\xff\x80\x00\xff", "")), false},
    {"StlBinaryEncodingMark", "a.stl", binaryStl(cubeTriangles(), "\xef\xbb\xbf" "binary"), false},
};

class OwnReaderFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(OwnReaderFixture, IsTakenAsAssimpReadsItOrLeftToAssimp)
{
    TempFolder folder;
    const std::string path = folder / GetParam().name;
    writeBytes(path, GetParam().bytes);
    EXPECT_EQ(takenAsAssimpReadsIt(path), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Files, OwnReaderFixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& info) { return info.param.label; });

// The importer scales by the C library's powf; our table of powers must
// hold the same floats for every exponent, and 0 and infinity past them.
TEST(OwnReaders, PowersOfTenAreTheCLibrarys)
{
    for (int exponent = -60; exponent <= 60; ++exponent) {
        const std::string text = "2.5e" + std::to_string(exponent);
        float value = -1;
        ASSERT_EQ(parseAssimpFloat(text.data(), text.data() + text.size(), value), text.data() + text.size()) << text;
        const float expected = 2.5f * std::pow(10.0f, float(exponent));
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof(float)), 0) << text << ": " << value << " against " << expected;
    }
}

// A colour bit in one facet gives the whole mesh vertex colours in the
// importer: the reader must leave that file to it.
TEST(OwnReaders, StlWithAFacetColourIsLeftToAssimp)
{
    std::string bytes = binaryStl(cubeTriangles());
    const uint16_t red = 0x8000 | 31 << 10;
    std::memcpy(&bytes[84 + 50 * 5 + 48], &red, 2);
    IndexedMesh mesh;
    EXPECT_FALSE(readStlBytes(bytes, mesh));
}

}  // namespace

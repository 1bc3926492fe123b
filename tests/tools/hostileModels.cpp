// The hostile models' bytes, written from their triangles.
#include "tests/tools/hostileModels.h"

#include <cmath>
#include <limits>

namespace {

// Both a coordinate in the PLY case and the direction `std::nextafter` steps in for kTinyFarAway.
// It must stay defined above that triangle, since constants in one source file that are set at run
// time are set in the order they are written.
const float kInfinity = std::numeric_limits<float>::infinity();
// Only the binary PLY case takes its NaN from here; the OBJ cases spell "nan" in their text.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Nothing lies between this and zero, so halving it in float already gives 0.
const float kSmallest = std::numeric_limits<float>::denorm_min();
// Doubling this in float gives infinity, so even a sum of two such coordinates needs double.
const float kLargest = std::numeric_limits<float>::max();

// The plain triangle that must survive beside broken ones: the rows that drop triangles or warn
// still expect exactly this one.
const Triangle kUnit{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
// 1e-39 is under float's smallest normal value, about 1.18e-38. Its square, 1e-78, is 0 in float
// but well within double.
const Triangle kSubnormal{{{1e-39f, 0, 0}, {0, 1e-39f, 0}, {0, 0, 1e-39f}}};
// The whole extent is one float step along x and y, so any shrinking in float would merge the
// corners.
const Triangle kSmallestSubnormals{{{kSmallest, 0, 0}, {0, kSmallest, 0}, {0, 0, 0}}};
// Neighbouring floats far from the origin: the extent is float's resolution there.
const Triangle kTinyFarAway{{{1e30f, 1e30f, 1e30f}, {std::nextafter(1e30f, kInfinity), 1e30f, 1e30f},
                             {1e30f, std::nextafter(1e30f, kInfinity), 1e30f}}};
// x and y each run from -kLargest to kLargest, an extent of about 6.8e38 that overflows float
// though every corner is finite.
const Triangle kNearFloatLimit{{{kLargest, kLargest, 0}, {-kLargest, kLargest, 0}, {kLargest, -kLargest, kLargest}}};
// Floats near 1e7 are 1 apart, so the edges of 10 along x and 1 along y are only ten steps and one
// step long if y is moved out there too.
const Triangle kFarSmall{{{1e7f, 0, 0}, {1.000001e7f, 0, 0}, {1e7f, 1, 0}}};
// Two subnormal triangles meeting at a right angle, past the crease angle,
// so each corner keeps its own face's normal: the products of their squared
// areas underflow in double.
const float kTiny = 1e-42f;
// Its cross product is about 1e-84 long, 1e-168 squared. Multiplied by the wall's equal square
// that is 1e-336, below double's smallest value of about 4.9e-324.
const Triangle kTinyFloor{{{0, 0, 0}, {0, kTiny, 0}, {kTiny, 0, 0}}};
// Runs the shared edge on the y axis the opposite way to the floor, so the two are wound
// consistently and their normals point along -x and -z.
const Triangle kTinyWall{{{0, 0, 0}, {0, 0, kTiny}, {0, kTiny, 0}}};
// Zero extent on every axis, so there is no size to scale by; it lies off the origin, so the
// corners are equal without being zero.
const Triangle kOnePlace{{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}};
// The extent is 2 on each axis but the cross product of its edges is zero, so a check of the
// extent alone would let it through.
const Triangle kOneLine{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}};

}  // namespace

// Rows are filled by position, and a row that stops early gets a null `linkTo` and a true
// `onWindows`; one that needs only the last must still write `nullptr` before it. The triangles
// expected back are the same constants the contents are written from, so changing one changes
// both. Control characters stand raw in names and contents but as escaped text, such as \\x1b, in
// `says`.
std::vector<HostileModel> hostileModels()
{
    // The faces count on kUnit's corners being vertices 1 to 3, which makes the added ones 4, 5
    // and 6. Each added face uses one bad vertex, hence the 3 dropped triangles; 1e39 is finite as
    // text but past float's largest value, about 3.4e38.
    const std::string nanBeside = objText({kUnit}) + "v nan 0 0\nv inf 1 1\nv 1e39 0 0\nf 1 2 4\nf 5 2 3\nf 6 1 2\n";
    // Text assimp quotes in its error, 4000 letters: cut to 120 characters.
    const std::string dae = R"(<?xml version="1.0"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_geometries><geometry id="g"><mesh><source id="p"><float_array id="a" count="9">)" +
                            std::string(4000, 'x') + R"(</float_array></source></mesh></geometry></library_geometries>
</COLLADA>
)";
    // Lengths in `says` follow from the limits: in the quote.dae row, the 21 characters up to and
    // including the opening quote plus 99 letters make the 120 kept before the dots.
    return {
        {"ObjSubnormal", "subnormal.obj", objText({kSubnormal}), {}, 0, "", {kSubnormal}},
        {"ObjSubnormalUnfitted", "subnormal.obj", objText({kSubnormal}), {"--no-fit"}, 0, "", {kSubnormal}},
        {"ObjTinyExtentFarAway", "far.obj", objText({kTinyFarAway}), {}, 0, "", {kTinyFarAway}},
        {"ObjTinyExtentFarAwayUnfitted", "far.obj", objText({kTinyFarAway}), {"--no-fit"}, 0, "", {kTinyFarAway}},
        {"StlNearFloatLimit", "limit.stl", binaryStl({kNearFloatLimit}), {}, 0, "", {kNearFloatLimit}},
        {"StlNearFloatLimitUnfittedFlat", "limit.stl", binaryStl({kNearFloatLimit}), {"--no-fit", "--flat"}, 0, "",
         {kNearFloatLimit}},
        {"PlySmallestSubnormals", "smallest.ply", binaryPly({kSmallestSubnormals}), {}, 0, "", {kSmallestSubnormals}},
        {"PlySmallestSubnormalsUnfitted", "smallest.ply", binaryPly({kSmallestSubnormals}), {"--no-fit"}, 0, "",
         {kSmallestSubnormals}},
        {"PlySubnormalEdgeUnfitted", "tiny.ply", binaryPly({kTinyFloor, kTinyWall}), {"--no-fit"}, 0, "",
         {kTinyFloor, kTinyWall}},
        {"OffSmallFarAwayZUp", "far.off", offText({kFarSmall}), {"--up", "z"}, 0, "", {kFarSmall}},
        {"ObjNaNAndInfinitiesBesideATriangle", "nan.obj", nanBeside, {}, 0,
         "nan.obj: dropped 3 triangles with infinite or NaN coordinates", {kUnit}},
        {"PlyNaNAndInfinitiesBesideATriangle", "nan.ply",
         binaryPly({kUnit, {{{kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {-kInfinity, 0, 0}, {0, 1, 0}}}}),
         {}, 0, "nan.ply: dropped 2 triangles with infinite or NaN coordinates", {kUnit}},
        {"ObjMaterialNameWithControlCharacters", "title.obj", "mtllib a\x1b]0;owned\x07.mtl\n" + objText({kUnit}), {}, 0,
         "material file a\\x1b]0;owned\\x07.mtl", {kUnit}},
        // A name past the length of message assimp's logger passes on.
        {"ObjMaterialNameLongerThanTheImportersMessages", "longname.obj",
         "mtllib " + std::string(1100, 'a') + ".mtl\n" + objText({kUnit}), {}, 0,
         "longname.obj: the importer left out a warning longer than its limit of 1024 characters", {kUnit}},
        {"ObjAllPointsInOnePlace", "point.obj", objText({kOnePlace, kOnePlace}), {}, 1,
         "point.obj: nothing to show: all its points are in one place", {}},
        // Apart in the file, one float where they lie.
        {"ObjApartBelowFloatResolution", "close.obj", "v 1e30 1e30 1e30\nv 1.00000001e30 1e30 1e30\nv 1e30 1.00000001e30 1e30\nf 1 2 3\n",
         {}, 1, "close.obj: nothing to show: all its points are in one place", {}},
        {"PlyCornersOnOneLine", "line.ply", asciiPly({kOneLine}), {"--no-fit"}, 1,
         "line.ply: nothing to show: every triangle has its corners on one line", {}},
        // The file's first three vertices span an area, its one triangle none.
        {"PlyCornersOnOneLineFirstVerticesApart", "apart.ply",
         "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 1\n1 0 0\n0 1 0\n2 0 -1\n3 0 1 3\n",
         {"--no-fit"}, 1, "apart.ply: nothing to show: every triangle has its corners on one line", {}},
        {"ObjOnlyInfinitiesAndNaN", "infinite.obj", "v 1e39 0 0\nv 0 1 0\nv 0 0 nan\nf 1 2 3\n", {}, 1,
         "infinite.obj: the scene holds no triangles with finite coordinates", {}},
        // A downloaded file's name is outside text too.
        {"NameWithControlCharacters", "title\x1b]0;owned\x07.obj", objText({kOnePlace}), {}, 1,
         "title\\x1b]0;owned\\x07.obj: nothing to show", {}, nullptr, false},
        {"DaeErrorQuotingLongText", "quote.dae", dae, {}, 1,
         "quote.dae: the file is broken (Cannot parse string \"" + std::string(99, 'x') + "...)", {}},
        {"UnreadableModel", "memory.obj", "", {}, 1, "memory.obj: Input/output error", {}, "/proc/self/mem"},
    };
}

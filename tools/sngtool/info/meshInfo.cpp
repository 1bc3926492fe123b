// Measures a mesh folder the way the viewer loads it; only ever reads.
#include "tools/sngtool/info/meshInfo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "mesh/loadMesh.h"
#include "mesh/meshFiles.h"
#include "mesh/meshTypes.h"
#include "platform/platform.h"
#include "platform/readOnlyFile.h"
#include "tools/sngtool/shared/printLine.h"
#include "tools/sngtool/shared/startView.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

// The viewer opens only regular files; a directory or device in a file's
// place ends it, so the report ends the same way. False when nothing is there.
bool presentAsFile(const std::string& path)
{
    // The error_code overload does not throw: a missing path, or a link that leads nowhere, comes
    // back as not_found, and a status that cannot be told comes back as another type and is
    // refused below. Links are followed, so a link to a regular file passes.
    std::error_code error;
    const auto status = std::filesystem::status(utf8Path(path), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (status.type() == std::filesystem::file_type::directory)
        throw ToolError("cannot read " + path + ": " + std::strerror(EISDIR));
    if (status.type() != std::filesystem::file_type::regular)
        throw ToolError("cannot read " + path + ": not a regular file");
    return true;
}

// The viewer's own reader: it opens without blocking, so a FIFO put in the
// file's place after the check above still cannot hang the report.
platform::ReadOnlyFile openMeshFile(const std::string& path)
{
    // main catches only ToolError around a command, so the platform's exception has to be turned
    // into one here to reach the user as an error line.
    try {
        return platform::ReadOnlyFile(path);
    } catch (const platform::StartupError& error) {
        throw ToolError(error.what());
    }
}

// Reads the first `records` records of `path` as the viewer does: a short
// file leaves the rest zero. Fills in the file's entry.
template <class T>
std::vector<T> readRecords(const std::string& folder, MeshFileInfo& file, int64_t records)
{
    const std::string path = platform::pathInFolder(folder, file.name);
    // Set before the presence check so that a missing file still reports its record size. Its
    // other fields keep their defaults, and the caller gets a full-length vector of zeros, which
    // counts as no non-finite records.
    file.recordBytes = sizeof(T);
    std::vector<T> values(static_cast<size_t>(records));
    if (!presentAsFile(path))
        return values;
    platform::ReadOnlyFile in = openMeshFile(path);
    file.present = true;
    file.bytes = in.length();
    file.wholeRecords = file.bytes % sizeof(T) == 0;
    // Signed arithmetic, because a short file must come out negative. With 12-byte records and 10
    // vertices, a 96-byte file gives 96 - 120 = -24: a whole number of records, yet short. The two
    // measures are therefore kept apart.
    file.spareBytes = static_cast<int64_t>(file.bytes) - records * static_cast<int64_t>(sizeof(T));
    try {
        in.read(values.data(), values.size() * sizeof(T));
    } catch (const platform::StartupError& error) {
        throw ToolError(error.what());
    }
    return values;
}

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Color4& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Counts records, not components: a position with NaN in all three coordinates adds one. The
// overloads of finite above must cover each record type this is used with.
template <class T>
int64_t countNonFinite(const std::vector<T>& values)
{
    int64_t count = 0;
    for (const T& value : values)
        count += finite(value) ? 0 : 1;
    return count;
}

// Takes the cross product of the edges a-b and a-c; all three components are zero when the corners
// coincide or lie on one line. For (0,0,0), (1,1,1), (2,2,2) each component is 1*2 - 1*2 = 0. The
// comparison has no tolerance, so a very thin sliver can still count as having area. Corners must
// be finite, since NaN compares unequal to zero and would pass as area.
bool hasNoArea(const Vector3& a, const Vector3& b, const Vector3& c)
{
    // One operand of each subtraction is widened first, so the whole subtraction runs in double
    // and not at float precision.
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    return uy * vz - uz * vy == 0 && uz * vx - ux * vz == 0 && ux * vy - uy * vx == 0;
}

// Works in two passes: the first classifies whole triangles, the second takes the bounds over
// every finite position, including vertices left over after the last triangle. The counters are
// only ever incremented, so info must arrive with them at zero, and positions must hold at least 3
// * info.triangles entries.
void measureTriangles(const std::vector<Vector3>& positions, MeshInfo& info)
{
    const StartView view = startView();
    for (int64_t t = 0; t < info.triangles; ++t) {
        const Vector3* p = &positions[static_cast<size_t>(t * 3)];
        // Has to come before the area test. Triangles dropped here are counted neither as
        // degenerate nor as in view; their bad corners show up in nonFinitePositions instead.
        if (!finite(p[0]) || !finite(p[1]) || !finite(p[2]))
            continue;
        if (hasNoArea(p[0], p[1], p[2])) {
            ++info.degenerateTriangles;
            continue;
        }
        const Projected a = projectPoint(view, p[0]), b = projectPoint(view, p[1]), c = projectPoint(view, p[2]);
        // All three corners must be in front before their projected coordinates are used, so a
        // triangle that reaches behind the eye is left out entirely.
        if (!a.inFront || !b.inFront || !c.inFront)
            continue;
        // The centre is the mean of the projected corners, and the view spans -1 to 1 on both
        // axes. A large triangle that overlaps the view but has its centre at x = 1.2 is not
        // counted, while one with its centre at 0.9 counts even if a corner sticks out.
        const double cx = (a.x + b.x + c.x) / 3, cy = (a.y + b.y + c.y) / 3;
        if (std::fabs(cx) > 1 || std::fabs(cy) > 1)
            continue;
        ++info.trianglesInView;
        // Window y points up, so a negative signed area is clockwise on screen.
        const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        // Corners (0,0), (0,1), (1,0) give 0*0 - 1*1 = -1 and count as shown. A triangle seen
        // exactly edge-on has area 0, so it stays in view without being shown, and printText's
        // difference lists it as turned away.
        if (area < 0)
            ++info.trianglesShown;
    }
    for (const Vector3& p : positions) {
        if (!finite(p))
            continue;
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            // An empty bound takes the first value it meets. Positions are accepted or skipped
            // whole, so the three axes are filled together; toJson and printText rely on this when
            // they test only boundsLow[0].
            if (!info.boundsLow[i] || v[i] < *info.boundsLow[i])
                info.boundsLow[i] = v[i];
            if (!info.boundsHigh[i] || v[i] > *info.boundsHigh[i])
                info.boundsHigh[i] = v[i];
        }
    }
}

// A triangle's corners as bits, turned so the lowest comes first: a
// triangle and its copy for the other side then differ only in the order of
// the last two.
struct TriangleKey {
    // Three words per corner, corner after corner. Comparing them as unsigned integers does not
    // follow the numeric order of negative floats, but sorting and grouping need only some
    // consistent order.
    std::array<uint32_t, 9> bits;
    bool operator<(const TriangleKey& other) const { return bits < other.bits; }
    bool operator==(const TriangleKey& other) const { return bits == other.bits; }
};

// For finite input, equal coordinates give equal bits and different ones different bits, so
// comparing keys is an exact comparison of corners.
std::array<uint32_t, 3> cornerBits(const Vector3& p)
{
    std::array<uint32_t, 3> bits;
    const float v[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};  // -0 and +0 alike
    std::memcpy(bits.data(), v, sizeof(v));
    return bits;
}

// Triangles written for both sides: pairs with the same three corners wound
// both ways. Each pair counts once; the key is the forward winding's.
int64_t countTwoSidedPairs(const std::vector<Vector3>& positions, int64_t triangles)
{
    std::vector<std::pair<TriangleKey, bool>> keys;  // canonical corners, wound the other way
    keys.reserve(static_cast<size_t>(triangles));
    for (int64_t t = 0; t < triangles; ++t) {
        const Vector3* p = &positions[static_cast<size_t>(t * 3)];
        // Skipping triangles without area also guarantees three distinct corners below, so the
        // lowest corner is unique and the last two can never tie.
        if (!finite(p[0]) || !finite(p[1]) || !finite(p[2]) || hasNoArea(p[0], p[1], p[2]))
            continue;
        std::array<std::array<uint32_t, 3>, 3> c = {cornerBits(p[0]), cornerBits(p[1]), cornerBits(p[2])};
        // Rotation keeps the winding, so only the direction of travel survives as a difference.
        // With A < B < C, the order BCA gives first = 2 and turns into ABC, not reversed; CBA also
        // gives 2, turns into ACB, is marked reversed and is swapped to ABC. Both end with the
        // same key.
        const int first = c[0] <= c[1] && c[0] <= c[2] ? 0 : c[1] <= c[2] ? 1 : 2;
        std::rotate(c.begin(), c.begin() + first, c.end());
        const bool reversed = c[2] < c[1];
        if (reversed)
            std::swap(c[1], c[2]);
        TriangleKey key;
        for (int k = 0; k < 3; ++k)
            std::copy(c[k].begin(), c[k].end(), key.bits.begin() + 3 * k);
        keys.push_back({key, reversed});
    }
    // Pairs sort by key first, which puts all copies of one triangle next to each other, as the
    // run scan below requires.
    std::sort(keys.begin(), keys.end());
    int64_t pairs = 0;
    // Has no increment of its own: i jumps to the end of each run, and a run holds at least the
    // key at i, so the loop always advances.
    for (size_t i = 0; i < keys.size();) {
        size_t end = i, reversed = 0;
        for (; end < keys.size() && keys[end].first == keys[i].first; ++end)
            reversed += keys[end].second ? 1 : 0;
        // Each reversed copy can be matched with one forward copy. A run of five with two reversed
        // gives min(2, 3) = 2 pairs; plain duplicates wound the same way give none.
        pairs += static_cast<int64_t>(std::min(reversed, end - i - reversed));
        i = end;
    }
    return pairs;
}

const char* fileState(const MeshFileInfo& file)
{
    // Tested first because a missing file keeps spareBytes at 0 and would otherwise read as "ok".
    if (!file.present)
        return "missing";
    if (file.spareBytes < 0)
        return "short";
    if (file.spareBytes > 0)
        return "long";
    return "ok";
}

nlohmann::json toJson(const MeshInfo& info)
{
    nlohmann::json files = nlohmann::json::object();
    for (const MeshFileInfo& file : info.files) {
        files[file.name] = {{"present", file.present},       {"bytes", file.bytes},
                            {"recordBytes", file.recordBytes}, {"wholeRecords", file.wholeRecords},
                            {"spareBytes", file.spareBytes},   {"state", fileState(file)}};
    }
    // Stays JSON null when there was no finite position, so the key is present in every report.
    nlohmann::json bounds = nullptr;
    if (info.boundsLow[0]) {
        bounds = {{"min", {*info.boundsLow[0], *info.boundsLow[1], *info.boundsLow[2]}},
                  {"max", {*info.boundsHigh[0], *info.boundsHigh[1], *info.boundsHigh[2]}}};
    }
    return {{"files", files},
            {"vertices", info.vertices},
            {"triangles", info.triangles},
            {"leftoverVertices", info.leftoverVertices},
            {"nonFinite", {{"positions", info.nonFinitePositions}, {"normals", info.nonFiniteNormals},
                           {"colors", info.nonFiniteColors}}},
            {"degenerateTriangles", info.degenerateTriangles},
            {"twoSidedPairs", info.twoSidedPairs},
            {"bounds", bounds},
            {"startCamera", {{"trianglesInView", info.trianglesInView}, {"trianglesShown", info.trianglesShown}}}};
}

void printText(const std::string& folder, const MeshInfo& info)
{
    // The folder is passed as a path too, so an overlong line cuts it in its middle first.
    printLine(stdout, folder, {folder});
    for (const MeshFileInfo& file : info.files) {
        if (!file.present) {
            std::printf("  %-13s missing: the viewer will not start\n", file.name);
            continue;
        }
        std::printf("  %-13s %llu bytes, %s of %u-byte records, %s", file.name,
                    static_cast<unsigned long long>(file.bytes), file.wholeRecords ? "a whole number" : "NOT a whole number",
                    file.recordBytes, fileState(file));
        if (file.spareBytes < 0)
            std::printf(" (%lld bytes missing, read as zeros)", static_cast<long long>(-file.spareBytes));
        else if (file.spareBytes > 0)
            std::printf(" (%lld bytes past the last vertex, ignored)", static_cast<long long>(file.spareBytes));
        std::printf("\n");
    }
    std::printf("vertices: %lld, triangles: %lld", static_cast<long long>(info.vertices),
                static_cast<long long>(info.triangles));
    if (info.leftoverVertices > 0)
        std::printf(" (%lld vertices after the last triangle draw nothing)", static_cast<long long>(info.leftoverVertices));
    std::printf("\n");
    if (info.vertices < 1)
        std::printf("the viewer will not start: a position file needs 7 bytes or more\n");
    std::printf("non-finite records: %lld positions, %lld normals, %lld colours\n",
                static_cast<long long>(info.nonFinitePositions), static_cast<long long>(info.nonFiniteNormals),
                static_cast<long long>(info.nonFiniteColors));
    std::printf("degenerate triangles: %lld\n", static_cast<long long>(info.degenerateTriangles));
    std::printf("shown from both sides: %lld pairs of triangles with the same corners wound both ways\n",
                static_cast<long long>(info.twoSidedPairs));
    if (info.boundsLow[0])
        std::printf("bounds: x %g to %g, y %g to %g, z %g to %g\n", *info.boundsLow[0], *info.boundsHigh[0],
                    *info.boundsLow[1], *info.boundsHigh[1], *info.boundsLow[2], *info.boundsHigh[2]);
    else
        std::printf("bounds: none (no finite position)\n");
    std::printf("start camera: %lld triangles in view, %lld of them show their visible side (clockwise), "
                "%lld are turned away\n",
                static_cast<long long>(info.trianglesInView), static_cast<long long>(info.trianglesShown),
                static_cast<long long>(info.trianglesInView - info.trianglesShown));
}

}  // namespace

MeshInfo inspectMesh(const std::string& folder)
{
    MeshInfo info;
    info.files[0].name = kVerticesFile;
    info.files[1].name = kNormalsFile;
    info.files[2].name = kColorsFile;

    const std::string verticesPath = platform::pathInFolder(folder, kVerticesFile);
    // A missing position file is an error, whereas missing normals or colours are only reported,
    // because the vertex count that sizes all three reads comes from this file.
    if (!presentAsFile(verticesPath))
        throw ToolError("cannot read " + verticesPath + ": " + std::strerror(ENOENT));
    const uint64_t length = openMeshFile(verticesPath).length();
    // The viewer refuses a count it cannot hold before it sizes anything; so
    // does the report, in the viewer's words. A file that holds no vertex is
    // reported.
    try {
        info.vertices = countableVertices(verticesPath, length);
    } catch (const platform::StartupError& error) {
        throw ToolError(error.what());
    }
    // Whole triangles only: 100 vertices give 33 triangles and 1 left over.
    info.triangles = info.vertices / 3;
    info.leftoverVertices = info.vertices % 3;

    // Positions are kept for three measurements. The normals and colours are temporaries, each
    // freed once counted, so at most one of them is in memory beside the positions.
    const std::vector<Vector3> positions = readRecords<Vector3>(folder, info.files[0], info.vertices);
    info.nonFinitePositions = countNonFinite(positions);
    info.nonFiniteNormals = countNonFinite(readRecords<Vector3>(folder, info.files[1], info.vertices));
    info.nonFiniteColors = countNonFinite(readRecords<Color4>(folder, info.files[2], info.vertices));
    measureTriangles(positions, info);
    info.twoSidedPairs = countTwoSidedPairs(positions, info.triangles);
    return info;
}

int infoCommand(const Arguments& arguments)
{
    bool json = false;
    Arguments positional;
    // Options may stand before or after the folder. A lone "-" is too short to be an option and is
    // taken as a folder name.
    for (const std::string& argument : arguments) {
        if (argument == "--json")
            json = true;
        else if (argument.size() > 1 && argument[0] == '-')
            throw ToolError("unknown option '" + argument + "'", 2);
        else
            positional.push_back(argument);
    }
    // Status 2 makes main add the command's usage line to the message.
    if (positional.size() != 1)
        throw ToolError("expected one mesh folder", 2);
    // Everything is measured before anything is printed, so a ToolError leaves no partial report
    // on stdout. Problems found in the mesh do not change the status, which is still 0.
    const MeshInfo info = inspectMesh(positional[0]);
    if (json)
        std::printf("%s\n", toJson(info).dump(2).c_str());
    else
        printText(positional[0], info);
    return 0;
}

// Conversion speed and memory: writes a 1-million-triangle binary PLY (a
// coloured, bumpy sphere without normals, so smooth normals are computed),
// runs `sngtool convert` on it several times and reports the best time, the
// peak memory of the tool and the output size. The output is checked too.
//
// Run: build/bench/convertBench [attempts]   (bench/run runs it too)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// Both numbers count cells of the grid, not vertices; writePly makes two triangles of each cell.
constexpr int kColumns = 1000, kRows = 500;  // 2 x 1000 x 500 = 1M triangles
// The goals only choose between "met" and "MISSED" in the report. A run that misses them still
// exits with 0.
constexpr double kGoalSeconds = 5;
constexpr double kGoalMemoryRatio = 4;

// Writes the vertices row by row from pole to pole, then the faces. Vertex and face records go out
// as raw memory without padding, 15 and 13 bytes each, so the header's "little_endian" holds on a
// little-endian machine.
void writePly(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    // One more column and row than cells: the last column closes the seam at the first one's place
    // but carries its own colour. 1001 x 501 gives 501 501 vertices.
    const int vertices = (kColumns + 1) * (kRows + 1);
    const long faces = 2L * kColumns * kRows;
    out << "ply\nformat binary_little_endian 1.0\n"
        << "element vertex " << vertices << "\n"
        << "property float x\nproperty float y\nproperty float z\n"
        << "property uchar red\nproperty uchar green\nproperty uchar blue\n"
        << "element face " << faces << "\n"
        << "property list uchar int vertex_indices\nend_header\n";
    for (int r = 0; r <= kRows; ++r) {
        // The angle from the +y axis, 0 in the first row and pi in the last. A whole row meets at
        // each pole, so the cells there have one triangle of no or almost no area.
        const double theta = M_PI * r / kRows;
        for (int c = 0; c <= kColumns; ++c) {
            const double phi = 2 * M_PI * c / kColumns;
            // Stays within 0.95 and 1.05. Twelve whole waves fit around the sphere, so the bumps
            // meet at the seam.
            const double radius = 1 + 0.05 * std::sin(12 * phi) * std::sin(9 * theta);
            const float p[3] = {float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::cos(theta)),
                                float(radius * std::sin(theta) * std::sin(phi))};
            const uint8_t rgb[3] = {uint8_t(c * 255 / kColumns), uint8_t(r * 255 / kRows), 128};
            out.write(reinterpret_cast<const char*>(p), sizeof(p));
            out.write(reinterpret_cast<const char*>(rgb), sizeof(rgb));
        }
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // The cell's corners: a and b in row r, d and e below them in the next. For r = 1, c =
            // 2 they are 1003, 1004, 2004 and 2005.
            const int32_t a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
            // Both triangles share the diagonal a-e and run counter-clockwise seen from outside.
            const int32_t triangles[2][3] = {{a, b, e}, {a, e, d}};
            for (const auto& t : triangles) {
                const uint8_t three = 3;
                out.write(reinterpret_cast<const char*>(&three), 1);
                out.write(reinterpret_cast<const char*>(t), sizeof(t));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // An argument of 0, or one that is no number, still gives one attempt, so there is always a
    // time to report.
    const int attempts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // mkdtemp writes the folder's real name over the X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "convertBench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("convertBench: mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    const fs::path model = folder / "sphere.ply";
    writePly(model);

    const long triangles = 2L * kColumns * kRows;
    double best = 1e30;
    int status = 0;
    // Stops at the first failing run; its status is then the one reported below.
    for (int i = 0; i < attempts && status == 0; ++i) {
        // The tool's summary line would clutter the report.
        std::fflush(stdout);
        // Kept so that descriptor 1 can be put back after the run. The flush before it keeps
        // earlier report text from ending up in /dev/null.
        const int savedStdout = ::dup(STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        const auto start = std::chrono::steady_clock::now();
        status = platform::runProgram(SNGTOOL_PATH, {"convert", model.string(), folder.string()});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ::dup2(savedStdout, STDOUT_FILENO);
        ::close(savedStdout);
        ::close(devNull);
        best = std::min(best, took.count());
    }
    // Covers the children already waited for. ru_maxrss is the largest single process among them
    // over all attempts, not a sum, and Linux gives it in units of 1024 bytes.
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const uintmax_t outputBytes = fs::file_size(folder / "Vertices.sng") + fs::file_size(folder / "Normals.sng") +
                                  fs::file_size(folder / "Colors.sng");
    const uintmax_t modelBytes = fs::file_size(model);
    // Three corners a triangle, with 12 bytes (three floats) of position and 16 (four floats) of
    // colour: 36 000 000 and 48 000 000 bytes here. Triangles without area count too, so the tool
    // has to keep them.
    const bool sizesRight = fs::file_size(folder / "Vertices.sng") == uintmax_t(triangles) * 3 * 12 &&
                            fs::file_size(folder / "Colors.sng") == uintmax_t(triangles) * 3 * 16;
    // All sizes are read by now, and removing the folder before the check leaves nothing behind
    // when the check fails.
    fs::remove_all(folder);
    if (status != 0 || !sizesRight) {
        std::fprintf(stderr, "convertBench: the conversion failed (status %d) or wrote the wrong sizes\n", status);
        return 1;
    }
    // The goals: a few seconds, memory a small multiple of the output.
    const double memoryRatio = usage.ru_maxrss * 1024.0 / outputBytes;
    const bool met = best <= kGoalSeconds && memoryRatio <= kGoalMemoryRatio;
    std::printf("conversion: %ld-triangle binary PLY (%.1f MB) to %.0f MB of mesh files: best %.2f s of %d "
                "(goal %.0f s), peak memory %.0f MB = %.1fx the output (goal %.0fx): %s\n",
                triangles, modelBytes / 1e6, outputBytes / 1e6, best, attempts, kGoalSeconds,
                usage.ru_maxrss / 1024.0, memoryRatio, kGoalMemoryRatio, met ? "met" : "MISSED");
    return 0;
}

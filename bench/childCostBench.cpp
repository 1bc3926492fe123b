// What converting a model in the confined child costs: for a table of models
// it writes itself, paired rounds of the whole conversion, files written,
// done in this process against the same through the conversion's child.
// Each measurement runs in a fresh process, as a conversion does, and the
// order within a pair alternates.
//
//   childCostBench FOLDER [--smoke] [--rounds N]
//
// prints one line per model: label, "convert", median seconds in process,
// median seconds through the child, the median, lowest and highest of the
// paired ratios child / in process, the median page faults of each, and the
// bounds of a 95 % confidence interval for the median ratio.
#include <assimp/DefaultIOSystem.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "tools/sngtool/convert/convertParent.h"
#include "tools/sngtool/convert/convertSteps.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/modelBytes.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/readStl.h"
#include "tools/sngtool/shared/writeMesh.h"
#include "tools/sngtool/shared/toolError.h"

extern char** environ;

namespace {

// ---- The models: a torus of rings x segments quads, closed and smooth ----

struct Torus {
    int rings, segments;

    int vertices() const { return rings * segments; }
    int quads() const { return rings * segments; }
    void vertex(int i, double p[3]) const
    {
        const double u = 2 * M_PI * (i / segments) / rings, v = 2 * M_PI * (i % segments) / segments;
        const double r = 1 + 0.3 * std::cos(v);
        p[0] = r * std::cos(u), p[1] = r * std::sin(u), p[2] = 0.3 * std::sin(v);
    }
    // The corners of quad `q`, counter-clockwise seen from outside.
    void quad(int q, int c[4]) const
    {
        const int i = q / segments, j = q % segments;
        const int i1 = (i + 1) % rings, j1 = (j + 1) % segments;
        c[0] = i * segments + j, c[1] = i1 * segments + j, c[2] = i1 * segments + j1, c[3] = i * segments + j1;
    }
    void triangle(int t, int c[3]) const
    {
        int q[4];
        quad(t / 2, q);
        if (t % 2 == 0)
            c[0] = q[0], c[1] = q[1], c[2] = q[2];
        else
            c[0] = q[0], c[1] = q[2], c[2] = q[3];
    }
};

void writeObj(const Torus& torus, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "w");
    for (int i = 0; i < torus.vertices(); ++i) {
        double p[3];
        torus.vertex(i, p);
        std::fprintf(out, "v %.6f %.6f %.6f\n", p[0], p[1], p[2]);
    }
    for (int t = 0; t < 2 * torus.quads(); ++t) {
        int c[3];
        torus.triangle(t, c);
        std::fprintf(out, "f %d %d %d\n", c[0] + 1, c[1] + 1, c[2] + 1);
    }
    std::fclose(out);
}

void writeOff(const Torus& torus, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "OFF\n%d %d 0\n", torus.vertices(), 2 * torus.quads());
    for (int i = 0; i < torus.vertices(); ++i) {
        double p[3];
        torus.vertex(i, p);
        std::fprintf(out, "%.6f %.6f %.6f\n", p[0], p[1], p[2]);
    }
    for (int t = 0; t < 2 * torus.quads(); ++t) {
        int c[3];
        torus.triangle(t, c);
        std::fprintf(out, "3 %d %d %d\n", c[0], c[1], c[2]);
    }
    std::fclose(out);
}

void writeBinaryStl(const Torus& torus, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    char header[80] = "torus";
    std::fwrite(header, 1, sizeof(header), out);
    const uint32_t count = uint32_t(2 * torus.quads());
    std::fwrite(&count, 4, 1, out);
    for (uint32_t t = 0; t < count; ++t) {
        int c[3];
        torus.triangle(int(t), c);
        float record[12] = {};
        for (int k = 0; k < 3; ++k) {
            double p[3];
            torus.vertex(c[k], p);
            for (int a = 0; a < 3; ++a)
                record[3 + 3 * k + a] = float(p[a]);
        }
        std::fwrite(record, 4, 12, out);
        const uint16_t attributes = 0;
        std::fwrite(&attributes, 2, 1, out);
    }
    std::fclose(out);
}

// Triangles (or quads), ascii or binary little-endian.
void writePly(const Torus& torus, const std::string& path, bool binary, bool quads)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    const int faces = quads ? torus.quads() : 2 * torus.quads();
    std::fprintf(out,
                 "ply\nformat %s 1.0\nelement vertex %d\nproperty float x\nproperty float y\nproperty float z\n"
                 "element face %d\nproperty list uchar int vertex_indices\nend_header\n",
                 binary ? "binary_little_endian" : "ascii", torus.vertices(), faces);
    for (int i = 0; i < torus.vertices(); ++i) {
        double p[3];
        torus.vertex(i, p);
        if (binary) {
            const float f[3] = {float(p[0]), float(p[1]), float(p[2])};
            std::fwrite(f, 4, 3, out);
        } else {
            std::fprintf(out, "%.6f %.6f %.6f\n", p[0], p[1], p[2]);
        }
    }
    for (int f = 0; f < faces; ++f) {
        int c[4];
        if (quads)
            torus.quad(f, c);
        else
            torus.triangle(f, c);
        const int corners = quads ? 4 : 3;
        if (binary) {
            const uint8_t n = uint8_t(corners);
            std::fwrite(&n, 1, 1, out);
            std::fwrite(c, 4, size_t(corners), out);
        } else if (quads) {
            std::fprintf(out, "4 %d %d %d %d\n", c[0], c[1], c[2], c[3]);
        } else {
            std::fprintf(out, "3 %d %d %d\n", c[0], c[1], c[2]);
        }
    }
    std::fclose(out);
}

struct Model {
    std::string label, file;
    std::function<void(const std::string&)> write;
};

std::vector<Model> models(bool smoke)
{
    // About 320 000 triangles for the files assimp reads, as in
    // docs/importLimits.md; 2 million for the binary PLY our reader takes.
    const Torus medium = smoke ? Torus{40, 25} : Torus{400, 400};
    const Torus large = smoke ? Torus{50, 40} : Torus{1000, 1000};
    const std::string triangles = std::to_string(2 * medium.quads() / 1000) + "k triangles";
    return {
        {"OBJ " + triangles, "torus.obj", [=](const std::string& p) { writeObj(medium, p); }},
        {"binary STL " + triangles, "torus.stl", [=](const std::string& p) { writeBinaryStl(medium, p); }},
        {"ascii PLY of quads " + triangles, "quads.ply", [=](const std::string& p) { writePly(medium, p, false, true); }},
        {"OFF " + triangles, "torus.off", [=](const std::string& p) { writeOff(medium, p); }},
        {"ascii PLY " + triangles, "ascii.ply", [=](const std::string& p) { writePly(medium, p, false, false); }},
        {"binary PLY " + std::to_string(2 * large.quads() / 1000) + "k triangles", "binary.ply",
         [=](const std::string& p) { writePly(large, p, true, false); }},
    };
}

// ---- One measurement, in a fresh process ----

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Reads `path` in this process the way the conversion's child does: our
// readers when one takes the file, else assimp.
ImportedScene readHere(const std::string& path, ProgressBar& progress)
{
    ImportedScene scene;
    const std::unique_ptr<platform::HandedFile> model = openModelHere(path);
    if (model != nullptr && (readPlyMesh(*model, scene.mesh) || readObjMesh(*model, path, scene.mesh) ||
                             readStlMesh(*model, path, scene.mesh)))
        return scene;
    return readScene(path, progress, std::make_unique<Assimp::DefaultIOSystem>());
}

// Converts `path` into `output` here or through the child, on every
// processor this process may use.
int measureOnce(const std::string& where, const std::string& path, const std::string& output)
{
    ProgressBar progress("", false);
    ConvertOptions options;
    const auto start = std::chrono::steady_clock::now();
    uint64_t triangles = 0;
    if (where == "child") {
        triangles = convertModel(path, options, [&] { return output; }, progress).vertices / 3;
    } else {
        // As the child does before it reads.
        setWorkerCount(platform::usableProcessors());
        platform::returnLargeBlocksWhenFreed();
        const Conversion conversion = convertImported(path, readHere(path, progress), options, progress);
        MeshWriter writer(output, conversion.mesh.vertexCount());
        PieceMaker(conversion.mesh).each([](size_t) {}, [&](size_t file, const char* bytes, size_t count) { writer.write(file, bytes, count); });
        writer.commit();
        triangles = conversion.mesh.vertexCount() / 3;
    }
    const double took = seconds(std::chrono::steady_clock::now() - start);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %ld %llu\n", took, usage.ru_minflt, static_cast<unsigned long long>(triangles));
    return 0;
}

struct Measured {
    double seconds;
    long faults;
};

Measured spawnOnce(const std::string& where, const std::string& path, const std::string& output)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = "/proc/self/exe";
    std::vector<std::string> words = {self, "--once", where, path, output};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t id = 0;
    if (posix_spawn(&id, self.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start a measurement");
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, size_t(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(id, &status, 0);
    Measured measured{};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %ld", &measured.seconds, &measured.faults) != 2)
        throw std::runtime_error("a measurement of " + path + " failed");
    return measured;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A distribution-free 95 % confidence interval for the median of `values`:
// the k-th smallest and the k-th largest, k the largest count for which the
// chance that fewer than k of n values fall below the median is 2.5 % at
// most. With fewer than six values there is no such k: the whole range.
std::pair<double, double> medianInterval(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Chance that at most i of n fair coin tosses come up heads, summed up
    // as i grows.
    double below = 0, term = std::pow(0.5, double(n));
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        below += term;
        if (below > 0.025)
            break;
        k = i + 1;
        term *= double(n - i) / double(i + 1);
    }
    if (k == 0)
        return {values.front(), values.back()};
    return {values[k - 1], values[n - k]};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--once") {
        try {
            return measureOnce(argv[2], argv[3], argv[4]);
        } catch (const ToolError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: childCostBench FOLDER [--smoke] [--rounds N]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string output = folder + "/converted";
    std::filesystem::create_directories(output);
    bool smoke = false;
    int rounds = 9;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--smoke")
            smoke = true;
        else if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    if (smoke)
        rounds = 1;
    try {
        for (const Model& model : models(smoke)) {
            const std::string path = folder + "/" + (smoke ? "small-" : "") + model.file;
            if (::access(path.c_str(), R_OK) != 0)
                model.write(path);
            spawnOnce("here", path, output);  // warms the page cache
            std::vector<double> here, child, ratios;
            std::vector<double> hereFaults, childFaults;
            for (int round = 0; round < rounds; ++round) {
                Measured a{}, b{};
                if (round % 2 == 0) {
                    a = spawnOnce("here", path, output);
                    b = spawnOnce("child", path, output);
                } else {
                    b = spawnOnce("child", path, output);
                    a = spawnOnce("here", path, output);
                }
                here.push_back(a.seconds);
                child.push_back(b.seconds);
                hereFaults.push_back(double(a.faults));
                childFaults.push_back(double(b.faults));
                ratios.push_back(b.seconds / a.seconds);
            }
            const auto [low, high] = medianInterval(ratios);
            std::printf("%s\tconvert\t%.4f\t%.4f\t%.3f\t%.3f\t%.3f\t%.0f\t%.0f\t%.3f\t%.3f\n", model.label.c_str(),
                        median(here), median(child), median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()), median(hereFaults), median(childFaults), low,
                        high);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "childCostBench: %s\n", error.what());
        return 1;
    }
    return 0;
}

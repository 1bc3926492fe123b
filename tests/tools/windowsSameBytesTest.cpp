// The Windows build of sngtool, run under Wine, against the Linux build: the
// default scene and every model of the conversion tests must come out byte
// for byte the same, with the same report lines, messages and exit statuses.
// The Windows side writes through a drive-letter path with backslashes, a
// space and non-ASCII names. Catches: a C library function that rounds
// differently on one system (sine, arc tangent, hypot...), a wide-character
// path mangled through the ANSI code page, a rename that cannot replace an
// existing file, a message worded differently on Windows.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/conversionModels.h"
#include "tests/tools/hostileModels.h"
#include "tests/tools/importerFaultFiles.h"
#include "tests/tools/sideFileModels.h"
#include "tests/tools/toolRunner.h"
#include "tests/tools/windowsBuild.h"

namespace {

namespace fs = std::filesystem;

// The Windows sngtool, run in the Wine session of the tests.
class WindowsBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_WINDOWS_PROGRAM(SNGTOOL_EXE);
        fs::create_directories(fs::u8path(windowsOutput()));
    }

    static ToolRun runWindowsSngtool(const std::vector<std::string>& arguments)
    {
        return runWindowsProgram(SNGTOOL_EXE, arguments);
    }

    // A Linux path as a Windows program names it: on drive Z:, backslashes.
    static std::string windowsPath(const std::string& path)
    {
        std::string windows = "Z:" + path;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        return windows;
    }

    std::string windowsOutput() const { return windowsSide.path() + "/out put/\xc3\xb1" "and\xc3\xba"; }

    // The report with each side's paths put back to one name.
    static std::string sameNames(std::string text, const std::vector<std::pair<std::string, std::string>>& names)
    {
        for (const auto& [from, to] : names) {
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
        return text;
    }

    TempFolder linuxOutput;
    TempFolder windowsSide;
};

TEST_F(WindowsBuild, DemoWritesTheSameSceneInfoReportsItAndAConversionReplacesIt)
{
    const ToolRun linux = runSngtool({"demo", linuxOutput.path()});
    ASSERT_EQ(linux.status, 0) << linux.err;
    const std::string folder = windowsPath(windowsOutput());
    const ToolRun windows = runWindowsSngtool({"demo", folder});
    ASSERT_EQ(windows.status, 0) << windows.err;
    EXPECT_EQ(sameNames(windows.out, {{folder, "DIR"}}), sameNames(linux.out, {{linuxOutput.path(), "DIR"}}));
    ASSERT_TRUE(meshFileBytes(windowsOutput()) == meshFileBytes(linuxOutput.path()))
        << "the Windows build's scene differs from the Linux one";

    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}}) {
        std::vector<std::string> linuxArguments{"info", linuxOutput.path()}, windowsArguments{"info", folder};
        linuxArguments.insert(linuxArguments.end(), options.begin(), options.end());
        windowsArguments.insert(windowsArguments.end(), options.begin(), options.end());
        const ToolRun linuxInfo = runSngtool(linuxArguments);
        const ToolRun windowsInfo = runWindowsSngtool(windowsArguments);
        EXPECT_EQ(windowsInfo.status, linuxInfo.status);
        // JSON escapes the backslashes of the Windows path.
        std::string escaped = folder;
        for (size_t at = escaped.find('\\'); at != std::string::npos; at = escaped.find('\\', at + 2))
            escaped.insert(at, "\\");
        EXPECT_EQ(sameNames(windowsInfo.out, {{escaped, "DIR"}, {folder, "DIR"}}),
                  sameNames(linuxInfo.out, {{linuxOutput.path(), "DIR"}}));
    }

    // A conversion into the same folders replaces all three files.
    const std::string cube = std::string(ASSIMP_MODELS) + "/PLY/cube.ply";
    ASSERT_EQ(runSngtool({"convert", cube, linuxOutput.path()}).status, 0);
    const ToolRun replaced = runWindowsSngtool({"convert", windowsPath(cube), folder});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(meshFileBytes(windowsOutput()) == meshFileBytes(linuxOutput.path()))
        << "the Windows build did not replace the scene with the model";
    EXPECT_EQ(folderEntries(windowsOutput()), folderEntries(linuxOutput.path()));
}

class SameConversion : public WindowsBuild, public ::testing::WithParamInterface<ModelCase> {
protected:
    TempFolder inputs;
};

TEST_P(SameConversion, WritesTheSameBytesAndReport)
{
    const auto [model, triangles] = locateModel(GetParam(), inputs);
    ASSERT_GT(triangles, 0) << "no model at " << model << " (the npm models come in with scripts/deps test)";
    const ToolRun linux = runSngtool({"convert", model, linuxOutput.path()});
    ASSERT_EQ(linux.status, 0) << linux.err;
    const std::string windowsModel = windowsPath(model), folder = windowsPath(windowsOutput());
    const ToolRun windows = runWindowsSngtool({"convert", windowsModel, folder});
    ASSERT_EQ(windows.status, 0) << windows.err;

    EXPECT_EQ(sameNames(windows.out, {{folder, "DIR"}, {windowsModel, "MODEL"}}),
              sameNames(linux.out, {{linuxOutput.path(), "DIR"}, {model, "MODEL"}}));
    EXPECT_EQ(sameNames(windows.err, {{folder, "DIR"}, {windowsModel, "MODEL"}}),
              sameNames(linux.err, {{linuxOutput.path(), "DIR"}, {model, "MODEL"}}));
    const std::vector<std::string> linuxBytes = meshFileBytes(linuxOutput.path());
    const std::vector<std::string> windowsBytes = meshFileBytes(windowsOutput());
    for (size_t file = 0; file < linuxBytes.size(); ++file) {
        ASSERT_EQ(windowsBytes[file].size(), linuxBytes[file].size()) << "file " << file;
        EXPECT_TRUE(windowsBytes[file] == linuxBytes[file]) << "file " << file << " differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SameConversion, ::testing::ValuesIn(kConversionModels),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.label; });

// The side files of a model are read, refused and named the same way on
// both systems, the folder rule with the Windows build's own calls (links and
// FIFOs, which Wine shows as plain files, are the Linux tests' alone).
class SameSideFiles : public WindowsBuild, public ::testing::WithParamInterface<SideFileCase> {};

std::vector<SideFileCase> rowsOfPlainFiles()
{
    std::vector<SideFileCase> rows;
    for (const SideFileCase& row : kSideFileCases)
        if (std::all_of(row.sideFiles.begin(), row.sideFiles.end(),
                        [](const SideFile& side) { return side.made == Made::file; }))
            rows.push_back(row);
    return rows;
}

TEST_P(SameSideFiles, AreReadRefusedAndNamedTheSame)
{
    const SideFileCase& row = GetParam();
    const std::string model = makeSideFileModel(row, windowsSide.path()) + "/" + row.model;
    const ToolRun linux = runSngtool({"convert", model, linuxOutput.path()});
    const std::string windowsModel = windowsPath(model), folder = windowsPath(windowsOutput());
    const ToolRun windows = runWindowsSngtool({"convert", windowsModel, folder});
    EXPECT_EQ(windows.status, linux.status) << windows.err;
    EXPECT_EQ(sameNames(windows.out, {{folder, "DIR"}, {windowsModel, "MODEL"}}),
              sameNames(linux.out, {{linuxOutput.path(), "DIR"}, {model, "MODEL"}}));
    // sngtool's own lines; assimp's warnings name files each system's way.
    const auto ownLines = [](const std::string& text) {
        std::string lines;
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (line.find("did not read") != std::string::npos || line.find("cannot convert") != std::string::npos)
                lines += line + "\n";
            start = end + 1;
        }
        return lines;
    };
    EXPECT_NE(ownLines(linux.err) + linux.out, "");
    EXPECT_EQ(sameNames(ownLines(windows.err), {{folder, "DIR"}, {windowsModel, "MODEL"}}),
              sameNames(ownLines(linux.err), {{linuxOutput.path(), "DIR"}, {model, "MODEL"}}));
    EXPECT_TRUE(meshFileBytes(windowsOutput()) == meshFileBytes(linuxOutput.path()));
}

INSTANTIATE_TEST_SUITE_P(Models, SameSideFiles, ::testing::ValuesIn(rowsOfPlainFiles()),
                         [](const ::testing::TestParamInfo<SideFileCase>& info) { return info.param.label; });

class SameHostileModel : public WindowsBuild, public ::testing::WithParamInterface<HostileModel> {
protected:
    TempFolder inputs;
};

// Models made to hurt the converter (tests/tools/hostileModels.h, whose
// Linux test judges each) end the same way on Windows: the same status,
// lines and bytes, and no line there holds a control character or reaches
// 300 bytes.
TEST_P(SameHostileModel, EndsAsOnLinux)
{
    const HostileModel& model = GetParam();
    const std::string path = inputs / model.fileName;
    if (model.linkTo != nullptr)
        fs::create_symlink(model.linkTo, path);
    else
        writeBytes(path, model.contents);
    std::vector<std::string> linuxArguments{"convert", path, linuxOutput.path()};
    std::vector<std::string> windowsArguments{"convert", windowsPath(path), windowsPath(windowsOutput())};
    linuxArguments.insert(linuxArguments.end(), model.options.begin(), model.options.end());
    windowsArguments.insert(windowsArguments.end(), model.options.begin(), model.options.end());
    const ToolRun linux = runSngtool(linuxArguments);
    const ToolRun windows = runWindowsSngtool(windowsArguments);
    ASSERT_EQ(linux.status, model.status) << linux.err;
    EXPECT_EQ(windows.status, linux.status) << windows.err;
    for (const std::string* text : {&windows.out, &windows.err}) {
        for (const char byte : *text)
            EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << *text;
        size_t start = 0;
        for (size_t end = text->find('\n'); end != std::string::npos; start = end + 1, end = text->find('\n', start))
            EXPECT_LT(end + 1 - start, 300u) << *text;
    }
    // Paths as each system names them: the model's folder and the output.
    const std::vector<std::pair<std::string, std::string>> linuxNames = {{linuxOutput.path(), "OUT"}, {inputs.path() + "/", "IN/"}};
    const std::vector<std::pair<std::string, std::string>> windowsNames = {{windowsPath(windowsOutput()), "OUT"},
                                                                           {windowsPath(inputs.path()) + "\\", "IN/"}};
    EXPECT_EQ(sameNames(windows.err, windowsNames), sameNames(linux.err, linuxNames));
    EXPECT_EQ(sameNames(windows.out, windowsNames), sameNames(linux.out, linuxNames));
    EXPECT_TRUE(meshFileBytes(windowsOutput()) == meshFileBytes(linuxOutput.path())) << "the meshes differ";
}

// Those Windows can name: a skipped case would mark the whole run skipped.
std::vector<HostileModel> windowsHostileModels()
{
    std::vector<HostileModel> models = hostileModels();
    models.erase(std::remove_if(models.begin(), models.end(), [](const HostileModel& m) { return !m.onWindows; }),
                 models.end());
    return models;
}

INSTANTIATE_TEST_SUITE_P(Models, SameHostileModel, ::testing::ValuesIn(windowsHostileModels()),
                         [](const ::testing::TestParamInfo<HostileModel>& info) { return info.param.label; });

// Bad input ends the same way on both systems: the message (paths aside),
// the exit status, and the mesh already there left as it was. An importer
// that hangs or crashes is stopped in its child on both; a crash's cause is
// each system's name for the same fault.
TEST_F(WindowsBuild, BadInputEndsWithTheSameMessageAndStatus)
{
    writeBytes(windowsSide / "empty.ply", "");
    writeBytes(windowsSide / "notes.xyzzy", "nothing a model importer reads\n");
    writeBytes(windowsSide / "broken.ply", "ply\nformat ascii 1.0\nelement vertex 3\nend_header\n1 2\n");
    writeBytes(windowsSide / "hang.ply", kPlyWithDamagedHeader);
    writeBytes(windowsSide / "crash.raw", kRawWithBareName);
    const std::string cube = std::string(ASSIMP_MODELS) + "/PLY/cube.ply";
    const std::string missingFolder = windowsSide / "no such folder";
    const std::vector<std::vector<std::string>> cases = {
        {"convert", windowsSide / "missing.obj", "OUT"},
        {"convert", windowsSide / "empty.ply", "OUT"},
        {"convert", windowsSide / "notes.xyzzy", "OUT"},
        {"convert", windowsSide / "broken.ply", "OUT"},
        {"convert", windowsSide / "hang.ply", "OUT"},
        {"convert", windowsSide / "crash.raw", "OUT"},
        {"convert", cube, missingFolder},
        {"convert", cube},
        {"convert", cube, "OUT", "--up", "x"},
        {"info", missingFolder},
        {"demo", missingFolder},
        {"frobnicate"},
    };
    ASSERT_EQ(runSngtool({"demo", linuxOutput.path()}).status, 0);
    ASSERT_EQ(runWindowsSngtool({"demo", windowsPath(windowsOutput())}).status, 0);
    const std::vector<std::string> before = meshFileBytes(linuxOutput.path());
    for (const std::vector<std::string>& arguments : cases) {
        std::vector<std::string> linuxArguments, windowsArguments;
        // The Windows message is the Linux one with each path in its Windows
        // form, a mesh file in a named folder joined by the system's
        // separator, and a crash under its Windows name.
        std::vector<std::pair<std::string, std::string>> toWindows;
        const auto name = [&toWindows](const std::string& linuxPath, const std::string& windowsForm) {
            for (const char* file : {"Vertices.sng", "Normals.sng", "Colors.sng"})
                toWindows.push_back({linuxPath + "/" + file, windowsForm + "\\" + file});
            toWindows.push_back({linuxPath, windowsForm});
        };
        name(linuxOutput.path(), windowsPath(windowsOutput()));
        for (const std::string& argument : arguments) {
            linuxArguments.push_back(argument == "OUT" ? linuxOutput.path() : argument);
            windowsArguments.push_back(argument == "OUT"        ? windowsPath(windowsOutput())
                                       : argument[0] == '/' ? windowsPath(argument)
                                                            : argument);
            if (argument[0] == '/')
                name(argument, windowsPath(argument));
        }
        toWindows.push_back({"(SIGSEGV)", "(access violation)"});
        const ToolRun linux = runSngtool(linuxArguments);
        const ToolRun windows = runWindowsSngtool(windowsArguments);
        const std::string shown = ::testing::PrintToString(arguments);
        EXPECT_NE(linux.status, 0) << shown;
        EXPECT_EQ(windows.status, linux.status) << shown;
        EXPECT_EQ(windows.err, sameNames(linux.err, toWindows)) << shown;
    }
    EXPECT_TRUE(meshFileBytes(linuxOutput.path()) == before);
    EXPECT_TRUE(meshFileBytes(windowsOutput()) == before);
}

}  // namespace

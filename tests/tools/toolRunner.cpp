// Child processes and mesh reading for the sngtool tests.
#include "tests/tools/toolRunner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "mesh/loadMesh.h"
#include "mesh/meshFiles.h"
#include "tests/support/otherUser.h"

namespace fs = std::filesystem;

// Runs a program as a child process under optional limits and returns its exit status, output and
// peak memory, with helpers to read and write the files such tests compare. The child's output
// goes to files instead of pipes, so it cannot stall on a full pipe while the parent just waits.
// Limits, environment and user are changed between fork and exec, which leaves the test process
// itself as it was. The captures are read only after the child has ended.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& arguments, const RunLimits& limits)
{
    TempFolder captures;
    const std::string outPath = captures / "stdout", errPath = captures / "stderr";
    // The pointers refer to the caller's strings, which stay alive through the call; execv does
    // not change them.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // A child that reads its input gets end of file at once instead of waiting on the test's
        // terminal.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The captures are opened before the change of user, so the ordinary user needs no rights
        // to their folder.
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& [name, value] : limits.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        // A negative value means no limit, while 0 is a real one. The limit also applies to the
        // captured output, since that goes to regular files.
        if (limits.maxFileBytes >= 0) {
            const rlimit limit{rlim_t(limits.maxFileBytes), rlim_t(limits.maxFileBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.maxAddressSpace >= 0) {
            const rlimit limit{rlim_t(limits.maxAddressSpace), rlim_t(limits.maxAddressSpace)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::signal(SIGXFSZ, limits.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
        // The timer outlives exec: a child that hangs ends with 128 + SIGALRM.
        ::alarm(limits.maxSeconds);
        // Status 126 tells a failed change of user from 127, a failed exec.
        if (limits.asOrdinaryUser && !becomeOrdinaryUser())
            ::_exit(126);
        // Only after the change of user: set before it, the user's other
        // processes at that moment would make the exec itself fail.
        if (limits.maxProcesses >= 0) {
            const rlimit limit{rlim_t(limits.maxProcesses), rlim_t(limits.maxProcesses)};
            ::setrlimit(RLIMIT_NPROC, &limit);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ToolRun run;
    if (limits.samplePeakResident) {
        const std::string statusFile = "/proc/" + std::to_string(child) + "/status";
        // Polls about once a millisecond, because the memory figures are gone from /proc once the
        // process has ended. The kernel gives the peak in kB and the shift makes it bytes: 2048
        // becomes 2097152. Growth after the last sample is not seen.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            std::ifstream lines(statusFile);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("VmHWM:", 0) == 0)
                    run.peakResident = std::max(run.peakResident, std::stoull(line.substr(6)) << 10);
            ::usleep(1000);
        }
    } else {
        ::waitpid(child, &status, 0);
    }
    // Death by a signal is reported as a shell does: signal 11 gives 139.
    run.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    run.out = readBytes(outPath);
    run.err = readBytes(errPath);
    return run;
}

ToolRun runSngtool(const std::vector<std::string>& arguments, const RunLimits& limits)
{
    return runProgram(SNGTOOL_PATH, arguments, limits);
}

// A file that cannot be opened gives an empty string, not an error, so a test that compares two
// files should also know that they exist.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

MeshArrays loadMeshFolder(const std::string& folder)
{
    MeshArrays mesh;
    loadMesh(folder, mesh);
    return mesh;
}

// The order is vertices, normals, colours, and a missing file leaves an empty entry.
std::vector<std::string> meshFileBytes(const std::string& folder)
{
    return {readBytes(folder + "/" + kVerticesFile), readBytes(folder + "/" + kNormalsFile),
            readBytes(folder + "/" + kColorsFile)};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting lets tests compare the names with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

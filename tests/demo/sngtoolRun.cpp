// fork and exec of the built sngtool, its output caught in temporary files.
#include "tests/demo/sngtoolRun.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each run sends the child's stdout and stderr to two temporary files, which are read back and
// closed once the child has ended. Because files take the output rather than pipes, the child
// cannot stall on a full pipe while the parent waits.
std::string slurp(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

}  // namespace

ToolRun runSngtool(const std::vector<std::string>& arguments)
{
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    if (out == nullptr || errors == nullptr)
        throw std::runtime_error("tmpfile failed");
    std::vector<char*> argv;
    std::string program = SNGTOOL_BINARY;
    argv.push_back(program.data());
    // execv wants writable char pointers. All copies exist before their addresses are taken, so no
    // reallocation can leave argv dangling.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open("/dev/null", O_RDONLY), 0);
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(errors), 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ToolRun run;
    // A child killed by a signal keeps the default -1; a failed execv shows as 127.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = slurp(out);
    run.errors = slurp(errors);
    return run;
}

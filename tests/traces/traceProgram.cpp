// Prints a trace (traces.h) named on the command line, a line at a time, for
// a build whose tests cannot run beside the Linux build's: the Windows one,
// under Wine.
#include <cstdio>

#include "tests/traces/traces.h"

int main(int argc, char** argv)
{
    const Trace trace = argc == 2 ? namedTrace(argv[1]) : Trace{};
    if (trace.empty()) {
        std::fprintf(stderr, "usage: traceProgram clock|flight\n");
        return 2;
    }
    for (const std::string& line : trace)
        std::printf("%s\n", line.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The Windows build's programs (scripts/windows, in build-windows/ beside
// build/), run under Wine by the Linux build's tests in the Wine session of
// scripts/wineSession. Without them a test is skipped, unless the run
// requires them (SNGVIEW_WINDOWS_TESTS=required, as scripts/test sets).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/toolRunner.h"

// Why `program` cannot run under Wine here, or "" when it can.
std::string windowsProgramMissing(const std::string& program);
bool windowsTestsRequired();

// Runs `program` under the session's wine loader; its output without the
// carriage returns of Windows line ends.
ToolRun runWindowsProgram(const std::string& program, const std::vector<std::string>& arguments);

// In a test or its set-up: skips it, or fails it where the run requires the
// Windows build, when `program` cannot run.
#define SKIP_WITHOUT_WINDOWS_PROGRAM(program)                         \
    do {                                                               \
        const std::string missing = windowsProgramMissing(program);    \
        if (!missing.empty()) {                                        \
            if (windowsTestsRequired())                                \
                FAIL() << missing;                                     \
            GTEST_SKIP() << missing;                                   \
        }                                                              \
    } while (false)

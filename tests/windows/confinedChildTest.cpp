// Confined children on Windows (the cases every platform shares are in
// tests/platform/confinedChildSharedTest.cpp): this program started again as its
// own child. A job that faults, aborts, exits early, throws or starts a
// program is ended and reported as such; the parent hands over files in the
// job's folder only; the child dies with its parent; the hidden argument
// typed by hand runs nothing. Catches: a fault reported as success or left on
// an error dialog, a limit that holds on Windows but not under Wine, a file
// outside the folder handed over, a child left running.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/confinedChildCases.h"
#include "tests/support/tempFolder.h"

namespace {

using platform::ChildEnding;
using namespace confinedChildCases;

bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring thisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Calls itself until the stack runs out (a depth it never reaches ends it).
int recurse(volatile int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth == -1)
        return 0;
    return recurse(depth + 1) + frame[0];
}

// Jobs take strings only; argument 0 is what to do.
void misbehave(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    const std::string& what = arguments.at(0);
    if (what == "access violation")
        *static_cast<volatile int*>(nullptr) = 1;
    else if (what == "stack overflow")
        recurse(0);
    else if (what == "abort")
        std::abort();
    else if (what == "fail fast")
        asm volatile("int $0x29" : : "c"(FAST_FAIL_FATAL_APP_EXIT));  // __fastfail
    else if (what == "exit")
        std::_Exit(5);
    else if (what == "throw")
        throw std::runtime_error("the job gave up");
    const char done = 'x';
    parent.send(&done, 1);
}

const platform::ChildJob kMisbehave{"confined-test", misbehave};

const EndingCase kMisdeeds[] = {
    {"Nothing", "nothing", ChildEnding::handedBack, ""},
    {"AccessViolation", "access violation", ChildEnding::crashed, "access violation"},
    {"StackOverflow", "stack overflow", ChildEnding::crashed, "stack overflow"},
    {"Abort", "abort", ChildEnding::crashed, "abort"},
    {"FailFast", "fail fast", ChildEnding::crashed, "stack buffer overrun"},
    {"ExitEarly", "exit", ChildEnding::gaveUp, "status 5"},
    {"Throw", "throw", ChildEnding::gaveUp, "status 70"},
};

class Misbehaviour : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Misbehaviour, EndsTheChildAndIsReported) { expectTheRowsEnding(kMisbehave, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Jobs, Misbehaviour, ::testing::ValuesIn(kMisdeeds), caseName);

// Starts this program, which exits at once (the hidden argument without a
// link), and says whether the system let it.
void startAProgram(const std::vector<std::string>&, platform::ParentLink& parent)
{
    const std::wstring program = thisProgram();
    std::wstring line = L"\"" + program + L"\" --confined-job";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    const bool ran = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                                    nullptr, &startup, &started);
    if (ran) {
        WaitForSingleObject(started.hProcess, 10000);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    const char result = ran ? 's' : 'r';
    parent.send(&result, 1);
}

const platform::ChildJob kStartAProgram{"confined-start", startAProgram};

TEST(ConfinedChild, AChildCannotStartAProgram)
{
    // Windows refuses the start (the job's limit of one process); Wine lets
    // it happen, and the parent, which sees the job's process count, ends
    // the child for it.
    std::string received;
    const platform::ChildOutcome outcome = runJob(kStartAProgram, {}, {}, &received);
    if (outcome.ending == ChildEnding::handedBack)
        EXPECT_EQ(received, "r") << "the child started a program and was not stopped";
    else {
        EXPECT_EQ(int(outcome.ending), int(ChildEnding::forbiddenCall));
        EXPECT_EQ(outcome.cause, "CreateProcess");
    }
}

std::string desktopName(HDESK desktop)
{
    wchar_t name[256] = {};
    DWORD size = 0;
    if (!GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof(name) - sizeof(wchar_t), &size))
        return "";
    return std::filesystem::path(name).u8string();
}

// Hands back its process id, whether its thread impersonates a token (1 or
// 0) and the name of its desktop (its length first), then waits.
void reportAndWait(const std::vector<std::string>&, platform::ParentLink& parent)
{
    const DWORD self = GetCurrentProcessId();
    parent.send(&self, sizeof(self));
    HANDLE token = nullptr;
    const char impersonating = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) ? 1 : 0;
    parent.send(&impersonating, 1);
    const std::string desktop = desktopName(GetThreadDesktop(GetCurrentThreadId()));
    const uint64_t length = desktop.size();
    parent.send(&length, sizeof(length));
    parent.send(desktop.data(), desktop.size());
    Sleep(INFINITE);
}

const platform::ChildJob kReportAndWait{"confined-report", reportAndWait};

// The hidden mode of this test program that holds a child: prints the
// child's process id, then waits to be killed.
constexpr const char* kHoldAChild = "--hold-a-child";

int holdAChild()
{
    platform::ChildLimits limits;
    limits.cpuSeconds = 120;
    platform::runConfined(
        kReportAndWait, {}, limits,
        [](platform::ChildLink& child) {
            DWORD id = 0;
            child.receive(&id, sizeof(id));
            std::printf("%lu\n", static_cast<unsigned long>(id));
            std::fflush(stdout);
            Sleep(INFINITE);
        },
        nullptr);
    return 1;
}

TEST(ConfinedChild, DiesWithItsParent)
{
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherited, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = thisProgram();
    std::wstring line = L"\"" + program + L"\" " + std::wstring(kHoldAChild, kHoldAChild + std::strlen(kHoldAChild));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    PROCESS_INFORMATION parent{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &parent))
        << "error " << GetLastError();
    CloseHandle(writeEnd);
    std::string printed;
    char byte = 0;
    DWORD got = 0;
    while (printed.find('\n') == std::string::npos && ReadFile(readEnd, &byte, 1, &got, nullptr) && got == 1)
        printed += byte;
    CloseHandle(readEnd);
    const DWORD childId = DWORD(std::strtoul(printed.c_str(), nullptr, 10));
    ASSERT_NE(childId, 0u) << "the holder printed " << printed;
    const HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, childId);
    ASSERT_NE(child, nullptr) << "the child ended before its parent";

    TerminateProcess(parent.hProcess, 1);
    WaitForSingleObject(parent.hProcess, INFINITE);
    EXPECT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0) << "the child outlived its parent";
    CloseHandle(child);
    CloseHandle(parent.hThread);
    CloseHandle(parent.hProcess);
}

std::vector<char> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<char> information(size);
    if (size == 0 || !GetTokenInformation(token, kind, information.data(), size, &size))
        information.clear();
    return information;
}

std::string sidText(PSID sid)
{
    LPSTR text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text))
        return "?";
    const std::string copy = text;
    LocalFree(text);
    return copy;
}

// A token as GetTokenInformation reads it.
struct TokenReading {
    std::map<std::string, DWORD> groups;  // attributes by SID, the integrity label left out
    DWORD userAttributes = 0;
    std::set<std::string> privileges;
    std::set<std::string> restrictingSids;
    std::string integrity;
};

TokenReading readToken(HANDLE token)
{
    TokenReading reading;
    const std::vector<char> groups = tokenInformation(token, TokenGroups);
    if (!groups.empty()) {
        const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
        for (DWORD i = 0; i < list->GroupCount; ++i)
            if ((list->Groups[i].Attributes & SE_GROUP_INTEGRITY) == 0)
                reading.groups[sidText(list->Groups[i].Sid)] = list->Groups[i].Attributes;
    }
    const std::vector<char> user = tokenInformation(token, TokenUser);
    if (!user.empty())
        reading.userAttributes = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Attributes;
    const std::vector<char> privileges = tokenInformation(token, TokenPrivileges);
    if (!privileges.empty()) {
        const auto* list = reinterpret_cast<const TOKEN_PRIVILEGES*>(privileges.data());
        for (DWORD i = 0; i < list->PrivilegeCount; ++i) {
            wchar_t name[64] = {};
            DWORD length = 64;
            LUID luid = list->Privileges[i].Luid;
            LookupPrivilegeNameW(nullptr, &luid, name, &length);
            reading.privileges.insert(std::filesystem::path(name).u8string());
        }
    }
    const std::vector<char> restricting = tokenInformation(token, TokenRestrictedSids);
    if (!restricting.empty()) {
        const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(restricting.data());
        for (DWORD i = 0; i < list->GroupCount; ++i)
            reading.restrictingSids.insert(sidText(list->Groups[i].Sid));
    }
    const std::vector<char> integrity = tokenInformation(token, TokenIntegrityLevel);
    if (!integrity.empty())
        reading.integrity = sidText(reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(integrity.data())->Label.Sid);
    return reading;
}

// A confined child as this process reads it from outside while the child
// waits, and as the child reports itself.
struct ChildReading {
    bool ran = false;
    TokenReading token;
    bool impersonating = true;
    std::string desktop;
};

ChildReading readAChild()
{
    ChildReading reading;
    platform::runConfined(
        kReportAndWait, {}, {},
        [&reading](platform::ChildLink& child) {
            DWORD id = 0;
            child.receive(&id, sizeof(id));
            char impersonating = 1;
            child.receive(&impersonating, 1);
            reading.impersonating = impersonating != 0;
            uint64_t length = 0;
            child.receive(&length, sizeof(length));
            reading.desktop.resize(std::min<uint64_t>(length, 256));
            child.receive(reading.desktop.data(), reading.desktop.size());
            const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
            HANDLE token = nullptr;
            if (process != nullptr && OpenProcessToken(process, TOKEN_QUERY, &token)) {
                reading.ran = true;
                reading.token = readToken(token);
                CloseHandle(token);
            }
            if (process != nullptr)
                CloseHandle(process);
        },
        nullptr);
    return reading;
}

TokenReading readOwnToken()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const TokenReading reading = readToken(token);
    CloseHandle(token);
    return reading;
}

// Read back from the child's own token: what Wine keeps of it.
TEST(ChildToken, HoldsOnlyChangeNotifyAndEachOfTheUsersGroupsDenyOnly)
{
    const ChildReading child = readAChild();
    ASSERT_TRUE(child.ran) << "cannot read the child's token";
    EXPECT_EQ(child.token.privileges, std::set<std::string>{"SeChangeNotifyPrivilege"});
    const TokenReading own = readOwnToken();
    ASSERT_FALSE(own.groups.empty());
    EXPECT_EQ(child.token.groups.size(), own.groups.size()) << "a group added or left out";
    for (const auto& [sid, attributes] : own.groups) {
        const auto group = child.token.groups.find(sid);
        ASSERT_NE(group, child.token.groups.end()) << sid << " is not in the child's token";
        EXPECT_NE(group->second & SE_GROUP_USE_FOR_DENY_ONLY, 0u) << sid << " can grant the child access";
        EXPECT_EQ(group->second & SE_GROUP_ENABLED, 0u) << sid << " is enabled";
    }
}

TEST(ChildToken, RunsOnADesktopOfItsOwnWithoutItsStartupToken)
{
    const ChildReading child = readAChild();
    EXPECT_FALSE(child.impersonating) << "the job ran under the start-up token";
    EXPECT_FALSE(child.desktop.empty());
    EXPECT_NE(child.desktop, desktopName(GetThreadDesktop(GetCurrentThreadId())));
}

// What Wine 8 keeps no record of: it ignores restricting SIDs and an
// integrity level set on a token, and never makes the user SID deny-only.
TEST(ChildToken, DeniesTheUserRestrictsToTheNullSidAndRunsAtLowIntegrity)
{
    if (underWine())
        GTEST_SKIP() << "Wine keeps no restricting SIDs, integrity level or deny-only user in a token";
    const ChildReading child = readAChild();
    ASSERT_TRUE(child.ran) << "cannot read the child's token";
    EXPECT_NE(child.token.userAttributes & SE_GROUP_USE_FOR_DENY_ONLY, 0u);
    EXPECT_EQ(child.token.restrictingSids, std::set<std::string>{"S-1-0-0"});
    EXPECT_EQ(child.token.integrity, "S-1-16-4096");
}

TEST(ConfinedChild, TheParentHandsOverFilesInTheFolderOnly)
{
    TempFolder outside;
    const std::string folder = makeModelsFolder(outside.path());

    expectTheFolderRules(folder, outside.path());
    EXPECT_EQ(readInChild(folder + "\\textures\\side.mtl", folder), "newmtl a\n");
    EXPECT_EQ(readInChild(folder + "/textures", folder), "refused") << "a folder is no file";
    EXPECT_EQ(readInChild(folder + "/CON", folder), "refused") << "a device is no file";
    std::ofstream beingWritten(std::filesystem::u8path(folder + "/model.obj"), std::ios::app);
    EXPECT_EQ(readInChild(folder + "/model.obj", folder), "v 0 0 0\n") << "a file open for writing elsewhere";
    EXPECT_EQ(readInChild(folder + "/model.obj", folder, folder + "/model.obj"), "v 0 0 0\n")
        << "the named model, open for writing elsewhere";
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The host's name of a file, under Wine.
std::string hostPath(const std::wstring& path)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* const name = unixName != nullptr ? unixName(path.c_str()) : nullptr;
    const std::string copy = name != nullptr ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return copy;
}

// Runs one of the host's programs, under Wine, and waits until `link`
// exists or not as `linkExists` says: Wine hands back no handle to wait on
// for a host program.
void runOnHost(const std::string& line, const std::wstring& link, bool linkExists)
{
    std::wstring wideLine = std::filesystem::u8path(line).wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    for (int waited = 0; exists(link) != linkExists && waited < 10000; waited += 20)
        Sleep(20);
}

// A symbolic link to a file while it lives. Windows makes one for a user in
// developer mode. Wine's own call reports success and makes nothing, but
// Wine follows the host's links and runs the host's programs: there the
// host's ln makes it and rm removes it (Wine's removal of a host link takes
// the file it leads to).
class FileLink {
public:
    FileLink(const std::string& target, const std::string& link) : link_(std::filesystem::u8path(link).wstring())
    {
        const std::wstring wideTarget = std::filesystem::u8path(target).wstring();
        CreateSymbolicLinkW(link_.c_str(), wideTarget.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        onHost_ = !exists(link_) && underWine();
        if (onHost_)
            runOnHost("/bin/ln -s \"" + hostPath(wideTarget) + "\" \"" + hostPath(link_) + "\"", link_, true);
    }
    ~FileLink()
    {
        if (onHost_)
            runOnHost("/bin/rm -f \"" + hostPath(link_) + "\"", link_, false);
        else
            DeleteFileW(link_.c_str());
    }
    FileLink(const FileLink&) = delete;
    FileLink& operator=(const FileLink&) = delete;

    bool made() const { return exists(link_); }

private:
    std::wstring link_;
    bool onHost_ = false;
};

TEST(ConfinedChild, NoLinkInTheFolderLeadsOut)
{
    TempFolder outside;
    const std::string folder = outside / "models";
    std::filesystem::create_directories(folder);
    writeFile(outside / "secret.txt", "secret\n");
    writeFile(folder + "/inside.mtl", "newmtl a\n");
    const FileLink out(outside / "secret.txt", folder + "/link-out.mtl");
    const FileLink in(folder + "/inside.mtl", folder + "/link-in.mtl");
    if (!out.made() || !in.made())
        GTEST_SKIP() << "cannot make a symbolic link here (Windows makes them in developer mode)";
    EXPECT_EQ(readInChild(folder + "/link-out.mtl", folder), "refused");
    EXPECT_EQ(readInChild(folder + "/link-in.mtl", folder), "newmtl a\n");
}

// For each standard handle, whether it is the null device: a character
// device that takes what is written and reads as empty ('y' or 'n').
void reportStandardHandles(const std::vector<std::string>&, platform::ParentLink& parent)
{
    std::string report;
    for (const DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(standard);
        DWORD moved = 1;
        char byte = 'x';
        const bool nullDevice = handle != nullptr && handle != INVALID_HANDLE_VALUE &&
                                GetFileType(handle) == FILE_TYPE_CHAR &&
                                (standard == STD_INPUT_HANDLE ? ReadFile(handle, &byte, 1, &moved, nullptr) && moved == 0
                                                              : WriteFile(handle, &byte, 1, &moved, nullptr) && moved == 1);
        report += nullDevice ? 'y' : 'n';
    }
    parent.send(report.data(), report.size());
}

const platform::ChildJob kReportStandardHandles{"confined-handles", reportStandardHandles};

// What a library prints goes nowhere, and a library that reads its input
// finds none.
TEST(ConfinedChild, ItsStandardHandlesAreTheNullDevice)
{
    std::string received;
    const platform::ChildOutcome outcome = runJob(kReportStandardHandles, {}, {}, &received, 3);
    EXPECT_EQ(int(outcome.ending), int(ChildEnding::handedBack)) << outcome.cause;
    EXPECT_EQ(received, "yyy") << "input, output, error";
}

TEST(ConfinedChild, TheMemoryCapMakesAllocationsFail)
{
    if (underWine())
        GTEST_SKIP() << "Wine does not enforce a job object's memory limit";
    expectTheCapToMakeAllocationsFail();
}

const std::vector<platform::ChildJob> kJobs = {kMisbehave, kStartAProgram,     kReportAndWait,        kSpin,
                                               kHandBackMuch, kAllocate, kReadThroughParent, kReportStandardHandles};

// The hidden argument typed by hand, with made-up handle values, runs no job.
TEST(ConfinedChild, TheHiddenArgumentRunsNothingWithoutAParent)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"test", "--confined-job"},
             {"test", "--confined-job", "confined-test", "4", "8", "nothing"},
             {"test", "--confined-job", "confined-test", "0", "0", "nothing"},
             {"test", "--confined-job", "no-such-job", "4", "8"},
         })
        EXPECT_EQ(platform::runConfinedChild(arguments, kJobs), 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(platform::runConfinedChild({"test", "--gtest_list_tests"}, kJobs), -1);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::toolArguments(argc, argv);
    const int childStatus = platform::runConfinedChild(arguments, kJobs);
    if (childStatus >= 0)
        return childStatus;
    if (arguments.size() == 2 && arguments[1] == kHoldAChild)
        return holdAChild();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

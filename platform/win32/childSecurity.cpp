/*
 * Derives a child's two tokens from this process's own, makes the desktop the children share, and
 * ends a thread's impersonation. The parent calls makeChildTokens and childDesktop before it
 * creates the child; the child calls dropStartupToken before its job. Both tokens come out of
 * restrict, called with different deny-only and restricting SIDs. The parent's helpers throw
 * through cannotRestrict, whereas dropStartupToken answers with a bool.
 */
#include "platform/win32/childSecurity.h"

#include <windows.h>
#include <sddl.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "platform/win32/wideText.h"

namespace platform {

namespace {

// The reason given is the thread's last error when this runs, so a system call made in between can
// replace it.
[[noreturn]] void cannotRestrict(const std::string& what)
{
    throw std::runtime_error("cannot restrict a child process: " + what + ": " + systemMessage(GetLastError()));
}

// Asks twice: the first call has no buffer and is expected to fail, but leaves the needed length
// in `size`. SIDs in the result point into this buffer, so the vector must outlive the pointers
// taken from it.
std::vector<char> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<char> information(size);
    if (size == 0 || !GetTokenInformation(token, kind, information.data(), size, &size))
        cannotRestrict("cannot read this process's token");
    return information;
}

// Owns the SID, which the system allocates and LocalFree releases; a copy would free it twice.
struct SidFromText {
    explicit SidFromText(const wchar_t* text)
    {
        if (!ConvertStringSidToSidW(text, &sid))
            cannotRestrict("no SID");
    }
    ~SidFromText() { LocalFree(sid); }
    SidFromText(const SidFromText&) = delete;
    SidFromText& operator=(const SidFromText&) = delete;
    PSID sid = nullptr;
};

// S-1-16-4096 is the low mandatory level. The handle needs TOKEN_ADJUST_DEFAULT for this change.
void setLowIntegrity(HANDLE token)
{
    const SidFromText low(L"S-1-16-4096");
    TOKEN_MANDATORY_LABEL label{{low.sid, SE_GROUP_INTEGRITY}};
    if (!SetTokenInformation(token, TokenIntegrityLevel, &label, DWORD(sizeof(label) + GetLengthSid(low.sid))))
        cannotRestrict("cannot lower its integrity");
}

std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        cannotRestrict("cannot open this process's token");
    const OwnedHandle own(token);
    const std::vector<char> information = tokenInformation(own.get(), TokenUser);
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(information.data())->User.Sid, &text))
        cannotRestrict("no SID");
    const std::wstring sid = text;
    LocalFree(text);
    return sid;
}

// Given restricting SIDs, Windows checks access twice, against the token's usual SIDs and against
// the restricting ones, and grants only what both allow. A deny-only SID still matches entries
// that deny, but none that allow.
OwnedHandle restrict(HANDLE own, std::vector<SID_AND_ATTRIBUTES> denyOnly, std::vector<LUID_AND_ATTRIBUTES> dropped,
                     std::vector<SID_AND_ATTRIBUTES> restricting)
{
    // The flag takes every privilege but change-notify; Wine ignores it and
    // takes those it is given.
    HANDLE token = nullptr;
    if (!CreateRestrictedToken(own, DISABLE_MAX_PRIVILEGE, DWORD(denyOnly.size()), denyOnly.data(),
                               DWORD(dropped.size()), dropped.data(), DWORD(restricting.size()), restricting.data(),
                               &token))
        cannotRestrict("no restricted token");
    // Owned before the next step, which can throw.
    OwnedHandle restricted(token);
    setLowIntegrity(restricted.get());
    return restricted;
}

}  // namespace

ChildTokens makeChildTokens()
{
    HANDLE opened = nullptr;
    // CreateRestrictedToken gives the new handle the same rights as this one: TOKEN_ADJUST_DEFAULT
    // is needed to lower the integrity, TOKEN_ASSIGN_PRIMARY for CreateProcessAsUserW, and
    // TOKEN_DUPLICATE to restrict and copy.
    if (!OpenProcessToken(GetCurrentProcess(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT |
                              TOKEN_IMPERSONATE,
                          &opened))
        cannotRestrict("cannot open this process's token");
    const OwnedHandle own(opened);
    const std::vector<char> userInformation = tokenInformation(own.get(), TokenUser);
    const std::vector<char> groupInformation = tokenInformation(own.get(), TokenGroups);
    const std::vector<char> privilegeInformation = tokenInformation(own.get(), TokenPrivileges);
    const PSID user = reinterpret_cast<const TOKEN_USER*>(userInformation.data())->User.Sid;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(groupInformation.data());
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(privilegeInformation.data());

    LUID changeNotify{};
    LookupPrivilegeValueW(nullptr, SE_CHANGE_NOTIFY_NAME, &changeNotify);
    std::vector<LUID_AND_ATTRIBUTES> dropped;
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
        const LUID luid = privileges->Privileges[i].Luid;
        if (luid.LowPart != changeNotify.LowPart || luid.HighPart != changeNotify.HighPart)
            dropped.push_back({luid, 0});
    }
    // The integrity label is no group to deny or to restrict to.
    std::vector<SID_AND_ATTRIBUTES> everyone{{user, 0}}, enabled{{user, 0}};
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        if ((group.Attributes & SE_GROUP_INTEGRITY) != 0)
            continue;
        everyone.push_back({group.Sid, 0});
        // Only groups that can grant access now go into `enabled`. With Users enabled and
        // Administrators deny-only, `everyone` gets both and `enabled` gets Users alone.
        if ((group.Attributes & SE_GROUP_ENABLED) != 0 && (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0)
            enabled.push_back({group.Sid, 0});
    }
    const SidFromText nullSid(L"S-1-0-0"), restrictedCode(L"S-1-5-12");
    enabled.push_back({restrictedCode.sid, 0});

    ChildTokens tokens;
    tokens.process = restrict(own.get(), everyone, dropped, {{nullSid.sid, 0}});
    // A restricted process may impersonate a token only if that token is
    // restricted too: so the startup token restricts to the SIDs it has.
    const OwnedHandle startup = restrict(own.get(), {}, dropped, enabled);
    HANDLE impersonation = nullptr;
    // A thread needs an impersonation token, and restricting a process's token gives a primary
    // one, so it is duplicated into the other type. The copy stays valid after `startup` closes on
    // return.
    if (!DuplicateTokenEx(startup.get(), TOKEN_IMPERSONATE | TOKEN_QUERY, nullptr, SecurityImpersonation,
                          TokenImpersonation, &impersonation))
        cannotRestrict("no start-up token");
    tokens.startup.reset(impersonation);
    return tokens;
}

const std::wstring& childDesktop()
{
    // Runs once even when threads race here; if it throws, `name` stays unmade and the next call
    // tries again. Process 1234 drawing 987654 gives sngview-child-1234-987654.
    static const std::wstring name = [] {
        std::random_device random;
        std::wstring made = L"sngview-child-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(random());
        // Open to this user and the system, and labelled low, so that a
        // child at low integrity may join it.
        const std::wstring descriptor = L"D:P(A;;GA;;;" + userSid() + L")(A;;GA;;;SY)S:(ML;;NW;;;LW)";
        PSECURITY_DESCRIPTOR security = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor.c_str(), SDDL_REVISION_1, &security,
                                                                  nullptr))
            cannotRestrict("no security descriptor for its desktop");
        SECURITY_ATTRIBUTES attributes{sizeof(attributes), security, FALSE};
        // Held to the end of this process: a desktop goes with its last handle.
        const HDESK desktop = CreateDesktopW(made.c_str(), nullptr, nullptr, 0, READ_CONTROL, &attributes);
        LocalFree(security);
        if (desktop == nullptr)
            cannotRestrict("no desktop of its own");
        return made;
    }();
    return name;
}

bool dropStartupToken()
{
    if (!RevertToSelf())
        return false;
    HANDLE token = nullptr;
    // Opening a token here means one is still set, which is the failure. TRUE has the access
    // checked against the process's own token, not an impersonated one.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        CloseHandle(token);
        return false;
    }
    // Only this error shows that the thread holds no token; another one leaves the question open
    // and counts as failure.
    return GetLastError() == ERROR_NO_TOKEN;
}

}  // namespace platform

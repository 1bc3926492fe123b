// What a confined child runs as on Windows, after the system's documented
// pattern for sandboxed processes: a restricted token at low integrity, on a
// desktop of its own, in a job object (confinedChild.cpp).
#pragma once

#include <string>

#include "platform/win32/ownedHandle.h"

namespace platform {

struct ChildTokens {
    // The child's own: every privilege but change-notify gone, the user and
    // every group deny-only, the null SID as its one restricting SID, low
    // integrity. It can open no object that has a security descriptor; what
    // it reads it is handed.
    OwnedHandle process;
    // What its main thread impersonates while the loader maps the system's
    // libraries and the program sets up: a restricted token with the user's
    // own access, at low integrity. The child drops it (dropStartupToken)
    // before it runs any job.
    OwnedHandle startup;
};

// Both, restricted versions of this process's token. Throws
// std::runtime_error naming the step that failed.
ChildTokens makeChildTokens();

// The name of the children's desktop on this process's window station, made
// the first time: their windows and messages stay off the user's desktop.
// Throws std::runtime_error when it cannot be made.
const std::wstring& childDesktop();

// The child's side: ends the main thread's impersonation of the startup
// token. False when the thread still holds a token afterwards.
bool dropStartupToken();

}  // namespace platform

// File permissions as an ordinary user sees them, also when the tests run as
// root (as CI does): root reads and writes whatever the mode bits say.
#pragma once

#include <functional>
#include <string>

// Call in a child process only: when this process is root, becomes the user
// and group nobody (65534) with no supplementary groups. Returns false when
// that fails; as any other user it does nothing and returns true.
bool becomeOrdinaryUser();

// Runs `work` in a child process that has become an ordinary user, and
// returns what `work` returned; throws std::runtime_error when the child
// could not be made or did not finish.
std::string runAsOrdinaryUser(const std::function<std::string()>& work);

// The code each held key went down with.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace platform {

enum class KeyAction { press, repeat, release };

// A key's code can change while it is held (the layout or NumLock changes);
// its repeats and its release must still carry the code of its press, or the
// table would keep the old entry set. Keys are told apart by scancode.
class HeldKeyCodes {
public:
    // The code to report for an event of the key `scancode`, given the code
    // the key has now: a press records and gives `current`; a repeat or the
    // release gives the recorded code (`current` when none), and the release
    // forgets it.
    int16_t codeFor(int scancode, KeyAction action, int16_t current);

private:
    std::unordered_map<int, int16_t> pressed_;
};

}  // namespace platform

// The code each held key went down with, by scancode.
#include "platform/linux/heldKeyCodes.h"

namespace platform {

int16_t HeldKeyCodes::codeFor(int scancode, KeyAction action, int16_t current)
{
    if (action == KeyAction::press) {
        pressed_[scancode] = current;
        return current;
    }
    const auto held = pressed_.find(scancode);
    if (held == pressed_.end())
        return current;  // went down before the window had the focus
    const int16_t code = held->second;
    if (action == KeyAction::release)
        pressed_.erase(held);
    return code;
}

}  // namespace platform

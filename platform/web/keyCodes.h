// Browser key events to the Windows virtual-key codes of the key table.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of a browser key event, or -1 for one that has none.
// `key` is what the key produces in the user's layout ("w", "ArrowUp") and
// `keyCode` the event's legacy code, which browsers take from the Windows
// codes.
int16_t virtualKeyFromBrowser(const char* key, unsigned keyCode);

// Whether the browser would scroll the page for the key with this code (the
// arrows, space, Page Up and Down, Home, End): the viewer takes those.
bool scrollsThePage(int16_t virtualKey);

}  // namespace platform

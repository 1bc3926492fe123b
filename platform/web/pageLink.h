// What the viewer tells the page that started it, through the hooks the page
// gave its module (page/viewer.js).
#pragma once

#include <string>

namespace platform {

// The program ended with `status`: the page says so beside the canvas.
void tellPageStopped(int status);

// The page's hook `name` as text; empty when the page set none.
std::string pageSetting(const char* name);

}  // namespace platform

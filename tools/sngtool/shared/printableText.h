// Text from outside (names and warnings a model file holds) made safe to
// print on a terminal: a control character there can retitle the terminal or
// move its cursor, and a long one fills the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Shows `text` with control characters (C0, DEL, C1), the bidirectional
// overrides and bytes that are not UTF-8 as \xNN (\u202e for the overrides),
// and cuts it after `mostCharacters` characters with "..." added. Everything
// else, any language's letters included, is kept as it is.
std::string printableText(std::string_view text, size_t mostCharacters = 120);

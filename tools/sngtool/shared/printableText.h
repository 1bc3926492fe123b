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

// `text` as printableText shows it, whole while that takes at most
// `mostBytes`, else cut in its middle to fit, "..." where the rest was: the
// start and the end of a path, or of a message (its command, its reason),
// say more than what lies between.
std::string printableMiddle(std::string_view text, size_t mostBytes);

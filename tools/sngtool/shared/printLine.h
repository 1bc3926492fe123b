// The one way sngtool prints a line of text: what it quotes (paths, names
// and messages from a model file) can hold anything.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The most bytes a line takes, its line end included.
constexpr size_t kMostLineBytes = 299;

// `line` as sngtool shows it, with its line end: as printableText shows
// text, so that no control character reaches the terminal, and within
// kMostLineBytes. The paths the user gave, `paths`, are shown whole while
// the line fits; a longer line has them cut in their middle, since a path's
// start tells where it lies and its end which file it is, and what still
// passes the bound goes from the middle of the line, which keeps the
// command it starts with and the reason it ends with.
std::string shownLine(std::string_view line, const std::vector<std::string>& paths = {});

// Writes shownLine(line, paths) to `out`.
void printLine(std::FILE* out, std::string_view line, const std::vector<std::string>& paths = {});

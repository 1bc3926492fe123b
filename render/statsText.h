// The two overlay texts, built without GL so they can be checked on their own.
#pragma once

#include <cstdint>
#include <string>

// "fps " and the frame rate rounded to the nearest tenth: at least one digit
// before `decimalSeparator`, exactly one after, no digit grouping.
std::string fpsText(double fps, char decimalSeparator);

// The vertex count in plain decimal and " verts".
std::string vertsText(int32_t numVerts);

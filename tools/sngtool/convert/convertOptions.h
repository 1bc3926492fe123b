// The options `convert` and `view` share, and their parsing.
#pragma once

#include <string>

#include "tools/sngtool/commands.h"

enum class UpAxis { y, z };

struct ConvertOptions {
    bool keepWinding = false;  // write the file's winding as it is
    bool oneSided = false;     // never write a triangle twice for thin surfaces
    bool flatNormals = false;  // face normals, vertices not shared
    // Where the file has no normals, smooth ones blend the faces at a point
    // that meet this one at less than this angle: a box keeps its edges, a
    // scanned surface comes out smooth. 0 to 180 degrees.
    double creaseDegrees = 60;
    bool shade = true;         // bake a fixed directional light into the colours
    bool fit = true;           // scale and place the model in front of the start camera
    UpAxis up = UpAxis::y;     // the file's up axis, used when fitting
    unsigned threads = 0;      // threads to convert on; 0: as many as the processors this process may use
};

// The most threads --threads takes.
constexpr unsigned kMostThreads = 1024;

// Takes the options out of `arguments` and returns them; what is left in
// `arguments` are the positional arguments. Throws ToolError with status 2 on
// an unknown option or a missing value.
ConvertOptions parseConvertOptions(Arguments& arguments);

// The options as arguments that parseConvertOptions reads back the same:
// how the conversion's child is told them.
Arguments convertOptionArguments(const ConvertOptions& options);

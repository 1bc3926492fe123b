// Long scripted runs of the frame clock and the camera, written out value by
// value as bits, so that two builds of the same sources can be compared line
// for line: the same inputs on every system, from mt19937's raw output, which
// the standard fixes.
#pragma once

#include <string>
#include <vector>

// A line naming the fields, then one line a frame: each field's bits in
// hexadecimal, separated by blanks.
using Trace = std::vector<std::string>;

// Scripted tick and counter readings through updateFps: each frame's time,
// its 10 ms steps and the published frame rate.
Trace clockTrace(int frames);

// A flight with scripted keys and step counts through moveCamera: the state
// and the look-at after each frame.
Trace flightTrace(int frames);

// The trace a program is asked for by name ("clock" or "flight"), at its
// usual length; empty for any other name.
Trace namedTrace(const std::string& name);

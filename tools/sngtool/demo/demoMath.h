// Double-precision vector arithmetic for building the default scene.
#pragma once

#include <algorithm>
#include <cmath>

// These inline helpers supply the vector and blending arithmetic used to build the scene, all
// passing by value. None checks its input: normalized needs a vector of non-zero length and
// smoothstep needs two different edges, otherwise they divide by zero.
struct V3 {
    double x = 0, y = 0, z = 0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return a * s; }
inline V3 scaled(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalized(V3 a) { return a * (1.0 / length(a)); }
inline V3 mix(V3 a, V3 b, double t) { return a + (b - a) * t; }

inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
// The edges may also run downwards, which gives a falling ramp: smoothstep(0.88, 0.68, 0.78) has t
// = 0.5 and returns 0.5.
inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

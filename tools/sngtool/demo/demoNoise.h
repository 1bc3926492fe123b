// Deterministic 2D gradient noise and its fractal sums, for the default
// scene's terrain and its scatter of trees. Same input, same output.
#pragma once

#include <cstdint>

// Smooth noise with values in about [-1, 1] and features one unit apart.
double gradientNoise(double x, double y, uint32_t seed);

// Sum of `octaves` layers of gradient noise, each twice as fine and half as
// strong as the last, scaled back into about [-1, 1].
double fractalNoise(double x, double y, int octaves, uint32_t seed);

// Like fractalNoise but with sharp crests, in about [0, 1]: mountain ridges.
double ridgedNoise(double x, double y, int octaves, uint32_t seed);

// A well-mixed 32-bit hash of a lattice point, for scattering objects.
uint32_t latticeHash(int32_t x, int32_t y, uint32_t seed);

// Gradient noise on an integer lattice: a hashed unit gradient at every
// lattice point, blended with a quintic fade so slopes stay continuous.
#include "tools/sngtool/demo/demoNoise.h"
#include "tools/sngtool/shared/portableMath.h"

#include <cmath>

namespace {

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double cornerContribution(int32_t xi, int32_t yi, double dx, double dy, uint32_t seed)
{
    const double angle = latticeHash(xi, yi, seed) * (2 * M_PI / 4294967296.0);
    return portable::cos(angle) * dx + portable::sin(angle) * dy;
}

}  // namespace

uint32_t latticeHash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double gradientNoise(double x, double y, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const auto xi = static_cast<int32_t>(fx), yi = static_cast<int32_t>(fy);
    const double dx = x - fx, dy = y - fy;
    const double n00 = cornerContribution(xi, yi, dx, dy, seed);
    const double n10 = cornerContribution(xi + 1, yi, dx - 1, dy, seed);
    const double n01 = cornerContribution(xi, yi + 1, dx, dy - 1, seed);
    const double n11 = cornerContribution(xi + 1, yi + 1, dx - 1, dy - 1, seed);
    const double u = fade(dx), v = fade(dy);
    const double bottom = n00 + (n10 - n00) * u;
    const double top = n01 + (n11 - n01) * u;
    // Unit gradients give at most about 0.7; stretch that to about 1.
    return (bottom + (top - bottom) * v) * 1.4;
}

double fractalNoise(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, amplitude = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * gradientNoise(x, y, seed + static_cast<uint32_t>(octave));
        total += amplitude;
        amplitude *= 0.5;
        // Not quite 2, so the layers' lattices never line up.
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
    }
    return sum / total;
}

double ridgedNoise(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, amplitude = 1, total = 0, weight = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        const double crest = 1 - std::fabs(gradientNoise(x, y, seed + static_cast<uint32_t>(octave)));
        const double layer = crest * crest * weight;
        sum += amplitude * layer;
        total += amplitude;
        // Fine detail sits on the crests, not in the valleys.
        weight = crest;
        amplitude *= 0.5;
        x = x * 2.03 + 5.3;
        y = y * 2.03 + 11.9;
    }
    return sum / total;
}

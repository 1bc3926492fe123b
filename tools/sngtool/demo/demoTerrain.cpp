// Height, colour and shadow of the default scene's ground.
#include "tools/sngtool/demo/demoTerrain.h"

#include <cmath>

#include "tools/sngtool/demo/demoNoise.h"
#include "tools/sngtool/shared/portableMath.h"

namespace {

// The constructor fills a square grid of heights, levels it around the landmarks and then marches
// rays over the finished heights to get a matching grid of sunlight. After that both grids are
// only read: point queries interpolate them or take the nearest grid normal, and addTo turns grid
// points into coloured corners and joins them into quads. Shadows depend on the final heights, so
// any change to the ground has to happen before castShadows runs. Heights keep the lake bed, while
// the drawn surface and its normals are raised to the water level.
const V3 kDeepWater{0.07, 0.21, 0.40};
const V3 kShallowWater{0.20, 0.46, 0.58};
const V3 kSand{0.80, 0.73, 0.54};
const V3 kLushGrass{0.28, 0.50, 0.17};
const V3 kDryGrass{0.55, 0.55, 0.28};
const V3 kForestFloor{0.20, 0.35, 0.13};
const V3 kFlowers{0.72, 0.66, 0.26};
const V3 kRock{0.47, 0.43, 0.39};
const V3 kDarkRock{0.34, 0.31, 0.30};
const V3 kSnow{0.93, 0.95, 0.98};

// The fourth-power distance has rounded squares as its contours, which suits a square map. At
// (5000, 0) it is 5000 and at the corner (5000, 5000) about 5946, so the whole border lies beyond
// 4900, where the mountain ring reaches full strength.
double superellipseRadius(double x, double z)
{
    return std::sqrt(std::sqrt(x * x * x * x + z * z * z * z));
}

}  // namespace

Terrain::Terrain(const DemoLayout& layout, int cells)
    : layout_(layout), cells_(cells), cellSize_(2 * layout.halfExtent / cells), plateaus_(layout.plateaus())
{
    // There is one more grid point than cells per side, so 440 cells need 441 x 441 heights.
    const int side = cells_ + 1;
    ground_.resize(static_cast<size_t>(side) * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const double x = -layout_.halfExtent + i * cellSize_;
            const double z = -layout_.halfExtent + j * cellSize_;
            double height = rawHeight(x, z);
            for (const Plateau& flat : plateaus_) {
                const double distance = portable::hypot(x - flat.x, z - flat.z);
                // The weight is 1 inside the radius and falls to 0 at 1.8 times it: a radius of 45
                // blends out by 81. Where patches overlap, the later one blends over the result of
                // the earlier.
                const double weight = 1 - smoothstep(flat.radius, flat.radius * 1.8, distance);
                if (weight > 0) {
                    // The patch takes the raw height at its centre, but at least 5 above the
                    // water, so a landmark never stands in the lake.
                    const double level = std::max(rawHeight(flat.x, flat.z), layout_.waterLevel + 5);
                    height = mix(height, level, weight);
                }
            }
            ground_[static_cast<size_t>(j) * side + i] = height;
        }
    castShadows();
}

double Terrain::rawHeight(double x, double z) const
{
    // Gentle near the eye, so the start view looks over the ground, not into it.
    const double fromEye = portable::hypot(x - layout_.eye.x, z - layout_.eye.z);
    const double calm = 0.12 + 0.88 * smoothstep(120, 1500, fromEye);

    const double rolling = 70 * fractalNoise(x / 1500, z / 1500, 5, 11) +
                           12 * fractalNoise(x / 260, z / 260, 4, 23);
    const double fromCentre = superellipseRadius(x, z);
    const double foothills = 260 * smoothstep(1600, 3200, fromCentre) *
                             std::max(0.0, fractalNoise(x / 900, z / 900, 5, 31) + 0.15);
    // The basin sinks from the start camera's shelf towards its middle, so the
    // first view looks down over it.
    const double basin = 30 - 190 * (1 - smoothstep(600, 3000, fromCentre));
    const double ring = smoothstep(2900, 4900, fromCentre);
    // Squaring the ring makes the mountains start gently: at 3900 from the centre the ring is 0.5,
    // so only a quarter of the mountain height is added.
    const double mountains = ring * ring * (700 + 1800 * ridgedNoise(x / 2100, z / 2100, 7, 47));

    const double fromLake = portable::hypot(x - layout_.lakeCentre.x, z - layout_.lakeCentre.z);
    // Noise moves the shore in and out so that the lake is not a circle. With zero noise and a
    // radius of 680, the full 75 is dug out within 238 of the centre.
    const double shore = layout_.lakeRadius * (1 + 0.3 * fractalNoise(x / 400, z / 400, 3, 59));
    const double lake = 1 - smoothstep(0.35 * shore, shore, fromLake);

    return calm * (rolling + foothills) + basin + mountains - 75 * lake;
}

double Terrain::sampleGrid(const std::vector<double>& values, double x, double z) const
{
    const int side = cells_ + 1;
    // Points off the map take the value at its border.
    const double u = std::clamp((x + layout_.halfExtent) / cellSize_, 0.0, double(cells_));
    const double v = std::clamp((z + layout_.halfExtent) / cellSize_, 0.0, double(cells_));
    // The cell index stops one short of the last grid point because i + 1 is read too. On the far
    // border of 440 cells, u is 440, i is 439 and fu is 1, which yields the last point exactly.
    const int i = std::min(static_cast<int>(u), cells_ - 1);
    const int j = std::min(static_cast<int>(v), cells_ - 1);
    const double fu = u - i, fv = v - j;
    auto at = [&](int a, int b) { return values[static_cast<size_t>(b) * side + a]; };
    const double near = mix(at(i, j), at(i + 1, j), fu);
    const double far = mix(at(i, j + 1), at(i + 1, j + 1), fu);
    return mix(near, far, fv);
}

double Terrain::groundAt(double x, double z) const { return sampleGrid(ground_, x, z); }

double Terrain::sunlightAt(double x, double z) const { return sampleGrid(sunlight_, x, z); }

// Clamping the indices lets gridNormal ask for neighbours beyond the border and normalAt for
// points off the map.
double Terrain::surface(int i, int j) const
{
    const int side = cells_ + 1;
    i = std::clamp(i, 0, cells_);
    j = std::clamp(j, 0, cells_);
    return std::max(ground_[static_cast<size_t>(j) * side + i], layout_.waterLevel);
}

V3 Terrain::gridNormal(int i, int j) const
{
    const double dx = surface(i + 1, j) - surface(i - 1, j);
    const double dz = surface(i, j + 1) - surface(i, j - 1);
    // This is the height field's normal (-slope x, 1, -slope z) multiplied by the two-cell span
    // between the neighbours. Its y part is above zero before normalizing, so the length cannot be
    // zero.
    return normalized(V3{-dx, 2 * cellSize_, -dz});
}

// Unlike groundAt, this does not interpolate: it returns the normal of the nearest grid point.
V3 Terrain::normalAt(double x, double z) const
{
    const int i = static_cast<int>(std::lround((x + layout_.halfExtent) / cellSize_));
    const int j = static_cast<int>(std::lround((z + layout_.halfExtent) / cellSize_));
    return gridNormal(i, j);
}

double Terrain::forestAt(double x, double z) const
{
    return smoothstep(0.05, 0.45, fractalNoise(x / 700, z / 700, 4, 71));
}

// Marches from every grid point towards the sun; terrain above the ray
// shades the point. Shadows fade in over a few cells so edges stay soft.
void Terrain::castShadows()
{
    const int side = cells_ + 1;
    sunlight_.assign(ground_.size(), 1.0);
    const V3 sun = layout_.towardsSun;
    // Each step moves one cell length across the ground and climbs by the sun's slope. The sun
    // must be neither straight overhead, which would divide by zero, nor below the horizon, where
    // the ray would not climb.
    const double horizontal = portable::hypot(sun.x, sun.z);
    const double stepX = sun.x / horizontal * cellSize_;
    const double stepZ = sun.z / horizontal * cellSize_;
    const double rise = sun.y / horizontal * cellSize_;
    // Once a ray is above the highest ground nothing can shade it, so the march can stop early.
    double highest = layout_.waterLevel;
    for (double height : ground_)
        highest = std::max(highest, height);

    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            double x = -layout_.halfExtent + i * cellSize_;
            double z = -layout_.halfExtent + j * cellSize_;
            // Starting 1 above the surface keeps a point from being shaded by its own ground.
            double ray = surface(i, j) + 1;
            double light = 1;
            while (ray < highest && std::fabs(x) <= layout_.halfExtent && std::fabs(z) <= layout_.halfExtent) {
                x += stepX;
                z += stepZ;
                ray += rise;
                const double depth = groundAt(x, z) - ray;
                // The ray's deepest dip below the terrain decides the light. With cells of about
                // 22.7 the fade spans about 20.5, so a dip of 10.2 leaves roughly half the sun.
                light = std::min(light, 1 - smoothstep(0, 3 * cellSize_ * 0.3, depth));
                if (light <= 0)
                    break;
            }
            sunlight_[static_cast<size_t>(j) * side + i] = light;
        }
}

Corner Terrain::corner(int i, int j) const
{
    const int side = cells_ + 1;
    const double x = -layout_.halfExtent + i * cellSize_;
    const double z = -layout_.halfExtent + j * cellSize_;
    const double ground = ground_[static_cast<size_t>(j) * side + i];
    const double water = layout_.waterLevel;

    Corner result;
    result.position = {x, std::max(ground, water), z};
    result.normal = gridNormal(i, j);
    result.sunlight = sunlight_[static_cast<size_t>(j) * side + i];

    const double variation = fractalNoise(x / 350, z / 350, 3, 83);
    // Water is coloured by its depth alone, reaching the deep tone at 45, and skips the land
    // layers below.
    if (ground < water) {
        result.albedo = mix(kShallowWater, kDeepWater, smoothstep(0, 45, water - ground));
        return result;
    }
    const double meadow = 0.6 * fractalNoise(x / 900, z / 900, 3, 89) + 0.5 * fractalNoise(x / 90, z / 90, 2, 91);
    V3 colour = mix(kLushGrass, kDryGrass, smoothstep(-0.35, 0.55, meadow));
    // Patches of flowering meadow, small enough to show the ground's scale.
    colour = mix(colour, kFlowers, 0.6 * smoothstep(0.35, 0.7, fractalNoise(x / 60, z / 60, 2, 93)));
    // The order of the mixes matters, as each layer covers those before it: sand hides grass and
    // forest floor, rock hides sand, and snow lies over everything.
    colour = mix(colour, kForestFloor, 0.7 * forestAt(x, z) * (1 - smoothstep(300, 500, ground)));
    colour = mix(colour, kSand, 1 - smoothstep(water + 3, water + 10, ground));
    // The edges are reversed because a smaller normal.y means a steeper slope: rock begins at
    // about 28 degrees and is complete at about 47.
    const double steep = smoothstep(0.88, 0.68, result.normal.y);
    const double high = smoothstep(450, 900, ground + 180 * variation);
    colour = mix(colour, mix(kRock, kDarkRock, 0.5 + 0.5 * variation), std::max(steep, high));
    // Snow needs height and a slope that can hold it, hence the product. The noise makes the snow
    // line uneven: a variation of 0.5 lowers its start from 1250 to 1120.
    const double snow = smoothstep(1250, 1450, ground + 260 * variation) * smoothstep(0.35, 0.6, result.normal.y);
    result.albedo = mix(colour, kSnow, snow);
    return result;
}

void Terrain::addTo(SceneBuilder& builder) const
{
    const int side = cells_ + 1;
    // Two rows are enough, since a cell touches only its own row and the next. Each corner is thus
    // computed once, although up to four cells use it.
    std::vector<Corner> previous(side), current(side);
    for (int i = 0; i < side; ++i)
        previous[i] = corner(i, 0);
    for (int j = 1; j < side; ++j) {
        for (int i = 0; i < side; ++i)
            current[i] = corner(i, j);
        for (int i = 0; i < cells_; ++i) {
            // The corners are named in order round the cell. addQuad cuts from its first corner to
            // its third, so starting at b instead of a selects the other diagonal.
            const Corner& a = previous[i];
            const Corner& b = previous[i + 1];
            const Corner& c = current[i + 1];
            const Corner& d = current[i];
            // Split along the shorter diagonal: ridges and valleys keep their line.
            if (length(c.position - a.position) <= length(d.position - b.position))
                builder.addQuad(a, b, c, d);
            else
                builder.addQuad(b, c, d, a);
        }
        // The finished row becomes the near side of the next cells, and the old one is
        // overwritten.
        std::swap(previous, current);
    }
}

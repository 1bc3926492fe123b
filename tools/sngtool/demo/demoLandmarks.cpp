// A stone circle near the start, a striped tower by the lake, three pyramids
// and an obelisk further out, and forests of firs.
#include "tools/sngtool/demo/demoLandmarks.h"

#include <cmath>

#include "tools/sngtool/demo/demoNoise.h"
#include "tools/sngtool/demo/demoShapes.h"
#include "tools/sngtool/shared/portableMath.h"

namespace {

const V3 kStone{0.58, 0.57, 0.53};
const V3 kTowerRed{0.78, 0.16, 0.12};
const V3 kTowerWhite{0.93, 0.91, 0.86};
const V3 kIron{0.22, 0.22, 0.24};
const V3 kLamp{1.0, 0.92, 0.55};
const V3 kSandstone{0.86, 0.74, 0.50};
const V3 kMarble{0.90, 0.88, 0.83};
const V3 kBark{0.33, 0.23, 0.15};
const V3 kNeedles{0.11, 0.29, 0.12};
const V3 kBoulder{0.50, 0.47, 0.42};

// Landmarks sink a little into the ground so no gap shows beneath them.
constexpr double kSink = 3;

// Ignores the height in `site`. Since the base lies kSink below the ground, a shape that should
// show a height h above it is built h + kSink tall.
V3 onGround(const Terrain& terrain, V3 site)
{
    return {site.x, terrain.groundAt(site.x, site.z) - kSink, site.z};
}

// Sunlight is sampled once, at the site, so a whole shape gets one value however far it reaches.
ShapeStyle style(V3 albedo, const Terrain& terrain, V3 site, bool smooth = false)
{
    return {albedo, terrain.sunlightAt(site.x, site.z), smooth};
}

// Fourteen stones on a circle of radius 85, about 25.7 degrees apart, each turned by its own angle
// and set on the ground at its own place, with a low block in the middle.
void addStoneCircle(SceneBuilder& builder, const Terrain& terrain, V3 centre)
{
    constexpr int kStones = 14;
    for (int k = 0; k < kStones; ++k) {
        const double angle = k * 2 * M_PI / kStones;
        const V3 site = centre + V3{portable::cos(angle) * 85, 0, portable::sin(angle) * 85};
        // The low byte of the hash, 0 to 255, spreads the heights from 30 to 38.
        const double height = 30 + 8 * ((latticeHash(k, 3, 5) & 255) / 255.0);
        addBlock(builder, onGround(terrain, site), height + kSink, 3.5, 7, angle,
                 style(kStone, terrain, site));
    }
    addBlock(builder, onGround(terrain, centre), 7 + kSink, 14, 6, 0.4, style(kStone, terrain, centre));
}

// Stacks the pieces from the ground up: `base` must rise by the height of each piece before the
// next is added. Above the ground that makes 8 + 6 * 26 + 4 + 14 + 14 = 196.
void addTower(SceneBuilder& builder, const Terrain& terrain, V3 site)
{
    constexpr int kBands = 6;
    constexpr double kBandHeight = 26;
    constexpr int kSides = 20;
    V3 base = onGround(terrain, site);
    addFrustum(builder, base, 8 + kSink, 26, 24, kSides, 0, style(kStone, terrain, site, true));
    base.y += 8 + kSink;
    for (int band = 0; band < kBands; ++band) {
        // Each band starts at the radius where the one below ended, so the wall has no steps: 17
        // to 16 for the first, 12 to 11 for the last.
        const double bottom = 17 - band * 1.0, top = 16 - band * 1.0;
        const V3 colour = band % 2 == 0 ? kTowerRed : kTowerWhite;
        addFrustum(builder, base, kBandHeight, bottom, top, kSides, 0, style(colour, terrain, site, true));
        base.y += kBandHeight;
    }
    addFrustum(builder, base, 4, 17, 17, kSides, 0, style(kIron, terrain, site, true));
    base.y += 4;
    // The lamp takes full sunlight instead of the site's, so it stays bright where the ground is
    // in shade.
    addFrustum(builder, base, 14, 8, 8, kSides, 0, {kLamp, 1, true});
    base.y += 14;
    addFrustum(builder, base, 14, 11, 0, kSides, 0, style(kTowerRed, terrain, site, true));
}

// The height counts from the sunken base: a half width of 40 gives a height of 50, with the tip 47
// above the ground.
void addPyramid(SceneBuilder& builder, const Terrain& terrain, V3 site, double halfWidth)
{
    // A square pyramid is a four-sided cone; its corner radius is the half
    // width times the square root of two.
    addFrustum(builder, onGround(terrain, site), halfWidth * 1.25, halfWidth * M_SQRT2, 0, 4, M_PI / 4,
               style(kSandstone, terrain, site));
}

void addObelisk(SceneBuilder& builder, const Terrain& terrain, V3 site)
{
    V3 base = onGround(terrain, site);
    addBlock(builder, base, 10 + kSink, 40, 40, 0.3, style(kStone, terrain, site));
    base.y += 10 + kSink;
    addBlock(builder, base, 8, 30, 30, 0.3, style(kStone, terrain, site));
    base.y += 8;
    // The frustums are sized by their corners and the blocks by their sides, so the extra eighth
    // of a turn lines the shaft's faces up with the blocks, which are turned by 0.3.
    const double turn = 0.3 + M_PI / 4;
    addFrustum(builder, base, 250, 16 * M_SQRT2, 10 * M_SQRT2, 4, turn, style(kMarble, terrain, site));
    base.y += 250;
    // The cap starts at the radius where the shaft ends, so the two meet without a ledge.
    addFrustum(builder, base, 20, 10 * M_SQRT2, 0, 4, turn, style(kMarble, terrain, site));
}

// All sizes but the sink scale with `height`. For a height of 50 the trunk ends 15 above the
// ground, inside the lower cone, which spans 10 to 37.5; the upper cone spans 25 to 50 and is
// wider at its foot than the lower one is there. `shade` changes the needles only.
void addFir(SceneBuilder& builder, const Terrain& terrain, V3 site, double height, double shade)
{
    const V3 base = onGround(terrain, site);
    const ShapeStyle bark = style(kBark, terrain, site);
    ShapeStyle needles = style(kNeedles * shade, terrain, site, true);
    addFrustum(builder, base, 0.3 * height + kSink, 0.05 * height, 0.04 * height, 4, 0, bark);
    addFrustum(builder, base + V3{0, 0.2 * height + kSink, 0}, 0.55 * height, 0.30 * height, 0, 6, 0.3,
               needles);
    addFrustum(builder, base + V3{0, 0.5 * height + kSink, 0}, 0.5 * height, 0.21 * height, 0, 6, 0.8,
               needles);
}

// Keeps a margin beyond the flat part: around a plateau of radius 100, points nearer than 190
// count as near. An empty list is near nothing.
bool nearAny(const std::vector<Plateau>& plateaus, double x, double z)
{
    for (const Plateau& flat : plateaus)
        if (portable::hypot(x - flat.x, z - flat.z) < flat.radius * 1.9)
            return true;
    return false;
}

}  // namespace

void addLandmarks(SceneBuilder& builder, const DemoLayout& layout, const Terrain& terrain)
{
    addStoneCircle(builder, terrain, layout.stoneCircle);
    addTower(builder, terrain, layout.tower);
    // A pyramid's y holds its half width, not a height, so it is passed on separately and the site
    // gets 0.
    for (const V3& pyramid : layout.pyramids)
        addPyramid(builder, terrain, {pyramid.x, 0, pyramid.z}, pyramid.y);
    addObelisk(builder, terrain, layout.obelisk);
}

// Tries one place in each cell of a square lattice, shifted at random within the cell, and keeps
// it if it passes the draw, the plateaus, the water and the slope.
void addBoulders(SceneBuilder& builder, const DemoLayout& layout, const Terrain& terrain)
{
    constexpr double kSpacing = 60;
    const std::vector<Plateau> plateaus = layout.plateaus();
    const int sites = static_cast<int>(2 * layout.halfExtent / kSpacing);
    for (int j = 0; j < sites; ++j)
        for (int i = 0; i < sites; ++i) {
            // Each hash is cut into separate bit fields: `place` gives x from its low half and z
            // from its high half; `pick` gives the draw from its low half, then a byte for size
            // and a byte for shade.
            const uint32_t place = latticeHash(i, j, 131), pick = latticeHash(i, j, 137);
            const double x = -layout.halfExtent + (i + (place & 0xffff) / 65536.0) * kSpacing;
            const double z = -layout.halfExtent + (j + (place >> 16) / 65536.0) * kSpacing;
            const double fromEye = portable::hypot(x - layout.eye.x, z - layout.eye.z);
            // A few in the clearing before the start camera, rare elsewhere.
            const double density = fromEye < 90 ? 0 : fromEye < 500 ? 0.12 : 0.008;
            // A draw equal to the density is rejected too, so a density of 0 lets nothing through,
            // even a draw of 0.
            if ((pick & 0xffff) / 65536.0 >= density || nearAny(plateaus, x, z))
                continue;
            const double ground = terrain.groundAt(x, z);
            // For a unit normal, 0.8 rules out slopes steeper than about 37 degrees.
            if (ground < layout.waterLevel + 2 || terrain.normalAt(x, z).y < 0.8)
                continue;
            // Sizes run from 3 to 12, and the shade from 0.85 to 1.15.
            const double size = 3 + 9 * (((pick >> 16) & 255) / 255.0);
            const double shade = 0.85 + 0.3 * ((pick >> 24) / 255.0);
            const V3 site{x, 0, z};
            addFrustum(builder, onGround(terrain, site), size * 0.8, size, size * 0.55, 6, (place & 255) * 0.1,
                       style(kBoulder * shade, terrain, site));
        }
}

// Works like addBoulders on a finer lattice, with other hash seeds so that trees do not follow the
// boulders' pattern. Returns the number of firs added, not of places tried.
int addTrees(SceneBuilder& builder, const DemoLayout& layout, const Terrain& terrain)
{
    constexpr double kSpacing = 42;
    const std::vector<Plateau> plateaus = layout.plateaus();
    const int sites = static_cast<int>(2 * layout.halfExtent / kSpacing);
    int placed = 0;
    for (int j = 0; j < sites; ++j)
        for (int i = 0; i < sites; ++i) {
            const uint32_t place = latticeHash(i, j, 97), pick = latticeHash(i, j, 98);
            // Jittered lattice: one candidate a cell, somewhere inside it.
            const double x = -layout.halfExtent + (i + (place & 0xffff) / 65536.0) * kSpacing;
            const double z = -layout.halfExtent + (j + (place >> 16) / 65536.0) * kSpacing;
            const double chance = (pick & 0xffff) / 65536.0;
            const double ground = terrain.groundAt(x, z);
            // Trees keep to a band of heights, from 6 above the water up to 620.
            if (ground < layout.waterLevel + 6 || ground > 620)
                continue;
            if (terrain.normalAt(x, z).y < 0.86 || nearAny(plateaus, x, z))
                continue;
            // A clearing round the start, so no tree stands in the first view.
            if (portable::hypot(x - layout.eye.x, z - layout.eye.z) < 450)
                continue;
            // Where forestAt gives 0, 3 places in 100 still get a tree; where it gives 1, 58 do.
            const double density = 0.03 + 0.55 * terrain.forestAt(x, z);
            if (chance >= density)
                continue;
            // Heights run from 38 to 66, and the needles' shade from 0.8 to 1.2.
            const double height = 38 + 28 * (((pick >> 16) & 255) / 255.0);
            const double shade = 0.8 + 0.4 * ((pick >> 24) / 255.0);
            addFir(builder, terrain, {x, 0, z}, height, shade);
            ++placed;
        }
    return placed;
}

// Frustums, cones and blocks built from outward-facing triangles.
#include "tools/sngtool/demo/demoShapes.h"
#include "tools/sngtool/shared/portableMath.h"

#include <cmath>

namespace {

// Each shape is worked out as corners carrying a position, an outward normal and the style's
// colour and sunlight, which go to the SceneBuilder as triangles and quads. The builder picks the
// winding from the normals, so corners here only have to go round a face in order, while a normal
// pointing inwards would turn the face over. Neither shape gets a bottom face, so bases have to
// rest on or in the ground.
Corner shapeCorner(V3 position, V3 normal, const ShapeStyle& style)
{
    return {position, normal, style.albedo, style.sunlight};
}

}  // namespace

void addFrustum(SceneBuilder& builder, V3 base, double height, double bottomRadius, double topRadius,
                int sides, double turn, const ShapeStyle& style)
{
    const V3 top = base + V3{0, height, 0};
    const double slope = bottomRadius - topRadius;
    auto rim = [&](double angle, double radius, V3 centre) {
        return centre + V3{portable::cos(angle) * radius, 0, portable::sin(angle) * radius};
    };
    // The normal is at right angles to the slanted side. With radii 3 and 1 and height 4, the side
    // runs 2 inwards and 4 up, and the normal points 4 outwards and 2 up.
    auto sideNormal = [&](double angle) {
        return normalized(V3{portable::cos(angle) * height, slope, portable::sin(angle) * height});
    };
    const double step = 2 * M_PI / sides;
    for (int k = 0; k < sides; ++k) {
        const double a0 = turn + k * step, a1 = a0 + step, middle = a0 + step / 2;
        // Smooth sides take the normal at each edge's own angle, so neighbouring sides share it
        // and the seam vanishes; flat sides use the angle of their middle for both edges.
        const V3 n0 = style.smooth ? sideNormal(a0) : sideNormal(middle);
        const V3 n1 = style.smooth ? sideNormal(a1) : sideNormal(middle);
        const Corner bottom0 = shapeCorner(rim(a0, bottomRadius, base), n0, style);
        const Corner bottom1 = shapeCorner(rim(a1, bottomRadius, base), n1, style);
        if (topRadius <= 0) {
            // All sides meet at the tip, where no single edge angle applies, so it takes the
            // side's middle normal.
            builder.addTriangle(bottom0, bottom1, shapeCorner(top, sideNormal(middle), style));
            continue;
        }
        const Corner top0 = shapeCorner(rim(a0, topRadius, top), n0, style);
        const Corner top1 = shapeCorner(rim(a1, topRadius, top), n1, style);
        builder.addQuad(bottom0, bottom1, top1, top0);
        const V3 up{0, 1, 0};
        // Each side adds one slice of the lid, a fan around the top's centre.
        builder.addTriangle(shapeCorner(top, up, style), shapeCorner(top0.position, up, style),
                            shapeCorner(top1.position, up, style));
    }
}

void addBlock(SceneBuilder& builder, V3 base, double height, double halfWidth, double halfDepth,
              double turn, const ShapeStyle& style)
{
    const V3 along{portable::cos(turn), 0, portable::sin(turn)};
    const V3 across{-portable::sin(turn), 0, portable::cos(turn)};
    const V3 up{0, height, 0};
    const V3 corners[4] = {base + along * halfWidth + across * halfDepth,
                           base - along * halfWidth + across * halfDepth,
                           base - along * halfWidth - across * halfDepth,
                           base + along * halfWidth - across * halfDepth};
    for (int k = 0; k < 4; ++k) {
        const V3 p0 = corners[k], p1 = corners[(k + 1) % 4];
        // From the base centre to the middle of an edge is straight out of that side, which gives
        // the normal. Both half sizes must be above zero, or this vector has no direction.
        const V3 middle = (p0 + p1) * 0.5 - base;
        const V3 normal = normalized(V3{middle.x, 0, middle.z});
        builder.addQuad(shapeCorner(p0, normal, style), shapeCorner(p1, normal, style),
                        shapeCorner(p1 + up, normal, style), shapeCorner(p0 + up, normal, style));
    }
    const V3 lid{0, 1, 0};
    builder.addQuad(shapeCorner(corners[0] + up, lid, style), shapeCorner(corners[1] + up, lid, style),
                    shapeCorner(corners[2] + up, lid, style), shapeCorner(corners[3] + up, lid, style));
}

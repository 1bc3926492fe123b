// Winding and baked lighting of the default scene's triangles.
#include "tools/sngtool/demo/sceneBuilder.h"

#include <utility>

namespace {

// Sky light from every side, warm sun light along the normal, and a weak
// cool light from the opposite side, as the sky and the lit slopes throw
// back, so faces turned from the sun keep their shape.
const V3 kAmbient{0.33, 0.35, 0.42};
const V3 kSun{0.78, 0.74, 0.66};
const V3 kBounce{0.16, 0.18, 0.22};

float toFloat(double value) { return static_cast<float>(value); }

}  // namespace

void SceneBuilder::addTriangle(const Corner& a, const Corner& b, const Corner& c)
{
    // Seen from the side a face's normal points to, (b - a) x (c - a) points
    // towards the viewer when the face appears counter-clockwise.
    const V3 winding = cross(b.position - a.position, c.position - a.position);
    const V3 outward = a.normal + b.normal + c.normal;
    emit(a);
    if (dot(winding, outward) > 0) {
        emit(c);
        emit(b);
    } else {
        emit(b);
        emit(c);
    }
}

void SceneBuilder::addQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d)
{
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void SceneBuilder::reserve(size_t triangles)
{
    mesh_.positions.reserve(triangles * 3);
    mesh_.normals.reserve(triangles * 3);
    mesh_.colors.reserve(triangles * 3);
}

void SceneBuilder::emit(const Corner& corner)
{
    const double facing = std::max(0.0, dot(corner.normal, towardsSun_)) * corner.sunlight;
    const V3 awayFromSun = normalized(V3{-towardsSun_.x, 0.3, -towardsSun_.z});
    const double bounce = std::max(0.0, dot(corner.normal, awayFromSun));
    const V3 light = kAmbient + kSun * facing + kBounce * bounce;
    const V3 colour = scaled(corner.albedo, light);
    mesh_.positions.push_back({toFloat(corner.position.x), toFloat(corner.position.y),
                               toFloat(corner.position.z)});
    mesh_.normals.push_back({toFloat(corner.normal.x), toFloat(corner.normal.y), toFloat(corner.normal.z)});
    mesh_.colors.push_back({toFloat(clamp01(colour.x)), toFloat(clamp01(colour.y)),
                            toFloat(clamp01(colour.z)), 1.0f});
}

// Bakes a fixed light into the colours: the viewer draws with lighting off,
// so a one-colour model would otherwise show as a flat silhouette.
#pragma once

#include "tools/sngtool/shared/startView.h"
#include "tools/sngtool/shared/writeMesh.h"

constexpr float kAmbientLight = 0.25f;  // share of the colour every face keeps
constexpr float kDiffuseLight = 0.75f;  // share added in full light

// The unit direction towards the light: from above, a little to the left of
// and behind the start camera, so the side facing it is lit.
Vector3 lightDirection(const StartView& view);

// Multiplies the colour's r, g, b by ambient + diffuse * max(0, n . light).
inline void shadeColor(Color4& c, const Vector3& n, const Vector3& towardLight)
{
    const float facing = n.x * towardLight.x + n.y * towardLight.y + n.z * towardLight.z;
    const float light = kAmbientLight + kDiffuseLight * (facing > 0.0f ? facing : 0.0f);
    c.r = c.r * light < 1.0f ? c.r * light : 1.0f;
    c.g = c.g * light < 1.0f ? c.g * light : 1.0f;
    c.b = c.b * light < 1.0f ? c.b * light : 1.0f;
}

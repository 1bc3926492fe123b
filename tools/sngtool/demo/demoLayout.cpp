// The default scene's layout. The ground is centred about 2500 units ahead of
// the start camera, so the first view looks across the basin to the far
// mountains and every way out of the basin ends in a ridge.
#include "tools/sngtool/demo/demoLayout.h"

#include "camera/flyCamera.h"
#include "tools/sngtool/shared/portableMath.h"

V3 DemoLayout::at(double forward, double sideways) const
{
    const V3 point = eye + ahead * forward + right * sideways;
    return {point.x, 0, point.z};
}

std::vector<Plateau> DemoLayout::plateaus() const
{
    std::vector<Plateau> flats = {
        {stoneCircle.x, stoneCircle.z, 120},
        {tower.x, tower.z, 45},
        {obelisk.x, obelisk.z, 70},
    };
    for (const V3& pyramid : pyramids)
        flats.push_back({pyramid.x, pyramid.z, pyramid.y * 1.25});
    return flats;
}

DemoLayout demoLayout()
{
    const CameraState camera = startCamera();
    DemoLayout layout;
    layout.eye = {camera.eyePos.x, camera.eyePos.y, camera.eyePos.z};
    layout.ahead = normalized(V3{portable::cos(static_cast<double>(camera.yaw)), 0,
                                 portable::sin(static_cast<double>(camera.yaw))});
    layout.right = normalized(cross(layout.ahead, V3{0, 1, 0}));
    // Low sun from behind the left shoulder: the faces the camera sees are
    // lit from the side, so the relief shows.
    layout.towardsSun = normalized(layout.right * -0.75 - layout.ahead * 0.35 + V3{0, 0.55, 0});

    layout.halfExtent = 5000;
    layout.waterLevel = -135;

    layout.lakeCentre = layout.at(1500, -520);
    layout.lakeRadius = 680;
    layout.stoneCircle = layout.at(650, 110);
    layout.tower = layout.at(830, -330);
    const V3 pyramidSites[] = {layout.at(2400, 1000), layout.at(2850, 1400), layout.at(2050, 1420)};
    const double pyramidHalfWidths[] = {210, 150, 110};
    for (int i = 0; i < 3; ++i)
        layout.pyramids.push_back({pyramidSites[i].x, pyramidHalfWidths[i], pyramidSites[i].z});
    layout.obelisk = layout.at(3400, 120);
    return layout;
}

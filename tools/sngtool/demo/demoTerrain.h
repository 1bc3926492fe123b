// The default scene's ground: a height field over a square grid with a lake,
// rolling hills, a ring of mountains, flat patches for the landmarks and the
// shadows the low sun casts across it.
#pragma once

#include <vector>

#include "tools/sngtool/demo/demoLayout.h"
#include "tools/sngtool/demo/sceneBuilder.h"

class Terrain {
public:
    Terrain(const DemoLayout& layout, int cells);

    // Ground height (the lake bed under water), bilinear between grid points.
    double groundAt(double x, double z) const;
    // 0 where the terrain shades the point from the sun, 1 in full sun.
    double sunlightAt(double x, double z) const;
    // Unit normal of the visible surface (flat on water).
    V3 normalAt(double x, double z) const;
    // Steepness-free measure of how much forest grows here, 0 to 1.
    double forestAt(double x, double z) const;

    void addTo(SceneBuilder& builder) const;

private:
    double rawHeight(double x, double z) const;
    double sampleGrid(const std::vector<double>& values, double x, double z) const;
    double surface(int i, int j) const;
    V3 gridNormal(int i, int j) const;
    Corner corner(int i, int j) const;
    void castShadows();

    const DemoLayout& layout_;
    int cells_;
    double cellSize_;
    std::vector<Plateau> plateaus_;
    std::vector<double> ground_;    // (cells + 1)^2 heights, row by row along z
    std::vector<double> sunlight_;  // same grid
};

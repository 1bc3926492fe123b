// The default scene's landmarks and trees, standing on its terrain.
#pragma once

#include "tools/sngtool/demo/demoTerrain.h"

void addLandmarks(SceneBuilder& builder, const DemoLayout& layout, const Terrain& terrain);

// Scatters boulders over the grassland, more of them near the start.
void addBoulders(SceneBuilder& builder, const DemoLayout& layout, const Terrain& terrain);

// Scatters fir trees over the grassland; returns how many it placed.
int addTrees(SceneBuilder& builder, const DemoLayout& layout, const Terrain& terrain);

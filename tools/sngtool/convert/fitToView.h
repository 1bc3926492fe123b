// Places a model where the viewer's start camera looks.
#pragma once

#include "tools/sngtool/convert/convertOptions.h"
#include "tools/sngtool/shared/startView.h"
#include "tools/sngtool/shared/writeMesh.h"

// How far in front of the eye the model's centre goes, in mesh units, and the
// share of the view height its bounding sphere spans.
constexpr double kFitDistance = 500;
constexpr double kFitViewShare = 0.75;
// How far past facing the eye the model turns, radians: a three-quarter view.
constexpr double kThreeQuarterTurn = 0.5;

// Turns the file's `up` axis to +y, turns the model's front (+z once upright)
// towards the eye and a little past it, scales its bounding sphere to `kFitViewShare` of the view
// height and moves its centre `kFitDistance` along the view direction.
// Normals turn with it. A model of one point is only moved.
void fitToView(MeshData& mesh, UpAxis up, const StartView& view);

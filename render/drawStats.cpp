// The statistics overlay.
#include "render/drawScene.h"

void drawStats(const double&, int32_t)
{
}

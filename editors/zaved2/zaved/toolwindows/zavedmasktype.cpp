#include "zavedmasktype.h"

#include "map_renderer.h"

namespace
{
  int locType = ZavedMaskType::SPLATTING;
}

int ZavedMaskType::Get()
{
  return locType;
}

void ZavedMaskType::Set(int aType)
{
  locType = aType == TERRAIN_CUTOUT ? TERRAIN_CUTOUT : SPLATTING;
  // The ground shows the mask being painted: a layer mask as colour, the
  // cut-out mask by its alpha.
  if (MapRenderer* m = MapRenderer::GetInstance())
    m->Editors_SetOverlayMode(locType == TERRAIN_CUTOUT ? 2 : 1);
}

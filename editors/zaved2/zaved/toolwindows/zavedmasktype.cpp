#include "zavedmasktype.h"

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
}

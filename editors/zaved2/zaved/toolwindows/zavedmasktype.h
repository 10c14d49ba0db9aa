// The mask type the mask edit tool works on: 0 the splatting masks, 1 the
// terrain cutout mask. The editor library keeps no such state, so the shell
// holds it for the mask floater and the mask overview panel. Setting it
// sets the map renderer's overlay mode to match (1 for the splatting masks,
// 2, by alpha, for the cutout mask).
#pragma once

namespace ZavedMaskType
{
  enum { SPLATTING = 0, TERRAIN_CUTOUT = 1 };
  int Get();
  void Set(int aType);
}

#include "navpathfinalizer.h"

#include <cstring>
#include <new>

NavPathFinalizer::NavPathFinalizer()
  : IFinalizer(nullptr, "NAV_PATH")
  , myBoxFootprints(500, 500)
  , myCircleFootprints(500, 500)
  , myCoverBoxes(500, 500)
  , myCoverPoints(50000, 20000)
  , myGrassImage(new (std::nothrow) uint8_t[ourCoverResolution * ourCoverResolution])
  , myDeepForestMask(new (std::nothrow) uint8_t[ourForestResolution * ourForestResolution])
{
  memset(myForestDensity, 0, sizeof(myForestDensity));
  memset(myForestMask, 0, sizeof(myForestMask));
  myCoverGrid.Init(ourCoverResolution, ourCoverCellSize);
}

NavPathFinalizer::~NavPathFinalizer()
{
  delete[] myGrassImage;
  delete[] myDeepForestMask;
}

bool NavPathFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String NavPathFinalizer::GetName() const
{
  return "Nav Path Mesh Finalizer";
}

KC_String NavPathFinalizer::GetDescription() const
{
  return "This finalizer generates the nav path mesh which the game uses for pathfinding calculations.";
}

KC_String NavPathFinalizer::GetSkipWarning() const
{
  return "Warning: Units will move anywhere on the map";
}

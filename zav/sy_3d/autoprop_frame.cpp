// Where the automatic props meet the terrain: creation (which makes the new
// object the one the darkening clears weights for) and the frame's render
// over the terrain's camera footprint.
#include "autoprop.h"

#include "kc_debug.h"
#include "kr_view.h"
#include "map.h"

#include <new>

AutoProp* AutoProp::Create(const AutoPropCreateData* someCreateData)
{
  AutoProp* locProps = new (std::nothrow) AutoProp;
  if (!locProps)
  {
    KC_ERROR("The automatic props could not be created: out of memory");
    return nullptr;
  }
  if (!locProps->Init(someCreateData))
  {
    delete locProps;
    return nullptr;
  }
  ourCurrent = locProps;
  Map::ourRemovePropsUnderWrecksHook = &AutoProp::RemoveUnderWrecksHook;
  return locProps;
}

void AutoProp::RemoveUnderWrecksHook(const MapWreckMask& aMask)
{
  if (ourCurrent)
    ourCurrent->RemoveUnderWrecks(aMask.myLookup, aMask.myWidth, aMask.myHeight, aMask.mySpacing,
                                  aMask.myBlockFlags, aMask.myBlocksPerSide, aMask.myBlockSize);
}

void AutoProp::Render()
{
  const Map* locMap = Map::ourInstance;
  const KR_View* locView = KR_View::ourCurrentView;
  if (!myTypes.Count() || myMaxFadeDistance <= 0.0f || !locMap || !locView)
    return;
  RenderArea(*locView, locMap->myVisibleMinX, locMap->myVisibleMaxX, locMap->myVisibleMinZ, locMap->myVisibleMaxZ);
}

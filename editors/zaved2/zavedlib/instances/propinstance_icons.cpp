// The wire attach points' and add-on slots' screen-space icons of a visible
// prop, while the place and edit tools switch them on.
#include "propinstance.h"

#include "instancetypeflags.h"
#include "kc_debug.h"
#include "propaddon.h"
#include "zavedconfig.h"
#include "zavedrender.h"

namespace
{
  // Queues one icon named by an editor path; false (logged) when the view
  // cannot prepare it.
  bool locQueue(ZavedRender* aView, const char* aPathMember, const KC_Vector3f& aPosition, uint32_t aColor,
                float aSize)
  {
    const char* locName = ZavedConfig::GetZavedPath(aPathMember);
    ZavedRenderIconData* locIcon = aView->GetIconData(locName, 8);
    if (!locIcon)
    {
      KC_ERROR("Could not prepare screen space icon: %s", locName);
      return false;
    }
    aView->QueueIcon(locIcon, aPosition, aColor, aSize, false);
    return true;
  }
}

void PropInstance::DrawIcons(ZavedRender* aView)
{
  if (InstanceTypeFlags::GetWireIconFlag())
    for (const PropAttachPoint* locPoint : myAttachPoints)
    {
      KC_Vector3f locPosition;
      if (!locPoint->myIconVisibleFlag || !GetAttachPointPosition(locPosition, locPoint))
        continue;
      if (locPoint->myHighlightFlag)
        locQueue(aView, "myWireHighlightedIcon", locPosition, 0xAAFF3030u, 18.0f);
      else if (locPoint->mySelectedFlag)
        locQueue(aView, "myWireIcon", locPosition, 0xAAB3EE3Au, 18.0f);
      else
        locQueue(aView, "myWireIcon", locPosition, (uint32_t)locPoint->myIconAlpha << 24 | 0xCC1100u, 2.0f);
    }
  if (InstanceTypeFlags::GetAddOnIconFlag())
    for (const PropAddOnPosContainer* locSlot : myAddOnPositions)
    {
      if (!locSlot->IsIconVisible())
        continue;
      const KC_Vector3f& locPosition = locSlot->GetWorldPosition();
      if (locSlot->IsHighlighted())
        locQueue(aView, "myAddonHighlightedIcon", locPosition, 0xAAFFEC8Bu, 4.0f);
      else if (locSlot->IsSelected())
        locQueue(aView, "myAddonIcon", locPosition, 0xAAB3EE3Au, 4.0f);
      else
        locQueue(aView, "myAddonIcon", locPosition, (uint32_t)locSlot->GetIconAlpha() << 24 | 0xFFA500u, 2.0f);
    }
}

// The wire attach points' and add-on slots' screen-space icons of a visible
// prop, while the place and edit tools switch them on.
#include "propinstance.h"

#include "instancetypeflags.h"
#include "propaddon.h"
#include "zavedrender.h"

// Attach points have their position looked up for each draw, while add-on slots carry their own
// world position. In each colour the top byte is the alpha.
void PropInstance::DrawIcons(ZavedRender* aView)
{
  if (InstanceTypeFlags::GetWireIconFlag())
    for (const PropAttachPoint* locPoint : myAttachPoints)
    {
      KC_Vector3f locPosition;
      // The flag is tested first, so a hidden point costs no lookup, and a point whose position
      // cannot be found is left out.
      if (!locPoint->myIconVisibleFlag || !GetAttachPointPosition(locPosition, locPoint))
        continue;
      // Highlight wins over selection. Both use the fixed alpha 0xAA, and any other point its own:
      // a myIconAlpha of 0x80 gives 0x80CC1100.
      if (locPoint->myHighlightFlag)
        aView->QueuePathIcon("myWireHighlightedIcon", locPosition, 0xAAFF3030u, 18.0f, false);
      else if (locPoint->mySelectedFlag)
        aView->QueuePathIcon("myWireIcon", locPosition, 0xAAB3EE3Au, 18.0f, false);
      else
        aView->QueuePathIcon("myWireIcon", locPosition, (uint32_t)locPoint->myIconAlpha << 24 | 0xCC1100u, 2.0f, false);
    }
  if (InstanceTypeFlags::GetAddOnIconFlag())
    for (const PropAddOnPosContainer* locSlot : myAddOnPositions)
    {
      if (!locSlot->IsIconVisible())
        continue;
      const KC_Vector3f& locPosition = locSlot->GetWorldPosition();
      if (locSlot->IsHighlighted())
        aView->QueuePathIcon("myAddonHighlightedIcon", locPosition, 0xAAFFEC8Bu, 4.0f, false);
      else if (locSlot->IsSelected())
        aView->QueuePathIcon("myAddonIcon", locPosition, 0xAAB3EE3Au, 4.0f, false);
      else
        aView->QueuePathIcon("myAddonIcon", locPosition, (uint32_t)locSlot->GetIconAlpha() << 24 | 0xFFA500u, 2.0f, false);
    }
}

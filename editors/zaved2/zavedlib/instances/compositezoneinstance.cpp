/*
 * Keeps the representation shown exactly when the instance is visible: SetVisible passes a change
 * on at once, and SubDraw corrects a difference that arose in another way.
 */
#include "compositezoneinstance.h"

#include "sy3d_rep.h"

CompositeZoneInstance::CompositeZoneInstance(ZavedWorld* aWorld, VelmType* aData)
  : Instance(aWorld, aData)
  , myRep(nullptr)
{
}

void CompositeZoneInstance::SubDraw(ZavedRender*)
{
  if (!myRep || myRep->IsShown() == IsVisible())
    return;
  if (IsVisible())
    myRep->Show(false);
  else
    myRep->Hide();
}

void CompositeZoneInstance::SetVisible(bool aVisibleFlag)
{
  Instance::SetVisible(aVisibleFlag);
  if (!myRep)
    return;
  if (aVisibleFlag)
    myRep->Show(false);
  else
    myRep->Hide();
}

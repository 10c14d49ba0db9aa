/*
 * Passes opacity, size, falloff and mask type from the brush bars to the editor through a
 * replaceable set of function pointers. Each value has a BrushValuePair joining an edit and a
 * slider, and values set by code go through WriteEdit so that they take the same path as typed
 * ones. The hooks are shared by all floaters, not held per object. A type change also switches the
 * opacity and falloff controls and is announced before the cutout note is updated.
 */
#include "cdlgmaskbrushoptionsfloater.h"

#include "guidispatcher.h"
#include "zavedcontrolsink.h"
#include "zavedfacade.h"
#include "zavedmasktype.h"
#include "zavednumbertext.h"

#include <cmath>

const char* const CDlgMaskBrushOptionsFloater::ourTypeTexts[2] = {"Splatting masks", "Terrain cutout mask"};
const char* const CDlgMaskBrushOptionsFloater::ourCutoutNote =
  "Note: Terrain cutout changes to will not be applied to actual ground texture before re-rendering of the tile";

namespace
{
  void locSetOpacity(float aFraction)
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->SetMaskBrushValue(aFraction);
  }
  void locSetSize(float aSize)
  {
    // The editor takes a whole radius, so the cast drops any fraction.
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->SetMaskBrushRadius(int(aSize));
  }
  void locSetFalloff(float aFraction)
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->SetMaskBrushHardness(aFraction);
  }
  void locNotifyType(int aType)
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetDispatcher()->NotifyMaskBrushOptionChanged(aType);
  }

  MaskBrushHooks locDefaults()
  {
    MaskBrushHooks locHooks;
    locHooks.mySetOpacity = &locSetOpacity;
    locHooks.mySetSize = &locSetSize;
    locHooks.mySetFalloff = &locSetFalloff;
    locHooks.myNotifyMaskTypeChanged = &locNotifyType;
    return locHooks;
  }

  MaskBrushHooks locHooks = locDefaults();

  // The value pairs are given these forwarders at construction, not the hooks themselves. As
  // locHooks is looked up on each call, SetHooks also takes effect for floaters that already
  // exist.
  void locOpacity(float aValue) { locHooks.mySetOpacity(aValue); }
  void locSize(float aValue) { locHooks.mySetSize(aValue); }
  void locFalloff(float aValue) { locHooks.mySetFalloff(aValue); }

  int locPercent(float aFraction)
  {
    // Rounds to the nearest percent: 0.126 gives 13, where a plain cast would give 12.
    return int(std::lround(aFraction * 100.0f));
  }
}

void CDlgMaskBrushOptionsFloater::SetHooks(const MaskBrushHooks& someHooks)
{
  // A null member falls back to the editor's own function, so the hooks are never null when
  // called, and passing an empty MaskBrushHooks restores the defaults.
  const MaskBrushHooks locDefault = locDefaults();
  locHooks.mySetOpacity = someHooks.mySetOpacity ? someHooks.mySetOpacity : locDefault.mySetOpacity;
  locHooks.mySetSize = someHooks.mySetSize ? someHooks.mySetSize : locDefault.mySetSize;
  locHooks.mySetFalloff = someHooks.mySetFalloff ? someHooks.mySetFalloff : locDefault.mySetFalloff;
  locHooks.myNotifyMaskTypeChanged =
    someHooks.myNotifyMaskTypeChanged ? someHooks.myNotifyMaskTypeChanged : locDefault.myNotifyMaskTypeChanged;
}

CDlgMaskBrushOptionsFloater::CDlgMaskBrushOptionsFloater(bool aTypeFlag)
  : myTypeFlag(aTypeFlag), myOpacity(EDIT_OPACITY, SLIDER_OPACITY, 100, 0.01f, &locOpacity),
    mySize(EDIT_SIZE, SLIDER_SIZE, 128, 1.0f, &locSize), myFalloff(EDIT_FALLOFF, SLIDER_FALLOFF, 100, 0.01f, &locFalloff)
{
}

void CDlgMaskBrushOptionsFloater::Bind(ZavedControlSink* aSink)
{
  mySink = aSink;
  myOpacity.Bind(aSink);
  mySize.Bind(aSink);
  myFalloff.Bind(aSink);
}

void CDlgMaskBrushOptionsFloater::InitControls()
{
  myOpacity.InitControls();
  mySize.InitControls();
  myFalloff.InitControls();
}

void CDlgMaskBrushOptionsFloater::WriteEdit(BrushValuePair& aPair, int aValue)
{
  // Writing an edit raises its change: the value goes on to the editor.
  const KC_String locText = ZavedNumberText::FormatInt(aValue);
  if (mySink)
    mySink->SetText(aPair.GetEditId(), locText);
  // The pair is told directly as well, so the value goes on even when no sink is bound.
  aPair.OnEditChange(locText);
}

void CDlgMaskBrushOptionsFloater::LoadData()
{
  WriteEdit(myOpacity, 10);
  WriteEdit(myFalloff, 50);
  WriteEdit(mySize, 10);
  if (myTypeFlag)
    myType = ZavedMaskType::Get();
}

void CDlgMaskBrushOptionsFloater::OnShow(float anOpacity, int aSize, float aFalloff)
{
  // The type goes first because choosing the cutout writes 100 to opacity and falloff. The values
  // passed in are written afterwards and are the ones that remain.
  if (myTypeFlag)
    OnTypeChosen(ZavedMaskType::Get());
  WriteEdit(myOpacity, locPercent(anOpacity));
  WriteEdit(myFalloff, locPercent(aFalloff));
  WriteEdit(mySize, aSize);
}

void CDlgMaskBrushOptionsFloater::OnTypeChosen(int aType)
{
  if (!myTypeFlag)
    return;
  // Anything other than the cutout counts as splatting, including a -1.
  myType = aType == ZavedMaskType::TERRAIN_CUTOUT ? ZavedMaskType::TERRAIN_CUTOUT : ZavedMaskType::SPLATTING;
  const bool locSplatting = myType == ZavedMaskType::SPLATTING;
  myOpacity.Enable(locSplatting);
  myFalloff.Enable(locSplatting);
  // The cutout is painted at full opacity and falloff with both controls disabled. Going back to
  // splatting enables them but leaves the 100s, as the earlier values are not stored.
  if (!locSplatting)
  {
    WriteEdit(myOpacity, 100);
    WriteEdit(myFalloff, 100);
  }
  // Must come before the note is updated. This method does not set ZavedMaskType itself;
  // CDlgMaskOverview does so on the type change event, and the note's visibility below is read
  // from there.
  locHooks.myNotifyMaskTypeChanged(myType);
  if (mySink)
    mySink->Show(CUTOUT_NOTE, ZavedMaskType::Get() == ZavedMaskType::TERRAIN_CUTOUT);
}

BrushValuePair* CDlgMaskBrushOptionsFloater::Pair(int aControlId)
{
  // Either id of a pair finds it, so EDIT_SIZE and SLIDER_SIZE both give mySize. Other ids give
  // null, which the callers ignore.
  for (BrushValuePair* locPair : {&myOpacity, &mySize, &myFalloff})
    if (locPair->GetEditId() == aControlId || locPair->GetSliderId() == aControlId)
      return locPair;
  return nullptr;
}

void CDlgMaskBrushOptionsFloater::OnEditChange(int anEditId, const char* aText)
{
  if (BrushValuePair* locPair = Pair(anEditId))
    locPair->OnEditChange(aText);
}

void CDlgMaskBrushOptionsFloater::OnSlider(int aSliderId, int aPosition)
{
  if (BrushValuePair* locPair = Pair(aSliderId))
    locPair->OnSlider(aPosition);
}

/*
 * Connects the terrain brush controls to the editor through locHooks, one table of function
 * pointers shared by every floater. LoadData builds the brush entries, picks the selected one and
 * finishes with UpdatePressure, which shows the current tool's pressure. User input takes the
 * opposite way, from the handlers through the hooks into the editor. Without a bound sink the
 * hooks are still called and just the control updates are skipped.
 */
#include "cdlgbrushoptionsfloater.h"

#include "brush.h"
#include "groundbrush.h"
#include "kc_debug.h"
#include "zavedcontrolsink.h"
#include "zavedfacade.h"
#include "zavednumbertext.h"

#include <filesystem>

namespace
{
  // Null while no facade exists; the default hooks then answer 0, false or -1, and the setters do
  // nothing.
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // The lambdas capture nothing, which is what lets them convert to the plain function pointers of
  // TerrainBrushHooks.
  TerrainBrushHooks locDefaults()
  {
    TerrainBrushHooks locHooks;
    locHooks.myGetNumBrushes = [] { return locFacade() ? locFacade()->GetBrushCount() : 0; };
    locHooks.myGetBrush = [](int anIndex, KC_String& aName, KC_String& aPicture) {
      GroundBrush* locBrush = locFacade() ? locFacade()->GetBrush(anIndex) : nullptr;
      if (!locBrush)
        return false;
      aName = locBrush->GetName();
      aPicture = locBrush->GetFileName();
      return true;
    };
    // The index is found by comparing brush pointers; -1 means that no listed brush is the current
    // one.
    locHooks.myGetCurrentBrush = [] {
      ZavedFacade* locEditor = locFacade();
      if (!locEditor)
        return -1;
      for (int i = 0; i < locEditor->GetBrushCount(); ++i)
        if (locEditor->GetBrush(i) == locEditor->GetCurrentBrush())
          return i;
      return -1;
    };
    locHooks.mySetCurrentBrush = [](int anIndex) {
      if (locFacade())
        locFacade()->SelectBrush(anIndex);
    };
    locHooks.myGetPressure = [](int& aValue) { return locFacade() && locFacade()->GetCurrentToolPressure(aValue); };
    locHooks.mySetPressure = [](int aValue) {
      if (locFacade())
        locFacade()->SetCurrentToolPressure(aValue);
    };
    // Checks that the path names an existing regular file, without decoding the picture. The
    // error_code overload turns a failed file query into false instead of an exception.
    locHooks.myCanLoadPicture = [](const char* aPath) {
      std::error_code locError;
      return aPath && std::filesystem::is_regular_file(aPath, locError);
    };
    locHooks.myGetLockHeight = [] { return locFacade() && locFacade()->GetRetainInstanceHeightFlag(); };
    locHooks.mySetLockHeight = [](bool aFlag) {
      if (locFacade())
        locFacade()->SetRetainInstanceHeightFlag(aFlag);
    };
    return locHooks;
  }

  // Filling the table at static initialisation needs no facade, because each hook looks it up when
  // called.
  TerrainBrushHooks locHooks = locDefaults();
}

// A null member selects the default hook, not the one set before, so passing an empty
// TerrainBrushHooks restores all defaults.
void CDlgBrushOptionsFloater::SetHooks(const TerrainBrushHooks& someHooks)
{
  const TerrainBrushHooks locDefault = locDefaults();
  locHooks.myGetNumBrushes = someHooks.myGetNumBrushes ? someHooks.myGetNumBrushes : locDefault.myGetNumBrushes;
  locHooks.myGetBrush = someHooks.myGetBrush ? someHooks.myGetBrush : locDefault.myGetBrush;
  locHooks.myGetCurrentBrush = someHooks.myGetCurrentBrush ? someHooks.myGetCurrentBrush : locDefault.myGetCurrentBrush;
  locHooks.mySetCurrentBrush = someHooks.mySetCurrentBrush ? someHooks.mySetCurrentBrush : locDefault.mySetCurrentBrush;
  locHooks.myGetPressure = someHooks.myGetPressure ? someHooks.myGetPressure : locDefault.myGetPressure;
  locHooks.mySetPressure = someHooks.mySetPressure ? someHooks.mySetPressure : locDefault.mySetPressure;
  locHooks.myCanLoadPicture = someHooks.myCanLoadPicture ? someHooks.myCanLoadPicture : locDefault.myCanLoadPicture;
  locHooks.myGetLockHeight = someHooks.myGetLockHeight ? someHooks.myGetLockHeight : locDefault.myGetLockHeight;
  locHooks.mySetLockHeight = someHooks.mySetLockHeight ? someHooks.mySetLockHeight : locDefault.mySetLockHeight;
}

void CDlgBrushOptionsFloater::InitControls()
{
  if (mySink)
    mySink->SetSliderRange(SLIDER_PRESSURE, 0, 100);
}

void CDlgBrushOptionsFloater::LoadData()
{
  myEntries.RemoveAll();
  mySelectedEntry = -1;
  const int locCurrent = locHooks.myGetCurrentBrush();
  for (int i = 0; i < locHooks.myGetNumBrushes(); ++i)
  {
    Entry locEntry;
    if (!locHooks.myGetBrush(i, locEntry.myName, locEntry.myPicture))
      continue;
    if (!locHooks.myCanLoadPicture(locEntry.myPicture))
    {
      KC_ERROR("Could not load brush preview image");
      continue;
    }
    // The entry keeps its brush's index: a brush left out shifts no other.
    locEntry.myBrush = i;
    // The count before Add is the index this entry is about to get. If brush 1 of 0..2 has no
    // picture and brush 2 is current, brush 2 becomes entry 1 and that entry is selected.
    if (i == locCurrent)
      mySelectedEntry = myEntries.Count();
    myEntries.Add(locEntry);
  }
  // When the current brush has no entry, the first one is shown as selected; the editor's own
  // brush is not changed here.
  if (mySelectedEntry < 0 && myEntries.Count() > 0)
    mySelectedEntry = 0;
  if (mySink)
    mySink->SetChecked(LOCK_HEIGHT, locHooks.myGetLockHeight());
  UpdatePressure();
}

void CDlgBrushOptionsFloater::OnLockHeightClicked(bool aCheckFlag)
{
  locHooks.mySetLockHeight(aCheckFlag);
}

void CDlgBrushOptionsFloater::OnShowWindow(bool aShowFlag)
{
  if (mySink)
    mySink->SetChecked(LOCK_HEIGHT, locHooks.myGetLockHeight());
  if (aShowFlag)
    UpdatePressure();
}

void CDlgBrushOptionsFloater::OnBrushSelected(int anIndex)
{
  if (anIndex < 0 || anIndex >= myEntries.Count())
    return;
  mySelectedEntry = anIndex;
  // Passes the stored brush index, since list positions differ from it once a brush was left out.
  locHooks.mySetCurrentBrush(myEntries[anIndex].myBrush);
}

void CDlgBrushOptionsFloater::OnEditChange(const char* aText)
{
  int locValue = 0;
  // Text that does not parse as a whole number leaves both pressure and slider as they were.
  if (!ZavedNumberText::ParseInt(aText, locValue))
    return;
  // The editor limits or scales the pressure per tool.
  locHooks.mySetPressure(locValue);
  // Only the slider is limited to its range: for a typed 150 the hook receives 150 and the slider
  // stands at 100.
  if (mySink)
    mySink->SetSliderPos(SLIDER_PRESSURE, locValue < 0 ? 0 : (locValue > 100 ? 100 : locValue));
}

void CDlgBrushOptionsFloater::OnSlider(int aPosition)
{
  const KC_String locText = ZavedNumberText::FormatInt(aPosition);
  if (mySink)
    mySink->SetText(EDIT_PRESSURE, locText);
  // Takes the same path as typed text, so dragging the slider also sets the editor's pressure.
  OnEditChange(locText);
}

void CDlgBrushOptionsFloater::UpdatePressure()
{
  int locValue = 0;
  const bool locTakesPressure = locHooks.myGetPressure(locValue);
  // A tool without pressure shows 0 in the disabled controls, whatever the hook may have left in
  // the variable.
  if (!locTakesPressure)
    locValue = 0;
  if (!mySink)
    return;
  mySink->Enable(SLIDER_PRESSURE, locTakesPressure);
  mySink->Enable(EDIT_PRESSURE, locTakesPressure);
  mySink->SetText(EDIT_PRESSURE, ZavedNumberText::FormatInt(locValue));
  mySink->SetSliderPos(SLIDER_PRESSURE, locValue < 0 ? 0 : (locValue > 100 ? 100 : locValue));
}

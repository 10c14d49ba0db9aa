/*
 * Adapts a UI-layer window to the editor's window persister. Persist and Restore hand this object
 * to the persister, which calls back its size, position, visibility and centring methods for the
 * groups in myPersistFlags. Without a window or a persister both report success and change
 * nothing; a failure in the persister shows a warning box. Centring is kept as a flag that is
 * checked against the window's present position when asked for.
 */
#include "zavedwindowplacement.h"

#include "kc_debug.h"
#include "ui_dialogs.h"
#include "zavedpersistor.h"

#include <cstdlib>

namespace
{
  EDC_GuiPersister* locPersister()
  {
    return ZavedPersistor::HasInstance() ? ZavedPersistor::GetInstance()->GetGuiPersister() : nullptr;
  }

  void locWarn(const char* aWhat, const KC_String& aName, const KC_String& aText)
  {
    KC_String locText = aText;
    // No text of the window's own was set, so the message is put together from aWhat and the name.
    if (locText.IsEmpty())
      locText.Format("%s%s", aWhat, aName.GetString());
    KC_ERROR("%s", locText.GetString());
    UI_MessageBox(nullptr, locText, "Warning!", UI_BOX_OK | UI_BOX_WARNING);
  }
}

ZavedWindowPlacement::ZavedWindowPlacement(const char* aName, int someFlags) : myName(aName ? aName : "")
{
  // Assigned in the body because the flags belong to the base, whose constructor has just selected
  // all four groups.
  myPersistFlags = someFlags;
}

void ZavedWindowPlacement::SetFailureTexts(const char* aPersistText, const char* aRestoreText)
{
  if (aPersistText)
    myPersistFailure = aPersistText;
  if (aRestoreText)
    myRestoreFailure = aRestoreText;
}

bool ZavedWindowPlacement::RestorePlace(bool aSizeFlag)
{
  const int32_t locFlags = myPersistFlags;
  // The persister reads the groups from this object, so they are narrowed for one call and put
  // back after it. The mask can only remove groups: a FIXED_SIZE window (1 | 4 = 5) asked for its
  // size too still restores its position alone, 5 & 3 = 1.
  myPersistFlags = locFlags & (aSizeFlag ? PERSIST_POSITION | PERSIST_SIZE : PERSIST_POSITION);
  const bool locRestored = Restore(-1, -1, -1, -1, false, false, false);
  myPersistFlags = locFlags;
  return locRestored;
}

bool ZavedWindowPlacement::Persist()
{
  EDC_GuiPersister* locStore = locPersister();
  if (!locStore || !myWindow)
    return true;
  if (locStore->Persist(*this))
    return true;
  locWarn("Failed to persist ", myName, myPersistFailure);
  return false;
}

bool ZavedWindowPlacement::Restore(int aLeft, int aTop, int aWidth, int aHeight, bool aVisibleFlag,
                                   bool aMaximizedFlag, bool aCenteredFlag)
{
  EDC_GuiPersister* locStore = locPersister();
  if (!locStore || !myWindow)
    return true;
  if (locStore->Restore(*this, aLeft, aTop, aWidth, aHeight, aVisibleFlag, aMaximizedFlag, aCenteredFlag))
    return true;
  locWarn("Failed to restore ", myName, myRestoreFailure);
  return false;
}

bool ZavedWindowPlacement::GetSize(int& aWidth, int& aHeight)
{
  if (!myWindow)
    return false;
  int x = 0, y = 0;
  UI_GetWindowRect(myWindow, &x, &y, &aWidth, &aHeight);
  return true;
}

bool ZavedWindowPlacement::GetPosition(int& aLeft, int& aTop)
{
  if (!myWindow)
    return false;
  int w = 0, h = 0;
  UI_GetWindowRect(myWindow, &aLeft, &aTop, &w, &h);
  return true;
}

bool ZavedWindowPlacement::IsVisible()
{
  return myWindow && UI_IsWindowShown(myWindow);
}

bool ZavedWindowPlacement::SetSize(int aWidth, int aHeight)
{
  // With both parts -1 there is nothing to change; a single -1 is passed on, and the position is
  // given as -1 to keep it.
  if (myWindow && (aWidth != -1 || aHeight != -1))
    UI_SetWindowRect(myWindow, -1, -1, aWidth, aHeight);
  return true;
}

bool ZavedWindowPlacement::SetPosition(int aLeft, int aTop)
{
  if (myWindow && (aLeft != -1 || aTop != -1))
    UI_SetWindowRect(myWindow, aLeft, aTop, -1, -1);
  return true;
}

bool ZavedWindowPlacement::SetVisible(bool aVisibleFlag)
{
  if (myShowFunction)
    myShowFunction(aVisibleFlag);
  else if (myWindow)
    UI_ShowWindow(myWindow, aVisibleFlag);
  return true;
}

void ZavedWindowPlacement::GetCentredPosition(int aParentX, int aParentY, int aParentWidth, int aParentHeight,
                                              int aWidth, int aHeight, int& anX, int& aY)
{
  // Half of the spare room goes on each side: a window 400 wide over a parent 800 wide at x = 100
  // lands at 100 + 200 = 300. A window larger than its parent overhangs on both sides.
  anX = aParentX + (aParentWidth - aWidth) / 2;
  aY = aParentY + (aParentHeight - aHeight) / 2;
}

bool ZavedWindowPlacement::GetCentredPosition(int& anX, int& aY) const
{
  // A window without a parent has nothing to be centred on; Center then leaves its place and its
  // flag alone.
  UI_Window locParent = myWindow ? UI_GetParentWindow(myWindow) : nullptr;
  if (!locParent)
    return false;
  int px = 0, py = 0, pw = 0, ph = 0, x = 0, y = 0, w = 0, h = 0;
  UI_GetWindowRect(locParent, &px, &py, &pw, &ph);
  UI_GetWindowRect(myWindow, &x, &y, &w, &h);
  GetCentredPosition(px, py, pw, ph, w, h, anX, aY);
  return true;
}

void ZavedWindowPlacement::Center()
{
  int x = 0, y = 0;
  if (!GetCentredPosition(x, y))
    return;
  UI_SetWindowRect(myWindow, x, y, -1, -1);
  myCenteredFlag = true;
}

bool ZavedWindowPlacement::IsCentered()
{
  int cx = 0, cy = 0;
  // The centre is worked out anew from the parent's present rectangle, so a parent that moves
  // without this window ends the centring too. Once the flag is cleared, only Center in this class
  // sets it again, even if the user moves the window back.
  if (!myCenteredFlag || !GetCentredPosition(cx, cy))
    return false;
  int x = 0, y = 0;
  GetPosition(x, y);
  // Moved away since it was centred: no longer.
  myCenteredFlag = abs(x - cx) <= 2 && abs(y - cy) <= 2;
  return myCenteredFlag;
}

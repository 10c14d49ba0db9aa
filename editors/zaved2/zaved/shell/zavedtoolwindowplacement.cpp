/*
 * Reads and moves a tool window through two callbacks given at construction: one yields the
 * window's current handle, the other shows or hides it. No handle is stored, so the getters and
 * setters ask for it afresh and return false when there is none. Center() places the window over
 * its parent and sets myCenteredFlag, which IsCentered() later checks against where the window
 * really stands.
 */
#include "zavedtoolwindowplacement.h"

#include <cstdlib>

ZavedToolWindowPlacement::ZavedToolWindowPlacement(const char* aPersistName,
                                                   std::function<UI_Window()> aWindowFunction,
                                                   std::function<void(bool)> aShowFunction)
  : myPersistName(aPersistName), myWindowFunction(std::move(aWindowFunction)), myShowFunction(std::move(aShowFunction))
{
  // The tool windows neither scroll nor resize: position and visibility.
  myPersistFlags = PERSIST_POSITION | PERSIST_VISIBILITY;
}

bool ZavedToolWindowPlacement::GetSize(int& aWidth, int& aHeight)
{
  UI_Window w = Window();
  if (!w)
    return false;
  // UI_GetWindowRect fills all four numbers, so the position that is not wanted goes into locals.
  int x = 0, y = 0;
  UI_GetWindowRect(w, &x, &y, &aWidth, &aHeight);
  return true;
}

bool ZavedToolWindowPlacement::GetPosition(int& aLeft, int& aTop)
{
  UI_Window w = Window();
  if (!w)
    return false;
  int locWidth = 0, locHeight = 0;
  UI_GetWindowRect(w, &aLeft, &aTop, &locWidth, &locHeight);
  return true;
}

bool ZavedToolWindowPlacement::IsVisible()
{
  UI_Window w = Window();
  return w && UI_IsWindowShown(w);
}

bool ZavedToolWindowPlacement::SetSize(int aWidth, int aHeight)
{
  UI_Window w = Window();
  if (!w)
    return false;
  if (aWidth != -1 || aHeight != -1)
    UI_SetWindowRect(w, -1, -1, aWidth, aHeight);
  return true;
}

bool ZavedToolWindowPlacement::SetPosition(int aLeft, int aTop)
{
  UI_Window w = Window();
  if (!w)
    return false;
  if (aLeft != -1 || aTop != -1)
    UI_SetWindowRect(w, aLeft, aTop, -1, -1);
  return true;
}

bool ZavedToolWindowPlacement::SetVisible(bool aVisibleFlag)
{
  // Without a show function the window is left alone and the call fails, since showing it directly
  // would bypass the owner.
  if (!Window() || !myShowFunction)
    return false;
  myShowFunction(aVisibleFlag);
  return true;
}

void ZavedToolWindowPlacement::GetCentredPosition(int aParentX, int aParentY, int aParentWidth, int aParentHeight,
                                                  int aWidth, int aHeight, int& anX, int& aY)
{
  // Half the spare room goes on each side: a parent at 100, 800 wide, puts a window 300 wide at
  // 100 + 500 / 2 = 350. A window wider than its parent gets a negative share and starts before
  // the parent's edge.
  anX = aParentX + (aParentWidth - aWidth) / 2;
  aY = aParentY + (aParentHeight - aHeight) / 2;
}

bool ZavedToolWindowPlacement::GetCentredPosition(int& anX, int& aY) const
{
  UI_Window w = Window();
  UI_Window locParent = w ? UI_GetParentWindow(w) : nullptr;
  if (!locParent)
    return false;
  int px = 0, py = 0, pw = 0, ph = 0, x = 0, y = 0, ww = 0, wh = 0;
  UI_GetWindowRect(locParent, &px, &py, &pw, &ph);
  UI_GetWindowRect(w, &x, &y, &ww, &wh);
  GetCentredPosition(px, py, pw, ph, ww, wh, anX, aY);
  return true;
}

void ZavedToolWindowPlacement::Center()
{
  int x = 0, y = 0;
  if (!GetCentredPosition(x, y))
    return;
  UI_SetWindowRect(Window(), x, y, -1, -1);
  myCenteredFlag = true;
}

bool ZavedToolWindowPlacement::IsCentered()
{
  int cx = 0, cy = 0;
  if (!myCenteredFlag || !GetCentredPosition(cx, cy))
    return false;
  // Two units of drift on either axis still count as centred. Beyond that the flag is cleared and
  // stays so until Center() runs again, even if the window is moved back.
  int x = 0, y = 0;
  GetPosition(x, y);
  // A window moved away since it was centred is no longer.
  myCenteredFlag = abs(x - cx) <= 2 && abs(y - cy) <= 2;
  return myCenteredFlag;
}

/*
 * Snaps a toolkit window once its move has ended: OnMoving adjusts the landed rectangle, and the
 * window follows if that changed it.
 */
#include "zavedsnapwindow.h"

SnapRect ZavedSnapWindow::GetSnapRect() const
{
  int x = 0, y = 0, w = 0, h = 0;
  if (myWindow)
    UI_GetWindowRect(myWindow, &x, &y, &w, &h);
  return {x, y, x + w, y + h};
}

void ZavedSnapWindow::MoveWindow(int anX, int aY)
{
  if (!myWindow)
    return;
  // Makes OnMoved return at once if the toolkit reports this move during the call.
  myMovingFlag = true;
  UI_SetWindowRect(myWindow, anX, aY, -1, -1);
  myMovingFlag = false;
}

void ZavedSnapWindow::OnMoved()
{
  if (myMovingFlag || !myWindow)
    return;
  const SnapRect locLanded = GetSnapRect();
  SnapRect locRect = locLanded;
  OnMoving(locRect, false);
  if (!(locRect == locLanded))
    MoveWindow(locRect.myLeft, locRect.myTop);
}

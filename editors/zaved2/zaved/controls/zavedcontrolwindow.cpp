/*
 * Forwards each sink call to the UI layer's function for the same operation, giving it the window
 * set at construction or by SetWindow. Every method tests that window first: while it is null a
 * call does nothing and is not kept for later, so whatever was shown before the window was set has
 * to be sent again.
 */
#include "zavedcontrolwindow.h"

#include "ui_controls.h"

void ZavedControlWindow::SetText(int anId, const char* aText)
{
  if (myWindow)
    UI_SetControlText(myWindow, anId, aText);
}

void ZavedControlWindow::SetSliderRange(int anId, int aMin, int aMax)
{
  if (myWindow)
    UI_SetSliderRange(myWindow, anId, aMin, aMax);
}

void ZavedControlWindow::SetSliderPos(int anId, int aPosition)
{
  if (myWindow)
    UI_SetSliderPos(myWindow, anId, aPosition);
}

void ZavedControlWindow::Enable(int anId, bool anEnableFlag)
{
  if (myWindow)
    UI_EnableControl(myWindow, anId, anEnableFlag);
}

void ZavedControlWindow::Show(int anId, bool aShowFlag)
{
  if (myWindow)
    UI_ShowControl(myWindow, anId, aShowFlag);
}

void ZavedControlWindow::SetChecked(int anId, bool aCheckFlag)
{
  if (myWindow)
    UI_SetControlChecked(myWindow, anId, aCheckFlag);
}

void ZavedControlWindow::SetFaceColour(int anId, uint32_t aColour)
{
  if (myWindow)
    UI_SetControlColour(myWindow, anId, aColour);
}

void ZavedControlWindow::ClearFace(int anId)
{
  if (myWindow)
    UI_ClearControlColour(myWindow, anId);
}

// Bitmap buttons for the tool windows: three pictures (normal, under the
// mouse, checked) drawn with magenta 0xFF00FF transparent, the checked state
// of a radio button (one group per window) or of a check box, a tooltip, and
// an optional hold time after which the button tells UI_NOTE_HELD and the
// release that follows does not click it. Push buttons that click on the
// release serve the pop-out rows. A label given with UI_SetControlText is
// drawn centred over the picture. UI thread only.
#pragma once

#include "ui_controls.h"

enum UI_BitmapButtonKind
{
  UI_BITMAP_RADIO,      // checking one unchecks the window's other radio buttons
  UI_BITMAP_CHECK,      // a click toggles it
  UI_BITMAP_PUSH,       // no checked state; clicks on the release of the left button
};

bool UI_AddBitmapButton(UI_Window aWindow, int aKind, int aControlId, int anX, int aY, int aWidth, int aHeight);
// someNormal, someHot, someChecked: aWidth x aHeight pixels 0xRRGGBB each.
void UI_SetButtonBitmaps(UI_Window aWindow, int aControlId, const uint32_t* someNormal, const uint32_t* someHot,
                         const uint32_t* someChecked, int aWidth, int aHeight);
// 0 switches the hold off.
void UI_SetButtonHoldTime(UI_Window aWindow, int aControlId, int aMilliseconds);

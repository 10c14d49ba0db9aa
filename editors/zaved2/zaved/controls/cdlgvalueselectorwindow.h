// The value selector's window: the prompt, the text or picture combo box and
// OK and Cancel in a small modal window. In picture mode each entry's
// picture is a KC_Image (8 bits a channel, RGB or RGBA) that the caller
// keeps. Installed as the selector's run function at start-up.
#pragma once

#include "cdlgvalueselector.h"

// Runs aSelector modally; true on OK.
bool ZavedRunValueSelectorWindow(CDlgValueSelector& aSelector);
void ZavedInstallValueSelectorWindow();

// A tool window run as a modal dialog: shown over its owner with every other
// top-level window disabled, the caller waiting in a nested event loop until
// the window's own handlers end it. UI thread only.
#pragma once

#include "ui_window.h"

// Shows aWindow (a tool window, ui_controls.h) and runs until UI_EndModal is
// called for it; answers the code given there, -1 for no window. The window
// is hidden again, not destroyed.
int UI_RunModal(UI_Window aWindow);
// Ends aWindow's modal run with aCode once the current handler returns;
// nothing when it is not running.
void UI_EndModal(UI_Window aWindow, int aCode);
bool UI_IsModalRunning(UI_Window aWindow);

// A tool window's help button: a small "?" in a corner of its client area
// (the toolkit's windows cannot carry one in their title bar); a click on it
// opens the window's topic of the manual through the dialogs' help function.
#pragma once

#include "ui_window.h"

enum { ZAVED_HELP_BUTTON_ID = 9, ZAVED_HELP_BUTTON_SIZE = 24 };

// Top right (a caption's place) or bottom right of the client area.
bool ZavedAddHelpButton(UI_Window aWindow, int aClientWidth, int aClientHeight, bool aBottomFlag);
// True when the note was a click on the help button, aTopic then opened.
bool ZavedOnHelpButton(int aControlId, int aNote, int aTopic);

// The shell's message boxes: every box text also goes to the debug output
// and to stderr (the record of what the user was told), then the box is
// shown on the UI thread.
#pragma once

#include "ui_dialogs.h"

int ZavedShellBox(const char* aText, const char* aCaption, int aStyle);
// Only the record of a box the layer shows itself (a form's refusal).
void ZavedShellNote(const char* aText, const char* aCaption);

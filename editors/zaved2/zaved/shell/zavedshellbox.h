// The shell's message boxes: every box text also goes to the debug output
// and to stderr (the record of what the user was told), then the box is
// shown on the UI thread.
#pragma once

#include "ui_dialogs.h"

int ZavedShellBox(const char* aText, const char* aCaption, int aStyle);
// Only the record of a box the layer shows itself (a form's refusal).
void ZavedShellNote(const char* aText, const char* aCaption);
// The open or save box of ui_dialogs.h that gives the working folder back
// as it was when the box opened (the editor's relative paths rely on it),
// whether a file was chosen or not.
std::string ZavedFileBox(UI_Window aParent, bool anOpenFlag, const char* aCaption, const char* aFolder,
                         const char* aName, const char* aFilter);

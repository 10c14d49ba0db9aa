// The dialogs' shared helpers: the manual opened at a topic by number in the
// default browser, the radio-button helper, and the generic Velm editing
// (instance editor, value prompt, file browser) of zavedvelmeditor.h.
#pragma once

#include "kc_string.h"
#include "ui_window.h"

class VelmType;

namespace ZavedGuiUtils
{
  // The manual's folder below the working folder; its pages are HTML files.
  extern const char* const MANUAL_PATH;
  // The page of a topic ("<manual>/reference/Introduction/Introduction.htm");
  // the manual's start page "<manual>/index.htm" for a topic not in the table.
  KC_String GetHelpPage(unsigned int aTopic);
  // Opens the topic's page; false (and the error line "Could not open help
  // file!") when the page is missing or no browser starts.
  bool ShowHelp(unsigned int aTopic);
  // The first checked of aCount flags' ids, or 0.
  int GetCheckedButton(const int* someIds, const bool* someChecked, int aCount);

  // The instance editor on an instance of the open map's world (its name
  // space and types); the editor's result. No map open: 0, nothing shown.
  int EditVelmInstance(VelmType* anInstance, UI_Window aParent);
  // As ZavedVelmEditor's.
  KC_String EditValue(const char* anInitialValue, const char* aCaption);
  bool BrowseDirectory(const char* aRootFolder, const char* aCurrentValue, const char* anExtension,
                       KC_String& aPathOut);
}

// The editor's generic Velm editing: an instance editor (every member a row
// of a property grid, members with members of their own as groups, legal
// values of an enumeration as choices, "TRUE"/"FALSE" flags as check
// boxes), a one-line value prompt and a file browser below a root folder.
// Each runs modally on the UI thread.
#pragma once

#include "kc_string.h"
#include "ui_propertygrid.h"
#include "ui_window.h"

#include <vector>

class VelmNameSpace;
class VelmType;
class VelmTypeManager;

namespace ZavedVelmEditor
{
  enum
  {
    EDIT_CANCELLED = 0,
    EDIT_APPLIED = 1,
    EDIT_REFUSED = -1, // a value the member does not take (the others are applied)
  };
  // The rows of anInstance's members, depth first (legal values from aTypes).
  std::vector<UI_PropertyRow> MakeRows(VelmType* anInstance, const VelmTypeManager& aTypes);
  // Assigns every row whose value changed to its member; EDIT_REFUSED when a
  // member refused its value or a choice is not a legal value (reported as
  // an error; the member keeps its old one).
  int ApplyRows(VelmType* anInstance, const VelmTypeManager& aTypes, const std::vector<UI_PropertyRow>& someRows);

  // The instance's rows in a property grid captioned with its name.
  int EditVelmInstance(VelmType* anInstance, VelmNameSpace& aNameSpace, VelmTypeManager& aTypeManager,
                       UI_Window aParent);
  // The entered text; empty when nothing was entered or the prompt was cancelled.
  KC_String EditValue(const char* anInitialValue, const char* aCaption);
  // A file with anExtension chosen below aRootFolder, starting at
  // aCurrentValue (a path below the root): the full path, which begins with
  // the root and a separator; false when cancelled or when the file chosen
  // lies outside the root.
  bool BrowseDirectory(const char* aRootFolder, const char* aCurrentValue, const char* anExtension,
                       KC_String& aPathOut);
}

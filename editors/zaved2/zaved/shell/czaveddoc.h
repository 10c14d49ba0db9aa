// The editor's one document: the open map's path, title and modified flag,
// and the new, open and save operations that go through the facade. A save
// that fails is reported and leaves the map modified; an untitled map is
// saved through Save Map As.
#pragma once

#include "kc_string.h"

class CZAVEdDoc
{
public:
  bool IsModified() const { return myModifiedFlag; }
  void SetModifiedFlag(bool aFlag);
  const KC_String& GetPathName() const { return myPathName; }
  const KC_String& GetTitle() const { return myTitle; }
  // With anAddToRecentFlag the path also goes first on the recent-file list.
  void SetPathName(const char* aPath, bool anAddToRecentFlag = false);
  void SetTitle(const char* aTitle);

  // The framework's New after a map was made (or at start-up): empties the
  // document and names it after the facade's map.
  bool OnNewDocument();
  bool OnOpenDocument(const char* aPath);
  // True when the map was saved; false (problems shown, still modified) when not.
  bool OnSaveDocument(const char* aPath);
  // Asks "Save changes to ..." when modified; false when the user cancelled
  // or a chosen save failed.
  bool SaveModified();
  bool OnFileSave();
  bool OnFileSaveAs();

  bool myShowProgressFlag = true;

private:
  KC_String MapNameOfPath() const;
  bool myModifiedFlag = false;
  KC_String myPathName;
  KC_String myTitle = "Untitled";
};

// The editor's list of recently used maps: at most four paths, newest first,
// kept in the user's registry below the editor's profile key, in the key
// "Recent File List" as the texts "File1" to "File4", and shown on the File
// menu as numbered items ("&1 " and the path, shortened to 30 characters)
// with the commands 57616 to 57619. With no entry the menu holds one
// disabled item "Recent File".
#pragma once

#include "kc_string.h"
#include "ui_window.h"

class ZavedRecentFiles
{
public:
  enum
  {
    MAX_COUNT = 4,
    FIRST_COMMAND = 57616,
    MAX_DISPLAY_LENGTH = 30,
  };
  static const char* const ourKeyName;
  static const char* const ourEmptyText;

  // aProfileKey: the editor's key below the current user ("SOFTWARE\Korvane\ZAVEd").
  explicit ZavedRecentFiles(const char* aProfileKey) : myProfileKey(aProfileKey) {}

  // Reads the list; missing, empty and repeated entries are skipped.
  void Load();
  // Writes the list (and removes entries that are no longer held); false
  // when the registry could not be written. A path of 255 characters or
  // more cannot be stored and is left out.
  bool Save() const;

  // Puts aPath first; a path naming the same file (letter case and either
  // separator aside) moves up instead of appearing twice; the oldest entry
  // drops out of a full list.
  void Add(const char* aPath);
  void Remove(int anIndex);
  int GetCount() const { return myCount; }
  const KC_String& GetPath(int anIndex) const;
  // The command of entry anIndex, and the entry of a command (-1 when it is none).
  static int GetCommand(int anIndex) { return FIRST_COMMAND + anIndex; }
  static int GetIndex(int aCommand);

  // "&1 " and the shortened path, its ampersands doubled.
  KC_String GetMenuText(int anIndex) const;
  // aPath when it has at most aMaxLength characters; else its first folder
  // ("/" for an absolute path), "..." and as many of its last parts as fit;
  // the file name alone when not even that fits.
  static KC_String ShortenPath(const char* aPath, int aMaxLength);

  // Makes the frame's items show the list; the first item must be on the
  // menu already (its command and any text).
  void UpdateMenu(UI_Window aFrame) const;

private:
  KC_String myProfileKey;
  KC_String myPaths[MAX_COUNT];
  int myCount = 0;
};

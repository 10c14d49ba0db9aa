// Finding files on disk the way the system names them: both "/" and "\"
// separate, and every name matches regardless of letter case. Folder listings
// are cached by lower-cased name and refreshed when a folder changes, so a
// lookup costs a few status calls once the folders are known.
#pragma once

#include "kc_string.h"

struct OS_FileStat;

class KF_DiskPath
{
public:
  // Turns aPath into the native path of what it names on disk. True when the
  // whole path exists; anOut is then its on-disk spelling (and *aStat, if
  // given, describes it). Otherwise anOut holds the leading folders that exist,
  // spelled as on disk, followed by the rest as given, so that a new file is
  // created in the existing folder under the name the caller chose.
  static bool Resolve(const char* aPath, KC_String& anOut, OS_FileStat* aStat = nullptr);

  // Drops every cached folder listing.
  static void Forget();
};

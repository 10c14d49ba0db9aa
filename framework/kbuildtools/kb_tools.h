// The file and folder functions of the asset build tools: existence and time
// stamps through the file layer, path text (folder and file, extensions),
// folders made along a path, copies, listings, the track-source stamp, and
// the joining of a name from data under a root folder that it cannot leave.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KB_Tools
{
public:
  enum
  {
    LIST_FILES = 1,
    LIST_FOLDERS = 2,
  };

  static bool FileExists(const char* aPath);
  static bool ChangeDirectory(const char* aPath);
  static bool RestoreStartingDirectory();
  static const KC_String& GetStartingDirectory();

  // 1: the first file is missing; 0: the second is; 2: the first is older;
  // 3: otherwise (same time or newer).
  static int CompareFileTimes(const char* aFirst, const char* aSecond);

  static void SplitPath(const char* aPath, KC_String& aFolderOut, KC_String& aFileOut);
  // The text after the last ".", lower-cased; false without one, or when the
  // only "." is the first character.
  static bool GetExtension(const char* aPath, KC_String& anExtensionOut);
  static bool ChangeExtension(const char* aPath, const char* anExtension, KC_String& aResultOut);

  static void CreatePath(const char* aPath);
  static void CreatePathUnder(const char* aRoot, const char* aPath);
  static bool CopyFileTo(const char* aFile, const char* aFromFolder, const char* aToFolder);

  static bool ListFolder(KC_GrowingArray<KC_String>& aList, const char* aFolder, const char* aSubstring, int someFlags);
  static bool ListFilesRecursive(KC_GrowingArray<KC_String>& aList, const char* aFolder, const char* aSubstring);
  // The names in aFolder (files only) that match aPattern ignoring case.
  static bool ListMatching(KC_GrowingArray<KC_String>& aList, const char* aFolder, const char* aPattern);

  // The five bytes "TS00" and a NUL, replacing the file.
  static bool WriteTrackSourceStamp(const char* aPath);

  // aRoot + "/" + aName + aSuffix, when aName stays below the root: relative,
  // no drive letter, no ".." part. False (with a logged error) otherwise.
  static bool JoinUnderRoot(const char* aRoot, const char* aName, const char* aSuffix, KC_String& anOut);

  // The C runtime's view of a file: size and modification time in seconds.
  static bool StatFile(const char* aPath, int64_t* aModTime, uint64_t* aSize);
};

// The last-write time of a file as two 32-bit halves; zero when the file is
// missing or cannot be read.
class KB_FileTime
{
public:
  KB_FileTime() : myLow(0), myHigh(0) {}
  explicit KB_FileTime(const char* aPath);

  bool IsSet() const { return myLow != 0 || myHigh != 0; }
  bool operator==(const KB_FileTime& anOther) const { return myLow == anOther.myLow && myHigh == anOther.myHigh; }
  bool operator!=(const KB_FileTime& anOther) const { return !(*this == anOther); }
  bool operator>(const KB_FileTime& anOther) const
  {
    return myHigh != anOther.myHigh ? myHigh > anOther.myHigh : myLow > anOther.myLow;
  }
  bool operator<=(const KB_FileTime& anOther) const { return !(*this > anOther); }

  uint32_t myLow;
  uint32_t myHigh;
};

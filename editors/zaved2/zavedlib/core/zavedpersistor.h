// The singleton through which the shell remembers its window placements (it
// owns the shell's GUI persister under one name), and the small text and
// angle routines the application's start-up and the landscape shader share.
#pragma once

#include "kc_string.h"

class EDC_GuiPersister;
class KF_File;

class ZavedPersistor
{
public:
  static ZavedPersistor* Create(const char* aName);
  static ZavedPersistor* GetInstance();
  static bool HasInstance() { return ourInstance != nullptr; }
  static void Destroy();
  EDC_GuiPersister* GetGuiPersister() const;
  const KC_String& GetName() const { return myName; }

private:
  explicit ZavedPersistor(const char* aName);
  ~ZavedPersistor();
  ZavedPersistor(const ZavedPersistor&) = delete;
  ZavedPersistor& operator=(const ZavedPersistor&) = delete;

  static ZavedPersistor* ourInstance;
  KC_String myName;
  EDC_GuiPersister* myGuiPersister;
};

// Removes trailing, then leading spaces, tabs and line feeds in place
// (carriage returns stay).
void TrimWhitespace(char* aText);
// The next line that is neither empty nor a "#" comment, trimmed, into
// aBuffer (room for 255 characters); lines past 254 characters are split.
// False at the end of the file.
bool ReadConfigLine(char* aBuffer, KF_File& aFile);
// Radians 0 .. 2 pi from the +z axis; a zero vector gives pi / 2.
float GetHeadingAngle(float anX, float aZ);
// Radians between the direction and its horizontal part, positive when it
// points down, within +-1.553343; 0 for a vertical direction.
float GetPitchAngle(float anX, float aY, float aZ);
// A name from map data as one plain file or folder name (KF_MakeBareFileName):
// the name cannot lead out of the folder it is joined to.
KC_String MakePlainFileName(const char* aName);

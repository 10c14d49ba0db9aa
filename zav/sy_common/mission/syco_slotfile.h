// Container slot files: where units sit in a building or vehicle (object
// slots, each optionally tied to a slot representation) and where they enter
// and leave (doors), read from the text file a container type names.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class ParseTool;

class SYCO_SlotFile
{
public:
  struct Entry
  {
    // The six "Key" values in file order: position x, y, z in the owner's
    // frame, then the three rotation values.
    float myValues[6];
    int mySlotRepIndex;  // -1 without one
    KC_String myText1;
    KC_String myText2;
  };

  // The caller owns the result; null when the file cannot be opened or an
  // entry lacks one of its six "Key" lines.
  static SYCO_SlotFile* Create(const char* aPath);
  SYCO_SlotFile();
  ~SYCO_SlotFile();
  SYCO_SlotFile(const SYCO_SlotFile&) = delete;
  SYCO_SlotFile& operator=(const SYCO_SlotFile&) = delete;

  int GetNumObjects() const { return myObjects.Count(); }
  int GetNumDoors() const { return myDoors.Count(); }
  const Entry& GetObject(int anIndex) const { return myObjects[anIndex]; }
  const Entry& GetDoor(int anIndex) const { return myDoors[anIndex]; }

private:
  bool Load(const char* aPath);

  KC_GrowingArray<Entry> myObjects;
  KC_GrowingArray<Entry> myDoors;
};

// What a failed save must give back: the save points members of the map's
// documents at the files it is writing (copies in the map folder, the
// compiled documents); when the save is dropped those files never come, so
// every value the save changed returns to what it was before. Only the
// instances that are still there are given back: those the save removed or
// made anew (the surround's records) are its own.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"

class VelmType;

class ZavedSaveRollback
{
public:
  ZavedSaveRollback() = default;
  ZavedSaveRollback(const ZavedSaveRollback&) = delete;
  ZavedSaveRollback& operator=(const ZavedSaveRollback&) = delete;

  // Remembers the value of every plain value at or below aRoot (may be null).
  void Record(VelmType* aRoot);
  // Gives every remembered value that is still at or below aRoot back, when
  // it changed; returns how many were.
  int Restore(VelmType* aRoot);
  int Count() const { return myValues.Count(); }

private:
  struct Value
  {
    VelmType* myInstance = nullptr;
    // The dotted path from the recorded root, so that an instance made anew
    // at a freed address is not taken for the old one.
    KC_String myPath;
    KC_String myValue;
  };

  void Walk(VelmType* anInstance, const KC_String& aPath, bool aRecordFlag, int& aRestored);

  KC_GrowingArray<Value> myValues{256, 256, true};
  KC_HashMap<const VelmType*, int> myIndex{511};
};

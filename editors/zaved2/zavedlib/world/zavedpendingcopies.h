// The copies of one save's pending files, made in two steps: every file is
// copied into a temporary beside its target first, then the disk is waited
// for once for all of them and each temporary is renamed over its target.
// A member names its target only once that target holds the copy.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class VelmType;

class ZavedPendingCopies
{
public:
  // One copy waiting for its rename.
  struct Entry
  {
    KC_String mySource;
    // The target as the map data names it, and its path on disk.
    KC_String myTarget;
    KC_String myDiskTarget;
    KC_String myTemp;
    intptr_t myHandle = -1;
    // Set to myTarget after the rename; either may be null.
    VelmType* myMember = nullptr;
    VelmType* mySecondMember = nullptr;
    bool myReportFlag = false;
  };

  ZavedPendingCopies() = default;
  // Drops the temporaries of copies not committed.
  ~ZavedPendingCopies();
  ZavedPendingCopies(const ZavedPendingCopies&) = delete;
  ZavedPendingCopies& operator=(const ZavedPendingCopies&) = delete;

  // Copies the disk file aDiskSource into a temporary beside aDiskTarget;
  // false (nothing changed) when the copy failed.
  bool Add(const char* aDiskSource, const char* aDiskTarget, const Entry& anEntry);
  // Whether a copy waits to be renamed onto aDiskPath.
  bool HasTarget(const char* aDiskPath) const;
  int Count() const { return myEntries.Count(); }

  // Waits for the data of every copy, then renames each over its target in
  // the order added and points its members at it. The copies that failed go
  // to aFailedOut (their targets and members unchanged). Empty afterwards.
  void Commit(KC_GrowingArray<Entry>& aFailedOut);
  // Drops every waiting copy; the targets stay as they were.
  void Discard();

private:
  KC_GrowingArray<Entry> myEntries{64, 64};
};

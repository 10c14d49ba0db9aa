/*
 * Holds each pending copy as an open temporary until the save either commits or discards the whole
 * list. An entry's handle tells who must clean up: while it is valid the temporary belongs to this
 * object, and Commit clears it as soon as the rename was tried. Both ways out empty the list, so
 * the destructor's Discard does nothing after a finished commit.
 */
#include "zavedpendingcopies.h"

#include "kc_debug.h"
#include "os_file.h"
#include "velmtype.h"

ZavedPendingCopies::~ZavedPendingCopies()
{
  Discard();
}

bool ZavedPendingCopies::Add(const char* aDiskSource, const char* aDiskTarget, const Entry& anEntry)
{
  char locTemp[4096];
  const OS_FileHandle locHandle = OS_FileCopyToTempBeside(aDiskSource, aDiskTarget, locTemp, sizeof(locTemp));
  if (locHandle == OS_INVALID_FILE_HANDLE)
  {
    KC_ERROR("Could not copy %s to %s: %s", aDiskSource, aDiskTarget, OS_FileLastErrorText());
    return false;
  }
  // The caller's entry supplies the names and members; the disk target, temporary and handle are
  // always filled in here.
  Entry locEntry(anEntry);
  locEntry.myDiskTarget = aDiskTarget;
  locEntry.myTemp = locTemp;
  locEntry.myHandle = locHandle;
  myEntries.Add(locEntry);
  return true;
}

bool ZavedPendingCopies::HasTarget(const char* aDiskPath) const
{
  for (int i = 0; i < myEntries.Count(); ++i)
    if (myEntries[i].myDiskTarget == aDiskPath)
      return true;
  return false;
}

void ZavedPendingCopies::Commit(KC_GrowingArray<Entry>& aFailedOut)
{
  for (int i = 0; i < myEntries.Count(); ++i)
  {
    Entry& locEntry = myEntries[i];
    const bool locOk = OS_FileCommitTemp(locEntry.myHandle, locEntry.myTemp, locEntry.myDiskTarget);
    locEntry.myHandle = OS_INVALID_FILE_HANDLE;
    if (!locOk)
    {
      KC_ERROR("Could not write %s: %s; the old file is unchanged", locEntry.myDiskTarget.GetString(),
               OS_FileLastErrorText());
      // The failed entry is copied out with its handle already cleared, so the receiver has no
      // temporary to drop.
      aFailedOut.Add(locEntry);
      continue;
    }
    if (locEntry.myMember)
      locEntry.myMember->Assign(locEntry.myTarget);
    if (locEntry.mySecondMember)
      locEntry.mySecondMember->Assign(locEntry.myTarget);
  }
  myEntries.RemoveAll();
}

void ZavedPendingCopies::Discard()
{
  for (int i = 0; i < myEntries.Count(); ++i)
    if (myEntries[i].myHandle != OS_INVALID_FILE_HANDLE)
      OS_FileDiscardTemp(myEntries[i].myHandle, myEntries[i].myTemp);
  myEntries.RemoveAll();
}

/*
 * Collects a thread's file writes, deletions and moves as entries keyed by target, and carries
 * them out on disk together in Commit. The open batch is found through a thread-local pointer,
 * which the constructor claims and Close gives up. Put keeps one entry per target, so a later
 * request replaces an earlier one. Entries that are not committed are dropped by Discard, which
 * the destructor also runs.
 */
#include "kf_writebatch.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "os_file.h"

namespace
{
  thread_local KF_WriteBatch* ourCurrentBatch = nullptr;
}

KF_WriteBatch::KF_WriteBatch() : myOpenFlag(false)
{
  if (ourCurrentBatch)
  {
    KC_ERROR("A batch of writes is already open on this thread; the new one takes no writes");
    return;
  }
  ourCurrentBatch = this;
  myOpenFlag = true;
}

KF_WriteBatch::~KF_WriteBatch()
{
  Discard();
}

KF_WriteBatch* KF_WriteBatch::GetCurrent()
{
  return ourCurrentBatch;
}

void KF_WriteBatch::Close()
{
  // A batch that was refused in the constructor also gets here, and must not unhook the one that
  // is open.
  if (ourCurrentBatch == this)
    ourCurrentBatch = nullptr;
  myOpenFlag = false;
}

int KF_WriteBatch::FindIndex(const char* aTarget) const
{
  // Names on disk are found regardless of case, so are those of the batch.
  for (int i = myEntries.Count() - 1; i >= 0; --i)
    if (KC_StrCmpNoCase(myEntries[i].myTarget, aTarget) == 0)
      return i;
  return -1;
}

// With aDropFlag false the temporary and its handle stay alive, for a caller that holds a copy of
// the entry and puts it back under another target.
void KF_WriteBatch::Forget(int anIndex, bool aDropFlag)
{
  Entry& locEntry = myEntries[anIndex];
  if (locEntry.myHandle != OS_INVALID_FILE_HANDLE)
    --myOpenCount;
  if (aDropFlag && locEntry.myKind == KIND_TEMP)
    OS_FileDiscardTemp(locEntry.myHandle, locEntry.myContent);
  myEntries.RemoveAtIndex(anIndex);
}

// anEntry must not refer into myEntries, since Forget removes an element before the entry is
// added.
void KF_WriteBatch::Put(const Entry& anEntry)
{
  // The newest word on a target is the one that counts.
  const int locOld = FindIndex(anEntry.myTarget);
  if (locOld >= 0)
    Forget(locOld, true);
  if (anEntry.myHandle != OS_INVALID_FILE_HANDLE)
    ++myOpenCount;
  myEntries.Add(anEntry);
}

void KF_WriteBatch::AddTemp(const char* aTarget, const char* aTemp, intptr_t aHandle)
{
  Entry locEntry;
  locEntry.myTarget = aTarget;
  locEntry.myContent = aTemp;
  locEntry.myHandle = aHandle;
  locEntry.myKind = KIND_TEMP;
  Put(locEntry);
}

void KF_WriteBatch::AddDelete(const char* aTarget)
{
  Entry locEntry;
  locEntry.myTarget = aTarget;
  locEntry.myKind = KIND_DELETED;
  Put(locEntry);
}

// With temporary T waiting for A, a move from A to B leaves T waiting for B, plus a deletion of A
// if A is on disk.
void KF_WriteBatch::AddMove(const char* aSource, const char* aTarget)
{
  const KC_String locSource(aSource);
  const KC_String locTarget(aTarget);
  const int locSourceIndex = FindIndex(locSource);
  Entry locEntry;
  if (locSourceIndex >= 0 && myEntries[locSourceIndex].myKind != KIND_DELETED)
  {
    // A waiting file: only its target changes.
    locEntry = myEntries[locSourceIndex];
    Forget(locSourceIndex, false);
  }
  else
  {
    locEntry.myContent = locSource;
    locEntry.myKind = KIND_MOVED;
  }
  locEntry.myTarget = locTarget;
  Put(locEntry);
  // What was at the source is gone once the batch is in place.
  if (OS_FileStatPath(locSource, nullptr))
    AddDelete(locSource);
}

void KF_WriteBatch::NoteFailure(const char* aText)
{
  if (myFailure.IsEmpty())
    myFailure = aText && aText[0] ? aText : "a write failed";
}

// True with an empty aContentOut means the batch deletes the target; false means it has no entry
// for it.
bool KF_WriteBatch::Find(const char* aTarget, KC_String& aContentOut) const
{
  const int locIndex = aTarget ? FindIndex(aTarget) : -1;
  if (locIndex < 0)
    return false;
  const Entry& locEntry = myEntries[locIndex];
  if (locEntry.myKind == KIND_DELETED)
    aContentOut.MakeEmpty();
  else
    aContentOut = locEntry.myContent;
  return true;
}

bool KF_WriteBatch::Commit()
{
  Close();
  // The temporaries that wait open are synced first, all before any is put
  // in place, so the disk writes them out together; one that cannot be
  // leaves the set incomplete, and nothing is put in place.
  for (int i = 0; i < myEntries.Count(); ++i)
  {
    Entry& locEntry = myEntries[i];
    if (locEntry.myHandle == OS_INVALID_FILE_HANDLE)
      continue;
    const bool locSynced = OS_FileSync(locEntry.myHandle);
    if (!locSynced)
    {
      KC_String locText;
      locText.Format("Could not write %s: %s", locEntry.myTarget.GetString(), OS_FileLastErrorText());
      KC_ERROR("%s; no file of the batch was put in place", locText.GetString());
      NoteFailure(locText);
    }
    OS_FileClose(locEntry.myHandle);
    // Marked closed so that Forget, reached through Discard, does not lower myOpenCount a second
    // time.
    locEntry.myHandle = OS_INVALID_FILE_HANDLE;
    --myOpenCount;
    if (!locSynced)
    {
      Discard();
      return false;
    }
  }
  bool locOk = true;
  // From here a failure does not stop the loop: the remaining entries are still put in place and
  // the result is false.
  for (int i = 0; i < myEntries.Count(); ++i)
  {
    Entry& locEntry = myEntries[i];
    bool locDone = true;
    switch (locEntry.myKind)
    {
    case KIND_TEMP:
    case KIND_MOVED: locDone = OS_FileRename(locEntry.myContent, locEntry.myTarget); break;
    // A target that is already gone counts as deleted, as when the rename of a moved file has just
    // taken its source away.
    case KIND_DELETED: locDone = OS_FileRemove(locEntry.myTarget) || !OS_FileStatPath(locEntry.myTarget, nullptr); break;
    }
    if (!locDone)
    {
      KC_ERROR("Could not put %s in place: %s", locEntry.myTarget.GetString(), OS_FileLastErrorText());
      // Only a temporary is removed; the content of a moved entry is the source file itself, which
      // must survive a failed rename.
      if (locEntry.myKind == KIND_TEMP)
        OS_FileRemove(locEntry.myContent);
      locOk = false;
    }
  }
  myEntries.RemoveAll();
  myOpenCount = 0;
  return locOk;
}

void KF_WriteBatch::Discard()
{
  Close();
  // Runs backwards because Forget removes the entry at the index.
  for (int i = myEntries.Count() - 1; i >= 0; --i)
    Forget(i, true);
}

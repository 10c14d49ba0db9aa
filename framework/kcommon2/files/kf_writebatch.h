// Writes that replace their files together. While a batch is open on a
// thread, every file that thread writes through the file layer (KF_File
// writes, copies, moves and deletions) waits beside its target instead of
// replacing it, and the thread's own reads and file queries see the waiting
// files. Commit puts them all in place in the order they were written; a
// batch that ends without a commit leaves every target as it was. A save of
// many files so either replaces the whole set or none of it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KF_WriteBatch
{
public:
  // Opens the batch of the calling thread; a thread holds one at a time
  // (a second one opened while the first is open is not current).
  KF_WriteBatch();
  // Discards what was not committed.
  ~KF_WriteBatch();
  KF_WriteBatch(const KF_WriteBatch&) = delete;
  KF_WriteBatch& operator=(const KF_WriteBatch&) = delete;

  // The batch the calling thread writes into, or null.
  static KF_WriteBatch* GetCurrent();
  bool IsCurrent() const { return GetCurrent() == this; }

  // Puts every waiting file in place, in the order written, and carries out
  // the moves and deletions; the batch is closed afterwards. The waiting
  // files are synced first: when one cannot be, none is put in place and the
  // batch's failure says why. False (every failure logged) when one could not
  // be put in place; the rest still are.
  bool Commit();
  // Drops every waiting file and closes the batch; the targets stay as they
  // were.
  void Discard();

  // A write or copy of the batch that failed: its file is not in the batch,
  // and a commit would put an incomplete set in place.
  bool HasFailed() const { return !myFailure.IsEmpty(); }
  // The first such failure: what was attempted on which file, and the
  // system's reason.
  const KC_String& GetFailure() const { return myFailure; }
  int Count() const { return myEntries.Count(); }

  // ---- The file layer's side; all paths are native (KF_DiskPath) ----

  // The new content of aTarget is the temporary aTemp, synced and closed
  // (aHandle invalid) or still open for its sync at the commit.
  void AddTemp(const char* aTarget, const char* aTemp, intptr_t aHandle);
  // Whether another temporary may wait open for its sync: the batch keeps
  // few handles, the rest are synced as they are written.
  bool CanKeepOpen() const { return myOpenCount < kMaxOpenTemps; }
  // aTarget is to go at the commit.
  void AddDelete(const char* aTarget);
  // aSource is to become aTarget at the commit (a waiting file of the batch
  // simply changes its target).
  void AddMove(const char* aSource, const char* aTarget);
  void NoteFailure(const char* aText);
  // What the batch holds for aTarget: false when nothing; otherwise
  // aContentOut names the file with its content now, empty when it is gone.
  bool Find(const char* aTarget, KC_String& aContentOut) const;

private:
  enum Kind
  {
    KIND_TEMP,    // a temporary of the batch with the new content
    KIND_MOVED,   // an existing file that becomes the target
    KIND_DELETED, // the target goes
  };
  struct Entry
  {
    KC_String myTarget;
    KC_String myContent;
    intptr_t myHandle = -1;
    int myKind = KIND_TEMP;
  };

  int FindIndex(const char* aTarget) const;
  // Adds the entry in place of any the batch has for its target.
  void Put(const Entry& anEntry);
  // Takes the entry of aTarget out; its temporary is dropped when aDropFlag.
  void Forget(int anIndex, bool aDropFlag);
  void Close();

  static constexpr int kMaxOpenTemps = 32;

  KC_GrowingArray<Entry> myEntries{64, 64, true};
  int myOpenCount = 0; // entries whose handle waits for the commit's sync
  KC_String myFailure;
  bool myOpenFlag;
};

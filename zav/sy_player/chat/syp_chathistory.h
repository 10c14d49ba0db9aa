// The chat and message lines the local player has received, oldest first,
// and the unsent text of the chat input box (the draft). One instance exists
// while the client runs, reached through GetInstance.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class SYP_ChatHistory
{
public:
  enum
  {
    INITIAL_LINES = 100,
    LINE_STEP = 100,
  };
  typedef KC_Str<KC_LocChar, 0> Line;

  // The instance, registered as the process-wide one; null on failure.
  static SYP_ChatHistory* Create();
  static SYP_ChatHistory* GetInstance() { return ourInstance; }
  ~SYP_ChatHistory();
  SYP_ChatHistory(const SYP_ChatHistory&) = delete;
  SYP_ChatHistory& operator=(const SYP_ChatHistory&) = delete;

  // False when the list cannot grow.
  bool AddLine(const KC_LocChar* aText);
  int GetCount() const { return myLines.Count(); }
  // False for an index outside 0..count-1, leaving anOut as it was.
  bool GetLine(int anIndex, Line& anOut) const;
  // Drops the oldest lines so that at most aCount remain, in order, and
  // shrinks the storage to them.
  void KeepLast(int aCount);

  void SetDraft(const KC_LocChar* aText);
  // The draft flag; the text is copied whether the flag is set or not.
  bool GetDraft(Line& anOut) const;
  bool HasDraft() const { return myDraftFlag; }
  // Clears the flag only: the text stays.
  void ClearDraft() { myDraftFlag = false; }

private:
  SYP_ChatHistory();
  bool Init();

  KC_GrowingArray<Line> myLines;
  Line myDraft;
  bool myDraftFlag;

  static SYP_ChatHistory* ourInstance;
};

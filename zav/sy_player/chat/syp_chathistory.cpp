/*
 * Stores text lines in a growing array, beside one draft with a flag of its own; Create publishes
 * the instance only after the array is set up, so GetInstance does not hand out a half-made one,
 * and the destructor withdraws it.
 */
#include "syp_chathistory.h"

#include "kc_debug.h"

#include <new>

SYP_ChatHistory* SYP_ChatHistory::ourInstance = nullptr;

SYP_ChatHistory::SYP_ChatHistory() : myDraftFlag(false) {}

SYP_ChatHistory::~SYP_ChatHistory()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool SYP_ChatHistory::Init()
{
  // Lines hold their own characters: they are copied by assignment.
  return myLines.Init(INITIAL_LINES, LINE_STEP, true);
}

SYP_ChatHistory* SYP_ChatHistory::Create()
{
  SYP_ChatHistory* locHistory = new (std::nothrow) SYP_ChatHistory();
  if (!locHistory)
    return nullptr;
  if (!locHistory->Init())
  {
    delete locHistory;
    return nullptr;
  }
  ourInstance = locHistory;
  return locHistory;
}

bool SYP_ChatHistory::AddLine(const KC_LocChar* aText)
{
  return myLines.Add(Line(aText ? aText : u""));
}

bool SYP_ChatHistory::GetLine(int anIndex, Line& anOut) const
{
  if (anIndex < 0 || anIndex >= myLines.Count())
    return false;
  anOut = myLines[anIndex];
  return true;
}

void SYP_ChatHistory::KeepLast(int aCount)
{
  if (aCount < 0)
    aCount = 0;
  if (myLines.Count() <= aCount)
    return;
  // With 120 lines and aCount 100 the first 20 go and the newest 100 stay. The return above keeps
  // this difference from being negative before the unsigned cast.
  myLines.RemoveFirstItems((unsigned int)(myLines.Count() - aCount));
  myLines.Realloc(aCount);
}

void SYP_ChatHistory::SetDraft(const KC_LocChar* aText)
{
  myDraft = aText ? aText : u"";
  myDraftFlag = true;
}

bool SYP_ChatHistory::GetDraft(Line& anOut) const
{
  anOut = myDraft;
  return myDraftFlag;
}

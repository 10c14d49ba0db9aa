#include "zavedproblemhandler.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <new>

ZavedProblemHandler* ZavedProblemHandler::ourInstance = nullptr;

ZavedProblem::ZavedProblem(int aSeverity, int anOperation, int aReason, int aSolution)
  : mySeverity(aSeverity)
  , myOperation(anOperation)
  , myReason(aReason)
  , mySolution(aSolution)
  , myMessages(5, 5, true)
  , mySubProblems(5, 5, false)
{
}

ZavedProblem::~ZavedProblem()
{
  for (ZavedProblem* locSub : mySubProblems)
    delete locSub;
}

ZavedProblemHandler::ZavedProblemHandler()
  : myErrors(5, 5, false)
  , myWarnings(5, 5, false)
  , myProblems(5, 5, false)
  , myCurrentProblem(nullptr)
  , myLastProblem(nullptr)
  , myCapturedMessages(10, 10, true)
{
}

ZavedProblemHandler::~ZavedProblemHandler()
{
  ClearProblems(0);
}

bool ZavedProblemHandler::Create()
{
  KC_ASSERT(!ourInstance);
  if (ourInstance)
    return false;
  ZavedProblemHandler* locHandler = new (std::nothrow) ZavedProblemHandler();
  if (!locHandler)
    return false;
  if (!KC_Debug::AddErrorListener(locHandler))
  {
    delete locHandler;
    return false;
  }
  ourInstance = locHandler;
  return true;
}

void ZavedProblemHandler::Destroy()
{
  if (!ourInstance)
    return;
  KC_Debug::RemoveErrorListener(ourInstance);
  delete ourInstance;
  ourInstance = nullptr;
}

void ZavedProblemHandler::Record(int aSeverity, int aGroup, int anOperation, int aReason, int aSolution,
                                 const KC_GrowingArray<KC_String>* someMessages, const char* aText)
{
  KC_ASSERT(aSeverity == ZavedProblems::ZAVED_ERROR || aSeverity == ZavedProblems::ZAVED_WARNING);
  ZavedProblem* locProblem = new (std::nothrow) ZavedProblem(aSeverity, anOperation, aReason, aSolution);
  if (!locProblem)
    return;
  if (someMessages)
    for (const KC_String& locLine : *someMessages)
      locProblem->myMessages.Add(locLine);
  if (aText)
    locProblem->myMessages.Add(KC_String(aText));
  // A detail without a top-level problem to attach to becomes one itself.
  if (aGroup != 0 && myCurrentProblem)
  {
    if (!myCurrentProblem->mySubProblems.Add(locProblem))
    {
      delete locProblem;
      return;
    }
    myLastProblem = locProblem;
    return;
  }
  if (!myProblems.Add(locProblem))
  {
    delete locProblem;
    return;
  }
  (aSeverity == ZavedProblems::ZAVED_ERROR ? myErrors : myWarnings).Add(locProblem);
  myCurrentProblem = locProblem;
  myLastProblem = locProblem;
}

void ZavedProblemHandler::AddError(int aGroup, int anOperation, int aReason, int aSolution,
                                   const KC_GrowingArray<KC_String>* someMessages, const char* aText)
{
  Record(ZavedProblems::ZAVED_ERROR, aGroup, anOperation, aReason, aSolution, someMessages, aText);
}

void ZavedProblemHandler::AddWarning(int aGroup, int anOperation, int aReason, int aSolution,
                                     const KC_GrowingArray<KC_String>* someMessages, const char* aText)
{
  Record(ZavedProblems::ZAVED_WARNING, aGroup, anOperation, aReason, aSolution, someMessages, aText);
}

const KC_GrowingArray<ZavedProblem*>& ZavedProblemHandler::GetProblems(int aKind) const
{
  if (aKind == ZavedProblems::ZAVED_ERROR)
    return myErrors;
  if (aKind == ZavedProblems::ZAVED_WARNING)
    return myWarnings;
  return myProblems;
}

void ZavedProblemHandler::ClearProblems(int aKind)
{
  for (int i = 0; i < myProblems.Count();)
  {
    ZavedProblem* locProblem = myProblems[i];
    if (aKind != 0 && locProblem->mySeverity != aKind)
    {
      ++i;
      continue;
    }
    if (locProblem == myCurrentProblem)
      myCurrentProblem = nullptr;
    // The last problem may be a detail of this one.
    if (locProblem == myLastProblem || locProblem->mySubProblems.Find(myLastProblem) >= 0)
      myLastProblem = nullptr;
    delete locProblem;
    myProblems.RemoveCyclicAtIndex(i);
  }
  if (aKind == 0 || aKind == ZavedProblems::ZAVED_ERROR)
    myErrors.RemoveAll();
  if (aKind == 0 || aKind == ZavedProblems::ZAVED_WARNING)
    myWarnings.RemoveAll();
}

KC_GrowingArray<KC_String> ZavedProblemHandler::GetCapturedMessages() const
{
  KT_MutexLock locLock(myCaptureMutex);
  return myCapturedMessages;
}

void ZavedProblemHandler::ClearCapturedMessages()
{
  KT_MutexLock locLock(myCaptureMutex);
  myCapturedMessages.RemoveAll();
}

void ZavedProblemHandler::Print(const char* aText)
{
  KT_MutexLock locLock(myCaptureMutex);
  myCapturedMessages.Add(KC_String(aText ? aText : ""));
}

void ZavedAddError(int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                   bool aWithCapturedMessagesFlag)
{
  ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
  if (!locHandler)
    return;
  if (aWithCapturedMessagesFlag)
  {
    const KC_GrowingArray<KC_String> locMessages = locHandler->GetCapturedMessages();
    locHandler->AddError(aGroup, anOperation, aReason, aSolution, &locMessages, aText);
  }
  else
    locHandler->AddError(aGroup, anOperation, aReason, aSolution, nullptr, aText);
}

void ZavedAddWarning(int aGroup, int anOperation, int aReason, int aSolution, const char* aText)
{
  if (ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance())
    locHandler->AddWarning(aGroup, anOperation, aReason, aSolution, nullptr, aText);
}

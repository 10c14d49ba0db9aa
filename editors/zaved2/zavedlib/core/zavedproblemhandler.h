// The collector of the editor's errors and warnings: each problem is an
// (operation, reason, solution) code triple with text lines, recorded either
// as a new top-level problem or as a detail of the last one. It also keeps the
// lines of the core error channel so that a problem can carry them. Showing
// problems (the viewer events) and the code texts belong to the facade's side
// of this class and are not here yet.
#pragma once

#include "kc_debuglistener.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kt_mutex.h"

namespace ZavedProblems
{
  enum ZavedProblemSeverity
  {
    ZAVED_ERROR = 1,
    ZAVED_WARNING = 2,
  };
}

struct ZavedProblem
{
  ZavedProblem(int aSeverity, int anOperation, int aReason, int aSolution);
  ~ZavedProblem();
  ZavedProblem(const ZavedProblem&) = delete;
  ZavedProblem& operator=(const ZavedProblem&) = delete;

  int mySeverity;
  int myOperation;
  int myReason;
  int mySolution;
  KC_GrowingArray<KC_String> myMessages;
  KC_GrowingArray<ZavedProblem*> mySubProblems;  // owned
};

class ZavedProblemHandler : public KC_DebugListener
{
public:
  // The single handler; Create is false when it cannot be set up.
  static bool Create();
  static ZavedProblemHandler* GetInstance() { return ourInstance; }
  static void Destroy();

  // aGroup 0 records a new top-level problem; 1 or 2 a detail of the current
  // one. The message list and the text may be null.
  void AddError(int aGroup, int anOperation, int aReason, int aSolution,
                const KC_GrowingArray<KC_String>* someMessages, const char* aText);
  void AddWarning(int aGroup, int anOperation, int aReason, int aSolution,
                  const KC_GrowingArray<KC_String>* someMessages, const char* aText);

  // 1 the errors, 2 the warnings, anything else every top-level problem.
  const KC_GrowingArray<ZavedProblem*>& GetProblems(int aKind) const;
  // 0 all, 1 the errors, 2 the warnings.
  void ClearProblems(int aKind);

  // The error-channel lines since they were last cleared (a copy: lines may
  // arrive from any thread).
  KC_GrowingArray<KC_String> GetCapturedMessages() const;
  void ClearCapturedMessages();

  void Print(const char* aText) override;

private:
  ZavedProblemHandler();
  ~ZavedProblemHandler() override;

  void Record(int aSeverity, int aGroup, int anOperation, int aReason, int aSolution,
              const KC_GrowingArray<KC_String>* someMessages, const char* aText);

  static ZavedProblemHandler* ourInstance;

  KC_GrowingArray<ZavedProblem*> myErrors;
  KC_GrowingArray<ZavedProblem*> myWarnings;
  KC_GrowingArray<ZavedProblem*> myProblems;  // owns the top-level problems
  ZavedProblem* myCurrentProblem;
  ZavedProblem* myLastProblem;
  KC_GrowingArray<KC_String> myCapturedMessages;
  mutable KT_Mutex myCaptureMutex;
};

// Records an error when a handler exists (headless tools may run without one).
void ZavedAddError(int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                   bool aWithCapturedMessagesFlag = false);
void ZavedAddWarning(int aGroup, int anOperation, int aReason, int aSolution, const char* aText);

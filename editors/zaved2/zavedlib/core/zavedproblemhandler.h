// The collector of the editor's errors and warnings: each problem is an
// (operation, reason, solution) code triple with text lines, recorded either
// as a new top-level problem or as a detail of the last one. It keeps the
// lines of the core error channel and of the Velm log so that a problem can
// carry them, and tells its subscribers (the problem viewer) when to show.
#pragma once

#include "kc_debuglistener.h"
#include "kc_growingarray.h"
#include "kc_publisher.h"
#include "kc_string.h"
#include "kt_mutex.h"

namespace ZavedProblems
{
  enum ZavedProblemSeverity
  {
    ZAVED_ERROR = 1,
    ZAVED_WARNING = 2,
  };

  // Posted with argument 0.
  enum ZavedProblemEventType
  {
    SHOW_ALL = 0,
    SHOW_ERRORS = 1,
    SHOW_WARNINGS = 2,
    WARNING_RECORDED = 3,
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

// The newest lines of a channel, at most MAX_LINES of them: an error logged
// every frame must not grow the store without end while no problem comes to
// take the lines. Older lines are overwritten in place and only counted.
class ZavedCapturedLines
{
public:
  static constexpr int MAX_LINES = 256;

  ZavedCapturedLines();
  void Add(const KC_String& aLine);
  // Oldest first; when lines were dropped, a first line says how many.
  KC_GrowingArray<KC_String> Get() const;
  void Clear();

private:
  KC_GrowingArray<KC_String> myLines;
  int myOldest;  // index of the oldest line once the store is full
  int myDroppedCount;
};

class ZavedProblemHandler : public KC_Subscriber<int, KC_String>,
                            public KC_DebugListener,
                            public KC_Publisher<ZavedProblems::ZavedProblemEventType, int>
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
  // Kind 0 all, 1 the errors, 2 the warnings: posts that event when there is
  // such a problem, and in every case empties both message arrays.
  void ShowProblems(int aKind);

  static const char* GetOperationText(int aCode);
  static const char* GetReasonText(int aCode);
  static const char* GetSolutionText(int aCode);

  // The error-channel lines since they were last cleared, the newest
  // ZavedCapturedLines::MAX_LINES of them (a copy: lines may arrive from any
  // thread).
  KC_GrowingArray<KC_String> GetCapturedMessages() const;
  void ClearCapturedMessages();

  // The Velm log's error lines since they were last cleared, bounded in the
  // same way (a copy).
  KC_GrowingArray<KC_String> GetVelmMessages() const;
  void ClearVelmMessages();

  // As the Velm log's subscriber: kind 1 (errors) lines are kept.
  bool Receive(int aKind, KC_String aText) override;
  // As the error channel's listener; any thread.
  void Print(const char* aText) override;

private:
  ZavedProblemHandler();
  ~ZavedProblemHandler() override;
  bool Init();

  void Record(int aSeverity, int aGroup, int anOperation, int aReason, int aSolution,
              const KC_GrowingArray<KC_String>* someMessages, const char* aText);

  static ZavedProblemHandler* ourInstance;

  KC_GrowingArray<ZavedProblem*> myErrors;
  KC_GrowingArray<ZavedProblem*> myWarnings;
  KC_GrowingArray<ZavedProblem*> myProblems;  // owns the top-level problems
  ZavedProblem* myCurrentProblem;
  ZavedProblem* myLastProblem;
  ZavedCapturedLines myCapturedMessages;
  ZavedCapturedLines myVelmMessages;
  // Guards the captured and Velm lines (any thread writes them).
  mutable KT_Mutex myCaptureMutex;
  // Guards the problem lists: workers record while the interface waits.
  mutable KT_Mutex myProblemMutex;
};

// Records an error when a handler exists (headless tools may run without one).
void ZavedAddError(int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                   bool aWithCapturedMessagesFlag = false);
void ZavedAddWarning(int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                     bool aWithCapturedMessagesFlag = false);
// Shows the collected problems of that kind when a handler exists.
void ZavedShowProblems(int aKind);

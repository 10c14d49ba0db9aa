// What the submit's steps share during one submit: the paths of the open map
// on both sides, the remote documents, the file list and the progress lines.
// Only the submit manager's own files include it.
#pragma once

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "submitmanager.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"

// The problem handler's codes of the submit's problems.
namespace SubmitProblems
{
  enum
  {
    OPERATION_WORLD = 6,
    OPERATION_SUBMIT = 65,

    REASON_UNKNOWN = 0,
    REASON_ZEK = 4,
    REASON_COMPILE = 7,
    REASON_VELM_MEMBER = 8,
    REASON_PERSIST = 11,
    REASON_OPEN = 41,
    REASON_WRITE = 42,
    REASON_COPY = 44,
    REASON_CREATE_PATH = 45,
    REASON_DELETE = 47,
    REASON_INVALID_PATH = 73,
    REASON_LOCKED = 103,
    REASON_LOCK_NOT_TAKEN = 104,
    REASON_UNLOCK_FAILED = 105,
    REASON_DEPENDENT_AREA = 106,

    SOLUTION_BUG = 1,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_FILE_EXISTS = 5,
    SOLUTION_SERVER = 19,
    SOLUTION_LATER = 21,
    SOLUTION_DEPENDENT_AREA = 22,
  };
}

struct SubmitManager::Session
{
  Session() : myFiles(20, 10, true), mySelectedNames(5, 5, true) {}

  // The progress display's three lines: main, sub (the display's task line)
  // and detail (its sub-task line); nothing without a display.
  void MainRange(int aMax) { if (myProgress) myProgress->SetMainRange(aMax); }
  void MainPos(int aPos) { if (myProgress) myProgress->SetMainPos(aPos); }
  void MainText(const char* aText) { if (myProgress) myProgress->SetMainText(aText); }
  void SubRange(int aMax) { if (myProgress) myProgress->SetTaskRange(aMax); }
  void SubPos(int aPos) { if (myProgress) myProgress->SetTaskPos(aPos); }
  void StepSub() { if (myProgress) myProgress->StepTask(); }
  void SubText(const char* aText) { if (myProgress) myProgress->SetTaskText(aText); }
  void DetailRange(int aMax) { if (myProgress) myProgress->SetSubTaskRange(aMax); }
  void DetailPos(int aPos) { if (myProgress) myProgress->SetSubTaskPos(aPos); }
  void StepDetail() { if (myProgress) myProgress->StepSubTask(); }
  void DetailText(const char* aText) { if (myProgress) myProgress->SetSubTaskText(aText); }

  // A message box through the user interface: true for OK (or Yes). A box
  // that cannot be shown answers Cancel (No).
  bool MessageBox(const char* aText, int aKind)
  {
    if (!myDispatcher)
      return false;
    myDispatcher->SetMessageBoxResult(GuiDispatcher::MESSAGE_BOX_CANCEL);
    if (!myDispatcher->ShowMessageBox(aText, aKind))
      return false;
    return myDispatcher->GetMessageBoxResult() == GuiDispatcher::MESSAGE_BOX_OK;
  }

  const char* myMapName = "";
  KC_String myOpenMap;
  KC_String myMapsFolder;
  KC_String myCinematicsFolder;
  KC_String myUpload;
  KC_String myWorkingFolder;
  KC_String myRemoteDocuments[NUM_DOCUMENTS];
  KC_String myRemoteFolder;
  KC_String myLocalFolder;
  EDC_IProgress* myProgress = nullptr;
  GuiDispatcher* myDispatcher = nullptr;
  KC_GrowingArray<SubmitFilePair> myFiles;
  KC_GrowingArray<KC_String> mySelectedNames;
  int myFailedCopies = 0;
  VelmTypeManager myTypes;
  VelmNameSpace myRemote[NUM_DOCUMENTS];
  bool myNeeded[NUM_DOCUMENTS] = {};
  bool myCompiled[NUM_DOCUMENTS] = {};
  bool myTouched[NUM_DOCUMENTS] = {};
};

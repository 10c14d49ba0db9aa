// A modal dialog for long work: up to three bars with a text line each, a
// log list that follows its last line, a tree of check boxes with a
// description box beside it, buttons and check boxes, and a help button in
// the client area. Controls marked "advanced" are shown only in the advanced
// layout. Every function here runs on the UI thread (workers reach it
// through UI_InvokeSync); the hooks are called there too.
#pragma once

#include "ui_window.h"

#include <string>
#include <vector>

struct UI_TaskDialogHooks
{
  virtual ~UI_TaskDialogHooks() = default;
  virtual void OnButton(int anId) { (void)anId; }
  // The close box or Escape: false keeps the dialog open.
  virtual bool OnCloseRequest() { return true; }
  // The user toggled the check box of anItem; aCheckedFlag is its new state.
  virtual void OnTreeChecked(int anItem, bool aCheckedFlag) { (void)anItem, (void)aCheckedFlag; }
  virtual void OnTreeSelected(int anItem) { (void)anItem; }
  virtual void OnHelp() {}
};

struct UI_TaskControl
{
  int myId;
  std::string myText;
  bool myAdvancedFlag = false;
  bool myCheckBoxFlag = false; // a check box instead of a push button
};

struct UI_TaskDialog;

// aTreeLabel empty: no tree. aHelpFlag adds the help button (and F1).
UI_TaskDialog* UI_CreateTaskDialog(UI_Window aParent, const char* aCaption, int aBarCount,
                                   const std::vector<UI_TaskControl>& someControls, const char* aTreeLabel,
                                   bool aHelpFlag, UI_TaskDialogHooks* aHooks);
void UI_DestroyTaskDialog(UI_TaskDialog* aDialog);
UI_Window UI_GetTaskDialogWindow(UI_TaskDialog* aDialog);
// Shows the dialog modally until UI_EndTaskDialog; its code.
int UI_RunTaskDialog(UI_TaskDialog* aDialog);
void UI_EndTaskDialog(UI_TaskDialog* aDialog, int aCode);
bool UI_IsTaskDialogModal(UI_TaskDialog* aDialog);

// Bar 0..2: range 0..aRange (at least 1), position clamped to it.
void UI_TaskSetBarRange(UI_TaskDialog* aDialog, int aBar, int aRange);
void UI_TaskSetBarPos(UI_TaskDialog* aDialog, int aBar, int aPos);
void UI_TaskSetBarText(UI_TaskDialog* aDialog, int aBar, const char* aText);
int UI_TaskGetBarPos(UI_TaskDialog* aDialog, int aBar);
int UI_TaskGetBarRange(UI_TaskDialog* aDialog, int aBar);
std::string UI_TaskGetBarText(UI_TaskDialog* aDialog, int aBar);

// Appends a line to the log, selects it and keeps it in view.
void UI_TaskAddLogLine(UI_TaskDialog* aDialog, const char* aText);
int UI_TaskGetLogLineCount(UI_TaskDialog* aDialog);

void UI_TaskEnableControl(UI_TaskDialog* aDialog, int anId, bool anEnableFlag);
bool UI_TaskIsControlEnabled(UI_TaskDialog* aDialog, int anId);
void UI_TaskSetControlText(UI_TaskDialog* aDialog, int anId, const char* aText);
bool UI_TaskIsChecked(UI_TaskDialog* aDialog, int anId);
void UI_TaskSetChecked(UI_TaskDialog* aDialog, int anId, bool aCheckedFlag);
// Shows or hides the advanced controls and lays the dialog out again.
void UI_TaskSetAdvanced(UI_TaskDialog* aDialog, bool anAdvancedFlag);

// Tree items are numbered in the order they were added; aParent -1 adds a
// top-level item. -1 when there is no tree.
int UI_TaskAddTreeItem(UI_TaskDialog* aDialog, int aParent, const char* aText, bool aCheckedFlag);
void UI_TaskSetTreeItemChecked(UI_TaskDialog* aDialog, int anItem, bool aCheckedFlag);
bool UI_TaskIsTreeItemChecked(UI_TaskDialog* aDialog, int anItem);
void UI_TaskExpandTreeItem(UI_TaskDialog* aDialog, int anItem);
void UI_TaskSetDescription(UI_TaskDialog* aDialog, const char* aText);
void UI_TaskEnableTree(UI_TaskDialog* aDialog, bool anEnableFlag);

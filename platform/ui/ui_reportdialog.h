// A modal report: a tree of entries above three read-only text fields (the
// middle one multi-line) that show the selected entry, an optional extra
// button and OK. OK and the close box end it with 1, Escape with 0. Runs on
// the UI thread (workers reach it through UI_InvokeSync).
#pragma once

#include "ui_window.h"

#include <string>

struct UI_ReportHooks
{
  virtual ~UI_ReportHooks() = default;
  virtual void OnSelected(int anItem) { (void)anItem; }
  virtual void OnExtraButton() {}
};

struct UI_ReportDialog;

// someFieldLabels: the three fields' labels; anExtraButton empty: none.
UI_ReportDialog* UI_CreateReportDialog(UI_Window aParent, const char* aCaption, const char* aTreeLabel,
                                       const char* const someFieldLabels[3], const char* anExtraButton,
                                       UI_ReportHooks* aHooks);
void UI_DestroyReportDialog(UI_ReportDialog* aDialog);
// Entries are numbered in the order they were added; aParent -1 adds a
// top-level one. Entries are not expanded.
int UI_ReportAddItem(UI_ReportDialog* aDialog, int aParent, const char* aText);
void UI_ReportClearItems(UI_ReportDialog* aDialog);
void UI_ReportSetField(UI_ReportDialog* aDialog, int aField, const char* aText);
std::string UI_ReportGetField(UI_ReportDialog* aDialog, int aField);
int UI_RunReportDialog(UI_ReportDialog* aDialog);

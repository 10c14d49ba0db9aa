// The "Bug Reports" tool dialog: the map's camera-position reports (a place
// and view in the map with a comment and a fixed mark), stepped through with
// the editor camera following, edited, marked fixed, added at the camera,
// and exchanged with the upload folder. Comments are stored with each line
// break as the two characters backslash and n.
#pragma once

#include "kc_string.h"

#include <functional>
#include <vector>

class VelmType;

// The reports the dialog edits: the map's list, or a test's.
class BugReportList
{
public:
  virtual ~BugReportList() = default;
  virtual int Count() = 0;
  virtual bool IsFixed(int anIndex) = 0;
  virtual void SetFixed(int anIndex, bool aFixedFlag) = 0;
  virtual KC_String GetDescription(int anIndex) = 0;
  virtual void SetDescription(int anIndex, const char* aText) = 0;
  // A new report at the editor camera, appended; false when none can be made.
  virtual bool AddAtCamera() = 0;
  // The editor camera moved to the report's place and view.
  virtual void ShowInView(int anIndex) = 0;
};

// The open map's reports (null without a map).
BugReportList* GetMapBugReports();

class CDlgBugReports
{
public:
  enum Button
  {
    FIRST = 0,
    PREV = 1,
    NEXT = 2,
    LAST = 3,
  };
  static const char* const NO_REPORTS_TEXT;

  // What the window shows.
  struct Shown
  {
    KC_String myCounter;
    KC_String myComment;
    bool myCommentEnabled = false;
    bool myNavigation[4] = {false, false, false, false};
    bool myFixedChecked = false;
    bool myFixedEnabled = false;
    bool myShowPending = true;
    bool myShowFixed = true;
  };

  // Each line up to 256 characters followed by backslash-n; and back, with
  // backslash-r dropped and backslash-n a line break.
  static KC_String EncodeComment(const char* aBoxText);
  static KC_String DecodeComment(const char* aStored);

  void InitControls();
  // aReports null: no map open.
  void LoadData(BugReportList* aReports);
  void OnNavigate(int aButton);
  void OnShowPending(bool aCheckedFlag);
  void OnShowFixed(bool aCheckedFlag);
  void OnCommentChanged(const char* aBoxText);
  void OnFixed(bool aCheckedFlag);
  void OnNewReport();
  // After a successful download.
  void OnReportsReloaded(BugReportList* aReports);
  void OnSubmitted();
  // The warning when edits were not submitted, or empty.
  KC_String OnClose() const;

  const Shown& GetShown() const { return myShown; }
  int GetCurrentIndex() const { return myCurrentIndex; }
  int GetVisibleCount() const { return int(myVisible.size()); }
  bool IsEdited() const { return myEditedFlag; }

  // The map marked modified; replaceable for tests.
  std::function<void()> mySetModified;

private:
  void Recount();
  void ResyncCurrentReport();
  void ShowCurrentReport();
  bool IsVisible(int anIndex);

  BugReportList* myReports = nullptr;
  int myCurrentReport = -1; // index in the whole list
  int myCurrentIndex = -1;  // among the visible
  std::vector<int> myVisible;
  bool myShowPendingFlag = true;
  bool myShowFixedFlag = true;
  bool myEditedFlag = false;
  bool mySubmittedFlag = false;
  Shown myShown;
};

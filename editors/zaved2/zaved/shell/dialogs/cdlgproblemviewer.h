// The problem viewer: the problem handler's errors, warnings or both as a
// tree (each problem by its reason, its sub-problems below it) with the
// selected one's operation, details and possible solution. OK or the close
// box forgets the errors; Escape forgets nothing; "Clear All Warnings" (in
// the warnings' report only) forgets the warnings at once.
#pragma once

#include "czaveddialog.h"
#include "kc_string.h"
#include "ui_reportdialog.h"

#include <vector>

struct ZavedProblem;
class ZavedProblemHandler;

class CDlgProblemViewer : public CZavedModelessDialog, public UI_ReportHooks
{
public:
  struct Item
  {
    KC_String myText;
    int myParent;
    const ZavedProblem* myProblem;
  };
  struct Texts
  {
    KC_String myOperation;
    KC_String myDetails;
    KC_String mySolution;
  };

  static constexpr int DIALOG_ID = 1049;

  // aKind 0 all problems, 1 the errors, 2 the warnings.
  CDlgProblemViewer(int aKind, UI_Window aParent);
  ~CDlgProblemViewer() override;
  CDlgProblemViewer(const CDlgProblemViewer&) = delete;
  CDlgProblemViewer& operator=(const CDlgProblemViewer&) = delete;

  static const char* GetTitle(int aKind);
  // The tree's entries for the handler's problems of aKind, in list order.
  static std::vector<Item> ListProblems(const ZavedProblemHandler& aHandler, int aKind);
  // What the three fields show for aProblem; the detail lines are joined by
  // a line feed and a carriage return.
  static Texts DescribeProblem(const ZavedProblem& aProblem);

  // Runs the viewer on the UI thread (the caller waits there); true when it
  // ended with OK.
  bool DoModal();
  // The end of the viewer: OK forgets the errors, Cancel nothing.
  static void OnEnded(ZavedProblemHandler& aHandler, bool anOkFlag);

  // UI_ReportHooks
  void OnSelected(int anItem) override;
  void OnExtraButton() override;

private:
  void FillTree();

  int myProblemKind;
  UI_Window myParent;
  UI_ReportDialog* myDialog = nullptr;
  std::vector<Item> myItems;
};

/*
 * Lists the handler's problems in a two-level tree and describes the selected one in three text
 * fields. DoModal does its work in one call on the UI thread: it creates the dialog, lets FillTree
 * load it, runs it and passes the result to OnEnded. While the dialog runs, it calls back into
 * OnSelected and OnExtraButton. These callbacks and FillTree share myItems, whose entries point at
 * problems and do not copy them.
 */
#include "cdlgproblemviewer.h"

#include "ui_invoke.h"
#include "zavedproblemhandler.h"
#include "zavedshellbox.h"

CDlgProblemViewer::CDlgProblemViewer(int aKind, UI_Window aParent)
  : CZavedModelessDialog("ProblemViewerDlg", DIALOG_ID, 0, false, false), myProblemKind(aKind), myParent(aParent)
{
}

CDlgProblemViewer::~CDlgProblemViewer()
{
  // The dialog was created on the UI thread, so it is destroyed there too. If DoModal never got as
  // far as creating it, myDialog is still null and the call is skipped.
  if (myDialog)
    UI_InvokeSync([this]() { UI_DestroyReportDialog(myDialog); });
}

const char* CDlgProblemViewer::GetTitle(int aKind)
{
  switch (aKind)
  {
    case 1: return "Error Report";
    case 2: return "Warnings";
    default: return "Errors and Warnings";
  }
}

std::vector<CDlgProblemViewer::Item> CDlgProblemViewer::ListProblems(const ZavedProblemHandler& aHandler, int aKind)
{
  std::vector<Item> locItems;
  const KC_GrowingArray<ZavedProblem*>& locProblems = aHandler.GetProblems(aKind);
  for (int i = 0; i < locProblems.Count(); ++i)
  {
    const ZavedProblem* p = locProblems[i];
    // Taken before the push, so it is the index this problem is about to get. If the first problem
    // has two sub-problems, they become entries 1 and 2 with parent 0, and the next problem is
    // entry 3 with parent -1.
    const int locParent = int(locItems.size());
    locItems.push_back({ZavedProblemHandler::GetReasonText(p->myReason), -1, p});
    for (int s = 0; s < p->mySubProblems.Count(); ++s)
    {
      const ZavedProblem* locSub = p->mySubProblems[s];
      locItems.push_back({ZavedProblemHandler::GetReasonText(locSub->myReason), locParent, locSub});
    }
  }
  return locItems;
}

CDlgProblemViewer::Texts CDlgProblemViewer::DescribeProblem(const ZavedProblem& aProblem)
{
  Texts locTexts;
  locTexts.myOperation = ZavedProblemHandler::GetOperationText(aProblem.myOperation);
  locTexts.mySolution = ZavedProblemHandler::GetSolutionText(aProblem.mySolution);
  for (int m = 0; m < aProblem.myMessages.Count(); ++m)
  {
    // The separator goes in front of every message but the first, so a single message has none.
    // Without messages the text stays empty, and FillTree then leaves out the details part of its
    // line.
    if (m > 0)
      locTexts.myDetails += "\n\r";
    locTexts.myDetails += aProblem.myMessages[m];
  }
  return locTexts;
}

void CDlgProblemViewer::OnEnded(ZavedProblemHandler& aHandler, bool anOkFlag)
{
  if (anOkFlag)
    aHandler.ClearProblems(ZavedProblems::ZAVED_ERROR);
}

bool CDlgProblemViewer::DoModal()
{
  ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
  if (!locHandler)
    return false;
  bool locOk = false;
  // Capturing by reference works because the call returns only after the lambda has run, so locOk
  // is set by the time it is returned.
  UI_InvokeSync([&]() {
    const char* const locLabels[3] = {"Happened in operation/subsystem", "Details", "Possible Solution"};
    myDialog = UI_CreateReportDialog(myParent, GetTitle(myProblemKind),
                                     "Problems: (Click on a problem to see more information)", locLabels,
                                     myProblemKind == 2 ? "Clear All Warnings" : "", this);
    // Must follow the creation, since FillTree adds its entries to myDialog.
    FillTree();
    locOk = UI_RunReportDialog(myDialog) == 1;
    OnEnded(*locHandler, locOk);
  });
  return locOk;
}

void CDlgProblemViewer::FillTree()
{
  myItems = ListProblems(*ZavedProblemHandler::GetInstance(), myProblemKind);
  for (const Item& locItem : myItems)
  {
    // Entries go in by list order, which puts a parent in before its sub-problems. OnSelected uses
    // the dialog's item number as an index into myItems, so the two orders must stay the same.
    UI_ReportAddItem(myDialog, locItem.myParent, locItem.myText);
    // The report's lines in the program's output too, with their details
    // (the file and line of a damaged document) where they have any.
    const Texts locTexts = DescribeProblem(*locItem.myProblem);
    KC_String locLine;
    locLine.Format("%s | %s | %s", locItem.myText.GetString(), locTexts.myOperation.GetString(),
                   locTexts.mySolution.GetString());
    if (!locTexts.myDetails.IsEmpty())
    {
      KC_String locDetails(locTexts.myDetails);
      locDetails.Replace("\n\r", "; ");
      locLine += " | ";
      locLine += locDetails;
    }
    ZavedShellNote(locLine, GetTitle(myProblemKind));
  }
}

void CDlgProblemViewer::OnSelected(int anItem)
{
  if (anItem < 0 || anItem >= int(myItems.size()) || !myItems[size_t(anItem)].myProblem)
    return;
  const Texts locTexts = DescribeProblem(*myItems[size_t(anItem)].myProblem);
  UI_ReportSetField(myDialog, 0, locTexts.myOperation);
  UI_ReportSetField(myDialog, 1, locTexts.myDetails);
  UI_ReportSetField(myDialog, 2, locTexts.mySolution);
}

void CDlgProblemViewer::OnExtraButton()
{
  if (ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance())
    locHandler->ClearProblems(ZavedProblems::ZAVED_WARNING);
  // Emptied before the report's own items, so a selection reported during the clearing fails the
  // range check in OnSelected and reads no problem.
  myItems.clear();
  UI_ReportClearItems(myDialog);
  for (int f = 0; f < 3; ++f)
    UI_ReportSetField(myDialog, f, "");
}

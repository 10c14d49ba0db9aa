/*
 * Builds a dialog with a tree of entries above three read-only fields, and reports selection and
 * the optional extra button through the caller's hooks. Entries are known to the caller by number,
 * and myItems translates between numbers and tree items. The fields change only through
 * UI_ReportSetField, so a caller that wants them to follow the selection fills them from
 * OnSelected. The dialog is created once, filled, and may be run repeatedly until
 * UI_DestroyReportDialog.
 */
#include "ui_reportdialog.h"

#include "ui_boxowner.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <vector>

namespace
{
  wxString locText(const char* aText) { return wxString::FromUTF8(aText ? aText : ""); }
}

struct UI_ReportDialog
{
  wxDialog* myDialog = nullptr;
  wxTreeCtrl* myTree = nullptr;
  wxTextCtrl* myFields[3] = {};
  // An entry's number is its index here, in the order added, whatever its place in the tree.
  std::vector<wxTreeItemId> myItems;
  UI_ReportHooks* myHooks = nullptr;

  // Turns a tree item back into its number by a linear search; -1 for an item that is not in the
  // list.
  int FindItem(const wxTreeItemId& anItem) const
  {
    for (size_t i = 0; i < myItems.size(); ++i)
      if (myItems[i] == anItem)
        return int(i);
    return -1;
  }
};

namespace
{
  void locAddFields(UI_ReportDialog* aDialog, wxBoxSizer* aSizer, const char* const someFieldLabels[3])
  {
    wxDialog* d = aDialog->myDialog;
    for (int f = 0; f < 3; ++f)
    {
      // The middle field holds longer text: it is 140 pixels high, has several lines and grows
      // with the window, while the other two stay one line high.
      const bool locMultiLine = f == 1;
      aDialog->myFields[f] = new wxTextCtrl(d, wxID_ANY, "", wxDefaultPosition, wxSize(520, locMultiLine ? 140 : -1),
                                            wxTE_READONLY | (locMultiLine ? wxTE_MULTILINE : 0));
      aSizer->Add(new wxStaticText(d, wxID_ANY, locText(someFieldLabels[f])), 0, wxLEFT | wxRIGHT | wxTOP, 10);
      aSizer->Add(aDialog->myFields[f], locMultiLine ? 1 : 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    }
  }

  void locAddButtons(UI_ReportDialog* aDialog, wxBoxSizer* aSizer, const char* anExtraButton)
  {
    wxDialog* d = aDialog->myDialog;
    wxBoxSizer* locRow = new wxBoxSizer(wxHORIZONTAL);
    if (anExtraButton && anExtraButton[0])
    {
      wxButton* locExtra = new wxButton(d, wxID_ANY, locText(anExtraButton));
      // The hooks are looked up at the click, not captured, so clearing myHooks silences the
      // button. The dialog stays open afterwards.
      locExtra->Bind(wxEVT_BUTTON, [aDialog](wxCommandEvent&) {
        if (aDialog->myHooks)
          aDialog->myHooks->OnExtraButton();
      });
      locRow->Add(locExtra, 0, wxRIGHT, 10);
    }
    locRow->AddStretchSpacer();
    wxButton* locOk = new wxButton(d, wxID_OK, "OK");
    locOk->SetDefault();
    locRow->Add(locOk);
    aSizer->Add(locRow, 0, wxEXPAND | wxALL, 10);
  }
}

UI_ReportDialog* UI_CreateReportDialog(UI_Window aParent, const char* aCaption, const char* aTreeLabel,
                                       const char* const someFieldLabels[3], const char* anExtraButton,
                                       UI_ReportHooks* aHooks)
{
  UI_ReportDialog* locDialog = new UI_ReportDialog;
  locDialog->myHooks = aHooks;
  // Over the newest of the program's modal windows, so that it is seen.
  wxDialog* d = new wxDialog(UI_BoxOwner(reinterpret_cast<wxWindow*>(aParent)), wxID_ANY, locText(aCaption),
                             wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER);
  locDialog->myDialog = d;
  wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
  // The tree needs a single root, which is hidden, so its children look like top-level entries;
  // the lines at the root give these their expand buttons.
  locDialog->myTree = new wxTreeCtrl(d, wxID_ANY, wxDefaultPosition, wxSize(520, 160),
                                     wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT);
  locDialog->myTree->AddRoot("");
  s->Add(new wxStaticText(d, wxID_ANY, locText(aTreeLabel)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  s->Add(locDialog->myTree, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  locAddFields(locDialog, s, someFieldLabels);
  locAddButtons(locDialog, s, anExtraButton);
  d->SetSizerAndFit(s);
  locDialog->myTree->Bind(wxEVT_TREE_SEL_CHANGED, [locDialog](wxTreeEvent& e) {
    // An item without a number is not reported, such as one being removed by UI_ReportClearItems.
    const int locItem = locDialog->FindItem(e.GetItem());
    if (locItem >= 0 && locDialog->myHooks)
      locDialog->myHooks->OnSelected(locItem);
  });
  // The close box counts as OK; Escape alone as Cancel.
  d->Bind(wxEVT_CLOSE_WINDOW, [d](wxCloseEvent&) { d->EndModal(wxID_OK); });
  // Without a Cancel button wxDialog would answer Escape as if OK were pressed, so the key is
  // caught here before that. Skip lets the other keys reach the controls.
  d->Bind(wxEVT_CHAR_HOOK, [d](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      d->EndModal(wxID_CANCEL);
    else
      e.Skip();
  });
  return locDialog;
}

void UI_DestroyReportDialog(UI_ReportDialog* aDialog)
{
  if (!aDialog)
    return;
  // Cleared first, so that an event raised by the destruction no longer reaches the caller's
  // hooks.
  aDialog->myHooks = nullptr;
  aDialog->myDialog->Destroy();
  delete aDialog;
}

int UI_ReportAddItem(UI_ReportDialog* aDialog, int aParent, const char* aText)
{
  // A negative parent means the top level. In an empty tree, adding with -1 returns 0, and adding
  // with parent 0 then returns 1, a child of the first; parent 2 would now be refused with -1.
  if (!aDialog || aParent >= int(aDialog->myItems.size()))
    return -1;
  const wxTreeItemId locParent = aParent >= 0 ? aDialog->myItems[size_t(aParent)] : aDialog->myTree->GetRootItem();
  aDialog->myItems.push_back(aDialog->myTree->AppendItem(locParent, locText(aText)));
  return int(aDialog->myItems.size()) - 1;
}

void UI_ReportClearItems(UI_ReportDialog* aDialog)
{
  if (!aDialog)
    return;
  // The numbers go before the tree items, so a selection change raised by the deletion finds no
  // number and is not reported. The next entry added is 0 again.
  aDialog->myItems.clear();
  aDialog->myTree->DeleteChildren(aDialog->myTree->GetRootItem());
  aDialog->myTree->Refresh();
}

void UI_ReportSetField(UI_ReportDialog* aDialog, int aField, const char* aText)
{
  if (aDialog && aField >= 0 && aField < 3)
    aDialog->myFields[aField]->SetValue(locText(aText));
}

std::string UI_ReportGetField(UI_ReportDialog* aDialog, int aField)
{
  if (!aDialog || aField < 0 || aField >= 3)
    return "";
  return aDialog->myFields[aField]->GetValue().ToStdString(wxConvUTF8);
}

int UI_RunReportDialog(UI_ReportDialog* aDialog)
{
  if (!aDialog)
    return 0;
  aDialog->myDialog->CentreOnParent();
  aDialog->myDialog->Raise();
  // Return confirms the report even before an entry was chosen.
  if (wxWindow* locOk = aDialog->myDialog->FindWindow(wxID_OK))
    locOk->SetFocus();
  // The answer is 1 for OK and for the close box, 0 for Escape. EndModal only hides the dialog, so
  // entries and fields can still be read afterwards.
  return aDialog->myDialog->ShowModal() == wxID_OK ? 1 : 0;
}

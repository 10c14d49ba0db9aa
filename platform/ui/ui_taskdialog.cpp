/*
 * Builds a wxWidgets dialog for long-running work and lets callers drive it through plain
 * functions on an opaque pointer. UI_CreateTaskDialog makes one record, then helpers add the bars,
 * the optional tree and the controls with the log to a single vertical sizer, storing each widget
 * in the record. From then on the setters and getters look widgets up there by bar index, control
 * id or tree item number, and mostly ignore a null dialog or an unknown number. Events travel the
 * other way: handlers bound to the widgets turn them into ids or item numbers and call the
 * caller's hooks.
 */
#include "ui_taskdialog.h"

#include "ui_boxowner.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include <algorithm>
#include <map>

namespace
{
  // Sizes the widget arrays in UI_TaskDialog and caps the bar count in UI_CreateTaskDialog; the
  // two have to agree.
  constexpr int MAX_BARS = 3;
  // Used negated as the key in myControls, so the help button sits under -1, apart from any
  // positive id a caller chooses.
  constexpr int ID_HELP_BUTTON = 1;
  // Null becomes an empty string, so the callers below can pass their text arguments on unchecked.
  wxString locText(const char* aText) { return wxString::FromUTF8(aText ? aText : ""); }
}

// The state behind the opaque pointer. The widgets are children of myDialog, which deletes them;
// the record only points at them. The hooks belong to the caller and may be null.
struct UI_TaskDialog
{
  wxDialog* myDialog = nullptr;
  UI_TaskDialogHooks* myHooks = nullptr;
  // Only the first myBarCount entries of the two arrays below are set; the rest stay null, which
  // is why each bar function checks its index against this and not against MAX_BARS.
  int myBarCount = 0;
  wxStaticText* myBarTexts[MAX_BARS] = {};
  wxGauge* myBars[MAX_BARS] = {};
  wxListBox* myLog = nullptr;
  // Null when the dialog was made without a tree; the label and the description box are then null
  // too.
  wxTreeListCtrl* myTree = nullptr;
  wxStaticText* myTreeLabel = nullptr;
  wxTextCtrl* myDescription = nullptr;
  // The index here is the item number callers use. Items are only ever appended, so a number stays
  // valid as long as the dialog does.
  std::vector<wxTreeListItem> myItems;
  std::map<int, wxWindow*> myControls;
  // The widgets that UI_TaskSetAdvanced shows and hides: the tree group and the controls flagged
  // as advanced.
  std::vector<wxWindow*> myAdvanced;

  // Turns a toolkit item back into its number by a linear search; -1 if it was never recorded, and
  // the event handlers then call no hook.
  int FindItem(const wxTreeListItem& anItem) const
  {
    for (size_t i = 0; i < myItems.size(); ++i)
      if (myItems[i] == anItem)
        return int(i);
    return -1;
  }
  // Also false when there is no tree, so callers may use myTree and index myItems after this one
  // test.
  bool HasItem(int anItem) const { return myTree && anItem >= 0 && anItem < int(myItems.size()); }
  wxWindow* Control(int anId) const
  {
    const auto it = myControls.find(anId);
    return it == myControls.end() ? nullptr : it->second;
  }
};

namespace
{
  void locAddBars(UI_TaskDialog* aDialog, wxBoxSizer* aSizer)
  {
    wxDialog* d = aDialog->myDialog;
    for (int b = 0; b < aDialog->myBarCount; ++b)
    {
      // With wxST_NO_AUTORESIZE the text keeps its width when UI_TaskSetBarText changes it, so
      // progress messages do not shift the layout.
      aDialog->myBarTexts[b] = new wxStaticText(d, wxID_ANY, "", wxDefaultPosition, wxSize(460, -1), wxST_NO_AUTORESIZE);
      // A range of 1 is a placeholder until UI_TaskSetBarRange is called.
      aDialog->myBars[b] = new wxGauge(d, wxID_ANY, 1, wxDefaultPosition, wxSize(460, 18));
      aSizer->Add(aDialog->myBarTexts[b], 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
      aSizer->Add(aDialog->myBars[b], 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    }
  }

  void locAddTree(UI_TaskDialog* aDialog, wxBoxSizer* aSizer, const char* aTreeLabel)
  {
    wxDialog* d = aDialog->myDialog;
    aDialog->myTreeLabel = new wxStaticText(d, wxID_ANY, locText(aTreeLabel));
    // wxTL_SINGLE keeps one selected item at a time, which suits a description box that shows one
    // text.
    aDialog->myTree = new wxTreeListCtrl(d, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxTL_CHECKBOX | wxTL_SINGLE);
    aDialog->myTree->AppendColumn("", 280);
    aDialog->myDescription = new wxTextCtrl(d, wxID_ANY, "", wxDefaultPosition, wxSize(200, 200),
                                            wxTE_MULTILINE | wxTE_READONLY);
    wxBoxSizer* locRow = new wxBoxSizer(wxHORIZONTAL);
    // The tree takes the spare width (proportion 1); the description keeps its own.
    locRow->Add(aDialog->myTree, 1, wxEXPAND);
    locRow->Add(aDialog->myDescription, 0, wxEXPAND | wxLEFT, 15);
    aSizer->Add(aDialog->myTreeLabel, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    aSizer->Add(locRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    aDialog->myAdvanced.insert(aDialog->myAdvanced.end(), {aDialog->myTreeLabel, aDialog->myTree, aDialog->myDescription});
    // The record is captured by pointer and myHooks is read when the event comes, so the handler
    // sees its current value.
    aDialog->myTree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [aDialog](wxTreeListEvent& e) {
      const int locItem = aDialog->FindItem(e.GetItem());
      if (locItem >= 0 && aDialog->myHooks)
        aDialog->myHooks->OnTreeChecked(locItem, aDialog->myTree->GetCheckedState(e.GetItem()) == wxCHK_CHECKED);
    });
    aDialog->myTree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, [aDialog](wxTreeListEvent& e) {
      const int locItem = aDialog->FindItem(e.GetItem());
      if (locItem >= 0 && aDialog->myHooks)
        aDialog->myHooks->OnTreeSelected(locItem);
    });
  }

  // Makes one check box or push button and files it under its id. If an id is used twice, both
  // widgets exist and report it, but lookups find the later one.
  wxWindow* locMakeControl(UI_TaskDialog* aDialog, const UI_TaskControl& aControl)
  {
    wxDialog* d = aDialog->myDialog;
    wxWindow* w = nullptr;
    if (aControl.myCheckBoxFlag)
    {
      w = new wxCheckBox(d, wxID_ANY, locText(aControl.myText.c_str()));
      // aControl is captured by value: the caller's vector may be gone long before the user
      // clicks.
      w->Bind(wxEVT_CHECKBOX, [aDialog, aControl](wxCommandEvent&) {
        if (aDialog->myHooks)
          aDialog->myHooks->OnButton(aControl.myId);
      });
    }
    else
    {
      // The button gets a toolkit id of its own, so the dialog does not close by itself on a
      // click; the hook decides what happens.
      w = new wxButton(d, wxID_ANY, locText(aControl.myText.c_str()));
      w->Bind(wxEVT_BUTTON, [aDialog, aControl](wxCommandEvent&) {
        if (aDialog->myHooks)
          aDialog->myHooks->OnButton(aControl.myId);
      });
    }
    aDialog->myControls[aControl.myId] = w;
    if (aControl.myAdvancedFlag)
      aDialog->myAdvanced.push_back(w);
    return w;
  }

  // Advanced controls on their own row above the log; the others below it.
  void locAddControls(UI_TaskDialog* aDialog, wxBoxSizer* aSizer, const std::vector<UI_TaskControl>& someControls,
                      bool aHelpFlag)
  {
    wxDialog* d = aDialog->myDialog;
    wxBoxSizer* locAdvancedRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* locBottomRow = new wxBoxSizer(wxHORIZONTAL);
    for (const UI_TaskControl& c : someControls)
    {
      wxWindow* w = locMakeControl(aDialog, c);
      (c.myAdvancedFlag ? locAdvancedRow : locBottomRow)->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    }
    aSizer->Add(locAdvancedRow, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    wxStaticText* locLogLabel = new wxStaticText(d, wxID_ANY, "Log");
    aDialog->myLog = new wxListBox(d, wxID_ANY, wxDefaultPosition, wxSize(460, 160), 0, nullptr, wxLB_SINGLE);
    aSizer->Add(locLogLabel, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    // The log is the only entry with a vertical proportion, so it takes the spare height.
    aSizer->Add(aDialog->myLog, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    if (aHelpFlag)
    {
      wxButton* locHelp = new wxButton(d, wxID_ANY, "?", wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT);
      locHelp->SetToolTip("Help");
      locHelp->Bind(wxEVT_BUTTON, [aDialog](wxCommandEvent&) {
        if (aDialog->myHooks)
          aDialog->myHooks->OnHelp();
      });
      aDialog->myControls[-ID_HELP_BUTTON] = locHelp;
      // The spacer pushes the help button to the right edge of the row.
      locBottomRow->AddStretchSpacer();
      locBottomRow->Add(locHelp, 0, wxALIGN_CENTER_VERTICAL);
    }
    aSizer->Add(locBottomRow, 0, wxEXPAND | wxALL, 10);
  }

  // Sends the close box and Escape through one path, so that OnCloseRequest is asked for both.
  void locBindClose(UI_TaskDialog* aDialog, bool aHelpFlag)
  {
    wxDialog* d = aDialog->myDialog;
    d->Bind(wxEVT_CLOSE_WINDOW, [aDialog](wxCloseEvent& e) {
      // A close that cannot be vetoed goes through whatever the hook answers.
      if (aDialog->myHooks && !aDialog->myHooks->OnCloseRequest() && e.CanVeto())
      {
        e.Veto();
        return;
      }
      // Ending the modal loop makes UI_RunTaskDialog return 0; the dialog itself lives on until
      // UI_DestroyTaskDialog.
      if (aDialog->myDialog->IsModal())
        aDialog->myDialog->EndModal(wxID_CANCEL);
    });
    d->Bind(wxEVT_CHAR_HOOK, [aDialog, aHelpFlag](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE)
      {
        // Close raises the close event handled above instead of ending the dialog directly.
        aDialog->myDialog->Close();
        return;
      }
      if (e.GetKeyCode() == WXK_F1)
      {
        if (aHelpFlag && aDialog->myHooks)
          aDialog->myHooks->OnHelp();
        // F1 is consumed here even when help is off.
        return;
      }
      // Other keys must be skipped, or they would never reach the focused control.
      e.Skip();
    });
  }
}

// The record's dialog and bar count have to be set before the helpers run, as they read both.
// Advanced widgets start out shown; UI_TaskSetAdvanced with false hides them.
UI_TaskDialog* UI_CreateTaskDialog(UI_Window aParent, const char* aCaption, int aBarCount,
                                   const std::vector<UI_TaskControl>& someControls, const char* aTreeLabel,
                                   bool aHelpFlag, UI_TaskDialogHooks* aHooks)
{
  UI_TaskDialog* locDialog = new UI_TaskDialog;
  locDialog->myHooks = aHooks;
  // Clamped to the arrays: 5 gives 3 bars, -1 gives none.
  locDialog->myBarCount = std::clamp(aBarCount, 0, MAX_BARS);
  locDialog->myDialog = new wxDialog(UI_BoxOwner(reinterpret_cast<wxWindow*>(aParent)), wxID_ANY, locText(aCaption),
                                     wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
  wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
  locAddBars(locDialog, s);
  if (aTreeLabel && aTreeLabel[0])
    locAddTree(locDialog, s, aTreeLabel);
  locAddControls(locDialog, s, someControls, aHelpFlag);
  // Hands the sizer to the dialog, which owns it from here, and sizes the dialog to its contents.
  locDialog->myDialog->SetSizerAndFit(s);
  locBindClose(locDialog, aHelpFlag);
  return locDialog;
}

void UI_DestroyTaskDialog(UI_TaskDialog* aDialog)
{
  if (!aDialog)
    return;
  aDialog->myHooks = nullptr;
  aDialog->myDialog->Destroy();
  delete aDialog;
}

UI_Window UI_GetTaskDialogWindow(UI_TaskDialog* aDialog)
{
  // Converted to wxWindow first, because a UI_Window is cast straight back to wxWindow.
  return aDialog ? reinterpret_cast<UI_Window>(static_cast<wxWindow*>(aDialog->myDialog)) : nullptr;
}

// Blocks until the modal loop ends. 1 means it was ended with code 1, 0 any other ending, -1 a
// null dialog.
int UI_RunTaskDialog(UI_TaskDialog* aDialog)
{
  if (!aDialog)
    return -1;
  aDialog->myDialog->CentreOnParent();
  return aDialog->myDialog->ShowModal() == wxID_OK ? 1 : 0;
}

// Codes other than 1 are not kept: ending with 2 makes UI_RunTaskDialog return 0. Does nothing
// when the dialog is not modal.
void UI_EndTaskDialog(UI_TaskDialog* aDialog, int aCode)
{
  if (aDialog && aDialog->myDialog->IsModal())
    aDialog->myDialog->EndModal(aCode == 1 ? wxID_OK : wxID_CANCEL);
}

bool UI_IsTaskDialogModal(UI_TaskDialog* aDialog) { return aDialog && aDialog->myDialog->IsModal(); }

void UI_TaskSetBarRange(UI_TaskDialog* aDialog, int aBar, int aRange)
{
  if (!aDialog || aBar < 0 || aBar >= aDialog->myBarCount)
    return;
  // A range of 0 is raised to 1. The position goes back to 0, so set the range before the
  // position.
  aDialog->myBars[aBar]->SetRange(std::max(1, aRange));
  aDialog->myBars[aBar]->SetValue(0);
}

void UI_TaskSetBarPos(UI_TaskDialog* aDialog, int aBar, int aPos)
{
  if (!aDialog || aBar < 0 || aBar >= aDialog->myBarCount)
    return;
  // With a range of 50, position 70 becomes 50 and -3 becomes 0.
  aDialog->myBars[aBar]->SetValue(std::clamp(aPos, 0, aDialog->myBars[aBar]->GetRange()));
}

void UI_TaskSetBarText(UI_TaskDialog* aDialog, int aBar, const char* aText)
{
  if (!aDialog || aBar < 0 || aBar >= aDialog->myBarCount)
    return;
  const wxString t = locText(aText);
  // An unchanged text is not set again, which spares a repaint when progress is reported often.
  if (aDialog->myBarTexts[aBar]->GetLabel() != t)
    aDialog->myBarTexts[aBar]->SetLabel(t);
}

int UI_TaskGetBarPos(UI_TaskDialog* aDialog, int aBar)
{
  return aDialog && aBar >= 0 && aBar < aDialog->myBarCount ? aDialog->myBars[aBar]->GetValue() : 0;
}

int UI_TaskGetBarRange(UI_TaskDialog* aDialog, int aBar)
{
  return aDialog && aBar >= 0 && aBar < aDialog->myBarCount ? aDialog->myBars[aBar]->GetRange() : 0;
}

std::string UI_TaskGetBarText(UI_TaskDialog* aDialog, int aBar)
{
  if (!aDialog || aBar < 0 || aBar >= aDialog->myBarCount)
    return "";
  return aDialog->myBarTexts[aBar]->GetLabel().ToStdString(wxConvUTF8);
}

void UI_TaskAddLogLine(UI_TaskDialog* aDialog, const char* aText)
{
  if (!aDialog)
    return;
  const int locIndex = aDialog->myLog->Append(locText(aText));
  aDialog->myLog->SetSelection(locIndex);
  aDialog->myLog->EnsureVisible(locIndex);
}

int UI_TaskGetLogLineCount(UI_TaskDialog* aDialog) { return aDialog ? int(aDialog->myLog->GetCount()) : 0; }

void UI_TaskEnableControl(UI_TaskDialog* aDialog, int anId, bool anEnableFlag)
{
  wxWindow* w = aDialog ? aDialog->Control(anId) : nullptr;
  if (!w)
    return;
  w->Enable(anEnableFlag);
  // A control disabled while it had the focus left the dialog without one
  // (its keys, Escape among them, went nowhere): the first control enabled
  // again takes it back.
  wxWindow* locFocus = wxWindow::FindFocus();
  // Focus moves only while the dialog is active and the focus is nowhere or in another window; a
  // control of this dialog that already has it keeps it.
  if (anEnableFlag && w->IsShown() && aDialog->myDialog->IsActive() &&
      (!locFocus || wxGetTopLevelParent(locFocus) != aDialog->myDialog))
    w->SetFocus();
}

bool UI_TaskIsControlEnabled(UI_TaskDialog* aDialog, int anId)
{
  wxWindow* w = aDialog ? aDialog->Control(anId) : nullptr;
  return w && w->IsEnabled();
}

void UI_TaskSetControlText(UI_TaskDialog* aDialog, int anId, const char* aText)
{
  if (wxWindow* w = aDialog ? aDialog->Control(anId) : nullptr)
  {
    w->SetLabel(locText(aText));
    // The new text may need another width, so the rows are arranged again.
    aDialog->myDialog->Layout();
  }
}

bool UI_TaskIsChecked(UI_TaskDialog* aDialog, int anId)
{
  // The cast gives null for a push button, which therefore counts as unchecked.
  wxCheckBox* c = aDialog ? dynamic_cast<wxCheckBox*>(aDialog->Control(anId)) : nullptr;
  return c && c->GetValue();
}

void UI_TaskSetChecked(UI_TaskDialog* aDialog, int anId, bool aCheckedFlag)
{
  if (wxCheckBox* c = aDialog ? dynamic_cast<wxCheckBox*>(aDialog->Control(anId)) : nullptr)
    c->SetValue(aCheckedFlag);
}

void UI_TaskSetAdvanced(UI_TaskDialog* aDialog, bool anAdvancedFlag)
{
  if (!aDialog)
    return;
  for (wxWindow* w : aDialog->myAdvanced)
    w->Show(anAdvancedFlag);
  // Sizers leave out hidden windows, so the dialog shrinks or grows to what is now shown; this has
  // to follow the loop above.
  aDialog->myDialog->GetSizer()->Fit(aDialog->myDialog);
  aDialog->myDialog->Layout();
  aDialog->myDialog->CentreOnParent();
  aDialog->myDialog->Refresh();
}

// Any negative aParent means the root. A parent number not handed out yet gives -1 and adds
// nothing. The third item added gets number 2, whatever its parent.
int UI_TaskAddTreeItem(UI_TaskDialog* aDialog, int aParent, const char* aText, bool aCheckedFlag)
{
  if (!aDialog || !aDialog->myTree || (aParent >= 0 && !aDialog->HasItem(aParent)))
    return -1;
  const wxTreeListItem locParent = aParent >= 0 ? aDialog->myItems[size_t(aParent)] : aDialog->myTree->GetRootItem();
  const wxTreeListItem locItem = aDialog->myTree->AppendItem(locParent, locText(aText));
  aDialog->myTree->CheckItem(locItem, aCheckedFlag ? wxCHK_CHECKED : wxCHK_UNCHECKED);
  aDialog->myItems.push_back(locItem);
  return int(aDialog->myItems.size()) - 1;
}

void UI_TaskSetTreeItemChecked(UI_TaskDialog* aDialog, int anItem, bool aCheckedFlag)
{
  if (aDialog && aDialog->HasItem(anItem))
    aDialog->myTree->CheckItem(aDialog->myItems[size_t(anItem)], aCheckedFlag ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

bool UI_TaskIsTreeItemChecked(UI_TaskDialog* aDialog, int anItem)
{
  return aDialog && aDialog->HasItem(anItem) &&
         aDialog->myTree->GetCheckedState(aDialog->myItems[size_t(anItem)]) == wxCHK_CHECKED;
}

void UI_TaskExpandTreeItem(UI_TaskDialog* aDialog, int anItem)
{
  if (aDialog && aDialog->HasItem(anItem))
    aDialog->myTree->Expand(aDialog->myItems[size_t(anItem)]);
}

void UI_TaskSetDescription(UI_TaskDialog* aDialog, const char* aText)
{
  if (aDialog && aDialog->myDescription)
    aDialog->myDescription->SetValue(locText(aText));
}

// The description box is left alone, so its text can still be scrolled and read while the tree is
// locked.
void UI_TaskEnableTree(UI_TaskDialog* aDialog, bool anEnableFlag)
{
  if (aDialog && aDialog->myTree)
  {
    aDialog->myTree->Enable(anEnableFlag);
    aDialog->myTreeLabel->Enable(anEnableFlag);
  }
}

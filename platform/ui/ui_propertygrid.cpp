/*
 * Builds a property grid from the caller's rows, one property per row at the same index, and runs
 * it in a modal dialog. On OK the dialog writes the edited values into the rows it refers to.
 * UI_RunPropertyGrid hands it a copy and takes that copy over only after OK, so a cancelled dialog
 * leaves the caller's rows untouched. The whole run goes through UI_InvokeSync, and the caller
 * waits for the answer.
 */
#include "ui_propertygrid.h"

#include "ui_invoke.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <cstdio>

namespace
{
  wxString locText(const std::string& aText) { return wxString::FromUTF8(aText); }

  class locGridDialog : public wxDialog
  {
  public:
    locGridDialog(wxWindow* aParent, const char* aCaption, std::vector<UI_PropertyRow>& someRows)
      : wxDialog(aParent, wxID_ANY, wxString::FromUTF8(aCaption ? aCaption : ""), wxDefaultPosition, wxSize(460, 420),
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        myRows(someRows)
    {
      myGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(440, 340),
                                  wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
      // F2 starts editing the selected row; Return ends the edit.
      myGrid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
      myGrid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_F2);
      std::vector<wxPGProperty*> locMade(myRows.size(), nullptr);
      for (size_t i = 0; i < myRows.size(); ++i)
      {
        const UI_PropertyRow& r = myRows[i];
        // The grid finds properties by name, so each gets a unique one from its index (row0,
        // row1); the visible labels may then repeat.
        const wxString locName = wxString::Format("row%zu", i);
        wxPGProperty* p = nullptr;
        switch (r.myKind)
        {
          case UI_PROPERTY_GROUP: p = new wxPropertyCategory(locText(r.myName), locName); break;
          case UI_PROPERTY_FLAG:
            // Only the exact text "TRUE" ticks the box; any other value, "true" included, shows as
            // off and comes back as "FALSE" after OK.
            p = new wxBoolProperty(locText(r.myName), locName, r.myValue == "TRUE");
            p->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
            break;
          case UI_PROPERTY_CHOICE:
          {
            wxArrayString locChoices;
            for (const std::string& c : r.myChoices)
              locChoices.Add(locText(c));
            // A value outside the choices is added as a further one: A and B with the value C
            // offers A, B, C. The field also accepts typed text, so the result need not be one of
            // the choices.
            if (locChoices.Index(locText(r.myValue)) == wxNOT_FOUND)
              locChoices.Add(locText(r.myValue));
            p = new wxEditEnumProperty(locText(r.myName), locName, locChoices, wxArrayInt(), locText(r.myValue));
            break;
          }
          default: p = new wxStringProperty(locText(r.myName), locName, locText(r.myValue)); break;
        }
        // A parent counts only if it comes earlier in the list: row 2 naming parent 5 goes to the
        // top level, as does a row with -1.
        const bool locUnder = r.myParent >= 0 && size_t(r.myParent) < i && locMade[size_t(r.myParent)];
        locMade[i] = locUnder ? myGrid->AppendIn(locMade[size_t(r.myParent)], p) : myGrid->Append(p);
      }
      myProperties = locMade;
      wxBoxSizer* locSizer = new wxBoxSizer(wxVERTICAL);
      locSizer->Add(myGrid, 1, wxEXPAND | wxALL, 6);
      wxStdDialogButtonSizer* locButtons = new wxStdDialogButtonSizer;
      wxButton* locOk = new wxButton(this, wxID_OK);
      locOk->SetDefault();
      locButtons->AddButton(locOk);
      locButtons->AddButton(new wxButton(this, wxID_CANCEL));
      locButtons->Realize();
      locSizer->Add(locButtons, 0, wxEXPAND | wxALL, 6);
      SetSizer(locSizer);
      Bind(wxEVT_BUTTON, &locGridDialog::OnOk, this, wxID_OK);
      // The first row that edits has the selection, so that the keyboard reaches it.
      for (size_t i = 0; i < myRows.size(); ++i)
        if (myRows[i].myKind != UI_PROPERTY_GROUP && myProperties[i])
        {
          myGrid->SelectProperty(myProperties[i], false);
          break;
        }
      myGrid->SetFocus();
    }

  private:
    void OnOk(wxCommandEvent&)
    {
      // An edit under way counts.
      myGrid->CommitChangesFromEditor();
      for (size_t i = 0; i < myRows.size(); ++i)
      {
        UI_PropertyRow& r = myRows[i];
        if (r.myKind == UI_PROPERTY_GROUP || !myProperties[i])
          continue;
        // Flags are read as a bool, because the grid's own text for them is not the "TRUE" or
        // "FALSE" the rows use.
        if (r.myKind == UI_PROPERTY_FLAG)
          r.myValue = myProperties[i]->GetValue().GetBool() ? "TRUE" : "FALSE";
        else
          r.myValue = myProperties[i]->GetValueAsString().ToStdString(wxConvUTF8);
      }
      EndModal(wxID_OK);
    }

    // A reference, so the rows must outlive the dialog and keep their number and order: OnOk pairs
    // them with myProperties by index.
    std::vector<UI_PropertyRow>& myRows;
    wxPropertyGrid* myGrid = nullptr;
    // The properties belong to the grid; a row's index here is its index in myRows.
    std::vector<wxPGProperty*> myProperties;
  };
}

bool UI_RunPropertyGrid(UI_Window aParent, const char* aCaption, std::vector<UI_PropertyRow>& someRows)
{
  bool locResult = false;
  UI_InvokeSync([&]() {
    std::vector<UI_PropertyRow> locRows = someRows;
    locGridDialog locDialog(reinterpret_cast<wxWindow*>(aParent), aCaption, locRows);
    locDialog.CentreOnParent();
    locResult = locDialog.ShowModal() == wxID_OK;
    if (locResult)
      someRows = locRows;
  });
  return locResult;
}

/*
 * Shows modal message, file, folder and text boxes, and a form built from a list of fields, and
 * hands the answers back as plain values. The public functions wrap their wx work in a lambda that
 * locOnUi sends through UI_InvokeSync, so a worker thread may ask too and waits for the answer. A
 * form turns its fields into controls, reads them into a working copy for a button's action or the
 * OK check, and writes to the caller's vector only once that check accepts. Text enters and leaves
 * wx as UTF-8.
 */
#include "ui_dialogs.h"

#include "ui_boxowner.h"
#include "ui_filefilter.h"
#include "ui_invoke.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
  wxWindow* locWin(UI_Window aWindow) { return reinterpret_cast<wxWindow*>(aWindow); }
  wxString locText(const char* aText) { return wxString::FromUTF8(aText ? aText : ""); }

  // Runs aWork on the UI thread, from whichever thread asks.
  template <typename T> T locOnUi(const std::function<T()>& aWork, T aDefault)
  {
    // The default is what the caller gets when UI_InvokeSync answers false, that is when no poster
    // takes work or the UI stopped first. The lambda can fill this local by reference because the
    // caller waits for it.
    T locResult = aDefault;
    UI_InvokeSync([&]() { locResult = aWork(); });
    return locResult;
  }

  // Must run on the UI thread, since it makes the dialog directly; other threads come in through
  // UI_MessageBox.
  int locBox(UI_Window aParent, const char* aText, const char* aCaption, int aStyle)
  {
    long locFlags = 0;
    // The low two bits pick the buttons and the higher ones the icon. UI_BOX_YES_NO |
    // UI_BOX_WARNING is 0x22: masked with 3 it gives 2, Yes and No, and the 0x20 selects the
    // warning icon.
    switch (aStyle & UI_BOX_BUTTONS)
    {
      case UI_BOX_OK_CANCEL: locFlags = wxOK | wxCANCEL; break;
      case UI_BOX_YES_NO: locFlags = wxYES_NO; break;
      case UI_BOX_YES_NO_CANCEL: locFlags = wxYES_NO | wxCANCEL; break;
      default: locFlags = wxOK; break;
    }
    // With several icon bits set the first match wins: error, then warning, then question.
    // Information is the fallback, so its own bit is not tested.
    if (aStyle & UI_BOX_ERROR)
      locFlags |= wxICON_ERROR;
    else if (aStyle & UI_BOX_WARNING)
      locFlags |= wxICON_WARNING;
    else if (aStyle & UI_BOX_QUESTION)
      locFlags |= wxICON_QUESTION;
    else
      locFlags |= wxICON_INFORMATION;
    // Over the newest of the program's modal windows, so that it is seen.
    wxMessageDialog locDialog(UI_BoxOwner(aParent ? locWin(aParent) : nullptr), locText(aText), locText(aCaption),
                              locFlags);
    switch (locDialog.ShowModal())
    {
      case wxID_OK: return UI_ANSWER_OK;
      case wxID_YES: return UI_ANSWER_YES;
      case wxID_NO: return UI_ANSWER_NO;
      // Reached for Cancel and for results not listed above. A Yes/No box has no Cancel to report,
      // so it answers No.
      default: return (aStyle & UI_BOX_BUTTONS) == UI_BOX_YES_NO ? UI_ANSWER_NO : UI_ANSWER_CANCEL;
    }
  }
}

int UI_MessageBox(UI_Window aParent, const char* aText, const char* aCaption, int aStyle)
{
  const std::string locText(aText ? aText : ""), locCaption(aCaption ? aCaption : "");
  return locOnUi<int>([&]() { return locBox(aParent, locText.c_str(), locCaption.c_str(), aStyle); },
                      UI_ANSWER_CANCEL);
}

std::string UI_FileBox(UI_Window aParent, bool anOpenFlag, const char* aCaption, const char* aFolder,
                       const char* aName, const char* aFilter)
{
  const std::string locFilter = UI_ConvertFileFilter(aFilter ? aFilter : "");
  return locOnUi<std::string>(
    [&]() {
      wxFileDialog locDialog(aParent ? locWin(aParent) : nullptr, locText(aCaption), locText(aFolder),
                             locText(aName), wxString::FromUTF8(locFilter),
                             anOpenFlag ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
      if (locDialog.ShowModal() != wxID_OK)
        return std::string();
      return locDialog.GetPath().ToStdString(wxConvUTF8);
    },
    std::string());
}

std::string UI_FolderBox(UI_Window aParent, const char* aCaption, const char* aFolder)
{
  return locOnUi<std::string>(
    [&]() {
      wxDirDialog locDialog(aParent ? locWin(aParent) : nullptr, locText(aCaption), locText(aFolder));
      return locDialog.ShowModal() == wxID_OK ? locDialog.GetPath().ToStdString(wxConvUTF8) : std::string();
    },
    std::string());
}

bool UI_TextBox(UI_Window aParent, const char* aCaption, const char* aPrompt, std::string& aText)
{
  return locOnUi<bool>(
    [&]() {
      wxTextEntryDialog locDialog(aParent ? locWin(aParent) : nullptr, locText(aPrompt), locText(aCaption),
                                  wxString::FromUTF8(aText));
      if (locDialog.ShowModal() != wxID_OK)
        return false;
      // Written only after OK, so a cancelled box leaves the caller's text as it was.
      aText = locDialog.GetValue().ToStdString(wxConvUTF8);
      return true;
    },
    false);
}

namespace
{
  // Entry i of myControls shows entry i of myFields, and this pairing carries the values both
  // ways. myFields refers to the caller's vector, which must outlive the dialog.
  class locForm : public wxDialog
  {
  public:
    locForm(wxWindow* aParent, const char* aCaption, std::vector<UI_FormField>& someFields, const UI_FormCheck& aCheck,
            const std::function<void()>& aHelp, const char* anOkText)
      : wxDialog(aParent, wxID_ANY, locText(aCaption), wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        myFields(someFields), myCheck(aCheck), myCaption(aCaption ? aCaption : "")
    {
      wxBoxSizer* locSizer = new wxBoxSizer(wxVERTICAL);
      // The proportion of 1 gives lists the extra height when the form is resized; the other rows
      // keep theirs.
      for (UI_FormField& f : myFields)
        locSizer->Add(MakeControl(f), f.myKind == UI_FIELD_LIST ? 1 : 0, wxEXPAND | wxALL, 6);
      wxStdDialogButtonSizer* locButtons = new wxStdDialogButtonSizer;
      wxButton* locOk = new wxButton(this, wxID_OK, anOkText ? locText(anOkText) : wxString());
      locOk->SetDefault();
      locButtons->AddButton(locOk);
      locButtons->AddButton(new wxButton(this, wxID_CANCEL));
      if (aHelp)
      {
        locButtons->AddButton(new wxButton(this, wxID_HELP));
        Bind(wxEVT_BUTTON, [aHelp](wxCommandEvent&) { aHelp(); }, wxID_HELP);
      }
      locButtons->Realize();
      locSizer->Add(locButtons, 0, wxEXPAND | wxALL, 6);
      SetSizerAndFit(locSizer);
      // OnOk does not skip the event, so the dialog's built-in OK handling, which would close the
      // form without the check, does not run.
      Bind(wxEVT_BUTTON, &locForm::OnOk, this, wxID_OK);
    }

  private:
    wxSizer* MakeControl(UI_FormField& f)
    {
      wxBoxSizer* s = new wxBoxSizer(f.myKind == UI_FIELD_LIST ? wxVERTICAL : wxHORIZONTAL);
      // A check box and a button draw their own label, so a text beside them would show it twice.
      if (f.myKind != UI_FIELD_CHECK && f.myKind != UI_FIELD_BUTTON && !f.myLabel.empty())
        s->Add(new wxStaticText(this, wxID_ANY, locText(f.myLabel.c_str())), 0, wxALIGN_LEFT | wxRIGHT, 6);
      wxWindow* c = nullptr;
      wxArrayString locChoices;
      for (const std::string& t : f.myChoices)
        locChoices.Add(wxString::FromUTF8(t));
      switch (f.myKind)
      {
        case UI_FIELD_TEXT: c = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(f.myText), wxDefaultPosition,
                                               wxSize(260, -1)); break;
        case UI_FIELD_CHOICE:
        {
          wxChoice* locChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, locChoices);
          // An index out of range, such as the default -1 or 3 with three choices, leaves the
          // control without a selection.
          if (f.mySelection >= 0 && f.mySelection < int(f.myChoices.size()))
            locChoice->SetSelection(f.mySelection);
          c = locChoice;
          break;
        }
        case UI_FIELD_CHECK:
        {
          wxCheckBox* locCheck = new wxCheckBox(this, wxID_ANY, locText(f.myLabel.c_str()));
          locCheck->SetValue(f.myChecked);
          c = locCheck;
          break;
        }
        case UI_FIELD_LIST:
        {
          wxListBox* locList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 240), locChoices);
          if (f.mySelection >= 0 && f.mySelection < int(f.myChoices.size()))
            locList->SetSelection(f.mySelection);
          locList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
            // The double click is sent on as a press of OK, so it passes through the same check in
            // OnOk.
            wxCommandEvent locOk(wxEVT_BUTTON, wxID_OK);
            ProcessWindowEvent(locOk);
          });
          c = locList;
          break;
        }
        case UI_FIELD_BUTTON:
        {
          wxButton* locButton = new wxButton(this, wxID_ANY, locText(f.myLabel.c_str()));
          // Taken before this control is pushed below, so the count equals the field's own index:
          // the third field finds two controls and gets 2.
          const size_t locIndex = myControls.size();
          locButton->Bind(wxEVT_BUTTON, [this, locIndex](wxCommandEvent&) { RunAction(locIndex); });
          c = locButton;
          break;
        }
        default: c = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(f.myText)); break;
      }
      myControls.push_back(c);
      s->Add(c, 1, wxEXPAND);
      return s;
    }

    std::vector<UI_FormField> Values() const
    {
      // Starting from a copy brings labels, choices and actions along and leaves myFields alone.
      // Labels and buttons match none of the casts below, so those fields keep their values.
      std::vector<UI_FormField> locValues = myFields;
      for (size_t i = 0; i < locValues.size(); ++i)
      {
        UI_FormField& f = locValues[i];
        if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(myControls[i]))
          f.myText = t->GetValue().ToStdString(wxConvUTF8);
        else if (wxChoice* c = dynamic_cast<wxChoice*>(myControls[i]))
          f.mySelection = c->GetSelection();
        else if (wxCheckBox* b = dynamic_cast<wxCheckBox*>(myControls[i]))
          f.myChecked = b->GetValue();
        else if (wxListBox* l = dynamic_cast<wxListBox*>(myControls[i]))
          f.mySelection = l->GetSelection();
      }
      return locValues;
    }

    // A button's action on the fields as they stand; the controls then show
    // what it changed.
    void RunAction(size_t anIndex)
    {
      std::vector<UI_FormField> locValues = Values();
      // Calling an empty std::function would throw, so a button without an action does nothing.
      if (!locValues[anIndex].myAction)
        return;
      locValues[anIndex].myAction(locValues);
      // The action may have resized the vector, so the loop stops at the shorter of the two.
      for (size_t i = 0; i < locValues.size() && i < myControls.size(); ++i)
      {
        const UI_FormField& f = locValues[i];
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(myControls[i]))
          t->ChangeValue(wxString::FromUTF8(f.myText));
        else if (wxCheckBox* b = dynamic_cast<wxCheckBox*>(myControls[i]))
          b->SetValue(f.myChecked);
        else if (wxChoice* ch = dynamic_cast<wxChoice*>(myControls[i]))
          ch->SetSelection(f.mySelection);
        else if (wxListBox* l = dynamic_cast<wxListBox*>(myControls[i]))
          l->SetSelection(f.mySelection);
      }
    }

    void OnOk(wxCommandEvent&)
    {
      std::vector<UI_FormField> locValues = Values();
      const std::string locProblem = myCheck ? myCheck(locValues) : std::string();
      if (!locProblem.empty())
      {
        // The handler is already on the UI thread, so locBox is called directly instead of through
        // UI_InvokeSync.
        locBox(reinterpret_cast<UI_Window>(this), locProblem.c_str(), myCaption.c_str(), UI_BOX_OK | UI_BOX_WARNING);
        return;
      }
      // The one place that writes the caller's fields. Cancel or a refused check leaves them
      // untouched, even after a button's action has changed the controls.
      myFields = locValues;
      EndModal(wxID_OK);
    }

    std::vector<UI_FormField>& myFields;
    UI_FormCheck myCheck;
    std::string myCaption;
    std::vector<wxWindow*> myControls;
  };
}

bool UI_RunForm(UI_Window aParent, const char* aCaption, std::vector<UI_FormField>& someFields,
                const UI_FormCheck& aCheck, const std::function<void()>& aHelp, const char* anOkText)
{
  return locOnUi<bool>(
    [&]() {
      locForm locDialog(aParent ? locWin(aParent) : nullptr, aCaption, someFields, aCheck, aHelp, anOkText);
      locDialog.CentreOnParent();
      return locDialog.ShowModal() == wxID_OK;
    },
    false);
}

/*
 * Runs a form that lists the selected models and takes a file path, then exports to that path.
 * Everything that touches the editor goes through an LWOExportWork, so the dialog runs the same
 * with the facade's work or another one. DoModal fills the form from GetSelectedModelNames, Browse
 * may rewrite the path while the form is up, and Export runs only after the form was accepted.
 */
#include "cdlglwoexporter.h"

#include "instance.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "modelinstance.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedshellbox.h"

#include <cstdio>

namespace
{
  class FacadeLWOExportWork : public LWOExportWork
  {
  public:
    KC_GrowingArray<KC_String> GetSelectedModelNames() override
    {
      KC_GrowingArray<KC_String> locNames(8, 8);
      // A copy: the selection may change while the dialog runs.
      const KC_GrowingArray<Instance*> locSelected = ZavedFacade::GetInstance()->GetSelectedInstances();
      // An instance is listed only if it is a ModelInstance and has a Velm instance; others are
      // passed over without a message.
      for (int i = 0; i < locSelected.Count(); ++i)
        if (ModelInstance* locModel = dynamic_cast<ModelInstance*>(locSelected[i]))
          if (VelmType* locVelm = locModel->GetVelmInstance())
            locNames.Add(KC_String(locVelm->GetName()));
      return locNames;
    }
    bool Export(KC_String& aPath) override { return ZavedFacade::GetInstance()->ExportSelectedInstancesToLWO(aPath); }
    void ShowErrors() override { ZavedShowProblems(ZavedProblems::ZAVED_ERROR); }
    std::string ChooseFile(UI_Window aParent, const char* aFolder) override
    {
      return ZavedFileBox(aParent, false, "Save As", aFolder, "", CDlgLWOExporter::FILTER);
    }
  };
}

LWOExportWork* GetFacadeLWOExportWork()
{
  // One object serves every dialog that was given no work of its own; callers must not delete it.
  static FacadeLWOExportWork ourWork;
  return &ourWork;
}

CDlgLWOExporter::CDlgLWOExporter(UI_Window aParent, LWOExportWork* aWork)
  : myParent(aParent), myWork(aWork ? aWork : GetFacadeLWOExportWork()), myKeptFolder(KC_Misc::GetExecutableFolder())
{
}

void CDlgLWOExporter::Browse(std::string& aPathText)
{
  const std::string locPath = myWork->ChooseFile(myParent, myKeptFolder);
  if (locPath.empty())
    return;
  // Kept as a member, so the next Browse on this dialog starts in the folder of this file.
  myKeptFolder = KF_File::GetPath(locPath.c_str());
  aPathText = locPath;
}

bool CDlgLWOExporter::Export(const std::string& aPathText)
{
  // The work takes the path by non-const reference, so it gets a local copy and the caller's text
  // stays as it was.
  KC_String locPath(aPathText.c_str());
  fprintf(stderr, "LWO export to \"%s\"\n", aPathText.c_str());
  if (myWork->Export(locPath))
    return true;
  myWork->ShowErrors();
  return false;
}

bool CDlgLWOExporter::DoModal()
{
  enum { FIELD_LIST, FIELD_PATH, FIELD_BROWSE };
  std::vector<UI_FormField> locFields(3);
  locFields[FIELD_LIST].myKind = UI_FIELD_LIST;
  locFields[FIELD_LIST].myLabel = "Model instances selected for export:";
  const KC_GrowingArray<KC_String> locNames = myWork->GetSelectedModelNames();
  for (int i = 0; i < locNames.Count(); ++i)
  {
    locFields[FIELD_LIST].myChoices.push_back(locNames[i].GetString());
    // The shell's output tells what its dialogs show.
    fprintf(stderr, "LWO export lists \"%s\"\n", locNames[i].GetString());
  }
  locFields[FIELD_PATH].myKind = UI_FIELD_TEXT;
  locFields[FIELD_PATH].myLabel = "Export to file:";
  locFields[FIELD_BROWSE].myKind = UI_FIELD_BUTTON;
  locFields[FIELD_BROWSE].myLabel = "Browse";
  // The action gets the form's fields by reference, so a chosen path lands directly in the text
  // field.
  locFields[FIELD_BROWSE].myAction = [this](std::vector<UI_FormField>& someFields) {
    Browse(someFields[FIELD_PATH].myText);
  };
  fflush(stderr);
  if (!UI_RunForm(myParent, CAPTION, locFields, nullptr, nullptr, "Export"))
    return false;
  // The result is not needed: on failure Export has already shown the errors.
  Export(locFields[FIELD_PATH].myText);
  return true;
}

// "Export model instances to LWO format": the names of the selected model
// instances, the LightWave file they go to (typed, or chosen with "Browse"
// in a save box that starts in the folder of the last file chosen), and
// "Export", which writes every selected model instance into that one file
// and shows the collected errors when it fails; the dialog closes with OK
// after an export either way.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "ui_window.h"

#include <string>

// What the dialog does through the editor: the facade's by default, a test's own.
class LWOExportWork
{
public:
  virtual ~LWOExportWork() = default;
  // The Velm instance names of the selected model instances, in selection
  // order (other selected instances are not listed).
  virtual KC_GrowingArray<KC_String> GetSelectedModelNames() = 0;
  virtual bool Export(KC_String& aPath) = 0;
  virtual void ShowErrors() = 0;
  // The save box; "" when cancelled.
  virtual std::string ChooseFile(UI_Window aParent, const char* aFolder) = 0;
};
LWOExportWork* GetFacadeLWOExportWork();

class CDlgLWOExporter
{
public:
  static constexpr int DIALOG_ID = 1201;
  static constexpr const char* CAPTION = "Export model instances to LWO format";
  static constexpr const char* FILTER = "LWO Files (*.lwo)|*.lwo||";

  explicit CDlgLWOExporter(UI_Window aParent = nullptr, LWOExportWork* aWork = nullptr);
  // True when closed by "Export" (whatever the export's result).
  bool DoModal();

  // "Browse": on a chosen file the kept folder becomes its folder and the
  // path is the file's; cancelled, both stay.
  void Browse(std::string& aPathText);
  // "Export" of aPathText; false when the export failed (errors shown).
  bool Export(const std::string& aPathText);
  const KC_String& GetKeptFolder() const { return myKeptFolder; }

private:
  UI_Window myParent;
  LWOExportWork* myWork;
  KC_String myKeptFolder;
};

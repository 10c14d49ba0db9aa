/*
 * Runs a form of two check boxes and copies their states into the public flags once the form is
 * accepted.
 */
#include "dlggroundtemplateimportoptions.h"

#include "ui_dialogs.h"

#include <cstdio>

bool DlgGroundTemplateImportOptions::DoModal()
{
  // Cleared before the form runs, so that a cancelled run does not keep an earlier run's answers.
  myGenerateTerrainFlag = myGeneratePreviewTextureFlag = false;
  std::vector<UI_FormField> locFields(2);
  locFields[0].myKind = locFields[1].myKind = UI_FIELD_CHECK;
  locFields[0].myLabel = GENERATE_TERRAIN_TEXT;
  locFields[1].myLabel = GENERATE_PREVIEW_TEXT;
  if (!UI_RunForm(myParent, CAPTION, locFields, nullptr))
    return false;
  myGenerateTerrainFlag = locFields[0].myChecked;
  myGeneratePreviewTextureFlag = locFields[1].myChecked;
  fprintf(stderr, "Ground template import options: terrain %d, preview texture %d\n", int(myGenerateTerrainFlag),
          int(myGeneratePreviewTextureFlag));
  return true;
}

/*
 * Asks for the name and templates of a new map and leaves the answers in the dialog's public
 * members. The form's check step calls Accept, which claims the name through ZavedMapFolders and
 * may ask whether an old map can go, so the name is settled before the form is accepted. Only then
 * does DoModal copy the values, ask for import options when a ground template was picked, and
 * replace each "<EMPTY>" by the configured default.
 */
#include "cdlgnewmap.h"

#include "dlggroundtemplateimportoptions.h"
#include "kc_debug.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedmapfolders.h"
#include "zavedshellbox.h"

namespace
{
  const char* const locEmpty = "<EMPTY>";

  // "<EMPTY>" is put first, so selection 0 means no template, and the list has this entry even
  // when there is no configuration.
  std::vector<std::string> locTemplates(int aType)
  {
    std::vector<std::string> locNames{locEmpty};
    if (ZavedConfig* locConfig = ZavedConfig::GetInstance())
    {
      const KC_GrowingArray<KC_String>& locList = locConfig->GetAllNamesForTemplateType(aType, true, true, true);
      for (int i = 0; i < locList.Count(); ++i)
        locNames.push_back(locList[i].GetString());
    }
    return locNames;
  }

  // Each step of the lookup may give null; the result is then an empty string, so a template
  // member can end up empty when no default is set.
  KC_String locDefaultOption(const char* aMember)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    VelmType* locOptions = locConfig ? locConfig->GetDefaultOptions() : nullptr;
    VelmType* locMember = locOptions ? locOptions->FindMember(aMember) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return KC_String(locValue ? locValue : "");
  }

  // The ground template's two choices, asked only for a real template.
  void locAskImportOptions(CDlgNewMap& aDialog)
  {
    DlgGroundTemplateImportOptions locOptions;
    if (locOptions.DoModal())
    {
      aDialog.myPreviewGroundTextureFlag = locOptions.myGeneratePreviewTextureFlag;
      aDialog.myFractalTerrainFlag = locOptions.myGenerateTerrainFlag;
    }
  }
}

KC_String CDlgNewMap::Accept(const char* aName)
{
  const auto locMayReplace = [] {
    return ZavedShellBox("This name is already used by another map, do you want to delete the old map and create a "
                         "new map with this name?",
                         "Delete existing map with this name?", UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
  return ZavedMapFolders::ClaimName(ZavedConfig::GetZavedPath("myMapBaseDir"),
                                    ZavedConfig::GetZavedPath("myCinematicsMapsDir"), aName, nullptr, false, locMayReplace,
                                    "The map was not created: its name is taken.");
}

bool CDlgNewMap::DoModal()
{
  std::vector<UI_FormField> locFields(3);
  locFields[0].myKind = UI_FIELD_TEXT;
  locFields[0].myLabel = "Map Name";
  locFields[1].myKind = locFields[2].myKind = UI_FIELD_CHOICE;
  locFields[1].myLabel = "Environment Template";
  locFields[1].myChoices = locTemplates(0);
  locFields[2].myLabel = "Ground Template";
  locFields[2].myChoices = locTemplates(1);
  locFields[1].mySelection = locFields[2].mySelection = 0;
  const UI_FormCheck locCheck = [](const std::vector<UI_FormField>& someValues) -> std::string {
    // Caught before Accept, so an empty name never reaches ClaimName.
    if (someValues[0].myText.empty())
      return "Please enter a name for the new map.";
    const KC_String locRefusal = Accept(someValues[0].myText.c_str());
    if (!locRefusal.IsEmpty())
      ZavedShellNote(locRefusal, "New Map");
    return std::string(locRefusal.GetString());
  };
  if (!UI_RunForm(nullptr, "New Map", locFields, locCheck))
    return false;
  // A selection outside the list, such as -1, counts as "<EMPTY>".
  auto locChosen = [](const UI_FormField& f) {
    return f.mySelection >= 0 && f.mySelection < int(f.myChoices.size()) ? f.myChoices[size_t(f.mySelection)]
                                                                          : std::string(locEmpty);
  };
  myMapName = locFields[0].myText.c_str();
  myMapTypeText = "<DEFAULT>";
  myEnvironmentTemplate = locChosen(locFields[1]).c_str();
  myGroundTemplate = locChosen(locFields[2]).c_str();
  // Reset first, because locAskImportOptions leaves both flags alone when its dialog is cancelled.
  myPreviewGroundTextureFlag = myFractalTerrainFlag = false;
  // Tested before the default is filled in, so a default ground template asks for no import
  // options and both flags stay false.
  if (myGroundTemplate != locEmpty)
    locAskImportOptions(*this);
  else
    myGroundTemplate = locDefaultOption("myDefaultGroundTemplate");
  if (myEnvironmentTemplate == locEmpty)
    myEnvironmentTemplate = locDefaultOption("myDefaultEnvironmentTemplate");
  return true;
}

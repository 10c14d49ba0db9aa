/*
 * Asks for a map name in a one-field form and lets Accept decide on it while the form is still
 * open. Accept hands the name, both map folders and the overwrite question to ZavedMapFolders.
 */
#include "cdlgsavemapas.h"

#include "ui_dialogs.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmapfolders.h"
#include "zavedshellbox.h"

KC_String CDlgSaveMapAs::Accept(const char* aName, const char* anOpenMapName)
{
  const auto locMayReplace = [] {
    return ZavedShellBox("This name is already used by another map, do you want overwrite with this map?",
                         "Overwrite map?", UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
  return ZavedMapFolders::ClaimName(ZavedConfig::GetZavedPath("myMapBaseDir"),
                                    ZavedConfig::GetZavedPath("myCinematicsMapsDir"), aName, anOpenMapName, true, locMayReplace,
                                    "The map was not saved under that name.");
}

bool CDlgSaveMapAs::DoModal()
{
  std::vector<UI_FormField> locFields(1);
  locFields[0].myKind = UI_FIELD_TEXT;
  locFields[0].myLabel = "Map Name";
  locFields[0].myText = myName.GetString();
  // Stays empty without a facade. The check below holds it by reference, so it has to live until
  // UI_RunForm returns.
  const KC_String locOpen = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapName() : KC_String();
  const UI_FormCheck locCheck = [&locOpen](const std::vector<UI_FormField>& someValues) -> std::string {
    if (someValues[0].myText.empty())
      return "Please enter a name for the map.";
    const KC_String locRefusal = Accept(someValues[0].myText.c_str(), locOpen);
    // A refusal is noted as well as returned; an empty text means the name was accepted.
    if (!locRefusal.IsEmpty())
      ZavedShellNote(locRefusal, "Save map as...");
    return std::string(locRefusal.GetString());
  };
  if (!UI_RunForm(nullptr, "Save map as...", locFields, locCheck))
    return false;
  // Reached only after the form was accepted; a cancelled form leaves myName as it was.
  myName = locFields[0].myText.c_str();
  return true;
}

#include "cdlgfileopen.h"

#include "ui_dialogs.h"
#include "zavedmapfolders.h"

#include <cstdio>

bool CDlgFileOpen::DoModal()
{
  KC_GrowingArray<ZavedMapFolders::MapEntry> locMaps(16, 16);
  ZavedMapFolders::ListMaps(myMapBaseDir, locMaps);
  std::vector<UI_FormField> locFields(2);
  locFields[0].myKind = UI_FIELD_LIST;
  locFields[0].myLabel = "Mission name / Last edited";
  for (int i = 0; i < locMaps.Count(); ++i)
  {
    locFields[0].myChoices.push_back(std::string(locMaps[i].myName.GetString()) + "    " +
                                     locMaps[i].myEdited.GetString());
    // The shell's output tells what its dialogs show.
    fprintf(stderr, "Open Map lists \"%s\"\n", locFields[0].myChoices.back().c_str());
  }
  locFields[0].mySelection = locMaps.Count() > 0 ? 0 : -1;
  locFields[1].myKind = UI_FIELD_TEXT;
  locFields[1].myLabel = "Map name (or pick one above)";
  if (!UI_RunForm(nullptr, "Open Map", locFields, nullptr))
    return false;
  KC_String locName(locFields[1].myText.c_str());
  if (locName.IsEmpty() && locFields[0].mySelection >= 0 && locFields[0].mySelection < locMaps.Count())
    locName = locMaps[locFields[0].mySelection].myName;
  if (locName.IsEmpty())
    return false;
  myResult = locName;
  return true;
}

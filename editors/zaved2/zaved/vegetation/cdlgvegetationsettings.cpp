/*
 * Keeps the lists, current types and flags of the vegetation settings, and passes each change on
 * to the facade. LoadData builds the lists from four sources: the autoprop file, the chosen set in
 * it, the metadata's grass types and the facade's forest sets. Picking a type looks up its record
 * by name and loads its tint, which the tint handlers then edit. The current type pointers refer
 * to records of the open map's data, so LoadData has to run again when those change.
 */
#include "cdlgvegetationsettings.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zek.h"

#include <algorithm>
#include <memory>

const char* const CDlgVegetationSettings::PERSIST_NAME = "VegetationSettingsDlg";
const char* const CDlgVegetationSettings::CONFIRM_TEXT =
  "Selecting a new autoprop set will invalidate your current autoprops, do you want to continue?";

namespace
{
  enum
  {
    OPERATION_TOOL_DIALOG = 37,
    REASON_TOOL_DIALOG = 86,
    SOLUTION_WARNING = 1,
  };

  // Null when no facade exists; callers test for it, so the dialog also works without one.
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // A null owner gives an empty string. Quotes are stripped so that the result can be compared
  // with plain names.
  KC_String locValue(VelmType* anOwner, const char* aMember)
  {
    return anOwner ? VelmType::StripQuotes(anOwner->GetMemberValue(aMember, true)) : KC_String();
  }

  // An unset value comes in two forms, an empty string or the literal "<empty>".
  bool locIsEmptyValue(const KC_String& aValue) { return aValue.IsEmpty() || aValue == "<empty>"; }

  struct ZekDeleter
  {
    void operator()(Zek* aZek) const { delete aZek; }
  };
}

CDlgVegetationSettings::CDlgVegetationSettings()
{
  // The default question has no parent window; CDlgVegetationSettingsWindow::Create puts its own
  // in place.
  myConfirm = [](const char* aText, const char* aCaption) {
    return UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK_CANCEL | UI_BOX_QUESTION) == UI_ANSWER_OK;
  };
}

void CDlgVegetationSettings::OnInitDialog()
{
  myAutoPropTint.Setup("myColorTint", -1, false, "Choose Color");
  myGrassTint.Setup("myColorTint", -1, false, "Choose Color");
}

void CDlgVegetationSettings::InsertSorted(List& aList, const std::string& aName)
{
  // Equal names are kept, the new one after the old: "BIRCH" put into "Ash", "birch", "Cedar"
  // lands before "Cedar". mySelection is not shifted, so a list is filled first and selected
  // afterwards.
  auto locAt = std::upper_bound(aList.myEntries.begin(), aList.myEntries.end(), aName,
                                [](const std::string& a, const std::string& b) {
                                  return KC_StrCmpNoCase(a.c_str(), b.c_str()) < 0;
                                });
  aList.myEntries.insert(locAt, aName);
}

bool CDlgVegetationSettings::LoadData()
{
  // The autoprop state is emptied before anything can fail, so a file that does not load leaves no
  // entries or type pointer of an earlier load behind.
  myAutoPropSets = List();
  myAutoPropTypes = List();
  myCurrentAutoPropType = nullptr;
  myAutoPropEnabledFlag = false;
  myGroundColorFlag = false;
  ZavedFacade* locF = locFacade();
  ZavedWorld* locWorld = locF ? locF->GetOpenWorld() : nullptr;
  VelmType* locMapData = locWorld ? locWorld->GetMapData() : nullptr;
  // No open map is not a failure: every list is emptied and the result is true.
  if (!locMapData)
  {
    myGrassTypes = List();
    myForestSets = List();
    myCurrentGrassType = nullptr;
    myGrassEnabledFlag = false;
    return true;
  }

  // 1. The autoprop sets of the map's autoprop file.
  const KC_String locFile = locValue(locMapData, "myAutoPropFile");
  const KC_String locSetName = locValue(locMapData, "myAutoPropSetName");
  // Stays null when the map names no autoprop file; steps 1 and 2 then add nothing. The early
  // return below frees it too.
  std::unique_ptr<Zek, ZekDeleter> locZek;
  if (!locIsEmptyValue(locFile))
  {
    locZek.reset(Zek::Create(locFile, false));
    if (!locZek)
    {
      KC_String locText;
      locText.Format("Failed to load the autoprop file %s", locFile.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddWarning(0, OPERATION_TOOL_DIALOG, REASON_TOOL_DIALOG, SOLUTION_WARNING, locText);
      return false;
    }
    for (int i = 0; i < locZek->GetNumMembers(); ++i)
    {
      const Zek* locSet = locZek->GetMember(unsigned(i));
      if (!locSet || !locSet->IsType("ZAVAutoProp"))
        continue;
      const std::string locName = locSet->GetMemberValue("myName", 2);
      // The sets keep the file's order, unlike the sorted types, so the entry just added is the
      // last index: a match on the third set selects 2. Without a match the selection stays -1.
      myAutoPropSets.myEntries.push_back(locName);
      if (locSetName == locName.c_str())
        myAutoPropSets.mySelection = int(myAutoPropSets.myEntries.size()) - 1;
    }
  }

  // 2. The chosen set's types.
  if (!locIsEmptyValue(locSetName) && locZek)
    for (int i = 0; i < locZek->GetNumMembers(); ++i)
    {
      const Zek* locSet = locZek->GetMember(unsigned(i));
      if (!locSet || !locSet->IsType("ZAVAutoProp") || locSetName != locSet->GetMemberValue("myName", 2))
        continue;
      // Only the first set of the chosen name supplies types, as the loop breaks after it.
      const Zek* locTypes = locSet->GetMember("myAutoPropTypes", 2);
      for (int t = 0; locTypes && t < locTypes->GetNumMembers(); ++t)
        if (const Zek* locType = locTypes->GetMember(unsigned(t)))
          InsertSorted(myAutoPropTypes, locType->GetMemberValue("myName", 2));
      break;
    }
  // The first type is chosen at once so that the tint and the ground colour box have a value to
  // show. With no types both controls stay disabled.
  if (!myAutoPropTypes.myEntries.empty())
  {
    myAutoPropEnabledFlag = true;
    OnAutoPropTypeChanged(0);
  }
  // The entries are std::string copies, so the file's tree is no longer needed.
  locZek.reset();

  // 3. The grass types of the metadata.
  myGrassTypes = List();
  myCurrentGrassType = nullptr;
  myGrassEnabledFlag = false;
  VelmType* locMeta = locWorld->GetMetadataVelm();
  VelmType* locGrass = locMeta ? locMeta->FindMember("myKorGrassTypes") : nullptr;
  for (int i = 0; locGrass && i < locGrass->GetNumMembers(); ++i)
    if (VelmType* locType = locGrass->GetMember(i))
      InsertSorted(myGrassTypes, locType->GetName());
  if (!myGrassTypes.myEntries.empty())
  {
    myGrassEnabledFlag = true;
    OnGrassTypeChanged(0);
  }

  // 4. The forest sets of the database.
  myForestSets = List();
  KC_GrowingArray<KC_String> locSets(16, 16, true);
  locF->GetSpeedTreeSets(locSets);
  const KC_String locForest = locValue(locMapData, "mySpeedTreeSet");
  // Entries are added in the order of locSets, which makes i valid as the selection in both.
  for (int i = 0; i < locSets.Count(); ++i)
  {
    myForestSets.myEntries.push_back(locSets[i].GetString());
    if (locSets[i] == locForest)
      myForestSets.mySelection = i;
  }
  return true;
}

void CDlgVegetationSettings::OnForestSetChanged(int anIndex)
{
  // A combo without a selection can hand in -1, which is ignored like an index past the end.
  if (anIndex < 0 || anIndex >= int(myForestSets.myEntries.size()))
    return;
  // Stored before the facade is asked, so the list keeps the new choice even when the change fails
  // and the problems are shown.
  myForestSets.mySelection = anIndex;
  ZavedFacade* locF = locFacade();
  if (locF && !locF->ChangeForestSet(myForestSets.myEntries[size_t(anIndex)].c_str()))
    ZavedShowProblems(1);
}

void CDlgVegetationSettings::OnAutoPropSetChanged(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(myAutoPropSets.myEntries.size()))
    return;
  myAutoPropSets.mySelection = anIndex;
  if (!myConfirm(CONFIRM_TEXT, "Confirmation"))
    return;
  ZavedFacade* locF = locFacade();
  // When the facade refuses, the type list is left as it is, still that of the set loaded before.
  if (!locF || !locF->SetAutoPropSet(myAutoPropSets.myEntries[size_t(anIndex)].c_str()))
    return;
  // The type list follows the new set.
  LoadData();
}

void CDlgVegetationSettings::ShowAutoPropType()
{
  if (!myCurrentAutoPropType)
    return;
  myAutoPropTint.UpdateFromData(myCurrentAutoPropType, false, nullptr);
  // Only the exact text "FALSE" turns blending off; an empty value counts as on.
  myGroundColorFlag = locValue(myCurrentAutoPropType, "myUseGroundColorFlag") != "FALSE";
}

void CDlgVegetationSettings::OnAutoPropTypeChanged(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(myAutoPropTypes.myEntries.size()))
    return;
  myAutoPropTypes.mySelection = anIndex;
  ZavedFacade* locF = locFacade();
  VelmType* locMapData = locF && locF->GetOpenWorld() ? locF->GetOpenWorld()->GetMapData() : nullptr;
  VelmType* locList = locMapData ? locMapData->FindMember("myAutoPropTypeList") : nullptr;
  // The names come from the autoprop file but the record from the map data. A name without a
  // record gives null: the entry is still selected, the shown tint stays, and tinting does
  // nothing.
  myCurrentAutoPropType = locList ? locList->FindMember(myAutoPropTypes.myEntries[size_t(anIndex)].c_str()) : nullptr;
  ShowAutoPropType();
}

void CDlgVegetationSettings::ApplyAutoPropTint()
{
  ZavedFacade* locF = locFacade();
  if (!locF || !myCurrentAutoPropType)
    return;
  // Colour and ground flag go to the facade together, so changing one sends the other's present
  // value along.
  uint8_t locRed, locGreen, locBlue;
  myAutoPropTint.GetColorBytes(locRed, locGreen, locBlue);
  if (!locF->SetAutoPropTypeTint(myCurrentAutoPropType->GetName(), locRed, locGreen, locBlue, myGroundColorFlag))
    KC_ERROR("The autoprops of the type %s could not be tinted", myCurrentAutoPropType->GetName());
}

void CDlgVegetationSettings::OnAutoPropTint()
{
  if (!myCurrentAutoPropType)
    return;
  myAutoPropTint.ChooseTint(myCurrentAutoPropType);
  ApplyAutoPropTint();
}

void CDlgVegetationSettings::OnGroundColor(bool aCheckedFlag)
{
  // The flag is kept even without a current type, where ApplyAutoPropTint returns without calling
  // the facade.
  myGroundColorFlag = aCheckedFlag;
  ApplyAutoPropTint();
}

void CDlgVegetationSettings::ShowGrassType()
{
  if (myCurrentGrassType)
    myGrassTint.UpdateFromData(myCurrentGrassType, false, nullptr);
}

void CDlgVegetationSettings::OnGrassTypeChanged(int anIndex)
{
  if (anIndex < 0 || anIndex >= int(myGrassTypes.myEntries.size()))
    return;
  myGrassTypes.mySelection = anIndex;
  ZavedFacade* locF = locFacade();
  VelmType* locMeta = locF && locF->GetOpenWorld() ? locF->GetOpenWorld()->GetMetadataVelm() : nullptr;
  VelmType* locGrass = locMeta ? locMeta->FindMember("myKorGrassTypes") : nullptr;
  // Looked up by name rather than by index, because the shown list is sorted and the metadata is
  // not necessarily in that order.
  myCurrentGrassType = locGrass ? locGrass->FindMember(myGrassTypes.myEntries[size_t(anIndex)].c_str()) : nullptr;
  ShowGrassType();
}

void CDlgVegetationSettings::OnGrassTint()
{
  ZavedFacade* locF = locFacade();
  if (!myCurrentGrassType || !locF)
    return;
  // No colour is passed to the facade here, unlike for autoprops: the button works on the metadata
  // record, and the facade is then told to reload the grass types.
  myGrassTint.ChooseTint(myCurrentGrassType);
  locF->ReloadGrassTypes();
  if (GuiDispatcher* locDispatcher = locF->GetDispatcher())
    locDispatcher->SetModifiedFlag(true);
}

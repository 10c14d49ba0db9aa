/*
 * Holds the state of the advanced gameplay settings dialog in maps keyed by control id, and moves
 * it between those maps and the mission's data. LoadData fills texts, combo entries and selections
 * from the world's metadata, the mission stats and the gameplay tool; the event handlers change
 * them, and SaveAll writes them back and posts a rebuild. Some settings skip SaveAll and take
 * effect at once: the deployment width, the exit angle, the camera override and the fortification
 * reset. Masks of single command points wait in a pending map until they are saved. The facade,
 * world or tool may be absent, and the helpers then yield null or empty values.
 */
#include "cadvancedgameplaydlg.h"

#include "cterraingeneratorpage.h"
#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_list.h"
#include "missionstats.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdio>

namespace
{
  // The const getters return these by reference when a control has no entry, so they have to
  // outlive each call.
  const KC_String ourEmpty;
  const std::vector<KC_String> ourNoEntries;
  const double RADIANS_TO_DEGREES = 57.29577951308232;
  const float DEGREES_TO_RADIANS = 0.017453292f;

  // The facade is tested before it is fetched, and a null passes on through locMeta, locStats,
  // locValue and locAssign. Callers can therefore chain these helpers without checks of their own.
  ZavedWorld* locWorld()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetOpenWorld() : nullptr;
  }
  GameplayTool* locTool() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetGameplayTool() : nullptr; }
  VelmType* locMeta()
  {
    ZavedWorld* w = locWorld();
    return w ? w->GetMetadataVelm() : nullptr;
  }
  VelmType* locStats()
  {
    ZavedWorld* w = locWorld();
    MissionStats* s = w ? w->GetMissionStats() : nullptr;
    return s ? s->GetVelmInstance() : nullptr;
  }
  // Quotes around the stored value are stripped, so results compare directly with plain words such
  // as TRUE or US. A missing owner or member reads as empty text.
  KC_String locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  }
  // A missing owner or member is skipped silently; nothing is created here.
  void locAssign(VelmType* anOwner, const char* aMember, const char* aValue)
  {
    if (VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr)
      m->Assign(aValue ? aValue : "");
  }
  KC_String locInt(int aValue) { return CTerrainGeneratorPage::FormatInt(aValue); }
  int locAtoi(const KC_String& aText) { return CTerrainGeneratorPage::ParseInt(aText); }
}

const char* const CAdvancedGameplayDlg::CAPTION = "Advanced gameplay settings";
const char* const CAdvancedGameplayDlg::PERSIST_NAME = "AdvancedGameplayDialog";
const char* const CAdvancedGameplayDlg::ANGLE_RANGE_TEXT = "Please enter a value between 0 and 360";

CAdvancedGameplayDlg::CAdvancedGameplayDlg()
{
  myShowMessage = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK);
  };
}

CAdvancedGameplayDlg::~CAdvancedGameplayDlg()
{
  // Unsubscribes only if the subscription succeeded and the facade still exists, as the dialog may
  // outlive it.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

void CAdvancedGameplayDlg::InitAfterCreate()
{
  if (ZavedFacade::HasInstance())
    mySubscribedFlag = ZavedFacade::GetInstance()->Subscribe(ZavedEventType(GameplayTool::EVENT_GAME_MODE_CHANGED), this);
}

bool CAdvancedGameplayDlg::Receive(ZavedEventType anEvent, intptr_t)
{
  // A change of game mode alters which controls are usable, so the cached mode is read again.
  if (anEvent == ZavedEventType(GameplayTool::EVENT_GAME_MODE_CHANGED))
    UpdateEnabledControls();
  return true;
}

// Only stores the text. Input that must also reach the world, the tool or the pending masks goes
// through OnEditChanged.
void CAdvancedGameplayDlg::SetText(int aControlId, const char* aText)
{
  myTexts[aControlId] = aText ? aText : "";
}

const KC_String& CAdvancedGameplayDlg::GetText(int aControlId) const
{
  // Looked up with find, since indexing the map would insert an entry and is not possible in a
  // const method.
  auto it = myTexts.find(aControlId);
  return it == myTexts.end() ? ourEmpty : it->second;
}

// Ids other than the two check boxes read as unchecked.
bool CAdvancedGameplayDlg::IsChecked(int aCheckId) const
{
  return aCheckId == IDC_USE_PAINTED ? myUsePaintedFlag : aCheckId == IDC_OVERRIDE_CAMERA && myOverrideCameraFlag;
}

const std::vector<KC_String>& CAdvancedGameplayDlg::GetEntries(int aComboId) const
{
  auto it = myEntries.find(aComboId);
  return it == myEntries.end() ? ourNoEntries : it->second;
}

int CAdvancedGameplayDlg::GetSelection(int aComboId) const
{
  auto it = mySelections.find(aComboId);
  return it == mySelections.end() ? -1 : it->second;
}

// Both combo boxes get the same factions, taken from the legal values of myAllowedTeam1, while the
// selections come from the separate single player members. A stored faction that is not listed
// leaves the selection at -1, and SaveAll then keeps the stored value.
void CAdvancedGameplayDlg::FillFactions()
{
  std::vector<KC_String>& locTeam1 = myEntries[IDC_SP_TEAM1];
  std::vector<KC_String>& locTeam2 = myEntries[IDC_SP_TEAM2];
  locTeam1.clear();
  locTeam2.clear();
  mySelections[IDC_SP_TEAM1] = mySelections[IDC_SP_TEAM2] = -1;
  VelmType* locTeam = locStats() ? locStats()->FindMember("myAllowedTeam1") : nullptr;
  if (!locTeam)
    return;
  VelmTextList locLegal;
  locTeam->GetLegalValues(locLegal);
  const KC_String locOne = locValue(locStats(), "myAllowedTeam1SinglePlayer");
  const KC_String locTwo = locValue(locStats(), "myAllowedTeam2SinglePlayer");
  KC_ListIterator<KC_String> v(locLegal);
  for (v.First(); !v.IsDone(); v.Next())
  {
    const KC_String locFaction = v.CurrentItem();
    if (locFaction != "US" && locFaction != "USSR" && locFaction != "NATO")
      continue;
    // The index is taken before the push, so it is the place the faction is about to get: with US
    // already listed, USSR gets 1. The two lists grow together, so the size of the first serves
    // both.
    if (locFaction == locOne)
      mySelections[IDC_SP_TEAM1] = int(locTeam1.size());
    if (locFaction == locTwo)
      mySelections[IDC_SP_TEAM2] = int(locTeam1.size());
    locTeam1.push_back(locFaction);
    locTeam2.push_back(locFaction);
  }
}

void CAdvancedGameplayDlg::FillLegalValues(int aComboId, const char* aMember)
{
  std::vector<KC_String>& locEntries = myEntries[aComboId];
  locEntries.clear();
  mySelections[aComboId] = -1;
  VelmType* locMember = locStats() ? locStats()->FindMember(aMember) : nullptr;
  if (!locMember)
    return;
  const KC_String locCurrent = locValue(locStats(), aMember);
  VelmTextList locLegal;
  locMember->GetLegalValues(locLegal);
  KC_ListIterator<KC_String> v(locLegal);
  for (v.First(); !v.IsDone(); v.Next())
  {
    // The first entry equal to the stored value is selected, also if the list holds duplicates.
    // With no match the selection stays -1.
    if (mySelections[aComboId] < 0 && v.CurrentItem() == locCurrent)
      mySelections[aComboId] = int(locEntries.size());
    locEntries.push_back(v.CurrentItem());
  }
}

void CAdvancedGameplayDlg::LoadData()
{
  GameplayTool* locGameplay = locTool();
  VelmType* locMetadata = locMeta();
  VelmType* locMission = locStats();
  myUsePaintedFlag = locValue(locMetadata, "myUseImportedDeploymentMasksFlag") == "TRUE";
  // The game mode must be current before the command points are listed, because their labels
  // depend on it.
  UpdateEnabledControls();
  SetText(IDC_TEAM1_MASK, locValue(locMetadata, "myStartingDeploymentAreaMaskTeam1"));
  SetText(IDC_TEAM2_MASK, locValue(locMetadata, "myStartingDeploymentAreaMaskTeam2"));

  // myCommandPoints runs parallel to the combo box entries: a selection index is used to find the
  // instance as well as its label. Both are cleared here and must grow together.
  myCommandPoints.clear();
  std::vector<KC_String>& locPoints = myEntries[IDC_COMMAND_POINT];
  locPoints.clear();
  if (InstanceList* locList = locGameplay ? locGameplay->GetActiveCommandPoints() : nullptr)
    for (int i = 0; i < locList->Count(); ++i)
    {
      Instance* locPoint = (*locList)[i];
      const KC_String locName = locValue(locPoint->GetVelmInstance(), "myUiName");
      KC_String locText;
      if (myGameMode == GameplayTool::GAME_MODE_ASSAULT)
        locText.Format("%s (Assault Order: %d)", locName.GetString(), locGameplay->GetCaptureOrder(locPoint));
      else if (myGameMode == GameplayTool::GAME_MODE_TUG_OF_WAR)
        locText.Format("%s (ToW Order: %d)", locName.GetString(), locGameplay->GetCaptureOrder(locPoint));
      else
        locText = locName;
      locPoints.push_back(locText);
      myCommandPoints.push_back(locPoint);
    }
  // Loading drops masks that were typed but not saved. This has to happen before ShowPointMask,
  // which would otherwise prefer them to the stored ones.
  myPendingMasks.clear();
  mySelections[IDC_COMMAND_POINT] = locPoints.empty() ? -1 : 0;
  ShowPointMask();

  myOverrideCameraFlag = locGameplay && locGameplay->IsCameraPlayfieldOverridden();
  // The tool keeps radians and the box shows whole degrees. A full turn shows as 0: 6.283185
  // radians round to 360, and the remainder of 360 is 0.
  const float locAngle = locGameplay ? locGameplay->GetToWLineAngle() : 0.0f;
  // Rounded, not truncated: an angle typed as 90 degrees comes back as
  // 1.5707963 radians in single precision, which truncates to 89.
  myTexts[IDC_EXIT_ANGLE] = locInt(int(std::lround(double(locAngle) * RADIANS_TO_DEGREES)) % 360);
  // The numbers are parsed and formatted again, so the boxes show plain integers rather than the
  // raw stored text.
  SetText(IDC_DEPLOY_WIDTH, locInt(locAtoi(locValue(locMetadata, "myAssaultDeploySplineWidth"))));
  SetText(IDC_DOMINATION_SPEED, locInt(locAtoi(locValue(locMission, "myNumberOfBalanceTicksPerTeam"))));
  SetText(IDC_INITIAL_AP, locInt(locAtoi(locValue(locMission, "myInitialAp"))));
  SetText(IDC_MAX_AP, locInt(locAtoi(locValue(locMission, "myMaxAp"))));
  SetText(IDC_AP_REGROWTH, locInt(locAtoi(locValue(locMission, "myAPRegrowthRate"))));
  FillFactions();
  SetText(IDC_MISSION_NAME, locValue(locMission, "mySPName"));
  SetText(IDC_MISSION_DESCRIPTION, locValue(locMission, "mySPDescription"));
  FillLegalValues(IDC_CAMOUFLAGE, "myLandscapeTextureSet");
  FillLegalValues(IDC_START_DIRECTION, "myTeam1DeploymentDirection");
  UpdateEnabledControls();
}

void CAdvancedGameplayDlg::UpdateEnabledControls()
{
  GameplayTool* locGameplay = locTool();
  // Without a gameplay tool the mode falls back to domination, which also makes IsEnabled refuse
  // the command point controls.
  myGameMode = locGameplay ? locGameplay->GetGameMode() : GameplayTool::GAME_MODE_DOMINATION;
}

// Worked out on each call from the cached game mode and the painted flag, so nothing else has to
// be kept in step. Controls not named here are always enabled.
bool CAdvancedGameplayDlg::IsEnabled(int aControlId) const
{
  switch (aControlId)
  {
    case IDC_DEPLOY_WIDTH: return myGameMode == GameplayTool::GAME_MODE_ASSAULT;
    case IDC_EXIT_ANGLE:
    case IDC_EXIT_ANGLE_SPIN: return myGameMode == GameplayTool::GAME_MODE_TUG_OF_WAR;
    case IDC_DOMINATION_SPEED: return myGameMode == GameplayTool::GAME_MODE_DOMINATION;
    case IDC_TEAM1_MASK:
    case IDC_TEAM1_BROWSE:
    case IDC_TEAM2_MASK:
    case IDC_TEAM2_BROWSE: return myUsePaintedFlag;
    case IDC_COMMAND_POINT:
    case IDC_POINT_MASK:
    // Masks for single points need both painted masks and a mode other than domination; the team
    // masks above need only the flag.
    case IDC_POINT_BROWSE: return myUsePaintedFlag && myGameMode != GameplayTool::GAME_MODE_DOMINATION;
    default: return true;
  }
}

// Shows the mask of the selected command point: a pending one first, then the one stored in the
// metadata, then empty text. It uses SetText rather than OnEditChanged, so merely looking at a
// point does not make its mask pending.
void CAdvancedGameplayDlg::ShowPointMask()
{
  const int locIndex = GetSelection(IDC_COMMAND_POINT);
  if (locIndex < 0 || locIndex >= int(myCommandPoints.size()))
  {
    SetText(IDC_POINT_MASK, "");
    return;
  }
  const std::string locName = myCommandPoints[size_t(locIndex)]->GetName();
  auto it = myPendingMasks.find(locName);
  if (it != myPendingMasks.end())
  {
    SetText(IDC_POINT_MASK, it->second);
    return;
  }
  VelmType* locMasks = locMeta() ? locMeta()->FindMember("myCommandPointDeploymentAreaMasks") : nullptr;
  VelmType* locEntry = locMasks ? locMasks->FindMember(locName.c_str()) : nullptr;
  SetText(IDC_POINT_MASK, locEntry ? locValue(locEntry, "myDeploymentAreaMask") : KC_String());
}

void CAdvancedGameplayDlg::MarkModified() const
{
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->SetModifiedFlag(true);
}

void CAdvancedGameplayDlg::OnEditChanged(int anEditId, const char* aText)
{
  SetText(anEditId, aText);
  // A reference into the map, so it follows a later SetText on the same control.
  const KC_String& locText = GetText(anEditId);
  switch (anEditId)
  {
    case IDC_POINT_MASK:
    {
      const int locIndex = GetSelection(IDC_COMMAND_POINT);
      // Kept under the point's name, so the text survives switching to another point and back. The
      // metadata changes only in SaveAll.
      if (locIndex >= 0 && locIndex < int(myCommandPoints.size()))
        myPendingMasks[myCommandPoints[size_t(locIndex)]->GetName()] = locText;
      break;
    }
    case IDC_DEPLOY_WIDTH:
      // Written to the metadata at once, which is why SaveAll has no line for the width. Only the
      // parsed integer is stored; the box keeps what was typed.
      locAssign(locMeta(), "myAssaultDeploySplineWidth", locInt(locAtoi(locText)));
      // A width is a change of the map like any other.
      MarkModified();
      break;
    case IDC_EXIT_ANGLE:
    {
      const int locDegrees = locAtoi(locText);
      // Both 0 and 360 are accepted. After the message the box is set to the nearer limit, so -5
      // becomes 0 and 400 becomes 360.
      if (locDegrees < 0 || locDegrees > 360)
      {
        myShowMessage(ANGLE_RANGE_TEXT, "ZAVEd");
        SetText(IDC_EXIT_ANGLE, locDegrees < 0 ? "0" : "360");
      }
      // The text is fetched again because it may just have been corrected. 90 degrees reach the
      // tool as about 1.570796 radians.
      if (GameplayTool* locGameplay = locTool())
        locGameplay->SetToWLineAngle(float(CTerrainGeneratorPage::ParseDouble(GetText(IDC_EXIT_ANGLE))) *
                                     DEGREES_TO_RADIANS);
      break;
    }
    default: break;
  }
}

void CAdvancedGameplayDlg::OnExitAngleSpin(int aDelta)
{
  // The delta is subtracted, and adding 360 before the second remainder keeps the result from 0 to
  // 359. From 0 a delta of 1 gives -1 and then 359; from 359 a delta of -1 gives 0. The range
  // message is therefore never raised by the spin.
  const int locValue = ((locAtoi(GetText(IDC_EXIT_ANGLE)) - aDelta) % 360 + 360) % 360;
  OnEditChanged(IDC_EXIT_ANGLE, locInt(locValue));
}

void CAdvancedGameplayDlg::OnCheck(int aCheckId, bool aCheckFlag)
{
  // The painted flag is written to the metadata by SaveAll, whereas the camera override below goes
  // to the tool immediately.
  if (aCheckId == IDC_USE_PAINTED)
  {
    myUsePaintedFlag = aCheckFlag;
    UpdateEnabledControls();
  }
  else if (aCheckId == IDC_OVERRIDE_CAMERA)
  {
    myOverrideCameraFlag = aCheckFlag;
    if (GameplayTool* locGameplay = locTool())
      locGameplay->SetCameraPlayfieldOverride(aCheckFlag);
  }
}

void CAdvancedGameplayDlg::OnComboChanged(int aComboId, int anIndex)
{
  const int locCount = int(GetEntries(aComboId).size());
  // An index outside the entries is stored as -1, the mark for no choice, so SaveAll can index the
  // entries without a range check of its own.
  mySelections[aComboId] = anIndex >= 0 && anIndex < locCount ? anIndex : -1;
  if (aComboId == IDC_COMMAND_POINT)
    ShowPointMask();
}

// Gives -1 for a button that is not one of the three browse buttons; OnBrowsed then ignores the
// path.
int CAdvancedGameplayDlg::EditOfBrowse(int aButtonId) const
{
  return aButtonId == IDC_TEAM1_BROWSE   ? IDC_TEAM1_MASK
         : aButtonId == IDC_TEAM2_BROWSE ? IDC_TEAM2_MASK
         : aButtonId == IDC_POINT_BROWSE ? IDC_POINT_MASK
                                         : -1;
}

KC_String CAdvancedGameplayDlg::GetBrowseStart(int aButtonId) const
{
  const KC_String& locText = GetText(EditOfBrowse(aButtonId));
  // The literal text <empty> stands for no mask, so browsing starts in the configured texture
  // directory instead.
  if (locText != "<empty>")
    return locText;
  return ZavedConfig::GetZavedPathText("myTextureDir");
}

void CAdvancedGameplayDlg::OnBrowsed(int aButtonId, const char* aPath)
{
  const int locEdit = EditOfBrowse(aButtonId);
  // A null or empty path leaves the box alone. A real one goes the same way as typed text, so a
  // path for a command point becomes a pending mask.
  if (locEdit >= 0 && aPath && *aPath)
    OnEditChanged(locEdit, aPath);
}

void CAdvancedGameplayDlg::OnResetFortifications()
{
  ZavedWorld* w = locWorld();
  InstanceContainer* locContainer = w ? dynamic_cast<InstanceContainer*>(w->GetInstanceContainer()) : nullptr;
  InstanceList* locPoints =
    locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL) : nullptr;
  // The points are reset at once, without waiting for SaveAll. A missing world, container or list
  // leaves the loop without a pass.
  for (int i = 0; locPoints && i < locPoints->Count(); ++i)
    (*locPoints)[i]->ResetFortifications();
  MarkModified();
}

void CAdvancedGameplayDlg::SaveAll()
{
  VelmType* locMetadata = locMeta();
  VelmType* locMission = locStats();
  locAssign(locMetadata, "myStartingDeploymentAreaMaskTeam1", GetText(IDC_TEAM1_MASK));
  locAssign(locMetadata, "myStartingDeploymentAreaMaskTeam2", GetText(IDC_TEAM2_MASK));
  locAssign(locMetadata, "myUseImportedDeploymentMasksFlag", myUsePaintedFlag ? "TRUE" : "FALSE");

  VelmType* locMasks = locMetadata ? locMetadata->FindMember("myCommandPointDeploymentAreaMasks") : nullptr;
  // Only points whose mask was edited since the last load are visited. An edited mask that is now
  // empty is stored too, which clears the old one.
  for (const auto& [locName, locMask] : myPendingMasks)
  {
    VelmType* locEntry = locMasks ? locMasks->FindMember(locName.c_str()) : nullptr;
    // A point without an entry gets one made under its name. If that fails, the error is logged
    // and the remaining masks are still stored.
    if (!locEntry && locMasks && locWorld())
      locEntry = locWorld()->GetVelmTypeManager().AddScriptClassMember(
        locMasks, "ZavedCommandPointDeploymentAreaMask", locName.c_str());
    if (!locEntry)
    {
      KC_ERROR("The deployment mask of command point %s could not be stored", locName.c_str());
      continue;
    }
    locAssign(locEntry, "myDeploymentAreaMask", locMask);
  }

  locAssign(locMission, "myInitialAp", locInt(locAtoi(GetText(IDC_INITIAL_AP))));
  locAssign(locMission, "myMaxAp", locInt(locAtoi(GetText(IDC_MAX_AP))));
  locAssign(locMission, "myAPRegrowthRate", locInt(locAtoi(GetText(IDC_AP_REGROWTH))));
  locAssign(locMission, "myNumberOfBalanceTicksPerTeam", locInt(locAtoi(GetText(IDC_DOMINATION_SPEED))));
  // Called only after the selection has been found to be 0 or more; the empty text covers the
  // other case.
  auto locSelected = [this](int aCombo) {
    const int i = GetSelection(aCombo);
    return i >= 0 ? GetEntries(aCombo)[size_t(i)] : KC_String();
  };
  // A combo box without a choice keeps the stored value.
  auto locAssignChoice = [&](const char* aMember, int aCombo) {
    if (GetSelection(aCombo) >= 0)
      locAssign(locMission, aMember, locSelected(aCombo));
  };
  locAssignChoice("myAllowedTeam1SinglePlayer", IDC_SP_TEAM1);
  locAssignChoice("myAllowedTeam2SinglePlayer", IDC_SP_TEAM2);
  locAssign(locMission, "mySPName", GetText(IDC_MISSION_NAME));
  locAssign(locMission, "mySPDescription", GetText(IDC_MISSION_DESCRIPTION));
  locAssignChoice("myLandscapeTextureSet", IDC_CAMOUFLAGE);
  locAssignChoice("myTeam1DeploymentDirection", IDC_START_DIRECTION);
  MarkModified();
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->Post(ZE_GAMEPLAY_REBUILD_ALL, 0);
}

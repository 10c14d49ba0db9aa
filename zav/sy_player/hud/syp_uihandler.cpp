/*
 * Builds the HUD controller, reads its settings, saves and restores its payload and forwards
 * requests to the parts it owns. Create allocates the handler and runs Init; a failure in either
 * gives null, and the destructor releases whatever had been built by then. Within Init the drawer
 * comes first, then the settings, then the tangible UI, because the later steps use the results of
 * the earlier ones. Questions about the match go to a function in ourServices when one is set,
 * otherwise to the player. The tangible UI is given pointers to this handler's order mode and
 * queue flag, so it must not outlive the handler.
 */
#include "syp_uihandler.h"

#include "syp_buildingcontainer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "sy3d_console.h"
#include "syco_directory.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_tangibleui_world.h"
#include "syp_unitbar.h"
#include "syp_unitworldicons.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <new>

SYCO_DEFINE_PERSISTENT(SYP_UIHandler)

SYP_UIHandler::Services SYP_UIHandler::ourServices;

namespace
{
  // PersistDynamicMembers writes this name and CreateDynamicMember compares against it, so
  // changing it makes the payload of existing saves unreadable.
  const char* const locPayloadType = "SYCO_UnitType";
  const float locPi = 3.14159265358979f;

  float locDegToRad(float aDegrees) { return aDegrees * locPi / 180.0f; }

  // Missing members read as 0 or empty, silently.
  float locFloat(const Zek* aNode, const char* aPath, float aDefault = 0.0f)
  {
    // The default stands in only for a missing node or member: a member present with the value 0
    // gives 0, even where the caller's default is 50.
    const Zek* locMember = aNode ? aNode->GetMember(aPath, 0) : nullptr;
    return locMember ? locMember->GetValueFloat() : aDefault;
  }
  int locInt(const Zek* aNode, const char* aPath, int aDefault = 0)
  {
    const Zek* locMember = aNode ? aNode->GetMember(aPath, 0) : nullptr;
    return locMember ? locMember->GetValueInt() : aDefault;
  }
  // Never returns null, so callers can pass the result on without a check; a null node is allowed
  // too.
  const char* locText(const Zek* aNode, const char* aPath)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aPath, 0) : nullptr;
    return locValue ? locValue : "";
  }
  const KC_LocChar* locLocText(const Zek* aNode, const char* aPath)
  {
    // Static because its address is returned and must stay valid after the call.
    static const KC_LocChar locEmpty[1] = {0};
    const KC_LocChar* locValue = aNode ? aNode->GetMemberValueLocString(aPath, 0) : nullptr;
    return locValue ? locValue : locEmpty;
  }
}

SYP_UIHandler* SYP_UIHandler::Create(KG_Manager* aGuiManager, SYCO_UnitTypeSet* someUnitTypes, SYP_Player* aPlayer,
                                     SYP_UnitSelection* aUnitSelection, SYP_BuildingContainer* someBuildings,
                                     SYP_Cursor* aCursor, SYCO_ControllerOptions* someInputOptions,
                                     uint8_t* someHudFlags, const Zek* someClientData, const Zek* aTangibleUiData)
{
  SYP_UIHandler* locHandler =
    new (std::nothrow) SYP_UIHandler(aGuiManager, someUnitTypes, aPlayer, aUnitSelection, someBuildings, aCursor,
                                     someInputOptions, someHudFlags, someClientData);
  if (!locHandler)
    return nullptr;
  // Init is kept out of the constructor so that it can report failure. The delete runs the
  // destructor, which also takes back ourUIHandler and the console command if Init got that far.
  if (!locHandler->Init(aTangibleUiData))
  {
    delete locHandler;
    return nullptr;
  }
  return locHandler;
}

// Registers no persistent member and loads nothing; the references keep their null defaults, which
// is why the methods meant to work without them test for null.
SYP_UIHandler::SYP_UIHandler()
{
}

SYP_UIHandler::SYP_UIHandler(KG_Manager* aGuiManager, SYCO_UnitTypeSet* someUnitTypes, SYP_Player* aPlayer,
                             SYP_UnitSelection* aUnitSelection, SYP_BuildingContainer* someBuildings,
                             SYP_Cursor* aCursor, SYCO_ControllerOptions* someInputOptions, uint8_t* someHudFlags,
                             const Zek* someClientData)
  : myUnitTypes(someUnitTypes),
    myPlayer(aPlayer),
    myBuildings(someBuildings),
    myCursor(aCursor),
    myPlayerHudFlags(someHudFlags),
    myClientData(someClientData),
    myGuiManager(aGuiManager),
    myControllerOptions(someInputOptions),
    myUnitSelection(aUnitSelection)
{
  // Registered before the load below, which can only restore members it knows of.
  AddMemoryMember("myHasSetDZFlag", &myHasSetDZFlag, sizeof(myHasSetDZFlag));
  // A damaged save restores nothing of the HUD.
  if (!LoadMembersWhole())
  {
    // Entries added before the damage was found would otherwise stay behind as half a payload.
    myPayload.RemoveAll();
    myHasSetDZFlag = false;
  }
  // With neither a player nor the service, IsMultiplayerGame answers false merely for lack of a
  // source, so that case must not be taken for a single-player game.
  if ((myPlayer || ourServices.myIsMultiplayer) && !IsMultiplayerGame())
  {
    // A single-player game always has the player on a team; a restored game
    // whose player has none cannot be played and is refused.
    if (GetPlayerTeam() == 0)
    {
      KC_ERROR("SYP_UIHandler: the single-player game's player has no team");
      // A constructor has no return value, so the fault is kept for Init, which refuses the game.
      myTeamFaultFlag = true;
    }
    myHasJoinedTeam = true;
    myTeamChosen = true;
    // Overrides what the load may have restored: in single player the flag starts cleared, even
    // when the save had it set.
    myHasSetDZFlag = 0;
  }
}

SYP_UIHandler::~SYP_UIHandler()
{
  // The bytes belong to the player and are not freed here; drawing is switched back on in case
  // this handler had turned it off.
  if (myPlayerHudFlags)
    myPlayerHudFlags[0] = 1;
  // Another handler may have taken the global pointer since, and its registration must stay.
  if (ZAVP_Root::ourUIHandler == this)
    ZAVP_Root::ourUIHandler = nullptr;
  // The command carries this handler as its user data, so leaving it registered would make the
  // next call use a deleted object. The flag keeps a handler that never registered from removing
  // another one's command.
  if (myConsoleCommandFlag && SY3D_Console::Exists())
    SY3D_Console::Remove("PostScreenMessage");
  // Deleted in the destructor's body, while the order mode and queue flag it points to still
  // exist.
  delete myTangibleUI;
  delete myUnitBar;
  delete myUnitWorldIcons;
  // Made by a service function, so the matching service ends it; the class is only declared here
  // and could not be deleted properly.
  if (mySupportMarkers && ourServices.myDeleteSupportMarkers)
    ourServices.myDeleteSupportMarkers(mySupportMarkers);
}

bool SYP_UIHandler::Init(const Zek* aTangibleUiData)
{
  // Set before the first step that can fail; after a failure the destructor clears it again.
  ZAVP_Root::ourUIHandler = this;
  if (myTeamFaultFlag)
    return false;
  const Zek* locGlobal = SYCO_Directory::GetZavData();

  // The process-wide drawer: the one there is, else made from the skin.
  myDrawer = KG_GuiDrawer::GetInstance();
  // An existing drawer is reused as it is, and the skin file and resolution given here count only
  // when none exists. This handler does not own the drawer and never deletes it.
  if (!myDrawer)
  {
    const int locResolution[2] = {int(locFloat(locGlobal, "myVirtualUIResolution.x")),
                                  int(locFloat(locGlobal, "myVirtualUIResolution.z"))};
    myDrawer = KG_GuiDrawer::Create(locText(aTangibleUiData, "mySkinFile"), locResolution);
    if (!myDrawer)
      return false;
  }

  myDominationModelPosition[0] = locFloat(aTangibleUiData, "myDominationBar.myModelPosition.myX", 0.0f);
  myDominationModelPosition[1] = locFloat(aTangibleUiData, "myDominationBar.myModelPosition.myY", 0.0f);
  myDominationModelPosition[2] = locFloat(aTangibleUiData, "myDominationBar.myModelPosition.myZ", 8.0f);
  // The data holds degrees and the members hold radians: 90 in the data becomes about 1.5708.
  myDominationModelHeading = locDegToRad(locFloat(aTangibleUiData, "myDominationBar.myModelHeading"));
  myDominationCameraPitch = locDegToRad(locFloat(aTangibleUiData, "myDominationBar.myCameraPitch"));
  myDominationCameraFov = locDegToRad(locFloat(aTangibleUiData, "myDominationBar.myCameraFOV"));
  myDestructionLevels[0] = locFloat(aTangibleUiData, "myDominationBar.myDestructionLevel2");
  myDestructionLevels[1] = locFloat(aTangibleUiData, "myDominationBar.myDestructionLevel3");
  myDestructionLevels[2] = locFloat(aTangibleUiData, "myDominationBar.myDestructionLevel4");

  for (int s = 0; s < 2; ++s)
  {
    const char* locFile = ourServices.myDominationModelFile ? ourServices.myDominationModelFile(s) : nullptr;
    // A side without a model file keeps the index -1 and is no error; only a file the drawer
    // cannot add makes Init fail.
    if (!locFile)
      continue;
    myDominationModels[s] = myDrawer->AddModel(locFile);
    if (myDominationModels[s] < 0)
      return false;
  }

  // Must come after the drawer, which resolves the prefab indices, and before MakeTangibleUI,
  // which passes on the names and sizes read here.
  ReadSettings(aTangibleUiData);

  if (SY3D_Console::Exists())
  {
    SY3D_Console::AddCommandWithUserData("PostScreenMessage", &SYP_UIHandler::OnPostScreenMessage, this, 0, "");
    // Remembered so that the destructor removes the command only if this handler added it.
    myConsoleCommandFlag = true;
  }

  if (!MakeTangibleUI(aTangibleUiData))
    return false;
  myUnitWorldIcons = SYP_UnitWorldIcons::Create(myDrawer, myCursor, myControllerOptions);
  if (!myUnitWorldIcons)
    return false;
  myUnitWorldIcons->ReadSettings(myClientData);
  myUnitBar = SYP_UnitBar::Create(myDrawer, myCursor, myControllerOptions, myClientData);
  if (!myUnitBar)
    return false;

  // The markers are required: with no creating service the pointer is null and Init fails, just as
  // when the service itself returns null.
  mySupportMarkers = ourServices.myCreateSupportMarkers ? ourServices.myCreateSupportMarkers() : nullptr;
  if (!mySupportMarkers)
  {
    KC_ERROR("Support markers not created!");
    return false;
  }

  myPlayerDropZoneText = locLocText(myClientData, "myTUIText.myPlayerDropZoneText");
  myPlayerDropTimeText = locLocText(myClientData, "myTUIText.myPlayerDropTimeText");
  myGamePausedText = locLocText(myClientData, "myTUIText.myGamePaused");
  // Same guard as in the constructor: the game counts as multiplayer only when a player or the
  // service can say so.
  if ((myPlayer || ourServices.myIsMultiplayer) && IsMultiplayerGame())
    myPreGameDropZone = true;
  const Zek* locPopups = myClientData ? myClientData->GetMember("myPopupBoxes", 0) : nullptr;
  if (const Zek* locPopup = locPopups ? locPopups->GetMember("myNoChangeTeamLeft", 0) : nullptr)
  {
    myNoChangeTeamLeftHeadline = locLocText(locPopup, "myHeadline");
    myNoChangeTeamLeftDescription = locLocText(locPopup, "myDescription");
    myNoChangeTeamLeftIcon = locText(locPopup, "myIcon");
  }
  // No real level is -1, so the first level worked out, 0 to 3, counts as a change and starts its
  // animation.
  myDominationLevel = -1;
  return true;
}

// Takes the general HUD settings from aData and the objective settings from the directory's global
// data. Needs myDrawer for the two world health prefabs, so it cannot run before the drawer
// exists.
void SYP_UIHandler::ReadSettings(const Zek* aData)
{
  static const char* const locPrefabs[5] = {"mySelectionLassoPrefab", "mySelectionMarkerPrefab", "myHealthPrefab",
                                            "myHealthBGPrefab", "mySelectionMouseOverPrefab"};
  // The position in locPrefabs is the index in myPrefabNames, and MakeTangibleUI hands the names
  // on by the same index; reordering the list would swap prefabs without an error.
  for (int i = 0; i < 5; ++i)
    myPrefabNames[i] = locText(aData, locPrefabs[i]);
  myInfantryContainedPrefab = locText(aData, "myInfantryContainedPrefab");
  myHealthWorldPrefab = myDrawer->GetPrefabIndex(locText(aData, "myHealthWorldPrefab"));
  myHealthWorldBGPrefab = myDrawer->GetPrefabIndex(locText(aData, "myHealthWorldBGPrefab"));
  myHealthRect[0] = locFloat(aData, "myHealthLeft");
  myHealthRect[1] = locFloat(aData, "myHealthTop");
  myHealthRect[2] = locFloat(aData, "myHealthRight");
  myHealthRect[3] = locFloat(aData, "myHealthBottom");
  myMinimapSignalMarkerFile = locText(aData, "myMinimapSignalMarkerFile");
  myMinimapSignalRadius = locFloat(aData, "myMinimapSignalRadius");
  myMinimapSignalFlashes = locInt(aData, "myMinimapSignalFlashes");
  myOrderBuoy = locText(aData, "myVisualComponents.myOrderBuoy");
  myBuoyFadeoutTime = locFloat(aData, "myVisualComponents.myBuoyFadeoutTime");
  myGroupSelectRadius = locFloat(aData, "myGroupSelectRadius");
  myGroupSelectMarkerFadeoutTime = locFloat(aData, "myGroupSelectMarkerFadeoutTime");
  myGroupSelectMarkerFile = locText(aData, "myGroupSelectMarkerFile");
  myGroupSelectMarkerHeight = locFloat(aData, "myGroupSelectMarkerHeight");
  myBuildingSelectionModelFile = locText(aData, "myBuildingSelectionModelFile");

  const Zek* g = SYCO_Directory::GetZavData();
  myArrowMarkerFile = locText(g, "myObjectiveGuiInfo.myObjectiveArrowMarkerFile");
  myArrowMarkerMouseOverFile = locText(g, "myObjectiveGuiInfo.myObjectiveArrowMarkerMouseOverFile");
  // The order matches myKindMarkers. The primary kind has an empty infix, so its path is the plain
  // name.
  static const char* const locKinds[4] = {"", "Secondary", "AttackCP", "DefendCP"};
  char locPath[160];
  for (int k = 0; k < 4; ++k)
  {
    // For k = 1 the three paths end in "myObjectiveVisualisationSecondaryMarker",
    // "myObjectiveVisualisationSecondaryMarkerMouseOver" and
    // "myObjectiveVisualisationMiniMapSecondaryMarkerFile". In the last one the infix comes after
    // "MiniMap".
    snprintf(locPath, sizeof(locPath), "myObjectiveGuiInfo.myObjectiveVisualisation%sMarker", locKinds[k]);
    myKindMarkers[k].myMarker = locText(g, locPath);
    snprintf(locPath, sizeof(locPath), "myObjectiveGuiInfo.myObjectiveVisualisation%sMarkerMouseOver", locKinds[k]);
    myKindMarkers[k].myMouseOver = locText(g, locPath);
    snprintf(locPath, sizeof(locPath), "myObjectiveGuiInfo.myObjectiveVisualisationMiniMap%sMarkerFile",
             locKinds[k]);
    myKindMarkers[k].myMinimap = locText(g, locPath);
  }
  myLetterAppearingSound = locText(g, "myObjectiveGuiInfo.myObjectiveLetterAppearingSound");
  myTargetIndicatorScale = locFloat(g, "myObjectiveGuiInfo.myTargetIndicatorScale", 1.0f);
  myMinTargetDistanceForIndicator = locFloat(g, "myObjectiveGuiInfo.myMinTargetDistanceForIndicator", 50.0f);
  myTargetIndicatorFont = locInt(g, "myObjectiveGuiInfo.myTargetIndicatorFont");
  myTargetIndicatorLetterDelayTime = locFloat(g, "myObjectiveGuiInfo.myTargetIndicatorLetterDelayTime", 0.02f);
  myTargetIndicatorStartAlpha = locFloat(g, "myObjectiveGuiInfo.myTargetIndicatorStartAlpha", 0.6f);
  myTargetIndicatorAlphaFadeTime = locFloat(g, "myObjectiveGuiInfo.myTargetIndicatorAlphaFadeTime", 0.4f);
  myTargetString = locLocText(g, "myObjectiveGuiInfo.myTargetString");
}

void SYP_UIHandler::PostScreenMessage(const KC_LocChar* aText, int aType, float aSeconds)
{
  static const KC_LocChar locEmpty[1] = {0};
  // Null becomes an empty text, so neither the service nor the kept list receives a null pointer.
  if (!aText)
    aText = locEmpty;
  // A message goes to one place only: with the service connected nothing is added to
  // myScreenMessages.
  if (ourServices.myPostGameEvent)
  {
    ourServices.myPostGameEvent(aText, aType, aSeconds);
    return;
  }
  ScreenMessage locMessage;
  locMessage.myText = aText;
  locMessage.myType = aType;
  locMessage.mySeconds = aSeconds;
  myScreenMessages.Add(locMessage);
}

bool SYP_UIHandler::OnPostScreenMessage(char* aBuffer, void* aUserData)
{
  KC_Str<KC_LocChar> locText;
  locText = aBuffer ? aBuffer : "";
  // A static callback has no object of its own; aUserData is the handler that Init registered with
  // the command.
  static_cast<SYP_UIHandler*>(aUserData)->PostScreenMessage(locText.GetString(), 8, 10.0f);
  // Emptied last, because the posted text was read from this same buffer.
  if (aBuffer)
    aBuffer[0] = 0;
  return true;
}

void SYP_UIHandler::ShowDominationDisplay(bool aShowFlag)
{
  // Stored before the player test, so IsClockShown is right even when there are no widgets to
  // change. SetClockVisible, by contrast, changes the flag alone.
  myShowClock = aShowFlag;
  if (!myPlayer)
    return;
  static const char* const locPlates[] = {"clockPlate",         "MapTime",           "myPlate_FlagDivider",
                                          "myPlate_FlagCenter", "FLAG_ram",          "myPlate_FlagLeftBG",
                                          "myPlate_FlagRightBG"};
  // Status 0 shows a widget and 2 hides it.
  for (const char* p : locPlates)
    myPlayer->SetWidgetStatus(p, myShowClock ? 0 : 2);
  static char locName[128];
  for (int i = 0; i < 8; ++i)
  {
    // Covers "DominationLeft0" to "DominationLeft7" and the same eight names on the right; the
    // widget names count from 0.
    snprintf(locName, sizeof(locName), "DominationLeft%d", i);
    myPlayer->SetWidgetStatus(locName, aShowFlag ? 0 : 2);
    snprintf(locName, sizeof(locName), "DominationRight%d", i);
    myPlayer->SetWidgetStatus(locName, aShowFlag ? 0 : 2);
  }
}

bool SYP_UIHandler::IsMultiplayerGame() const
{
  // A connected service has the last word, even when there is a player who would answer
  // differently.
  if (ourServices.myIsMultiplayer)
    return ourServices.myIsMultiplayer();
  return myPlayer && myPlayer->IsMultiplayer();
}

int SYP_UIHandler::GetPlayerTeam() const
{
  if (ourServices.myPlayerTeam)
    return ourServices.myPlayerTeam();
  const SYCO_PlayerInfo* locInfo = myPlayer ? myPlayer->GetPlayerInfo() : nullptr;
  // 0 means no team, and a missing player or player info gives the same answer. The constructor
  // takes it as a fault in single player.
  return locInfo ? locInfo->GetTeam() : 0;
}

// Can be called again to replace the tangible UI. It hands over the addresses of myOrderMode and
// myQueueOrdersFlag, so both sides see a change of either at once without any notification.
bool SYP_UIHandler::MakeTangibleUI(const Zek* aTangibleUiData)
{
  SYP_TangibleUI::Settings locSettings;
  for (int i = 0; i < 5; ++i)
    locSettings.myPrefabNames[i] = myPrefabNames[i].GetString();
  locSettings.myGroupSelectRadius = myGroupSelectRadius;
  locSettings.myGroupSelectFadeoutTime = myGroupSelectMarkerFadeoutTime;
  locSettings.myGroupSelectHeight = myGroupSelectMarkerHeight;
  locSettings.myGroupSelectMarkerFile = myGroupSelectMarkerFile.GetString();
  locSettings.myBuildingSelectionModelFile = myBuildingSelectionModelFile.GetString();
  // Without a building table of its own the HUD works on the match's.
  SYP_BuildingContainer* locBuildings = myBuildings ? myBuildings : SYP_BuildingContainer::ourBuildingContainer;
  // The new one is made before SetTangibleUI deletes the old one. If Create fails, null is set, so
  // the old one goes as well and the handler is left without a tangible UI.
  SetTangibleUI(SYP_TangibleUI::Create(myGuiManager, GetCursorDevice(), myUnitSelection, locBuildings,
                                       aTangibleUiData, &myOrderMode, &myQueueOrdersFlag, myDrawer,
                                       myControllerOptions, locSettings));
  if (!myTangibleUI)
    return false;
  // The world of objects comes from the player, so without one the tangible UI stays unattached,
  // which is not a failure.
  if (myPlayer)
    SYP_TangibleUIWorld::Attach(*myTangibleUI, myPlayer->GetGameObjects());
  return true;
}

void SYP_UIHandler::SetTangibleUI(SYP_TangibleUI* aUI)
{
  // Without this test, setting the current one again would delete it and keep a dangling pointer.
  if (aUI == myTangibleUI)
    return;
  delete myTangibleUI;
  myTangibleUI = aUI;
}

// With no tangible UI the answer is not busy, so callers such as the team list carry on handling
// their events.
bool SYP_UIHandler::IsTangibleUiBusy() const { return myTangibleUI && myTangibleUI->IsBusy(); }

bool SYP_UIHandler::IsTangibleUiHidden() const { return myTangibleUI && myTangibleUI->IsHidden(); }

void SYP_UIHandler::HandleMapPoint(float anX, float aZ)
{
  if (myTangibleUI)
    myTangibleUI->HandleMapPoint(anX, aZ);
}

bool SYP_UIHandler::IsGuiActive(const char* aPage) const
{
  // The manager knows pages by the Adler-32 hash of their name, so the name must match exactly,
  // including upper and lower case.
  return myGuiManager && myGuiManager->IsGuiActive(int(KC_Adler32Hash(aPage)));
}

// Writes one entry per unit, so a type listed twice is saved twice. Keys count from 1: the
// payload's index 0 is saved under key 1, the numbering that CreateDynamicMember checks.
bool SYP_UIHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myPayload.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locPayloadType, uint32_t(i + 1));
    if (!locMember)
      return false;
    // The type is saved as the hash of its name, since a pointer means nothing in a later run;
    // loading looks it up again in myUnitTypes.
    locMember->AddParameter("type", unsigned(myPayload[i]->GetNameHash()));
  }
  return true;
}

// Rebuilds the payload one entry at a time, in the order saved. Each refusal returns before the
// Add, so a rejected entry leaves the payload as it was.
bool SYP_UIHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != locPayloadType)
    return false;
  // Entries come numbered from 1 in the payload's order; a number out of
  // that order or past the payload's room is a damaged save.
  if (aMember.myKey != uint32_t(myPayload.Count() + 1) || myPayload.Count() >= MAX_PAYLOAD)
  {
    // With two entries restored the next key must be 3; a repeated 2 or a skipped 4 ends here.
    // With 256 restored, key 257 fits the order but is past the room and is refused too.
    KC_ERROR("SYP_UIHandler::CreateDynamicMember(): saved payload entry %u out of order or past %d entries",
             aMember.myKey, int(MAX_PAYLOAD));
    return false;
  }
  const bool locHasType = aMember.HasParameter("type");
  // A missing parameter, a missing unit type set and an unknown hash all end as null, so the one
  // test below covers the three cases.
  SYCO_UnitType* locType =
    locHasType && myUnitTypes ? myUnitTypes->GetUnitTypeByHash(uint32_t(aMember.GetParameterValueInt("type")))
                              : nullptr;
  if (!locType)
  {
    KC_ERROR("SYP_UIHandler::CreateDynamicMember(): saved payload entry %u names no known unit type", aMember.myKey);
    return false;
  }
  myPayload.Add(locType);
  return true;
}

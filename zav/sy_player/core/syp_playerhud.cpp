/*
 * Connects the player's HUD controller to the rest of the client. Small free functions read the
 * current player, the 3D world, the teams record and the minimap, and their addresses go into the
 * static service tables through which the controller, the minimap handler and the in-world
 * interface call back. Create fills the tables, makes the controller and hands it to the parts
 * that use it, and Release undoes this. In the frame, Input, Update and Render step and draw the
 * controller, with the strategic map beside it. The functions look their sources up at each call
 * and keep no pointer of their own.
 */
#include "syp_playerhud.h"

#include "kc_vector3f.h"
#include "ki_input.h"
#include "sy3d_projection.h"
#include "sy3d_world.h"
#include "syco_playerinfo.h"
#include "syp_cameramanager.h"
#include "syp_cursor.h"
#include "syp_player.h"
#include "syp_playereffects.h"
#include "syp_playermegamap.h"
#include "syp_playericons.h"
#include "syp_playerminimap.h"
#include "syp_playertangibleui.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitrelation.h"
#include "syp_zavcamera.h"
#include "syp_clientlayer.h"
#include "syp_minimap.h"
#include "zavo_teams.h"
#include "zavp_matchbars.h"
#include "zavp_megamap.h"
#include "zavp_minimaphandler.h"
#include "zavp_root.h"
#include "zek.h"
#include "zavp_supportmarkercontainer.h"

#include <cmath>

namespace
{
  SYP_Player* locPlayer() { return static_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }

  // Zero or another projection code comes back, not a bool. Without a world or a view the code is
  // NEAR_OR_NO_W and aScreenOut stays unwritten, so a caller must test the result before it reads
  // the point.
  int locProject(const KC_Vector3f& aPoint, bool aClampedFlag, float (&aScreenOut)[2])
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    if (!locWorld || !locWorld->GetView())
      return SY3D_Projection::NEAR_OR_NO_W;
    const SY3D_Projection locProjection(*locWorld->GetView());
    float locDepth = 0.0f;
    return aClampedFlag ? locProjection.WorldToScreenUnclipped(aPoint, aScreenOut, locDepth)
                        : locProjection.WorldToScreen(aPoint, aScreenOut, locDepth);
  }

  // The origin stands in when there is no player, camera manager or current camera, so distances
  // measured from it are then distances from the world's origin.
  KC_Vector3f locCameraPosition()
  {
    KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
    SYP_Player* p = locPlayer();
    if (p && p->GetCamera() && p->GetCamera()->HasCurrentCamera())
      p->GetCamera()->GetCurrentCameraPosition(locPosition);
    return locPosition;
  }

  // The current camera looks along its yaw (about y, from +z towards +x)
  // tilted down by its pitch.
  KC_Vector3f locCameraForward()
  {
    SYP_Player* p = locPlayer();
    // The fallback equals yaw 0 and pitch 0 in the formula below, so callers get a unit vector in
    // both cases.
    if (!p || !p->GetCamera() || !p->GetCamera()->HasCurrentCamera())
      return KC_Vector3f(0.0f, 0.0f, 1.0f);
    const float* locAngles = p->GetCamera()->GetCurrentCamera()->GetOrientation();
    const float locPitch = locAngles[0], locYaw = locAngles[1];
    // With yaw 0 and pitch 0 this gives (0, 0, 1); a yaw of 90 degrees gives (1, 0, 0). A positive
    // pitch makes y negative, so the view tilts down, and cos(pitch) shortens x and z to keep the
    // length at 1.
    return KC_Vector3f(std::sin(locYaw) * std::cos(locPitch), -std::sin(locPitch), std::cos(locYaw) * std::cos(locPitch));
  }

  // The cursor is in fractions of the screen, not pixels; without a cursor the middle of the
  // screen, (0.5, 0.5), is reported.
  void locCursor(float* anXOut, float* aYOut)
  {
    SYP_Player* p = locPlayer();
    SYP_Cursor* c = p ? p->GetCursor() : nullptr;
    *anXOut = c ? c->GetX() : 0.5f;
    *aYOut = c ? c->GetY() : 0.5f;
  }

  // On false aPositionOut is left as the caller had it.
  bool locUnitPosition(int aUnitIndex, KC_Vector3f& aPositionOut)
  {
    SYP_Player* p = locPlayer();
    const SYP_Unit* u = p ? p->GetUnits().GetUnit(aUnitIndex) : nullptr;
    if (!u)
      return false;
    aPositionOut = u->GetPositionCopy();
    return true;
  }

  // The player's effects own the one marker container; the HUD only uses it,
  // and the effects draw it in the pre-render step.
  ZAVP_SupportMarkerContainer* locSupportMarkers() { return SYP_PlayerEffects::GetSupportMarkers(); }
  // The draw and delete services do nothing: the HUD gets a container it does not own, so freeing
  // it here would leave the effects with a dead pointer, and drawing it here would show the
  // markers a second time.
  void locDrawSupportMarkers(ZAVP_SupportMarkerContainer*, KG_GuiDrawer*) {}
  void locKeepSupportMarkers(ZAVP_SupportMarkerContainer*) {}

  bool locIsPaused() { return locPlayer() && locPlayer()->IsPaused(); }
  SYP_Objectives* locObjectives() { return locPlayer() ? &locPlayer()->GetObjectives() : nullptr; }
  bool locIsMultiplayer() { return locPlayer() && locPlayer()->IsMultiplayer(); }
  // Team 0 is the answer while there is no player or no player record.
  int locPlayerTeam()
  {
    const SYCO_PlayerInfo* locInfo = locPlayer() ? locPlayer()->GetPlayerInfo() : nullptr;
    return locInfo ? locInfo->GetTeam() : 0;
  }


  // ---- Match sources: the destruction grid, the teams record's sides and
  // the active minimap page.
  float locDestructionRatio() { return locPlayer() ? locPlayer()->GetGlobalDestruction() : 0.0f; }

  // Each link may be absent: the teams record, the side's description or its data node. Null then
  // tells the caller that no model file is known for this side.
  const char* locDominationModelFile(int aSide)
  {
    const ZAVO_Teams* t = SYP_ClientLayer::GetTeams();
    const ZAVO_Teams::TeamDescription* d = t ? t->GetDescription(ZAVP_MatchBars::GetSideTeam(aSide)) : nullptr;
    return d && d->myNode ? d->myNode->GetMemberValue("myDominationBarModelFile", 0) : nullptr;
  }

  bool locLocalTeamIsFirstSide()
  {
    const int locTeam = locPlayerTeam();
    const ZAVO_Teams* t = SYP_ClientLayer::GetTeams();
    // With a teams record the side follows from the team's place in it, index 0 being the first.
    // Without one, team 2 alone counts as the second side, so team 1 and also the team 0 of a
    // missing player give true.
    return t ? t->GetTeamIndex(locTeam) == 0 : locTeam != 2;
  }

  // The minimap page clears its icons at each update, so a marker added
  // here lasts one frame.
  void locDrawMinimapMarker(const char* aFile, float anX, float aZ, float aSize)
  {
    ZAVP_MiniMapHandler* h = ZAVP_MiniMapHandler::ourActive;
    if (aFile && *aFile && h && h->GetMiniMap())
      h->GetMiniMap()->GetMinimap().AddIconSquare(aFile, anX, aZ, aSize, 0xFFFFFFFFu, 0.0f, 0);
  }
  // ---- end of the match sources.

  void locFillServices()
  {
    SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
    s.myProject = &locProject;
    s.myCameraPosition = &locCameraPosition;
    s.myCameraForward = &locCameraForward;
    s.myCursor = &locCursor;
    s.myUnitPosition = &locUnitPosition;
    s.myIsPaused = &locIsPaused;
    s.myCreateSupportMarkers = &locSupportMarkers;
    s.myDrawSupportMarkers = &locDrawSupportMarkers;
    s.myDeleteSupportMarkers = &locKeepSupportMarkers;
    s.myObjectives = &locObjectives;
    s.myIsMultiplayer = &locIsMultiplayer;
    s.myPlayerTeam = &locPlayerTeam;
    // ---- match sources
    s.myDestructionRatio = &locDestructionRatio;
    s.myDominationModelFile = &locDominationModelFile;
    s.myLocalTeamIsFirstSide = &locLocalTeamIsFirstSide;
    s.myDrawMinimapMarker = &locDrawMinimapMarker;
    // ---- end of the match sources
    s.myDropZoneSlot = &SYP_PlayerMegaMap::GetDropZoneSlot;
  }

  void locEmptyServices()
  {
    SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
    // myProject serves as the mark of who filled the table. If it holds another function, the
    // whole table belongs to someone else and stays as it is; this is why locFillServices must
    // keep setting it together with the others.
    if (s.myProject == &locProject)
    {
      s.myProject = nullptr;
      s.myCameraPosition = nullptr;
      s.myCameraForward = nullptr;
      s.myCursor = nullptr;
      s.myUnitPosition = nullptr;
      s.myIsPaused = nullptr;
      s.myCreateSupportMarkers = nullptr;
      s.myDrawSupportMarkers = nullptr;
      s.myDeleteSupportMarkers = nullptr;
      s.myObjectives = nullptr;
      s.myIsMultiplayer = nullptr;
      s.myPlayerTeam = nullptr;
      s.myDestructionRatio = nullptr;
      s.myDominationModelFile = nullptr;
      s.myLocalTeamIsFirstSide = nullptr;
      s.myDrawMinimapMarker = nullptr;
      // The drop-zone slot is compared on its own, so a function put there after the fill is kept.
      if (s.myDropZoneSlot == &SYP_PlayerMegaMap::GetDropZoneSlot)
        s.myDropZoneSlot = nullptr;
    }
  }
}

namespace
{
  // The drop-zone placement of the minimap and of the tangible UI asks the
  // HUD controller about the local side's deployment zones.
  bool locPlaceDropZoneAt(float anX, float aZ)
  {
    return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->PlaceDropZoneAt(anX, aZ);
  }
  bool locIsInDeploymentZone(const float (&aPoint)[3])
  {
    // The zones are tested on the ground plane: a point (10, 5, 20) asks about x 10 and z 20, and
    // its height is ignored.
    return locPlaceDropZoneAt(aPoint[0], aPoint[2]);
  }

  // The mega-map key opens and closes the player's strategic map.
  bool locToggleMegaMap()
  {
    // False tells the caller that there is no strategic map to toggle.
    if (!SYP_PlayerMegaMap::Get())
      return false;
    SYP_PlayerMegaMap::Toggle();
    return true;
  }

  // A cutscene, the game's end and the side choice close the strategic map.
  void locCloseMegaMap(float aSeconds)
  {
    if (ZAVP_MegaMap* locMap = SYP_PlayerMegaMap::Get())
      locMap->SetEnabled(false, aSeconds, true);
  }

  // Unlike locFillServices, which decides for a whole table by one entry, each slot here is tested
  // by itself, since they lie in three different tables and one may be taken while the others are
  // free.
  void locFillZoneServices()
  {
    if (!SYP_UIHandler::ourServices.myToggleMegaMap)
      SYP_UIHandler::ourServices.myToggleMegaMap = &locToggleMegaMap;
    if (!SYP_UIHandler::ourServices.myCloseMegaMap)
      SYP_UIHandler::ourServices.myCloseMegaMap = &locCloseMegaMap;
    if (!ZAVP_MiniMapHandler::ourServices.myPlaceDropZoneAt)
      ZAVP_MiniMapHandler::ourServices.myPlaceDropZoneAt = &locPlaceDropZoneAt;
    if (!SYP_TangibleUI::ourZoneServices.myIsInDeploymentZone)
      SYP_TangibleUI::ourZoneServices.myIsInDeploymentZone = &locIsInDeploymentZone;
  }

  // Each slot is emptied just when it still holds the function set here, the mirror of the fill
  // above.
  void locEmptyZoneServices()
  {
    if (SYP_UIHandler::ourServices.myToggleMegaMap == &locToggleMegaMap)
      SYP_UIHandler::ourServices.myToggleMegaMap = nullptr;
    if (SYP_UIHandler::ourServices.myCloseMegaMap == &locCloseMegaMap)
      SYP_UIHandler::ourServices.myCloseMegaMap = nullptr;
    if (ZAVP_MiniMapHandler::ourServices.myPlaceDropZoneAt == &locPlaceDropZoneAt)
      ZAVP_MiniMapHandler::ourServices.myPlaceDropZoneAt = nullptr;
    if (SYP_TangibleUI::ourZoneServices.myIsInDeploymentZone == &locIsInDeploymentZone)
      SYP_TangibleUI::ourZoneServices.myIsInDeploymentZone = nullptr;
  }
}

bool SYP_PlayerHud::Create(SYP_Player& aPlayer, const Zek* aTangibleUI)
{
  // A second Create first takes down the earlier controller, which would otherwise leak when
  // myUIHandler is overwritten. Without a controller this call returns at once.
  Release(aPlayer);
  // Services already set by someone else (a test, a tool) are left alone.
  if (!SYP_UIHandler::ourServices.myProject)
    locFillServices();
  // The tangible UI's tables are filled before the controller is made, so that they are in place
  // for whatever it calls while it is built.
  SYP_PlayerTangibleUI::FillServices();
  SYP_PlayerTangibleUI::FillZoneServices();
  SYP_PlayerTangibleUI::FillAbilityServices();
  SYP_UIHandler* locHandler = SYP_UIHandler::Create(
    aPlayer.myGuiManager, aPlayer.myUnitTypes, &aPlayer, aPlayer.myUnitSelection, &aPlayer.myBuildingContainer,
    aPlayer.myCursor, aPlayer.myControllerOptions, static_cast<uint8_t*>(aPlayer.myUIHandlerValue),
    aPlayer.myClientTexts, aTangibleUI);
  // The services must be emptied here, because myUIHandler is still null and a later Release would
  // return before reaching them.
  if (!locHandler)
  {
    locEmptyServices();
    SYP_PlayerTangibleUI::EmptyServices();
    SYP_PlayerTangibleUI::EmptyZoneServices();
    SYP_PlayerTangibleUI::EmptyAbilityServices();
    return false;
  }
  // The frame step reads the player's actions and the keyboard of the
  // input layer (none: the key tests answer no).
  KI_Input* locInput = KI_Input::GetInstance();
  locHandler->SetInputParts(aPlayer.myGuiManager, aPlayer.myControllerOptions,
                            locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr,
                            aPlayer.myUnitSelection, nullptr);
  locHandler->SetCommandPoints(&aPlayer.myCommandPointContainer);
  // From here on Release takes everything down, as it goes by this pointer.
  aPlayer.myUIHandler = locHandler;
  SYP_PlayerTangibleUI::InstallBridgeLayerSource(locHandler->GetTangibleUI());
  SYP_PlayerTangibleUI::InstallDirectFireHooks(locHandler->GetTangibleUI());
  ZAVP_Root::ourUIHandler = locHandler;
  locFillZoneServices();
  SYP_PlayerIcons::FillServices(aPlayer.myIsReplayFlag);
  SYP_PlayerMiniMap::FillServices(aPlayer.myIsReplayFlag);
  aPlayer.myUnitRelations.SetUIHandler(locHandler);
  // The strategic map comes last since it is built over the finished controller; Release takes it
  // down before the controller is deleted.
  SYP_PlayerMegaMap::Create(aPlayer, locHandler);
  return true;
}

void SYP_PlayerHud::Release(SYP_Player& aPlayer)
{
  // The pointer is nulled below, so a repeated Release does nothing.
  if (!aPlayer.myUIHandler)
    return;
  // Whatever was handed the controller lets go of it before the delete: the unit relations, the
  // strategic map, and the icon and minimap services.
  aPlayer.myUnitRelations.SetUIHandler(nullptr);
  SYP_PlayerMegaMap::Release();
  SYP_PlayerIcons::EmptyServices();
  SYP_PlayerMiniMap::EmptyServices();
  delete aPlayer.myUIHandler;
  aPlayer.myUIHandler = nullptr;
  // The world services are emptied after the delete, so they are still filled for whatever the
  // controller's destructor calls.
  locEmptyZoneServices();
  locEmptyServices();
  SYP_PlayerTangibleUI::EmptyServices();
  SYP_PlayerTangibleUI::EmptyZoneServices();
  SYP_PlayerTangibleUI::EmptyAbilityServices();
}

void SYP_PlayerHud::Input(SYP_Player& aPlayer)
{
  if (aPlayer.myUIHandler)
    aPlayer.myUIHandler->Update();
  // The strategic map is stepped after the controller, and also when there is none.
  SYP_PlayerMegaMap::Update();
}

bool SYP_PlayerHud::AllowsCameraInput(const SYP_Player& aPlayer)
{
  return !aPlayer.myUIHandler || aPlayer.myUIHandler->AllowsCameraInput();
}

bool SYP_PlayerHud::Update(SYP_Player& aPlayer)
{
  // A player without a HUD gives true, so its absence does not fail the frame.
  return !aPlayer.myUIHandler || aPlayer.myUIHandler->UpdateGuiSwitch();
}

void SYP_PlayerHud::Render(SYP_Player& aPlayer)
{
  // The strategic map's overlay goes into the HUD's drawer before it renders.
  SYP_PlayerMegaMap::Draw();
  if (aPlayer.myUIHandler)
    aPlayer.myUIHandler->Render();
}

// The HUD's "MiniMap" page: the minimap in a corner of the screen with its
// buttons (objectives, next group, drop zone, formation, disband, mega map,
// change team). Each frame it fills the minimap with the map markers, the
// pings, the units, the projectiles, the drop zones and the support areas;
// a click on the map moves the camera there or places what an order mode
// waits for. Its map markers go into save games with it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kg_handler.h"
#include "syco_persistent.h"
#include "syp_mapmarker.h"
#include "syp_minimappings.h"

#include <cstdint>

class KG_Button;
class KG_Widget;
class SY3D_Minimap;
class SYCO_MissionInfo;
class SYP_MiniMap;
class Zek;

class ZAVP_MiniMapHandler : public KG_Handler, public SYCO_Persistent<ZAVP_MiniMapHandler>
{
public:
  // A unit as the minimap draws it.
  struct Unit
  {
    float myX = 0.0f, myZ = 0.0f;
    float myRadius = 1.0f;
    int myKind = 1;  // 0 air, 2 infantry
    bool myVisibleFlag = true;
    bool myDamagedFlag = false;
    bool myLocalFlag = false;
    // The unit leads a selected squad; the unit or its squad's leader is
    // the unit index given.
    bool mySelectedLeaderFlag = false;
    int myIndex = -1;
    int myLeaderIndex = -1;
    uint32_t myColor = 0;  // the highlight-shade colour
  };
  // A support weapon's minimap look; false when the weapon is gone.
  struct SupportLook
  {
    KC_String myIcon;
    float myBlinkTime = 0.0f;
    float myBlinksPerSecond = 0.0f;
    float myWidth = 0.0f, myLength = 0.0f;
    float myTargetAreaWidth = 0.0f, myTargetAreaLength = 0.0f;
    bool myRotatedFlag = false;
  };
  // What the page asks of the world around it; an absent service answers
  // "none".
  struct Services
  {
    int (*myFormation)() = nullptr;
    void (*mySetFormation)(int aValue) = nullptr;
    void (*myCursor)(float* anXOut, float* aYOut) = nullptr;
    // The team requests: the menu is open, the current type, whether it
    // persists, its data value, the typed text and whether its input shows
    // (the game, ZAVP_Root::ourGame, takes the requests sent).
    bool (*myRequestMenuActive)() = nullptr;
    int (*myRequestType)() = nullptr;
    bool (*myRequestTypePersists)(int aType) = nullptr;
    int (*myRequestValue)() = nullptr;
    const KC_LocChar* (*myRequestText)() = nullptr;
    bool (*myRequestTextShown)() = nullptr;
    void (*myCloseRequestMenu)() = nullptr;
    bool (*myReplayPlaying)() = nullptr;
    // The current camera: heading, position, and its move.
    float (*myCameraHeading)() = nullptr;
    KC_Vector3f (*myCameraPosition)() = nullptr;
    void (*mySetCameraPosition)(const KC_Vector3f& aTarget) = nullptr;
    // The client units, the playable area (min x, min z, max x, max z) and
    // the shown-on-minimap projectiles' positions.
    int (*myNumUnits)() = nullptr;
    bool (*myGetUnit)(int anIndex, Unit& anOut) = nullptr;
    bool (*myPlayableArea)(float (&anAreaOut)[4]) = nullptr;
    int (*myNumProjectiles)() = nullptr;
    bool (*myGetProjectile)(int anIndex, float& anXOut, float& aZOut) = nullptr;
    bool (*mySupportLook)(int anId, SupportLook& anOut) = nullptr;
    // What hides the minimap besides the combat page: the single-player
    // pause, the mega map enabled (or its extra view), the tangible UI's
    // direct fire.
    bool (*myIsPaused)() = nullptr;
    bool (*myMegaMapEnabled)() = nullptr;
    bool (*myDirectFire)() = nullptr;
    // The order state of the HUD: 0 none, 1 drop-zone placement, 2 a
    // script's point, 3 a support weapon (null: the HUD controller's).
    int (*myOrderState)() = nullptr;
    // Drop-zone placement: whether the point is accepted, then the landing
    // sent and the spawner deployed there; the order mode ended.
    bool (*myPlaceDropZoneAt)(float anX, float aZ) = nullptr;
    void (*myDeployAt)(const KC_Vector3f& aPoint) = nullptr;
    void (*myEndOrderMode)() = nullptr;
    // The ground height and the support weapon fired at a point.
    float (*myGroundHeight)(float anX, float aZ) = nullptr;
    void (*myFireSupportWeapon)(const KC_Vector3f& aPoint) = nullptr;
    // The buttons' actions.
    void (*myJumpToNextGroup)() = nullptr;
    void (*myJumpToDropZone)() = nullptr;
    void (*mySelectLastSpawned)() = nullptr;
    void (*myDisband)() = nullptr;
    void (*myToggleMegaMap)() = nullptr;
    bool (*mySpectator)() = nullptr;
    // The selection is empty or holds units of other players.
    bool (*myNothingToDisband)() = nullptr;
    // Widget flashes (the player's).
    void (*myFlashWidget)(KG_Widget* aWidget, float aDuration, uint32_t aColor, float aPeriod) = nullptr;
    // The drop zones of the local team's players: position and whether it
    // is the local player's own.
    int (*myNumDropZones)() = nullptr;
    bool (*myDropZone)(int anIndex, float& anXOut, float& aZOut, bool& anOwnOut) = nullptr;
    // The mission whose overview map the minimap shows.
    const SYCO_MissionInfo* (*myMission)() = nullptr;
    // The game told of a player action (14: the minimap was clicked); a
    // script's point sent.
    void (*myNotifyPlayerAction)(int anAction) = nullptr;
    void (*mySendExplicitPoint)(const KC_Vector3f& aPoint) = nullptr;
    // The attacked-unit, highlighted-unit and projectile colours.
    void (*myColors)(uint32_t (&aColorsOut)[3]) = nullptr;
  };
  static Services ourServices;

  struct SupportArea
  {
    int myId;
    float myEndTime;
    float myBlinkPeriod;
    float myNextToggle;
    uint8_t myShownFlag;
    KC_Vector3f myPosition;
    KC_Vector3f myDirection;
  };

  // The markers of a loading save game under aKey are restored.
  ZAVP_MiniMapHandler(KG_Manager* aManager, const char* aPageName, const Zek* aGuiData, uint32_t aKey = 0);
  ~ZAVP_MiniMapHandler() override;

  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  bool CanShow() const;

  void SetHighlightedUnit(int anIndex) { myHighlightedUnit = anIndex; }
  // Red for 3 s, every half second, on the drop-zone button and its plate.
  void FlashDropZoneButton();
  void SetLandingZoneTexture(const char* aName) { myLandingZoneTexture = aName ? aName : ""; }
  // The map image and the minimap's settings instead of the mission's.
  void SetMapImage(const char* anImage, const Zek* aMinimapData)
  {
    myMapImage = anImage ? anImage : "";
    myMinimapData = aMinimapData;
  }

  // Markers.
  SYP_MapMarker* AddMarker(const SYP_MapMarker::LocString& aToolTip, int aNumFlashes, const char* anIcon,
                           const KC_Vector3f& aPosition, float aRadius, int anId, uint32_t aColor, uint8_t aFlags);
  bool AddFlashMarker(int aNumFlashes, const char* anIcon, const KC_Vector3f& aPosition, float aRadius,
                      uint32_t aColor);
  bool AddTimedFlashMarker(int aNumFlashes, const char* anIcon, const KC_Vector3f& aPosition, float aRadius,
                           uint32_t aColor, float aFlashTime, float aTimeToDie);
  SYP_MapMarker* FindMarker(int anId) const;
  bool RemoveMarker(int anId);
  void RemoveMarkerAt(int anIndex);
  bool AppendMarker(SYP_MapMarker* aMarker) { return myMarkers.Add(aMarker); }
  void DrawMarkers(SY3D_Minimap& aMinimap);
  int GetNumMarkers() const { return myMarkers.Count(); }
  SYP_MapMarker* GetMarker(int anIndex) const { return myMarkers[anIndex]; }

  void AddSupportArea(int anId, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  int GetNumSupportAreas() const { return mySupportAreas.Count(); }
  const SupportArea& GetSupportArea(int anIndex) const { return mySupportAreas[anIndex]; }

  bool IsInPlayableArea(const Unit& aUnit) const;
  SYP_MinimapPings& GetPings() { return myPings; }
  SYP_MiniMap* GetMiniMap() const { return myMiniMap; }
  bool IsClickConsumed() const { return myClickConsumed; }
  static bool GetBlinkPhase() { return ourBlinkPhase; }
  static void ResetBlink()
  {
    ourBlinkClock = 0.0f;
    ourBlinkPhase = true;
  }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // The player's hook: a ping on the active page's minimap.
  static ZAVP_MiniMapHandler* ourActive;
  static bool AddPingToActive(const char* anIcon, float anX, float aZ, float aSize, float anAlpha, float aValue,
                              float aTime, int anId);

private:
  void HandleMapClick(uint32_t someFlags);
  void DrawUnits(SY3D_Minimap& aMinimap);
  void DrawProjectiles(SY3D_Minimap& aMinimap);
  void DrawSupportAreas(SY3D_Minimap& aMinimap);
  void DrawDropZones(SY3D_Minimap& aMinimap);
  int GetOrderState() const;

  KC_GrowingArray<SYP_MapMarker*> myMarkers;
  KC_GrowingArray<SupportArea> mySupportAreas;
  KG_Button* myButtons[7] = {};
  KG_Widget* myPlates[5] = {};
  SYP_MiniMap* myMiniMap = nullptr;
  const Zek* myGuiData;
  const Zek* myMinimapData = nullptr;
  KC_String myMapImage;
  KC_String myLandingZoneTexture;
  KC_String myFormationLinePrefab, myFormationBoxPrefab;
  float myCameraOffset = 0.0f;
  int myHighlightedUnit = -1;
  bool myWidgetsFound = false;
  bool myClickConsumed = false;
  SYP_MinimapPings myPings;

  static float ourBlinkClock;
  static bool ourBlinkPhase;
};

// The client's record of the fortification points ("CNMH zones" in the
// game's events): the defensive ones of the perimeter points and the
// offensive ones of the mission. It shows the model of a point's delivery
// state, the position effect of the point's level while the player hovers
// its perimeter point or his side builds there, and the build bar with the
// unit's icon and name. The client player owns one, passes the game's
// fortification events to it and steps it every frame; the HUD draws it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_UnitTypeSet;
class SYP_EffectContainer;
class SYP_GenericModel;
class Zek;
class ZAVP_PerimeterPoint;

// One fortification point.
class ZAVP_CNMH_Zone
{
public:
  enum
  {
    NUM_TEAMS = 9,
    // No build under way.
    NO_PERCENTAGE = 255,
  };
  // The delivery states.
  enum
  {
    STATE_NONE = 0,
    STATE_TIMER = 1,
    STATE_ARRIVAL = 2,
    STATE_DELIVERY = 3,
  };

  int myId = 0;
  // Not owned; null for offensive points.
  ZAVP_PerimeterPoint* myPerimeterPoint = nullptr;
  int myDeliveryState = STATE_NONE;
  // The state or abort model shown (the effect container's), or null.
  SYP_GenericModel* myModel = nullptr;
  bool myIsOffensive = false;
  KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
  // The entry of the mission's offensive fortifications; -1 for defensive
  // points.
  int myOffensiveId = -1;
  int myOwnerPlayer = 0;
  float myTimerModelTimeToLive = 0.0f;
  KC_String myTimerModelFile;
  float myDropperModelTimeToLive = 0.0f;
  KC_String myDropperModelFile;
  // The unit standing on the point in the client's unit container, -1 none.
  int myUnitIndex = -1;
  uint8_t myPercentage = NO_PERCENTAGE;
  int myLevel = 0;
  // Adler-32 hashes of the unit type each team gets here.
  uint32_t mySpawnedAgentTypes[NUM_TEAMS] = {};
  bool myContributing = false;
  bool myZoneHovered = false;
  float myEffectTime = 0.0f;
  bool myBuilding = false;
};

class ZAVP_CNMH_Container
{
public:
  static constexpr int NUM_LEVELS = 3;
  static constexpr uint32_t BAR_COLOR = 0xFF00FF00u;
  // The prefab part whose size gives the unit icon's rectangle.
  static constexpr int ICON_PREFAB_PART = 8;
  // The abort model stands this much above the ground.
  static constexpr float ABORT_MODEL_HEIGHT = 15.0f;
  // The models face this point of the map.
  static constexpr float FACING_X = 768.0f;
  static constexpr float FACING_Z = 768.0f;

  // What the container reads of the rest of the client; each unset entry
  // falls back to the mission, the map, the HUD controller or nothing.
  struct Services
  {
    // The mission's instance of the id.
    const Zek* (*myFindInstance)(uint32_t anId) = nullptr;
    // The mission's "myMissionStats".
    const Zek* (*myMissionStats)() = nullptr;
    // The unit at the index in the client's unit container keeps a pending
    // effect waiting: it exists and is the local team's or visible (unset:
    // no unit does).
    bool (*myUnitHoldsEffect)(int aUnitIndex) = nullptr;
    // The game mode: 0 domination, 1 assault, 2 tug of war (unset: the
    // command points' match).
    int (*myGameMode)() = nullptr;
    // The local player belongs to the team (unset: the command points'
    // local team).
    bool (*myIsLocalTeam)(int aTeam) = nullptr;
    // The cursor in fractions of the screen (unset: none, no names show).
    bool (*myCursor)(float (&anOut)[2]) = nullptr;
    // The unit types the points give (unset: none, no bars show).
    SYCO_UnitTypeSet* myUnitTypes = nullptr;
    // The GUI drawer's font of the unit names.
    int myFontIndex = 0;
    // The main view's viewport, fractions (left, top, right, bottom).
    float myViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  };
  static Services ourServices;

  // The effect container (not owned) makes every model.
  explicit ZAVP_CNMH_Container(SYP_EffectContainer* anEffects);
  ~ZAVP_CNMH_Container();
  ZAVP_CNMH_Container(const ZAVP_CNMH_Container&) = delete;
  ZAVP_CNMH_Container& operator=(const ZAVP_CNMH_Container&) = delete;

  // Reads "myPlayState.myFortificationInfo" of the game data and precaches
  // the three position effects; false (logged) when the record is missing
  // or an effect cannot be precached. The game data also gives the list
  // "myCNMH_Fortifications".
  bool Init(const Zek* aGameData);

  // The game's fortification events.
  // A defensive point of the perimeter point from the mission's instance of
  // the id: the id, or 0 (logged) when there is no such instance.
  int AddZone(ZAVP_PerimeterPoint* aPerimeterPoint, int aZoneId, int aLevel);
  bool AddOffensiveZone(const KC_Vector3f& aPosition, int anId, int anOffensiveId);
  void StartTimer(int anId, int aDropIndex);
  void StartArrival(int anId, int aDropIndex);
  void StartDelivery(int anId, int aDropIndex);
  void AbortZone(int anId, int aDropIndex);
  void UpdateBuildPercentage(int anId, int aPercentage, bool aContributingFlag);
  void SetZoneOwner(int anId, int aPlayer);
  // A unit made on the point (its index) or removed (-1).
  void SetZoneUnit(int anId, int aUnitIndex);
  void OnPerimeterPointHovered(ZAVP_PerimeterPoint* aPerimeterPoint, bool aHoveredFlag);
  // A perimeter point going away (its command point was removed): its
  // zones keep their records without it and their effects stop.
  void OnPerimeterPointDestroyed(const ZAVP_PerimeterPoint* aPerimeterPoint);

  // The first zone with the id, or null.
  ZAVP_CNMH_Zone* GetZone(int anId) const;
  ZAVP_PerimeterPoint* GetZonePerimeterPoint(int anId) const;
  int GetNumZones() const { return myZones.Count(); }
  ZAVP_CNMH_Zone* GetZoneAtIndex(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myZones.Count() ? myZones[anIndex] : nullptr;
  }

  // Per frame: the unfortified time, the position effects' end and the
  // pending effects that are due.
  void Update();
  // Per HUD frame: the build bars.
  void Draw();

  // The position effects shown: the zone's id and its model.
  struct Effect
  {
    int myZoneId;
    SYP_GenericModel* myModel;
  };
  int GetNumEffects() const { return myEffects.Count(); }
  const Effect& GetEffect(int anIndex) const { return myEffects[anIndex]; }
  // The zones waiting for their position effect (from a build report, or
  // from a hover).
  struct Pending
  {
    ZAVP_CNMH_Zone* myZone;
    bool myFromBuildFlag;
  };
  int GetNumPending() const { return myPending.Count(); }
  const Pending& GetPending(int anIndex) const { return myPending[anIndex]; }

  float GetPositionEffectDelay() const { return myPositionEffectDelay; }
  float GetStartStopDelay() const { return myStartStopDelay; }
  float GetTimeBeforeUnfortified() const { return myTimeBeforeUnfortified; }
  float GetTextPixelOffset() const { return myTextPixelOffset; }
  const char* GetPositionEffect(int aLevel) const;

private:
  struct Hover
  {
    ZAVP_PerimeterPoint* myPerimeterPoint;
    bool myHoveredFlag;
  };

  static int GameMode();
  static bool IsHudDrawing();
  static KC_Vector3f FacingDirection(const KC_Vector3f& aPosition);
  static float InvisibleY(float anX, float aZ);
  bool IsModelActive(const SYP_GenericModel* aModel) const;
  // Faded out over the seconds (0: at once) and stopped.
  static void StopModel(SYP_GenericModel* aModel, float aFadeSeconds);
  void SetDeliveryState(int anId, int aState);
  void CreateStateModel(ZAVP_CNMH_Zone& aZone);
  void ReplaceModel(ZAVP_CNMH_Zone& aZone, const char* aFile, float aTimeToLive, float aHeight, bool aListFlag);
  bool IsUnfortified(const ZAVP_CNMH_Zone& aZone, float aNow) const;
  bool IsHovered(const ZAVP_PerimeterPoint* aPerimeterPoint) const;
  bool HasEffect(int aZoneId) const;
  void RemovePending(const ZAVP_CNMH_Zone* aZone, bool aFromBuildFlag);
  void StepEffects(float aNow);
  void StepPending(float aNow);
  void DrawZone(const ZAVP_CNMH_Zone& aZone);

  KC_GrowingArray<ZAVP_CNMH_Zone*> myZones;
  KC_GrowingArray<Pending> myPending;
  KC_GrowingArray<Effect> myEffects;
  KC_GrowingArray<Hover> myHoveredPerimeterPoints;
  SYP_EffectContainer* myEffectContainer;
  const Zek* myGameData = nullptr;
  float myTextPixelOffset = 0.0f;
  KC_String myPositionEffects[NUM_LEVELS];
  float myPositionEffectDelay = 0.0f;
  float myStartStopDelay = 0.0f;
  float myTimeBeforeUnfortified = 0.0f;
};

// The client's picture of one building of the map: its destruction state and
// health, and the units and squads that occupy it. The match decides the
// state and who goes in; the building only shows it. The container creates
// and finds buildings (syp_buildingcontainer.h); the selection marker lives
// in syp_buildingselectmarker.h.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "zavp_prop.h"

#include <cstdint>

class SY3D_Rep;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class SYCO_WreckMap;
class SYP_Building;
class Zek;
struct SY3D_DeathEffectInfo;
struct SY3D_CreateInstanceData;
class SYP_BuildingRelation;
class SYP_PredefinedSquad;
class SYP_UnitDebugDrawer;
class ZAVO_BuildingType;
class ZAVO_CollisionDebugDrawer;
class ZAVO_GetYObject;
class ZAVP_DeathEffect;

// The HUD's part in a building's markers: its hide flag, the in-world icon
// drawer's size, projection and scale, and the drawing itself.
class SYP_BuildingMarkerDrawer
{
public:
  virtual ~SYP_BuildingMarkerDrawer() {}
  virtual bool IsHidden() const = 0;
  virtual float GetIconSize() const = 0;
  // The screen point of a world point; false when it is not on screen.
  virtual bool Project(const KC_Vector3f& aPoint, float& anOutX, float& anOutY, float& anOutDepth) const = 0;
  virtual float GetScale(float aDepth) const = 0;
  // The icon's width on the screen before the depth's scale.
  virtual float GetIconWidth() const = 0;
  virtual void DrawEmptySlot(float anX, float aY) = 0;
  // anOwnFlag: the local player's own colour 2, else colour 2 of aTeam.
  virtual void DrawHealthBar(const KC_Vector3f& aPosition, float aFraction, bool anOwnFlag, int aTeam) = 0;
};

// What a building needs of the player around it: the 3D world's death
// effect, the sound engine and the squads' voices. The player (or a test)
// registers each; an absent one does nothing.
struct SYP_BuildingServices
{
  // The death effect of a destroyed building (kind 1 only): the request
  // holds the building's transform and the death entry picked for it (null
  // when its type has none). Null: the 3D world makes it, when there is one.
  static void (*ourCreateDeathEffect)(const SYP_Building& aBuilding, const SY3D_CreateInstanceData& aRequest);
  // The destruction sound of a building (kind 1 only); 0 is no sound.
  // Null: played on the sound engine when there is one.
  static void (*ourPlaySound)(uint32_t aSoundId, const KC_Vector3f& aPosition);
  // The residents' squad tells that its building is badly hurt; null: the
  // squad's call to get out plays there.
  static void (*ourPlayDamageVoice)(SYP_PredefinedSquad& aSquad, const KC_Vector3f& aPosition);
  // The local player's team; -1: the running player's (-1 without one).
  static int ourLocalTeam;
  static int GetLocalTeam();
  // Whether a point lies in a triangle of the infantry navigation mesh, and
  // whether it is passable for infantry; null: the navigation-mesh manager's
  // answer (no manager: no).
  static bool (*ourIsOnInfantryMesh)(const KC_Vector3f& aPoint);
  static bool (*ourIsPassable)(const KC_Vector3f& aPoint);
  // The HUD's marker drawing; null: no markers.
  static SYP_BuildingMarkerDrawer* ourMarkerDrawer;

  static void Reset();
};

// A building is a prop of the map (its id, name, model and death effect are
// the prop's) with doors, health and residents. It makes its model itself:
// a building stands without a 3D world, where a plain prop would fail.
class SYP_Building : public ZAVP_Prop
{
public:
  // The destruction states and the names the model and physics know them by.
  enum
  {
    STATE_INTACT = 0,
    STATE_HURT_1 = 1,
    STATE_HURT_2 = 2,
    STATE_DESTROYED = 3,
    NUM_STATES = 4,
  };
  // How a state change came: 0 quietly (a saved game), 1 seen (effects and
  // sound), 2 at creation (the wreck without the effect).
  enum
  {
    KIND_QUIET = 0,
    KIND_SEEN = 1,
    KIND_START = 2,
  };
  static const char* const ourStateNames[NUM_STATES];
  // The hover times: markers show this long after the hover starts, and stay
  // this long after the cursor left.
  static constexpr float HOVER_SHOW_DELAY = 0.15f;
  static constexpr float HOVER_KEEP_TIME = 0.2f;

  SYP_Building(ZAVO_BuildingType* aType, SYP_BuildingRelation* someRelations, int anId, const char* aName,
               const KC_Vector3f& aPosition, const KC_Vector3f& someAngles);
  ~SYP_Building() override;
  SYP_Building(const SYP_Building&) = delete;
  SYP_Building& operator=(const SYP_Building&) = delete;

  // Places the building with heading, pitch and bank in radians; false when
  // the type has no health to measure damage against.
  bool Init(const KC_Vector3f& aPosition, const KC_Vector3f& someAngles);
  // The same, and with the type's record (null: none) the building's own
  // model, made as a prop's visual is (ZAVP_PropServices; the hook gets the
  // add-on list as its record) with the mission entry's add-on props
  // (null: none), tinted with the colour and representation bits; without
  // a 3D world (and no visual hook) there is none. False (logged) when the
  // world cannot make it.
  bool Init(const KC_Vector3f& aPosition, const KC_Vector3f& someAngles, const KC_Vector3f& aColorTint,
            uint8_t aRepBits, const Zek* aTypeRecord, const Zek* someAddons = nullptr);
  // The building's rotation from its angles.
  static KC_Matrix33 RotationFromAngles(const KC_Vector3f& someAngles);

  // ---- Doors ---------------------------------------------------------------------------------
  // The doors of the type's slot file, each moved to a point of the infantry
  // mesh near it; false when the type has no slot file or no door is reached.
  bool CalcAccessPoints();
  // Appends the point on the mesh near the door; false when none is near.
  bool AddAccessPoint(const KC_Vector3f& aDoor);
  // The first point on the mesh on rings of radius 2, 4, ... 18 around the
  // door, or the door itself.
  static KC_Vector3f FindReachablePoint(const KC_Vector3f& aDoor);
  // The nearest passable access point; the building's position without one.
  KC_Vector3f GetNearestAccessPoint(const KC_Vector3f& aPosition) const;
  const KC_GrowingArray<KC_Vector3f>& GetAccessPoints() const { return myAccessPoints; }

  // The mission's placement record of the building's id, when it has one:
  // its "myPosition" and its "myOrientation" (heading, pitch and bank in
  // radians as x, y and z) move the building and its model. True.
  bool RestorePlacement(const SYCO_MissionInfo& aMission);

  int GetBuildingId() const { return myId; }
  ZAVO_BuildingType* GetType() const { return myBuildingType; }
  // The model the state names switch (the prop's visual); one given here
  // is not owned and outlives the building (one Init made is, and goes).
  // A new model drops the physics and the cables of the old one. Init marks
  // the model as a building's for the 3D world.
  void SetModel(SY3D_Rep* aModel);
  static constexpr int MODEL_OBJECT_TYPE = 9;
  SY3D_Rep* GetModel() const { return myVisual; }
  const float* GetSize() const { return mySize; }
  // The map's wreck of the type's ground model at the building's place,
  // found by Init (one reference, given back with the building); it enters
  // the map's active wreck maps when the building is destroyed in sight or
  // starts destroyed.
  SYCO_WreckMap* GetWreckMap() const { return myWreckMap; }

  // ---- Destruction states and health -----------------------------------------------------
  // False (nothing changes) for a state outside 0-3.
  bool ChangeBuildingVisualRep(int aState, int aKind);
  bool ApplyReportedState(int aState, int aKind) { return ChangeBuildingVisualRep(aState, aKind); }
  void SetHealth(int aHealth);
  int GetHealth() const { return myHealth; }
  int GetMaxHealth() const;
  bool IsDestroyed() const { return !myIntactFlag; }
  bool IsOccupied() const { return myOccupiedFlag; }
  bool CanBeEnteredByLocalPlayer() const;
  void PlayResidentsDamageVoice();

  // ---- Residents ---------------------------------------------------------------------------
  // Ids without a unit are skipped with an error.
  void AddResidents(const int* someIds, int aCount);
  void RemoveResident(int anId);
  // As RemoveResident, but the unit keeps its building id.
  void ForgetResident(int anId);
  void EvictAll();
  // Team 0, no owner, lists empty, not occupied; the units keep their ids.
  void ClearResidentRecord();
  int GetNumResidents() const { return myResidents.Count(); }
  const KC_GrowingArray<int>& GetResidents() const { return myResidents; }
  int GetNumResidentSquads() const { return myResidentSquads.Count(); }
  const KC_GrowingArray<int>& GetResidentSquads() const { return myResidentSquads; }
  bool HasResidentSquad(int aSquadId) const { return myResidentSquads.Find(aSquadId) >= 0; }
  void GetResidentIdsOfOwner(const SYCO_PlayerInfo* anOwner, KC_GrowingArray<uint16_t>& anOut) const;
  bool HasVisibleResident() const;
  bool HasResidentOfLocalPlayer() const;
  // Whether a resident's weapons reach from the building to the position.
  bool CanAnyResidentFireAt(const KC_Vector3f& aPosition) const;
  // alpha = 255 - min(2 (255 - v), 255) on every resident's model.
  void SetResidentsAlpha(int aValue);
  int GetTeam() const override { return myTeam; }
  const SYCO_PlayerInfo* GetOwnerInfo() const override { return myOwner; }

  // ---- Hover -------------------------------------------------------------------------------
  void SetHovered(float aNow) { myHoverTime = aNow; }
  void ClearHovered();
  // Whether the slot markers show now (game time).
  bool IsHoverActive();
  float GetHoverTime() const { return myHoverTime; }
  // While the hover is on: an empty-slot marker over every squad place from
  // the first free one (all of them to a player who may not see inside);
  // then the health bar, also without a hover for the local player's
  // residents.
  void DrawSlotMarkers();
  // The screen point of squad place n above the building; false off screen.
  bool GetSlotMarkerPosition(int aSlot, float& anOutX, float& anOutY);
  bool GetSlotMarkerPositionOfSquad(int aSquadId, float& anOutX, float& anOutY);
  void DrawHealthBar();

  // ---- Questions to the game ---------------------------------------------------------------
  // The game's answer about this building (with an argument) and about it
  // with another building; no while the player's time is frozen or without
  // a game.
  bool QueryGame(int anArgument) const;
  bool QueryGamePair(const SYP_Building& anOther) const;

  // The ground the building leaves when it falls where no wreck map was
  // prepared (in the map while the building lives). The ways its type can
  // look destroyed are the prop's death effect (GetDeathEffect).
  ZAVO_GetYObject* GetGetYObject() const { return myGetYObject; }

  // ---- Debug drawing -------------------------------------------------------------------------
  // The collision box (axis-aligned or oriented) at the building's place;
  // without a drawer onto the renderer's debug lines. Other shapes draw
  // nothing.
  void DrawDebugBoxes(ZAVO_CollisionDebugDrawer* aDrawer = nullptr) const;
  static constexpr uint32_t DEBUG_BOX_COLOUR = 0x3F007FFFu;
  // The lower-cased model file name at the building: white for the dummy
  // props, else green.
  void DrawDebugName(SYP_UnitDebugDrawer& aDrawer) const;

  // ---- ZAVP_GameObject -----------------------------------------------------------------------
  const char* GetClassName() const override { return "SYP_Building"; }
  // The static hit, then the dent of the hit entry's size on the model.
  int OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
            const KC_Vector3f& aSecondVector, uint32_t aMaterial, SYP_IEffectContainer* aContainer) override;

private:
  void RemoveResidentAt(int anIndex, bool aTouchUnitFlag);
  void ReleaseUnit(int anId, bool aTouchUnitFlag);
  void DestroyOnce(int aKind);
  void LeaveGroundOfDeathEffect(const SY3D_DeathEffectInfo* aPick);
  void ReleaseCables();
  KC_Matrix44 GetBuildingTransform() const;
  void ClearOwner();

  bool myOwnsModelFlag = false;
  float mySize[3];
  int32_t myTeam;
  SYP_BuildingRelation* myBuildingRelations;
  SYCO_PlayerInfo* myOwner;
  ZAVO_BuildingType* myBuildingType;
  KC_Vector3f myAngles;
  bool myIntactFlag;
  int32_t myHealth;
  KC_GrowingArray<KC_Vector3f> myAccessPoints;
  KC_GrowingArray<int> myResidentSquads;
  KC_GrowingArray<int> myResidents;
  bool myOccupiedFlag;
  SYCO_WreckMap* myWreckMap;
  ZAVO_GetYObject* myGetYObject;
  float myHoverTime;
  float myHoverStart;
  bool myHoverShownFlag;
};

// One support weapon's definition (a barrage, an air strike, spawned help),
// read from one entry of the support-weapon database: projectile, costs per
// level and per role, timings, markers, line of sight, sounds and feedback.
// The server fires it, the client shows it, the bot picks it; the support
// manager creates one per database entry.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_soundinfo.h"

#include <cstdint>

class Zek;
class ZAVO_SplinePath;

class SYCO_SupportThing
{
public:
  enum ProjectileType
  {
    PROJECTILE_BALLISTIC = 0,
    PROJECTILE_STRAIGHT = 1,
    PROJECTILE_HOMING = 2,
  };
  enum Category
  {
    CATEGORY_1 = 0,
    CATEGORY_2 = 1,
    CATEGORY_3 = 2,
  };
  enum LineOfSightType
  {
    LOS_NONE = 0,
    LOS_CIRCLE = 1,
    LOS_RECTANGLE = 2,
  };
  enum
  {
    NUM_LEVELS = 3,
    NUM_FEEDBACKS = 7,
  };

  struct RoleCost
  {
    uint32_t myRole;
    int myCosts[NUM_LEVELS];
    int myCostType;
  };

  struct AirTargetMarker
  {
    KC_String myMarker;
    float myMarkerScale;
    float myWarningRadius;
    uint32_t myWarningColor;
    uint32_t myLethalColor;
  };

  struct Marker
  {
    KC_String myGroundMarker;
    KC_String myGroundPreviewMarker;
    float myGroundMarkerScale;
    uint32_t myGroundMarkerColor;
    bool mySnapToBuildings;
    bool mySnapToUnits;
    bool mySnapToBridges;
    KC_String myAirMarker;
    float myAirMarkerSize;
    float myAirMarkerHeightOffset;
    uint32_t myAirMarkerDiscreteColor;
    uint32_t myAirMarkerHighlightColor;
    float myVisualCounterDiscreteAlpha;
    uint32_t myVisualCounterColor;
    float myVisibleDistance;
    bool myHasAirTargetMarker;
    AirTargetMarker myAirTargetMarker;
  };

  struct LineOfSight
  {
    int myType;
    float myCircleRadius;
    float myRectWidth;
    float myRectHeight;
    float myInitialDelay;
    float myTimeToDie;
  };

  struct MuteSound
  {
    int myMutePercent;
    float myInitialDelay;
    float myFadeOutTime;
    float myMutedTime;
    float myFadeInTime;
  };

  struct MiniMapIcon
  {
    KC_String myIcon;
    float myWidth;
    float myLength;
    float myBlinksPerSecond;
    float myBlinkTime;
    bool myShouldBeRotatedFlag;
    bool myHasIconFlag;
  };

  // The definition of one database entry (id = the entry's name hash); null
  // when the entry is malformed.
  static SYCO_SupportThing* Create(const Zek* anEntry);
  explicit SYCO_SupportThing(uint32_t anId);
  virtual ~SYCO_SupportThing();
  SYCO_SupportThing(const SYCO_SupportThing&) = delete;
  SYCO_SupportThing& operator=(const SYCO_SupportThing&) = delete;
  bool Init(const Zek* anEntry);

  bool IsNamed(const char* aName) const;
  uint32_t GetId() const { return myId; }
  int GetTeam() const { return myTeam; }
  float GetRechargeTime(float aFactor) const { return myRechargeTime * aFactor; }
  // The cost of a level (clamped to 0..2) for a role: the role's own cost
  // when the role has an entry, else the weapon's.
  float GetCostForRole(uint32_t aRole, int aLevel) const;
  // The cost type of the role's entry, else REBATE_NORMAL.
  int GetCostTypeForRole(uint32_t aRole) const;
  bool IsAllowedForRole(uint32_t aRole) const;
  KC_Vector3f GetSplinePosition(float aTime) const;
  const Zek* GetParasites() const { return myParasites; }

  uint32_t myId;
  int myProjectileType;
  const Zek* myProjectile;
  const char* myHitEffect;
  bool myCanTargetAirUnits;
  bool myCanTargetGroundUnits;
  bool myCanTargetInfantry;
  KC_Str<KC_LocChar, 0> myGuiName;
  KC_Str<KC_LocChar, 0> myGuiDescription;
  const Zek* myHelpBox;
  int myCategory;
  float myCosts[NUM_LEVELS];
  float myRechargeTime;
  bool myRechargeOnRoleChangeFlag;
  float myTimeBeforeActivation;
  float myTimeVisibleForOpponents;
  float myInitialTimeDelay;
  float myMarkerTimeDelay;
  int myDeviationRadius;
  float myRateOfFire;
  int myNumberOfProjectiles;
  KC_String mySupportAnimation;
  float mySupportAnimationTimeToLive;
  KC_String myMarkerModel;
  float myMarkerTimeToLive;
  const Zek* myParasites;
  float mySpeed;
  float myStartHeight;
  int myTeam;
  const char* myGuiIconPrefab;
  KC_String mySplineObjectFile;
  ZAVO_SplinePath* mySplinePath;
  float myTargetAreaLength;
  float myTargetAreaWidth;
  bool myRectangularAreaFlag;
  const char* myMarkerSoundFile;
  const char* mySpawnedSoundFile;
  SYCO_SoundInfo myAnimationSound;
  SYCO_SoundInfo myFiringSound;
  bool myIgnoreForestDamageReductionFlag;
  MuteSound myMuteSound;
  float myNumScoreToTriggerTaunt;
  KC_Str<KC_LocChar, 0> myTauntTextYouHitPlayer;
  KC_Str<KC_LocChar, 0> myTauntText;
  KC_Str<KC_LocChar, 0> myTauntTextPlayerHitPlayer;
  KC_GrowingArray<RoleCost> myRoleCosts;
  KC_GrowingArray<uint32_t> myRoleBlackList;
  bool myHasMarker;
  Marker myMarker;
  LineOfSight myLineOfSight;
  const Zek* myFeedbacks[NUM_FEEDBACKS];
  const Zek* myChildSupportWeapons;
  bool myIsBridgeRepairerFlag;
  bool myHasMiniMapIcon;
  MiniMapIcon myMiniMapIcon;

private:
  // Steps of Init, in their order.
  void ReadCostsAndFiring(const Zek* anEntry);
  void ReadSoundsAndTaunts(const Zek* anEntry);
  bool ReadSubRecords(const Zek* anEntry);
  bool ReadRoleCosts(const Zek* anEntry);
  void ReadMiniMapIcon(const Zek* anIcon);
  bool ReadMarker(const Zek* aNode);
  bool ReadLineOfSight(const Zek* aNode);
};

// One unit type of the match: every number, flag, list and node a unit of
// that kind is built from, read once from its entry of the unit-type document
// and then shared read-only by the client, the server, the commander AI and
// the statistics. Text members point into the document, which the type set
// keeps loaded. The only member saved with a game is the count of limited
// purchases left.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_persistent.h"
#include "syco_soundinfo.h"

#include <cstdint>

// Holds the parsed description of one kind of unit and answers questions about it, largely through
// inline getters. The constructor takes no document node, so the values read from the document are
// there only after Init has been given one. Lookups are keyed by a face, an order slot, an
// experience level or a role hash. Role costs, the limited count and the health can still be
// changed after loading, and everyone holding the same object sees the change.
class Zek;
class ZAVO_CollisionObject_Hierarchy;
class ZAVO_GlobalUnitValues;
class ZAVO_SplinePath;

class SYCO_UnitType : public SYCO_Persistent<SYCO_UnitType>
{
public:
  enum RoleType
  {
    ROLE_COMBAT = 0,
    ROLE_FLANKER,
    ROLE_SCOUT,
    ROLE_SUPPORT,
    ROLE_CARRIER,
    ROLE_SPECIAL,
    ROLE_STATIONARY,
  };
  // The same word has different numbers in different enumerations: infantry is 2 here, 0 in
  // UnitCategory, 5 in CombinedType and 0 in PathType. The getters return plain int, so the
  // compiler does not catch a comparison against the wrong enumeration.
  enum Type
  {
    TYPE_AIR = 0,
    TYPE_GROUND,
    TYPE_INFANTRY,
    TYPE_HEAVYARMOR,
  };
  enum UnitCategory
  {
    CATEGORY_INFANTRY = 0,
    CATEGORY_VEHICLES,
    CATEGORY_TANKS,
    CATEGORY_COPTERS,
    CATEGORY_MISC,
    CATEGORY_DEEP_WATER,
    CATEGORY_NONTARGETABLE,
  };
  enum CombinedType
  {
    COMBINED_HEAVYARMOR = 0,
    COMBINED_MEDIUMARMOR,
    COMBINED_ARTILLERY,
    COMBINED_HELI,
    COMBINED_ATTACKHELI,
    COMBINED_INFANTRY,
    COMBINED_ANTIAIR,
    COMBINED_ENGINEER,
  };
  // How a role pays for the type.
  enum PriceType
  {
    // IsLimitedForRole compares a role's price type with REBATE_LIMITED, which is 4 by its place
    // in this list.
    REBATE_UNIQUE = 0,
    REBATE_REBATED,
    REBATE_NORMAL,
    REBATE_PREMIUM,
    REBATE_LIMITED,
  };
  enum PathType
  {
    // Being -1, this value must be tested for before a path type is used as an array index.
    PATH_NONE = -1,
    PATH_INFANTRY = 0,
    PATH_VEHICLES,
    PATH_AMPHIBIANS,
    PATH_HELICOPTERS,
    PATH_STEERING_VEHICLES,
  };
  // Index into myArmor and mySlope. NUM_FACES has to stay last, because its value, 6 here, is the
  // length of both arrays.
  enum Face
  {
    FACE_FRONT = 0,
    FACE_SIDE_LEFT,
    FACE_SIDE_RIGHT,
    FACE_BACK,
    FACE_TOP,
    FACE_BOTTOM,
    NUM_FACES,
  };
  enum
  {
    // Length of myOrderSlots and of myOrderSlotValues, so valid slot indices run from 0 to 10.
    NUM_ORDER_SLOTS = 11,
    // This lies outside the index range 0 to 10, so it can never be mistaken for a slot index.
    EMPTY_ORDER_SLOT = 19,
    // Fixed capacity of myExperienceLevels. The number in use is kept apart in
    // myNumExperienceLevels and must not exceed it.
    MAX_EXPERIENCE_LEVELS = 5,
  };

  struct ExperienceLevel
  {
    int myExperienceLimit;
    float myLeadPercentageMultiplier;
    float myDevianceMultiplier;
    float myMovementPenaltyMultiplier;
    float myReloadTimeMultiplier;
    float myViewRangeMultiplier;
    float myMaxSpeedMultiplier;
    float myRepairTimeIntervalMultiplier;
  };

  // One role's price for this type. It carries no purchase count, as that is kept once for the
  // whole type in myNumLimitedPurcasableLeft.
  struct RoleCost
  {
    uint32_t myRole;
    int myPrice;
    int myPriceType;
    // Equality covers the price and price type as well as the role. Two entries for one role
    // priced 100 and 120 therefore differ, and a search by role alone has to compare myRole.
    bool operator==(const RoleCost& anOther) const
    {
      return myRole == anOther.myRole && myPrice == anOther.myPrice && myPriceType == anOther.myPriceType;
    }
  };

  SYCO_UnitType(uint32_t aNameHash, int anOwnerValue, bool aDataFlag, const ZAVO_GlobalUnitValues* someGlobalValues);
  ~SYCO_UnitType() override;
  // Copying is barred because the object holds raw pointers to a collision object and to spawn
  // splines; a memberwise copy would leave two types sharing them.
  SYCO_UnitType(const SYCO_UnitType&) = delete;
  SYCO_UnitType& operator=(const SYCO_UnitType&) = delete;

  // Reload, the order slots and the sounds; false at the first failure.
  bool Init(const Zek* aNode, int anIndex);
  // Reads every member again from aNode (not the order slots or the sounds).
  bool Reload(const Zek* aNode, int anIndex);
  // Separate from Reload, so slots filled by an earlier Init keep their contents when only Reload
  // runs on a changed node.
  bool InitOrderSlots(const Zek* aNode);
  // False only without a parasites node; unknown parasite types are logged.
  bool ValidateParasiteTypes() const;

  // The texts of the enumerations, matched by name hash; unknown texts take
  // each enumeration's fallback.
  static int GetRoleTypeFromName(const char* aText);
  static int GetTypeFromName(const char* aText);
  static int GetUnitCategoryFromName(const char* aText);
  static int GetCombinedTypeFromName(const char* aText);
  static int GetPriceTypeFromName(const char* aText);
  // Takes the hash of a parasite type, unlike GetParasite, which takes the text.
  static bool IsValidParasiteType(uint32_t aTypeHash);

  bool IsNamed(const char* aName) const;
  const Zek* GetParasite(const char* aTypeName) const;

  int GetOrderSlot(int anIndex) const;
  int GetOrderSlotValue(int anIndex) const;
  int GetNumExperienceLevels() const { return myNumExperienceLevels; }
  int GetExperienceLimit(int aLevel) const;
  float GetLeadPercentageMultiplier(int aLevel) const;
  float GetDevianceMultiplier(int aLevel) const;
  float GetMovementPenaltyMultiplier(int aLevel) const;
  float GetReloadTimeMultiplier(int aLevel) const;
  float GetViewRangeMultiplier(int aLevel) const;
  float GetMaxSpeedMultiplier(int aLevel) const;
  float GetRepairTimeIntervalMultiplier(int aLevel) const;

  int GetCostForRole(uint32_t aRole) const;
  int GetPriceTypeForRole(uint32_t aRole) const;
  // Asks for the price type anew on each call, so a later change of the role's cost shows here at
  // once.
  bool IsLimitedForRole(uint32_t aRole) const { return GetPriceTypeForRole(aRole) == REBATE_LIMITED; }
  bool IsAllowedForRole(uint32_t aRole) const;
  bool SetSinglePlayerRoleCost(int aPrice, int aPriceType);
  bool SetFpmRoleCost(int aPrice, int aPriceType);
  int TakeLimitedPurchases(int aCount);
  void AddLimitedPurchases(int aCount);
  // One count for the whole type, not one per role: roles for which the type is limited draw on
  // the same number.
  int GetLimitedPurchasesLeft() const { return myNumLimitedPurcasableLeft; }

  uint32_t GetNameHash() const { return myNameHash; }
  int GetTeam() const { return myTeam; }
  float GetRadius() const { return myRadius; }
  float GetRadius2() const { return myRadius2; }
  float GetSelectionRadius() const { return mySelectionRadius; }
  float GetWaterTrailWidth() const { return myWaterTrailWidth; }
  const Zek* GetRepNode() const { return myRepNode; }
  const Zek* GetParasites() const { return myParasites; }
  const Zek* GetSourceNode() const { return mySourceNode; }
  // The pointer leads into a string owned by this object, so it must not be kept beyond the
  // object's life or across a Reload.
  const KC_LocChar* GetUIName() const { return myUIName.GetString(); }
  const KC_LocChar* GetToolTipInfo() const { return myToolTipInfo.GetString(); }
  // Unlike the UI name, this text belongs to the document and stays valid only while that is
  // loaded; the same goes for the other const char* members.
  const char* GetIconWorldPrefab() const { return myIconWorldPrefab; }
  const char* GetIconMenuPrefab() const { return myIconMenuPrefab; }
  const char* GetIconToolTipBitmap() const { return myIconToolTipBitmap; }
  const char* GetDefaultState() const { return myDefaultState; }
  bool GetDisableWhenKilledFlag() const { return myDisableWhenKilledFlag; }
  bool IsImmuneVsDamage() const { return myImmuneVsDamageFlag; }
  bool IsSelectable() const { return mySelectableFlag; }
  int GetDropshipOccupation() const { return myDropshipOccupation; }
  int GetRoleType() const { return myRoleType; }
  int GetType() const { return myType; }
  int GetUnitCategory() const { return myUnitCategory; }
  int GetCombinedType() const { return myCombinedType; }
  int GetIndex() const { return myIndex; }
  const ZAVO_CollisionObject_Hierarchy* GetCollisionObject() const { return myCollisionObject; }
  int GetHealth() const { return myHealth; }
  // Stores the number as given, with no range check. It changes the type itself, not a single
  // unit, and a later Reload reads the document's value over it.
  void SetHealth(int aHealth) { myHealth = aHealth; }
  int GetMaintenance() const { return myMaintenance; }
  int GetPresence() const { return myPresence; }
  int GetCost() const { return myCost; }
  int GetScore() const { return myScore; }
  int GetWeight() const { return myWeight; }
  uint32_t GetMaterial() const { return myMaterial; }
  uint32_t GetUnitFeedbackType() const { return myUnitFeedbackType; }
  const Zek* GetDeathEffects() const { return myDeathEffects; }
  const KC_GrowingArray<uint32_t>& GetSounds() const { return mySounds; }
  const KC_GrowingArray<uint32_t>& GetRoleBlackList() const { return myRoleBlackList; }
  const KC_GrowingArray<RoleCost>& GetRoleCosts() const { return myRoleCosts; }
  // No bounds check: aFace must be 0 to 5, from FACE_FRONT to FACE_BOTTOM. Passing NUM_FACES reads
  // past the array.
  int GetArmor(int aFace) const { return myArmor[aFace]; }
  float GetSlope(int aFace) const { return mySlope[aFace]; }
  int GetPathType() const { return myPathType; }
  bool IsDataType() const { return myDataFlag; }
  int GetOwnerValue() const { return myOwnerValue; }
  const char* GetSpawnModelName() const { return mySpawnModelName.GetString(); }
  // The array is const but the splines it points to are not, so callers must take care to leave
  // them unchanged.
  const KC_GrowingArray<ZAVO_SplinePath*>& GetSpawnSplines() const { return mySpawnSplines; }
  const SYCO_SoundInfo& GetSpawnSound() const { return mySpawnSound; }

private:
  // Team, classification, sizes, health, costs and score.
  void ReadNumbers(const Zek* aNode);
  bool ReadRoleData(const Zek* aNode);
  bool ReadExperienceLevels(const Zek* aNode);
  // Takes no node, so it can work only from what the object already holds; the members it relies
  // on must be read first.
  void ReadParasitePass();
  bool ReadSpawnModel(const Zek* aNode);
  void ReleaseSpawnSplines();
  void SetRoleCost(uint32_t aRole, int aPrice, int aPriceType);
  void CollectSounds(const Zek* aNode, int aDepth);
  void AddSound(const Zek* aNode, const char* aMember);

  float mySlope[NUM_FACES];
  int myArmor[NUM_FACES];
  uint32_t myNameHash;
  int myWeight;
  int myFurtherValue;
  KC_GrowingArray<uint32_t> mySounds;
  ZAVO_CollisionObject_Hierarchy* myCollisionObject;
  int myTeam;
  uint32_t myMaterial;
  float myRadius;
  float myRadius2;
  float mySelectionRadius;
  float myWaterTrailWidth;
  int myHealth;
  int myMaintenance;
  int myPresence;
  int myCost;
  int myScore;
  uint32_t myUnitFeedbackType;
  const Zek* myDeathEffects;
  int myDropshipOccupation;
  int myRoleType;
  int myType;
  int myUnitCategory;
  int myCombinedType;
  bool myDisableWhenKilledFlag;
  const Zek* myRepNode;
  const Zek* myParasites;
  // Runs parallel to myOrderSlotValues: the same index in both arrays describes the same slot, so
  // they have to be filled together.
  int myOrderSlots[NUM_ORDER_SLOTS];
  int myOrderSlotValues[NUM_ORDER_SLOTS];
  bool myImmuneVsDamageFlag;
  bool mySelectableFlag;
  KC_GrowingArray<uint32_t> myRoleBlackList;
  KC_GrowingArray<RoleCost> myRoleCosts;
  int myOwnerValue;
  // Held as a pointer to const, so this class reads the global values through it without changing
  // them.
  const ZAVO_GlobalUnitValues* myGlobalValues;
  // Number of filled entries at the front of myExperienceLevels; with 3, the valid levels are 0 to
  // 2.
  int myNumExperienceLevels;
  ExperienceLevel myExperienceLevels[MAX_EXPERIENCE_LEVELS];
  int myIndex;
  KC_Str<KC_LocChar, 0> myUIName;
  KC_Str<KC_LocChar, 0> myToolTipInfo;
  const char* myIconWorldPrefab;
  const char* myIconMenuPrefab;
  const char* myIconToolTipBitmap;
  const char* myDefaultState;
  bool myDataFlag;
  const Zek* mySourceNode;
  // Changes during a match, unlike the values around it that come from the document.
  int myNumLimitedPurcasableLeft;
  KC_String mySpawnModelName;
  // Holds raw pointers, so dropping entries without ReleaseSpawnSplines risks losing the splines
  // themselves.
  KC_GrowingArray<ZAVO_SplinePath*> mySpawnSplines;
  SYCO_SoundInfo mySpawnSound;
  int myPathType;
};

SYCO_DECLARE_PERSISTENT(SYCO_UnitType)

// The decision-making commander of one bot: made from the bot's AI
// definition, it owns the AI data (units, platoons, orders, settings) and the
// AI buildings of the match, hears of the match's support weapons and of the
// shots fired at its units, and can call off every platoon's mission.
#pragma once

#include "sy_cai_commanderai_data.h"

#include <cstdint>

class SYCO_MissionInfo;
class SY_CAI_BaseTypeContainer;
class SY_CAI_BuildingRelation;
class SY_CAI_GameWrapper;
class SY_CAI_TerrainData;
class SY_CAI_UnitRelation;
class ZAVO_BuildingTypeSet;
class Zek;

class SY_CAI_CommanderAI
{
public:
  struct IncomingShot
  {
    int myFirstValue;
    int mySecondValue;
    int myShooterId;
  };
  enum SupportWeaponState
  {
    SUPPORT_READY = 0,
    SUPPORT_NOT_USED = 1,
    SUPPORT_USED = 2,
  };
  struct SupportWeapon
  {
    int myId;
    int myState;
  };

  struct Setup
  {
    uint32_t myKey = 0;
    SY_CAI_GameWrapper* myGameWrapper = nullptr;
    const char* myAIDefinitionFile = nullptr;
    void* myFirstShared = nullptr;
    void* mySecondShared = nullptr;
    SY_CAI_TerrainData* myTerrain = nullptr;
    SYCO_MissionInfo* myMission = nullptr;
    const SY_CAI_BaseTypeContainer* myTypeTable = nullptr;
    int myAINumber = 0;
    int myRole = 0;
    SY_CAI_BuildingRelation* myBuildingRelations = nullptr;
    const ZAVO_BuildingTypeSet* myBuildingTypes = nullptr;
    int mySlot = 0;
    bool mySinglePlayerFlag = false;
  };

  // Null (logged) when the definition file is missing or does not load.
  static SY_CAI_CommanderAI* Create(const Setup& aSetup);
  ~SY_CAI_CommanderAI();
  SY_CAI_CommanderAI(const SY_CAI_CommanderAI&) = delete;
  SY_CAI_CommanderAI& operator=(const SY_CAI_CommanderAI&) = delete;

  SY_CAI_CommanderAI_Data& GetData() { return myData; }
  const SY_CAI_CommanderAI_Data& GetData() const { return myData; }
  SY_CAI_BuildingContainer& GetBuildings() { return myBuildings; }
  uint32_t GetKey() const { return myKey; }
  int GetAINumber() const { return myAINumber; }
  int GetSlot() const { return mySlot; }
  bool IsSinglePlayer() const { return mySinglePlayerFlag; }

  // Stored in the script parameters of the data; logged.
  void SetAISpecialAbilityOffensiveFactor(float aFactor);
  // The support weapon of that id becomes ready; a known one changes state.
  bool SupportWeaponReady(int aSupportId);
  // Only for a weapon that was reported ready; else logged, false.
  bool SupportWeaponNotUsed(int aSupportId);
  bool SupportWeaponUsed(int aSupportId);
  const CAI_GrowingArray<SupportWeapon>& GetSupportWeapons() const { return mySupportWeapons; }
  // The number of platoons whose mission was called off.
  int CancelPlatoonMissions();
  int GetCancelCount() const { return myCancelCount; }
  bool RegisterIncomingShot(int aFirstValue, int aSecondValue, int aShooterId);
  const CAI_GrowingArray<IncomingShot>& GetIncomingShots() const { return myIncomingShots; }

  // The inline setters of the data, for callers that hold the commander.
  void SetBuyEnabled(bool aFlag) { myData.myBuyFlag = aFlag; }
  void SetTAUseEnabled(bool aFlag) { myData.myTAUseDisabledFlag = !aFlag; }
  void SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag)
  {
    myData.myOffensiveAbilitiesFlag = anOffensiveFlag;
    myData.myDefensiveAbilitiesFlag = aDefensiveFlag;
  }
  void SetInfantryEnterBuildings(bool aFlag) { myData.myInfantryEnterBuildingsFlag = aFlag; }
  void SetBalanceFactor(float aFactor) { myData.myBalanceFactor = aFactor; }

private:
  explicit SY_CAI_CommanderAI(const Setup& aSetup);
  SupportWeapon* FindSupportWeapon(int aSupportId);
  bool ChangeSupportWeapon(int aSupportId, int aState, const char* anOperation);

  SY_CAI_CommanderAI_Data myData;
  SY_CAI_BuildingContainer myBuildings;
  const Zek* myDefinition;
  uint32_t myKey;
  int myAINumber;
  int mySlot;
  bool mySinglePlayerFlag;
  CAI_GrowingArray<IncomingShot> myIncomingShots;
  CAI_GrowingArray<SupportWeapon> mySupportWeapons;
  int myCancelCount;
};

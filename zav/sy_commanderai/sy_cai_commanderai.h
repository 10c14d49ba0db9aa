// The decision-making commander of one bot: made from the bot's AI
// definition, it owns the AI data (units, platoons, orders, settings), the
// military brain with its blackboard, and the AI buildings of the match; it
// steps the data, the platoons and the brain once per AI tick, takes the
// orders of team mates and scripts, hears of the match's support weapons and
// of the shots fired at its units, and can call off every platoon's mission.
#pragma once

#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"

#include <cstdint>

class SYCO_MissionInfo;
class SY_CAI_BaseTypeContainer;
class SY_CAI_BuildingRelation;
class SY_CAI_AttackPositionRelationDBInterface;
class SY_CAI_GameWrapper;
class SY_CAI_GridMapper;
class SY_CAI_MilitaryBrain;
class SY_CAI_PlatoonGame;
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
  struct Setup
  {
    uint32_t myKey = 0;
    SY_CAI_GameWrapper* myGameWrapper = nullptr;
    const char* myAIDefinitionFile = nullptr;
    void* myFirstShared = nullptr;
    void* mySecondShared = nullptr;
    // The bot player's attack-position database, which also holds its
    // blocked circles (not owned; may be null): handed to the data's Init
    // and under the grid mappers.
    SY_CAI_AttackPositionRelationDBInterface* myAttackPositionDB = nullptr;
    // The board the bots of the match share (subjects 7, 8 and 9); may be null.
    SY_CAI_Blackboard* mySharedBlackboard = nullptr;
    SY_CAI_TerrainData* myTerrain = nullptr;
    SYCO_MissionInfo* myMission = nullptr;
    const SY_CAI_BaseTypeContainer* myTypeTable = nullptr;
    int myAINumber = 0;
    int myRole = 0;
    SY_CAI_BuildingRelation* myBuildingRelations = nullptr;
    const ZAVO_BuildingTypeSet* myBuildingTypes = nullptr;
    int mySlot = 0;
    bool mySinglePlayerFlag = false;
    // Handed to the platoons the brain makes; may be null.
    SY_CAI_PlatoonGame* myPlatoonGame = nullptr;
    bool myFPMModeFlag = false;
    // The world extent of the AI's maps; 0 takes the process map's.
    float myWorldSizeX = 0;
    float myWorldSizeZ = 0;
  };

  // Where the tick blocks the avoid areas for one platoon's paths: the
  // navigation meshes' temporary triangle marks unless replaced.
  class PathBlocker
  {
  public:
    virtual ~PathBlocker() {}
    virtual void Block(float aRadius, float anX, float aZ, int aPathType) = 0;
    virtual void Clear() = 0;
  };

  // Null when Init fails. Init loads the definition (a path that does not
  // load is logged); a definition that names its constants document also
  // gives the data record its settings, builds the buy and support-weapon
  // trees and makes the brain, and any of them failing fails Init. A definition without one makes a commander without a
  // brain, which keeps the unit lists but is not stepped.
  static SY_CAI_CommanderAI* Create(const Setup& aSetup);
  ~SY_CAI_CommanderAI();

  // The tick: the data update, each active platoon (with the avoid areas of
  // set 1 blocked for its paths in multiplayer games) and its transports,
  // then the brain. Platoons added meanwhile are stepped in the same pass.
  // Always true.
  bool Update();
  bool HasBrain() const { return myMilitaryBrain != nullptr; }
  SY_CAI_MilitaryBrain* GetBrain() const { return myMilitaryBrain; }
  SY_CAI_Blackboard& GetBlackboard() { return myBlackboard; }
  // The world-to-grid link over the attack-position database at the data's
  // influence resolution (owned); null until Init has made the brain.
  SY_CAI_GridMapper* GetGridMapper() const { return myGridMapper; }
  // A database handed in after Init: the data and both grid mappers point
  // at it from then on.
  void SetAttackPositionDB(SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB);
  // Not owned; null puts back the navigation meshes' marks.
  void SetPathBlocker(PathBlocker* aBlocker) { myPathBlocker = aBlocker; }

  // After a save game: each platoon takes back the units (same id, squad and
  // creation time) and commanded units the data restored, and the transport
  // relations whose transporter is one of its units; the restored lists are
  // emptied. Returns the number of units taken back. The tick does this
  // once the own units are listed again.
  int TakeBackRestoredRecords();

  // ---- Forwarders to the data and the brain ----------------------------------------------
  bool StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow, int aTargetUnitId,
                               const KC_Vector2f& aPosition, int aTacAidId)
  {
    return myData.StrategicMapCreateOrder(aType, anOrderId, aSenderSlot, anAcceptWindow, aTargetUnitId, aPosition,
                                          aTacAidId);
  }
  bool StrategicMapOrderAccepted(int aSenderSlot, int anOrderId)
  {
    return myData.StrategicMapOrderAccepted(aSenderSlot, anOrderId);
  }
  bool HoldAIZoneLine(const CAI_GrowingArray<KC_Vector2f>& someStripes, float aWidth,
                      const CAI_GrowingArray<KC_Vector2f>& someKillZonePositions,
                      const CAI_GrowingArray<float>& someKillZoneRadii, bool aUseFlanking, bool aUseSpreadOutPositions,
                      bool aUseHeightAdvantage, int aStance)
  {
    return myData.HoldAIZoneLine(someStripes, aWidth, someKillZonePositions, someKillZoneRadii, aUseFlanking,
                                 aUseSpreadOutPositions, aUseHeightAdvantage, aStance);
  }
  bool HoldAIZone(const CAI_GrowingArray<KC_Vector2f>& someKillZonePositions,
                  const CAI_GrowingArray<float>& someKillZoneRadii, float aMoveAreaRadius, int aStance,
                  float aMoveAreaX, float aMoveAreaZ)
  {
    return myData.HoldAIZone(someKillZonePositions, someKillZoneRadii, aMoveAreaRadius, aStance, aMoveAreaX,
                             aMoveAreaZ);
  }
  bool HoldAICommandPointArea(int aStance, float anX, float aZ)
  {
    return myData.HoldAICommandPointArea(aStance, anX, aZ);
  }
  // Each platoon's mission released through the brain, posts kept.
  void ReleaseAllPlatoonMissions();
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
  // The game's notifications for a support weapon, kept on the data's
  // support-weapon records (matched by the thing's id); an id no record
  // matches is logged, false.
  bool SupportWeaponReady(int aSupportId);
  bool SupportWeaponNotUsed(int aSupportId);
  bool SupportWeaponUsed(int aSupportId);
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
  // The AI definition document, loaded once by Init and owned here.
  const Zek* GetDefinition() const { return myDefinition; }
  void SetBalanceFactor(float aFactor) { myData.myBalanceFactor = aFactor; }

private:
  explicit SY_CAI_CommanderAI(const Setup& aSetup);
  bool Init(const Setup& aSetup);
  bool ChangedSupportWeapon(bool aMatchedFlag, int aSupportId, const char* anOperation) const;

  SY_CAI_CommanderAI_Data myData;
  SY_CAI_BuildingContainer myBuildings;
  const Zek* myDefinition;
  SY_CAI_Blackboard myBlackboard;
  SY_CAI_MilitaryBrain* myMilitaryBrain;
  SY_CAI_GridMapper* myGridMapper;
  PathBlocker* myPathBlocker;
  uint32_t myKey;
  int myAINumber;
  int mySlot;
  bool mySinglePlayerFlag;
  CAI_GrowingArray<IncomingShot> myIncomingShots;
  int myCancelCount;
};

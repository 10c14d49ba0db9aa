// The commander AI's planner: it creates the AI's platoons, generates the
// tick's missions (sy_cai_missiongeneration.cpp), lets every platoon rate
// every mission and hands them out greedily (sy_cai_missionassignment.cpp),
// and keeps the missions in progress and this AI's posts on the boards.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_missiondataset.h"

#include <functional>
#include <memory>

class SY_CAI_Analyser_VL;
class SY_CAI_EnemyGroup;
class SY_CAI_GameUnit;
struct SY_CAI_InterAiMissionMessage;
struct SY_CAI_TacticalAidRequest;
class SY_CAI_CommanderAI_Data;
class SY_CAI_GameWrapper;
class SY_CAI_Platoon;
class SY_CAI_PlatoonGame;
class SY_CAI_Zone;
class Zek;

// A blackboard request as the generators read it.
struct SY_CAI_MissionRequest
{
  int32_t myTarget;
  int32_t myAI;
  int32_t myPlatoon;
  float myETA;
  int32_t myMissionType;
};

// A platoon's wish for units: its analysis of its mission, whose troop
// request the buy tree serves, and the platoon.
struct SY_CAI_ResourceRequest
{
  SY_CAI_MissionAnalysis myAnalysis;
  int myPlatoonID;
};

// What the brain takes from the bot besides the AI definition.
struct SY_CAI_MilitaryBrainSettings
{
  int myTeam = 0;
  bool myFPMModeFlag = false;
  // Handed to the platoons it creates; may be null.
  SY_CAI_PlatoonGame* myGame = nullptr;
};

class SY_CAI_MilitaryBrain
{
public:
  typedef SY_CAI_MilitaryBrainSettings Settings;

  // A platoon's rating of a mission.
  typedef std::function<SY_CAI_MissionAnalysis(SY_CAI_Platoon&, const SY_CAI_MissionDataSet&)> MissionAnalyzer;

  // Platoon counts by game mode for armour and infantry AIs; the definition's
  // myBrain members of the same names replace them when present.
  static int ourNumberOfPlatoonsAssault;
  static int ourNumberOfPlatoonsTeamDeathmatch;
  static int ourNumberOfPlatoonsTugOfWar;
  static int ourNumberOfPlatoonsSinglePlayer;

  // Null (logged) when Init fails.
  static SY_CAI_MilitaryBrain* Create(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData,
                                      SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper,
                                      const Settings& someSettings);
  static SY_CAI_MilitaryBrain* Create(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData,
                                      SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper)
  {
    return Create(anAIDefinition, aData, aBlackboard, aGameWrapper, Settings());
  }

  SY_CAI_MilitaryBrain(SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper);
  ~SY_CAI_MilitaryBrain();
  SY_CAI_MilitaryBrain(const SY_CAI_MilitaryBrain&) = delete;
  SY_CAI_MilitaryBrain& operator=(const SY_CAI_MilitaryBrain&) = delete;

  // Creates the platoons, sets the allowed missions and the script
  // parameters. False (logged) for a missing data record, an unknown AI role
  // or allowed missions that break the script's rules.
  bool Init(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData, SY_CAI_Blackboard* aBlackboard,
            const Settings& someSettings = Settings());
  // One tick; always true.
  bool Update();

  // ---- Generation --------------------------------------------------------------------------------
  void GenerateMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation, int aTotalMissions);
  void GenerateCommandPointMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation,
                                    float& anOutWeight, float& anOutPriority);
  void GenerateCommandPointBackupMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation,
                                          int aTotalMissions);
  void GenerateHealingMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts);
  void GenerateFireSupportMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation);
  // Enemy groups (near the locations team-mates took first, by their
  // speed and the artillery settings) and blind perimeter points.
  void GetArtilleryTargetCandidates(CAI_GrowingArray<KC_Vector2f>& somePositions,
                                    CAI_GrowingArray<float>& someFitness) const;
  void GetFireSupportRequestPositions(CAI_GrowingArray<KC_Vector2f>& anOut) const;
  void GenerateAntiAirMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation);
  void GenerateAirEscortMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation);
  // Attack missions on the groups (backup missions with the flag); a
  // support AI takes only groups with aircraft and targets those.
  void GenerateEnemyGroupMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                  const CAI_GrowingArray<SY_CAI_EnemyGroup*>& someGroups, bool aBackupFlag);
  // Backup missions on the groups that team-mates attack.
  void GenerateEnemyGroupBackupMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts);
  // The unit ids of the groups that active team posts attack.
  void GetTeamEnemyGroupTargets(CAI_GrowingArray<int>& anOut) const;

  // Queries of the shared board's mission messages.
  void GetSupportRequests(int aKind, CAI_GrowingArray<SY_CAI_MissionRequest>& anOut) const;
  void CountTeamMissionsOnTargets(const CAI_GrowingArray<SY_CAI_MissionRequest>& someRequests, int aKind,
                                  CAI_GrowingArray<int>& anOut) const;
  // AI 1000, platoon 1000 and now + 10 when no team platoon is active there.
  SY_CAI_MissionRequest GetActiveTeamMissionOnCommandPoint(int aVictoryLocation) const;
  void GetCommandPointsTakenByTeamMates(CAI_GrowingArray<int>& anOut) const;
  static bool HasBackupMissionOnCommandPoint(const CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                             int aVictoryLocation);

  // ---- Assignment ---------------------------------------------------------------------------------
  void AnalyzeAndAssignMissions();
  bool MatchMissionInProgress(SY_CAI_MissionDataSet& aMission);
  void AssignMission(SY_CAI_MissionDataSet& aMission, const SY_CAI_MissionAnalysis& anAnalysis, int aPlatoonId);
  void PostMissionMessage(int aPlatoonIndex, const SY_CAI_MissionDataSet& aMission);
  bool IsPreferredPlatoon(const CAI_GrowingArray<SY_CAI_BlackboardPost>& somePreferredPosts, float anETA,
                          bool anIsCurrent, int aTargetKey, const SY_CAI_Platoon& aPlatoon) const;
  void ReleaseMission(int aMissionID, bool aRemovePosts);
  void ReleaseMission(int aMissionID) { ReleaseMission(aMissionID, true); }
  void RemoveFinishedMissions();
  void PostMissionsInProgress();
  int MissionRefCount(int aMissionID) const;

  // Until the platoons analyse missions themselves, a rating of -100 (never
  // assigned) unless one is set.
  void SetMissionAnalyzer(const MissionAnalyzer& anAnalyzer) { myMissionAnalyzer = anAnalyzer; }

  // ---- Troops ------------------------------------------------------------------------------------
  enum
  {
    // Budget of every walk of the buy tree.
    BUY_TREE_BUDGET = 10000,
    // Walks of the buy tree in one purchase before it gives up for the tick.
    MAX_BUYING_ROUNDS = 100,
  };
  // The share of the team's action points one purchase may spend.
  static float ComputeBuyShare(float aTeamMaxActionPoints, int aPlatoonCount, bool anFPMModeFlag,
                               float anActionPointsCap);
  bool HasResourceRequest(int aPlatoonID) const;
  bool IsRequestRedundant(const SY_CAI_MissionAnalysis& anAnalysis) const;
  // The platoons' requests of the tick, the purchase and the free agents.
  void UpdateTroopRequests();
  // The first purchase, before the AI owns units.
  void InitialPurchase();
  // Deploys a loaded order at a spawn position; true when it deployed.
  bool DeployOrderedUnits();
  // More than max(myEnforcedBuyDelay, 2) seconds since the first update.
  bool IsDeploymentDue() const;
  // The direction searched for a team index from the team-1 deployment
  // direction; -1 (logged) for a direction outside 0 to 3.
  static int GetSearchDirection(int aTeam1Direction, int aTeamIndex);
  // The first neutral, enemy, then own victory location whose perimeter
  // points all touch ground the team's deployment areas reach (path type 0,
  // then 2); null when none does.
  SY_CAI_Zone* FindSpawnZone(int aTeamIndex) const;
  // The first platoon with the fewest units to command; -1 without platoons.
  int GetPlatoonWithFewestUnitsToCommand() const;
  // One walk of the buy tree; the tree itself unless a test replaces it.
  typedef std::function<void(int aBudget, SY_CAI_TroopRequest& aRequest, int aPlatoonId)> Purchaser;
  void SetPurchaser(const Purchaser& aPurchaser) { myPurchaser = aPurchaser; }
  // Walks of the buy tree in the last purchase; purchases given up.
  int myLastBuyingRounds = 0;
  int myBuyingGiveUps = 0;

  // ---- Tactical aid ----------------------------------------------------------------------------
  // Each platoon's requests to its team mates and this AI's own tactical aid.
  void UpdateTacticalAidUse();
  // True when tactical aid was ordered for the platoon (on a human player's
  // order, on the strongest groups, or in a single-player script's zones).
  bool EvaluateTacticalAidUse(int aPlatoonId, bool aSinglePlayerFlag);
  // On the platoon's victory location: always false; anOrdered tells.
  bool EvaluateTacticalAidUse(int aPlatoonId, int aVictoryLocation, bool& anOrdered);
  bool EvaluateBridgeRepairer(int aPlatoonId);
  void RequestAirCover(int aPlatoonId, float anETA);
  void RequestBackup(int aPlatoonId);
  // True when the platoon's fire-support request is to be cleared.
  bool RequestFireSupport(int aPlatoonId);
  void GetFireSupportTargetCandidates(CAI_GrowingArray<SY_CAI_GameUnit*>& anOut, int aPlatoonId) const;
  void GetTacticalAidOrders(CAI_GrowingArray<KC_Vector2f>& somePositions, CAI_GrowingArray<int>& someIds) const;
  // The targets of the team's mission posts, active or not, that ask for
  // tactical aid.
  void GetTacticalAidRequestTargets(CAI_GrowingArray<int>& anOut) const;
  // Accepts the player's tactical-aid order and tells the player.
  void ConfirmTacticalAidOrder(int anOrderId);
  // k1 x k2 x k3 x (members / radius) x total strength.
  static float GetGroupScore(SY_CAI_EnemyGroup& aGroup);
  // One walk of the support-weapon tree with the honors; the tree itself
  // unless a test replaces it.
  typedef std::function<void(int aBudget, SY_CAI_TacticalAidRequest& aRequest, int aPlatoonId)> TacticalAidOrderer;
  void SetTacticalAidOrderer(const TacticalAidOrderer& anOrderer) { myTacticalAidOrderer = anOrderer; }
  // The least total strength of a group the AI fires at on its own.
  float myMinimumTacticalAidStrength = 0;

  // ---- Fields ------------------------------------------------------------------------------------
  CAI_GrowingArray<SY_CAI_BlackboardPost> myCurrentMissions;
  CAI_GrowingArray<SY_CAI_BlackboardPost> myNeedPosts;
  CAI_GrowingArray<SY_CAI_MissionDataSet> myMissionsInProgress;
  typedef SY_CAI_ResourceRequest ResourceRequest;
  CAI_GrowingArray<ResourceRequest> myResourceRequests;
  SY_CAI_CommanderAI_Data* myCommanderAIData;
  SY_CAI_BlackboardHandle myBlackboard;
  SY_CAI_GameWrapper* myGameWrapper;
  int myNextMissionID;
  SY_CAI_MissionAnalysis*** myAnalyses;
  bool myInitialPurchasePending;
  bool myFirstUpdatePending;
  float myStartTime;
  // The tick's generated missions.
  CAI_GrowingArray<SY_CAI_BlackboardPost> myTickMissions;
  int myTeam;
  bool myFPMModeFlag;

private:
  float Now() const;
  SY_CAI_Blackboard* Shared() const;
  // The mission messages of the shared board that the target keys let through.
  void CollectMessages(CAI_GrowingArray<SY_CAI_BlackboardPost*>& anOut) const;
  bool IsTeamPost(const SY_CAI_InterAiMissionMessage& aMessage) const;
  void AddCommandPointBackup(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, const SY_CAI_Zone& aZone,
                             float aDesperation, float aK, int anAI, int aPlatoon, float anETA);
  void GenerateAirCoverMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation,
                                bool anAntiAir);
  // The cell with the strictly greatest score (from -100); its score.
  float FindBestCell(int aMissions, int aPlatoons, int& anOutMission, int& anOutPlatoon) const;
  // Posts a preferred-mission message for the first offered location the
  // platoon reaches within 15 s and may take.
  void OfferPreferredMission(int aMissionType, const SY_CAI_Platoon& aPlatoon,
                             const CAI_GrowingArray<int>& someOfferedKeys,
                             const CAI_GrowingArray<SY_CAI_BlackboardPost>& somePreferred);
  SY_CAI_MissionAnalysis Analyze(SY_CAI_Platoon& aPlatoon, const SY_CAI_MissionDataSet& aMission) const;
  int PlatoonIndexOf(int aPlatoonId) const;
  void LogAllowedMissions() const;

  void Purchase(SY_CAI_TroopRequest& aRequest, int aPlatoonId);
  // Buying rounds until the order is loaded or the bound is reached; the
  // round's work is aRound (false ends the purchase).
  void BuyRounds(const std::function<bool(int aRound)>& aRound, bool aFirstRoundAlways);
  void HandOutFreeAgents();
  void MoveSquadTo(SY_CAI_Platoon& aPlatoon);
  bool FindDeploymentPoint(KC_Vector2f& anOut, int aPathType, int aTeamIndex);

  SY_CAI_InterAiMissionMessage* FindOwnMissionMessage(int aPlatoonId) const;
  void OrderTacticalAid(SY_CAI_TacticalAidRequest& aRequest, int aPlatoonId);

  MissionAnalyzer myMissionAnalyzer;
  Purchaser myPurchaser;
  TacticalAidOrderer myTacticalAidOrderer;
};

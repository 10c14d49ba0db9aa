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
class SY_CAI_CommanderAI_Data;
class SY_CAI_EnemyGroup;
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

  // ---- Fields ------------------------------------------------------------------------------------
  CAI_GrowingArray<SY_CAI_BlackboardPost> myCurrentMissions;
  CAI_GrowingArray<SY_CAI_BlackboardPost> myNeedPosts;
  CAI_GrowingArray<SY_CAI_MissionDataSet> myMissionsInProgress;
  struct ResourceRequest
  {
    SY_CAI_MissionAnalysis myAnalysis;
    int myPlatoonID;
  };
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

  MissionAnalyzer myMissionAnalyzer;
};

// The commander AI's message board: posts grouped by subject, each post one
// fixed-size record. Every AI has a board of its own (subjects 0 to 6); the
// bot container owns one board that all bots share (subjects 7, 8 and 9).
#pragma once

#include "cai_assert.h"
#include "sy_cai_missiondataset.h"

#include <cstdint>

enum SY_CAI_BlackboardSubject
{
  SY_CAI_NEED_POST = 0,
  SY_CAI_MISSION_POST = 1,
  SY_CAI_MISSION_ANALYSIS_POST = 2,
  SY_CAI_MISSION_FINISHED_POST = 3,
  SY_CAI_TROOP_REQUEST_POST = 4,
  SY_CAI_MISSION_IN_PROGRESS_POST = 5,
  SY_CAI_RESERVED_POST = 6,
  SY_CAI_INTER_AI_COMMUNICATION_POST = 7,
  SY_CAI_INTER_AI_MISSION_MESSAGE_POST = 8,
  SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST = 9,
};

struct SY_CAI_NeedMessage
{
  int32_t myNeedType;  // 2, 3, 4 or 6
  float myNeedFactor;
  float myDesperationFactor;
  float myThirdValue;
  float myFourthValue;
};

struct SY_CAI_MissionAnalysisMessage
{
  SY_CAI_MissionAnalysis myAnalysis;
  int32_t myPlatoonID;
};

struct SY_CAI_MissionFinishedMessage
{
  int32_t myMissionID;
  int32_t myPlatoonID;
};

struct SY_CAI_InterAiMissionMessage
{
  enum { MAX_UNITS = 50 };

  int32_t myAINumber;
  int32_t myPlatoonID;
  int32_t myMissionID;
  int32_t myTeam;
  int32_t myMissionType;
  bool myActiveFlag;
  int32_t myTargetType;
  // An id or an x coordinate, then a z coordinate or -1.
  union
  {
    int32_t myTargetKey;
    float myTargetX;
  };
  float myTargetZ;
  bool myNeedBackup;
  bool myNeedAirCover;
  bool myThirdRequestFlag;
  bool myNeedFireSupport;
  bool myNeedHealing;
  bool myNeedTacticalAid;
  uint16_t myNumberOfUnits;
  uint16_t myUnitIds[MAX_UNITS];
  int32_t myExtra[3];
  float myFireSupportX;
  float myFireSupportZ;
  float myETA;

  // Active posts are those of mission types 1, 2, 3, 4, 13, 14 and 15.
  static bool IsActiveMissionType(int aMissionType);
};

struct SY_CAI_PreferredMissionMessage
{
  int32_t myMissionType;
  int32_t myTargetKey;
  int32_t myAINumber;
  int32_t myPlatoonID;
  int32_t myTeam;
  float myETA;
};

struct SY_CAI_CommunicationMessage
{
  int32_t myAINumber;
  int32_t myPlatoonID;
  int32_t myTeam;
  int32_t myMessageKind;  // always 7
  int32_t myTargetKey;
  int32_t myUnitId;
  float myX;
  float myY;
  float myZ;
};

struct SY_CAI_BlackboardPost
{
  int32_t mySubject;
  union
  {
    SY_CAI_NeedMessage myNeed;
    SY_CAI_MissionDataSet myMission;
    SY_CAI_MissionAnalysisMessage myMissionAnalysis;
    SY_CAI_MissionFinishedMessage myMissionFinished;
    SY_CAI_InterAiMissionMessage myInterAiMissionMessage;
    SY_CAI_PreferredMissionMessage myPreferredMission;
    SY_CAI_CommunicationMessage myCommunication;
  };

  // Every byte 0, then the subject.
  explicit SY_CAI_BlackboardPost(int aSubject = 0);
};

class SY_CAI_Blackboard
{
public:
  struct SubjectEntry
  {
    SubjectEntry() : mySubject(0), myPosts(20, 20) {}
    int mySubject;
    CAI_GrowingArray<SY_CAI_BlackboardPost> myPosts;
  };

  SY_CAI_Blackboard();
  ~SY_CAI_Blackboard();
  SY_CAI_Blackboard(const SY_CAI_Blackboard&) = delete;
  SY_CAI_Blackboard& operator=(const SY_CAI_Blackboard&) = delete;

  // False when the subject is on the board already.
  bool AddSubject(int aSubject);
  SubjectEntry* FindSubject(int aSubject);
  const SubjectEntry* FindSubject(int aSubject) const;
  void ClearSubject(int aSubject);
  // A copy of the post under its subject; false when the subject is missing.
  bool AddPost(const SY_CAI_BlackboardPost& aPost);
  int GetNumSubjects() const { return mySubjects.Count(); }

  // Pointers to the subject-8 posts, without victory-location posts whose key
  // is not listed.
  void CollectMissionMessages(const CAI_GrowingArray<int>& someTargetKeys,
                              CAI_GrowingArray<SY_CAI_BlackboardPost*>& anOut);
  // Copies of the posts of subject 8 (filtered as above) or 9 (listed keys).
  void CollectPosts(int aSubject, const CAI_GrowingArray<int>& someTargetKeys,
                    CAI_GrowingArray<SY_CAI_BlackboardPost>& anOut) const;
  void RemovePreferredPosts(int aTargetKey, int aTeam);
  void RemovePreferredPostsOfAI(int anAINumber);
  // Exactly one post must match.
  void RemoveMissionMessage(int anAINumber, int aPlatoonId, int aMissionId);
  SY_CAI_BlackboardPost* FindMissionMessage(int anAINumber, int aPlatoonId);
  void RemoveCommunicationPosts(int anAINumber, int aPlatoonId);
  // x and z of the position and the unit id of the first matching post; all
  // -1 without one.
  void FindCommunicationPost(int aTeam, int aTargetKey, float& anOutX, float& anOutZ, int& anOutUnitId) const;
  void UpdateCommunicationPost(const SY_CAI_BlackboardPost& aPostToUpdate);

private:
  // The entry of a subject the shared readers need.
  SubjectEntry* GetRequiredSubject(int aSubject);
  const SubjectEntry* GetRequiredSubject(int aSubject) const;

  CAI_GrowingArray<SubjectEntry*> mySubjects;
};

// A board reached through one pointer, as the brain and its analyser hold it.
struct SY_CAI_BlackboardHandle
{
  SY_CAI_Blackboard* myBlackboard;
  bool AddPost(const SY_CAI_BlackboardPost& aPost) { return myBlackboard && myBlackboard->AddPost(aPost); }
};

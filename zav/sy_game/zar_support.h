// Tactical aids: each player's support keeps the cooldown of every aid it
// owns and the barrages it has launched; a launch makes one barrage for the
// aid and one for each of its child aids. The taunt manager keeps a record
// per launch, adds up the damage the launch does to each player and sends
// the taunts and critical-hit statistics when a launch does enough of it.
// The flight of a barrage is the barrage update's: it starts from the times
// and counts a barrage keeps.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class SYCO_IPlayer;
class SYCO_SupportThing;
class ZAR_Game;
class ZAR_Player;

// Where the support finds its aids: by default the support-weapon database.
class ZAR_SupportThings
{
public:
  virtual ~ZAR_SupportThings() {}
  virtual SYCO_SupportThing* GetSupportThingForId(uint32_t anId) const;
  // The position in the database, -1 when not listed.
  virtual int GetIndexOfSupportThing(const SYCO_SupportThing* aThing) const;
  // The ids of the aid's children, in list order.
  virtual void GetChildIds(const SYCO_SupportThing* aThing, KC_GrowingArray<uint32_t>& someIds) const;
  static ZAR_SupportThings& GetDefault();
};

class ZAR_SupportBarrage : public SYCO_Persistent<ZAR_SupportBarrage>
{
public:
  // aBarrageId 0 takes the next value of the program's counter.
  ZAR_SupportBarrage(uint32_t aKey, SYCO_SupportThing* aThing, const KC_Vector3f& aTarget, uint32_t anId,
                     float aSecondValue, ZAR_Player* anOwner, int anUpgradeLevel, float aFirstValue, float anX,
                     float aY, float aZ, int aBarrageId, float aNow);
  ~ZAR_SupportBarrage() override {}
  ZAR_SupportBarrage(const ZAR_SupportBarrage&) = delete;
  ZAR_SupportBarrage& operator=(const ZAR_SupportBarrage&) = delete;

  SYCO_SupportThing* GetSupportThing() const { return mySupportThing; }
  uint32_t GetId() const { return myId; }
  int GetBarrageId() const { return myBarrageId; }
  const KC_Vector3f& GetTargetPos() const { return myTargetPos; }
  int GetNumberOfProjectilesLeft() const { return myNumberOfProjectilesLeft; }
  float GetInitTime() const { return myInitTime; }
  float GetMarkerTime() const { return myMarkerTime; }
  float GetFirstShotTime() const { return myFirstShotTime; }
  float GetLineOfSightTime() const { return myLineOfSightTime; }
  float GetRateOfFire() const { return myRateOfFire; }
  int GetUpgradeLevel() const { return myUpgradeLevel; }
  float GetTimeOfNextProjectile() const { return myTimeOfNextProjectile; }
  float GetTimeOfActivation() const { return myTimeOfActivation; }
  const float* GetTargetArea() const { return myTargetArea; }
  ZAR_Player* GetOwner() const { return myOwner; }

  // The firing: from the first-shot time one projectile falls due each
  // rate-of-fire seconds (all at once for a rate of 0) until none is left.
  // The number due at aNow, for the caller to launch.
  int Update(float aNow);
  bool IsSpent() const { return myNumberOfProjectilesLeft <= 0; }
  // A loaded barrage takes its saved barrage id; later launches count on
  // from beyond it.
  void RestoreBarrageId(int aBarrageId)
  {
    myBarrageId = aBarrageId;
    if (aBarrageId >= ourNextBarrageId)
      ourNextBarrageId = aBarrageId + 1;
  }
  static int GetNextBarrageId() { return ourNextBarrageId; }

private:
  SYCO_SupportThing* mySupportThing;
  float mySecondValue;
  float myFirstValue;
  ZAR_Player* myOwner;
  uint32_t myId;
  int myUpgradeLevel;
  KC_Vector3f myTargetPos;
  int myNumberOfProjectilesLeft;
  float myTimeOfNextProjectile;
  float myTimeOfActivation;
  float myInitTime;
  float myMarkerTime;
  float myFirstShotTime;
  bool myFlags[3];
  float myLineOfSightTime;
  int myValue;
  float myExtent[3];
  float myRateOfFire;
  // Centre x, z, half length and width, direction x and z, the corners' span
  // and the projectiles over the area: ten reals.
  float myTargetArea[10];
  KC_GrowingArray<int> myFirstWorkList;
  KC_GrowingArray<int> mySecondWorkList;
  int myBarrageId;

  static int ourNextBarrageId;
};
SYCO_DECLARE_PERSISTENT(ZAR_SupportBarrage)

class ZAVG_TauntManager
{
public:
  enum
  {
    NUM_VICTIMS = 16,
  };
  struct Victim
  {
    float myDamage;
    bool myTauntAllowedFlag;
  };
  struct TauntRecord
  {
    uint8_t myUserSlot;
    int myBarrageId;
    Victim myVictims[NUM_VICTIMS];
    const SYCO_SupportThing* mySupportThing;
    int myLevel;
    float myForgetTime;
    float myEndTime;
    float myTotalDamage;
    float myScore;
    bool myTauntDoneFlag;
  };

  explicit ZAVG_TauntManager(ZAR_Game* aGame, const ZAR_SupportThings* someThings = nullptr);

  void RegisterLaunch(SYCO_IPlayer* aUser, uint8_t aUserSlot, int aBarrageId, const SYCO_SupportThing* aThing,
                      int aLevel);
  int FindParentLaunch(int aBarrageId) const;
  void AddLaunchDamage(int aBarrageId, float aDamage, unsigned aVictimSlot);
  void AddLaunchScore(int aBarrageId, float aScore);
  void Clear() { myRecords.RemoveAll(); }
  int GetNumRecords() const { return myRecords.Count(); }
  const TauntRecord* FindRecord(int aBarrageId) const;

private:
  float Now() const;

  ZAR_Game* myGame;
  const ZAR_SupportThings* myThings;
  KC_GrowingArray<TauntRecord> myRecords;
};

// One player's tactical aids. Saved through its owner's key: the states and
// barrages come back with it.
class ZAR_Support : public SYCO_Persistent<ZAR_Support>
{
public:
  struct SupportThingState
  {
    uint32_t mySupportThingId;
    int myLevel;
    float myCooldownEnd;
    int myInUse;
  };

  ZAR_Support(ZAR_Game* aGame, ZAR_Player* anOwner, ZAVG_TauntManager* aTaunts = nullptr,
              const ZAR_SupportThings* someThings = nullptr, uint32_t aKey = 0);
  ~ZAR_Support() override;
  ZAR_Support(const ZAR_Support&) = delete;
  ZAR_Support& operator=(const ZAR_Support&) = delete;

  // An aid the player owns, ready at once; a second add keeps the first.
  SupportThingState* AddSupportThing(uint32_t anId, int aLevel);
  SupportThingState* FindSupportThingState(uint32_t anId) const;
  // The aid leaves the player's aids (and its cooling); false when the
  // player has no such aid.
  bool RemoveSupportThing(uint32_t anId);
  // Every aid leaves; the barrages already flying go on.
  void RemoveAllSupportThings();
  bool UseFromScript(uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY, float aZ);
  bool UseAsSpecialAbility(uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY, float aZ);
  bool SpawnChildBarrages(SYCO_SupportThing* aThing, uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY,
                          float aZ, bool aRegisterTauntFlag, int aBarrageId);
  bool StartCooldown(uint32_t anId);
  bool SetCooldownFinished(uint32_t anId);
  void ReportSupportThingState(uint32_t anId);
  // Every barrage fires what falls due; spent ones are dropped. The number
  // of projectiles due.
  int UpdateBarrages();
  // The cooling list: every aid whose cooldown has ended leaves it and its
  // owner hears that it is ready.
  void UpdateCooling();
  // Drops the barrages and the cooling list.
  void Reset();

  // Where the aids are looked up (null: the support-weapon database).
  void SetSupportThings(const ZAR_SupportThings* someThings)
  {
    myThings = someThings ? someThings : &ZAR_SupportThings::GetDefault();
  }
  // The match's recharge rule: the multiplayer factor applies.
  void SetFPMMode(bool aFlag) { myFPMModeFlag = aFlag; }
  void SetSupportValues(float aFirst, float aSecond)
  {
    myFirstValue = aFirst;
    mySecondValue = aSecond;
  }
  const KC_GrowingArray<ZAR_SupportBarrage*>& GetBarrages() const { return myActiveBarrages; }
  int GetNumCooling() const { return myCoolingList.Count(); }
  int GetNumStates() const { return myStates.Count(); }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  bool Launch(const char* anOperation, uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY, float aZ);
  float Now() const;
  void AddCooling(SupportThingState* aState);

  float myFirstValue;
  float mySecondValue;
  ZAR_Game* myGame;
  ZAR_Player* myOwner;
  ZAVG_TauntManager* myTaunts;
  const ZAR_SupportThings* myThings;
  bool myFPMModeFlag;
  KC_GrowingArray<ZAR_SupportBarrage*> myActiveBarrages;
  KC_GrowingArray<SupportThingState*> myStates;
  KC_GrowingArray<SupportThingState*> myCoolingList;
};
SYCO_DECLARE_PERSISTENT(ZAR_Support)

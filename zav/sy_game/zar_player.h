// The server's record of one player: the link to the client or bot player it
// stands for, its score sheet, the entered and dropped flags that decide
// which events it receives, the removal mark, and its kill and death streaks.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_spawner.h"

#include <vector>
#include "zar_support.h"

#include <cstdint>

class SYCO_IPlayer;
class ZAR_Game;
class ZAR_Unit;

// The persistence base comes first: units point at their owner through a
// pointer member, which stores the object's address as a persistent one.
class ZAR_Player : public SYCO_Persistent<ZAR_Player>
{
public:
  // aKey 0 takes a fresh key; the server start-up makes the players in slot
  // order, so a loaded game finds each unit's owner under its saved key.
  // The player's support and main spawner take their keys as the player
  // does: made again in the same order, they find their saved members.
  ZAR_Player(SYCO_IPlayer* anInterface, ZAR_Game* aGame, uint32_t aKey = 0);
  ~ZAR_Player() override;
  ZAR_Player(const ZAR_Player&) = delete;
  ZAR_Player& operator=(const ZAR_Player&) = delete;

  SYCO_IPlayer* GetInterface() const { return myInterface; }
  // The slot byte of the interface; 255 for the script player.
  uint8_t GetSlot() const;

  bool AddAcquisitionPoints(int anAmount);

  void MarkForRemoval(float aTime);
  float GetRemovalTime() const { return myRemovalTime; }
  bool IsMarkedForRemoval() const { return myMarkedForRemoval == 1; }

  // A bot's record; the server start-up marks it (difficulty applies to
  // human players only).
  void SetComputerRun(bool aFlag) { myComputerRunFlag = aFlag; }
  bool IsComputerRun() const { return myComputerRunFlag; }

  void SetEntered(bool aFlag) { myEnteredFlag = aFlag; }
  void SetDropped(bool aFlag) { myDroppedFlag = aFlag; }
  bool IsDropped() const { return myDroppedFlag; }
  bool IsEntered() const { return !myDroppedFlag && myEnteredFlag; }

  // Each adds to its score and recomputes the total; a unit given earns its
  // squad the score as experience.
  void AddTransportationScore(float aScore, const ZAR_Unit* aUnit = nullptr);
  void AddDamageScore(float aScore, const ZAR_Unit* aUnit = nullptr);
  void AddRepairScore(float aScore, const ZAR_Unit* aUnit = nullptr);
  void AddFortificationScore(float aScore);
  // The fortification score, shared as experience among the listed units
  // the player owns.
  void AddFortificationScore(float aScore, const ZAR_Unit* const* someUnits, int aCount);
  // Gives the score as experience to every unit of the unit's squad.
  void CreditUnit(float aScore, const ZAR_Unit* aUnit);
  void AddCapturingScore(float aScore);
  void AddBridgeLayingScore(float aScore);
  void AddFriendlyFirePenalty(float anAmount);
  void AddKill() { ++myKills; }
  // total := truncate(sum of the seven components - friendly-fire penalty).
  void RecomputeTotalScore();

  // Books what the cap lets the player keep as tactical-aid points earned,
  // then hands the whole amount to the interface, which applies the cap.
  void ChangeHonorsWithStats(float anAmount);
  void IncreaseKillStreak();
  void IncreaseDeathStreak();

  // ---- Tactical aids and reinforcements ---------------------------------------------------
  ZAR_Support& GetSupport() { return mySupport; }
  const ZAR_Support& GetSupport() const { return mySupport; }
  // The player's own support starts or ends the aid's cooldown.
  bool StartCooldown(uint32_t aSupportThingId) { return mySupport.StartCooldown(aSupportThingId); }
  bool SetCooldownFinished(uint32_t aSupportThingId) { return mySupport.SetCooldownFinished(aSupportThingId); }
  // Drops the pending tactical-aid uses and the match's taunt records (a
  // cut-scene starts).
  void ResetSupportAndTaunts();
  ZAR_Spawner& GetSpawner() { return myMainSpawner; }
  // A further spawner of this player (enabled, its timing prepared), owned
  // by the player.
  ZAR_Spawner* CreateSpawner(int aSpawnSource, int aTeam, int aPythonKey);
  // A spawner a script made, carrying its payload at no cost; owned by the
  // player as the others.
  ZAR_Spawner* CreateScriptSpawner(int aTeam, int aPythonKey, bool aScriptedFlag);
  const KC_GrowingArray<ZAR_Spawner*>& GetExtraSpawners() const { return myExtraSpawners; }
  // A save game lists the extra spawners under their keys; a loading player
  // keeps the list, and LoadSavedSpawners (once every player is made, the
  // save still loading) makes each spawner again with its key, the spawner
  // restoring its own members (payload, timing, team, flags). A key
  // already in use is logged and that spawner is not made. The number
  // made.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;
  int LoadSavedSpawners();
  // Every extra spawner, last first, then the main one.
  void CancelSpawners();
  // Set by the drop-ship code while a drop is on its way; a cancelled drop
  // clears it.
  void SetDropPending(bool aFlag) { myDropPendingFlag = aFlag; }
  bool IsDropPending() const { return myDropPendingFlag; }

  // ---- The player's camera -----------------------------------------------------------------
  // Where the server last knows the player's camera: a camera command the
  // player took puts it there; a camera spline makes it unknown until the
  // next one. The angles are (pitch, heading) in radians, whose direction
  // is KM_AngleUtils::VectorFromPolarAngles; the height is above the ground
  // under the camera.
  struct Camera
  {
    KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
    float myPitch = 0.0f;
    float myHeading = 0.0f;
    float myHeightToGround = 0.0f;
    bool myKnownFlag = false;
  };
  void SetCamera(const KC_Vector3f& aPosition, float aPitch, float aHeading, float aHeightToGround)
  {
    myCamera = Camera{aPosition, aPitch, aHeading, aHeightToGround, true};
  }
  void ForgetCamera() { myCamera.myKnownFlag = false; }
  const Camera& GetCamera() const { return myCamera; }

  int GetKills() const { return myKills; }
  int GetTotalScore() const { return myTotalScore; }
  float GetFriendlyFirePenalty() const { return myFriendlyFirePenalty; }
  float GetCapturingScore() const { return myCapturingScore; }
  float GetRepairScore() const { return myRepairScore; }
  float GetBridgeLayingScore() const { return myBridgeLayingScore; }
  float GetDamageScore() const { return myDamageScore; }
  float GetTransportationScore() const { return myTransportationScore; }
  float GetFortificationScore() const { return myFortificationScore; }
  int GetKillStreak() const { return myKillStreak; }
  int GetDeathStreak() const { return myDeathStreak; }

private:
  SYCO_IPlayer* myInterface;
  ZAR_Game* myGame;
  ZAR_Support mySupport;
  bool myEnteredFlag;
  bool myDroppedFlag;
  bool myDropPendingFlag;
  int myKills;
  int myTotalScore;
  float myFriendlyFirePenalty;
  float myCapturingScore;
  float myFurtherScore;
  float myRepairScore;
  float myBridgeLayingScore;
  float myDamageScore;
  float myTransportationScore;
  float myFortificationScore;
  uint8_t myMarkedForRemoval;
  float myRemovalTime;
  ZAR_Spawner myMainSpawner;
  KC_GrowingArray<ZAR_Spawner*> myExtraSpawners;
  struct SavedSpawner
  {
    uint32_t myKey;
    bool myScriptedFlag;
  };
  std::vector<SavedSpawner> mySavedSpawners;
  int myKillStreak;
  int myDeathStreak;
  bool myComputerRunFlag;
  Camera myCamera;
};
SYCO_DECLARE_PERSISTENT(ZAR_Player)

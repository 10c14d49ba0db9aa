// The map's capturable zones: command points, each with the perimeter
// points around it that are taken one by one, each perimeter point with the
// fortification points its owner builds up level by level. The command
// point container of the match owns them all. Who holds a zone, its capture
// progress and ticket timing and the filling of the zone's units, players
// and work are the game mode's; they end in SetOwner and in the fields the
// perimeter point keeps for them.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>
#include <set>

class SYCO_IPlayer;
class ZAR_Game;
class ZAR_Player;
class ZAR_Unit;
class ZAVG_CommandPoint;
class ZAVG_CommandPointContainer;
class ZAVG_FortificationPoint;
class ZAVG_GameMode;

class ZAVG_PerimeterPoint : public SYCO_Persistent<ZAVG_PerimeterPoint>
{
public:
  enum
  {
    NUM_SLOTS = 16,
  };

  // aKey 0 takes a fresh key; a loading game gives the saved one.
  ZAVG_PerimeterPoint(float anX, float aY, float aZ, float aRadius, int anId, ZAVG_CommandPoint* aCommandPoint,
                      uint32_t aKey = 0);
  ~ZAVG_PerimeterPoint() override;
  ZAVG_PerimeterPoint(const ZAVG_PerimeterPoint&) = delete;
  ZAVG_PerimeterPoint& operator=(const ZAVG_PerimeterPoint&) = delete;

  void SetOwner(int aTeam);
  // The command point's team.
  int GetOwner() const;
  int GetTeam() const { return myTeam; }
  int GetId() const { return myId; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  float GetRadius() const { return myRadius; }
  ZAVG_CommandPoint* GetCommandPoint() const { return myCommandPoint; }
  ZAR_Game* GetGame() const;
  ZAVG_GameMode* GetGameMode() const;

  // A fortification point of the mission instance named aName at aLevel;
  // false (and nothing kept) when the level exists, the point cannot be
  // made or its id is in use elsewhere.
  bool AddFortificationPoint(const char* aName, int aLevel);
  // The same for a point made elsewhere (taken over, deleted when refused).
  bool AddFortificationPoint(ZAVG_FortificationPoint* aPoint);

  void StartCNMHTimer(int aLevel, int aFortificationId);
  void StartCNMHArrival(int aLevel, int aFortificationId);
  void ReportProgress(int aFortificationId, int aPercent, int aTeam, float aStep);
  int GetWorkOf(const ZAR_Player* aPlayer) const;

  void UpdateFortifications();
  void RecomputeCurrentLevel(bool aStartNextFlag);
  void SetCurrentLevelFrom(int aLevel, int aFortificationId);
  bool IsLevelDropping(int aLevel) const;
  bool HasBuiltFortification() const;
  ZAVG_FortificationPoint* FindFortificationPoint(int anId) const;
  void OnFortificationCreated(int aLevel, bool aQuietFlag);
  void OnFortificationDestroyed(int aLevel, int aFortificationId);

  // The game mode's inputs.
  void SetFortified(bool aFlag) { myIsFortifiedFlag = aFlag; }
  bool IsFortified() const { return myIsFortifiedFlag; }
  void SetFrozen(bool aFlag) { myFrozenFlag = aFlag; }
  bool IsFrozen() const { return myFrozenFlag; }
  void SetWork(int aSlot, int aWork);
  int GetWork(int aSlot) const { return aSlot >= 0 && aSlot < NUM_SLOTS ? myWorkPerSlot[aSlot] : 0; }
  int GetTotalWork() const { return myTotalWork; }
  void AddPlayerInZone(SYCO_IPlayer* aPlayer) { myPlayersInZone.Add(aPlayer); }
  void ClearPlayersInZone() { myPlayersInZone.RemoveAll(); }
  int GetNumPlayersInZone() const { return myPlayersInZone.Count(); }
  void AddUnitInZone(ZAR_Unit* aUnit) { myUnitsInZone.Add(aUnit); }
  void ClearUnitsInZone() { myUnitsInZone.RemoveAll(); }

  int GetCurrentLevel() const { return myCurrentFortificationLevel; }
  int GetMaxFortificationLevel() const { return myMaxFortificationLevel; }
  int GetNumFortificationPoints() const { return myFortificationPoints.Count(); }
  ZAVG_FortificationPoint* GetFortificationPointByIndex(int anIndex) const;
  int GetInternalState() const { return myInternalState; }
  bool IsOccupied() const { return myIsOccupiedFlag; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  void RecomputeMaxLevel();

  KC_Vector3f myPosition;
  float myRadius;
  int myTeam;
  int myInternalState;
  int myId;
  bool myIsOccupiedFlag;
  ZAVG_CommandPoint* myCommandPoint;
  KC_GrowingArray<ZAR_Unit*> myUnitsInZone;
  bool myIsFortifiedFlag;
  KC_GrowingArray<ZAVG_FortificationPoint*> myFortificationPoints;
  int myCurrentFortificationLevel;
  int myMaxFortificationLevel;
  int myTotalWork;
  KC_GrowingArray<SYCO_IPlayer*> myPlayersInZone;
  bool myFrozenFlag;
  int myWorkPerSlot[NUM_SLOTS];
};
SYCO_DECLARE_PERSISTENT(ZAVG_PerimeterPoint)

class ZAVG_CommandPoint : public SYCO_Persistent<ZAVG_CommandPoint>
{
public:
  // The point's id is its persistent key.
  ZAVG_CommandPoint(ZAVG_CommandPointContainer* aContainer, int anId, const char* aDefinitionName,
                    const KC_Vector3f& aPosition, float aTicketTime, int aTeam, const char* anInstanceName);
  ~ZAVG_CommandPoint() override;
  ZAVG_CommandPoint(const ZAVG_CommandPoint&) = delete;
  ZAVG_CommandPoint& operator=(const ZAVG_CommandPoint&) = delete;

  void SetOwner(int aTeam);
  void SetActive(bool anActiveFlag);
  // Takes ownership; false for null.
  bool AddPerimeterPoint(ZAVG_PerimeterPoint* aPoint);
  ZAVG_PerimeterPoint* GetPerimeterPoint(int anId) const;
  ZAVG_PerimeterPoint* GetPerimeterPointByIndex(int anIndex) const;
  int GetNumPerimeterPoints() const { return myPerimeterPoints.Count(); }
  ZAVG_FortificationPoint* FindFortificationPoint(int anId) const;
  int GetAssaultCaptureOrder() const { return myAssaultCaptureOrder; }
  int GetToWCaptureOrder() const { return myToWCaptureOrder; }

  int GetId() const { return myId; }
  int GetTeam() const { return myTeam; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  bool IsCaptured() const { return myCapturedFlag; }
  bool IsActive() const { return myIsActiveFlag; }
  bool IsCapturable() const { return myIsCapturableFlag; }
  int GetInternalState() const { return myInternalState; }
  float GetTicketTime() const { return myTicketTime; }
  const char* GetDefinition() const { return myDefinition.GetString(); }
  const char* GetInstanceName() const { return myInstanceName.GetString(); }
  ZAVG_CommandPointContainer* GetContainer() const { return myContainer; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  ZAVG_CommandPointContainer* myContainer;
  int myId;
  KC_Vector3f myPosition;
  KC_GrowingArray<ZAVG_PerimeterPoint*> myPerimeterPoints;
  bool myIsCapturableFlag;
  int myTeam;
  int myInternalState;
  float myNextUpdateTime;
  float myNextTicketTime;
  float myTicketTime;
  KC_String myDefinition;
  KC_GrowingArray<int> myFirstWorkList;
  KC_GrowingArray<int> mySecondWorkList;
  int myNumUniquePlayersHoldingZone;
  int myAssaultCaptureOrder;
  int myToWCaptureOrder;
  KC_String myInstanceName;
  bool myCapturedFlag;
  bool myIsActiveFlag;
};
SYCO_DECLARE_PERSISTENT(ZAVG_CommandPoint)

// The match's command points in creation order. The mission's command point
// definitions are given to it by name; a saved game re-makes its points
// through LoadSaved.
class ZAVG_CommandPointContainer : public SYCO_Persistent<ZAVG_CommandPointContainer>
{
public:
  explicit ZAVG_CommandPointContainer(ZAR_Game* aGame);
  ~ZAVG_CommandPointContainer() override;
  ZAVG_CommandPointContainer(const ZAVG_CommandPointContainer&) = delete;
  ZAVG_CommandPointContainer& operator=(const ZAVG_CommandPointContainer&) = delete;

  void AddDefinition(const char* aDefinitionName);
  bool HasDefinition(const char* aDefinitionName) const;
  void SetGameMode(ZAVG_GameMode* aGameMode) { myGameMode = aGameMode; }
  ZAVG_GameMode* GetGameMode() const { return myGameMode; }
  ZAR_Game* GetGame() const { return myGame; }

  // False only for an unknown definition; a known id changes nothing.
  bool AddCommandPoint(int anId, const char* aDefinitionName, const KC_Vector3f& aPosition, float aTicketTime,
                       int aTeam, bool aValue, const char* anInstanceName);
  ZAVG_CommandPoint* FindCommandPoint(int anId) const;
  ZAVG_CommandPoint* GetCommandPoint(int anIndex) const;
  int GetNumCommandPoints() const { return myCommandPoints.Count(); }
  ZAVG_PerimeterPoint* FindPerimeterPoint(int anId) const;
  ZAVG_FortificationPoint* FindFortificationPoint(int anId) const;
  // Every perimeter point runs its fortifications.
  void UpdateFortifications();

  // While a save loads: re-makes the saved command points; false (and none
  // kept) when they are damaged.
  bool LoadSaved();
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  ZAR_Game* myGame;
  ZAVG_GameMode* myGameMode;
  KC_GrowingArray<ZAVG_CommandPoint*> myCommandPoints;
  std::set<uint32_t> myDefinitions;
};
SYCO_DECLARE_PERSISTENT(ZAVG_CommandPointContainer)

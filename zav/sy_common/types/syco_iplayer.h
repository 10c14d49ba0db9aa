// The part of the player interface that every player has: its mission slot,
// action points (AP, which buy units) and tactical-aid points (TA, which buy
// support weapons), with the AP bookkeeping and the operations that have a
// common default. The client player and the bot player implement the rest
// of the interface (the match events) on top of it.
#pragma once

#include <cstdint>

class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class ZAVO_Teams;

class SYCO_IPlayer
{
public:
  // The TA points start at the option "startbh" when it is given.
  SYCO_IPlayer(SYCO_MissionInfo* aMissionInfo, uint8_t aSlot, const ZAVO_Teams* someTeams);
  virtual ~SYCO_IPlayer();

  // The observer record for slot 255, else the slot's record (slot < 16).
  SYCO_PlayerInfo* GetPlayerInfo() const;
  uint8_t GetSlot() const { return mySlot; }
  SYCO_MissionInfo* GetMissionInfo() const { return myMissionInfo; }
  bool IsTeam(int aTeam) const;
  bool IsAlly(const SYCO_IPlayer* anOther) const;

  int GetMaxAP() const { return myMaxAP; }
  int GetAPInUse() const { return myAPInUse; }
  unsigned GetCurrentAP() const { return myCurrentAP; }
  float GetTAPoints() const { return myTAPoints; }
  void SetTACap(float aCap) { myTACap = aCap; }
  int GetAPReductionLevel() const { return myAPReductionLevel; }
  // The team's maximum AP minus the AP in use and the current AP.
  int GetFreeAP() const;
  bool CanAffordAP(unsigned aCount) const { return myCurrentAP >= aCount; }
  bool CanAffordTA(float aCost) const { return aCost <= myTAPoints; }
  bool SpendAP(unsigned aCount);
  // Removes AP in proportion to the current AP and the AP in use; returns
  // the new maximum AP.
  int ReduceAP(int aCount);

  virtual bool IsSpectator() const;
  virtual void SetSpectator(bool aFlag);
  virtual void SetSpectatorViewMode(int aMode);
  virtual int GetSpectatorViewMode() const;
  virtual bool AddCurrentAP(int aCount);
  virtual bool ChangeHonors(float aDelta);
  virtual bool AddAPInUse(int aCount);
  virtual bool AddAPInUseCapped(int aCount);
  virtual bool SetAP(unsigned aCurrent, int anInUse, float aTA);
  virtual bool SetMaxAP(int aMax);
  virtual bool SetCurrentAP(unsigned aCurrent);
  virtual bool SetAPReductionLevel(int aLevel, bool anApplyFlag);
  virtual bool AddUnlockedUnit(uint32_t aUnitTypeId);
  virtual bool RemoveUnlockedUnit(uint32_t aUnitTypeId);

protected:
  // Maximum AP = min(current + in use, the mission's maximum of the team).
  void RecomputeMaxAP();
  int GetTeamMaxAP() const;

  SYCO_MissionInfo* myMissionInfo;
  uint8_t mySlot;
  unsigned myCurrentAP;
  float myTAPoints;
  float myTACap;
  int myAPInUse;
  int myMaxAP;
  int myAPReductionLevel;
  const ZAVO_Teams* myTeams;
};

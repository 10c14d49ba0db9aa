// The team assignment of a prepared match: for each of the 16 player slots
// the online profile that takes it and its team, and the pair of teams the
// match is played between.
#pragma once

#include <cstdint>

class SYCO_IPlayer;

class ZAVO_PresetTeamInfo
{
public:
  enum
  {
    NUM_SLOTS = 16,
  };

  struct Slot
  {
    uint32_t myProfileId;
    int myTeam;
  };

  ZAVO_PresetTeamInfo();
  // The pair to -1, every slot free.
  void Init();
  void ClearSlot(unsigned aSlot);
  void ClearAll();
  int GetTeamForSlot(unsigned aSlot) const;
  void SetTeamForSlot(unsigned aSlot, int aTeam);
  void SetProfileForSlot(unsigned aSlot, uint32_t aProfileId);
  int CountAssigned() const;
  bool HasAssignments() const { return CountAssigned() > 0; }
  int GetTeamForPlayerSlot(const SYCO_IPlayer* aPlayer) const;
  // By the profile id of the player's record; -1 (with a debug line) when
  // no slot has it.
  int GetTeamForPlayer(const SYCO_IPlayer* aPlayer) const;
  int GetTeamForProfile(uint32_t aProfileId) const;
  // Exchanges the two teams of every assigned slot; the pair stays.
  void SwapTeams();
  // Renames the pair to (aFirst, aSecond), keeping the slots on their sides.
  void SetTeams(int aFirst, int aSecond);
  int GetFirstTeam() const { return myFirstTeam; }
  int GetSecondTeam() const { return mySecondTeam; }

private:
  Slot mySlots[NUM_SLOTS];
  int myFirstTeam;
  int mySecondTeam;
};

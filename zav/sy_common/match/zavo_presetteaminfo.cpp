#include "zavo_presetteaminfo.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"

ZAVO_PresetTeamInfo::ZAVO_PresetTeamInfo()
{
  Init();
}

void ZAVO_PresetTeamInfo::Init()
{
  myFirstTeam = -1;
  mySecondTeam = -1;
  ClearAll();
}

void ZAVO_PresetTeamInfo::ClearSlot(unsigned aSlot)
{
  if (aSlot < NUM_SLOTS)
    mySlots[aSlot] = Slot{0, -1};
}

void ZAVO_PresetTeamInfo::ClearAll()
{
  for (unsigned i = 0; i < NUM_SLOTS; ++i)
    ClearSlot(i);
}

int ZAVO_PresetTeamInfo::GetTeamForSlot(unsigned aSlot) const
{
  return aSlot < NUM_SLOTS ? mySlots[aSlot].myTeam : -1;
}

void ZAVO_PresetTeamInfo::SetTeamForSlot(unsigned aSlot, int aTeam)
{
  if (aSlot < NUM_SLOTS)
    mySlots[aSlot].myTeam = aTeam;
}

void ZAVO_PresetTeamInfo::SetProfileForSlot(unsigned aSlot, uint32_t aProfileId)
{
  if (aSlot < NUM_SLOTS)
    mySlots[aSlot].myProfileId = aProfileId;
}

int ZAVO_PresetTeamInfo::CountAssigned() const
{
  int locCount = 0;
  for (const Slot& locSlot : mySlots)
    locCount += locSlot.myTeam >= 0 ? 1 : 0;
  return locCount;
}

int ZAVO_PresetTeamInfo::GetTeamForPlayerSlot(const SYCO_IPlayer* aPlayer) const
{
  return aPlayer ? GetTeamForSlot(aPlayer->GetSlot()) : -1;
}

int ZAVO_PresetTeamInfo::GetTeamForProfile(uint32_t aProfileId) const
{
  for (const Slot& locSlot : mySlots)
  {
    if (locSlot.myProfileId == aProfileId)
      return locSlot.myTeam;
  }
  KC_DEBUG("Could not find korlink profile %u in my presets.", aProfileId);
  return -1;
}

int ZAVO_PresetTeamInfo::GetTeamForPlayer(const SYCO_IPlayer* aPlayer) const
{
  const SYCO_PlayerInfo* locInfo = aPlayer ? aPlayer->GetPlayerInfo() : nullptr;
  return GetTeamForProfile(locInfo ? locInfo->myProfileId : 0);
}

void ZAVO_PresetTeamInfo::SwapTeams()
{
  for (Slot& locSlot : mySlots)
  {
    if (locSlot.myTeam == myFirstTeam)
      locSlot.myTeam = mySecondTeam;
    else if (locSlot.myTeam == mySecondTeam)
      locSlot.myTeam = myFirstTeam;
  }
}

void ZAVO_PresetTeamInfo::SetTeams(int aFirst, int aSecond)
{
  if (myFirstTeam >= 0 && mySecondTeam >= 0 && aFirst != myFirstTeam)
  {
    if (aSecond == myFirstTeam || (aSecond != mySecondTeam && aFirst == mySecondTeam))
    {
      const int locSwap = aFirst;
      aFirst = aSecond;
      aSecond = locSwap;
    }
  }
  for (Slot& locSlot : mySlots)
  {
    if (locSlot.myTeam < 0)
      continue;
    if (locSlot.myTeam == myFirstTeam)
      locSlot.myTeam = aFirst;
    else if (locSlot.myTeam == mySecondTeam)
      locSlot.myTeam = aSecond;
  }
  myFirstTeam = aFirst;
  mySecondTeam = aSecond;
}

#include "sy_cai_commanderai_data.h"

#include "sy_cai_gameunit.h"
#include "sy_cai_terraindata.h"

SY_CAI_Platoon::SY_CAI_Platoon(SY_CAI_CommanderAI_Data* aData)
  : myUnits(0, 8), myReplacementIds(0, 8), mySquadIds(0, 8), myTransports(0, 4), myNumReplacementsAdded(0), myData(aData)
{
}

bool SY_CAI_Platoon::AddUnit(SY_CAI_GameUnit* aUnit, bool aReplacementFlag)
{
  if (!aUnit || myUnits.Find(aUnit) != -1)
    return false;
  if (aReplacementFlag)
    ++myNumReplacementsAdded;
  return myUnits.Add(aUnit);
}

void SY_CAI_Platoon::UpdateMyUnits()
{
  myUnits.RemoveAll();
  if (!myData)
    return;
  for (SY_CAI_GameUnit* u : myData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
  {
    if (HasSquad(u->GetSquadId()))
      myUnits.Add(u);
  }
}

bool SY_CAI_Platoon::MarkTransportRecord(int aTransporterId)
{
  for (TransportRecord& r : myTransports)
  {
    if (r.myTransporterId == aTransporterId)
    {
      r.myState = 4;
      return true;
    }
  }
  CAI_ASSERT(0);
  return false;
}

bool SY_CAI_Platoon::HasReplacementId(int aUnitId) const
{
  return myReplacementIds.Find(aUnitId) != -1;
}

bool SY_CAI_Platoon::HasSquad(int aSquadId) const
{
  return mySquadIds.Find(aSquadId) != -1;
}

SY_CAI_Platoon::TransportRecord* SY_CAI_Platoon::FindTransportBySquad(int aSquadId)
{
  for (TransportRecord& r : myTransports)
  {
    if (r.mySquadId == aSquadId)
      return &r;
  }
  return nullptr;
}

SY_CAI_CommanderAI_Data::SY_CAI_CommanderAI_Data()
  : myOffensiveAbilitiesFlag(false),
    myDefensiveAbilitiesFlag(false),
    myRandomisedAbilityUseFlag(false),
    myPathDistancesFlag(false),
    myOffensiveFactor(0),
    myDefensiveThreshold(0.5f),
    myFailedSquads(0, 8),
    myEndedTransports(0, 8),
    myTerrainData(nullptr),
    myPlatoons(0, 8)
{
  for (float& f : myStrengthFractions)
    f = 0.33f;
  for (auto& l : myUnits)
    l.Init(0, 32);
}

SY_CAI_CommanderAI_Data::~SY_CAI_CommanderAI_Data()
{
  myPlatoons.DeleteAll();
  myHoldOrders.DeleteAll();
}

void SY_CAI_CommanderAI_Data::RegisterUnit(SY_CAI_GameUnit* aUnit, Standing aStanding)
{
  if (aUnit && aStanding >= 0 && aStanding < NUM_STANDINGS)
    myUnits[aStanding].Add(aUnit);
}

void SY_CAI_CommanderAI_Data::ClearUnitLists()
{
  for (auto& l : myUnits)
    l.RemoveAll();
}

SY_CAI_GameUnit* SY_CAI_CommanderAI_Data::FindUnit(int anId) const
{
  for (const auto& l : myUnits)
  {
    for (SY_CAI_GameUnit* u : l)
    {
      if (u->GetId() == anId)
        return u;
    }
  }
  return nullptr;
}

bool SY_CAI_CommanderAI_Data::HasUnitOfSquad(int aSquadId) const
{
  for (SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
  {
    if (u->GetSquadId() == aSquadId)
      return true;
  }
  return false;
}

bool SY_CAI_CommanderAI_Data::RemoveBuildingFromTerrain(int32_t anId)
{
  return myTerrainData && myTerrainData->RemoveBuilding(anId);
}

void SY_CAI_CommanderAI_Data::ForgetUnit(const SY_CAI_GameUnit* aUnit)
{
  SY_CAI_GameUnit* locUnit = const_cast<SY_CAI_GameUnit*>(aUnit);
  for (auto& l : myUnits)
    while (l.RemoveItem(locUnit))
    {
    }
  while (myEndedTransports.RemoveItem(locUnit))
  {
  }
  for (SY_CAI_Platoon* p : myPlatoons)
    while (p->myUnits.RemoveItem(locUnit))
    {
    }
}

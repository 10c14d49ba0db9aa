/*
 * Sets up everything a unit test needs around one bot's unit table and tears it down again in a
 * fixed order. The constructor assigns the teams, registers three unit types and only then creates
 * the table, which it ties to the game wrapper. Add builds a creation record through Data, whose
 * pointers lead back into the fixture's own members, so no unit may be used after the fixture is
 * gone.
 */
#include "sy_cai_unitfixture.h"

#include "syco_playerinfo.h"

namespace
{
  // Only kind, damage and range vary; the firing rate, magazine, reload time and piercing are the
  // same for all weapons here, so changing one affects every armed type.
  SY_CAI_Shooter locShooter(int aKind, int aDamage, float aMin, float aMax)
  {
    SY_CAI_Shooter s;
    s.myMinRange = aMin;
    s.myMaxRange = aMax;
    s.myFiringRate = 0.5f;
    s.myBulletsPerMag = 4;
    s.myReloadTime = 2.0f;
    s.myFirstPiercing = 10;
    s.myFirstDamage = aDamage;
    s.myTargettingType = aKind;
    return s;
  }
}

SY_CAI_UnitFixture::SY_CAI_UnitFixture()
  : myMission(&myStats),
    myBot(&myMission, 1, &myTeams),
    myAlly(&myMission, 2, &myTeams),
    myEnemy(&myMission, 3, &myTeams),
    myWrapper(&myMission, &myBot, &myGame)
{
  myMission.GetPlayerInfo(1)->SetTeam(1);
  myMission.GetPlayerInfo(2)->SetTeam(1);
  myMission.GetPlayerInfo(3)->SetTeam(2);

  // The types must be added in the order rifles, tank, truck, because Data passes the TYPE_ values
  // 0, 1 and 2 to GetEntry as they are.
  SY_CAI_Type* locRifles = new SY_CAI_Type;
  locRifles->myName = "rifles";
  locRifles->SetArmorWord(0, 3);
  locRifles->SetArmorWord(1, 3);
  locRifles->SetArmorWord(3, 3);
  locRifles->myAttackFlag = true;
  locRifles->myAnalysableFlag = true;
  // Targetting kinds: 0 air, 1 ground, 2 infantry.
  locRifles->myCanTargetFlags[1] = locRifles->myCanTargetFlags[2] = true;
  locRifles->myTargettingTypeAsTarget = 2;
  locRifles->myPathType = SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS;
  locRifles->myRadius = 1.0f;
  locRifles->myMaxHealth = 100;
  locRifles->AddShooter(locShooter(2, 10, 0, 60));
  myTypes.AddType(locRifles);

  SY_CAI_Type* locTank = new SY_CAI_Type;
  locTank->myName = "tank";
  locTank->SetArmorWord(0, 60);
  locTank->SetArmorWord(1, 30);
  locTank->SetArmorWord(3, 10);
  locTank->myAttackFlag = true;
  locTank->myAnalysableFlag = true;
  locTank->myCanTargetFlags[1] = locTank->myCanTargetFlags[2] = true;
  locTank->myTargettingTypeAsTarget = 1;
  locTank->myPathType = SY_CAI_Type::SY_CAI_PATH_LAND;
  locTank->myRadius = 4.0f;
  locTank->myMaxHealth = 0;  // set per test where it matters
  locTank->AddShooter(locShooter(1, 200, 20, 220));
  locTank->mySpecialAbility.myKind = SY_CAI_SpecialAbilityData::KIND_OFFENSIVE;
  locTank->mySpecialAbility.myOffensiveAbilityId = 77;
  locTank->mySpecialAbility.myDefensiveAbilityId = 78;
  locTank->mySpecialAbility.myDefensiveKind = SY_CAI_SpecialAbilityData::KIND_ALERT;
  locTank->mySpecialAbility.myAlertFlag = true;
  myTypes.AddType(locTank);

  SY_CAI_Type* locTruck = new SY_CAI_Type;
  locTruck->myName = "truck";
  locTruck->myTransportFlag = 1;
  locTruck->myTransportCapacity = 3;
  locTruck->myPathType = SY_CAI_Type::SY_CAI_PATH_NONE;
  locTruck->myRadius = 2.0f;
  locTruck->myMaxHealth = 50;
  myTypes.AddType(locTruck);

  SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();
  myTable.reset(SY_CAI_GameObjectContainer::Create(&myWrapper, (const Zek*)nullptr, &myData));
  // Done in a second step because the table needs the wrapper's address when it is created, and
  // the wrapper can learn of the table only afterwards.
  myWrapper.SetGameObjectContainer(myTable.get());
}

SY_CAI_UnitFixture::~SY_CAI_UnitFixture()
{
  // Members are destroyed only after this body has run, so without the explicit reset the
  // statistics would be released while the table still exists.
  myTable.reset();
  SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();
}

SY_CAI_BaseUnit::CreationData SY_CAI_UnitFixture::Data(int anId, int aType, int aSlot, int aTeam, int aSquad,
                                                       int aHealth)
{
  SY_CAI_BaseUnit::CreationData d;
  d.myId = anId;
  d.myTypeEntry = myTypes.GetEntry(aType);
  // The owner is the bot even for an enemy's unit, as the table is the bot's; aSlot only selects
  // the player.
  d.myOwner = &myBot;
  d.myGame = &myGame;
  d.myPlayer = myMission.GetPlayerInfo((uint8_t)aSlot);
  // All units start on one spot, at distance 0 from each other and so inside the tank's minimum
  // range of 20.
  d.myPosition = KC_Vector3f(100, 0, 100);
  // Not derived from the slot: the caller must pass a matching pair, such as slot 3 with team 2.
  d.myTeam = aTeam;
  d.myRelations = &myRelations;
  d.myMission = &myMission;
  d.myHealth = aHealth;
  d.mySquadId = aSquad;
  d.myWorld = &myWorld;
  return d;
}

SY_CAI_GameUnit* SY_CAI_UnitFixture::Add(int anId, int aType, int aSlot, int aTeam, int aSquad, bool aReplacementFlag,
                                         int aHealth)
{
  SY_CAI_GameObjectContainer::Creation c;
  c.myUnit = Data(anId, aType, aSlot, aTeam, aSquad, aHealth);
  c.myTypeTable = &myTypes;
  c.myBuildingRelations = &myBuildingRelations;
  c.myReplacementFlag = aReplacementFlag;
  if (!myTable->AgentCreated(c))
    return nullptr;
  return myTable->GetUnit(anId);
}

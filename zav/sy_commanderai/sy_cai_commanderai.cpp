/*
 * Runs one AI's commander: it holds the data record, the buildings, the military brain and the
 * grid mapper, and steps them in a fixed order. Create() constructs the commander and then runs
 * Init(), which loads the definition and builds data, decision trees, brain and mapper, each from
 * the ones before. Update() first takes back restored records, then updates the data, each active
 * platoon and finally the brain. The data record's methods in the first half store orders, zones,
 * shots and ability states that arrive from outside.
 */
#include "sy_cai_commanderai.h"

#include "kc_debug.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_gridmapper.h"
#include "sy_cai_militarybrain.h"
#include "sy_cai_platoon.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "zavo_navmeshmanager.h"
#include "zek.h"

#include <new>

// One array for the whole process: every data record of every AI shares these values.
float SY_CAI_CommanderAI_Data::ourTeamFactors[3] = {0.0f, 0.0f, 0.0f};

// ---- The data's orders and settings ---------------------------------------------------------

namespace
{
  // Checks everything before adding anything, so a refusal leaves the order's lists untouched. A
  // count of 0 is valid even with null pointers. The values are copied, and the caller's arrays
  // are not needed afterwards.
  bool FillPoints(SY_CAI_CommanderAI_Data::HoldOrder& anOrder, const KC_Vector3f* somePoints, const float* someRadii,
                  int aCount)
  {
    if (aCount < 0 || (aCount > 0 && (!somePoints || !someRadii)))
      return false;
    for (int i = 0; i < aCount; ++i)
    {
      anOrder.myPoints.Add(somePoints[i]);
      anOrder.myRadii.Add(someRadii[i]);
    }
    return true;
  }

  // Both lists as the script parameters' zone setters take them; false when
  // the count or the arrays are unusable.
  bool CollectZones(CAI_GrowingArray<KC_Vector3f>& somePositions, CAI_GrowingArray<float>& someRadii,
                    const KC_Vector3f* somePoints, const float* someNewRadii, int aCount, const char* anOperation)
  {
    if (aCount < 0 || (aCount > 0 && (!somePoints || !someNewRadii)))
    {
      KC_ERROR("SY_CAI_CommanderAI_Data::%s(): %d zones without their points or radii", anOperation, aCount);
      return false;
    }
    for (int i = 0; i < aCount; ++i)
    {
      somePositions.Add(somePoints[i]);
      someRadii.Add(someNewRadii[i]);
    }
    return true;
  }
}

// Builds a complete order before adding it to myHoldOrders, so readers of that list never meet a
// half-filled one. HoldZone() works the same way but fills the move area instead of stripes, width
// and flags.
bool SY_CAI_CommanderAI_Data::HoldAreaLine(int aStripes, float aWidth, const KC_Vector3f* somePoints,
                                           const float* someRadii, int aCount, bool aFirstFlag, bool aSecondFlag,
                                           bool aThirdFlag, int aStance)
{
  HoldOrder* o = new (std::nothrow) HoldOrder;
  if (!o)
    return false;
  o->myKind = HoldOrder::HOLD_AREA_LINE;
  o->myStripes = aStripes;
  o->myWidth = aWidth;
  o->myFlags[0] = aFirstFlag;
  o->myFlags[1] = aSecondFlag;
  o->myFlags[2] = aThirdFlag;
  o->myStance = aStance;
  if (!FillPoints(*o, somePoints, someRadii, aCount))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAreaLine(): %d points without their points or radii", aCount);
    // The order has not reached the list yet, so this function still owns it.
    delete o;
    return false;
  }
  return myHoldOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::HoldZone(const KC_Vector3f* somePoints, const float* someRadii, int aCount,
                                       float aMoveAreaRadius, int aStance, float aMoveAreaX, float aMoveAreaZ)
{
  HoldOrder* o = new (std::nothrow) HoldOrder;
  if (!o)
    return false;
  o->myKind = HoldOrder::HOLD_ZONE;
  o->myMoveAreaRadius = aMoveAreaRadius;
  o->myStance = aStance;
  o->myMoveAreaX = aMoveAreaX;
  o->myMoveAreaZ = aMoveAreaZ;
  if (!FillPoints(*o, somePoints, someRadii, aCount))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldZone(): %d points without their points or radii", aCount);
    delete o;
    return false;
  }
  return myHoldOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::HoldCommandPointArea(int anA, int aB, int aC)
{
  HoldOrder* o = new (std::nothrow) HoldOrder;
  if (!o)
    return false;
  o->myKind = HoldOrder::HOLD_COMMAND_POINT;
  o->myCommandPointValues[0] = anA;
  o->myCommandPointValues[1] = aB;
  o->myCommandPointValues[2] = aC;
  return myHoldOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry)
{
  // The area is kept on the ground plane: the position's x and z become the 2D point, and its
  // height is dropped.
  AddTimedArea(KC_Vector2f(aPosition.x, aPosition.z), aRadius, anExpiry);
  return true;
}

bool SY_CAI_CommanderAI_Data::SetKillZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount)
{
  // The starting size is kept at 1 or more for an empty or negative count. A negative count is
  // turned down right afterwards by CollectZones().
  CAI_GrowingArray<KC_Vector3f> locPositions(aCount > 0 ? aCount : 1, 8);
  CAI_GrowingArray<float> locRadii(aCount > 0 ? aCount : 1, 8);
  if (!CollectZones(locPositions, locRadii, somePoints, someRadii, aCount, "SetKillZones"))
    return false;
  // The setter's result is compared with the number given, so 3 zones of which it reports 2 make
  // this false.
  return SetAllowedArtilleryZones(locPositions, locRadii) == aCount;
}

bool SY_CAI_CommanderAI_Data::SetTAZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount)
{
  CAI_GrowingArray<KC_Vector3f> locPositions(aCount > 0 ? aCount : 1, 8);
  CAI_GrowingArray<float> locRadii(aCount > 0 ? aCount : 1, 8);
  if (!CollectZones(locPositions, locRadii, somePoints, someRadii, aCount, "SetTAZones"))
    return false;
  return SetAllowedTAZones(locPositions, locRadii) == aCount;
}

SY_CAI_Building* SY_CAI_CommanderAI_Data::FindBuilding(int32_t anId) const
{
  return myBuildings ? myBuildings->FindBuilding(anId) : nullptr;
}

bool SY_CAI_CommanderAI_Data::BuildingDamaged(int32_t aBuildingId, int aState)
{
  // ReportState() returns true even for an id it cannot find, so the lookup comes first to let the
  // caller hear false.
  if (!myBuildings || !myBuildings->FindBuilding(aBuildingId))
    return false;
  return myBuildings->ReportState(aState, aBuildingId);
}

bool SY_CAI_CommanderAI_Data::BallisticShot(int aShooterType, int aValue)
{
  ArtilleryShot s = {aShooterType, aValue};
  return myArtilleryShots.Add(s);
}

// The range is tested before the cast because unit ids have 16 bits: 65541 would wrap to 5 and the
// call would reach a different unit. Null for a bad id and for a unit that is not the AI's own.
SY_CAI_GameUnit* SY_CAI_CommanderAI_Data::FindOwnAbilityUnit(int aUnitId) const
{
  // Only the AI's own units hear of their abilities.
  return aUnitId >= 0 && aUnitId <= 0xffff ? FindOwnUnitById(static_cast<uint16_t>(aUnitId)) : nullptr;
}

// Returns false, changing nothing, when the unit is not one of the AI's own. The reset and enable
// methods below differ only in the state they set.
bool SY_CAI_CommanderAI_Data::SpecialAbilityPending(int aUnitId, int anAbilityId)
{
  SY_CAI_GameUnit* u = FindOwnAbilityUnit(aUnitId);
  if (!u)
    return false;
  u->SetAbilityPending(anAbilityId);
  return true;
}

bool SY_CAI_CommanderAI_Data::ResetSpecialAbility(int aUnitId, int anAbilityId)
{
  SY_CAI_GameUnit* u = FindOwnAbilityUnit(aUnitId);
  if (!u)
    return false;
  u->SetAbilityReset(anAbilityId);
  return true;
}

bool SY_CAI_CommanderAI_Data::EnableSpecialAbility(int aUnitId, int anAbilityId)
{
  SY_CAI_GameUnit* u = FindOwnAbilityUnit(aUnitId);
  if (!u)
    return false;
  u->SetAbilityReady(anAbilityId);
  return true;
}

// Registering the same entry again has no effect, and null is ignored.
void SY_CAI_CommanderAI_Data::RegisterTypeRecord(SY_CAI_TypeEntry* anEntry)
{
  if (anEntry)
    myTypeRecords.AddUnique(anEntry);
}

// ---- The commander -----------------------------------------------------------------------------

SY_CAI_CommanderAI::SY_CAI_CommanderAI(const Setup& aSetup)
  : myBuildings(aSetup.myMission, &myData), myDefinition(nullptr), myMilitaryBrain(nullptr), myGridMapper(nullptr),
    myPathBlocker(nullptr), myKey(aSetup.myKey), myAINumber(aSetup.myAINumber), mySlot(aSetup.mySlot),
    mySinglePlayerFlag(aSetup.mySinglePlayerFlag), myIncomingShots(0, 16), myCancelCount(0)
{
  // Data and buildings refer to each other: the container received &myData as its owner for
  // terrain removal, and the data gets the container for lookups by id. Both are members, so the
  // two addresses stay valid as long as the commander does.
  myData.SetTerrainData(aSetup.myTerrain);
  myData.SetBuildings(&myBuildings);
  myData.myRoleId = static_cast<uint32_t>(aSetup.myRole);
  myData.myAINumber = aSetup.myAINumber;
  myData.myMissionInfo = aSetup.myMission;
  myData.myGameWrapper = aSetup.myGameWrapper;
  myData.myPlayerSlot = aSetup.mySlot;
  myData.myIsSinglePlayerGame = aSetup.mySinglePlayerFlag;
  // The default sides are teams 1 and 2.
  const int locTeam = aSetup.myGameWrapper ? aSetup.myGameWrapper->GetTeam() : 0;
  // Team 1 gives index 0 and team 2 gives 1. Any other team gives 2, and so does a missing game
  // wrapper, whose team counts as 0.
  myData.myTeamIndex = locTeam == 1 ? 0 : (locTeam == 2 ? 1 : 2);
}

void SY_CAI_CommanderAI::SetAISpecialAbilityOffensiveFactor(float aFactor)
{
  myData.myParameters.mySpecialAbilityOffensiveFactor = aFactor;
  KC_DEBUG("SINGLEPLAYER: Setting mySpecialAbilityOffensiveFactor to %f for AI on slot: %i",
           myData.myParameters.mySpecialAbilityOffensiveFactor, mySlot);
}

// Setup is split because a constructor cannot return failure. The destructor copes with a
// commander whose Init() stopped halfway, since its owned pointers start as null.
SY_CAI_CommanderAI* SY_CAI_CommanderAI::Create(const Setup& aSetup)
{
  SY_CAI_CommanderAI* c = new (std::nothrow) SY_CAI_CommanderAI(aSetup);
  if (!c)
    return nullptr;
  if (!c->Init(aSetup))
  {
    delete c;
    return nullptr;
  }
  return c;
}

bool SY_CAI_CommanderAI::Init(const Setup& aSetup)
{
  myData.mySharedBlackboard = aSetup.mySharedBlackboard;
  const char* locPath = aSetup.myAIDefinitionFile ? aSetup.myAIDefinitionFile : "";
  // The definition stays loaded for the commander's lifetime and is deleted in the destructor; the
  // data, the decision trees and the brain are all built from it below.
  myDefinition = *locPath ? Zek::Create(locPath, false) : nullptr;
  if (!myDefinition)
  {
    KC_ERROR("SY_CAI_CommanderAI::Init(): failed to load '%s'", locPath);
    return false;
  }
  // The attack patterns and the platoons' rules follow the mission's game
  // mode; a mission that names none plays as Domination, and a name the AI
  // does not know fails Init.
  if (aSetup.myMission && aSetup.myMission->IsLoaded())
  {
    const char* locMode = aSetup.myMission->GetGameMode();
    if (locMode && *locMode && !myData.SetGameModeName(locMode))
    {
      KC_ERROR("SY_CAI_CommanderAI::Init(): AI %d does not know the game mode '%s'", myAINumber, locMode);
      return false;
    }
  }
  // The AI buildings of the mission, when the match gives its building
  // types; a map whose prop types are incomplete still plays, with the
  // buildings found so far.
  if (aSetup.myBuildingTypes)
    myBuildings.Init(nullptr, aSetup.myBuildingTypes);
  const char* locConstants = myDefinition->GetMember("ConstantsFile", 2) ? myDefinition->GetMemberValue("ConstantsFile")
                                                                         : nullptr;
  // This is a successful end, not a failure: the commander lives on with neither brain nor grid
  // mapper. Every later use of those two therefore has to test for null.
  if (!locConstants || !*locConstants)
  {
    KC_DEBUG("SY_CAI_CommanderAI::Init(): '%s' names no constants document: AI %d keeps its units without a brain",
             locPath, myAINumber);
    return true;
  }
  // The size is set only when both sides are positive; otherwise the data keeps its own.
  // GetWorldSize() below reads it back for the grid mapper.
  if (aSetup.myWorldSizeX > 0 && aSetup.myWorldSizeZ > 0)
    myData.SetWorldSize(aSetup.myWorldSizeX, aSetup.myWorldSizeZ);
  myData.myTypeContainer = aSetup.myTypeTable;
  if (!myData.Init(aSetup.myAINumber, static_cast<uint32_t>(aSetup.myRole), myDefinition, aSetup.myGameWrapper,
                   aSetup.myAttackPositionDB))
    return false;
  if (!myData.BuildDecisionTrees(aSetup.myTypeTable, myDefinition, aSetup.myGameWrapper))
    return false;
  SY_CAI_MilitaryBrain::Settings locSettings;
  locSettings.myTeam = aSetup.myGameWrapper ? aSetup.myGameWrapper->GetTeam() : 0;
  locSettings.myFPMModeFlag = aSetup.myFPMModeFlag;
  locSettings.myGame = aSetup.myPlatoonGame;
  // The brain receives the addresses of the data and the blackboard, so it is created after the
  // data is complete and must be deleted before either goes.
  myMilitaryBrain = SY_CAI_MilitaryBrain::Create(myDefinition, &myData, &myBlackboard, aSetup.myGameWrapper,
                                                 locSettings);
  if (!myMilitaryBrain)
    return false;
  KC_DEBUG("Brain finished");
  KC_DEBUG("CAI finished");
  float locWorld[2] = {0, 0};
  myData.GetWorldSize(locWorld);
  // Comes after the data's Init() because database, map resolution and world size are all read
  // from the data. Without a mapper the whole setup fails.
  myGridMapper =
    SY_CAI_GridMapper::Create(myData.myAttackPositionDB, myData.myInfluenceMapResolution, locWorld[0], locWorld[1]);
  return myGridMapper != nullptr;
}

// Switches the data to the new database first and then the mapper. Without a mapper, or when it
// already works over this database, there is nothing more to do.
void SY_CAI_CommanderAI::SetAttackPositionDB(SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB)
{
  myData.SetAttackPositionDB(anAttackPositionDB);
  if (!myGridMapper || myGridMapper->GetHolder() == anAttackPositionDB)
    return;
  // The replacement is made from the old mapper before that one is deleted, so a failure leaves a
  // working mapper in place.
  SY_CAI_GridMapper* locMapper = myGridMapper->CreateOver(anAttackPositionDB);
  if (!locMapper)
  {
    KC_ERROR("AI %d: the grid mapper could not follow the attack-position database", myAINumber);
    return;
  }
  delete myGridMapper;
  myGridMapper = locMapper;
}

SY_CAI_CommanderAI::~SY_CAI_CommanderAI()
{
  // The platoons go with the data record, after the brain that reads them.
  delete myMilitaryBrain;
  myMilitaryBrain = nullptr;
  // Deleting null does nothing, so a commander without a brain or mapper takes the same path.
  delete myGridMapper;
  myGridMapper = nullptr;
  delete myDefinition;
}

namespace
{
  // The path blocker used when none was set. It passes the marks to the navigation mesh manager
  // and does nothing while no manager exists, which is why each call asks for the instance anew.
  class NavMeshBlocker : public SY_CAI_CommanderAI::PathBlocker
  {
  public:
    void Block(float aRadius, float anX, float aZ, int aPathType) override
    {
      if (ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance())
        m->MarkTrianglesNear(aRadius, anX, aZ, aPathType);
    }
    void Clear() override
    {
      if (ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance())
        m->ClearTriangleMarks();
    }
  };
}

// The order matters: restored units are back in their platoons before anything is updated, the
// platoons work on data refreshed in this step, and the brain comes last and sees their results.
bool SY_CAI_CommanderAI::Update()
{
  // Shared by all commanders, which works because the blocker has no state of its own.
  static NavMeshBlocker ourNavMeshBlocker;
  PathBlocker& locBlocker = myPathBlocker ? *myPathBlocker : ourNavMeshBlocker;
  const bool locRestored = myData.myRestoredPlatoonUnits.Count() > 0 || myData.myRestoredUnitsToCommand.Count() > 0 ||
                           myData.myRestoredTransportRelations.Count() > 0;
  // Waits until the AI has units of its own. Taking the records back earlier would find no unit,
  // and since the lists are emptied afterwards, the saved memberships would be lost.
  if (locRestored && myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN).Count() > 0)
    TakeBackRestoredRecords();
  myData.Update();
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = myData.GetPlatoons();
  // The count is read again after every platoon.
  for (int i = 0; i < locPlatoons.Count(); ++i)
  {
    SY_CAI_Platoon* p = locPlatoons[i];
    if (!p || !p->IsActive())
      continue;
    // Outside single player the avoid areas are marked for the length of this platoon's update
    // only. Their positions are 2D, so y holds the map's z.
    if (!myData.myIsSinglePlayerGame)
    {
      const SY_CAI_CommanderAI_Data::AvoidAreas& a = myData.myAvoidAreas[1];
      for (int c = 0; c < a.myPositions.Count() && c < a.myRadii.Count(); ++c)
        locBlocker.Block(a.myRadii[c], a.myPositions[c].x, a.myPositions[c].y, 1);
    }
    p->Update();
    p->UpdateTransportRelations();
    // Removes the marks before the next platoon's turn. It also runs in single player, where this
    // loop has marked nothing.
    locBlocker.Clear();
  }
  if (myMilitaryBrain)
    myMilitaryBrain->Update();
  return true;
}

// Puts saved platoon members, units to command and transport relations back by id, and returns how
// many units were added to platoons; the other two kinds are not counted. Records whose platoon or
// unit cannot be found are dropped.
int SY_CAI_CommanderAI::TakeBackRestoredRecords()
{
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = myData.GetPlatoons();
  // A saved index outside the present platoon list gives null, which the loops below treat as a
  // platoon that is gone.
  auto locPlatoon = [&](int anIndex) -> SY_CAI_Platoon* {
    return anIndex >= 0 && anIndex < locPlatoons.Count() ? locPlatoons[anIndex] : nullptr;
  };
  int locTaken = 0;
  for (const SY_CAI_CommanderAI_Data::RestoredPlatoonUnit& r : myData.myRestoredPlatoonUnits)
  {
    SY_CAI_Platoon* p = locPlatoon(r.myPlatoonIndex);
    SY_CAI_GameUnit* u =
      r.myUnitId >= 0 && r.myUnitId <= 65535 ? myData.FindOwnUnitById(static_cast<uint16_t>(r.myUnitId)) : nullptr;
    // Only the very unit: a new unit under an old id stays a free agent.
    if (!p || !u || u->GetSquadId() != r.mySquadId || u->GetCreationTime() != r.myCreationTimestamp)
    {
      KC_DEBUG("SY_CAI_CommanderAI::TakeBackRestoredRecords(): unit %d of platoon %d is gone", r.myUnitId,
               r.myPlatoonIndex);
      continue;
    }
    // The platoon may already hold the unit, and a second entry must not be added. Such a unit is
    // not counted as taken either.
    bool locHeld = false;
    for (const SY_CAI_GameUnit* h : p->GetUnits())
      locHeld = locHeld || h == u;
    if (!locHeld && p->AddUnit(u, false))
      ++locTaken;
  }
  for (const SY_CAI_CommanderAI_Data::RestoredUnitToCommand& r : myData.myRestoredUnitsToCommand)
  {
    SY_CAI_Platoon* p = locPlatoon(r.myPlatoonIndex);
    SY_CAI_GameUnit* u =
      r.myUnitId >= 0 && r.myUnitId <= 65535 ? myData.FindOwnUnitById(static_cast<uint16_t>(r.myUnitId)) : nullptr;
    if (!p || !u)
      continue;
    bool locHeld = false;
    for (const SY_CAI_GameUnit* h : p->myUnitsToCommand)
      locHeld = locHeld || h == u;
    if (!locHeld)
    {
      // The units and their ids are parallel lists, so both grow together to keep index i meaning
      // the same unit in each.
      p->myUnitsToCommand.Add(u);
      p->myUnitsToCommandIds.Add(r.myUnitId);
    }
  }
  for (const SY_CAI_CommanderAI_Data::RestoredTransportRelation& r : myData.myRestoredTransportRelations)
  {
    SY_CAI_Platoon* p = locPlatoon(r.myPlatoonIndex);
    const int locTransporter = r.myRelation.myTransporterId;
    const SY_CAI_GameUnit* t = locTransporter >= 0 && locTransporter <= 65535
                                 ? myData.FindOwnUnitById(static_cast<uint16_t>(locTransporter))
                                 : nullptr;
    if (!p || !t)
      continue;
    // Works on a copy, so the restored record stays unchanged while the carried ids are filled in.
    SY_CAI_TransportRelation locRelation = r.myRelation;
    // The carried units of this transporter, from the restored pairs.
    for (int k = 0; k < myData.myRestoredTransportIds.Count() && k < myData.myRestoredTransportedUnits.Count(); ++k)
    {
      const int locCarried = myData.myRestoredTransportedUnits[k];
      // The two lists form pairs by index. With transporters {7, 9, 7} and carried units {20, 21,
      // 22}, transporter 7 gets 20 and 22. Find() keeps out ids the relation already has.
      if (myData.myRestoredTransportIds[k] != locTransporter || locCarried < 0 || locCarried > 65535 ||
          locRelation.myTransportedUnitIds.Find(static_cast<uint16_t>(locCarried)) >= 0)
        continue;
      locRelation.myTransportedUnitIds.Add(static_cast<uint16_t>(locCarried));
    }
    p->myTransportRelations.Add(locRelation);
  }
  // All five lists are emptied together, unmatched records included, so Update() does not come
  // back here until something new is restored.
  myData.myRestoredPlatoonUnits.RemoveAll();
  myData.myRestoredUnitsToCommand.RemoveAll();
  myData.myRestoredTransportRelations.RemoveAll();
  myData.myRestoredTransportIds.RemoveAll();
  myData.myRestoredTransportedUnits.RemoveAll();
  return locTaken;
}

// A mission id of -1 marks a platoon without a mission. Missions are released through the brain,
// so without one nothing happens.
void SY_CAI_CommanderAI::ReleaseAllPlatoonMissions()
{
  if (!myMilitaryBrain)
    return;
  for (SY_CAI_Platoon* p : myData.GetPlatoons())
    if (p && p->myCurrentMissionID != -1)
      myMilitaryBrain->ReleaseMission(p->myCurrentMissionID, false);
}

// Hands the match flag back unchanged, which lets the three methods below log and return in one
// expression.
bool SY_CAI_CommanderAI::ChangedSupportWeapon(bool aMatchedFlag, int aSupportId, const char* anOperation) const
{
  // Support ids come from the game: one the AI has no record of is reported.
  if (!aMatchedFlag)
    KC_ERROR("SY_CAI_CommanderAI::%s(): no support weapon with id %d", anOperation, aSupportId);
  return aMatchedFlag;
}

bool SY_CAI_CommanderAI::SupportWeaponReady(int aSupportId)
{
  return ChangedSupportWeapon(myData.SupportThingReady(static_cast<uint32_t>(aSupportId)), aSupportId,
                              "SupportWeaponReady");
}

bool SY_CAI_CommanderAI::SupportWeaponNotUsed(int aSupportId)
{
  return ChangedSupportWeapon(myData.SupportThingNotUsed(static_cast<uint32_t>(aSupportId)), aSupportId,
                              "SupportWeaponNotUsed");
}

bool SY_CAI_CommanderAI::SupportWeaponUsed(int aSupportId)
{
  return ChangedSupportWeapon(myData.SupportThingUsed(static_cast<uint32_t>(aSupportId)), aSupportId,
                              "SupportWeaponUsed");
}

// Counts platoons, not released missions: with 4 platoons of which 1 has a mission, it returns 4
// and raises myCancelCount by 4, with or without a brain.
int SY_CAI_CommanderAI::CancelPlatoonMissions()
{
  ReleaseAllPlatoonMissions();
  const int n = myData.GetPlatoons().Count();
  myCancelCount += n;
  return n;
}

// Returns the list's own answer, so false means that the shot was not recorded.
bool SY_CAI_CommanderAI::RegisterIncomingShot(int aFirstValue, int aSecondValue, int aShooterId)
{
  IncomingShot s = {aFirstValue, aSecondValue, aShooterId};
  return myIncomingShots.Add(s);
}

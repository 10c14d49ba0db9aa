/*
 * Holds the client's state of one unit and passes each event on to the parts that show it. The
 * constructor sets plain values and restores saved ones, then Setup runs Infest, which turns the
 * entries of the unit type's parasite list into a mover, shooter, container and other parts. Most
 * parts sit in one owning list, while typed pointers beside it give quick access. Frame, SetHealth
 * and SetState then update position, health and state and drive the model, sounds and feedback.
 * Visibility is a counted exclusion, so each push needs its matching release.
 */
#include "syp_unit.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_surface.h"
#include "ks2_sound.h"
#include "sy3d_rep.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_activitygrid.h"
#include "syp_blower.h"
#include "syp_bridgelayer.h"
#include "syp_clientlayer.h"
#include "syp_container.h"
#include "syp_coptermover.h"
#include "syp_effectcontainer.h"
#include "syp_infantrymover.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_repair.h"
#include "syp_squadcontainer.h"
#include "syp_stealth.h"
#include "syp_unitcontainer.h"
#include "syp_unitsoundsources.h"
#include "syp_uihandler.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "za3d_watertrail.h"
#include "zavo_collisionobject.h"
#include "zavo_navmeshmanager.h"
#include "zavo_state.h"
#include "zavp_animationtable.h"
#include "zavp_combatgrid.h"
#include "zavp_directfiremodeparasite.h"
#include "zavp_root.h"
#include "zavp_specialability.h"
#include "zavp_springmover.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavp_visualconfig.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>

SYCO_DEFINE_PERSISTENT(SYP_Unit)
SYCO_DEFINE_PERSISTENT(SYP_Unit::QueuedOrder)

float SYP_Unit::ourLastDamageBlink = 1.0f;
SYCO_DamageModel* SYP_Unit::ourAccuracyModel = nullptr;

namespace
{
  // Shared by PersistDynamicMembers, which writes it, and CreateDynamicMember, which compares
  // against it. Changing it makes queued orders in existing saves unrecognised.
  const char* const locQueuedOrderTypeName = "SYP_Unit::QueuedOrder";

  // The model's direction for the two exit angles.
  KC_Vector3f locExitDirection(float anA, float aB)
  {
    // The result has length 1 for any pair of angles. Both angles 0 give (0, 0, 1), straight along
    // z. With anA at 0, aB at a quarter turn gives (-1, 0, 0); with anA at a quarter turn the
    // direction is (0, 1, 0) whatever aB is.
    return KC_Vector3f(-std::sin(aB) * std::cos(anA), std::sin(anA), std::cos(aB) * std::cos(anA));
  }
}

// ---- SYP_Unit::QueuedOrder ------------------------------------------------------------------

SYP_Unit::QueuedOrder::QueuedOrder(uint32_t aKey)
  : SYCO_Persistent<QueuedOrder>(aKey), myType(0), myPosition(0.0f, 0.0f, 0.0f)
{
  // The defaults from the initialiser list stay in place for whatever the load does not fill in.
  RegisterMembers();
}

SYP_Unit::QueuedOrder::QueuedOrder(int aType, const KC_Vector3f& aPosition)
  : SYCO_Persistent<QueuedOrder>(0), myType(0), myPosition(0.0f, 0.0f, 0.0f)
{
  // Registration loads as well, so the real type and position are assigned only afterwards;
  // nothing loaded can replace them.
  RegisterMembers();
  myType = aType;
  myPosition = aPosition;
}

SYP_Unit::QueuedOrder::~QueuedOrder() {}

void SYP_Unit::QueuedOrder::RegisterMembers()
{
  // The sizes are in bytes and have to follow the fields: 4 for the type and 12 for the three
  // floats of the position. The names identify the values in the save.
  AddMemoryMember("myType", &myType, 4);
  AddMemoryMember("myPosition", &myPosition, 12);
  LoadMembers();
}

// ---- Creation and destruction ----------------------------------------------------------------

SYP_Unit::SYP_Unit(uint32_t aPersistenceKey, SYP_EffectContainer* anEffectContainer,
                   SYP_UnitRelation* someUnitRelations, SYP_BuildingRelation* someBuildingRelations,
                   SYCO_PlayerInfo* anOwner, int aTeam, uint16_t aUnitId, SYCO_UnitType* aUnitType,
                   const KC_Vector3f& aPosition, float aHeading, int aHealth, int aFireBehaviour, float anExperience,
                   ZAVP_PropContainer* aPropContainer, int aSquadId, SYCO_PlayerInfo* aLocalPlayerInfo,
                   ZAVO_CollisionObject* aCollisionSphere, int aFortificationId, uint8_t aDirectFirePlayerSlot,
                   bool anIsReplacementUnitFlag)
  : SYCO_Persistent<SYP_Unit>(aPersistenceKey)
  , ZAVP_GameObject_Meshed(aCollisionSphere)
  , myOlderPosition(aPosition)
  , myPreviousPosition(aPosition)
  , myAnimationKind(0)
  , myMotionMode(MOTION_NORMAL)
  , myMotionSubMode(1)
  , myUnitRelations(someUnitRelations)
  , myBuildingRelations(someBuildingRelations)
  , myUnitId(aUnitId)
  , myMaintenance(aUnitType ? aUnitType->GetMaintenance() : 0)
  , myFlag0(0)
  , myFlag1(0)
  , myFrameValue3(0.0f)
  , myNavMeshIndex(1)
  , myPathType(aUnitType ? aUnitType->GetPathType() : SYCO_UnitType::PATH_NONE)
  , myLocalPlayerInfo(aLocalPlayerInfo)
  , myPreferredCPCSlotType(0)
  , myOwner(anOwner)
  , myFlag2(0)
  , myBridgeFlag(false)
  , myBuildingId(-1)
  , myFeedbackSound(nullptr)
  , myAttachedSound(nullptr)
  , myValue0(0.0f)
  , myValue1(0.0f)
  , myLastAimTime(0.0f)
  , myFlag3(0)
  , myFlag4(0)
  , myValue2(-1)
  , myLinkedRecord(nullptr)
  , myTeam(aTeam)
  , myCreationTeam(aTeam)
  , myMover(nullptr)
  , myShooter(nullptr)
  , myContainer(nullptr)
  , myValue3(0)
  , myIsResidentFlag(false)
  , myIsLandableFlag(false)
  , myBlower(nullptr)
  , myVisualRep(nullptr)
  , myContainableType(0)
  , myCPCContainableType(0)
  , myViewRange(0.0f)
  , myStealth(nullptr)
  , myRepairer(nullptr)
  , myEngineSoundSource(nullptr)
  , myAimerSoundSource(nullptr)
  , myDirectControlFlag(false)
  , mySpeed(0.0f)
  , myDirectControlSpeed(0.0f)
  , myBridgeLayer(nullptr)
  , myDirectFireModeParasite(nullptr)
  , mySpecialAbilityParasite(nullptr)
  , myFortificationId(aFortificationId)
  , myEyeHeight(0.0f)
  , myHasDirectFireModeFlag(false)
  , myEffectContainer(anEffectContainer)
  , myUnitType(aUnitType)
  , myPosition(aPosition)
  , myLastShownPosition(aPosition)
  , myHeading(aHeading)
  , myFrameValue1(aHeading)
  , myFrameValue2(0.0f)
  , myHealth(aHealth)
  , myValue4(0)
  , myGameModeFlag(false)
  , myWasHitFlag(false)
  , myLastHitDirection(0)
  , mySpeedTracker{0.0f, KI_Time::ourCurrentTime}
  , myFireBehaviour(aFireBehaviour)
  , myMoveTarget(aPosition)
  , myExperience(anExperience)
  , myExperienceLevel(0)
  , myUnderAttackNoticeTime(0.0f)
  , myDamageBlinkFlag(false)
  , myDamageBlinkStart(0.0f)
  , myDamageBlinkDuration(0.0f)
  , myPropContainer(aPropContainer)
  , mySquadId(aSquadId)
  , myWaterTrail(nullptr)
  , myTrailSmoothed{aPosition, aPosition}
  , myTrailVelocity(0.0f, 0.0f, 0.0f)
  , myTrailLastPosition(aPosition)
  , myTrailDirection(0.0f, 0.0f, 0.0f)
  , myHasPhysRepFlag(false)
  , myLongMoveTarget{0.0f, 0.0f}
  , myLongMoveFlag(false)
  , myShooterFlag(false)
  , myStaggerTime((float)(aUnitId % 10) + KI_Time::ourCurrentTime)
  , myLeavingTransportFlag(false)
  , myDropModelsActiveFlag(false)
  , myDirectFirePlayerSlot(aDirectFirePlayerSlot)
  , myIsRepairerFlag(false)
  , myIsBridgeLayerFlag(false)
  , mySpawnBlinkTime(anIsReplacementUnitFlag ? 0.0f : SPAWN_BLINK_TIME)
  , myThreatenedFlag(false)
  , myWasThreatenedFlag(false)
  , mySquadLeaderFlag(false)
  , myBuildingChangedFlag(false)
  , myFrozenTime(-1.0f)
  , myScreenRect{-1.0f, -1.0f, -1.0f, -1.0f}
  , myFlag5(0)
  , myAnimationTable(nullptr)
  , myFlag6(0)
  , myAnimationChangedFlag(false)
  , myExitingFlag(false)
  , myIsReplacementFlag(anIsReplacementUnitFlag)
  , myActiveFlag(false)
  , myInsideShowingContainerFlag(false)
  , mySpeedModifier(1.0f)
  , myAction(0)
  , myAcceleratingFlag(false)
  , myRememberedMovingFlag(false)
  , myAnimationDirtyFlag(false)
  , myBaseAnimationPendingFlag(false)
  , myStateDirtyFlag(false)
  , myEffectVisibleFlag(true)
  , myIdleDueTime(0.0f)
  , myCoverPosition(nullptr)
  , myAAWarnedFlag(false)
  , myLastAttackerType(0)
{
  for (float& locTimer : myDebugTimers)
    locTimer = 0.0f;
  // A unit type without an Armor entry keeps 0 on all sides, as Infest fills these values only
  // from that entry.
  for (float& locArmor : myArmor)
    locArmor = 0.0f;
  // Besides the position this places the collision object and turns it by myHeading, which the
  // initialiser list has already set. No visual representation exists yet, and SetPosition allows
  // for that.
  SetPosition(aPosition);
  ComputeExperienceLevel();
  myCreationTeam = myTeam;
  myParasites.Init(1, 5);
  myDropModels.Init(8, 2, true);
  myLandedDropModels.Init(8, 2, true);
  myQueuedOrders.Init(16, 16);
  myPointerList.Init(10, 10, true);
  // Excluded until the container activates the unit.
  PushExclusion(true);
  // Registered and loaded at the very end, so a saved target replaces the start position given
  // above. CreateDynamicMember appends to myQueuedOrders, which therefore has to be initialised
  // before this point.
  AddMemoryMember("myMoveTarget", &myMoveTarget, 12);
  LoadMembers();
}

SYP_Unit::~SYP_Unit()
{
  // The fog manager lets go of the unit first, while its parts still exist.
  if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
    locFog->RemoveUnit(this);
  delete myWaterTrail;
  myWaterTrail = nullptr;
  // Infest keeps the repairer out of myParasites, so the list's DeleteAll below does not reach it.
  delete myRepairer;
  myRepairer = nullptr;
  myQueuedOrders.DeleteAll();
  // Deletes the visual representation, mover, shooter, container and the other parts in the list.
  // The typed pointers beside the list do not own them and are only cleared afterwards; deleting
  // through them too would free a part twice.
  myParasites.DeleteAll();
  myVisualRep = nullptr;
  myMover = nullptr;
  myShooter = nullptr;
  myContainer = nullptr;
  myPointerList.RemoveAll();
  // Drop models belong to the effect container, which may have removed some already. Each is
  // checked with IsAlive before it is touched, and then marked as finished instead of deleted.
  for (DropModel& locDrop : myDropModels)
    if (myEffectContainer && myEffectContainer->IsAlive(locDrop.myModel))
      locDrop.myModel->MarkFinished();
  myDropModels.RemoveAll();
  myLandedDropModels.RemoveAll();
  // Only the value behind the pointer is changed; the unit does not free it.
  if (myLinkedRecord)
    *myLinkedRecord = false;
  if (myFeedbackSound)
    KS2_Sound::Destroy(myFeedbackSound);
  myFeedbackSound = nullptr;
  if (myAttachedSound)
    KS2_Sound::Destroy(myAttachedSound);
  myAttachedSound = nullptr;
}

void SYP_Unit::ComputeExperienceLevel()
{
  const int locCount = myUnitType ? myUnitType->GetNumExperienceLevels() : 0;
  // Counts the leading limits that the experience has reached; the level is that count minus one,
  // held between 0 and the last level. With limits 0, 100 and 300, an experience of 150 passes two
  // limits, i stops at 2 and the level is 1. An experience of 500 passes all three and gives 2.
  // The limits must rise, because the loop stops at the first one not reached.
  int i = 0;
  while (i < locCount && !(myExperience < (float)myUnitType->GetExperienceLimit(i)))
    ++i;
  // Below the first threshold the unit is at the first level, not at -1.
  myExperienceLevel = i == locCount ? (locCount > 0 ? locCount - 1 : 0) : (i > 0 ? i - 1 : 0);
}

// ---- Persistence -------------------------------------------------------------------------------

bool SYP_Unit::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  // Orders are written front to back. The first failure ends the loop, and the caller is told that
  // the save is incomplete.
  for (QueuedOrder* locOrder : myQueuedOrders)
    if (!aLump.PersistDynamicMember(locQueuedOrderTypeName, locOrder->GetKey()))
      return false;
  return true;
}

bool SYP_Unit::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != locQueuedOrderTypeName)
    return false;
  // Only the key is needed here: the order's constructor registers its fields and loads its type
  // and position under that key. The queue gets its order from the sequence of these calls.
  myQueuedOrders.Add(new QueuedOrder(aMember.myKey));
  return true;
}

// ---- Building the unit ---------------------------------------------------------------------------

bool SYP_Unit::Setup(ZAVP_UnitFeedbackManager* aUnitFeedback)
{
  // The unit joins the fog manager only after Infest has succeeded, because its view range and eye
  // height are read there. After a failure the unit has not been added.
  if (!Infest(aUnitFeedback))
    return false;
  if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
    locFog->AddUnit(this);
  return true;
}

namespace
{
  // The type names of the parasite list's members, hashed once.
  struct InfestNames
  {
    // These strings have to match the type names in the unit data letter for letter. An entry
    // whose hash matches none of them is passed over in Infest without an error.
    uint32_t mySquad = KC_Adler32Hash("Squad");
    uint32_t myAmphibiousTankMover = KC_Adler32Hash("AmphibiousTankMover");
    uint32_t myTankMover = KC_Adler32Hash("TankMover");
    uint32_t myVehicleMover = KC_Adler32Hash("VehicleMover");
    // The four names are treated alike: such an entry supplies only myDirectControlSpeed and
    // creates no mover.
    uint32_t myDirectControl[4] = {KC_Adler32Hash("TankDirectControlMover"),
                                   KC_Adler32Hash("VehicleDirectControlMover"),
                                   KC_Adler32Hash("CopterDirectControlMover"),
                                   KC_Adler32Hash("InfantryDirectControlMover")};
    uint32_t myTankNonMover = KC_Adler32Hash("TankNonMover");
    uint32_t myInfantryMover = KC_Adler32Hash("InfantryMover");
    uint32_t myInfantryNonMover = KC_Adler32Hash("InfantryNonMover");
    uint32_t mySteeringMover = KC_Adler32Hash("SteeringMover");
    uint32_t myCopterMover = KC_Adler32Hash("CopterMover");
    uint32_t myPythonMover = KC_Adler32Hash("PythonMover");
    uint32_t myMultipleShooter = KC_Adler32Hash("MultipleShooter");
    uint32_t myContainer = KC_Adler32Hash("Container");
    uint32_t myContainable = KC_Adler32Hash("Containable");
    uint32_t myCPCContainable = KC_Adler32Hash("CPC_Containable");
    uint32_t myResident = KC_Adler32Hash("Resident");
    uint32_t myLandable = KC_Adler32Hash("Landable");
    uint32_t myRepairer = KC_Adler32Hash("Repairer");
    uint32_t myStealth = KC_Adler32Hash("Stealth");
    uint32_t myArmor = KC_Adler32Hash("Armor");
    uint32_t mySeer = KC_Adler32Hash("Seer");
    uint32_t myControlPointContainer = KC_Adler32Hash("ControlPointContainer");
    uint32_t myDirectFireMode = KC_Adler32Hash("DirectFireMode_Parasite");
    uint32_t myBlower = KC_Adler32Hash("Blower");
    uint32_t myEngineSoundSource = KC_Adler32Hash("EngineSoundSource");
    uint32_t myAimerSoundSource = KC_Adler32Hash("AimerSoundSource");
    uint32_t myBridgeLayer = KC_Adler32Hash("BridgeLayer");
    uint32_t mySpecialAbility = KC_Adler32Hash("SpecialAbility");
    uint32_t myLandPath = KC_Adler32Hash("LAND_PATH");
    uint32_t myLandWoodPath = KC_Adler32Hash("LAND_WOOD_PATH");
    uint32_t myLandWaterPath = KC_Adler32Hash("LAND_WATER_PATH");
    uint32_t myAirPath = KC_Adler32Hash("AIR_PATH");
  };

  const InfestNames& locInfestNames()
  {
    // Built on the first call and kept, so the names are not hashed again for each unit.
    static const InfestNames ourNames;
    return ourNames;
  }
}

bool SYP_Unit::Infest(ZAVP_UnitFeedbackManager* aUnitFeedback)
{
  ReadTypeValues();
  // Has to come before the list is read: a spring mover takes its physics representation from
  // myVisualRep, with no check for null.
  if (!InitVisualRep(myUnitType ? myUnitType->GetRepNode() : nullptr))
    return false;
  const Zek* locList = myUnitType ? myUnitType->GetParasites() : nullptr;
  const int locTypeId = myUnitType ? myUnitType->GetIndex() : -1;
  const InfestNames& n = locInfestNames();
  // A type without a list counts as zero entries; the unit is then built with just its visual
  // representation.
  const int locCount = locList ? locList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = locList->GetMember((unsigned)i);
    if (!locMember)
      continue;
    const uint32_t locHash = locMember->GetTypeHash();
    if (locHash == n.mySquad)
    {
      // The first unit of a squad without a leader leads it.
      SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(mySquadId);
      // The whole squad is searched for a leader flag. GetLeader would not do here, since it falls
      // back to the first entry and so can name a unit that does not carry the flag. An unknown
      // squad has no leader, so this unit takes the flag.
      bool locHasLeaderFlag = false;
      for (int k = 0; locSquad && k < locSquad->Count(); ++k)
        if (SYP_Unit* locOther = locSquad->GetUnit(k); locOther && locOther->mySquadLeaderFlag)
          locHasLeaderFlag = true;
      if (!locHasLeaderFlag)
        mySquadLeaderFlag = true;
      if (SYP_SquadContainer::ourLocalSquads &&
          !SYP_SquadContainer::ourLocalSquads->InitSquadFeedback(mySquadId, locMember, locTypeId))
        return false;
    }
    // The mover entries: which mover, and the path type and navigation mesh
    // it gives the unit.
    enum
    {
      MOVER_NONE,
      MOVER_SPRING,
      MOVER_INFANTRY,
      MOVER_COPTER,
      MOVER_SCRIPT,
    };
    int locMoverKind = MOVER_NONE;
    bool locNonMoverFlag = false;
    // Every branch that picks a mover kind also sets both values. The -1 defaults reach the unit
    // only where a branch sets -1 itself, as the copter does for its mesh.
    int locPath = -1, locMesh = -1;
    // The path numbers are the ones the script mover's names map to further down: 0 is
    // LAND_WOOD_PATH, 1 LAND_PATH, 2 LAND_WATER_PATH and 3 AIR_PATH. Infantry thus gets 0, tanks
    // and vehicles 1, amphibious tanks 2 and copters 3. The steering mover uses 4, which has no
    // name in that list, together with mesh 1.
    if (locHash == n.myAmphibiousTankMover)
      locMoverKind = MOVER_SPRING, locPath = 2, locMesh = 2;
    else if (locHash == n.myTankMover || locHash == n.myVehicleMover)
      locMoverKind = MOVER_SPRING, locPath = 1, locMesh = 1;
    else if (locHash == n.myDirectControl[0] || locHash == n.myDirectControl[1] || locHash == n.myDirectControl[2] ||
             locHash == n.myDirectControl[3])
      myDirectControlSpeed = locMember->GetMemberValueFloat("mySpeed", 2);
    else if (locHash == n.myTankNonMover)
      locMoverKind = MOVER_SPRING, locNonMoverFlag = true, locPath = 1, locMesh = 1;
    else if (locHash == n.myInfantryMover)
      locMoverKind = MOVER_INFANTRY, locPath = 0, locMesh = 0;
    else if (locHash == n.myInfantryNonMover)
      locMoverKind = MOVER_INFANTRY, locNonMoverFlag = true, locPath = 0, locMesh = 0;
    else if (locHash == n.mySteeringMover)
      locMoverKind = MOVER_SPRING, locPath = 4, locMesh = 1;
    else if (locHash == n.myCopterMover)
      locMoverKind = MOVER_COPTER, locPath = 3, locMesh = -1;
    else if (locHash == n.myPythonMover)
    {
      locMoverKind = MOVER_SCRIPT, locMesh = 0;
      const char* locPathName = locMember->GetMemberValue("myPathType", 2);
      const uint32_t locPathHash = KC_Adler32Hash(locPathName ? locPathName : "");
      // A missing or unknown name leaves the path type as it was, at first the one from the unit
      // type. The mesh index is 0 for a script mover whatever its path is.
      locPath = locPathHash == n.myLandPath       ? 1
                : locPathHash == n.myLandWoodPath  ? 0
                : locPathHash == n.myLandWaterPath ? 2
                : locPathHash == n.myAirPath       ? 3
                                                   : myPathType;
    }
    if (locMoverKind != MOVER_NONE)
    {
      // A second real mover is logged and skipped, and the unit is still built. A non-mover passes
      // this test even when a mover exists, since it never takes the myMover slot.
      if (!locNonMoverFlag && myMover)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a mover already (!myMover)", (unsigned)myUnitId);
        continue;
      }
      // A mover without a definition (the non-movers) follows the unit but
      // takes no speed and is not the unit's mover.
      const Zek* locDefinition = locNonMoverFlag ? nullptr : locMember;
      SYP_Mover* locMover = nullptr;
      switch (locMoverKind)
      {
        case MOVER_SPRING:
        {
          ZAVP_SpringMover* locSpring = new ZAVP_SpringMover(this);
          // Handed over before Init, so the representation is already known when the mover sets
          // itself up.
          locSpring->SetPhysRep(myVisualRep->GetPhysRep());
          if (locSpring->Init(locDefinition))
            locMover = locSpring;
          else
            delete locSpring;
          break;
        }
        case MOVER_INFANTRY:
        {
          SYP_InfantryMover* locInfantry = new SYP_InfantryMover(this);
          if (locInfantry->Init(locDefinition))
            locMover = locInfantry;
          else
            delete locInfantry;
          break;
        }
        case MOVER_COPTER:
        {
          SYP_CopterMover* locCopter = new SYP_CopterMover(this);
          if (locCopter->Init(locDefinition))
            locMover = locCopter;
          else
            delete locCopter;
          break;
        }
        default:
          locMover = SYP_Mover::CreateScriptMover(this, locDefinition);
          break;
      }
      // A mover whose Init failed was deleted above, so nothing is left to clean up here. The
      // failure ends the whole setup; for a non-mover it does so without a log line.
      if (!locMover)
      {
        if (!locNonMoverFlag)
          KC_ERROR("SYP_Unit::Infest(): failed to create mover for unit of type %d", locTypeId);
        return false;
      }
      if (!locNonMoverFlag)
        myMover = locMover;
      // Both kinds go into the owning list, so a non-mover is also activated, reloaded and deleted
      // with the rest although myMover does not point to it.
      AddParasite(locMover);
      // Speed, path type and mesh index are overwritten by each mover entry that gets this far, so
      // the last one in the list decides. The entry's order in the data therefore matters.
      mySpeed = locNonMoverFlag ? 0.0f : locMember->GetMemberValueFloat("mySpeed", 2);
      myPathType = locPath;
      myNavMeshIndex = locMesh;
      continue;
    }
    if (locHash == n.myMultipleShooter)
    {
      // A second shooter entry is ignored without a message, unlike a second mover or container.
      if (!myShooter)
      {
        SYP_MultipleShooter* locShooter =
          SYP_MultipleShooter::Create(this, myEffectContainer, aUnitFeedback, locMember);
        if (!locShooter)
        {
          KC_ERROR("SYP_Unit::Infest(): failed to create shooter for unit of type %d", locTypeId);
          return false;
        }
        // SetShooter also puts the shooter into the parasite list; calling AddParasite here as
        // well would list it twice and delete it twice.
        SetShooter(locShooter);
        locShooter->GetCurrentPrimaryShooter();
      }
    }
    else if (locHash == n.myContainer || locHash == n.myControlPointContainer)
    {
      // Both container kinds compete for the one myContainer slot, so a unit has either an
      // ordinary container or a control point container, whichever entry comes first.
      const bool locControlPointFlag = locHash == n.myControlPointContainer;
      if (myContainer)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a container already (!myContainer)", (unsigned)myUnitId);
        continue;
      }
      SYP_Container* locContainer = locControlPointFlag ? SYP_ControlPointContainer::Create(this, locMember)
                                                        : SYP_Container::Create(this, locMember);
      if (!locContainer)
      {
        if (locControlPointFlag)
          KC_ERROR("SYP_Unit::Infest(): failed to create control point container for unit of type %d", locTypeId);
        else
          KC_ERROR("SYP_Unit::Infest(): failed to create container for unit of type %d", locTypeId);
        return false;
      }
      // As with the shooter, this call also adds the container to the parasite list.
      SetContainer(locContainer);
    }
    else if (locHash == n.myContainable)
      myContainableType = locMember->GetMemberValueInt("myContainableType", 2) + 1;
    else if (locHash == n.myCPCContainable)
    {
      // Stored plus one, like the containable type above: data value 0 becomes 1, and 0 is left to
      // mean that the unit has no such entry. CanBeTransported depends on that for
      // myContainableType.
      myCPCContainableType = locMember->GetMemberValueInt("myCPC_ContainableType", 2) + 1;
      const char* locSlot = locMember->GetMemberValue("myPrefferedCPC_SlotType", 2);
      myPreferredCPCSlotType = KC_Adler32Hash(locSlot ? locSlot : "");
    }
    else if (locHash == n.myResident)
      myIsResidentFlag = true;
    else if (locHash == n.myLandable)
      myIsLandableFlag = true;
    else if (locHash == n.myRepairer)
    {
      // A later Repairer entry replaces the earlier one instead of being refused. The repairer is
      // not added to the parasite list, so the loops over that list do not reach it and the
      // destructor deletes it separately.
      delete myRepairer;
      myRepairer = SYP_Repair::Create(this, locMember);
      myIsRepairerFlag = true;
    }
    else if (locHash == n.myStealth)
    {
      if (myStealth)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a stealth already (!myStealth)", (unsigned)myUnitId);
        continue;
      }
      myStealth = SYP_Stealth::Create(this, locMember);
      if (!myStealth)
      {
        KC_ERROR("SYP_Unit::Infest(): failed to create stealth for unit of type %d", locTypeId);
        return false;
      }
      AddParasite(myStealth);
    }
    else if (locHash == n.myArmor)
    {
      myArmor[DIRECTION_FRONT] = locMember->GetMemberValueFloat("myFrontArmor", 2);
      // The data has one value for both sides, and likewise one for top and bottom, so six
      // directions are filled from four numbers.
      myArmor[DIRECTION_LEFT] = locMember->GetMemberValueFloat("mySideArmor", 2);
      myArmor[DIRECTION_RIGHT] = locMember->GetMemberValueFloat("mySideArmor", 2);
      myArmor[DIRECTION_BACK] = locMember->GetMemberValueFloat("myBackArmor", 2);
      myArmor[DIRECTION_TOP] = locMember->GetMemberValueFloat("myTopBottomArmor", 2);
      myArmor[DIRECTION_BOTTOM] = locMember->GetMemberValueFloat("myTopBottomArmor", 2);
    }
    else if (locHash == n.mySeer)
    {
      myViewRange = locMember->GetMemberValueFloat("myViewRange", 2);
      myEyeHeight = locMember->GetMemberValueFloat("myEyeHeight", 2);
      const float locPerception = locMember->GetMemberValueFloat("myPerceptionRange", 2);
      // The larger of the two ranges counts: a view range of 100 with a perception range of 120
      // gives 120, while a perception range of 80 leaves it at 100.
      if (locPerception > myViewRange)
        myViewRange = locPerception;
    }
    else if (locHash == n.myBlower)
    {
      // Blowers, like most of the optional parts, follow one pattern: a duplicate entry is logged
      // and skipped, but a part that cannot be created fails the whole setup.
      if (myBlower)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a blower already (!myBlower)", (unsigned)myUnitId);
        continue;
      }
      myBlower = SYP_Blower::Create(this, locMember);
      if (!myBlower)
      {
        KC_ERROR("SYP_Unit::Infest(): failed to create blower for unit of type %d", locTypeId);
        return false;
      }
      AddParasite(myBlower);
    }
    else if (locHash == n.myEngineSoundSource || locHash == n.myAimerSoundSource)
    {
      const bool locEngineFlag = locHash == n.myEngineSoundSource;
      if (locEngineFlag ? myEngineSoundSource != nullptr : myAimerSoundSource != nullptr)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has that sound source already", (unsigned)myUnitId);
        continue;
      }
      // Holds whichever source is made through its common base, so the null check and the
      // registration below serve both. The typed member is set in the same assignment, for
      // SetActive to use later.
      SYP_UnitParasite* locSource = nullptr;
      if (locEngineFlag)
        locSource = myEngineSoundSource = SYP_EngineSoundSource::Create(this, locMember);
      else
        locSource = myAimerSoundSource = SYP_AimerSoundSource::Create(this, locMember);
      if (!locSource)
      {
        if (locEngineFlag)
          KC_ERROR("SYP_Unit::Infest(): failed to create enginesoundsource for unit of type %d", locTypeId);
        else
          KC_ERROR("SYP_Unit::Infest(): failed to create aimersoundsource for unit of type %d", locTypeId);
        return false;
      }
      AddParasite(locSource);
    }
    else if (locHash == n.myDirectFireMode)
    {
      if (myDirectFireModeParasite)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a direct-fire parasite already", (unsigned)myUnitId);
        continue;
      }
      myDirectFireModeParasite = ZAVP_DirectFireModeParasite::Create(this, locMember);
      // SetDirectControl looks at this flag and not at the parasite pointer, so a unit without the
      // entry never enters direct control.
      myHasDirectFireModeFlag = true;
      if (!myDirectFireModeParasite)
      {
        KC_ERROR("SYP_BridgeLayer::Infest(): failed to create myDirectFireControlParasite for unit of type %d",
                 locTypeId);
        return false;
      }
      AddParasite(myDirectFireModeParasite);
    }
    else if (locHash == n.myBridgeLayer)
    {
      if (myBridgeLayer)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a bridge layer already (!myBridgeLayer)", (unsigned)myUnitId);
        continue;
      }
      myBridgeLayer = SYP_BridgeLayer::Create(this, locMember);
      myIsBridgeLayerFlag = true;
      if (!myBridgeLayer)
      {
        KC_ERROR("SYP_BridgeLayer::Infest(): failed to create bridge layer for unit of type %d", locTypeId);
        return false;
      }
      AddParasite(myBridgeLayer);
    }
    else if (locHash == n.mySpecialAbility)
    {
      if (mySpecialAbilityParasite)
      {
        KC_ERROR("SYP_Unit::Infest(): unit %u has a special ability already (!mySpecialAbilityParasite)",
                 (unsigned)myUnitId);
        continue;
      }
      mySpecialAbilityParasite = ZAVP_SpecialAbility::Create(this, locMember);
      if (!mySpecialAbilityParasite)
      {
        KC_ERROR("SYP_Unit::Infest(): failed to create ZAVG_SpecialAbility");
        return false;
      }
      AddParasite(mySpecialAbilityParasite);
    }
  }
  const Zek* locData = SYCO_Directory::GetZavData();
  // Applied after the loop, because the mover entries assign mySpeed and would overwrite an
  // earlier scaling. A speed of 10 with a modifier of 1.5 becomes 15; without the setting the
  // speed stays as read. myDirectControlSpeed is not scaled.
  if (locData && locData->GetMember("mySpecialSpeedModifier.myMoverSpeedModifier", 2))
    mySpeed *= locData->GetMemberValueFloat("mySpecialSpeedModifier.myMoverSpeedModifier", 2);
  // Activation waits until the whole list has been read, so that when the first part wakes up all
  // the others have been created.
  for (SYP_UnitParasite* locParasite : myParasites)
    locParasite->SetActive(true);
  return true;
}

bool SYP_Unit::InitVisualRep(const void* aDefinition)
{
  if (!myVisualRep)
  {
    SYP_VisualRep* locRep = SYP_VisualRep::Create(this, aDefinition);
    // SetVisualRep takes over the object. The test below therefore covers both a failed creation
    // and a representation that was not accepted.
    if (locRep)
      SetVisualRep(locRep, locRep->HasPhysRep());
  }
  if (!myVisualRep)
  {
    KC_DEBUG("failed to create visualrep for unit of type %d", myUnitType ? myUnitType->GetIndex() : -1);
    return false;
  }
  return true;
}

void SYP_Unit::SetVisualRep(SYP_VisualRep* aVisualRep, bool aHasPhysRepFlag)
{
  // The unit accepts one representation in its lifetime. The argument is owned by the unit as soon
  // as the call is made, so a refused one is deleted and the caller must not use it again.
  if (!aVisualRep || myVisualRep)
  {
    KC_ERROR("SYP_Unit::SetVisualRep(): the unit %u has a visual representation already", (unsigned)myUnitId);
    delete aVisualRep;
    return;
  }
  myVisualRep = aVisualRep;
  myHasPhysRepFlag = aHasPhysRepFlag;
  aVisualRep->SetHasPhysRep(aHasPhysRepFlag);
  // The visual representation is always the first parasite.
  myParasites.Add(aVisualRep);
  // Add put the new entry at the end; the others now move up one place, from the back so that none
  // is overwritten before it is copied. With M and S in the list and V added, the steps are M S V,
  // then M M S, and finally V M S.
  for (int i = myParasites.Count() - 1; i > 0; --i)
    myParasites[i] = myParasites[i - 1];
  myParasites[0] = aVisualRep;
}

void SYP_Unit::AddParasite(SYP_UnitParasite* aParasite)
{
  if (aParasite)
    myParasites.Add(aParasite);
}

void SYP_Unit::SetMover(SYP_Mover* aMover)
{
  // The first mover stays. Ownership passes to the unit in either case, so a refused mover is
  // deleted here; SetShooter and SetContainer work the same way.
  if (myMover)
  {
    KC_ERROR("SYP_Unit::SetMover(): unit %u has one already (!myMover); the new one is dropped", (unsigned)myUnitId);
    delete aMover;
    return;
  }
  myMover = aMover;
  AddParasite(aMover);
}

void SYP_Unit::SetShooter(SYP_MultipleShooter* aShooter)
{
  if (myShooter)
  {
    KC_ERROR("SYP_Unit::SetShooter(): unit %u has one already (!myShooter); the new one is dropped", (unsigned)myUnitId);
    delete aShooter;
    return;
  }
  myShooter = aShooter;
  AddParasite(aShooter);
}

void SYP_Unit::SetContainer(SYP_Container* aContainer)
{
  if (myContainer)
  {
    KC_ERROR("SYP_Unit::SetContainer(): unit %u has one already (!myContainer); the new one is dropped", (unsigned)myUnitId);
    delete aContainer;
    return;
  }
  myContainer = aContainer;
  AddParasite(aContainer);
}

// ---- Game-object operations ----------------------------------------------------------------------

bool SYP_Unit::Init()
{
  // The unit's parts are made by Setup; this inherited entry point does nothing and reports
  // failure.
  return false;
}

void SYP_Unit::SetState(ZAVO_State* aState, float aTransitionTime)
{
  if (!aState)
  {
    KC_ERROR("SYP_Unit::SetState(): state is (null)");
    return;
  }
  const int locKind = aState->GetAnimationState();
  // A state without an animation of its own leaves the current kind alone, so the next state that
  // has one still finds the right kind to make its transition from.
  if (locKind != ZAVO_State::ANIMATION_NONE)
  {
    const int locOldKind = myAnimationKind;
    myAnimationKind = locKind;
    if (locKind != locOldKind)
    {
      // Something new to do: no idle animation for a while.
      if (myVisualRep)
        myVisualRep->ResetIdleTimer(KI_Time::ourCurrentTime);
      // The transition depends on both kinds, which is why the old one was kept before the
      // assignment. Without an animation table no transition is played, but the change is still
      // flagged.
      const char* locName = myAnimationTable ? ZAVP_AnimationTable::GetTransitionAnimation(locKind, locOldKind) : nullptr;
      if (myVisualRep && locName)
        myVisualRep->PlayAnimation(locName);
      myAnimationChangedFlag = true;
    }
  }
  // Has to be read before the base class switches states, because IsStateHurried asks the current
  // state. Read later, both values would be equal and the motion mode would never change.
  const bool locWasHurried = IsStateHurried();
  ZAVO_GameObject::SetState(aState, aTransitionTime);
  // Only these two modes follow the state's speed. Another mode, such as the one SetExitDirection
  // sets, is not disturbed by a state change.
  if (myMotionMode == MOTION_NORMAL || myMotionMode == MOTION_HURRIED)
  {
    const bool locHurried = IsStateHurried();
    if (locHurried != locWasHurried)
    {
      myMotionMode = locHurried ? MOTION_HURRIED : MOTION_NORMAL;
      if (myVisualRep)
        myVisualRep->RefreshAnimation();
    }
  }
  if (aState->HasCollision() && aState->GetCollision().GetObject())
  {
    SetCollisionInstance(aState->GetCollision());
    // The new collision instance does not yet have the unit's place or heading; setting the same
    // position again gives it both.
    SetPosition(*GetPosition());
  }
}

void SYP_Unit::SetPosition(const KC_Vector3f& aPosition)
{
  myPosition = aPosition;
  const bool locDetached =
    myVisualRep && myVisualRep->GetModelTransform() && (myVisualRep->GetTransformFlags() & TRANSFORM_DETACHED) != 0;
  // The last shown position stands still while the unit is frozen or its model is detached,
  // although myPosition goes on following the real unit.
  if (!IsFrozen() && !locDetached)
    myLastShownPosition = aPosition;
  ZAVP_GameObject_Static::SetPosition(aPosition);
  const float locCos = std::cos(myHeading);
  const float locSin = std::sin(myHeading);
  myCollisionObject.SetPosition(aPosition);
  // A turn about the y axis by the heading. The third vector, (sin, 0, cos), is the way the unit
  // faces: heading 0 gives the identity and faces along z, a quarter turn faces along x. The
  // heading must be up to date before SetPosition is called.
  myCollisionObject.SetOrientation(KC_Matrix33(KC_Vector3f(locCos, 0.0f, -locSin), KC_Vector3f(0.0f, 1.0f, 0.0f),
                                               KC_Vector3f(locSin, 0.0f, locCos)));
}

bool SYP_Unit::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal)
{
  return myCollisionObject.GetObject() && myCollisionObject.IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

bool SYP_Unit::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved)
{
  // Bit 0 of the category asks for units to be passed over. An excluded unit is not hit either, so
  // a line goes straight through units that are hidden or inside a closed transport.
  if (IsExcluded() || GetExcludeStack() > 0 || (aCategory & 1) != 0)
    return false;
  return ZAVP_GameObject_Static::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, anOutMaterial, aCategory,
                                               aReserved);
}

bool SYP_Unit::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved)
{
  if (IsExcluded() || GetExcludeStack() > 0 || (aCategory & 1) != 0)
    return false;
  return ZAVP_GameObject_Static::TestLine(aFrom, aTo, aCategory, aReserved);
}

bool SYP_Unit::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal, uint32_t aFlags, const ZAVO_GameObject* anIgnored)
{
  // The ignored object is typically compared against every unit a line meets; when it is this one,
  // the line passes through. Bit 0 of the flags again leaves units out altogether.
  if (anIgnored == static_cast<const ZAVO_GameObject*>(this) || GetExcludeStack() > 0 || (aFlags & 1u) != 0)
    return false;
  // With bit 1 or bit 2 set, units on the ignored object's team do not stop the line either.
  // Without an ignored object there is no team to compare, and these bits have no effect.
  if ((aFlags & 6u) != 0 && anIgnored && anIgnored->GetTeam() == GetTeam())
    return false;
  uint32_t locMaterial = 0;
  return ZAVP_GameObject_Static::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, locMaterial, 0, 0);
}

bool SYP_Unit::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aFlags,
                        const ZAVO_GameObject* anIgnored)
{
  if (anIgnored == static_cast<const ZAVO_GameObject*>(this) || GetExcludeStack() > 0 || (aFlags & 1u) != 0)
    return false;
  if ((aFlags & 6u) != 0 && anIgnored && anIgnored->GetTeam() == GetTeam())
    return false;
  return ZAVP_GameObject_Static::TestLine(aFrom, aTo, 0, 0);
}

int SYP_Unit::OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
                    const KC_Vector3f& aSecondVector, uint32_t aMaterial, SYP_IEffectContainer* aContainer)
{
  return OnHitAndDent(myVisualRep ? myVisualRep->GetModel() : nullptr, anEffectSet, aPosition, aFirstVector,
                      aSecondVector, aMaterial, aContainer);
}

void SYP_Unit::NoteAttacker(SYP_Unit* anAttacker)
{
  if (SYP_UnitServices::ourUnitGrid)
    SYP_UnitServices::ourUnitGrid->Mark(myPosition, ACTIVITY_RADIUS);
  // Remembered for SetHealth, which passes it to the under-attack feedback; the attacker has to be
  // noted before the damage for the two to belong together. An attacker that is unknown or has no
  // type counts as infantry.
  myLastAttackerType = anAttacker && anAttacker->myUnitType ? anAttacker->myUnitType->GetCombinedType()
                                                            : (int)SYCO_UnitType::COMBINED_INFANTRY;
}

const KC_Matrix44* SYP_Unit::GetTransform() const
{
  return myVisualRep ? myVisualRep->GetModelTransform() : nullptr;
}

const void* SYP_Unit::GetModelData() const
{
  return myVisualRep ? myVisualRep->GetModel() : nullptr;
}

// ---- Events ------------------------------------------------------------------------------------------

void SYP_Unit::Frame(const KC_Vector3f& aPosition, float aHeading, float aValue1, float aValue2, float aValue3,
                     uint8_t aNumShooters, const SYCO_ShooterFrameState* someAims)
{
  // The two older positions move along before SetPosition replaces the current one; in another
  // order one of the three would be lost.
  myOlderPosition = myPreviousPosition;
  myPreviousPosition = myPosition;
  const float locNow = KI_Time::ourCurrentTime;
  if (aPosition != myPosition)
  {
    // Speed is the distance moved divided by the time since the previous call: 3 units in 0.1
    // seconds give 30. If no time has passed the last speed is kept, which avoids a division by
    // zero.
    const float locElapsed = locNow - mySpeedTracker.myTime;
    if (locElapsed > 0.0f)
      mySpeedTracker.mySpeed = (aPosition - myPosition).Length() / locElapsed;
  }
  else
    mySpeedTracker.mySpeed = 0.0f;
  // The time is also taken when the unit stood still, so that the first step after a stop is not
  // spread over the whole pause.
  mySpeedTracker.myTime = locNow;
  // Set before SetPosition, which turns the collision object by this member.
  myHeading = aHeading;
  SetPosition(aPosition);
  myFrameValue1 = aValue1;
  myFrameValue2 = aValue2;
  myFrameValue3 = aValue3;
  // With a mover, the mover places the model. Without one the model is put directly at the
  // position, turned by the heading alone and with no tilt.
  if (!myMover)
  {
    if (myVisualRep)
    {
      myVisualRep->SetPosition(aPosition);
      myVisualRep->SetOrientation(aHeading, 0.0f, 0.0f);
    }
    else
      KC_ERROR("SYP_Unit::Frame(): unit %u has no visual representation (myVisualRep)", (unsigned)myUnitId);
  }
  else
    myMover->PlaceVisualRep(aPosition, aHeading);
  // The aim time moves only when SetAimAll returns true, so it tells when the aim was last
  // accepted and not when the last frame came.
  if (myShooter && myShooter->SetAimAll(aNumShooters, someAims))
    myLastAimTime = locNow;
}

void SYP_Unit::SetHealth(int aHealth, int aDirection, bool aLocalFlag)
{
  const int locOld = myHealth;
  const int locMaximum = myUnitType ? myUnitType->GetHealth() : 0;
  const float locNow = KI_Time::ourCurrentTime;
  if (aHealth < locOld)
  {
    if (SYP_UnitServices::ourUnitGrid)
      SYP_UnitServices::ourUnitGrid->Mark(myPosition, ACTIVITY_RADIUS);
    if (SYP_UnitServices::ourCombatGrid)
      SYP_UnitServices::ourCombatGrid->MarkCombat(myPosition, ZAVP_CombatGrid::HIT_RADIUS);
    // Feedback needs a loss of more than 5 percent of full health and a unit that survives. At
    // 1000 full health, a loss of 40 stays quiet and a loss of 60 is reported.
    if ((float)(locOld - aHealth) > 0.05f * (float)locMaximum && aHealth > 0)
    {
      ZAVP_UnitFeedbackManager* locFeedback = SYP_UnitServices::ourUnitFeedback;
      if (locFeedback)
      {
        // The under-attack message is limited to the local player's own units that are not being
        // carried. NoteDamage is told about every unit that gets here.
        if (myOwner && myOwner == myLocalPlayerInfo && !GetTransport())
          locFeedback->PlayUnderAttack(this, myLastAttackerType);
        locFeedback->NoteDamage(this);
      }
    }
    myDamageBlinkFlag = true;
    myDamageBlinkStart = locNow;
    myDamageBlinkDuration = DAMAGE_BLINK_TIME;
    if (aHealth <= 0)
      DetachPostEffects();
    else
    {
      // A hundred points of damage make a strength of 1. A loss of 30 gives 0.3 and no push, 150
      // gives 1.5, and 900 would give 9 but is capped at 4.
      float locStrength = (float)(locOld - aHealth) * 0.01f;
      if (locStrength > 0.4f)
      {
        if (locStrength > 4.0f)
          locStrength = 4.0f;
        float locAngle;
        // The push goes away from the side that was hit: a hit in front adds about half a turn to
        // the heading and drives the unit backwards, a hit from behind drives it forwards. Left
        // and right add about a quarter and three quarters of a turn.
        switch (aDirection)
        {
          case DIRECTION_FRONT:
            locAngle = myHeading + 3.1415f;
            break;
          case DIRECTION_LEFT:
            locAngle = myHeading + 1.57075f;
            break;
          case DIRECTION_RIGHT:
            locAngle = myHeading + 4.7122498f;
            break;
          case DIRECTION_BACK:
            locAngle = myHeading;
            break;
          default:
            // Hits from above or below, and unknown directions, have no horizontal side, so the
            // unit is shoved in a random direction.
            locAngle = KC_Misc::RandomFloat01() * 6.283f;
            break;
        }
        if (myMover)
          myMover->Push(KC_Vector3f(std::sin(locAngle), 0.0f, std::cos(locAngle)), locStrength);
      }
    }
    myWasHitFlag = true;
    myLastHitDirection = aDirection;
    // While the notice is still running, further hits do not extend it; a new period starts only
    // after the last one has ended.
    if (aLocalFlag && locNow > myUnderAttackNoticeTime)
      myUnderAttackNoticeTime = locNow + UNDER_ATTACK_NOTICE_TIME;
  }
  // A transport falling to a quarter of its health: its first occupant's
  // squad calls to get out.
  const float locQuarter = 0.25f * (float)locMaximum;
  // True only in the call that takes the health across the mark. With 400 full health the mark is
  // 100: going from 120 to 90 plays the sound, going on from 90 to 60 does not. After repairs
  // above the mark it can play again.
  if (myContainer && myContainer->GetOccupants().Count() > 0 && myContainer->GetOccupants()[0] &&
      (float)locOld > locQuarter && locQuarter >= (float)aHealth)
  {
    SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(myContainer->GetOccupants()[0]->GetSquadId());
    if (KS2_Sound* locVoice = locSquad ? locSquad->GetGetOutOfHereSound() : nullptr)
    {
      locVoice->myPosition = myPosition;
      locVoice->Play(true, 0.3f, 1);
    }
  }
  // Stored only now, so during the feedback calls above myHealth still holds the value from before
  // the hit.
  myHealth = aHealth;
  if (myVisualRep)
    myVisualRep->UpdateDamage(aHealth);
  else
    KC_ERROR("SYP_Unit::SetHealth(): unit %u has no visual representation (myVisualRep)", (unsigned)myUnitId);
}

void SYP_Unit::SetTeam(int aTeam)
{
  if (aTeam != myTeam)
  {
    myTeam = aTeam;
    // The fog manager is reset only on a real change; setting the same team again costs nothing.
    if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
      locFog->ResetUnit(this);
  }
}

void SYP_Unit::SetExperienceLevel(uint8_t aLevel)
{
  // The level is taken directly and not worked out from myExperience, so the two can differ until
  // ComputeExperienceLevel runs again.
  myExperienceLevel = aLevel < MAX_EXPERIENCE_LEVEL ? (int)aLevel : (int)MAX_EXPERIENCE_LEVEL;
}

int SYP_Unit::SetMoveTarget(const KC_Vector3f& aPosition)
{
  myMoveTarget = aPosition;
  return myMover ? myMover->MoveTargetChanged() : 0;
}

void SYP_Unit::SetLongMoveTarget(float anX, float aZ)
{
  myLongMoveTarget[0] = anX;
  myLongMoveTarget[1] = aZ;
  const float locDx = anX - myPosition.x;
  const float locDz = aZ - myPosition.z;
  // Measured on the ground plane with squared lengths, so height does not count and no square root
  // is needed.
  myLongMoveFlag = locDx * locDx + locDz * locDz >= LONG_MOVE_DISTANCE2;
}

bool SYP_Unit::SwitchShooter(uint8_t aShooterNumber, void*)
{
  if (!myShooter)
    return false;
  myShooter->SelectPrimaryShooter(aShooterNumber);
  return true;
}

bool SYP_Unit::SetDirectControl(bool aFlag)
{
  // A unit without direct fire mode keeps its flag as it is, yet the call still reports success.
  if (myHasDirectFireModeFlag)
    myDirectControlFlag = aFlag;
  return true;
}

bool SYP_Unit::AddQueuedOrder(int aKind, const KC_Vector3f& aPosition)
{
  QueuedOrder* locOrder = new QueuedOrder(aKind, aPosition);
  if (!myQueuedOrders.Add(locOrder))
  {
    // The queue owns its orders; one it did not take would otherwise have no owner.
    delete locOrder;
    return false;
  }
  return true;
}

void SYP_Unit::RemoveFirstQueuedOrder()
{
  if (myQueuedOrders.Count() == 0)
    return;
  // Deleted before its slot is removed, as the pointer is lost once the slot is gone.
  delete myQueuedOrders[0];
  myQueuedOrders.RemoveAtIndex(0);
}

void SYP_Unit::ClearQueuedOrders()
{
  myQueuedOrders.DeleteAll();
}

void SYP_Unit::SetExitDirection(float anA, float aB)
{
  if (!CanBeTransported())
    return;
  if (myVisualRep)
  {
    myVisualRep->SetDirection(locExitDirection(anA, aB));
    myVisualRep->PlayAnimationKind(SYP_VisualRep::ANIM_LEAVE_TRANSPORT);
  }
  // The mode is changed before RefreshAnimation is called, so the refresh comes with the leaving
  // mode in force. The flags and the mode are set even for a unit without a visual representation.
  myExitingFlag = true;
  myMotionMode = MOTION_LEAVING_TRANSPORT;
  if (myVisualRep)
    myVisualRep->RefreshAnimation();
  myLeavingTransportFlag = true;
}

void SYP_Unit::PlayIdleAnimation()
{
  if (CanBeTransported() && myVisualRep)
    myVisualRep->PlayAnimationKind(SYP_VisualRep::ANIM_STND);
}

int SYP_Unit::AddSplineDropModel(const char* aModelFile, const KC_Vector3f& anOffset, float anA, float aB)
{
  if (!aModelFile || !aModelFile[0] || !myEffectContainer)
    return -1;
  // The model starts at the unit's position plus the offset, and the offset is stored with it. The
  // effect container creates the model and goes on owning it, which is why the destructor only
  // marks it as finished.
  SYP_GenericModel* locModel = myEffectContainer->CreateGenericModel(aModelFile, myPosition + anOffset,
                                                                     KC_Vector3f(0.0f, 0.0f, 1.0f), 1.0f, nullptr, -1);
  if (!locModel)
  {
    KC_ERROR("SYP_Unit::StartHoveringDownSpline(float aTime, const char* aModelFile): Failed to create spline model "
             "file %s",
             aModelFile);
    return -1;
  }
  locModel->SetDirection(locExitDirection(anA, aB));
  locModel->PlayAnimation("WALK");
  DropModel locDrop = {locModel, anOffset};
  const bool locAdded = myDropModels.Add(locDrop);
  myDropModelsActiveFlag = true;
  // The result has three values: 1 when the model is listed, 0 when it was made but could not be
  // listed, and -1 when there is no model at all.
  return locAdded ? 1 : 0;
}

void SYP_Unit::SetBlinking(bool aFlag)
{
  if (SYP_UnitServices::ourNoBlinkFlag)
    aFlag = false;
  if (!myVisualRep)
    return;
  SY3D_Rep* locModel = myVisualRep->GetModel();
  if (aFlag)
  {
    // The hidden interface and a model that is not shown only prevent a blink from starting.
    // Switching it off skips these tests, so a pulse that is already running can always be ended.
    if (ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetHideFlag())
      return;
    if (!locModel || !locModel->IsShown())
      return;
    locModel->SetAlphaPulse(true, 0.4f, 1.0f, 0.0f);
  }
  else if (locModel)
    locModel->SetAlphaPulse(false, 0.4f, 1.0f, 0.0f);
}

void SYP_Unit::SetActive(bool aFlag)
{
  // Exclusions are counted, so they change only when the flag does. The constructor's exclusion is
  // the one the first SetActive(true) gives back; a repeated call must not give back another.
  if (aFlag != myActiveFlag)
  {
    myActiveFlag = aFlag;
    PushExclusion(!aFlag);
  }
  // A frozen unit stays faded out and silent even when it is activated; the active flag is
  // remembered all the same.
  const bool locEffective = aFlag && !IsFrozen();
  if (myVisualRep)
    myVisualRep->ShowFaded(locEffective, 1.0f);
  if (myEngineSoundSource)
    myEngineSoundSource->SetActive(locEffective);
  if (myAimerSoundSource)
    myAimerSoundSource->SetActive(locEffective);
}

void SYP_Unit::SetHidden(bool aFlag)
{
  // Not guarded against repeats, so each call with true needs exactly one with false. For a
  // resident unit the building it is in is excluded and released along with it.
  PushExclusion(aFlag);
  if (myIsResidentFlag && myBuildingId != -1 && SYP_UnitServices::ourGetBuildingObject)
    if (ZAVP_GameObject* locBuilding = SYP_UnitServices::ourGetBuildingObject(myBuildingId))
      locBuilding->PushExclusion(aFlag);
}

void SYP_Unit::SetContained(bool anInsideFlag)
{
  if (anInsideFlag)
  {
    // Without a container nothing hides the unit, so leaving must not
    // give back an exclusion: it counts as shown.
    SYP_Unit* locTransport = GetTransport();
    myInsideShowingContainerFlag = true;
    if (locTransport && locTransport->myContainer)
    {
      // The answer is stored for the way out, because the unit may no longer have a transport
      // then. Leaving thus gives back an exclusion exactly when entering took one.
      myInsideShowingContainerFlag = locTransport->myContainer->ShowsOccupants();
      if (!myInsideShowingContainerFlag)
        PushExclusion(true);
    }
  }
  else if (!myInsideShowingContainerFlag)
    PushExclusion(false);
  if (myVisualRep)
    myVisualRep->SetContained(!anInsideFlag);
}

void SYP_Unit::Freeze(bool aFlag)
{
  // Freezing a frozen unit or thawing one that is not frozen changes
  // nothing: the exclusion is taken and given back once.
  if (aFlag == IsFrozen())
    return;
  PushExclusion(aFlag);
  const float locNow = KI_Time::ourCurrentTime;
  if (aFlag)
    myFrozenTime = locNow;
  else
  {
    // The parts' timers are moved on by the time spent frozen: frozen at 100 and thawed at 130, a
    // timer due at 110 becomes due at 140, as if no time had passed.
    const float locDelay = locNow - myFrozenTime;
    for (SYP_UnitParasite* locParasite : myParasites)
      locParasite->DelayTimers(locDelay);
    myFrozenTime = -1.0f;
  }
}

bool SYP_Unit::ReloadParasites()
{
  for (SYP_UnitParasite* locParasite : myParasites)
    locParasite->Reload();
  return true;
}

void SYP_Unit::ReactToNearbyEvent(float aTime)
{
  if (myVisualRep)
    myVisualRep->ReactToNearbyEvent(aTime);
}

void SYP_Unit::UpdateReloadProgress()
{
  if (myShooter)
    myShooter->UpdateReloadProgress();
}

bool SYP_Unit::TakeBuildingChanged()
{
  // Reading also clears the flag, so a change is reported to one caller only.
  const bool locFlag = myBuildingChangedFlag;
  myBuildingChangedFlag = false;
  return locFlag;
}

void SYP_Unit::SetGameModeFlag(bool aFlag)
{
  // The game mode's own query comes with the client's game mode; until then
  // the flag is taken as given.
  myGameModeFlag = aFlag;
}

void SYP_Unit::RequestUnitUpdate()
{
  // Only units of the local player are asked for, and only when a game is running; otherwise the
  // call does nothing.
  if (myOwner && myOwner == myLocalPlayerInfo && ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->RequestUnitUpdate(ZAVP_Root::ourPlayer, myUnitId);
}

void SYP_Unit::NotifyAttacked(SYP_Unit* anAttacker)
{
  ZAVP_UnitFeedbackManager* locFeedback = SYP_UnitServices::ourUnitFeedback;
  if (!locFeedback)
    return;
  // The player hears about attacks on own units from another team or from an unknown attacker, but
  // not about hits from the own team. NoteAttack below is called in all these cases.
  if (myOwner && myOwner == myLocalPlayerInfo &&
      (!anAttacker || !myLocalPlayerInfo || anAttacker->GetTeam() != myLocalPlayerInfo->GetTeam()))
    locFeedback->PlayUnderAttack(this, anAttacker && anAttacker->myUnitType
                                         ? anAttacker->myUnitType->GetCombinedType()
                                         : (int)SYCO_UnitType::COMBINED_INFANTRY);
  locFeedback->NoteAttack(this, anAttacker);
}

void SYP_Unit::SetPCCTexture(const char* aTextureName)
{
  SY3D_Rep* locModel = myVisualRep ? myVisualRep->GetModel() : nullptr;
  if (!aTextureName || !locModel)
    return;
  KR_MainObject* mainObj = locModel->myMainObject;
  KC_ASSERT(mainObj);
  if (!mainObj)
    return;
  char locName[260];
  // Names longer than 259 characters are cut to fit the buffer.
  snprintf(locName, sizeof(locName), "%s", aTextureName);
  // Every bone that draws a mesh takes an instance of the player-colour
  // surface with the texture; one that cannot get it keeps its own.
  for (int b = 0; b < mainObj->GetNumBones(); ++b)
  {
    if (!mainObj->GetChildMesh(b))
      continue;
    if (KR_SurfaceInstance* locInstance = KR_Surface::GetInstanceWithTexture("surfaces/game/unit_pcc.sur", locName))
      mainObj->SetChildSurface(b, locInstance);
  }
}

void SYP_Unit::SetFeedbackSound(KS2_Sound* aSound)
{
  // The unit owns the sound it is given and destroys the previous one. Passing the same sound
  // again must not destroy it, or the member would point to a freed object.
  if (myFeedbackSound && myFeedbackSound != aSound)
    KS2_Sound::Destroy(myFeedbackSound);
  myFeedbackSound = aSound;
}

void SYP_Unit::SetAttachedSound(KS2_Sound* aSound)
{
  if (myAttachedSound && myAttachedSound != aSound)
    KS2_Sound::Destroy(myAttachedSound);
  myAttachedSound = aSound;
}

// ---- Queries -------------------------------------------------------------------------------------------

bool SYP_Unit::IsVisible() const
{
  if (!myVisualRep)
  {
    KC_ERROR("SYP_Unit::IsVisible(): unit %u has no visual representation (myVisualRep)", (unsigned)myUnitId);
    return false;
  }
  return myVisualRep->IsVisible();
}

float SYP_Unit::GetDamageBlink()
{
  const float locNow = KI_Time::ourCurrentTime;
  if (myDamageBlinkFlag && locNow < myDamageBlinkStart + myDamageBlinkDuration)
  {
    // Splits the blink time into three equal cycles and gives the place within the current one,
    // from 0 to just under 1. Halfway through, 0.5 leaves a rest of about 0.167 after one full
    // third, which times 3 is 0.5.
    float locRaw = std::fmod((locNow - myDamageBlinkStart) / myDamageBlinkDuration, 1.0f / 3.0f) * 3.0f;
    if (ourLastDamageBlink > locRaw)
      locRaw = 1.0f - locRaw;
    ourLastDamageBlink = locRaw;
    // Brings the value into the range 0.6 to 1, so 0.5 becomes 0.8. A result of -1 is therefore
    // free to mean that the unit is not blinking.
    return locRaw * 0.4f + 0.6f;
  }
  myDamageBlinkFlag = false;
  return -1.0f;
}

bool SYP_Unit::WasDamaged() const
{
  // The same time test as in GetDamageBlink but without clearing the flag or moving the shared
  // blink value, so it can be asked at any time.
  return myDamageBlinkFlag && KI_Time::ourCurrentTime < myDamageBlinkStart + myDamageBlinkDuration;
}

uint32_t SYP_Unit::GetColour(int anIndex) const
{
  const ZAVP_VisualConfig& locConfig = SYP_ClientLayer::GetVisualConfig();
  // The owner's colour is used only while the unit is still on the owner's team. If its team has
  // changed, the team colour shows whose side it is on now.
  if (myOwner && myOwner->GetTeam() == myTeam)
    return locConfig.GetPlayerColor(myOwner, anIndex);
  return locConfig.GetTeamColor(myTeam, anIndex);
}

float SYP_Unit::GetEffectiveSpeed() const
{
  const ZAVO_State* locState = GetCurrentState();
  // The factors multiply: a speed of 10 in a state with multiplier 1.5 and a modifier of 0.5 gives
  // 7.5. A unit without a state counts as 1.
  return GetSpeed() * (locState ? locState->GetMovementSpeedMultiplier() : 1.0f) * mySpeedModifier;
}

bool SYP_Unit::IsStateHurried() const
{
  const ZAVO_State* locState = GetCurrentState();
  // Exactly 1 does not count as hurried. SetState compares this answer before and after a change
  // of state.
  return locState && locState->GetMovementSpeedMultiplier() > 1.0f;
}

bool SYP_Unit::HasOrder(int anOrder) const
{
  if (!myUnitType)
    return false;
  for (int i = 0; i < SYCO_UnitType::NUM_ORDER_SLOTS; ++i)
    if (myUnitType->GetOrderSlot(i) == anOrder)
      return true;
  return false;
}

int SYP_Unit::GetOrderSlot(int anIndex) const
{
  return myUnitType ? myUnitType->GetOrderSlot(anIndex) : (int)SYCO_UnitType::EMPTY_ORDER_SLOT;
}

int SYP_Unit::GetOrderSlotValue(int anIndex) const
{
  return myUnitType ? myUnitType->GetOrderSlotValue(anIndex) : 0;
}

float SYP_Unit::GetStealthValue() const
{
  return myStealth ? myStealth->GetStealthRange() : 0.0f;
}

SYP_Unit* SYP_Unit::GetTransport() const
{
  // The lookup is a function installed from outside; until it is there the unit counts as not
  // being carried.
  return SYP_UnitServices::ourGetRelated ? SYP_UnitServices::ourGetRelated(myUnitRelations, RELATION_TRANSPORT,
                                                                           nullptr, this)
                                         : nullptr;
}

bool SYP_Unit::IsInfantryInForest() const
{
  const ZAVO_NavMeshManager* locNavMeshes = ZAVO_NavMeshManager::GetInstance();
  return locNavMeshes && myUnitType && myUnitType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY &&
         locNavMeshes->IsInForest(myPosition);
}

float SYP_Unit::GetExperienceProgress() const
{
  const int locCount = myUnitType ? myUnitType->GetNumExperienceLevels() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const float locThreshold = (float)myUnitType->GetExperienceLimit(i);
    if (myExperience < locThreshold)
    {
      // Below the first threshold the progress is measured against it.
      const float locBase = i > 0 ? (float)myUnitType->GetExperienceLimit(i - 1) : locThreshold;
      return locBase > 0.0f ? myExperience / locBase : 1.0f;
    }
  }
  return 0.0f;
}

float SYP_Unit::GetViewRange() const
{
  const ZAVO_State* locState = GetCurrentState();
  // The global factor applies to every unit alike, on top of the multiplier of the unit's own
  // state.
  return myViewRange * (locState ? locState->GetViewRangeMultiplier() : 1.0f) * SYP_UnitServices::ourViewRangeFactor;
}

SYP_Building* SYP_Unit::GetBuilding() const
{
  if (myBuildingId == -1 || !SYP_UnitServices::ourGetBuilding)
    return nullptr;
  return SYP_UnitServices::ourGetBuilding(myBuildingId);
}

bool SYP_Unit::CanBeTransported() const
{
  // A unit in a building qualifies only if it has a mover; one without could not leave the
  // building. A containable type of 0 means the data had no such entry.
  return myContainableType != 0 && (myBuildingId == -1 || myMover != nullptr);
}

bool SYP_Unit::IsSelectable() const
{
  if (myUnitType && !myUnitType->IsSelectable())
    return false;
  // Only a unit whose own container shows its occupants can become unselectable, and it does so
  // while it is itself being carried.
  if (!myContainer || !myContainer->ShowsOccupants())
    return true;
  return GetTransport() == nullptr;
}

KC_Vector3f SYP_Unit::GetFirePosition() const
{
  KC_Vector3f locPosition;
  // Without a shooter, or when the weapon gives no position, the unit's own position stands in, so
  // callers get a usable point in either case.
  if (myShooter && myShooter->GetWeaponPosition(locPosition))
    return locPosition;
  return myPosition;
}

KC_Vector3f SYP_Unit::GetWorldCollisionCenter() const
{
  KC_Vector3f locCentre(0.0f, 0.0f, 0.0f);
  // The centre is relative to the collision object and starts at zero; turning and moving it by
  // the object's own orientation and position gives the world point.
  GetCollisionCenter(locCentre);
  return ZAVO_CollisionObject::ToWorldPoint(locCentre, myCollisionObject.GetPosition(),
                                            myCollisionObject.GetOrientation());
}

KC_Vector3f SYP_Unit::GetShooterVector() const
{
  return myShooter ? myShooter->GetAimVector() : KC_Vector3f(0.0f, 0.0f, 0.0f);
}

bool SYP_Unit::GetAttackInfo(const KC_Vector3f& aTarget, float& anAngleOut, float& aDistanceOut,
                             float& aRangeOut) const
{
  // On false the three outputs are left untouched, so callers must check the result before reading
  // them.
  if (!myShooter || !myShooter->HasPrimaryShooter())
    return false;
  anAngleOut = myShooter->GetAimingAngle(aTarget);
  aDistanceOut = (aTarget - myPosition).Length();
  aRangeOut = myShooter->GetRange();
  return true;
}

KC_Vector3f SYP_Unit::GetMoverVelocity() const
{
  return myMover ? myMover->GetVelocity() : KC_Vector3f(0.0f, 0.0f, 0.0f);
}

bool SYP_Unit::IsAtMoveTarget() const
{
  const float locDx = myPosition.x - myMoveTarget.x;
  const float locDz = myPosition.z - myMoveTarget.z;
  const float locRadius = myUnitType ? myUnitType->GetRadius() : 0.0f;
  // Height is ignored, and the unit must be closer than its radius. With radius 2, a distance of
  // 1.5 compares 2.25 with 4 and counts as arrived, while exactly 2 does not. Without a unit type
  // the radius is 0 and the answer is always false.
  return locDx * locDx + locDz * locDz < locRadius * locRadius;
}

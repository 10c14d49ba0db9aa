/*
 * Turns tactical aids into timed barrages, tracks when each owned aid is ready again, and credits
 * launch damage towards taunts. A launch looks its aid up through ZAR_SupportThings and adds
 * barrages to the support's active list; UpdateBarrages then asks them how many projectiles are
 * due and deletes the spent ones. Cooldowns live in the owned states, while the cooling list
 * borrows pointers to those states until UpdateCooling reports them ready. Taunt records are found
 * by barrage id, so RegisterLaunch has to run before damage or score for that barrage can count.
 * Saving writes states and barrages as dynamic members, and loading rebuilds them through the same
 * constructors and add methods.
 */
#include <Python.h>

#include "zar_support.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_supportthing.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zavg_python.h"
#include "zavo_supportmanager.h"
#include "zek.h"

#include <cstdlib>

SYCO_DEFINE_PERSISTENT(ZAR_SupportBarrage)
SYCO_DEFINE_PERSISTENT(ZAR_Support)

// ---- The aids ---------------------------------------------------------------------------

SYCO_SupportThing* ZAR_SupportThings::GetSupportThingForId(uint32_t anId) const
{
  // Without a support manager the lookup gives null, which callers here handle in the same way as
  // an unknown id.
  ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  return locManager ? locManager->GetSupportThingForId(anId) : nullptr;
}

int ZAR_SupportThings::GetIndexOfSupportThing(const SYCO_SupportThing* aThing) const
{
  // A missing manager gives the same -1 as an unlisted aid, and AddLaunchDamage tests for a
  // negative index before using it for taunts or statistics.
  ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  return locManager ? locManager->GetIndexOfSupportThing(aThing) : -1;
}

void ZAR_SupportThings::GetChildIds(const SYCO_SupportThing* aThing, KC_GrowingArray<uint32_t>& someIds) const
{
  // A null aid or one without a child list adds nothing. The ids are appended and the array is not
  // cleared first, so callers here pass a fresh one.
  const Zek* locList = aThing ? aThing->myChildSupportWeapons : nullptr;
  if (!locList)
    return;
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locList->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    // An entry names its aid by its value, or else by its own name.
    const char* locName = locEntry->GetValue();
    // The hash has to equal the child's aid id, because callers pass it straight to
    // GetSupportThingForId. An empty value counts as no value and falls back to the entry's name
    // hash.
    someIds.Add(locName && *locName ? KC_Adler32Hash(locName) : locEntry->GetNameHash());
  }
}

ZAR_SupportThings& ZAR_SupportThings::GetDefault()
{
  // Built on the first call and then shared by the supports and taunt managers that were given no
  // lookup of their own.
  static ZAR_SupportThings locThings;
  return locThings;
}

// ---- Barrages -----------------------------------------------------------------------------

int ZAR_SupportBarrage::ourNextBarrageId = 0;

// The schedule is fixed from aNow: with aNow 100 and an initial delay of 5, the first shot is due
// at 105. A null aid gives no projectiles and zero delays, so such a barrage is spent from the
// start. For a child barrage anId is the launching aid's id while aThing is the child, so myId and
// the aid's own id can differ.
ZAR_SupportBarrage::ZAR_SupportBarrage(uint32_t aKey, SYCO_SupportThing* aThing, const KC_Vector3f& aTarget,
                                       uint32_t anId, float aSecondValue, ZAR_Player* anOwner, int anUpgradeLevel,
                                       float aFirstValue, float anX, float aY, float aZ, int aBarrageId, float aNow)
  : SYCO_Persistent<ZAR_SupportBarrage>(aKey),
    mySupportThing(aThing),
    mySecondValue(aSecondValue),
    myFirstValue(aFirstValue),
    myOwner(anOwner),
    myId(anId),
    myUpgradeLevel(anUpgradeLevel),
    myTargetPos(aTarget),
    myNumberOfProjectilesLeft(aThing ? aThing->myNumberOfProjectiles : 0),
    myTimeOfNextProjectile(0.0f),
    myTimeOfActivation(0.0f),
    myInitTime(aNow),
    myMarkerTime(aNow + (aThing ? aThing->myMarkerTimeDelay : 0.0f)),
    myFirstShotTime(aNow + (aThing ? aThing->myInitialTimeDelay : 0.0f)),
    myFlags{false, false, false},
    myLineOfSightTime(aNow + (aThing ? aThing->myLineOfSight.myInitialDelay : 0.0f)),
    myValue(-1),
    myExtent{anX, aY, aZ},
    myRateOfFire(aThing ? aThing->myRateOfFire : 0.0f),
    myTargetArea{aTarget.x,
                 aTarget.y,
                 aTarget.z,
                 aThing ? aThing->myTargetAreaLength : 0.0f,
                 aThing ? aThing->myTargetAreaWidth : 0.0f,
                 anX,
                 aY,
                 aZ,
                 aThing ? (float)aThing->myNumberOfProjectiles : 0.0f,
                 0.0f},
    myFirstWorkList(10, 10, true),
    mySecondWorkList(5, 1, true),
    myBarrageId(aBarrageId != 0 ? aBarrageId : ourNextBarrageId++)
{
  // The whole id: a byte would give a loaded barrage another aid's id.
  AddMemoryMember("myId", &myId, 4);
  // A loaded barrage is constructed with a zero target, so its real position has to come from this
  // member.
  AddMemoryMember("myTargetPos", &myTargetPos, 12);
  AddMemoryMember("myNumberOfProjectilesLeft", &myNumberOfProjectilesLeft, 4);
  AddTimeMember("myTimeOfNextProjectile", myTimeOfNextProjectile);
  AddTimeMember("myTimeOfActivation", myTimeOfActivation);
  AddTimeMember("myInitTime", myInitTime);
  AddMemoryMember("myUpgradeLevel", &myUpgradeLevel, 4);
  AddMemoryMember("myTargetArea", myTargetArea, 40);
  // Has to follow the registrations above, which tell the load which fields to fill. The
  // initialiser values stand for whatever is not loaded.
  LoadMembers();
  // Saves of the one-byte form still give their byte.
  if (SYCO_PersistenceManager::Exists() && SYCO_PersistenceManager::IsLoading())
    if (const SYCO_PersistenceDatabaseRead* locDatabase = SYCO_PersistenceManager::GetDatabaseRead(GetTypeName()))
      if (const SYCO_PersistenceDatabaseReadLump* locLump = locDatabase->FindLump(GetKey()))
        if (const SYCO_PersistenceDatabaseReadLump::MemoryMember* m = locLump->FindMemoryMember("myId"))
          if (m->mySize == 1)
            myId = m->myData[0];

  // Raised from the constructor, so child barrages announce themselves too, with the child's own
  // aid id. Without Python the barrage works the same and no event is sent.
  if (ZAVG_Python::GetInstance())
  {
    PyObject* locThing = PyLong_FromUnsignedLong(aThing ? aThing->GetId() : 0);
    PyObject* locTarget = ZAVG_Python::KC_Vector3f2PyPosition(aTarget);
    PyObject* locOwner = PyLong_FromLong(anOwner ? (long)anOwner->GetSlot() : -1);
    // The event is skipped if any argument could not be made, but the releases below still run and
    // accept null, so a partial failure leaks no reference.
    if (locThing && locTarget && locOwner)
      ZAVG_Python::CallScriptedEvent("OnTAUsed", "OOO", locThing, locTarget, locOwner);
    Py_XDECREF(locThing);
    Py_XDECREF(locTarget);
    Py_XDECREF(locOwner);
  }
}

// Works out the due count from the schedule rather than from the number of calls, so a long frame
// loses no shots. With 3 projectiles, a rate of 2 and a first shot at 105, a call at 108 returns 2
// (due at 105 and 107) and leaves one for 109.
int ZAR_SupportBarrage::Update(float aNow)
{
  if (myNumberOfProjectilesLeft <= 0 || aNow < myFirstShotTime)
    return 0;
  // Zero activation time marks a barrage that has not started firing. The schedule starts at
  // myFirstShotTime and not at aNow, so a late first update still catches up on the shots it
  // missed.
  if (myTimeOfActivation <= 0.0f)
  {
    myTimeOfActivation = aNow;
    myTimeOfNextProjectile = myFirstShotTime;
  }
  int locDue = 0;
  while (myNumberOfProjectilesLeft > 0 && aNow >= myTimeOfNextProjectile)
  {
    --myNumberOfProjectilesLeft;
    ++locDue;
    // With a rate of 0 the due time stays put and the loop releases all that is left in one call.
    // It still ends, because the count drops on each pass.
    if (myRateOfFire > 0.0f)
      myTimeOfNextProjectile += myRateOfFire;
  }
  return locDue;
}

// ---- Taunts --------------------------------------------------------------------------------

ZAVG_TauntManager::ZAVG_TauntManager(ZAR_Game* aGame, const ZAR_SupportThings* someThings)
  : myGame(aGame), myThings(someThings ? someThings : &ZAR_SupportThings::GetDefault()), myRecords(8, 8)
{
}

float ZAVG_TauntManager::Now() const
{
  return myGame ? myGame->GetTime() : 0.0f;
}

// Opens the record that later damage and score are added to. The end time is the latest finish
// among the aid and its children: at time 100, 4 projectiles at 2 seconds with a marker life of 10
// give 118.5, while a child with 5 at 3 seconds and 6 before activation gives 131.5, which wins.
void ZAVG_TauntManager::RegisterLaunch(SYCO_IPlayer* aUser, uint8_t aUserSlot, int aBarrageId,
                                       const SYCO_SupportThing* aThing, int aLevel)
{
  (void)aUser;
  if (!aThing)
  {
    KC_ERROR("ZAVG_TauntManager::RegisterLaunch(): refused a launch without a tactical aid");
    return;
  }
  const float locNow = Now();
  TauntRecord locRecord;
  locRecord.myUserSlot = aUserSlot;
  locRecord.myBarrageId = aBarrageId;
  // Each player slot starts with no damage and one taunt still allowed.
  for (Victim& locVictim : locRecord.myVictims)
    locVictim = Victim{0.0f, true};
  locRecord.mySupportThing = aThing;
  locRecord.myLevel = aLevel;
  locRecord.myForgetTime = locNow + 45.0f;
  locRecord.myTotalDamage = 0.0f;
  locRecord.myScore = 0.0f;
  locRecord.myTauntDoneFlag = false;
  float locEnd = locNow + (float)aThing->myNumberOfProjectiles * aThing->myRateOfFire + aThing->myMarkerTimeToLive + 0.5f;
  KC_GrowingArray<uint32_t> locChildren(4, 4);
  myThings->GetChildIds(aThing, locChildren);
  for (uint32_t locChildId : locChildren)
    if (const SYCO_SupportThing* locChild = myThings->GetSupportThingForId(locChildId))
    {
      // The marker life is the launching aid's, not the child's; the child adds its own delay
      // before activation. Children the lookup does not know are left out of the end time.
      const float locCandidate = locNow + (float)locChild->myNumberOfProjectiles * locChild->myRateOfFire +
                                 locChild->myTimeBeforeActivation + aThing->myMarkerTimeToLive + 0.5f;
      if (locCandidate > locEnd)
        locEnd = locCandidate;
    }
  locRecord.myEndTime = locEnd;
  // A repeated barrage id overwrites its record and restarts its totals. Ids therefore stay unique
  // in the list, which the first-match searches below depend on.
  for (TauntRecord& locExisting : myRecords)
    if (locExisting.myBarrageId == aBarrageId)
    {
      locExisting = locRecord;
      return;
    }
  myRecords.Add(locRecord);
}

// The pointer leads into myRecords: a later RegisterLaunch with the same id overwrites what it
// shows, and Clear removes it, so don't keep it across either.
const ZAVG_TauntManager::TauntRecord* ZAVG_TauntManager::FindRecord(int aBarrageId) const
{
  for (const TauntRecord& locRecord : myRecords)
    if (locRecord.myBarrageId == aBarrageId)
      return &locRecord;
  return nullptr;
}

// The link to a parent is not stored but worked out from the aids: the first other record whose
// aid lists this one's aid as a child is the parent. It climbs one level and returns -1 for an
// unknown barrage or one without a parent.
int ZAVG_TauntManager::FindParentLaunch(int aBarrageId) const
{
  const TauntRecord* locRecord = FindRecord(aBarrageId);
  if (!locRecord || !locRecord->mySupportThing)
    return -1;
  const uint32_t locId = locRecord->mySupportThing->GetId();
  for (const TauntRecord& locOther : myRecords)
  {
    // Skipping the record itself keeps an aid that lists itself as a child from becoming its own
    // parent.
    if (&locOther == locRecord)
      continue;
    KC_GrowingArray<uint32_t> locChildren(4, 4);
    myThings->GetChildIds(locOther.mySupportThing, locChildren);
    for (uint32_t locChild : locChildren)
      if (locChild == locId)
        return locOther.myBarrageId;
  }
  return -1;
}

// Damage from a child barrage is booked on its parent's record, so the parts of one launch reach
// the threshold together. If barrage 8 is a child of 7, a hit by 8 adds to record 7 and is
// measured against the threshold of 7's aid.
void ZAVG_TauntManager::AddLaunchDamage(int aBarrageId, float aDamage, unsigned aVictimSlot)
{
  const int locParent = FindParentLaunch(aBarrageId);
  const int locKey = locParent != -1 ? locParent : aBarrageId;
  TauntRecord* locRecord = nullptr;
  for (TauntRecord& r : myRecords)
    if (r.myBarrageId == locKey)
    {
      locRecord = &r;
      break;
    }
  // Damage from a barrage that was never registered is dropped without a message.
  if (!locRecord)
    return;
  const SYCO_SupportThing* locThing = locRecord->mySupportThing;
  const float locTrigger = locThing ? locThing->myNumScoreToTriggerTaunt : 0.0f;
  locRecord->myTotalDamage += aDamage;
  // Keeps the index inside myVictims. Damage to a slot beyond it still counts in the launch total
  // above.
  if (aVictimSlot < NUM_VICTIMS)
  {
    Victim& locVictim = locRecord->myVictims[aVictimSlot];
    locVictim.myDamage += aDamage;
    // With a threshold of 500, hits of 300 and 250 on one player reach 550 and set off the taunt;
    // further hits still add damage but send nothing. A threshold of 0 turns victim taunts off.
    if (locTrigger > 0.0f && locVictim.myTauntAllowedFlag && locVictim.myDamage >= locTrigger)
    {
      // Cleared before the lookups, so a victim's one chance per record is used up even if the
      // aid's index or the launching player is not found.
      locVictim.myTauntAllowedFlag = false;
      const int locIndex = myThings->GetIndexOfSupportThing(locThing);
      SYCO_IPlayer* locUser = myGame ? myGame->GetPlayers().GetPlayer(locRecord->myUserSlot) : nullptr;
      if (locIndex >= 0 && locUser)
      {
        // The taunt needs the victim to be present, but the statistics below are counted either
        // way. myGame is not null here, because locUser was obtained through it.
        if (SYCO_IPlayer* locHit = myGame->GetPlayers().GetPlayer(aVictimSlot))
          myGame->GetPlayers().SendTATaunt(locHit, locUser, locIndex, locRecord->myLevel);
        // Statistics stop changing once the match is over, while the taunt above is still sent.
        if (!myGame->IsMatchOver() && locRecord->myUserSlot < NUM_VICTIMS)
          if (ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(locRecord->myUserSlot))
          {
            locStats->AddTACrit((unsigned)locIndex);
            // The best value is the victim's damage at the moment the threshold is crossed, 550 in
            // a 300 plus 250 case, and not the final damage, since this branch runs once per
            // victim and record.
            if (locVictim.myDamage > locStats->GetBestTACrit((unsigned)locIndex))
              locStats->SetBestTACrit((unsigned)locIndex, locVictim.myDamage);
          }
      }
    }
  }
  // This flag belongs to the whole launch and stops AddLaunchScore from adding more; it does not
  // block the taunts for single victims. Here a threshold of 0 is met by the first damage that is
  // not negative.
  if (!locRecord->myTauntDoneFlag && locRecord->myTotalDamage >= locTrigger)
    locRecord->myTauntDoneFlag = true;
}

// Score goes to the parent's record like damage does, and is measured against the same threshold,
// but on its own sum: damage and score are not added together. Once either has reached the
// threshold, further score is ignored.
void ZAVG_TauntManager::AddLaunchScore(int aBarrageId, float aScore)
{
  const int locParent = FindParentLaunch(aBarrageId);
  const int locKey = locParent != -1 ? locParent : aBarrageId;
  for (TauntRecord& r : myRecords)
    if (r.myBarrageId == locKey && !r.myTauntDoneFlag)
    {
      r.myScore += aScore;
      if (r.myScore >= (r.mySupportThing ? r.mySupportThing->myNumScoreToTriggerTaunt : 0.0f))
        r.myTauntDoneFlag = true;
    }
}

// ---- The support ----------------------------------------------------------------------------

ZAR_Support::ZAR_Support(ZAR_Game* aGame, ZAR_Player* anOwner, ZAVG_TauntManager* aTaunts,
                         const ZAR_SupportThings* someThings, uint32_t aKey)
  : SYCO_Persistent<ZAR_Support>(aKey),
    myFirstValue(0.0f),
    mySecondValue(0.0f),
    myGame(aGame),
    myOwner(anOwner),
    myTaunts(aTaunts),
    myThings(someThings ? someThings : &ZAR_SupportThings::GetDefault()),
    myFPMModeFlag(false),
    myActiveBarrages(8, 8),
    myStates(8, 8),
    myCoolingList(8, 8)
{
  // These two values are the support's own saved fields. States and barrages vary in number and
  // are saved through PersistDynamicMembers instead.
  AddMemoryMember("myFirstValue", &myFirstValue, 4);
  AddMemoryMember("mySecondValue", &mySecondValue, 4);
  LoadMembers();
}

ZAR_Support::~ZAR_Support()
{
  // The support owns its barrages and states. The cooling list points at the same states, so
  // deleting through it as well would free them twice.
  myActiveBarrages.DeleteAll();
  myStates.DeleteAll();
}

float ZAR_Support::Now() const
{
  return myGame ? myGame->GetTime() : 0.0f;
}

ZAR_Support::SupportThingState* ZAR_Support::AddSupportThing(uint32_t anId, int aLevel)
{
  if (SupportThingState* locState = FindSupportThingState(anId))
    return locState;
  // A cooldown end of 0 makes the aid ready at once without a place on the cooling list. The state
  // is a separate heap object, so pointers to it stay valid while myStates grows.
  SupportThingState* locState = new SupportThingState{anId, aLevel, 0.0f, 0};
  myStates.Add(locState);
  return locState;
}

ZAR_Support::SupportThingState* ZAR_Support::FindSupportThingState(uint32_t anId) const
{
  for (SupportThingState* locState : myStates)
    if (locState->mySupportThingId == anId)
      return locState;
  return nullptr;
}

bool ZAR_Support::RemoveSupportThing(uint32_t anId)
{
  SupportThingState* locState = FindSupportThingState(anId);
  if (!locState)
    return false;
  // Has to happen before the delete, or UpdateCooling would later read a freed state through the
  // cooling list.
  myCoolingList.RemoveItem(locState);
  myStates.RemoveItem(locState);
  delete locState;
  return true;
}

void ZAR_Support::RemoveAllSupportThings()
{
  // The borrowed pointers go first, before the states they lead to are deleted.
  myCoolingList.RemoveAll();
  myStates.DeleteAll();
}

// Shared by the script and special-ability entries; anOperation just names the caller in the log.
// It neither checks that the player owns the aid or has it ready nor starts a cooldown, so that is
// up to the caller. False can also mean that a child was unknown, in which case the barrages
// already added stay active.
bool ZAR_Support::Launch(const char* anOperation, uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY,
                         float aZ)
{
  SYCO_SupportThing* locThing = myThings->GetSupportThingForId(anId);
  if (!locThing)
  {
    KC_ERROR("%s(): Cant find support thing for ID", anOperation);
    return false;
  }
  // Key 0 and barrage id 0 mark a new barrage, which draws its id from the counter. Loading passes
  // other values for both.
  ZAR_SupportBarrage* locBarrage = new ZAR_SupportBarrage(0, locThing, aTarget, anId, mySecondValue, myOwner, 0,
                                                          myFirstValue, anX, aY, aZ, 0, Now());
  myActiveBarrages.Add(locBarrage);
  if (!SpawnChildBarrages(locThing, anId, aTarget, anX, aY, aZ, false, locBarrage->GetBarrageId()))
  {
    KC_ERROR("%s(): Failed To create child Support Barrage", anOperation);
    return false;
  }
  return true;
}

bool ZAR_Support::UseFromScript(uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY, float aZ)
{
  return Launch("ZAR_Support::UseFromScript", anId, aTarget, anX, aY, aZ);
}

bool ZAR_Support::UseAsSpecialAbility(uint32_t anId, const KC_Vector3f& aTarget, float anX, float aY, float aZ)
{
  return Launch("ZAR_Support::UseAsSpecialAbility", anId, aTarget, anX, aY, aZ);
}

// Adds one barrage per direct child at the same target and extents; children of children are not
// followed. An unknown child ends the loop, and those added before it remain.
bool ZAR_Support::SpawnChildBarrages(SYCO_SupportThing* aThing, uint32_t anId, const KC_Vector3f& aTarget, float anX,
                                     float aY, float aZ, bool aRegisterTauntFlag, int aBarrageId)
{
  (void)aBarrageId;
  KC_GrowingArray<uint32_t> locChildren(4, 4);
  myThings->GetChildIds(aThing, locChildren);
  for (uint32_t locChildId : locChildren)
  {
    SYCO_SupportThing* locChild = myThings->GetSupportThingForId(locChildId);
    if (!locChild)
    {
      KC_ERROR("ZAR_Support::SpawnChildBarrages(): Failed To create Support Barrage");
      return false;
    }
    ZAR_SupportBarrage* locBarrage = new ZAR_SupportBarrage(0, locChild, aTarget, anId, mySecondValue, myOwner, 0,
                                                            myFirstValue, anX, aY, aZ, 0, Now());
    myActiveBarrages.Add(locBarrage);
    // Registration needs the caller's flag, a taunt manager and an owner. Launch passes false, so
    // its children get no record here.
    if (aRegisterTauntFlag && myTaunts && myOwner)
    {
      // The level is the one the player holds for the child aid itself, or 0 if the child is not
      // among the owned aids.
      const SupportThingState* locState = FindSupportThingState(locChildId);
      myTaunts->RegisterLaunch(myOwner->GetInterface(), myOwner->GetSlot(), locBarrage->GetBarrageId(), locChild,
                               locState ? locState->myLevel : 0);
    }
  }
  return true;
}

// Keeps a state on the list at most once. A second entry would make UpdateCooling report the same
// aid ready twice.
void ZAR_Support::AddCooling(SupportThingState* aState)
{
  for (const SupportThingState* locState : myCoolingList)
    if (locState == aState)
      return;
  myCoolingList.Add(aState);
}

// Restarts the recharge from the current time, replacing any end already set: at time 200 a
// recharge of 60 gives 260. An aid the player doesn't own counts as success, with a debug line,
// while an owned aid that the lookup does not know is an error.
bool ZAR_Support::StartCooldown(uint32_t anId)
{
  SupportThingState* locState = FindSupportThingState(anId);
  if (!locState)
  {
    KC_DEBUG("ZAR_Support::StartCooldown(): Can't find support thing for name %d", (int)anId);
    return true;
  }
  const SYCO_SupportThing* locThing = myThings->GetSupportThingForId(anId);
  if (!locThing)
  {
    KC_ERROR("ZAR_Support::StartCooldown(): Cant find support thing for ID");
    return false;
  }
  locState->myInUse = 0;
  // This command-line switch replaces the aid's recharge time with one second, whatever the mode.
  if (KC_CommandLine::IsPresent("quickrecharge"))
    locState->myCooldownEnd = Now() + 1.0f;
  else
  {
    const SYCO_MissionInfo* locMission = myGame ? myGame->GetMissionInfo() : nullptr;
    // The mission's modifier applies in FPM mode when a mission is present; otherwise the factor
    // is 1.
    const float locFactor = myFPMModeFlag && locMission ? locMission->GetFPMSupportRechargeModifier() : 1.0f;
    locState->myCooldownEnd = Now() + locThing->GetRechargeTime(locFactor);
  }
  locState->myLevel = 0;
  AddCooling(locState);
  return true;
}

bool ZAR_Support::SetCooldownFinished(uint32_t anId)
{
  SupportThingState* locState = FindSupportThingState(anId);
  if (!locState)
  {
    KC_ERROR("ZAR_Support::SetCooldownFinished(): Cant find support thing for name");
    return false;
  }
  if (!myThings->GetSupportThingForId(anId))
  {
    KC_ERROR("ZAR_Support::SetCooldownFinished(): Cant find support thing for ID");
    return false;
  }
  locState->myInUse = 0;
  locState->myCooldownEnd = 0.0f;
  locState->myLevel = 0;
  // Listed although nothing is left to wait for: with an end of 0 the next UpdateCooling takes it
  // off and tells the owner it is ready.
  AddCooling(locState);
  return true;
}

// Sends the timer first and then, if the end has passed, the ready message. It changes no state,
// so it can be repeated, and it does nothing without an owned state and a player interface.
void ZAR_Support::ReportSupportThingState(uint32_t anId)
{
  const SupportThingState* locState = FindSupportThingState(anId);
  SYCO_IPlayer* locInterface = myOwner ? myOwner->GetInterface() : nullptr;
  if (!locState || !locInterface)
    return;
  locInterface->SetSupportThingTimer((int)anId, locState->myCooldownEnd);
  if (Now() >= locState->myCooldownEnd)
    locInterface->SupportThingReady((int)anId);
}

int ZAR_Support::UpdateBarrages()
{
  const float locNow = Now();
  int locDue = 0;
  for (int i = 0; i < myActiveBarrages.Count();)
  {
    // Counted before the spent test, so the last projectiles of a barrage are still in the
    // returned total when it is deleted.
    locDue += myActiveBarrages[i]->Update(locNow);
    if (myActiveBarrages[i]->IsSpent())
    {
      delete myActiveBarrages[i];
      myActiveBarrages.RemoveAtIndex(i);
      // The index stays where it is after a removal, because another barrage now sits there and
      // would otherwise be skipped.
      continue;
    }
    ++i;
  }
  return locDue;
}

void ZAR_Support::UpdateCooling()
{
  const float locNow = Now();
  for (int i = 0; i < myCoolingList.Count();)
  {
    if (locNow >= myCoolingList[i]->myCooldownEnd)
    {
      // Copied before the removal, after which the index no longer refers to this state. The entry
      // leaves the list before the owner is told, so a cooldown restarted during that call is
      // listed anew and not lost.
      const uint32_t locId = myCoolingList[i]->mySupportThingId;
      myCoolingList.RemoveAtIndex(i);
      if (myOwner && myOwner->GetInterface())
        myOwner->GetInterface()->SupportThingReady((int)locId);
      continue;
    }
    ++i;
  }
}

void ZAR_Support::Reset()
{
  // Deletes the barrages but merely forgets the cooling entries: the states stay owned and keep
  // their cooldown ends, though UpdateCooling no longer announces them.
  myActiveBarrages.DeleteAll();
  myCoolingList.RemoveAll();
}

bool ZAR_Support::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myStates.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_Support::myStates", (uint32_t)i + 1);
    if (!locMember)
      return false;
    // Membership of the cooling list is saved as a flag on the state, since the list itself holds
    // just pointers.
    bool locCooling = false;
    for (const SupportThingState* locState : myCoolingList)
      locCooling = locCooling || locState == myStates[i];
    locMember->AddParameter("mySupportThingId", (unsigned)myStates[i]->mySupportThingId);
    locMember->AddParameter("myLevel", myStates[i]->myLevel);
    // Stored as the time members store theirs: relative to the clock.
    const float locEnd = myStates[i]->myCooldownEnd;
    // With the clock at 100, an end of 130 is saved as 30 and an end of 90 as -10. Loading adds
    // the new clock to 30 but keeps -10 as it is, so a finished cooldown stays finished even if
    // the clock has restarted.
    locMember->AddParameter("myCooldownEnd", locEnd >= 0.0f ? locEnd - KI_Time::ourCurrentTime : locEnd);
    locMember->AddParameter("myInUse", myStates[i]->myInUse);
    locMember->AddParameter("myCooling", locCooling ? 1 : 0);
  }
  for (const ZAR_SupportBarrage* locBarrage : myActiveBarrages)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_SupportBarrage", locBarrage->GetKey());
    if (!locMember)
      return false;
    // The barrage is saved with its aid's id, which loading needs to find the aid again before it
    // can construct anything.
    locMember->AddParameter("mySupportThing",
                            (unsigned)(locBarrage->GetSupportThing() ? locBarrage->GetSupportThing()->GetId() : 0));
    locMember->AddParameter("myBarrageId", locBarrage->GetBarrageId());
  }
  return true;
}

// Rebuilds one saved entry, told apart by type name. False means an unknown type, a state without
// an id or a barrage whose aid can't be found.
bool ZAR_Support::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName == "ZAR_Support::myStates")
  {
    const char* locId = aMember.GetParameterValueString("mySupportThingId");
    if (!locId)
      return false;
    // If the support already holds this aid, its state is reused: the saved level is then ignored,
    // but the cooldown and use values below still overwrite the old ones.
    SupportThingState* locState =
      AddSupportThing((uint32_t)std::strtoul(locId, nullptr, 10), aMember.GetParameterValueInt("myLevel"));
    const float locEnd = aMember.GetParameterValueFloat("myCooldownEnd");
    locState->myCooldownEnd = locEnd >= 0.0f ? locEnd + KI_Time::ourCurrentTime : locEnd;
    locState->myInUse = aMember.GetParameterValueInt("myInUse");
    if (aMember.GetParameterValueInt("myCooling"))
      AddCooling(locState);
    return true;
  }
  if (aMember.myTypeName == "ZAR_SupportBarrage")
  {
    const char* locId = aMember.GetParameterValueString("mySupportThing");
    SYCO_SupportThing* locThing = locId ? myThings->GetSupportThingForId((uint32_t)std::strtoul(locId, nullptr, 10))
                                        : nullptr;
    if (!locThing)
    {
      KC_ERROR("ZAR_Support::CreateDynamicMember(): the saved barrage %d names no known tactical aid",
               (int)aMember.myKey);
      return false;
    }
    const int locBarrageId = aMember.GetParameterValueInt("myBarrageId");
    // The barrage's own members restore the id, place, counts and times.
    ZAR_SupportBarrage* locBarrage = new ZAR_SupportBarrage(aMember.myKey, locThing, KC_Vector3f(0.0f, 0.0f, 0.0f),
                                                            0, mySecondValue, myOwner, 0, myFirstValue, 0.0f, 0.0f,
                                                            0.0f, -1, Now());
    // The constructor was given -1 because 0 would have used up a counter value. This sets the
    // saved id and moves the counter past it: a saved 12 with the counter at 3 makes the next
    // launch 13, so the two cannot clash.
    locBarrage->RestoreBarrageId(locBarrageId);
    myActiveBarrages.Add(locBarrage);
    return true;
  }
  return false;
}

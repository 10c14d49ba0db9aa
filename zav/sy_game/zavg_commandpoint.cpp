/*
 * Runs the ownership, fortification levels and saving of a match's capturable zones. Ownership
 * goes down and comes back up: a command point sets the new team on its perimeter points, then
 * takes its own team from the first of them and tells the players, the game mode and the scripts.
 * Building works in rounds: work is entered per player slot, an update passes the total to the
 * fortification points, and the work is cleared. Saving writes each object's children as dynamic
 * members, and loading constructs them again with their saved keys.
 */
#include "zavg_commandpoint.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zavg_fortificationpoint.h"
#include "zavg_gamemode.h"
#include "zavg_python.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cstdlib>

SYCO_DEFINE_PERSISTENT(ZAVG_PerimeterPoint)
SYCO_DEFINE_PERSISTENT(ZAVG_CommandPoint)
SYCO_DEFINE_PERSISTENT(ZAVG_CommandPointContainer)

// ---- Perimeter points -----------------------------------------------------------------

ZAVG_PerimeterPoint::ZAVG_PerimeterPoint(float anX, float aY, float aZ, float aRadius, int anId,
                                         ZAVG_CommandPoint* aCommandPoint, uint32_t aKey)
  : SYCO_Persistent<ZAVG_PerimeterPoint>(aKey),
    myPosition(anX, aY, aZ),
    myRadius(aRadius),
    myTeam(aCommandPoint ? aCommandPoint->GetTeam() : 0),
    myInternalState(myTeam != 0 ? 1 : 0),
    myId(anId),
    myIsOccupiedFlag(false),
    myCommandPoint(aCommandPoint),
    myUnitsInZone(32, 32),
    myIsFortifiedFlag(false),
    myFortificationPoints(4, 1),
    myCurrentFortificationLevel(1),
    myMaxFortificationLevel(0),
    myTotalWork(0),
    myPlayersInZone(8, 1),
    myFrozenFlag(false),
    myWorkPerSlot{}
{
  // The id, the work and the current level are not registered here. The id comes back through the
  // constructor, work lasts for one update, and the level is derived again from the loaded
  // fortification states.
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("myRadius", &myRadius, 4);
  AddMemoryMember("myTeam", &myTeam, 4);
  AddMemoryMember("myInternalState", &myInternalState, 4);
  AddMemoryMember("myIsOccupiedFlag", &myIsOccupiedFlag, 1);
  AddMemoryMember("myIsFortifiedFlag", &myIsFortifiedFlag, 1);
  AddMemoryMember("myMaxFortificationLevel", &myMaxFortificationLevel, 4);
  // A loaded point's fortifications keep their saved state: no update runs.
  if (SYCO_PersistenceManager::IsLoading() && aKey != 0)
  {
    // The order matters: RecomputeCurrentLevel reads the loaded points and the saved maximum
    // level, so it can only follow LoadMembers. Passing false keeps it from putting any point into
    // the waiting state during a load.
    LoadMembers();
    RecomputeCurrentLevel(false);
  }
  else
    UpdateFortifications();
}

ZAVG_PerimeterPoint::~ZAVG_PerimeterPoint()
{
  // The fortification points are owned here and go with their perimeter point. The unit and player
  // arrays only hold pointers that the game mode filled in, so their objects are left alone.
  myFortificationPoints.DeleteAll();
}

ZAR_Game* ZAVG_PerimeterPoint::GetGame() const
{
  // Null when the perimeter point has no command point or that one has no container, so callers
  // test the result before they tell the players anything.
  return myCommandPoint && myCommandPoint->GetContainer() ? myCommandPoint->GetContainer()->GetGame() : nullptr;
}

ZAVG_GameMode* ZAVG_PerimeterPoint::GetGameMode() const
{
  return myCommandPoint && myCommandPoint->GetContainer() ? myCommandPoint->GetContainer()->GetGameMode() : nullptr;
}

int ZAVG_PerimeterPoint::GetOwner() const
{
  // While ZAVG_CommandPoint::SetOwner runs through its perimeter points this still gives the old
  // team, since the command point changes its own team after the loop. GetTeam gives the perimeter
  // point's own value.
  return myCommandPoint ? myCommandPoint->GetTeam() : 0;
}

void ZAVG_PerimeterPoint::SetOwner(int aTeam)
{
  // Changes this point alone and leaves the command point's team as it is. The scripted event is
  // raised for team 0 as well, so a script also hears of a point turning neutral.
  myTeam = aTeam;
  myInternalState = aTeam != 0 ? 1 : 0;
  if (ZAR_Game* locGame = GetGame())
    locGame->GetPlayers().SetPerimeterPointOwner(myId, aTeam);
  ZAVG_Python::CallScriptedEvent("OnPerimeterPointCaptured", "ii", myId, aTeam);
}

void ZAVG_PerimeterPoint::SetWork(int aSlot, int aWork)
{
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
    return;
  // The total is kept by adding the difference, which avoids a sum over all slots. With a total of
  // 10 and a slot going from 3 to 5 it becomes 12. The old slot value must still be in place here,
  // so the slot is written afterwards.
  myTotalWork += aWork - myWorkPerSlot[aSlot];
  myWorkPerSlot[aSlot] = aWork;
}

ZAVG_FortificationPoint* ZAVG_PerimeterPoint::GetFortificationPointByIndex(int anIndex) const
{
  return anIndex >= 0 && anIndex < myFortificationPoints.Count() ? myFortificationPoints[anIndex] : nullptr;
}

void ZAVG_PerimeterPoint::RecomputeMaxLevel()
{
  // Starts from 0, so an empty list, or one with no level above 0, gives 0 and the level search in
  // RecomputeCurrentLevel has nothing to go through.
  myMaxFortificationLevel = 0;
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetLevel() > myMaxFortificationLevel)
      myMaxFortificationLevel = locPoint->GetLevel();
}

bool ZAVG_PerimeterPoint::AddFortificationPoint(const char* aName, int aLevel)
{
  // The level is tested before anything is created, so the common refusal makes no object that
  // would have to be deleted again. The overload called at the end repeats the test for points
  // made elsewhere.
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetLevel() == aLevel)
    {
      KC_ERROR("ZAVG_PerimeterPoint::AddFortificationPoint(): REZUVID: Fortification %s with level %u exists already",
               aName ? aName : "", (unsigned)aLevel);
      return false;
    }
  // The point's id is the hash of its name, so the same name used on two perimeter points of one
  // container gives the same id and the second one is refused below.
  ZAVG_FortificationPoint* locPoint =
    ZAVG_FortificationPoint::Create((int)KC_Adler32Hash(aName ? aName : ""), this, aLevel);
  if (!locPoint)
  {
    KC_ERROR("ZAVG_PerimeterPoint::AddFortificationPoint(): REZUVID: Failed to create fortification %s with level %u",
             aName ? aName : "", (unsigned)aLevel);
    return false;
  }
  return AddFortificationPoint(locPoint);
}

bool ZAVG_PerimeterPoint::AddFortificationPoint(ZAVG_FortificationPoint* aPoint)
{
  if (!aPoint)
    return false;
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetLevel() == aPoint->GetLevel())
    {
      KC_ERROR("ZAVG_PerimeterPoint::AddFortificationPoint(): REZUVID: Fortification %d with level %u exists already",
               aPoint->GetId(), (unsigned)aPoint->GetLevel());
      // Ownership passed to this method with the call, so a refused point ends here. The caller
      // must not use its pointer after a false result.
      delete aPoint;
      return false;
    }
  ZAVG_CommandPointContainer* locContainer = myCommandPoint ? myCommandPoint->GetContainer() : nullptr;
  // Ids must be unique in the whole container, because its FindFortificationPoint returns the
  // first match. The point's own list is searched as well, since the container cannot reach a
  // perimeter point that has no container or has not yet been added to its command point.
  if ((locContainer && locContainer->FindFortificationPoint(aPoint->GetId())) || FindFortificationPoint(aPoint->GetId()))
  {
    KC_ERROR("ZAVG_PerimeterPoint::AddFortificationPoint(): Trying to add fortificationpoint that already exists, "
             "check devtrack issue 3290");
    // Refused points are not kept anywhere, so nothing saves them either.
    delete aPoint;
    return false;
  }
  myFortificationPoints.Add(aPoint);
  // RecomputeCurrentLevel looks no higher than the maximum level, so a new top level could not
  // become current without this step.
  RecomputeMaxLevel();
  if (ZAR_Game* locGame = GetGame())
    locGame->GetPlayers().AddCNMH_Zone(myId, aPoint->GetId(), aPoint->GetLevel());
  return true;
}

void ZAVG_PerimeterPoint::StartCNMHTimer(int aLevel, int aFortificationId)
{
  if (myFrozenFlag)
    return;
  // The arguments change places: this method takes the level first, the players' call takes the
  // fortification id first. Both are plain ints, so the compiler would not notice a mix-up.
  // StartCNMHArrival does the same.
  if (ZAR_Game* locGame = GetGame())
    locGame->GetPlayers().StartCNMH_Timer(aFortificationId, aLevel);
}

void ZAVG_PerimeterPoint::StartCNMHArrival(int aLevel, int aFortificationId)
{
  if (myFrozenFlag)
    return;
  if (ZAR_Game* locGame = GetGame())
    locGame->GetPlayers().StartCNMH_Arrival(aFortificationId, aLevel);
}

int ZAVG_PerimeterPoint::GetWorkOf(const ZAR_Player* aPlayer) const
{
  const SYCO_IPlayer* locInterface = aPlayer ? aPlayer->GetInterface() : nullptr;
  const SYCO_MissionInfo* locMission = locInterface ? locInterface->GetMissionInfo() : nullptr;
  if (!locMission)
    return 0;
  // The slot is unsigned, so the one comparison below rejects every value outside the work array.
  // A missing player, interface or mission gives 0 just like a player who did no work.
  const unsigned locSlot = locMission->GetSlotForPlayerInfo(locInterface->GetPlayerInfo());
  return locSlot < NUM_SLOTS ? myWorkPerSlot[locSlot] : 0;
}

void ZAVG_PerimeterPoint::ReportProgress(int aFortificationId, int aPercent, int aTeam, float aStep)
{
  if (myFrozenFlag)
    return;
  ZAR_Game* locGame = GetGame();
  if (!locGame)
    return;
  // Once the match is over no score is given, but the build percentage at the end still goes out
  // to the players.
  if (!locGame->IsMatchOver())
  {
    const ZAVG_FortificationPoint* locWaiting = nullptr;
    // The score comes from the first waiting point in the list, not from the one named by
    // aFortificationId. When no point is waiting, nobody scores.
    for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
      if (locPoint->GetState() == ZAVG_FortificationPoint::STATE_WAITING)
      {
        locWaiting = locPoint;
        break;
      }
    // The test on myTotalWork also protects the division below. UpdateFortifications clears the
    // work only after its points were updated, so a report made during those updates still sees
    // the shares.
    if (locWaiting && aStep > 0.0f && myTotalWork > 0)
      for (SYCO_IPlayer* locPlayer : myPlayersInZone)
      {
        const SYCO_PlayerInfo* locInfo = locPlayer ? locPlayer->GetPlayerInfo() : nullptr;
        // A missing player gets 255, which is beyond NUM_SLOTS, so the next test drops it before
        // the work array is read.
        const unsigned locSlot = locPlayer ? locPlayer->GetSlot() : 255;
        if (!locInfo || locSlot >= NUM_SLOTS || locPlayer->IsSpectator() || myWorkPerSlot[locSlot] <= 0)
          continue;
        if (!locGame->GetPlayers().GetServerPlayer(locSlot))
          continue;
        // Each player gets the part of the score that matches their part of the work. With 2 of 8
        // work, a point score of 100 and a step of 0.5 the player gets 100 * 0.25 * 0.5 = 12.5.
        const float locShare = (float)myWorkPerSlot[locSlot] / (float)myTotalWork;
        const float locScore = locWaiting->GetScore() * locShare * aStep;
        locGame->GetPlayers().AddFortificationScore(locPlayer, locScore, myUnitsInZone.GetBuffer(),
                                                    myUnitsInZone.Count(), locGame->myHonourFactor);
      }
  }
  locGame->GetPlayers().UpdateCNMH_BuildPercentage(aTeam, aFortificationId, (float)aPercent, myWorkPerSlot);
}

void ZAVG_PerimeterPoint::UpdateFortifications()
{
  // A neutral point builds nothing. Its work is cleared all the same, so work entered while it was
  // neutral does not count for the team that takes it later.
  if (myTeam != 0)
    for (int i = 0; i < myFortificationPoints.Count(); ++i)
      myFortificationPoints[i]->Update(myCurrentFortificationLevel, myTotalWork);
  for (int& locWork : myWorkPerSlot)
    locWork = 0;
  // The total must be cleared together with the slots, because SetWork only adds differences to
  // it. The work has to be entered again before each update.
  myTotalWork = 0;
}

void ZAVG_PerimeterPoint::RecomputeCurrentLevel(bool aStartNextFlag)
{
  if (myFrozenFlag)
    return;
  // Finds the lowest level from 1 upwards that still has a point to build. With level 1 built and
  // level 2 free the current level becomes 2. When no level is free, the current one stays.
  for (int i = 1; i <= myMaxFortificationLevel; ++i)
  {
    bool locFree = false;
    // The comparison relies on the order of the state enumerators: every state up to and including
    // STATE_WAITING counts as not yet built. A new state placed among them would change which
    // level is chosen.
    for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
      if (locPoint->GetLevel() == i && locPoint->GetState() <= ZAVG_FortificationPoint::STATE_WAITING)
        locFree = true;
    if (!locFree)
      continue;
    // A change of level is held back while a point of another level is dropping, and the current
    // level then stays as it was. The highest level is left out of this test, so a point dropping
    // there does not hold back the change.
    if (i != myCurrentFortificationLevel)
      for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
        if (locPoint->GetLevel() != i && locPoint->GetLevel() >= 0 && locPoint->GetLevel() < myMaxFortificationLevel &&
            locPoint->GetState() == ZAVG_FortificationPoint::STATE_DROPPING)
          return;
    myCurrentFortificationLevel = i;
    // Puts the points of the new level into the waiting state. Loading and quiet creation pass
    // false, so that they only find the level and start nothing.
    if (aStartNextFlag)
      for (ZAVG_FortificationPoint* locPoint : myFortificationPoints)
        locPoint->StartWaitingIfLevel(i);
    return;
  }
}

void ZAVG_PerimeterPoint::SetCurrentLevelFrom(int aLevel, int aFortificationId)
{
  const ZAVG_FortificationPoint* locPoint = FindFortificationPoint(aFortificationId);
  // The level is taken only when the id belongs to this perimeter point and its level agrees with
  // the one passed in, so a call with a foreign id has no effect.
  if (locPoint && locPoint->GetLevel() == aLevel)
    myCurrentFortificationLevel = aLevel;
}

bool ZAVG_PerimeterPoint::IsLevelDropping(int aLevel) const
{
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetLevel() == aLevel && locPoint->GetState() == ZAVG_FortificationPoint::STATE_DROPPING)
      return true;
  return false;
}

bool ZAVG_PerimeterPoint::HasBuiltFortification() const
{
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->IsBuilt())
      return true;
  return false;
}

ZAVG_FortificationPoint* ZAVG_PerimeterPoint::FindFortificationPoint(int anId) const
{
  for (ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetId() == anId)
      return locPoint;
  return nullptr;
}

void ZAVG_PerimeterPoint::OnFortificationCreated(int aLevel, bool aQuietFlag)
{
  if (myFrozenFlag)
    return;
  if (!aQuietFlag)
    ZAVG_Python::CallScriptedEvent("OnFortificationCreated", "iii", myId, myTeam, aLevel);
  // A finished level is no longer free, so this moves on to the next one: once level 1 stands, the
  // points of level 2 start waiting. A quiet creation raises no event and starts nothing.
  RecomputeCurrentLevel(!aQuietFlag);
}

void ZAVG_PerimeterPoint::OnFortificationDestroyed(int aLevel, int aFortificationId)
{
  bool locOtherBuilt = false;
  // Looks for another built point on the same level. The destroyed one is left out by its id, so
  // the result does not depend on whether its state has already changed.
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetId() != aFortificationId && locPoint->GetLevel() == aLevel && locPoint->IsBuilt())
      locOtherBuilt = true;
  // The level still stands through another point but lies below the current one, so building falls
  // back to it: the points of the current level are reset first, as the loop needs the old value
  // of myCurrentFortificationLevel. A drop in progress on the current level prevents this.
  if (locOtherBuilt && aLevel < myCurrentFortificationLevel && !IsLevelDropping(myCurrentFortificationLevel))
  {
    for (ZAVG_FortificationPoint* locPoint : myFortificationPoints)
      if (locPoint->GetLevel() == myCurrentFortificationLevel)
        locPoint->Reset();
    myCurrentFortificationLevel = aLevel;
  }
  RecomputeCurrentLevel(true);
  // Runs after the recompute so that it also catches points which that call has just set waiting.
  // If level 1 is destroyed while level 2 waits, level 2 is reset and only the destroyed point can
  // go on waiting.
  for (ZAVG_FortificationPoint* locPoint : myFortificationPoints)
    if (locPoint->GetId() != aFortificationId && locPoint->GetState() == ZAVG_FortificationPoint::STATE_WAITING)
      locPoint->Reset();
  ZAVG_Python::CallScriptedEvent("OnFortificationDestroyed", "iii", myId, myTeam, aLevel);
}

bool ZAVG_PerimeterPoint::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (const ZAVG_FortificationPoint* locPoint : myFortificationPoints)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVG_FortificationPoint", locPoint->GetKey());
    if (!locMember)
      return false;
    // Id and level are stored as parameters because the point's constructor needs them before any
    // of its saved members can be read.
    locMember->AddParameter("myId", locPoint->GetId());
    locMember->AddParameter("myLevel", locPoint->GetLevel());
  }
  return true;
}

bool ZAVG_PerimeterPoint::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAVG_FortificationPoint")
    return false;
  ZAVG_FortificationPoint* locPoint = ZAVG_FortificationPoint::CreateLoaded(
    aMember.GetParameterValueInt("myId"), this, aMember.GetParameterValueInt("myLevel"), aMember.myKey);
  if (!locPoint)
    return false;
  // Only the id is compared, within this perimeter point. The new point belongs to no list yet, so
  // it has to be deleted here when it is refused.
  if (FindFortificationPoint(locPoint->GetId()))
  {
    KC_ERROR("ZAVG_PerimeterPoint::CreateDynamicMember(): the saved fortification point %d is listed twice",
             locPoint->GetId());
    delete locPoint;
    return false;
  }
  // The maximum level is not recomputed and the players are not told, unlike in
  // AddFortificationPoint. The maximum is itself a saved member.
  myFortificationPoints.Add(locPoint);
  return true;
}

// ---- Command points -----------------------------------------------------------------------

ZAVG_CommandPoint::ZAVG_CommandPoint(ZAVG_CommandPointContainer* aContainer, int anId, const char* aDefinitionName,
                                     const KC_Vector3f& aPosition, float aTicketTime, int aTeam,
                                     const char* anInstanceName)
  : SYCO_Persistent<ZAVG_CommandPoint>((uint32_t)anId),
    myContainer(aContainer),
    myId(anId),
    myPosition(aPosition),
    myPerimeterPoints(5, 1),
    myIsCapturableFlag(true),
    myTeam(aTeam),
    myInternalState(0),
    myNextUpdateTime(aContainer && aContainer->GetGame() ? aContainer->GetGame()->GetTime() : 0.0f),
    myNextTicketTime(0.0f),
    myTicketTime(aTicketTime),
    myDefinition(aDefinitionName ? aDefinitionName : ""),
    myFirstWorkList(8, 8),
    mySecondWorkList(32, 32),
    myNumUniquePlayersHoldingZone(0),
    myAssaultCaptureOrder(0),
    myToWCaptureOrder(0),
    myInstanceName(anInstanceName ? anInstanceName : ""),
    myCapturedFlag(false),
    myIsActiveFlag(true)
{
  // The capture orders are read from the mission instance and are not saved. For this reason the
  // container saves the instance name and hands it in again on loading; without a matching
  // instance both orders stay 0.
  const SYCO_MissionInfo* locMission =
    aContainer && aContainer->GetGame() ? aContainer->GetGame()->GetMissionInfo() : nullptr;
  const Zek* locInstance =
    locMission && anInstanceName && *anInstanceName ? locMission->FindInstance(anInstanceName, SYCO_MissionInfo::INSTANCE_ANY)
                                                    : nullptr;
  if (locInstance)
  {
    myAssaultCaptureOrder = locInstance->GetMemberValueInt("myAssaultCaptureOrder", 0);
    myToWCaptureOrder = locInstance->GetMemberValueInt("myToWCaptureOrder", 0);
  }
  AddMemoryMember("myTeam", &myTeam, 4);
  AddTimeMember("myNextUpdateTime", myNextUpdateTime);
  AddTimeMember("myNextTicketTime", myNextTicketTime);
  AddTimeMember("myTicketTime", myTicketTime);
  AddMemoryMember("myNumUniquePlayersHoldingZone", &myNumUniquePlayersHoldingZone, 4);
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("myIsCapturableFlag", &myIsCapturableFlag, 1);
  AddMemoryMember("myInternalState", &myInternalState, 4);
  AddStringMember("myDefinition", myDefinition);
  AddMemoryMember("myIsActiveFlag", &myIsActiveFlag, 1);
  LoadMembers();
  // Both values follow from the team, which LoadMembers may just have replaced. The captured flag
  // is not saved at all, so it has to be derived here.
  myInternalState = myTeam != 0 ? 1 : 0;
  myCapturedFlag = myTeam != 0;
}

ZAVG_CommandPoint::~ZAVG_CommandPoint()
{
  myPerimeterPoints.DeleteAll();
}

void ZAVG_CommandPoint::SetOwner(int aTeam)
{
  // The perimeter points must change first, because the command point reads its new team back from
  // the first of them.
  for (int i = 0; i < myPerimeterPoints.Count(); ++i)
    myPerimeterPoints[i]->SetOwner(aTeam);
  if (myPerimeterPoints.Count() == 0)
    KC_ERROR("ZAVG_CommandPoint::SetOwner(): command point %d has no perimeter point; its team stays %d", myId,
             myTeam);
  else
    myTeam = myPerimeterPoints[0]->GetTeam();
  myInternalState = myTeam != 0 ? 1 : 0;
  ZAR_Game* locGame = myContainer ? myContainer->GetGame() : nullptr;
  if (locGame)
    locGame->GetPlayers().SetCommandPointOwner(myId, myTeam);
  if (ZAVG_GameMode* locMode = myContainer ? myContainer->GetGameMode() : nullptr)
  {
    const ZAVO_Teams* locTeams = locGame ? locGame->GetTeams() : nullptr;
    // The game mode is given the team's index, while the players and the scripts get the team id
    // itself. Without a team table it is told SIDE_NONE.
    locMode->OnCommandPointOwnerChanged(myId, locTeams ? locTeams->GetTeamIndex(myTeam) : ZAVG_GameMode::SIDE_NONE);
  }
  // Turning neutral clears the captured flag and raises neither of these two events. The perimeter
  // points have raised their own events by then.
  if (aTeam != 0)
  {
    myCapturedFlag = true;
    ZAVG_Python::CallScriptedEvent("OnZoneTaken", "ii", myId, aTeam);
    ZAVG_Python::CallScriptedEvent("OnCommandPointCaptured", "ii", myId, aTeam);
  }
  else
    myCapturedFlag = false;
}

void ZAVG_CommandPoint::SetActive(bool anActiveFlag)
{
  myIsActiveFlag = anActiveFlag;
  if (ZAR_Game* locGame = myContainer ? myContainer->GetGame() : nullptr)
    locGame->GetPlayers().SetCommandPointActive(myId, anActiveFlag);
}

bool ZAVG_CommandPoint::AddPerimeterPoint(ZAVG_PerimeterPoint* aPoint)
{
  if (!aPoint)
    return false;
  // The destructor deletes every pointer in this list, so a perimeter point must be added just
  // once and to one command point only.
  myPerimeterPoints.Add(aPoint);
  if (ZAR_Game* locGame = myContainer ? myContainer->GetGame() : nullptr)
    locGame->GetPlayers().AddPerimeterPoint(aPoint->GetId(), myId, aPoint->GetPosition(), aPoint->GetRadius(),
                                            aPoint->GetTeam());
  return true;
}

ZAVG_PerimeterPoint* ZAVG_CommandPoint::GetPerimeterPoint(int anId) const
{
  for (ZAVG_PerimeterPoint* locPoint : myPerimeterPoints)
    if (locPoint->GetId() == anId)
      return locPoint;
  return nullptr;
}

ZAVG_PerimeterPoint* ZAVG_CommandPoint::GetPerimeterPointByIndex(int anIndex) const
{
  return anIndex >= 0 && anIndex < myPerimeterPoints.Count() ? myPerimeterPoints[anIndex] : nullptr;
}

ZAVG_FortificationPoint* ZAVG_CommandPoint::FindFortificationPoint(int anId) const
{
  for (const ZAVG_PerimeterPoint* locPoint : myPerimeterPoints)
    if (ZAVG_FortificationPoint* locFound = locPoint->FindFortificationPoint(anId))
      return locFound;
  return nullptr;
}

bool ZAVG_CommandPoint::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (const ZAVG_PerimeterPoint* locPoint : myPerimeterPoints)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVG_PerimeterPoint", locPoint->GetKey());
    if (!locMember)
      return false;
    // The id is stored under the parameter name "myName", and CreateDynamicMember reads it by the
    // same name. Changing one without the other would lose the ids of saved points.
    locMember->AddParameter("myName", locPoint->GetId());
  }
  return true;
}

bool ZAVG_CommandPoint::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAVG_PerimeterPoint")
    return false;
  // The value is a plain zero in spite of its name. Position and radius are placeholders that the
  // new point's constructor replaces from the save, as it is given the saved key.
  const float locNaN = 0.0f;
  myPerimeterPoints.Add(new ZAVG_PerimeterPoint(locNaN, locNaN, locNaN, 0.0f, aMember.GetParameterValueInt("myName"),
                                                this, aMember.myKey));
  return true;
}

// ---- The container --------------------------------------------------------------------------

ZAVG_CommandPointContainer::ZAVG_CommandPointContainer(ZAR_Game* aGame)
  : SYCO_Persistent<ZAVG_CommandPointContainer>(0), myGame(aGame), myGameMode(nullptr), myCommandPoints(8, 8)
{
}

ZAVG_CommandPointContainer::~ZAVG_CommandPointContainer()
{
  myCommandPoints.DeleteAll();
}

void ZAVG_CommandPointContainer::AddDefinition(const char* aDefinitionName)
{
  // Only the hash is kept, so names with the same hash count as one definition. Adding a name
  // twice changes nothing, because the set holds each hash once.
  myDefinitions.insert(KC_Adler32Hash(aDefinitionName ? aDefinitionName : ""));
}

bool ZAVG_CommandPointContainer::HasDefinition(const char* aDefinitionName) const
{
  return myDefinitions.count(KC_Adler32Hash(aDefinitionName ? aDefinitionName : "")) != 0;
}

bool ZAVG_CommandPointContainer::AddCommandPoint(int anId, const char* aDefinitionName, const KC_Vector3f& aPosition,
                                                 float aTicketTime, int aTeam, bool aValue, const char* anInstanceName)
{
  // A positive team from the game mode overrides the caller's: mode 2 and aTeam 1 give 2, mode 0
  // and aTeam 1 give 1. SetGameMode has to come before this call for the override and for the
  // registration below.
  const int locModeTeam = myGameMode ? myGameMode->GetCommandPointTeam() : 0;
  const int locTeam = locModeTeam > 0 ? locModeTeam : aTeam;
  // Tested before the definition, so a known id succeeds whatever definition is passed. A point
  // already restored from a save therefore keeps its saved team and state when the mission adds it
  // again.
  if (FindCommandPoint(anId))
    return true;
  if (!HasDefinition(aDefinitionName))
  {
    KC_ERROR("ZAVG_CommandPointContainer::AddCommandPoint(): Tried to add Command Point with unknown definition ('%s')",
             aDefinitionName ? aDefinitionName : "");
    return false;
  }
  ZAVG_CommandPoint* locPoint =
    new ZAVG_CommandPoint(this, anId, aDefinitionName, aPosition, aTicketTime, locTeam, anInstanceName);
  myCommandPoints.Add(locPoint);
  if (myGame)
    myGame->GetPlayers().AddCommandPoint(anId, KC_Adler32Hash(aDefinitionName), aPosition, locTeam, aValue);
  if (myGameMode)
    myGameMode->RegisterCommandPoint(anId);
  return true;
}

ZAVG_CommandPoint* ZAVG_CommandPointContainer::FindCommandPoint(int anId) const
{
  for (ZAVG_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->GetId() == anId)
      return locPoint;
  return nullptr;
}

ZAVG_CommandPoint* ZAVG_CommandPointContainer::GetCommandPoint(int anIndex) const
{
  return anIndex >= 0 && anIndex < myCommandPoints.Count() ? myCommandPoints[anIndex] : nullptr;
}

ZAVG_PerimeterPoint* ZAVG_CommandPointContainer::FindPerimeterPoint(int anId) const
{
  for (const ZAVG_CommandPoint* locPoint : myCommandPoints)
    if (ZAVG_PerimeterPoint* locFound = locPoint->GetPerimeterPoint(anId))
      return locFound;
  return nullptr;
}

ZAVG_FortificationPoint* ZAVG_CommandPointContainer::FindFortificationPoint(int anId) const
{
  for (const ZAVG_CommandPoint* locPoint : myCommandPoints)
    if (ZAVG_FortificationPoint* locFound = locPoint->FindFortificationPoint(anId))
      return locFound;
  return nullptr;
}

void ZAVG_CommandPointContainer::UpdateFortifications()
{
  for (ZAVG_CommandPoint* locPoint : myCommandPoints)
    for (int i = 0; i < locPoint->GetNumPerimeterPoints(); ++i)
      locPoint->GetPerimeterPointByIndex(i)->UpdateFortifications();
}

bool ZAVG_CommandPointContainer::LoadSaved()
{
  // Outside a load there is nothing to restore, which counts as success.
  if (!SYCO_PersistenceManager::IsLoading())
    return true;
  if (LoadMembers())
    return true;
  KC_ERROR("ZAVG_CommandPointContainer::LoadSaved(): the saved command points are damaged; none is kept");
  // A failed load may have made some of the points already. Deleting them also deletes their
  // perimeter and fortification points through the destructors, so no half-restored zone remains.
  myCommandPoints.DeleteAll();
  return false;
}

bool ZAVG_CommandPointContainer::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (const ZAVG_CommandPoint* locPoint : myCommandPoints)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVG_CommandPoint", locPoint->GetKey());
    if (!locMember)
      return false;
    // The id needs no parameter of its own, because it is the key under which the member is
    // written.
    locMember->AddParameter("myInstanceName", locPoint->GetInstanceName());
  }
  return true;
}

bool ZAVG_CommandPointContainer::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  // The key is the point's id, so a second entry with the same key is refused before an object is
  // made for it.
  if (aMember.myTypeName != "ZAVG_CommandPoint" || FindCommandPoint((int)aMember.myKey))
    return false;
  const char* locInstance = aMember.GetParameterValueString("myInstanceName");
  // The saved members restore the definition, place, team and times.
  myCommandPoints.Add(
    new ZAVG_CommandPoint(this, (int)aMember.myKey, "", KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0, locInstance));
  return true;
}

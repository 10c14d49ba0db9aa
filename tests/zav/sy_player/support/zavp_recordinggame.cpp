/*
 * Takes the place of a game for the code under test: an operation changes no unit but writes its
 * name and arguments as one line of text into myCalls. Operations without a result go straight to
 * Record, while those returning bool go through Answer, which records the line and then hands out
 * the next scripted answer. A test queues answers with Script before the call and reads the lines
 * back with CallsOf. The operation's name is both the first word of its line and the key of its
 * answer queue.
 */
#include "zavp_recordinggame.h"

#include "syco_iplayer.h"

#include <cstdio>

namespace
{
  // A null player is written as "null", so a call made without one is recorded like the others.
  std::string locPlayer(SYCO_IPlayer* aPlayer)
  {
    return aPlayer ? std::to_string((int)aPlayer->GetSlot()) : std::string("null");
  }

  // %g keeps six significant digits and drops trailing zeros: 2.5 gives "2.5" and 1234567 gives
  // "1.23457e+06". Values that differ only beyond the sixth digit read the same.
  std::string locFloat(float aValue)
  {
    char locText[32];
    std::snprintf(locText, sizeof(locText), "%g", aValue);
    return locText;
  }

  std::string locVector(const KC_Vector3f& aValue)
  {
    return locFloat(aValue.x) + " " + locFloat(aValue.y) + " " + locFloat(aValue.z);
  }

  // The ids 4 and 7 give "[4,7]", and a count of 0 gives "[]" without reading the pointer. There
  // is no blank inside, so the list stays one word of the line.
  std::string locIds(const int* someIds, int aCount)
  {
    std::string locOut = "[";
    for (int i = 0; i < aCount; ++i)
      locOut += (i ? "," : "") + std::to_string(someIds[i]);
    return locOut + "]";
  }
}

// Answers are added behind those still waiting. After Script("AttackUnit", {false, true}) the
// first attack returns false, the second true, and later ones true by default. The name must match
// the one passed to Answer exactly; answers queued for an operation that only records are not used
// up.
void ZAVP_RecordingGame::Script(const std::string& anOperation, std::vector<bool> someAnswers)
{
  for (bool a : someAnswers)
    myAnswers[anOperation].push_back(a);
}

// Matches plain text from the start of the line, not whole words: "UseAbility" also finds
// "UseAbilityOnUnit" lines, while "UseAbility " with a blank finds just the simple ones. An empty
// prefix returns the whole list in call order.
std::vector<std::string> ZAVP_RecordingGame::CallsOf(const std::string& aPrefix) const
{
  std::vector<std::string> locOut;
  for (const std::string& c : myCalls)
    if (c.compare(0, aPrefix.size(), aPrefix) == 0)
      locOut.push_back(c);
  return locOut;
}

void ZAVP_RecordingGame::Record(const std::string& aCall)
{
  // The line is stored before the hook runs, so the hook finds the call already in myCalls, and
  // operations it makes itself are listed after it.
  myCalls.push_back(aCall);
  if (myAfterCall)
    myAfterCall(aCall);
}

bool ZAVP_RecordingGame::Answer(const std::string& anOperation, const std::string& aCall)
{
  // Recording comes before the queue is looked at, so an after-call hook can still script the
  // answer to this very call.
  Record(aCall);
  std::deque<bool>& locQueue = myAnswers[anOperation];
  // Without a scripted answer the operation succeeds, so a test only has to script refusals.
  if (locQueue.empty())
    return true;
  const bool locAnswer = locQueue.front();
  locQueue.pop_front();
  return locAnswer;
}

void ZAVP_RecordingGame::SetUnitTeam(int aUnitId, int aTeam)
{
  Record("SetUnitTeam " + std::to_string(aUnitId) + " " + std::to_string(aTeam));
}

void ZAVP_RecordingGame::SetUnitOwner(int aUnitId, SYCO_IPlayer* aPlayer)
{
  Record("SetUnitOwner " + std::to_string(aUnitId) + " " + locPlayer(aPlayer));
}

void ZAVP_RecordingGame::KillUnit(int aUnitId)
{
  Record("KillUnit " + std::to_string(aUnitId));
}

void ZAVP_RecordingGame::RemoveUnit(int aUnitId)
{
  Record("RemoveUnit " + std::to_string(aUnitId));
}

// The unit type is left out of the line, so two creations that differ only in type read the same.
// Slot 2 at (10, 0, 5) with 0 reserved gives "CreateUnit 2 10 0 5 0".
bool ZAVP_RecordingGame::CreateUnit(SYCO_IPlayer* aPlayer, const SYCO_UnitType* aType, const KC_Vector3f& aPosition,
                                    int aReserved)
{
  return Answer("CreateUnit", "CreateUnit " + locPlayer(aPlayer) + " " + locVector(aPosition) + " " +
                                  std::to_string(aReserved));
}

void ZAVP_RecordingGame::UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId)
{
  Record("UnitRequest " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void ZAVP_RecordingGame::RequestUnitUpdate(SYCO_IPlayer* aPlayer, int aUnitId)
{
  Record("RequestUnitUpdate " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void ZAVP_RecordingGame::AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition, int aValue)
{
  Record("AttackPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locVector(aPosition) + " " +
         std::to_string(aValue));
}

// The targets are turned into text during the call, so the caller's array need not live longer.
// Slot 1, unit 7, targets 4 and 9 and the values 1 and 0 give "AttackUnit 1 7 [4,9] 1 0".
bool ZAVP_RecordingGame::AttackUnit(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount,
                                    int aValue, int aSecondValue)
{
  return Answer("AttackUnit", "AttackUnit " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                  locIds(someTargetIds, aCount) + " " + std::to_string(aValue) + " " +
                                  std::to_string(aSecondValue));
}

// Same layout as AttackUnit, but there is no result, so no answer is taken from a queue.
void ZAVP_RecordingGame::DirectAttack(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount,
                                      int aValue, int aSecondValue)
{
  Record("DirectAttack " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locIds(someTargetIds, aCount) +
         " " + std::to_string(aValue) + " " + std::to_string(aSecondValue));
}

// The loaded unit comes before the container: unit 7 into container 12 for slot 1 begins
// "ContainerLoad 1 7 12".
void ZAVP_RecordingGame::ContainerLoad(SYCO_IPlayer* aPlayer, int aUnitId, int aContainerUnitId, int aValue,
                                       int aReserved)
{
  Record("ContainerLoad " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
         std::to_string(aContainerUnitId) + " " + std::to_string(aValue) + " " + std::to_string(aReserved));
}

void ZAVP_RecordingGame::ContainerUnloadAll(SYCO_IPlayer* aPlayer, int aUnitId, int aValue)
{
  Record("ContainerUnloadAll " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aValue));
}

void ZAVP_RecordingGame::StopUnit(SYCO_IPlayer* aPlayer, int aUnitId)
{
  Record("StopUnit " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void ZAVP_RecordingGame::StopSquad(SYCO_IPlayer* aPlayer, int aSquadId)
{
  Record("StopSquad " + locPlayer(aPlayer) + " " + std::to_string(aSquadId));
}

bool ZAVP_RecordingGame::SetUnitFireBehaviour(SYCO_IPlayer* aPlayer, int aUnitId, int aBehaviour)
{
  return Answer("SetUnitFireBehaviour", "SetUnitFireBehaviour " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) +
                                            " " + std::to_string(aBehaviour));
}

void ZAVP_RecordingGame::BlowerBlow(SYCO_IPlayer* aPlayer, int aUnitId)
{
  Record("BlowerBlow " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void ZAVP_RecordingGame::MoverFollow(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetUnitId, float aSpeed)
{
  Record("MoverFollow " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aTargetUnitId) +
         " " + locFloat(aSpeed));
}

// Only x and z are written, so this line has two coordinates where a position elsewhere has three.
void ZAVP_RecordingGame::SetSquadDestination(SYCO_IPlayer* aPlayer, int aLeaderUnitId, float anX, float aZ)
{
  Record("SetSquadDestination " + locPlayer(aPlayer) + " " + std::to_string(aLeaderUnitId) + " " + locFloat(anX) +
         " " + locFloat(aZ));
}

void ZAVP_RecordingGame::MoveAlongWaypoints(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f* somePoints,
                                            int aCount, int aFirstValue, int aSecondValue, int aThirdValue,
                                            int aFourthValue)
{
  // Commas part the points and blanks part the coordinates: (1, 0, 2) and (3, 0, 4) give "[1 0 2,3
  // 0 4]". The closing bracket is added in the Record call.
  std::string locPoints = "[";
  for (int i = 0; i < aCount; ++i)
    locPoints += (i ? "," : "") + locVector(somePoints[i]);
  Record("MoveAlongWaypoints " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locPoints + "] " +
         std::to_string(aFirstValue) + " " + std::to_string(aSecondValue) + " " + std::to_string(aThirdValue) + " " +
         std::to_string(aFourthValue));
}

bool ZAVP_RecordingGame::SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode)
{
  return Answer("SetUnitMode",
                "SetUnitMode " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aMode));
}

// The ability id is written as an unsigned decimal, so an id with its top bit set does not turn
// negative.
bool ZAVP_RecordingGame::UseAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId)
{
  return Answer("UseAbility",
                "UseAbility " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(anAbilityId));
}

// The six floats are packed into two vectors only to share locVector's format; the line ends with
// the first point, then the second.
bool ZAVP_RecordingGame::UseAbilityAtPosition(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, float anX,
                                              float aY, float aZ, float aSecondX, float aSecondY, float aSecondZ)
{
  return Answer("UseAbilityAtPosition", "UseAbilityAtPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) +
                                          " " + std::to_string(anAbilityId) + " " +
                                          locVector(KC_Vector3f(anX, aY, aZ)) + " " +
                                          locVector(KC_Vector3f(aSecondX, aSecondY, aSecondZ)));
}

// Abilities on units, props and buildings have an answer queue each, so refusing one kind leaves
// the others succeeding.
bool ZAVP_RecordingGame::UseAbilityOnUnit(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aTargetUnitId)
{
  return Answer("UseAbilityOnUnit", "UseAbilityOnUnit " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                      std::to_string(anAbilityId) + " " + std::to_string(aTargetUnitId));
}

bool ZAVP_RecordingGame::UseAbilityOnProp(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aPropId)
{
  return Answer("UseAbilityOnProp", "UseAbilityOnProp " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                      std::to_string(anAbilityId) + " " + std::to_string(aPropId));
}

bool ZAVP_RecordingGame::UseAbilityOnBuilding(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId,
                                              int aBuildingId)
{
  return Answer("UseAbilityOnBuilding", "UseAbilityOnBuilding " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) +
                                          " " + std::to_string(anAbilityId) + " " + std::to_string(aBuildingId));
}

// Stopping has its own queue too; answers scripted for "UseAbility" do not affect it.
bool ZAVP_RecordingGame::StopAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId)
{
  return Answer("StopAbility",
                "StopAbility " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(anAbilityId));
}

/*
 * Writes game operations down as lines of text in myCalls instead of carrying them out, and hands
 * back results queued beforehand. An operation asks Quiet first, then builds a line from its name
 * and arguments and passes it to Record, or to Answer when it has a scripted result. Script fills
 * the queues that Answer empties, so it must run before the calls it steers. CallsOf reads the log
 * back by prefix, which makes the spelling and spacing of the lines part of the contract with
 * callers. The quiet flag, the log and the queues are shared state, and myAfterCall runs in the
 * middle of a call.
 */
#include "syco_recordinggame.h"

#include "syco_iplayer.h"

#include <cstdio>

namespace
{
  // A player appears in a line as its slot number, so slot 2 gives "2"; a null player gives "null"
  // instead of being dereferenced.
  std::string locPlayer(SYCO_IPlayer* aPlayer)
  {
    return aPlayer ? std::to_string((int)aPlayer->GetSlot()) : std::string("null");
  }

  // %g keeps six significant digits and drops trailing zeros: 1.5 gives "1.5", 100 gives "100" and
  // 1234567 gives "1.23457e+06". Floats that differ only beyond the sixth digit read the same in
  // the log.
  std::string locFloat(float aValue)
  {
    // The longest %g texts of a float, such as "-1.17549e-38", need 12 characters and a
    // terminator, so nothing is cut off here.
    char locText[32];
    std::snprintf(locText, sizeof(locText), "%g", aValue);
    return locText;
  }

  // Joins the components with single spaces and no brackets: (1, 2.5, 0) gives "1 2.5 0". A vector
  // therefore takes up three plain fields of a line.
  std::string locVector(const KC_Vector3f& aValue)
  {
    return locFloat(aValue.x) + " " + locFloat(aValue.y) + " " + locFloat(aValue.z);
  }

  // The ids 3 and 5 give "[3,5]". A count of zero gives "[]" without reading the pointer, so null
  // is fine then.
  std::string locIds(const int* someIds, int aCount)
  {
    std::string locOut = "[";
    // The separator goes before every id but the first, which leaves no trailing comma.
    for (int i = 0; i < aCount; ++i)
      locOut += (i ? "," : "") + std::to_string(someIds[i]);
    return locOut + "]";
  }
}

// Appends to the operation's queue, so repeated calls add up and answers come out in the order
// they were given. The name must be the exact key the operation passes to Answer; an answer under
// another name is never used by it.
void SYCO_RecordingGame::Script(const std::string& anOperation, std::vector<bool> someAnswers)
{
  for (bool a : someAnswers)
    myAnswers[anOperation].push_back(a);
}

// Returns copies in call order. The match is on the start of the text, not on whole names:
// "AttackUnit" also finds "AttackUnits ..." and "AttackUnitsGroup ...", while "AttackUnit " with
// the space finds only the first operation. An empty prefix returns the whole log.
std::vector<std::string> SYCO_RecordingGame::CallsOf(const std::string& aPrefix) const
{
  std::vector<std::string> locOut;
  // A line shorter than the prefix simply compares unequal, since compare clamps the length to the
  // text it has.
  for (const std::string& c : myCalls)
    if (c.compare(0, aPrefix.size(), aPrefix) == 0)
      locOut.push_back(c);
  return locOut;
}

// Counts as well as asks: while the flag is set, each call adds one to myQuietCalls. A caller that
// gets true has to return at once, or a later check inside Record or Answer would count the same
// operation twice. With the flag clear nothing changes, so repeated checks do no harm.
bool SYCO_RecordingGame::Quiet()
{
  if (!myQuietFlag)
    return false;
  ++myQuietCalls;
  return true;
}

// Adds the line to the log before the hook runs, so the hook already finds this call at the end of
// myCalls.
void SYCO_RecordingGame::Record(const std::string& aCall)
{
  if (Quiet())
    return;
  myCalls.push_back(aCall);
  // The hook gets the caller's string, not the element in myCalls, so it may clear or extend the
  // log without invalidating its argument.
  if (myAfterCall)
    myAfterCall(aCall);
}

// anOperation selects the queue and aCall is the text logged; the two are separate so that calls
// with different arguments draw on the same answers. An empty queue means true, so operations
// succeed unless a test scripts otherwise.
bool SYCO_RecordingGame::Answer(const std::string& anOperation, const std::string& aCall)
{
  // A quiet call leaves the queue alone. With a single false queued, a quiet call returns true and
  // the false is still there for the next call that is logged.
  if (Quiet())
    return true;
  // Recording comes before the queue is read, so the hook can still script the answer to this very
  // call. If the hook calls the same operation again, that inner call takes the front answer and
  // the outer call gets the next one.
  Record(aCall);
  // The lookup creates an empty queue for a name that was never scripted, which then counts as
  // having no answer.
  std::deque<bool>& locQueue = myAnswers[anOperation];
  if (locQueue.empty())
    return true;
  const bool locAnswer = locQueue.front();
  locQueue.pop_front();
  return locAnswer;
}

// Needs its own path because its default is false, where Answer would give true. It is logged
// whether or not an answer is queued, and once the queue runs dry it returns to false.
bool SYCO_RecordingGame::IsDeferring()
{
  // The quiet result is false as well, in line with the default below.
  if (Quiet())
    return false;
  if (myAnswers["IsDeferring"].empty())
  {
    Record("IsDeferring");
    return false;
  }
  return Answer("IsDeferring", "IsDeferring");
}

void SYCO_RecordingGame::SetUnitTeam(int aUnitId, int aTeam)
{
  // Record would also stop a quiet call and count it once. Leaving here first avoids formatting a
  // line that would be thrown away, and the arguments are not touched.
  if (Quiet())
    return;
  Record("SetUnitTeam " + std::to_string(aUnitId) + " " + std::to_string(aTeam));
}

void SYCO_RecordingGame::SetUnitOwner(int aUnitId, SYCO_IPlayer* aPlayer)
{
  if (Quiet())
    return;
  Record("SetUnitOwner " + std::to_string(aUnitId) + " " + locPlayer(aPlayer));
}

void SYCO_RecordingGame::KillUnit(int aUnitId)
{
  if (Quiet())
    return;
  Record("KillUnit " + std::to_string(aUnitId));
}

void SYCO_RecordingGame::RemoveUnit(int aUnitId)
{
  if (Quiet())
    return;
  Record("RemoveUnit " + std::to_string(aUnitId));
}

// aType is not part of the line, so the log cannot tell which type was asked for. Slot 1 at (10,
// 0, 20) with a reserved value of 0 gives "CreateUnit 1 10 0 20 0".
bool SYCO_RecordingGame::CreateUnit(SYCO_IPlayer* aPlayer, const SYCO_UnitType* aType, const KC_Vector3f& aPosition,
                                    int aReserved)
{
  // In quiet mode an operation that goes through Answer returns true, the same as Answer itself
  // does, so the early exit does not change the result.
  if (Quiet())
    return true;
  return Answer("CreateUnit", "CreateUnit " + locPlayer(aPlayer) + " " + locVector(aPosition) + " " +
                                  std::to_string(aReserved));
}

void SYCO_RecordingGame::UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return;
  Record("UnitRequest " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void SYCO_RecordingGame::RequestUnitUpdate(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return;
  Record("RequestUnitUpdate " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

// This overload returns nothing and ends its line with aValue. The bot overload further down logs
// under the same name without that last field, so the two differ only in the number of fields.
void SYCO_RecordingGame::AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition, int aValue)
{
  if (Quiet())
    return;
  Record("AttackPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locVector(aPosition) + " " +
         std::to_string(aValue));
}

// The target ids form one bracketed field: unit 7 of slot 1 against targets 3 and 5 with values 0
// and 1 gives "AttackUnit 1 7 [3,5] 0 1".
bool SYCO_RecordingGame::AttackUnit(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount,
                                    int aValue, int aSecondValue)
{
  if (Quiet())
    return true;
  return Answer("AttackUnit", "AttackUnit " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                  locIds(someTargetIds, aCount) + " " + std::to_string(aValue) + " " +
                                  std::to_string(aSecondValue));
}

void SYCO_RecordingGame::DirectAttack(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount,
                                      int aValue, int aSecondValue)
{
  if (Quiet())
    return;
  Record("DirectAttack " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locIds(someTargetIds, aCount) +
         " " + std::to_string(aValue) + " " + std::to_string(aSecondValue));
}

void SYCO_RecordingGame::ContainerLoad(SYCO_IPlayer* aPlayer, int aUnitId, int aContainerUnitId, int aValue,
                                       int aReserved)
{
  if (Quiet())
    return;
  Record("ContainerLoad " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
         std::to_string(aContainerUnitId) + " " + std::to_string(aValue) + " " + std::to_string(aReserved));
}

void SYCO_RecordingGame::ContainerUnloadAll(SYCO_IPlayer* aPlayer, int aUnitId, int aValue)
{
  if (Quiet())
    return;
  Record("ContainerUnloadAll " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aValue));
}

void SYCO_RecordingGame::StopUnit(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return;
  Record("StopUnit " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void SYCO_RecordingGame::StopSquad(SYCO_IPlayer* aPlayer, int aSquadId)
{
  if (Quiet())
    return;
  Record("StopSquad " + locPlayer(aPlayer) + " " + std::to_string(aSquadId));
}

bool SYCO_RecordingGame::SetUnitFireBehaviour(SYCO_IPlayer* aPlayer, int aUnitId, int aBehaviour)
{
  if (Quiet())
    return true;
  return Answer("SetUnitFireBehaviour", "SetUnitFireBehaviour " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) +
                                            " " + std::to_string(aBehaviour));
}

void SYCO_RecordingGame::RepairUnit(SYCO_IPlayer* aPlayer, int aRepairerUnitId, int aTargetUnitId, int aValue)
{
  if (Quiet())
    return;
  Record("RepairUnit " + locPlayer(aPlayer) + " " + std::to_string(aRepairerUnitId) + " " +
         std::to_string(aTargetUnitId) + " " + std::to_string(aValue));
}

// The squad comes before the container in the line, following the parameters: squad 4 into
// container 9 with value 0 gives "SquadEnterContainer 1 4 9 0".
bool SYCO_RecordingGame::SquadEnterContainer(SYCO_IPlayer* aPlayer, int aSquadId, int aContainerUnitId, int aValue)
{
  if (Quiet())
    return true;
  return Answer("SquadEnterContainer", "SquadEnterContainer " + locPlayer(aPlayer) + " " + std::to_string(aSquadId) +
                                           " " + std::to_string(aContainerUnitId) + " " + std::to_string(aValue));
}

// Here the container comes first: the same squad 4 and container 9 give "ContainerLoadSquad 1 9 4
// 0". Its answers are queued apart from those of SquadEnterContainer.
bool SYCO_RecordingGame::ContainerLoadSquad(SYCO_IPlayer* aPlayer, int aContainerUnitId, int aSquadId, int aValue)
{
  if (Quiet())
    return true;
  return Answer("ContainerLoadSquad", "ContainerLoadSquad " + locPlayer(aPlayer) + " " +
                                          std::to_string(aContainerUnitId) + " " + std::to_string(aSquadId) + " " +
                                          std::to_string(aValue));
}

void SYCO_RecordingGame::LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aValue,
                                   int aSecondValue)
{
  if (Quiet())
    return;
  Record("LayBridge " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locVector(KC_Vector3f(anX, aY, aZ)) +
         " " + std::to_string(aValue) + " " + std::to_string(aSecondValue));
}

void SYCO_RecordingGame::AcceptRequest(SYCO_IPlayer* aPlayer, int aRequestId)
{
  if (Quiet())
    return;
  Record("AcceptRequest " + locPlayer(aPlayer) + " " + std::to_string(aRequestId));
}

void SYCO_RecordingGame::BlowerBlow(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return;
  Record("BlowerBlow " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

void SYCO_RecordingGame::MoverFollow(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetUnitId, float aSpeed)
{
  if (Quiet())
    return;
  Record("MoverFollow " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aTargetUnitId) +
         " " + locFloat(aSpeed));
}

// Only two coordinates are passed and logged, so the line has one field fewer than those written
// with locVector.
void SYCO_RecordingGame::SetSquadDestination(SYCO_IPlayer* aPlayer, int aLeaderUnitId, float anX, float aZ)
{
  if (Quiet())
    return;
  Record("SetSquadDestination " + locPlayer(aPlayer) + " " + std::to_string(aLeaderUnitId) + " " + locFloat(anX) +
         " " + locFloat(aZ));
}

void SYCO_RecordingGame::MoveToPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition,
                                        float aHeading, float aSpeed, int anIndividuallyFlag, int aValue,
                                        int aPathType)
{
  if (Quiet())
    return;
  Record("MoveToPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locVector(aPosition) + " " +
         locFloat(aHeading) + " " + locFloat(aSpeed) + " " + std::to_string(anIndividuallyFlag) + " " +
         std::to_string(aValue) + " " + std::to_string(aPathType));
}

// somePoints holds two floats per unit and must be 2 * aCount long, while the ids and headings
// need aCount entries each. Two units with the points 10, 20, 30, 40 and headings 0 and 1.5 give
// "[10 20;30 40]" and "[0,1.5]".
void SYCO_RecordingGame::MoveGroup(SYCO_IPlayer* aPlayer, const int* someUnitIds, const float* somePoints,
                                   const float* someHeadings, int aCount, float aSpeed, int aValue, int aSecondValue,
                                   int aPathType, int aThirdValue)
{
  if (Quiet())
    return;
  std::string locPoints = "[";
  std::string locHeadings = "[";
  for (int i = 0; i < aCount; ++i)
  {
    // Pairs are split by ";" because the two numbers within a pair are already split by a space.
    // Pair i starts at index 2 * i.
    locPoints += (i ? ";" : "") + locFloat(somePoints[2 * i]) + " " + locFloat(somePoints[2 * i + 1]);
    locHeadings += (i ? "," : "") + locFloat(someHeadings[i]);
  }
  // The closing brackets are added here, so a count of zero still yields "[]" for both lists.
  Record("MoveGroup " + locPlayer(aPlayer) + " " + locIds(someUnitIds, aCount) + " " + locPoints + "] " +
         locHeadings + "] " + locFloat(aSpeed) + " " + std::to_string(aValue) + " " + std::to_string(aSecondValue) +
         " " + std::to_string(aPathType) + " " + std::to_string(aThirdValue));
}

// Logged as "AttackUnitsGroup" to keep it apart from the bot operation AttackUnits, whose lines
// start with "AttackUnits ". It goes to Record, so no answer can be scripted for it.
void SYCO_RecordingGame::AttackUnits(SYCO_IPlayer* aPlayer, const int* someShooterIds, int aShooterCount,
                                     const int* someTargetIds, int aTargetCount, int aValue, int aSecondValue)
{
  if (Quiet())
    return;
  Record("AttackUnitsGroup " + locPlayer(aPlayer) + " " + locIds(someShooterIds, aShooterCount) + " " +
         locIds(someTargetIds, aTargetCount) + " " + std::to_string(aValue) + " " + std::to_string(aSecondValue));
}

void SYCO_RecordingGame::PlayerEvent(SYCO_IPlayer* aPlayer, int aCode)
{
  if (Quiet())
    return;
  Record("PlayerEvent " + locPlayer(aPlayer) + " " + std::to_string(aCode));
}

// Each point is written as three numbers and points are split by commas: (1, 2, 3) and (4, 5, 6)
// give "[1 2 3,4 5 6]".
void SYCO_RecordingGame::MoveAlongWaypoints(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f* somePoints,
                                            int aCount, int aFirstValue, int aSecondValue, int aThirdValue,
                                            int aFourthValue)
{
  if (Quiet())
    return;
  std::string locPoints = "[";
  for (int i = 0; i < aCount; ++i)
    locPoints += (i ? "," : "") + locVector(somePoints[i]);
  Record("MoveAlongWaypoints " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locPoints + "] " +
         std::to_string(aFirstValue) + " " + std::to_string(aSecondValue) + " " + std::to_string(aThirdValue) + " " +
         std::to_string(aFourthValue));
}

bool SYCO_RecordingGame::SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode)
{
  if (Quiet())
    return true;
  return Answer("SetUnitMode",
                "SetUnitMode " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aMode));
}

// CallsOf("UseAbility") also finds the AtPosition, OnUnit, OnProp and OnBuilding variants, as they
// share the prefix. Their answers do not mix, because each variant has a queue under its full
// name.
bool SYCO_RecordingGame::UseAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId)
{
  if (Quiet())
    return true;
  // The id is unsigned and is printed as such, so a value with all bits set reads 4294967295 and
  // not -1.
  return Answer("UseAbility",
                "UseAbility " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(anAbilityId));
}

// Both points are logged in full even if the ability needs one, so the line has six coordinates
// after the ability id.
bool SYCO_RecordingGame::UseAbilityAtPosition(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, float anX,
                                              float aY, float aZ, float aSecondX, float aSecondY, float aSecondZ)
{
  if (Quiet())
    return true;
  return Answer("UseAbilityAtPosition", "UseAbilityAtPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) +
                                          " " + std::to_string(anAbilityId) + " " +
                                          locVector(KC_Vector3f(anX, aY, aZ)) + " " +
                                          locVector(KC_Vector3f(aSecondX, aSecondY, aSecondZ)));
}

bool SYCO_RecordingGame::UseAbilityOnUnit(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aTargetUnitId)
{
  if (Quiet())
    return true;
  return Answer("UseAbilityOnUnit", "UseAbilityOnUnit " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                      std::to_string(anAbilityId) + " " + std::to_string(aTargetUnitId));
}

bool SYCO_RecordingGame::UseAbilityOnProp(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId, int aPropId)
{
  if (Quiet())
    return true;
  return Answer("UseAbilityOnProp", "UseAbilityOnProp " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                      std::to_string(anAbilityId) + " " + std::to_string(aPropId));
}

bool SYCO_RecordingGame::UseAbilityOnBuilding(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId,
                                              int aBuildingId)
{
  if (Quiet())
    return true;
  return Answer("UseAbilityOnBuilding", "UseAbilityOnBuilding " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) +
                                          " " + std::to_string(anAbilityId) + " " + std::to_string(aBuildingId));
}

bool SYCO_RecordingGame::StopAbility(SYCO_IPlayer* aPlayer, int aUnitId, uint32_t anAbilityId)
{
  if (Quiet())
    return true;
  return Answer("StopAbility",
                "StopAbility " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(anAbilityId));
}

bool SYCO_RecordingGame::QueryBuilding(SYCO_IPlayer* aPlayer, int aBuildingId, int anArgument)
{
  if (Quiet())
    return true;
  return Answer("QueryBuilding", "QueryBuilding " + locPlayer(aPlayer) + " " + std::to_string(aBuildingId) + " " +
                                   std::to_string(anArgument));
}

// Shares the prefix "QueryBuilding" with the operation above but not its answer queue; ask CallsOf
// for "QueryBuilding " to leave the pairs out.
bool SYCO_RecordingGame::QueryBuildingPair(SYCO_IPlayer* aPlayer, int aBuildingId, int anOtherBuildingId)
{
  if (Quiet())
    return true;
  return Answer("QueryBuildingPair", "QueryBuildingPair " + locPlayer(aPlayer) + " " + std::to_string(aBuildingId) +
                                       " " + std::to_string(anOtherBuildingId));
}

// ---- The bot operations ----

void SYCO_RecordingGame::SetDropPosition(const KC_Vector3f& aPosition)
{
  myHasDropPosition = true;
  myDropPosition = aPosition;
}

bool SYCO_RecordingGame::ClearUnitOrders(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return true;
  return Answer("ClearUnitOrders", "ClearUnitOrders " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

// Spells out the components in the same format as locVector, so its fields line up with those of
// the other overload up to the missing value at the end.
bool SYCO_RecordingGame::AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition)
{
  if (Quiet())
    return true;
  return Answer("AttackPosition", "AttackPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                    locFloat(aPosition.x) + " " + locFloat(aPosition.y) + " " + locFloat(aPosition.z));
}

// The ids are split by spaces here, not by commas as in locIds: targets 3 and 5 give "[3 5]".
// Tests compare whole lines, so the two styles cannot be swapped freely.
bool SYCO_RecordingGame::AttackUnits(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount)
{
  if (Quiet())
    return true;
  std::string locCall = "AttackUnits " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " [";
  for (int i = 0; i < aCount; ++i)
    locCall += (i ? " " : "") + std::to_string(someTargetIds[i]);
  return Answer("AttackUnits", locCall + "]");
}

bool SYCO_RecordingGame::CeaseFire(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return true;
  return Answer("CeaseFire", "CeaseFire " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

bool SYCO_RecordingGame::UnloadAll(SYCO_IPlayer* aPlayer, int aUnitId)
{
  if (Quiet())
    return true;
  return Answer("UnloadAll", "UnloadAll " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

bool SYCO_RecordingGame::EnterBuilding(SYCO_IPlayer* aPlayer, int aUnitId, int aBuildingId)
{
  if (Quiet())
    return true;
  return Answer("EnterBuilding",
                "EnterBuilding " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aBuildingId));
}

bool SYCO_RecordingGame::UseSpecialAbility(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId)
{
  if (Quiet())
    return true;
  return Answer("UseSpecialAbility", "UseSpecialAbility " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                       std::to_string(anAbilityId));
}

bool SYCO_RecordingGame::UseSpecialAbilityOnTarget(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId,
                                                     int aTargetId)
{
  if (Quiet())
    return true;
  return Answer("UseSpecialAbilityOnTarget", "UseSpecialAbilityOnTarget " + locPlayer(aPlayer) + " " +
                                               std::to_string(aUnitId) + " " + std::to_string(anAbilityId) + " " +
                                               std::to_string(aTargetId));
}

// The list of types is ignored and only its length is logged: an order for three units from slot 1
// reads "PlaceReinforcementOrder 1 3".
bool SYCO_RecordingGame::PlaceReinforcementOrder(SYCO_IPlayer* aPlayer, const SYCO_UnitType* const*, int aCount)
{
  if (Quiet())
    return true;
  return Answer("PlaceReinforcementOrder",
                "PlaceReinforcementOrder " + locPlayer(aPlayer) + " " + std::to_string(aCount));
}

bool SYCO_RecordingGame::DeployReinforcements(SYCO_IPlayer* aPlayer, int aCount)
{
  if (Quiet())
    return true;
  return Answer("DeployReinforcements", "DeployReinforcements " + locPlayer(aPlayer) + " " + std::to_string(aCount));
}

// Does not use Answer, so scripting it has no effect; the result depends on whether
// SetDropPosition was called. A false result leaves aPosition as the caller had it.
bool SYCO_RecordingGame::GetDropPosition(SYCO_IPlayer* aPlayer, KC_Vector3f& aPosition)
{
  // Quiet mode only suppresses the log line. The position is still handed out, unlike the fixed
  // result other operations give when quiet.
  if (!Quiet())
    Record("GetDropPosition " + locPlayer(aPlayer));
  if (!myHasDropPosition)
    return false;
  aPosition = myDropPosition;
  return true;
}

// No player is involved, so the line starts with the six coordinates, followed by the two building
// numbers. Unscripted, every line of sight is clear.
bool SYCO_RecordingGame::HasLineOfSight(const KC_Vector3f& aPointA, const KC_Vector3f& aPointB, int aBuildingA,
                                          int aBuildingB)
{
  if (Quiet())
    return true;
  return Answer("HasLineOfSight", "HasLineOfSight " + locFloat(aPointA.x) + " " + locFloat(aPointA.y) + " " +
                                    locFloat(aPointA.z) + " " + locFloat(aPointB.x) + " " + locFloat(aPointB.y) + " " +
                                    locFloat(aPointB.z) + " " + std::to_string(aBuildingA) + " " +
                                    std::to_string(aBuildingB));
}

namespace
{
  // Puts a space before every value, so the result is appended straight after the player: {7, 3}
  // gives " 7 3". long long takes both int and uint32_t inside the braces without a narrowing
  // error.
  std::string locInts(std::initializer_list<long long> someValues)
  {
    std::string t;
    for (long long v : someValues)
      t += " " + std::to_string(v);
    return t;
  }
}

// This overload has a value and a scripted result; the shorter one returns nothing. Both log as
// "UnitRequest", so a prefix search returns them together.
bool SYCO_RecordingGame::UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aValue)
{
  if (Quiet())
    return true;
  return Answer("UnitRequest", "UnitRequest " + locPlayer(aPlayer) + locInts({aUnitId, aValue}));
}

bool SYCO_RecordingGame::UnitTargetRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetId, int aValue)
{
  if (Quiet())
    return true;
  return Answer("UnitTargetRequest", "UnitTargetRequest " + locPlayer(aPlayer) + locInts({aUnitId, aTargetId, aValue}));
}

bool SYCO_RecordingGame::SendTextToPlayer(SYCO_IPlayer* aPlayer, const char* aText, const SYCO_PlayerInfo* aReceiver)
{
  // Stored ahead of the quiet check, so the receiver is up to date even for a call that is not
  // logged. The line does not mention it, which makes this member the only way to check who was
  // addressed.
  myLastReceiver = aReceiver;
  if (Quiet())
    return true;
  // A null text is logged like an empty one, and the line then ends in the space after the slot.
  return Answer("SendTextToPlayer", "SendTextToPlayer " + locPlayer(aPlayer) + " " + (aText ? aText : ""));
}

bool SYCO_RecordingGame::RequestForPlayer(SYCO_IPlayer* aPlayer, int anOtherPlayer, int aValue)
{
  if (Quiet())
    return true;
  return Answer("RequestForPlayer", "RequestForPlayer " + locPlayer(aPlayer) + locInts({anOtherPlayer, aValue}));
}

bool SYCO_RecordingGame::GameRequest(SYCO_IPlayer* aPlayer, int aValue)
{
  if (Quiet())
    return true;
  return Answer("GameRequest", "GameRequest " + locPlayer(aPlayer) + locInts({aValue}));
}

// The height of the target is left out: only x and z are logged, followed by the three extra
// floats.
bool SYCO_RecordingGame::AimSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId, const KC_Vector3f& aTarget,
                                            float anA, float aB, float aC)
{
  if (Quiet())
    return true;
  return Answer("AimSupportWeapon", "AimSupportWeapon " + locPlayer(aPlayer) + locInts({aWeaponId}) + " " +
                                      locFloat(aTarget.x) + " " + locFloat(aTarget.z) + " " + locFloat(anA) + " " +
                                      locFloat(aB) + " " + locFloat(aC));
}

bool SYCO_RecordingGame::FireSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId)
{
  if (Quiet())
    return true;
  return Answer("FireSupportWeapon", "FireSupportWeapon " + locPlayer(aPlayer) + locInts({aWeaponId}));
}

namespace
{
  // Wide text as it reads in a call line (characters past 127 as '?').
  std::string locWide(const KC_LocChar* aText)
  {
    // A null text gives an empty string, because the loop tests the pointer before reading through
    // it.
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? char(*p) : '?';
    return locOut;
  }
}

bool SYCO_RecordingGame::AdminRequest(SYCO_IPlayer* aPlayer, int aCommand, const AdminParameters& someParameters)
{
  if (Quiet())
    return true;
  char locValue[32];
  // Two fixed decimals, unlike locFloat: 1 gives "1.00" and 0.5 gives "0.50".
  std::snprintf(locValue, sizeof(locValue), "%.2f", someParameters.myValue);
  std::string locCall = "AdminRequest " + locPlayer(aPlayer) + " " + std::to_string(aCommand) + " " +
                        std::to_string(someParameters.myFirst) + " " + std::to_string(someParameters.mySecond) + " " +
                        locValue;
  // The text is added only when there is one, so a command without text ends with the number and
  // has no trailing space.
  if (someParameters.myText.GetLength() > 0)
    locCall += std::string(" ") + someParameters.myText.GetString();
  return Answer("AdminRequest", locCall);
}

void SYCO_RecordingGame::AdminLogin(SYCO_IPlayer* aPlayer, const KC_LocChar* aPassword)
{
  if (Quiet())
    return;
  Record("AdminLogin " + locPlayer(aPlayer) + " " + locWide(aPassword));
}

void SYCO_RecordingGame::WinGame()
{
  if (Quiet())
    return;
  Record("WinGame");
}

void SYCO_RecordingGame::SpecialDebugOutput()
{
  if (Quiet())
    return;
  Record("SpecialDebugOutput");
}

void SYCO_RecordingGame::SetSpectatorLos(SYCO_IPlayer* aPlayer, int aFaction)
{
  if (Quiet())
    return;
  Record("SetSpectatorLos " + locPlayer(aPlayer) + " " + std::to_string(aFaction));
}

void SYCO_RecordingGame::JoinTeam(SYCO_IPlayer* aPlayer, int aFaction, int aValue, bool aFlag)
{
  if (Quiet())
    return;
  Record("JoinTeam " + locPlayer(aPlayer) + " " + std::to_string(aFaction) + " " + std::to_string(aValue) + " " +
         std::to_string(int(aFlag)));
}

void SYCO_RecordingGame::SetRole(SYCO_IPlayer* aPlayer, int aRole, int aValue)
{
  if (Quiet())
    return;
  Record("SetRole " + locPlayer(aPlayer) + " " + std::to_string(aRole) + " " + std::to_string(aValue));
}

bool SYCO_RecordingGame::SetReady(SYCO_IPlayer* aPlayer)
{
  if (Quiet())
    return true;
  return Answer("SetReady", "SetReady " + locPlayer(aPlayer));
}

void SYCO_RecordingGame::Vote(SYCO_IPlayer* aPlayer, bool aYesFlag)
{
  if (Quiet())
    return;
  Record("Vote " + locPlayer(aPlayer) + " " + std::to_string(int(aYesFlag)));
}

// Its name is also the start of GiveTacticalAidPointsToAll, so a search for this operation alone
// needs the space after the name.
void SYCO_RecordingGame::GiveTacticalAidPoints(SYCO_IPlayer* aPlayer, int aPoints)
{
  if (Quiet())
    return;
  Record("GiveTacticalAidPoints " + locPlayer(aPlayer) + " " + std::to_string(aPoints));
}

void SYCO_RecordingGame::GiveTacticalAidPointsToAll(int aPoints)
{
  if (Quiet())
    return;
  Record("GiveTacticalAidPointsToAll " + std::to_string(aPoints));
}

// The text is written last because it may contain spaces; everything after the flag field belongs
// to it.
void SYCO_RecordingGame::SendChat(SYCO_IPlayer* aPlayer, const KC_LocChar* aText, bool aTeamFlag)
{
  if (Quiet())
    return;
  Record("SendChat " + locPlayer(aPlayer) + " " + std::to_string(int(aTeamFlag)) + " " + locWide(aText));
}

void SYCO_RecordingGame::SetPlayerName(SYCO_IPlayer* aPlayer, const KC_LocChar* aName)
{
  if (Quiet())
    return;
  Record("SetPlayerName " + locPlayer(aPlayer) + " " + locWide(aName));
}

void SYCO_RecordingGame::SendRequest(SYCO_IPlayer* aPlayer, int aType, int aUnitIndex, float anX, float aZ, int aValue,
                                     const KC_LocChar* aText)
{
  if (Quiet())
    return;
  // A null text is written as "-" and an empty one as nothing, so a test can tell the two apart.
  Record("SendRequest " + locPlayer(aPlayer) + " " + std::to_string(aType) + " " + std::to_string(aUnitIndex) + " " +
         locFloat(anX) + " " + locFloat(aZ) + " " + std::to_string(aValue) + " " + (aText ? locWide(aText) : "-"));
}

void SYCO_RecordingGame::MessageBoxClosed(SYCO_IPlayer* aPlayer, int aName)
{
  if (Quiet())
    return;
  Record("MessageBoxClosed " + locPlayer(aPlayer) + " " + std::to_string(aName));
}

void SYCO_RecordingGame::SendExplicitPoint(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPoint)
{
  if (Quiet())
    return;
  Record("SendExplicitPoint " + locPlayer(aPlayer) + " " + locVector(aPoint));
}

void SYCO_RecordingGame::SetDropZone(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition)
{
  if (Quiet())
    return;
  Record("SetDropZone " + locPlayer(aPlayer) + " " + locVector(aPosition));
}

void SYCO_RecordingGame::SetLandingZone(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition)
{
  if (Quiet())
    return;
  Record("SetLandingZone " + locPlayer(aPlayer) + " " + locVector(aPosition));
}

// The flag is written as 1 or 0: switching it on for unit 7 of slot 1 gives "SetDirectFireMode 1 7
// 1".
void SYCO_RecordingGame::SetDirectFireMode(SYCO_IPlayer* aPlayer, uint16_t aUnitId, bool anOnFlag)
{
  if (Quiet())
    return;
  Record("SetDirectFireMode " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + (anOnFlag ? " 1" : " 0"));
}

void SYCO_RecordingGame::SetFireTrigger(SYCO_IPlayer* aPlayer, uint16_t aUnitId, bool aPressedFlag)
{
  if (Quiet())
    return;
  Record("SetFireTrigger " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + (aPressedFlag ? " 1" : " 0"));
}

void SYCO_RecordingGame::SetAimDirection(SYCO_IPlayer* aPlayer, uint16_t aUnitId, const KC_Vector3f& anAimPoint)
{
  if (Quiet())
    return;
  Record("SetAimDirection " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + locVector(anAimPoint));
}

void SYCO_RecordingGame::ScriptEventEnded(SYCO_IPlayer* aPlayer, uint32_t anId)
{
  if (Quiet())
    return;
  Record("ScriptEventEnded " + locPlayer(aPlayer) + " " + std::to_string(anId));
}

bool SYCO_RecordingGame::CallServerScriptFunction(const char* aName)
{
  if (Quiet())
    return true;
  return Answer("CallServerScriptFunction", std::string("CallServerScriptFunction ") + (aName ? aName : "null"));
}

// Takes its answers from the queue of CallServerScriptFunction, so one script covers both forms in
// the order they are called. Only the logged name differs, and answers queued under the longer
// name are not used.
bool SYCO_RecordingGame::CallServerScriptFunctionWithArgument(const char* aName, int anArgument)
{
  if (Quiet())
    return true;
  return Answer("CallServerScriptFunction", std::string("CallServerScriptFunctionWithArgument ") +
                                              (aName ? aName : "null") + " " + std::to_string(anArgument));
}

void SYCO_RecordingGame::SetPlayerActive(SYCO_IPlayer* aPlayer, bool anActiveFlag)
{
  if (Quiet())
    return;
  Record("SetPlayerActive " + locPlayer(aPlayer) + " " + std::to_string(int(anActiveFlag)));
}

void SYCO_RecordingGame::LeaveGame(SYCO_IPlayer* aPlayer)
{
  if (Quiet())
    return;
  Record("LeaveGame " + locPlayer(aPlayer));
}

bool SYCO_RecordingGame::RestartMission()
{
  if (Quiet())
    return true;
  return Answer("RestartMission", "RestartMission");
}

// A null name is logged as empty text, and characters past 127 become "?", the same format locWide
// produces.
bool SYCO_RecordingGame::LoadGame(SYCO_IPlayer* aPlayer, const KC_LocChar* aSaveName)
{
  if (Quiet())
    return true;
  std::string locName;
  for (const KC_LocChar* c = aSaveName; c && *c; ++c)
    locName += *c < 128 ? char(*c) : '?';
  return Answer("LoadGame", "LoadGame " + locPlayer(aPlayer) + " " + locName);
}

// Unlike IsDeferring, an unscripted call leaves no trace in the log, so code that asks often does
// not clutter it. When the queued answers are used up it goes back to returning false unlogged.
bool SYCO_RecordingGame::IsExternallyHosted()
{
  // Quiet has to come first so that a quiet call is counted even when no answer is queued.
  if (Quiet() || myAnswers["IsExternallyHosted"].empty())
    return false;
  return Answer("IsExternallyHosted", "IsExternallyHosted");
}

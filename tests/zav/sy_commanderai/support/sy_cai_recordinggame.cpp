/*
 * Turns each request to the game into one line of text and hands back an answer the test has
 * chosen beforehand. An operation formats its arguments with the small helpers and passes its name
 * and the finished line to Answer, which logs the line and takes the next scripted result. Answers
 * wait in one queue per operation name, so Script must run before the call it is meant for. The
 * drop position is the exception: it has its own stored value and ignores the queues.
 */
#include "sy_cai_recordinggame.h"

#include "syco_iplayer.h"

#include <cstdio>

namespace
{
  // A missing player is logged as "null", so a test can check for such a call instead of crashing
  // in it.
  std::string locPlayer(SYCO_IPlayer* aPlayer)
  {
    return aPlayer ? std::to_string((int)aPlayer->GetSlot()) : std::string("null");
  }

  std::string locFloat(float aValue)
  {
    // The %g format keeps six significant digits and drops trailing zeros: 100.0f becomes "100"
    // and 1234567 becomes "1.23457e+06". Values that differ only beyond the sixth digit look the
    // same in the log. The longest result fits easily into 32 characters.
    char locText[32];
    std::snprintf(locText, sizeof(locText), "%g", aValue);
    return locText;
  }
}

// Answers are added behind those still waiting. After Script("CeaseFire", {false, true}) the first
// CeaseFire fails, the second succeeds, and later ones succeed because the queue is empty. The
// name must match the one the operation passes to Answer exactly, or the answers are never taken.
void SY_CAI_RecordingGame::Script(const std::string& anOperation, std::vector<bool> someAnswers)
{
  for (bool a : someAnswers)
    myAnswers[anOperation].push_back(a);
}

void SY_CAI_RecordingGame::SetDropPosition(const KC_Vector3f& aPosition)
{
  // The separate flag lets any position be scripted, the origin included.
  myHasDropPosition = true;
  myDropPosition = aPosition;
}

std::vector<std::string> SY_CAI_RecordingGame::CallsOf(const std::string& aPrefix) const
{
  std::vector<std::string> locOut;
  for (const std::string& c : myCalls)
  {
    // Matches only at the start of a line, and an empty prefix matches every line.
    // "UseSpecialAbility" also finds the UseSpecialAbilityOnTarget calls; a space after the name
    // keeps them out.
    if (c.compare(0, aPrefix.size(), aPrefix) == 0)
      locOut.push_back(c);
  }
  return locOut;
}

bool SY_CAI_RecordingGame::Answer(const std::string& anOperation, const std::string& aCall)
{
  // Logged before the answer is chosen, so refused calls appear in the log too.
  Record(aCall);
  // A reference is needed so that the pop below shortens the stored queue. Looking up a name that
  // was never scripted creates an empty queue, which means true.
  std::deque<bool>& locQueue = myAnswers[anOperation];
  if (locQueue.empty())
    return true;
  // Copied out first, because pop_front destroys the element that front refers to.
  const bool locAnswer = locQueue.front();
  locQueue.pop_front();
  return locAnswer;
}

bool SY_CAI_RecordingGame::ClearUnitOrders(SYCO_IPlayer* aPlayer, int aUnitId)
{
  return Answer("ClearUnitOrders", "ClearUnitOrders " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

bool SY_CAI_RecordingGame::AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition)
{
  return Answer("AttackPosition", "AttackPosition " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                    locFloat(aPosition.x) + " " + locFloat(aPosition.y) + " " + locFloat(aPosition.z));
}

bool SY_CAI_RecordingGame::AttackUnits(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount)
{
  std::string locCall = "AttackUnits " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " [";
  // The space goes before every id but the first: ids 5 and 6 give "[5 6]". A count of 0 gives
  // "[]" and never reads the pointer.
  for (int i = 0; i < aCount; ++i)
    locCall += (i ? " " : "") + std::to_string(someTargetIds[i]);
  return Answer("AttackUnits", locCall + "]");
}

bool SY_CAI_RecordingGame::CeaseFire(SYCO_IPlayer* aPlayer, int aUnitId)
{
  return Answer("CeaseFire", "CeaseFire " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

bool SY_CAI_RecordingGame::UnloadAll(SYCO_IPlayer* aPlayer, int aUnitId)
{
  return Answer("UnloadAll", "UnloadAll " + locPlayer(aPlayer) + " " + std::to_string(aUnitId));
}

bool SY_CAI_RecordingGame::EnterBuilding(SYCO_IPlayer* aPlayer, int aUnitId, int aBuildingId)
{
  return Answer("EnterBuilding",
                "EnterBuilding " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " + std::to_string(aBuildingId));
}

bool SY_CAI_RecordingGame::UseSpecialAbility(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId)
{
  return Answer("UseSpecialAbility", "UseSpecialAbility " + locPlayer(aPlayer) + " " + std::to_string(aUnitId) + " " +
                                       std::to_string(anAbilityId));
}

bool SY_CAI_RecordingGame::UseSpecialAbilityOnTarget(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId,
                                                     int aTargetId)
{
  return Answer("UseSpecialAbilityOnTarget", "UseSpecialAbilityOnTarget " + locPlayer(aPlayer) + " " +
                                               std::to_string(aUnitId) + " " + std::to_string(anAbilityId) + " " +
                                               std::to_string(aTargetId));
}

// Only the number of units reaches the log; the unit types are ignored, so a test cannot check
// them here.
bool SY_CAI_RecordingGame::PlaceReinforcementOrder(SYCO_IPlayer* aPlayer, const SYCO_UnitType* const*, int aCount)
{
  return Answer("PlaceReinforcementOrder",
                "PlaceReinforcementOrder " + locPlayer(aPlayer) + " " + std::to_string(aCount));
}

bool SY_CAI_RecordingGame::DeployReinforcements(SYCO_IPlayer* aPlayer, int aCount)
{
  return Answer("DeployReinforcements", "DeployReinforcements " + locPlayer(aPlayer) + " " + std::to_string(aCount));
}

bool SY_CAI_RecordingGame::GetDropPosition(SYCO_IPlayer* aPlayer, KC_Vector3f& aPosition)
{
  // Uses Record and not Answer, so Script has no effect on this call. Without a set position it
  // fails and leaves aPosition untouched.
  Record("GetDropPosition " + locPlayer(aPlayer));
  if (!myHasDropPosition)
    return false;
  aPosition = myDropPosition;
  return true;
}

bool SY_CAI_RecordingGame::HasLineOfSight(const KC_Vector3f& aPointA, const KC_Vector3f& aPointB, int aBuildingA,
                                          int aBuildingB)
{
  return Answer("HasLineOfSight", "HasLineOfSight " + locFloat(aPointA.x) + " " + locFloat(aPointA.y) + " " +
                                    locFloat(aPointA.z) + " " + locFloat(aPointB.x) + " " + locFloat(aPointB.y) + " " +
                                    locFloat(aPointB.z) + " " + std::to_string(aBuildingA) + " " +
                                    std::to_string(aBuildingB));
}

namespace
{
  // Puts a space before each value, so callers add none: {9, 4} gives " 9 4". The long long
  // elements accept both int and uint32_t inside braces, where a narrowing conversion would not
  // compile.
  std::string locInts(std::initializer_list<long long> someValues)
  {
    std::string t;
    for (long long v : someValues)
      t += " " + std::to_string(v);
    return t;
  }
}

bool SY_CAI_RecordingGame::UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aValue)
{
  return Answer("UnitRequest", "UnitRequest " + locPlayer(aPlayer) + locInts({aUnitId, aValue}));
}

bool SY_CAI_RecordingGame::UnitTargetRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetId, int aValue)
{
  return Answer("UnitTargetRequest", "UnitTargetRequest " + locPlayer(aPlayer) + locInts({aUnitId, aTargetId, aValue}));
}

bool SY_CAI_RecordingGame::SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode)
{
  return Answer("SetUnitMode", "SetUnitMode " + locPlayer(aPlayer) + locInts({aUnitId, aMode}));
}

bool SY_CAI_RecordingGame::SendTextToPlayer(SYCO_IPlayer* aPlayer, const char* aText, const SYCO_PlayerInfo* aReceiver)
{
  // The receiver is not part of the logged text, so it is kept here; each send overwrites it, even
  // one that is refused.
  myLastReceiver = aReceiver;
  // A null text is logged as empty, since appending a null pointer to a string is undefined.
  return Answer("SendTextToPlayer", "SendTextToPlayer " + locPlayer(aPlayer) + " " + (aText ? aText : ""));
}

bool SY_CAI_RecordingGame::RequestForPlayer(SYCO_IPlayer* aPlayer, int anOtherPlayer, int aValue)
{
  return Answer("RequestForPlayer", "RequestForPlayer " + locPlayer(aPlayer) + locInts({anOtherPlayer, aValue}));
}

bool SY_CAI_RecordingGame::GameRequest(SYCO_IPlayer* aPlayer, int aValue)
{
  return Answer("GameRequest", "GameRequest " + locPlayer(aPlayer) + locInts({aValue}));
}

bool SY_CAI_RecordingGame::AimSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId, const KC_Vector3f& aTarget,
                                            float anA, float aB, float aC)
{
  // The height of the target is left out: only x and z are logged, followed by the three floats.
  return Answer("AimSupportWeapon", "AimSupportWeapon " + locPlayer(aPlayer) + locInts({aWeaponId}) + " " +
                                      locFloat(aTarget.x) + " " + locFloat(aTarget.z) + " " + locFloat(anA) + " " +
                                      locFloat(aB) + " " + locFloat(aC));
}

bool SY_CAI_RecordingGame::FireSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId)
{
  // Ids above 2147483647 stay positive in the log, because they are widened to long long before
  // printing.
  return Answer("FireSupportWeapon", "FireSupportWeapon " + locPlayer(aPlayer) + locInts({aWeaponId}));
}

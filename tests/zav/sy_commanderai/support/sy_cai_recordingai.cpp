/*
 * Implements a player AI that writes the calls it receives as lines of text for tests to compare.
 * Install registers Make as the factory and sets the table that AIs made afterwards receive. Make
 * adds each new AI to the shared Made list, and the destructor takes it out again. The event
 * methods format their arguments with the small helpers and hand the line to Record; those that
 * return bool pass on its answer, which a test turns to false by putting the call's name in
 * myFailing.
 */
#include "sy_cai_recordingai.h"

#include <algorithm>
#include <cstdio>

namespace
{
  // Read once by each constructor, so a later Install doesn't change the table of AIs that already
  // exist.
  SY_CAI_GameObjectContainer* ourNextTable = nullptr;

  // Fixed two decimals keep the lines comparable as text: 1.5 becomes "1.50". Differences smaller
  // than that can vanish, and text beyond 31 characters is cut.
  std::string locF(float aValue)
  {
    char b[32];
    std::snprintf(b, sizeof(b), "%.2f", aValue);
    return b;
  }
  // Flags come through here as well and read 1 or 0.
  std::string locI(int aValue) { return std::to_string(aValue); }
  // Writes x and z; the height is left out, so a wrong y doesn't show in a recorded line.
  std::string locPoint(const KC_Vector3f& aPoint) { return locF(aPoint.x) + " " + locF(aPoint.z); }
  // Commas part the points and a space parts the coordinates, as in "1.00 2.00,3.00 4.00". An
  // empty list gives empty text, which leaves two spaces in a row inside a longer line.
  std::string locPoints(const CAI_GrowingArray<KC_Vector3f>& somePoints)
  {
    std::string s;
    for (int i = 0; i < somePoints.Count(); ++i)
      s += (i ? "," : "") + locPoint(somePoints[i]);
    return s;
  }
  std::string locRadii(const CAI_GrowingArray<float>& someRadii)
  {
    std::string s;
    for (int i = 0; i < someRadii.Count(); ++i)
      s += (i ? "," : "") + locF(someRadii[i]);
    return s;
  }
}

std::string SY_CAI_RecordingAI::ourFailingFile;

SY_CAI_RecordingAI::SY_CAI_RecordingAI(const Creation& aCreation) : myCreation(aCreation), myTable(ourNextTable)
{
}

SY_CAI_RecordingAI::~SY_CAI_RecordingAI()
{
  std::vector<SY_CAI_RecordingAI*>& locMade = Made();
  // Without this the list would keep a pointer to a destroyed AI.
  locMade.erase(std::remove(locMade.begin(), locMade.end(), this), locMade.end());
}

SY_AIPlayerAI* SY_CAI_RecordingAI::Make(const Creation& aCreation)
{
  // The null test must come first, since comparing a std::string with a null pointer is undefined.
  // A name equal to ourFailingFile lets a test play a failed creation.
  if (!aCreation.myAIDefinitionFile || ourFailingFile == aCreation.myAIDefinitionFile)
    return nullptr;
  SY_CAI_RecordingAI* locAI = new SY_CAI_RecordingAI(aCreation);
  // The list holds plain pointers and deletes nothing.
  Made().push_back(locAI);
  return locAI;
}

// Call this before the AIs are created, and set ourFailingFile after it, because it is cleared
// here. AIs still in Made stay there.
void SY_CAI_RecordingAI::Install(SY_CAI_GameObjectContainer* aTable)
{
  ourNextTable = aTable;
  ourFailingFile.clear();
  SY_AIPlayerAI::SetFactory(&Make);
}

std::vector<SY_CAI_RecordingAI*>& SY_CAI_RecordingAI::Made()
{
  // Built on first use, so the list exists however early it is asked for.
  static std::vector<SY_CAI_RecordingAI*> ourMade;
  return ourMade;
}

// Matches whole words, so the prefix may hold a name and leading arguments. "DestroyUnitRelations"
// doesn't find "DestroyUnitRelations_Unit 5", and "RemoveZone 1" doesn't find "RemoveZone 12".
std::vector<std::string> SY_CAI_RecordingAI::CallsOf(const std::string& aPrefix) const
{
  std::vector<std::string> locOut;
  // The size comparison accepts a call that equals the prefix, such as one without arguments;
  // otherwise a space must follow.
  for (const std::string& c : myCalls)
    if (c.compare(0, aPrefix.size(), aPrefix) == 0 && (c.size() == aPrefix.size() || c[aPrefix.size()] == ' '))
      locOut.push_back(c);
  return locOut;
}

bool SY_CAI_RecordingAI::Record(const std::string& aCall)
{
  // Stored before the failure check, so a call that is made to fail still shows in the list.
  myCalls.push_back(aCall);
  // The name is the text up to the first space. Without a space find gives npos and substr takes
  // the whole line, so calls without arguments can be looked up too.
  return myFailing.count(aCall.substr(0, aCall.find(' '))) == 0;
}

void SY_CAI_RecordingAI::SetEnabled(bool aFlag)
{
  myEnabledFlag = aFlag;
  Record("SetEnabled " + locI(aFlag));
}

// Answers from the locations the test filled in and leaves no line. Both indexes must exist there.
void SY_CAI_RecordingAI::GetPerimeterPoint(int aLocation, int aPoint, int& anOutId, KC_Vector3f& anOutPosition) const
{
  anOutId = myLocations[aLocation].myPoints[aPoint].first;
  anOutPosition = myLocations[aLocation].myPoints[aPoint].second;
}

bool SY_CAI_RecordingAI::UnitCreate(SY_CAI_TypeEntry* aType, int aUnitId, const SYCO_PlayerInfo*, int aTeam,
                                    const KC_Vector3f& aPosition, float aHeading, int aHealth, float anExperience,
                                    int aSquadId, int aFortificationId, bool aReplacementFlag)
{
  // The player info is left out, and a null type is written as -1. Type 7, unit 12, team 1 at
  // (100, 200) with 50 health in squad 3 can read "UnitCreate 7 12 1 100.00 200.00 0.00 50 0.00 3
  // -1 0".
  return Record("UnitCreate " + locI(aType ? aType->myTypeId : -1) + " " + locI(aUnitId) + " " + locI(aTeam) + " " +
                locPoint(aPosition) + " " + locF(aHeading) + " " + locI(aHealth) + " " + locF(anExperience) + " " +
                locI(aSquadId) + " " + locI(aFortificationId) + " " + locI(aReplacementFlag));
}

bool SY_CAI_RecordingAI::UnitDestroy(int aUnitId) { return Record("UnitDestroy " + locI(aUnitId)); }
bool SY_CAI_RecordingAI::AddCommandPoint(int anId, const KC_Vector3f& aPosition, int anOwnerTeam, bool aCapturableFlag)
{
  return Record("AddCommandPoint " + locI(anId) + " " + locPoint(aPosition) + " " + locI(anOwnerTeam) + " " +
                locI(aCapturableFlag));
}
bool SY_CAI_RecordingAI::AddPerimeterPoint(int anId, int aParentId, const KC_Vector3f& aPosition, float aRadius,
                                           int anOwnerTeam)
{
  // The position fills two fields, so the radius is the fifth value after the name and the owner
  // the sixth.
  return Record("AddPerimeterPoint " + locI(anId) + " " + locI(aParentId) + " " + locPoint(aPosition) + " " +
                locF(aRadius) + " " + locI(anOwnerTeam));
}
bool SY_CAI_RecordingAI::AddCNMH_Zone(int a, int b) { return Record("AddCNMH_Zone " + locI(a) + " " + locI(b)); }
bool SY_CAI_RecordingAI::SetCommandPointOwner(int a, int b)
{
  return Record("SetCommandPointOwner " + locI(a) + " " + locI(b));
}
bool SY_CAI_RecordingAI::SetCommandPointCapturable(int a, bool b)
{
  return Record("SetCommandPointCapturable " + locI(a) + " " + locI(b));
}
bool SY_CAI_RecordingAI::SetPerimeterPointOwner(int a, int b)
{
  return Record("SetPerimeterPointOwner " + locI(a) + " " + locI(b));
}
bool SY_CAI_RecordingAI::RemoveZone(int a) { return Record("RemoveZone " + locI(a)); }
bool SY_CAI_RecordingAI::HideZone(int a) { return Record("HideZone " + locI(a)); }
bool SY_CAI_RecordingAI::ShowZone(int a) { return Record("ShowZone " + locI(a)); }
bool SY_CAI_RecordingAI::AddUnitObjective(int a, const char* b)
{
  // A null text becomes an empty one, as std::string must not be built from null. The text goes in
  // unquoted, so its own spaces look like field breaks.
  return Record("AddUnitObjective " + locI(a) + " " + std::string(b ? b : ""));
}
bool SY_CAI_RecordingAI::ProjectileCreated(int a, int b, int c)
{
  return Record("ProjectileCreated " + locI(a) + " " + locI(b) + " " + locI(c));
}
void SY_CAI_RecordingAI::BallisticShot(const SY_CAI_TypeEntry* aType, int b)
{
  // With no result to return, naming a void call in myFailing has no effect on the caller.
  Record("BallisticShot " + locI(aType ? aType->myTypeId : -1) + " " + locI(b));
}
void SY_CAI_RecordingAI::CreateCloud(const KC_Vector3f& p, float s, int v)
{
  Record("CreateCloud " + locPoint(p) + " " + locF(s) + " " + locI(v));
}
bool SY_CAI_RecordingAI::CreateUnitRelation(int a, int b, int c)
{
  return Record("CreateUnitRelation " + locI(a) + " " + locI(b) + " " + locI(c));
}
bool SY_CAI_RecordingAI::DestroyUnitRelations(int a, int b, int c)
{
  return Record("DestroyUnitRelations " + locI(a) + " " + locI(b) + " " + locI(c));
}
bool SY_CAI_RecordingAI::DestroyUnitRelations_Unit(int a) { return Record("DestroyUnitRelations_Unit " + locI(a)); }
bool SY_CAI_RecordingAI::CreateBuildingRelation(int a, int b, int c)
{
  return Record("CreateBuildingRelation " + locI(a) + " " + locI(b) + " " + locI(c));
}
bool SY_CAI_RecordingAI::DestroyBuildingRelations(int a, int b, int c)
{
  return Record("DestroyBuildingRelations " + locI(a) + " " + locI(b) + " " + locI(c));
}
bool SY_CAI_RecordingAI::DestroyBuildingRelations_Unit(int a)
{
  return Record("DestroyBuildingRelations_Unit " + locI(a));
}
bool SY_CAI_RecordingAI::BuildingDamaged(uint32_t a, int b)
{
  // The cast makes ids above 2147483647 read as negative: 4294967295 is written as -1.
  return Record("BuildingDamaged " + locI((int)a) + " " + locI(b));
}
bool SY_CAI_RecordingAI::StrategicMapCreateOrder(int aType, int anId, int aSlot, float aWindow, int aUnit,
                                                 const KC_Vector2f& aPosition, int aTacAid)
{
  // This position is two-dimensional, so its y is written, where the 3D points give their z.
  return Record("StrategicMapCreateOrder " + locI(aType) + " " + locI(anId) + " " + locI(aSlot) + " " + locF(aWindow) +
                " " + locI(aUnit) + " " + locF(aPosition.x) + " " + locF(aPosition.y) + " " + locI(aTacAid));
}
bool SY_CAI_RecordingAI::StrategicMapOrderAccepted(int aSlot, int anId)
{
  // Slot first, then id: the reverse of StrategicMapCreateOrder, which matters when the two lines
  // are matched.
  return Record("StrategicMapOrderAccepted " + locI(aSlot) + " " + locI(anId));
}
void SY_CAI_RecordingAI::ClearStrategicOrders() { Record("ClearStrategicOrders"); }
bool SY_CAI_RecordingAI::HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                                      const CAI_GrowingArray<KC_Vector3f>& someZonePoints,
                                      const CAI_GrowingArray<float>& someZoneRadii, bool f1, bool f2, bool f3,
                                      int aStance)
{
  // The three flags stand together without spaces: true, false, true gives "101".
  return Record("HoldAreaLine " + locPoints(someStripePoints) + " " + locF(aWidth) + " " + locPoints(someZonePoints) +
                " " + locRadii(someZoneRadii) + " " + locI(f1) + locI(f2) + locI(f3) + " " + locI(aStance));
}
bool SY_CAI_RecordingAI::HoldZone(const CAI_GrowingArray<KC_Vector3f>& somePoints,
                                  const CAI_GrowingArray<float>& someRadii, float aMoveAreaRadius, int aStance,
                                  float aMoveAreaX, float aMoveAreaZ)
{
  // Points and radii form two separate lists in index order. Their lengths aren't compared, so a
  // mismatch shows only in the text.
  return Record("HoldZone " + locPoints(somePoints) + " " + locRadii(someRadii) + " " + locF(aMoveAreaRadius) + " " +
                locI(aStance) + " " + locF(aMoveAreaX) + " " + locF(aMoveAreaZ));
}
bool SY_CAI_RecordingAI::HoldCommandPointArea(int a, int b, int c)
{
  return Record("HoldCommandPointArea " + locI(a) + " " + locI(b) + " " + locI(c));
}
void SY_CAI_RecordingAI::AddKillZone(const KC_Vector3f& p, float r, float e)
{
  Record("AddKillZone " + locPoint(p) + " " + locF(r) + " " + locF(e));
}
void SY_CAI_RecordingAI::SetKillZones(const CAI_GrowingArray<KC_Vector3f>& p, const CAI_GrowingArray<float>& r)
{
  // The whole set makes one line: two zones give "SetKillZones 10.00 20.00,30.00 40.00 5.00,6.00".
  // An empty set leaves the name and two spaces.
  Record("SetKillZones " + locPoints(p) + " " + locRadii(r));
}
void SY_CAI_RecordingAI::SetTAZones(const CAI_GrowingArray<KC_Vector3f>& p, const CAI_GrowingArray<float>& r)
{
  Record("SetTAZones " + locPoints(p) + " " + locRadii(r));
}
void SY_CAI_RecordingAI::CancelPlatoonMissions() { Record("CancelPlatoonMissions"); }
void SY_CAI_RecordingAI::SupportWeaponReady(const SY_AISupportWeapon& w)
{
  // Only the id is kept, so a test can tell which weapon was meant but not what state it was in.
  Record("SupportWeaponReady " + locI((int)w.myId));
}
void SY_CAI_RecordingAI::SupportWeaponNotUsed(const SY_AISupportWeapon& w)
{
  Record("SupportWeaponNotUsed " + locI((int)w.myId));
}
void SY_CAI_RecordingAI::SupportWeaponUsed(const SY_AISupportWeapon& w)
{
  Record("SupportWeaponUsed " + locI((int)w.myId));
}
void SY_CAI_RecordingAI::SpecialAbilityPending(int a, int b) { Record("SpecialAbilityPending " + locI(a) + " " + locI(b)); }
void SY_CAI_RecordingAI::ResetSpecialAbility(int a, int b) { Record("ResetSpecialAbility " + locI(a) + " " + locI(b)); }
void SY_CAI_RecordingAI::EnableSpecialAbility(int a, int b) { Record("EnableSpecialAbility " + locI(a) + " " + locI(b)); }
void SY_CAI_RecordingAI::SetAISpecialAbilityOffensiveFactor(float f)
{
  Record("SetAISpecialAbilityOffensiveFactor " + locF(f));
}
// This and the setters below only leave a line and keep no value, unlike SetEnabled, which also
// stores its flag.
void SY_CAI_RecordingAI::SetBuyEnabled(bool f) { Record("SetBuyEnabled " + locI(f)); }
void SY_CAI_RecordingAI::SetTAUseEnabled(bool f) { Record("SetTAUseEnabled " + locI(f)); }
void SY_CAI_RecordingAI::SetSpecialAbilities(bool a, bool b) { Record("SetSpecialAbilities " + locI(a) + " " + locI(b)); }
void SY_CAI_RecordingAI::SetInfantryEnterBuildings(bool f) { Record("SetInfantryEnterBuildings " + locI(f)); }
void SY_CAI_RecordingAI::SetRole(int r) { Record("SetRole " + locI(r)); }
void SY_CAI_RecordingAI::SetPlayerPoints(int n) { Record("SetPlayerPoints " + locI(n)); }
void SY_CAI_RecordingAI::AddPlayerPoints(int n) { Record("AddPlayerPoints " + locI(n)); }
// Takes a float, so 500 reads "500.00" here but "500" in SetPlayerPoints; expected lines must
// follow the type.
void SY_CAI_RecordingAI::SetMaxPoints(float n) { Record("SetMaxPoints " + locF(n)); }
void SY_CAI_RecordingAI::SetCurrentPoints(float n) { Record("SetCurrentPoints " + locF(n)); }
void SY_CAI_RecordingAI::SetHonors(float n) { Record("SetHonors " + locF(n)); }
void SY_CAI_RecordingAI::SetBalanceFactor(float f) { Record("SetBalanceFactor " + locF(f)); }
void SY_CAI_RecordingAI::SetSpawnerAvailable(bool f) { Record("SetSpawnerAvailable " + locI(f)); }

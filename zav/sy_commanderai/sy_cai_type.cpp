/*
 * Holds one unit type's values for the commander AI and the table that numbers and owns such
 * types. Shooters enter a type through AddShooter, which re-picks the strongest one and the best
 * one per targetting kind as indices into myShooters; the strength getters then only follow those
 * indices. Radius, category and health come from the linked unit type when there is one, otherwise
 * from the type's own fields. The container hands out ids equal to table positions, so a type has
 * its final id only after AddType, and it deletes the types it took.
 */
#include "sy_cai_type.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "os_codepage.h"
#include "syco_unittype.h"

#include <cstring>
#include <new>

// Starts as a type with no unit type, no table id (-1) and no shooters. METATYPE_NUMTYPES as the
// default targetting kind means "none picked yet". Members missing from this list take the initial
// values given in the class.
SY_CAI_Type::SY_CAI_Type()
  : myModifier(nullptr),
    myNames(0, 4),
    myUnitType(nullptr),
    myTypeId(-1),
    myExtraWord(0),
    myAttackFlag(false),
    myAnalysableFlag(false),
    myShooters(0, 4),
    myDefaultTargettingType(SY_CAI_TargettingType::METATYPE_NUMTYPES),
    myMaxDamageShooterIndex(-1),
    myParkedFlag(false),
    myDirectDistanceFlag(false),
    myPathType(SY_CAI_PATH_LAND),
    mySpeed(0),
    myAttackRange(0),
    myFlagA(false),
    myCanEnterBuildingsFlag(0),
    myFlagC(false),
    myFlagD(false),
    myTransportFlag(0),
    myTransportCapacity(0),
    myTargettingTypeAsTarget(SY_CAI_TargettingType::METATYPE_GROUND),
    myRadius(0),
    myCategory(0),
    myMaxHealth(0)
{
  for (int& w : myArmorWords)
    w = 0;
  for (bool& f : myCanTargetFlags)
    f = false;
  // -1 marks "no shooter for this kind"; 0 would name the first shooter.
  for (int& b : myBestShooter)
    b = -1;
}

// Runs the default constructor first, so CopyFrom works on initialised arrays and fields.
SY_CAI_Type::SY_CAI_Type(const SY_CAI_Type& anOther) : SY_CAI_Type()
{
  CopyFrom(anOther);
}

SY_CAI_Type& SY_CAI_Type::operator=(const SY_CAI_Type& anOther)
{
  // CopyFrom empties myNames and myShooters before reading the source, so assigning a type to
  // itself would lose both without this check.
  if (this != &anOther)
    CopyFrom(anOther);
  return *this;
}

SY_CAI_Type::~SY_CAI_Type() = default;

// Copies member by member, so a field added to the class must be added here too, or copies
// silently keep their old value. The unit type and modifier are copied as pointers and shared with
// the source; this class deletes neither.
void SY_CAI_Type::CopyFrom(const SY_CAI_Type& anOther)
{
  std::memcpy(myArmorWords, anOther.myArmorWords, sizeof(myArmorWords));
  myModifier = anOther.myModifier;
  myNames.RemoveAll();
  for (const CAI_String& locName : anOther.myNames)
    myNames.Add(locName);
  myUnitType = anOther.myUnitType;
  myTypeId = anOther.myTypeId;
  mySpecialAbility = anOther.mySpecialAbility;
  myExtraWord = anOther.myExtraWord;
  myAttackFlag = anOther.myAttackFlag;
  myAnalysableFlag = anOther.myAnalysableFlag;
  std::memcpy(myCanTargetFlags, anOther.myCanTargetFlags, sizeof(myCanTargetFlags));
  // These indices stay right for the copy because its shooters are added below in the same order,
  // so no new pick is needed.
  std::memcpy(myBestShooter, anOther.myBestShooter, sizeof(myBestShooter));
  myShooters.RemoveAll();
  for (const SY_CAI_Shooter& locShooter : anOther.myShooters)
    myShooters.Add(locShooter);
  myDefaultTargettingType = anOther.myDefaultTargettingType;
  myMaxDamageShooterIndex = anOther.myMaxDamageShooterIndex;
  myParkedFlag = anOther.myParkedFlag;
  myDirectDistanceFlag = anOther.myDirectDistanceFlag;
  myPathType = anOther.myPathType;
  mySpeed = anOther.mySpeed;
  myAttackRange = anOther.myAttackRange;
  myFlagA = anOther.myFlagA;
  myCanEnterBuildingsFlag = anOther.myCanEnterBuildingsFlag;
  myFlagC = anOther.myFlagC;
  myFlagD = anOther.myFlagD;
  myCanCaptureFlag = anOther.myCanCaptureFlag;
  myCanHealFlag = anOther.myCanHealFlag;
  myHealerRating = anOther.myHealerRating;
  myActivityFlag = anOther.myActivityFlag;
  myUnownableFlag = anOther.myUnownableFlag;
  myAntiAirFlag = anOther.myAntiAirFlag;
  myEscortFlag = anOther.myEscortFlag;
  myKindValue = anOther.myKindValue;
  myTransportFlag = anOther.myTransportFlag;
  myTransportCapacity = anOther.myTransportCapacity;
  myTargettingTypeAsTarget = anOther.myTargettingTypeAsTarget;
  myRadius = anOther.myRadius;
  myCategory = anOther.myCategory;
  myMaxHealth = anOther.myMaxHealth;
  myName = anOther.myName;
}

// An index outside 0-5 asserts and writes nothing; reading one asserts and gives 0.
void SY_CAI_Type::SetArmorWord(int anIndex, int aValue)
{
  CAI_ASSERT(anIndex >= 0 && anIndex < NUM_ARMOR_WORDS);
  if (anIndex >= 0 && anIndex < NUM_ARMOR_WORDS)
    myArmorWords[anIndex] = aValue;
}

int SY_CAI_Type::GetArmorWord(int anIndex) const
{
  CAI_ASSERT(anIndex >= 0 && anIndex < NUM_ARMOR_WORDS);
  return anIndex >= 0 && anIndex < NUM_ARMOR_WORDS ? myArmorWords[anIndex] : 0;
}

bool SY_CAI_Type::AddShooter(const SY_CAI_Shooter& aShooter)
{
  if (!myShooters.Add(aShooter))
    return false;
  // The picks are indices into myShooters, so code that changes that array directly must call this
  // as well. A failed add leaves the earlier picks as they were.
  UpdateBestShooters();
  return true;
}

// Recomputes the picks from scratch in one pass. With shooter 0 doing 10 + 5 against ground and
// shooter 1 doing 15 + 0 against air, both total 15: shooter 0 stays the strongest, each is best
// for its own kind, and the default kind becomes ground.
void SY_CAI_Type::UpdateBestShooters()
{
  myMaxDamageShooterIndex = -1;
  int locBestDamage[SY_CAI_TargettingType::METATYPE_NUMTYPES];
  for (int t = 0; t < SY_CAI_TargettingType::METATYPE_NUMTYPES; ++t)
  {
    myBestShooter[t] = -1;
    locBestDamage[t] = -1;
  }
  // Starting below zero lets a shooter with 0 damage still be picked when nothing better exists.
  int locMaxDamage = -1;
  for (int i = 0; i < myShooters.Count(); ++i)
  {
    const SY_CAI_Shooter& s = myShooters[i];
    const int locDamage = s.myFirstDamage + s.mySecondDamage;
    // Strictly greater, so on equal damage the earlier shooter wins.
    if (locDamage > locMaxDamage)
    {
      locMaxDamage = locDamage;
      myMaxDamageShooterIndex = i;
    }
    const int t = s.myTargettingType;
    // The range test guards both per-kind tables. A shooter with a kind outside 0-2 can still be
    // the strongest, but is best for no kind and leaves the default kind unset.
    if (t >= 0 && t < SY_CAI_TargettingType::METATYPE_NUMTYPES && locDamage > locBestDamage[t])
    {
      locBestDamage[t] = locDamage;
      myBestShooter[t] = i;
    }
  }
  myDefaultTargettingType = SY_CAI_TargettingType::METATYPE_NUMTYPES;
  if (myMaxDamageShooterIndex != -1)
  {
    const int t = myShooters[myMaxDamageShooterIndex].myTargettingType;
    if (t >= 0 && t < SY_CAI_TargettingType::METATYPE_NUMTYPES)
      myDefaultTargettingType = t;
  }
}

// The pointer leads into myShooters, so fetch it again after shooters are added or the type is
// assigned to.
const SY_CAI_Shooter* SY_CAI_Type::GetStrongestShooter() const
{
  CAI_ASSERT_TEXT(myMaxDamageShooterIndex != -1, "myMaxDamageShooterIndex!=-1");
  if (myMaxDamageShooterIndex < 0 || myMaxDamageShooterIndex >= myShooters.Count())
    return nullptr;
  return &myShooters[myMaxDamageShooterIndex];
}

// Each getter generated here goes through GetStrongestShooter, so it asserts on a type without
// shooters and then gives 0.
#define SY_CAI_STRONGEST(Getter, Member, Type) \
  Type SY_CAI_Type::Getter() const                  \
  {                                                 \
    const SY_CAI_Shooter* s = GetStrongestShooter(); \
    return s ? s->Member : 0;                       \
  }
SY_CAI_STRONGEST(GetSpread, mySpread, float)
SY_CAI_STRONGEST(GetReloadTime, myReloadTime, float)
SY_CAI_STRONGEST(GetFiringRate, myFiringRate, float)
SY_CAI_STRONGEST(GetBulletsPerMag, myBulletsPerMag, int)
SY_CAI_STRONGEST(GetFirstPiercing, myFirstPiercing, int)
SY_CAI_STRONGEST(GetSecondPiercing, mySecondPiercing, int)
SY_CAI_STRONGEST(GetFirstDamage, myFirstDamage, int)
SY_CAI_STRONGEST(GetSecondDamage, mySecondDamage, int)
#undef SY_CAI_STRONGEST

float SY_CAI_Type::GetMinRange() const
{
  // Tests the index itself instead of calling GetStrongestShooter, so a type without shooters can
  // be asked for its range without an assertion.
  return myMaxDamageShooterIndex >= 0 && myMaxDamageShooterIndex < myShooters.Count()
           ? myShooters[myMaxDamageShooterIndex].myMinRange
           : 0.0f;
}

float SY_CAI_Type::GetMaxRange() const
{
  return myMaxDamageShooterIndex >= 0 && myMaxDamageShooterIndex < myShooters.Count()
           ? myShooters[myMaxDamageShooterIndex].myMaxRange
           : 0.0f;
}

const SY_CAI_Shooter* SY_CAI_Type::GetBestShooter(int aTargettingType) const
{
  if (aTargettingType < 0 || aTargettingType >= SY_CAI_TargettingType::METATYPE_NUMTYPES)
    return nullptr;
  const int i = myBestShooter[aTargettingType];
  return i >= 0 && i < myShooters.Count() ? &myShooters[i] : nullptr;
}

// Overloads of the getters above that take a targetting kind. These do not assert: a kind without
// a shooter gives 0, so a damage of 0 can mean either no shooter or a harmless one.
#define SY_CAI_BEST(Getter, Member, Type)                  \
  Type SY_CAI_Type::Getter(int aTargettingType) const         \
  {                                                           \
    const SY_CAI_Shooter* s = GetBestShooter(aTargettingType); \
    return s ? s->Member : 0;                                 \
  }
SY_CAI_BEST(GetMaxRange, myMaxRange, float)
SY_CAI_BEST(GetSpread, mySpread, float)
SY_CAI_BEST(GetReloadTime, myReloadTime, float)
SY_CAI_BEST(GetBulletsPerMag, myBulletsPerMag, int)
SY_CAI_BEST(GetFiringRate, myFiringRate, float)
SY_CAI_BEST(GetFirstPiercing, myFirstPiercing, int)
SY_CAI_BEST(GetSecondPiercing, mySecondPiercing, int)
SY_CAI_BEST(GetFirstDamage, myFirstDamage, int)
SY_CAI_BEST(GetSecondDamage, mySecondDamage, int)
#undef SY_CAI_BEST

int SY_CAI_Type::GetDefaultTargettingType() const
{
  // The unset value is 3, one past the last kind. GetBestShooter answers it with null, but it must
  // not index a per-kind table directly.
  CAI_ASSERT_TEXT(myDefaultTargettingType != SY_CAI_TargettingType::METATYPE_NUMTYPES,
                  "myDefaultTargettingType!=SY_CAI_TargettingType::METATYPE_NUMTYPES");
  return myDefaultTargettingType;
}

// The bytes are readable only while the ability's kind is KIND_OFFENSIVE; for other kinds, or an
// index outside 0-15, the answer is 0.
int SY_CAI_Type::GetKindByte(int anIndex) const
{
  if (mySpecialAbility.myKind != SY_CAI_SpecialAbilityData::KIND_OFFENSIVE || anIndex < 0 ||
      anIndex >= SY_CAI_SpecialAbilityData::NUM_KIND_BYTES)
    return 0;
  return mySpecialAbility.myKindBytes[anIndex];
}

float SY_CAI_Type::GetRadius() const
{
  // myRadius counts only without a unit type; setting it on a linked type has no effect here.
  // Category and maximum health follow the same rule.
  return myUnitType ? myUnitType->GetRadius() : myRadius;
}

int SY_CAI_Type::GetCategory() const
{
  return myUnitType ? myUnitType->GetUnitCategory() : myCategory;
}

const char* SY_CAI_Type::GetName() const
{
  // Unlike the radius, this is the type's own myName even when a unit type is linked.
  return myName.GetString();
}

unsigned SY_CAI_Type::GetMaxHealth() const
{
  return myUnitType ? (unsigned)myUnitType->GetHealth() : myMaxHealth;
}

CAI_String SY_CAI_Type::GetLogName() const
{
  return ToLogText(myUnitType ? (const char16_t*)myUnitType->GetUIName() : nullptr);
}

CAI_String SY_CAI_Type::ToLogText(const char16_t* aText)
{
  if (!aText || !*aText)
    return CAI_String("");
  OS_CodePageError locError = OS_CODEPAGE_OK;
  // The first call has no buffer and only asks for the size; the second fills a buffer of that
  // size.
  const int locSize = OS_WideToMultiByte(OS_CODEPAGE_UTF8, aText, -1, nullptr, 0, &locError);
  if (locSize > 0)
  {
    CAI_GrowingArray<char> locBuffer(locSize, 16, false);
    locBuffer.SetCount(locSize);
    if (OS_WideToMultiByte(OS_CODEPAGE_UTF8, aText, -1, locBuffer.GetBuffer(), locSize, &locError) > 0)
      return CAI_String(locBuffer.GetBuffer());
  }
  // Reached when either the size query or the conversion itself fails.
  KC_ERROR(" Failed to convert the following from UTF16 to UTF8 (errorcode: %d) :", (int)locError);
  return CAI_String("");
}

// ---- Type container ---------------------------------------------------------------------

SY_CAI_BaseTypeContainer::SY_CAI_BaseTypeContainer() : myEntries(0, 16) {}

SY_CAI_BaseTypeContainer::~SY_CAI_BaseTypeContainer()
{
  DeleteAll();
}

// On success the container owns the type and DeleteAll deletes it; on null the caller still owns
// it. Add a type only once, since a second entry would delete it again.
SY_CAI_TypeEntry* SY_CAI_BaseTypeContainer::AddType(SY_CAI_Type* aType)
{
  if (!aType)
    return nullptr;
  // The id is the count before the add, which is the position the entry then takes: the first type
  // gets 0. The unit type pointer is copied now, so set it on the type beforehand; a later
  // SetUnitType does not reach the entry.
  SY_CAI_TypeEntry* locEntry = new (std::nothrow) SY_CAI_TypeEntry{myEntries.Count(), aType->myUnitType, aType};
  if (!locEntry || !myEntries.Add(locEntry))
  {
    KC_ERROR("SY_CAI_BaseTypeContainer: no room for the type '%s'", aType->GetName());
    delete locEntry;
    return nullptr;
  }
  aType->myTypeId = locEntry->myTypeId;
  return locEntry;
}

SY_CAI_TypeEntry* SY_CAI_BaseTypeContainer::GetEntry(int anIndex) const
{
  return anIndex >= 0 && anIndex < myEntries.Count() ? myEntries[anIndex] : nullptr;
}

const SYCO_UnitType* SY_CAI_BaseTypeContainer::GetUnitType(int anIndex) const
{
  const SY_CAI_TypeEntry* e = GetEntry(anIndex);
  return e ? e->myUnitType : nullptr;
}

SY_CAI_Type* SY_CAI_BaseTypeContainer::GetType(int anIndex) const
{
  const SY_CAI_TypeEntry* e = GetEntry(anIndex);
  return e ? e->myAIType : nullptr;
}

// Compares pointers, not names. Null finds the first entry that has no unit type.
SY_CAI_TypeEntry* SY_CAI_BaseTypeContainer::FindEntry(const SYCO_UnitType* aType) const
{
  for (SY_CAI_TypeEntry* e : myEntries)
  {
    if (e->IsOfUnitType(aType))
      return e;
  }
  return nullptr;
}

int SY_CAI_BaseTypeContainer::GetTypeIdForString(const char* aName) const
{
  // Keeps a null name away from strcmp and the log format.
  const char* locName = aName ? aName : "";
  for (const SY_CAI_TypeEntry* e : myEntries)
  {
    // Entries with a unit type are matched by that unit type's name, the others by the AI type's
    // own name with exact case.
    const bool locMatch = e->myUnitType ? e->myUnitType->IsNamed(locName)
                                        : (e->myAIType && std::strcmp(e->myAIType->GetName(), locName) == 0);
    if (locMatch)
      return e->myTypeId;
  }
  KC_ERROR("AI Unit does not exist in unittypes_zav.velm, unit name: %s", locName);
  return -1;
}

// Types and entries handed out earlier are dangling after this. Emptying the table makes ids start
// at 0 again and keeps the destructor's call from deleting twice.
void SY_CAI_BaseTypeContainer::DeleteAll()
{
  for (SY_CAI_TypeEntry* e : myEntries)
  {
    delete e->myAIType;
    delete e;
  }
  myEntries.RemoveAll();
}

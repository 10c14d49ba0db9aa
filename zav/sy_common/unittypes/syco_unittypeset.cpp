/*
 * Loads a mission's unit types from a Zek document into a tree keyed by name hash and answers
 * look-ups and filtered lists from it. Create runs Init, which picks the document path from the
 * mission and passes it to InitFromFile; that and a reload both put new types in through AddType.
 * A reload rereads known types in place, so pointers to them held elsewhere stay valid. The list
 * methods all start from GetAllTypes, and the lists they fill hold pointers that the set still
 * owns.
 */
#include "syco_unittypeset.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "zek.h"

#include <new>

SYCO_UnitTypeSet* SYCO_UnitTypeSet::Create(SYCO_MissionInfo* aMissionInfo, int anOwnerValue,
                                           const ZAVO_GlobalUnitValues* someGlobalValues, int aMultiplayerFlag)
{
  SYCO_UnitTypeSet* locSet = new (std::nothrow) SYCO_UnitTypeSet(aMissionInfo, anOwnerValue, someGlobalValues);
  if (!locSet)
    return nullptr;
  if (!locSet->Init(aMultiplayerFlag))
  {
    // Init may fail halfway through the list; the destructor then frees the types added so far and
    // the document.
    delete locSet;
    return nullptr;
  }
  return locSet;
}

SYCO_UnitTypeSet::SYCO_UnitTypeSet(SYCO_MissionInfo* aMissionInfo, int anOwnerValue,
                                   const ZAVO_GlobalUnitValues* someGlobalValues)
  : myMissionInfo(aMissionInfo), myDocument(nullptr), myRetiredDocuments(0, 2, true), myOwnerValue(anOwnerValue),
    myGlobalValues(someGlobalValues), myAddedCount(0)
{
}

// The types are copied to a list first, so that the tree is not walked while its items are being
// deleted. They go before the documents because they point into them.
SYCO_UnitTypeSet::~SYCO_UnitTypeSet()
{
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  GetAllTypes(locTypes);
  for (SYCO_UnitType* locType : locTypes)
    delete locType;
  delete myDocument;
  myRetiredDocuments.DeleteAll();
  myTypes.RemoveAll();
}

// Any flag other than 1 picks the single-player file. Without mission info the result is null,
// which makes Init fail but lets Reload return true with nothing changed.
const char* SYCO_UnitTypeSet::GetTypesFile(int aMultiplayerFlag) const
{
  if (!myMissionInfo)
    return nullptr;
  return aMultiplayerFlag == 1 ? myMissionInfo->GetAgentTypesFile() : myMissionInfo->GetAgentTypesSinglePlayerFile();
}

bool SYCO_UnitTypeSet::Init(int aMultiplayerFlag)
{
  const char* locFile = GetTypesFile(aMultiplayerFlag);
  if (!locFile)
  {
    KC_ERROR("SYCO_UnitTypeSet::Init(): the mission names no unit type file");
    return false;
  }
  return InitFromFile(locFile);
}

// Works once per set: after a document has been loaded, a second call is refused, even if the
// first one failed later on. Changing a filled set is the job of ReloadFromFile.
bool SYCO_UnitTypeSet::InitFromFile(const char* aPath)
{
  KC_ASSERT(!myDocument);
  if (myDocument)
    return false;
  myDocument = Zek::Create(aPath, false);
  if (!myDocument)
  {
    KC_ERROR("SYCO_UnitTypeSet::Init(): could not load the unit types '%s'", aPath ? aPath : "");
    return false;
  }
  const Zek* locList = myDocument->GetMember("UnitTypes");
  if (!locList)
  {
    KC_ERROR("SYCO_UnitTypeSet::Init(): '%s' has no UnitTypes", aPath ? aPath : "");
    return false;
  }
  // One bad entry fails the whole load. The position in the list becomes the type's index.
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locList->GetMember((unsigned)i);
    if (!locEntry || !AddType(locEntry, i, locEntry->GetNameHash(), true))
    {
      KC_ERROR("SYCO_UnitTypeSet::Init(): unit type number %d of '%s' failed", i, aPath ? aPath : "");
      return false;
    }
  }
  return true;
}

// Creates a type, reads it from aNode and hands it to the tree. The set owns it only once Insert
// has succeeded, so on either failure it is deleted here. aDataFlag is true for types listed in a
// document and false for clones.
SYCO_UnitType* SYCO_UnitTypeSet::AddType(const Zek* aNode, int anIndex, uint32_t aKey, bool aDataFlag)
{
  SYCO_UnitType* locType = new (std::nothrow) SYCO_UnitType(aKey, myOwnerValue, aDataFlag, myGlobalValues);
  if (!locType)
    return nullptr;
  if (!locType->Init(aNode, anIndex) || !myTypes.Insert(locType, (int)aKey))
  {
    delete locType;
    return nullptr;
  }
  return locType;
}

bool SYCO_UnitTypeSet::Reload(int aMultiplayerFlag)
{
  const char* locFile = GetTypesFile(aMultiplayerFlag);
  KC_DEBUG("Reloading Unittypes.");
  return ReloadFromFile(locFile);
}

// Returns true and leaves the set untouched when the path is null or the document cannot be
// loaded. False means that the old document could not be retired or a new type could not be added;
// in the latter case the entries before it have already been applied.
bool SYCO_UnitTypeSet::ReloadFromFile(const char* aPath)
{
  Zek* locDocument = aPath ? Zek::Create(aPath, false) : nullptr;
  if (!locDocument)
    return true;
  // Types keep pointing into the old document until they are read again,
  // and types the new document no longer lists keep pointing into it for
  // good: it is retired, not freed.
  if (myDocument && !myRetiredDocuments.Add(myDocument))
  {
    // The old document is still the current one here, so dropping the new one leaves the set as it
    // was.
    delete locDocument;
    return false;
  }
  myDocument = locDocument;
  const Zek* locList = myDocument->GetMember("UnitTypes");
  if (!locList)
    return true;
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locEntry = locList->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    // Matching goes by name hash, not by position. If the set holds A and B and the new document
    // lists B and C, B is reread with index 0, C is added with index 1, and A stays with its old
    // data.
    SYCO_UnitType* locType = GetUnitTypeByHash(locEntry->GetNameHash());
    if (locType)
      locType->Reload(locEntry, i);
    else if (!AddType(locEntry, i, locEntry->GetNameHash(), true))
      return false;
    ++myAddedCount;
  }
  return true;
}

// The tree's keys are signed, so hashes from 0x80000000 up become negative keys. AddType casts the
// same way, which is why both sides agree.
SYCO_UnitType* SYCO_UnitTypeSet::GetUnitTypeByHash(uint32_t aHash) const
{
  SYCO_UnitType* locType = nullptr;
  if (!myTypes.Find((int)aHash, &locType))
    return nullptr;
  KC_ASSERT(locType && "type");
  return locType;
}

// Only hashes are compared: two names with the same Adler-32 value count as the same type.
SYCO_UnitType* SYCO_UnitTypeSet::GetUnitType(const char* aName) const
{
  return GetUnitTypeByHash(KC_Adler32Hash(aName ? aName : ""));
}

// Builds a complete list and scans it on each call, so avoid it in tight loops; a look-up by hash
// goes straight to the tree.
SYCO_UnitType* SYCO_UnitTypeSet::GetUnitTypeByIndex(int anIndex) const
{
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  GetAllTypes(locTypes);
  for (SYCO_UnitType* locType : locTypes)
  {
    if (locType->GetIndex() == anIndex)
      return locType;
  }
  return nullptr;
}

void SYCO_UnitTypeSet::GetAllTypes(KC_GrowingArray<SYCO_UnitType*>& anOut) const
{
  // A list without a buffer gets one sized for the whole set, at least 1. A list that has one
  // keeps it, and its earlier contents are dropped rather than appended to.
  if (!anOut.GetBuffer())
    anOut.Reinit(myTypes.Count() > 0 ? myTypes.Count() : 1, 16, true);
  anOut.RemoveAll();
  KC_KeyTreeInorderIterator<SYCO_UnitType*, int> locIterator(const_cast<TypeTree&>(myTypes));
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
    anOut.Add(locIterator.CurrentItem());
}

// Returns null when the source is unknown or the new name is already taken.
SYCO_UnitType* SYCO_UnitTypeSet::CloneUnitType(const char* aSourceName, const char* aNewName)
{
  const SYCO_UnitType* locSource = GetUnitType(aSourceName);
  if (!locSource || GetUnitType(aNewName))
    return nullptr;
  // The clone is read afresh from the source's document node, so it depends on that document
  // staying loaded just as the source does.
  SYCO_UnitType* locClone = AddType(locSource->GetSourceNode(), myAddedCount, KC_Adler32Hash(aNewName), false);
  if (locClone)
    ++myAddedCount;
  return locClone;
}

// Refuses types that report themselves as data types, so values read from a document are not
// overwritten here.
bool SYCO_UnitTypeSet::SetUnitTypeHealth(uint32_t aHash, int aHealth)
{
  SYCO_UnitType* locType = GetUnitTypeByHash(aHash);
  if (!locType || locType->IsDataType())
    return false;
  locType->SetHealth(aHealth);
  return true;
}

bool SYCO_UnitTypeSet::IsAllowedByMission(const SYCO_IPlayer* aPlayer, const SYCO_UnitType* aType) const
{
  return !myMissionInfo || myMissionInfo->IsUnitAllowed(aPlayer, aType->GetNameHash());
}

// Lists the types that match the team, have a non-zero dropship occupation and are allowed by both
// the mission and the player's role. Without a player or player info, role 0 is tested.
void SYCO_UnitTypeSet::GetPurchasableTypes(const SYCO_IPlayer* aPlayer, int aTeam,
                                           KC_GrowingArray<SYCO_UnitType*>& anOut) const
{
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  GetAllTypes(locTypes);
  if (!anOut.GetBuffer())
    anOut.Reinit(locTypes.Count() > 0 ? locTypes.Count() : 1, 16, true);
  anOut.RemoveAll();
  const SYCO_PlayerInfo* locInfo = aPlayer ? aPlayer->GetPlayerInfo() : nullptr;
  const uint32_t locRole = locInfo ? (uint32_t)locInfo->GetRole() : 0;
  for (SYCO_UnitType* locType : locTypes)
  {
    if (locType->GetTeam() == aTeam && locType->GetDropshipOccupation() != 0 && IsAllowedByMission(aPlayer, locType) &&
        locType->IsAllowedForRole(locRole))
      anOut.Add(locType);
  }
}

// Each of the first four flags switches one test on; with a flag off, its criterion is ignored.
// The role is passed in rather than taken from the player, who matters only for the mission test.
void SYCO_UnitTypeSet::GetFilteredTypes(const SYCO_IPlayer* aPlayer, int aTeam, uint32_t aRole,
                                        KC_GrowingArray<SYCO_UnitType*>& anOut, bool aByTeamFlag,
                                        bool aByOccupationFlag, bool aByMissionFlag, bool aByRoleFlag,
                                        bool aRebateOnlyFlag, bool aWithLimitedFlag) const
{
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  GetAllTypes(locTypes);
  if (!anOut.GetBuffer())
    anOut.Reinit(locTypes.Count() > 0 ? locTypes.Count() : 1, 16, true);
  anOut.RemoveAll();
  for (SYCO_UnitType* locType : locTypes)
  {
    const int locPriceType = locType->GetPriceTypeForRole(aRole);
    if ((aByTeamFlag && locType->GetTeam() != aTeam) || (aByOccupationFlag && locType->GetDropshipOccupation() == 0) ||
        (aByMissionFlag && !IsAllowedByMission(aPlayer, locType)) || (aByRoleFlag && !locType->IsAllowedForRole(aRole)))
      continue;
    if (aRebateOnlyFlag && locPriceType != SYCO_UnitType::REBATE_UNIQUE &&
        locPriceType != SYCO_UnitType::REBATE_REBATED && locPriceType != SYCO_UnitType::REBATE_LIMITED)
      continue;
    // Limited types need both the flag and purchases left, even when the rebate filter has let
    // them through. With 2 purchases left a type is listed only if aWithLimitedFlag is set; with 0
    // left it is dropped either way.
    if (locPriceType != SYCO_UnitType::REBATE_LIMITED ||
        (aWithLimitedFlag && locType->GetLimitedPurchasesLeft() != 0))
      anOut.Add(locType);
  }
}

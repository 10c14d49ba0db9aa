/*
 * Reads unit names per faction from a Zek document at construction and keeps them as text. They
 * are turned into unit types at query time, against the type set the caller passes, so the object
 * itself holds no pointers to unit types.
 */
#include "syco_startingunitset.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "syco_unittypeset.h"
#include "zavo_teams.h"
#include "zek.h"

SYCO_StartingUnitSet::SYCO_StartingUnitSet()
{
  Read("startingunits.zek");
}

SYCO_StartingUnitSet::SYCO_StartingUnitSet(const char* aPath)
{
  Read(aPath);
}

void SYCO_StartingUnitSet::Read(const char* aPath)
{
  // The lists are set up before the first early return, so a missing or unreadable document still
  // leaves them usable and empty.
  for (KC_GrowingArray<KC_String>& locList : myUnits)
    locList.Init(10, 1, true);
  if (!aPath || !KF_File::FileExists(aPath))
    return;
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
    return;
  const Zek* locLists = locDocument->GetMember("myStartingUnits.myUnitLists");
  const int locCount = locLists ? locLists->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locEntry = locLists->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    const int locFaction = ZAVO_Teams::GetFactionId(locEntry->GetMemberValue("myTeam", 2));
    const Zek* locUnits = locEntry->GetMember("myUnits", 2);
    const int locNumUnits = locUnits ? locUnits->GetNumMembers() : 0;
    for (int u = 0; u < locNumUnits; ++u)
    {
      const Zek* locUnit = locUnits->GetMember((unsigned)u);
      const char* locName = locUnit ? locUnit->GetValue() : nullptr;
      // Units of an entry whose team maps to no faction from 0 to 8 are dropped; two entries for
      // the same faction are joined in document order.
      if (locName && locFaction >= 0 && locFaction < NUM_FACTIONS)
        myUnits[locFaction].Add(KC_String(locName));
    }
  }
  delete locDocument;
}

void SYCO_StartingUnitSet::GetStartingUnits(int aFaction, KC_GrowingArray<const SYCO_UnitType*>& anOut,
                                            const SYCO_UnitTypeSet& aSet) const
{
  // Emptied before the range check, so an invalid faction yields an empty list and not the
  // caller's old contents.
  anOut.Realloc(0);
  if (aFaction < 0 || aFaction >= NUM_FACTIONS)
    return;
  // An empty faction still asks for room for one item, never for zero.
  anOut.Reinit(myUnits[aFaction].Count() > 0 ? myUnits[aFaction].Count() : 1, 1, true);
  for (const KC_String& locName : myUnits[aFaction])
  {
    const SYCO_UnitType* locType = aSet.GetUnitType(locName.GetString());
    if (!locType)
    {
      KC_ERROR("SYCO_StartingUnitSet::GetStartingUnits: Error! unit with name '%s' does not exist",
               locName.GetString());
      continue;
    }
    anOut.Add(locType);
  }
}

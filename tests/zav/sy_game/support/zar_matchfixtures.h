// Match data for the server tests: the fortification types "slow" (60 s,
// drop 5 s, score 40; tank for team 1, crate for team 2), "quick" (10 s,
// drop 1 s, tank for team 1), "nodelay" (no initial delay) and "badunit"
// (a unit type that does not exist), loaded into the program's table.
#pragma once

#include "kc_stringutils.h"
#include "syco_supportthing.h"
#include "zar_support.h"

#include <map>
#include <memory>
#include <vector>

class ZAR_ServerHarness;

bool ZarLoadFortificationTypes(ZAR_ServerHarness& h);

// Aids by id with their children and database positions.
class ZarTestSupportThings : public ZAR_SupportThings
{
public:
  SYCO_SupportThing* Add(const char* aName, int anIndex, std::vector<const char*> someChildren = {})
  {
    const uint32_t locId = KC_Adler32Hash(aName);
    myThings[locId].reset(new SYCO_SupportThing(locId));
    myIndices[locId] = anIndex;
    for (const char* c : someChildren)
      myChildren[locId].push_back(KC_Adler32Hash(c));
    return myThings[locId].get();
  }
  SYCO_SupportThing* GetSupportThingForId(uint32_t anId) const override
  {
    auto i = myThings.find(anId);
    return i == myThings.end() ? nullptr : i->second.get();
  }
  int GetIndexOfSupportThing(const SYCO_SupportThing* aThing) const override
  {
    auto i = aThing ? myIndices.find(aThing->GetId()) : myIndices.end();
    return i == myIndices.end() ? -1 : i->second;
  }
  void GetChildIds(const SYCO_SupportThing* aThing, KC_GrowingArray<uint32_t>& someIds) const override
  {
    auto i = aThing ? myChildren.find(aThing->GetId()) : myChildren.end();
    if (i != myChildren.end())
      for (uint32_t c : i->second)
        someIds.Add(c);
  }

private:
  std::map<uint32_t, std::unique_ptr<SYCO_SupportThing>> myThings;
  std::map<uint32_t, int> myIndices;
  std::map<uint32_t, std::vector<uint32_t>> myChildren;
};


/*
 * Holds the options of a mission or match and decides which of them travel between two records.
 * The constructor gives defaults, and copying goes through the assignment operator, which
 * transfers a chosen set of fields. CopyFromMatch takes a different, shorter set that leaves out
 * the action points and their factors, so a mission can supply those itself. The action-point
 * accessors work on one pair of values per team and guard the index.
 */
#include "syco_missionstats.h"

#include "kc_assert.h"

#include <cstring>

SYCO_MissionStats::SYCO_MissionStats()
  : myMaxNumberOfPlayers(16),
    myValue2(1.0f),
    myValue3(10000),
    myValue4(100),
    myInitialTickets(1500),
    myValue6(-1),
    myValue7(-1),
    myValue8(0),
    myValue9(0),
    myFlag10(false),
    myFlag11(true),
    myAPRegrowthRate(1),
    myValue18(48000),
    myValue19(48000),
    myValue20(0),
    myScriptedAPFactor(1.0f),
    myZoneTickAPFactor(1.0f),
    myUnitKilledAPFactor(1.0f),
    myUnitLostAPFactor(1.0f),
    myValue27(0),
    myInitialAP{0, 0},
    myMaxAP{0, 0},
    myValue32(1.0f),
    myFlag33(false),
    myFlag34(true),
    myFlags35{false, false, false},
    myFlag38(false),
    myFlag39(true),
    myFlag40(false),
    myFlags41{false, false, false, false},
    myValue45(120.0f),
    myValue46(0),
    myFlag47(false),
    myFlags48{false, false},
    myFlag50(false),
    myFlags51{false, false},
    myValue53(0.0f),
    myValue54(0),
    myValues55{-1, -1},
    myValue57(0),
    myValues58{-1, -1, -1},
    myFlag61(true),
    myValues62{0, 0}
{
  // The raw buffers and myExtra are not in the initialiser list, so they are cleared here. The
  // entry set to -3 has to follow the memset, which would wipe it, and myExtra must stay a plain
  // type for this to be valid.
  memset(myText13, 0, sizeof(myText13));
  memset(myText14, 0, sizeof(myText14));
  memset(myText15, 0, sizeof(myText15));
  memset(myText17, 0, sizeof(myText17));
  memset(myText25, 0, sizeof(myText25));
  memset(&myExtra, 0, sizeof(myExtra));
  myExtra.myMoreInts[1] = -3;
}

// Runs the default constructor first because the assignment skips some fields. Those hold the
// defaults in the new object, not the source's values; without that step they would be
// uninitialised.
SYCO_MissionStats::SYCO_MissionStats(const SYCO_MissionStats& anOther) : SYCO_MissionStats()
{
  *this = anOther;
}

SYCO_MissionStats::~SYCO_MissionStats()
{
  myText16.Clear();
  myText26.Clear();
  myText13[0] = 0;
  myText14[0] = 0;
  myText15[0] = 0;
  myText17[0] = 0;
  myText25[0] = 0;
}

// Fields not named here, such as myValue6 or myFlag39, keep the target's value. A new field is
// therefore not copied until it is added to this list.
SYCO_MissionStats& SYCO_MissionStats::operator=(const SYCO_MissionStats& anOther)
{
  // Also needed for the memcpy calls below, which must not be given overlapping memory.
  if (&anOther == this)
    return *this;
  myMaxNumberOfPlayers = anOther.myMaxNumberOfPlayers;
  myValue2 = anOther.myValue2;
  myValue3 = anOther.myValue3;
  myValue4 = anOther.myValue4;
  myInitialTickets = anOther.myInitialTickets;
  myValue7 = anOther.myValue7;
  myFlag10 = anOther.myFlag10;
  myFlag11 = anOther.myFlag11;
  myAPRegrowthRate = anOther.myAPRegrowthRate;
  // This one is assigned through its own operator, unlike the fixed buffers around it, which are
  // copied whole with memcpy.
  myText16 = anOther.myText16;
  memcpy(myText17, anOther.myText17, sizeof(myText17));
  myScriptedAPFactor = anOther.myScriptedAPFactor;
  myZoneTickAPFactor = anOther.myZoneTickAPFactor;
  myUnitKilledAPFactor = anOther.myUnitKilledAPFactor;
  myUnitLostAPFactor = anOther.myUnitLostAPFactor;
  memcpy(myText25, anOther.myText25, sizeof(myText25));
  myText26 = anOther.myText26;
  myInitialAP[0] = anOther.myInitialAP[0];
  myInitialAP[1] = anOther.myInitialAP[1];
  myMaxAP[0] = anOther.myMaxAP[0];
  myMaxAP[1] = anOther.myMaxAP[1];
  myFlag33 = anOther.myFlag33;
  myFlag34 = anOther.myFlag34;
  memcpy(myFlags35, anOther.myFlags35, sizeof(myFlags35));
  memcpy(myFlags41, anOther.myFlags41, sizeof(myFlags41));
  myValue45 = anOther.myValue45;
  myValue46 = anOther.myValue46;
  memcpy(myFlags48, anOther.myFlags48, sizeof(myFlags48));
  memcpy(myFlags51, anOther.myFlags51, sizeof(myFlags51));
  myValues62[0] = anOther.myValues62[0];
  myValues62[1] = anOther.myValues62[1];
  myExtra = anOther.myExtra;
  return *this;
}

// Not a subset of the assignment: myFlag39 and myFlag61 are copied here but not there. Fields that
// are not listed keep what the target already had.
void SYCO_MissionStats::CopyFromMatch(const SYCO_MissionStats& aMatch)
{
  if (&aMatch == this)
    return;
  myMaxNumberOfPlayers = aMatch.myMaxNumberOfPlayers;
  myValue7 = aMatch.myValue7;
  myFlag10 = aMatch.myFlag10;
  myFlag33 = aMatch.myFlag33;
  myFlag34 = aMatch.myFlag34;
  myFlag39 = aMatch.myFlag39;
  memcpy(myFlags41, aMatch.myFlags41, sizeof(myFlags41));
  myValue46 = aMatch.myValue46;
  memcpy(myFlags48, aMatch.myFlags48, sizeof(myFlags48));
  memcpy(myFlags51, aMatch.myFlags51, sizeof(myFlags51));
  myFlag61 = aMatch.myFlag61;
  myValues62[0] = aMatch.myValues62[0];
  myValues62[1] = aMatch.myValues62[1];
}

int SYCO_MissionStats::GetInitialAP(int aTeamIndex) const
{
  if (aTeamIndex == 0 || aTeamIndex == 1)
    return myInitialAP[aTeamIndex];
  // Index 2 is an accepted question with the answer 0. Other indices outside the pair also give 0,
  // but assert first.
  KC_ASSERT(aTeamIndex == 2);
  return 0;
}

int SYCO_MissionStats::GetMaxAP(int aTeamIndex) const
{
  if (aTeamIndex == 0 || aTeamIndex == 1)
    return myMaxAP[aTeamIndex];
  KC_ASSERT(aTeamIndex == 2);
  return 0;
}

void SYCO_MissionStats::SetInitialAP(int aTeamIndex, int aValue)
{
  // Setting is stricter than reading: index 2 asserts here as well, and nothing is stored.
  KC_ASSERT(aTeamIndex == 0 || aTeamIndex == 1);
  if (aTeamIndex == 0 || aTeamIndex == 1)
    myInitialAP[aTeamIndex] = aValue;
}

// Returns the value passed in, even when the index is refused and nothing is stored, so the result
// doesn't confirm the change.
int SYCO_MissionStats::SetMaxAP(int aTeamIndex, int aValue)
{
  KC_ASSERT(aTeamIndex == 0 || aTeamIndex == 1);
  if (aTeamIndex == 0 || aTeamIndex == 1)
    myMaxAP[aTeamIndex] = aValue;
  return aValue;
}

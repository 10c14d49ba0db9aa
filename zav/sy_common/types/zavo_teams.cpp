/*
 * Maps faction names to ids and keeps the two sides of a match together with one description per
 * entry of the team list. Create builds the object and fills the descriptions through Init;
 * ReadAllowedTeams later replaces the default sides 1 and 2 with those named by the mission. The
 * object owns its descriptions, while the Zek nodes they point to are borrowed and must outlive
 * them.
 */
#include "zavo_teams.h"

#include "syco_directory.h"
#include "zek.h"

#include <cstring>
#include <new>

namespace
{
  // The position in the table is the id, so "USSR" is 3; reordering the names would change the
  // meaning of stored ids.
  const char* const locFactionNames[ZAVO_Teams::NUM_FACTIONS] = {"Neutral", "US",    "NATO",  "USSR", "TEAM4",
                                                                  "TEAM5",   "TEAM6", "TEAM7", "TEAM8"};
}

const char* ZAVO_Teams::GetFactionName(int aFaction)
{
  return aFaction >= 0 && aFaction < NUM_FACTIONS ? locFactionNames[aFaction] : nullptr;
}

int ZAVO_Teams::GetFactionId(const char* aName)
{
  if (!aName)
    return 0;
  for (int i = 0; i < NUM_FACTIONS; ++i)
    if (strcmp(aName, locFactionNames[i]) == 0)
      return i;
  // 0 is also the id of "Neutral", so a caller cannot tell an unknown name from that faction.
  return 0;
}

// ---- Team descriptions ----------------------------------------------------------

ZAVO_Teams::TeamDescription::TeamDescription(int anIndex)
  : myOrderIcons(nullptr), myCounters{0, 0}, myUnitBits(UNIT_BITS), myIndex(anIndex), myNode(nullptr),
    myLastValue(-1)
{
}

void ZAVO_Teams::TeamDescription::Read(const Zek* aNode)
{
  myNode = aNode;
  if (!aNode)
    return;
  myName = aNode->GetMemberValueLocString("myTeamName");
  myOrderIcons = aNode->GetMember("myOrderIcons");
  myZoneBigFlagAnimationState = aNode->GetMemberValue("myZoneBigFlagAnimationState");
  myZoneSmallFlagAnimationState = aNode->GetMemberValue("myZoneSmallFlagAnimationState");
  myIconPrefab = aNode->GetMemberValue("myIconPrefab");
  myIconFlagPrefab = aNode->GetMemberValue("myIconFlagPrefab");
  myWinScreenBackground = aNode->GetMemberValue("myWinScreenBackground");
}

// ---- Teams ------------------------------------------------------------------------------

ZAVO_Teams::ZAVO_Teams() : myFirstTeam(1), mySecondTeam(2), myDescriptions(4, 4, true) {}

ZAVO_Teams::~ZAVO_Teams()
{
  myDescriptions.DeleteAll();
}

ZAVO_Teams* ZAVO_Teams::Create()
{
  ZAVO_Teams* locTeams = new (std::nothrow) ZAVO_Teams();
  if (!locTeams)
    return nullptr;
  if (!locTeams->Init())
  {
    delete locTeams;
    return nullptr;
  }
  return locTeams;
}

bool ZAVO_Teams::Init()
{
  return Init(SYCO_Directory::Exists() ? SYCO_Directory::GetTeams() : nullptr);
}

bool ZAVO_Teams::Init(const Zek* aTeamList)
{
  // Descriptions handed out earlier by GetDescription are deleted here, so pointers to them must
  // not be kept across another Init.
  myDescriptions.DeleteAll();
  if (!aTeamList)
    return true;
  for (int i = 0; i < aTeamList->GetNumMembers(); ++i)
  {
    // A null list entry still gets a description, which keeps the array index equal to the
    // position in the list.
    TeamDescription* locDescription = new (std::nothrow) TeamDescription(i);
    if (!locDescription)
      return false;
    locDescription->Read(aTeamList->GetMember((unsigned)i));
    // The array owns the description only once Add has succeeded. Those added before a failure
    // stay in the array and are deleted by the destructor when Create gives up.
    if (!myDescriptions.Add(locDescription))
    {
      delete locDescription;
      return false;
    }
  }
  return true;
}

bool ZAVO_Teams::ReadAllowedTeams(const Zek* aMissionStats, bool aMultiplayerFlag)
{
  myFirstTeam = 1;
  mySecondTeam = 2;
  if (!aMissionStats)
    return true;
  const char* locFirst = aMultiplayerFlag ? "myAllowedTeam1" : "myAllowedTeam1SinglePlayer";
  const char* locSecond = aMultiplayerFlag ? "myAllowedTeam2" : "myAllowedTeam2SinglePlayer";
  if (const Zek* locNode = aMissionStats->GetMember(locFirst))
    myFirstTeam = GetFactionId(locNode->GetValue());
  if (const Zek* locNode = aMissionStats->GetMember(locSecond))
    mySecondTeam = GetFactionId(locNode->GetValue());
  // GetFactionId gives 0 for an unknown name as well as for "Neutral"; either way the side goes
  // back to its default, so neither side is left at 0 here.
  if (myFirstTeam == 0)
    myFirstTeam = 1;
  if (mySecondTeam == 0)
    mySecondTeam = 2;
  return true;
}

int ZAVO_Teams::GetTeamIndex(int aFaction) const
{
  if (aFaction == myFirstTeam)
    return 0;
  if (aFaction == mySecondTeam)
    return 1;
  return 2;
}

ZAVO_Teams::TeamDescription* ZAVO_Teams::GetDescription(int anIndex) const
{
  return anIndex >= 0 && anIndex < myDescriptions.Count() ? myDescriptions[anIndex] : nullptr;
}

void ZAVO_Teams::ClearAllUnitBits()
{
  for (int i = 0; i < myDescriptions.Count(); ++i)
    myDescriptions[i]->ClearUnitBits();
}

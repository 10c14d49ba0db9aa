/*
 * Reads and writes the mission settings straight through to the members of one map data instance,
 * keeping only the team count and the modified hook beside it. Members are looked up by name on
 * each call, so a missing one shows up as a logged error or a null, empty or false result. Teams
 * are counted by AddTeam, and GetStartingDropZones accepts only counted teams.
 */
#include "missionstats.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include <cstring>

// The default markers replace whatever the map held, each time a handle is made. A refused copy is
// logged and the handle stays usable.
MissionStats::MissionStats(VelmType* aMissionStats, VelmType* aDefaultMarkers, ModifiedHook aModifiedHook)
  : myMissionStats(aMissionStats), myNbrOfTeams(0), myModifiedHook(aModifiedHook)
{
  VelmType* locMarkers = myMissionStats ? myMissionStats->FindMember("myStartingUnitsPositionMarkerPerRoles") : nullptr;
  if (locMarkers && aDefaultMarkers && !locMarkers->CopyFrom(aDefaultMarkers))
    KC_ERROR("The starting-unit markers cannot refer to '%s'", aDefaultMarkers->GetName());
}

KC_String MissionStats::GetText(const char* aName) const
{
  VelmType* locMember = myMissionStats ? myMissionStats->FindMember(aName) : nullptr;
  if (!locMember)
  {
    KC_ERROR("The mission settings have no member '%s'", aName);
    return KC_String();
  }
  // Values are stored with their quotes, which are taken off for the caller.
  return VelmType::StripQuotes(locMember->GetValue());
}

bool MissionStats::SetText(const char* aName, const char* aText)
{
  VelmType* locMember = myMissionStats ? myMissionStats->FindMember(aName) : nullptr;
  // Null is written as an empty text. A member that is missing and one that refuses the value give
  // the same message and result.
  if (!locMember || !locMember->Assign(aText ? aText : ""))
  {
    KC_ERROR("The mission setting '%s' cannot take '%s'", aName, aText ? aText : "");
    return false;
  }
  return true;
}

void MissionStats::GetAllowedTeamChoices(KC_List<KC_String>& anOut) const
{
  VelmType* locMember = myMissionStats ? myMissionStats->FindMember("myAllowedTeam1") : nullptr;
  if (locMember)
    locMember->GetLegalValues(anOut);
}

float MissionStats::GetDeploymentZoneStartingSize(int aTeam) const
{
  // Any team other than 1 reads the second side's member; the setter chooses the same way, so the
  // two agree.
  const char* locName =
    aTeam == 1 ? "myDeploymentZoneStartingSizeTeam1" : "myDeploymentZoneStartingSizeTeam2";
  return (float)KC_AtoF(GetText(locName));
}

bool MissionStats::SetDeploymentZoneStartingSize(int aTeam, float aSize)
{
  const char* locName =
    aTeam == 1 ? "myDeploymentZoneStartingSizeTeam1" : "myDeploymentZoneStartingSizeTeam2";
  VelmType* locMember = myMissionStats ? myMissionStats->FindMember(locName) : nullptr;
  if (!locMember || !locMember->SetValueFloat(aSize))
  {
    KC_ERROR("The mission setting '%s' cannot take %f", locName, (double)aSize);
    return false;
  }
  // Reached only after the value was accepted, so a refused size does not mark the map modified.
  if (myModifiedHook)
    myModifiedHook(true);
  return true;
}

bool MissionStats::AddTeam(VelmTypeManager& aTypeManager)
{
  // Raised before the lookup because GetStartingDropZones rejects numbers above the count. The
  // first call makes it 1 and looks for "team1StartingDropZones"; if the map already has that
  // list, it is kept and nothing is added.
  ++myNbrOfTeams;
  if (GetStartingDropZones(myNbrOfTeams))
    return true;
  VelmType* locTeams = myMissionStats ? myMissionStats->FindMember("myStartingDropZonesPerTeam") : nullptr;
  KC_String locName;
  locName.Format("team%dStartingDropZones", myNbrOfTeams);
  if (!locTeams || !aTypeManager.AddScriptClassMember(locTeams, "StartingDropZonesForTeam", locName))
  {
    KC_ERROR("Cannot add the starting drop zones '%s'", locName.GetString());
    return false;
  }
  return true;
}

VelmType* MissionStats::GetStartingDropZones(int aTeam) const
{
  KC_ASSERT(aTeam <= myNbrOfTeams && aTeam > 0);
  VelmType* locTeams = myMissionStats ? myMissionStats->FindMember("myStartingDropZonesPerTeam") : nullptr;
  // Repeats the assertion's range check so that an invalid team also gives null where assertions
  // do nothing.
  if (!locTeams || aTeam <= 0 || aTeam > myNbrOfTeams)
    return nullptr;
  KC_String locName;
  locName.Format("team%dStartingDropZones", aTeam);
  for (int i = 0; i < locTeams->GetNumMembers(); ++i)
  {
    VelmType* locTeam = locTeams->GetMember(i);
    if (locTeam && strcmp(locTeam->GetName(), locName) == 0)
      return locTeam;
  }
  return nullptr;
}

bool MissionStats::LinkStartingDropZones(VelmType* aRoot)
{
  VelmType* locTeams = myMissionStats ? myMissionStats->FindMember("myStartingDropZonesPerTeam") : nullptr;
  if (!locTeams || !aRoot)
    return false;
  bool locLinked = true;
  // Teams and players count from 1 in the names but from 0 in the lists. For t = 2 and i = 3,
  // "myStartingDropZonePlayer3" of the second list entry is pointed at
  // "myTeam2StartingDropZonePlayer3" below the misc instances.
  for (int t = 1; t <= locTeams->GetNumMembers(); ++t)
  {
    VelmType* locTeam = locTeams->GetMember(t - 1);
    const int locCount = locTeam ? locTeam->GetNumMembers() : 0;
    for (int i = 1; i <= locCount; ++i)
    {
      KC_String locReference;
      locReference.Format("myStartingDropZonePlayer%d", i);
      KC_String locPath;
      locPath.Format("myInstanceData.myMiscInstances.myTeam%dStartingDropZonePlayer%d", t, i);
      VelmType* locMember = locTeam->FindMember(locReference);
      VelmType* locTarget = aRoot->FindMember(locPath);
      if (!locMember || !locTarget || !locMember->CopyFrom(locTarget))
      {
        KC_ERROR("The starting drop zone '%s' cannot refer to '%s'", locReference.GetString(), locPath.GetString());
        // One broken reference makes the result false, but the loop goes on so that every other
        // zone is still linked and each failure is logged.
        locLinked = false;
      }
    }
  }
  return locLinked;
}

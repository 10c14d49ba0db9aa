// The editor's typed handle on the map data's "myMissionStats": game mode,
// the teams allowed on each side, the deployment-zone orientation, direction
// and starting sizes, the starting-unit markers and the per-team lists of
// starting drop zones. Only the starting sizes mark the map modified.
#pragma once

#include "kc_list.h"
#include "kc_string.h"

class VelmType;
class VelmTypeManager;

class MissionStats
{
public:
  // Called with true when a change marks the map modified (the dispatcher's
  // modified flag); may be null.
  typedef void (*ModifiedHook)(bool aModifiedFlag);

  // aDefaultMarkers is the configuration's default starting-unit marker list
  // (may be null: the member is left as it is).
  MissionStats(VelmType* aMissionStats, VelmType* aDefaultMarkers, ModifiedHook aModifiedHook);

  VelmType* GetVelmInstance() const { return myMissionStats; }

  KC_String GetGameMode() const { return GetText("myGameMode"); }
  bool SetGameMode(const char* aText) { return SetText("myGameMode", aText); }
  KC_String GetAllowedTeam1() const { return GetText("myAllowedTeam1"); }
  bool SetAllowedTeam1(const char* aText) { return SetText("myAllowedTeam1", aText); }
  KC_String GetAllowedTeam2() const { return GetText("myAllowedTeam2"); }
  bool SetAllowedTeam2(const char* aText) { return SetText("myAllowedTeam2", aText); }
  // The legal values of "myAllowedTeam1", offered for both sides.
  void GetAllowedTeamChoices(KC_List<KC_String>& anOut) const;
  KC_String GetDeploymentZoneOrientation() const { return GetText("myDeploymentZoneOrientation"); }
  bool SetDeploymentZoneOrientation(const char* aText) { return SetText("myDeploymentZoneOrientation", aText); }
  KC_String GetTeam1DeploymentDirection() const { return GetText("myTeam1DeploymentDirection"); }
  bool SetTeam1DeploymentDirection(const char* aText) { return SetText("myTeam1DeploymentDirection", aText); }

  // aTeam 1 or 2.
  float GetDeploymentZoneStartingSize(int aTeam) const;
  bool SetDeploymentZoneStartingSize(int aTeam, float aSize);

  // The next team's drop-zone list, created when the data has none.
  bool AddTeam(VelmTypeManager& aTypeManager);
  // aTeam lies in 1 .. the number of teams added.
  VelmType* GetStartingDropZones(int aTeam) const;
  // Points every starting drop-zone reference at its instance below aRoot.
  bool LinkStartingDropZones(VelmType* aRoot);
  int GetNbrOfTeams() const { return myNbrOfTeams; }

private:
  KC_String GetText(const char* aName) const;
  bool SetText(const char* aName, const char* aText);

  VelmType* myMissionStats;
  int myNbrOfTeams;
  ModifiedHook myModifiedHook;
};

// All client command points of the match, in the order they were added (a
// removal moves the last into the freed place). The client player owns one
// and passes the game's command-point events to it; the rest of the client
// finds, counts and hovers command points only through it.
#pragma once

#include "kc_growingarray.h"
#include "zavp_commandpoint.h"

class SYP_2DAudio;
class ZAVP_PerimeterPoint;

class ZAVP_CommandPointContainer
{
public:
  // The audio (not owned) plays every command point's capture and loss
  // sounds.
  explicit ZAVP_CommandPointContainer(SYP_2DAudio* anAudio);
  ~ZAVP_CommandPointContainer();
  ZAVP_CommandPointContainer(const ZAVP_CommandPointContainer&) = delete;
  ZAVP_CommandPointContainer& operator=(const ZAVP_CommandPointContainer&) = delete;

  // The command point of that id when there is one (nothing else happens);
  // otherwise a new one, appended. Null when it cannot be created (logged).
  ZAVP_CommandPoint* Add(int anId, const ZAVP_CommandPoint::Setup& aSetup);
  bool Remove(int anId);
  void DeleteAll();

  // First match in order, or null.
  ZAVP_CommandPoint* FindById(int anId) const;
  ZAVP_PerimeterPoint* FindPerimeterPoint(int anId) const;
  // Ground distance strictly below the point's pick radius.
  ZAVP_CommandPoint* FindAt(float anX, float aZ) const;
  ZAVP_CommandPoint* FindContaining(const KC_Vector3f& aPosition) const;
  // Within the command-point distance of the point, or within the
  // perimeter-point distance of one of its perimeter points; hidden ones too.
  ZAVP_CommandPoint* FindNear(float anX, float aZ, float aCommandPointDistance, float aPerimeterPointDistance) const;
  ZAVP_CommandPoint* FindByCaptureOrder(int anOrder) const;

  int GetCount() const { return myCommandPoints.Count(); }
  ZAVP_CommandPoint* Get(int anIndex) const { return myCommandPoints[anIndex]; }
  // Visible command points of the team (0: the neutral ones).
  int CountOwnedBy(int aTeam) const;
  // Perimeter points of the visible command points the team (not neutral)
  // holds; of those other teams hold; of all command points.
  int GetTeamValue(int aTeam) const;
  int GetOtherTeamsValue(int aTeam) const;
  int GetTotalValue() const;

  bool SetOwner(int anId, int aTeam, bool aPlayFeedbackFlag);
  void ResetTeamSurfaces(int aTeam, ZAVP_CommandPoint* aCommandPoint, int aValue);
  void SetHighlighted(bool aFlag);
  // At most the given one stays hovered (null: none).
  void SetHovered(ZAVP_CommandPoint* aCommandPoint);
  void Update();
  void UpdateEnemyTaking();
  void SetPerimeterPointsVisible(bool aFlag);
  // The scripts' "SetCommandPointVisible": the perimeter points of the
  // command point named so (its name's hash is its id); false when there is
  // none.
  bool SetPerimeterPointsVisible(const char* aName, bool aFlag);
  // The scripts' "EnableCommandPointSounds" and "DisableCommandPointSounds";
  // command points added later start with their sounds on.
  void SetSoundsEnabled(bool aFlag);

private:
  KC_GrowingArray<ZAVP_CommandPoint*> myCommandPoints;
  SYP_2DAudio* my2DAudio;
};

// The model that shows a player slot's drop zone, where that player's
// reinforcements land: it stands on the drop zone facing the centre of the
// map, follows the drop zone when it moves, and changes its state while the
// cursor is inside it. The effect container owns one per slot.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_effect.h"

class SY3D_Rep;

class SYP_DropZoneMarker : public SYP_Effect
{
public:
  enum
  {
    NUM_SLOTS = 16,
  };
  // The centre of the strategic map, which every marker faces.
  static constexpr float MAP_CENTRE = 768.0f;

  // Null (logged) for a slot outside 0-15, no model file or a model that
  // cannot be made.
  static SYP_DropZoneMarker* Create(int aSlot, const char* aModelFile);
  ~SYP_DropZoneMarker() override;
  SYP_DropZoneMarker(const SYP_DropZoneMarker&) = delete;
  SYP_DropZoneMarker& operator=(const SYP_DropZoneMarker&) = delete;

  // Shows or hides the model.
  void SetEnabled(bool anOnFlag);
  // Whether the point lies inside the model's radius (on the ground plane);
  // entering sets the model's state "FIR1", leaving "WALK".
  bool Contains(const KC_Vector3f& aPosition);
  // Follows the drop zone (not for a spectator); always true.
  bool Update() override;
  // Draws nothing: the 3D world draws the model.
  void Draw() override {}

  SY3D_Rep* GetModel() const { return myModel; }
  int GetSlot() const { return mySlot; }
  int GetTeam() const { return myTeam; }
  bool IsInside() const { return myInsideFlag; }

  // Where the slot's drop zone is and which way it faces (heading towards
  // the map centre, radians).
  static KC_Vector3f GetPlacement(int aSlot, int aTeam, float& anOutHeading);

private:
  SYP_DropZoneMarker();
  bool Init(int aSlot, const char* aModelFile);
  void Place();

  SY3D_Rep* myModel;
  int mySlot;
  int myTeam;
  bool myInsideFlag;
};

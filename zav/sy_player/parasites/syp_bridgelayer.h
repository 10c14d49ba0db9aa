// A bridge-laying vehicle: plays the laying and folding animations, swings
// the model's bridge bone, and while the bridge is down makes the map's
// height queries and the physics world treat the unit as a bridge (a height
// object in both, the bridge's collision shape on the unit, the unit's own
// body out of the world). The game decides when a bridge is laid or removed;
// the player's bridge-layer events call LayBridge and RemoveBridge. It also
// shows the ghost bridge where the player is about to lay one.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"
#include "zavo_collisionobject_instance.h"

class SYCO_Map;
class SYP_GenericModel;
class SYP_PhysGetYObject;
class SYP_PhysRep;
class SY3D_Rep;
class ZAVO_GetYObject;
class Zek;

class SYP_BridgeLayer : public SYP_UnitParasite
{
public:
  enum State
  {
    STATE_IDLE = 0,
    STATE_LAYING = 1,
    STATE_LAID = 2,
    STATE_REMOVING = 3,
    STATE_REMOVE_REQUESTED = 4,
  };
  // The bridge bone turns at pi / 5 rad/s; it folds back during the last
  // FOLD_TIME seconds of removing.
  static constexpr float BONE_SPEED = 0.62831855f;
  static constexpr float FOLD_TIME = 5.0f;
  // How opaque the ghost bridge is drawn.
  static constexpr float GHOST_OPACITY = 0.5f;
  static constexpr const char* BRIDGE_BONE = "Bridge_Pitch";

  // The map the height object goes into; null: the process-wide map.
  static SYCO_Map* ourMap;

  // Null (logged) when the definition is missing or Init fails.
  static SYP_BridgeLayer* Create(SYP_Unit* aHost, const Zek* aDefinition);
  ~SYP_BridgeLayer() override;

  bool Update() override;
  // A frozen period of the host: laying and removing wait as long.
  void DelayTimers(float aDelay) override;

  // The game's events: lay (or, with anAlreadyLaidFlag, a bridge that is
  // already down when the unit appears) and remove.
  bool LayBridge(float aHeading, const KC_Vector3f& aPosition, bool anAlreadyLaidFlag);
  bool RemoveBridge();
  // The translucent bridge between the points while the player places one.
  void ShowGhostBridge(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool aWalkingFlag);
  // Turns the bone from its current pitch towards the target; -1 when the
  // model has no such bone.
  float AnimateBone(const char* aBoneName, float aTargetPitch);
  // The bone's pitch: its controller's when it has one, else the model's.
  static float CurrentBonePitch(const SY3D_Rep& aModel, int aBone);

  int GetState() const { return myState; }
  double GetStateStartTime() const { return myStateStartTime; }
  bool IsBridgeBuilt() const { return myBridgeBuiltFlag; }
  ZAVO_GetYObject* GetGetYObject() const { return myGetYObject; }
  SYP_PhysGetYObject* GetPhysGetYObject() const { return myPhysGetYObject; }
  SYP_GenericModel* GetGhost() const { return myGhost; }
  const ZAVO_CollisionObject_Instance& GetSwapSlot() const { return mySwapSlot; }
  float GetDelay() const { return myDelay; }
  float GetBridgeHeading() const { return myBridgeHeading; }
  // The definition's "myBridgeLength" and "myMaxAngle" (the steepest ground
  // slope an end may stand on, compared with the slope angle in radians).
  float GetBridgeLength() const { return myBridgeLength; }
  float GetMaxAngle() const { return myMaxAngle; }
  // The pitch AnimateBone last gave the bone.
  float GetBonePitch() const { return myBonePitch; }
  float GetStartPitch() const { return myStartPitch; }
  float GetBoneDistance() const { return myBoneDistance; }
  const KC_Vector3f& GetGhostStart() const { return myGhostStart; }
  const KC_Vector3f& GetGhostEnd() const { return myGhostEnd; }

private:
  SYP_BridgeLayer(SYP_Unit* aHost, const Zek* aDefinition);
  bool Init(const Zek* aDefinition);
  void UpdateLaying();
  void UpdateRemoving();
  void StartRemoving();
  void BuildBridge();
  void TearDownBridge();
  void DropHeightObject();
  SY3D_Rep* GetModel() const;
  SYP_PhysRep* GetPhysRep() const;
  SYCO_Map* GetMap() const;
  float Since() const;

  ZAVO_CollisionObject_Instance mySwapSlot;
  KC_String myBridgeGetYObject;
  KC_String myGhostBridge;
  KC_String mySound;
  float myDelay;
  float myFoldDelay;
  float myBridgeLength;
  float myMaxAngle;
  int myState;
  double myStateStartTime;
  ZAVO_GetYObject* myGetYObject;
  SYP_PhysGetYObject* myPhysGetYObject;
  SYCO_Map* myGetYObjectMap;
  SYP_GenericModel* myGhost;
  KC_Vector3f myGhostStart;
  KC_Vector3f myGhostEnd;
  float myBridgeHeading;
  float myStartPitch;
  float myTargetPitch;
  float myBonePitch;
  float myBoneDistance;
  bool myBridgeBuiltFlag;
  bool myShapesSwappedFlag;
};

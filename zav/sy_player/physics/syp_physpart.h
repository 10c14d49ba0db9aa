// One rigid body of a physics representation: built from one rigid-body
// record of the model's physics data, it owns a body in the client's physics
// world and drives one bone of the visual model from it every frame. It reacts
// to contacts with the record's events (sounds, model states, explosions,
// breaking joints), takes damage as a wreck, moves out of the units' way when
// they touch it too often, and fades out a set time after it was first
// touched. The engine's callbacks only queue the event; the queue is handled
// after the world step.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kp_listener.h"
#include "kp_shape.h"

#include <cstdint>

class KP_Action;
class KP_RigidBody;
class SYP_PhysRep;
struct ZA3D_PhysicsRigidBody;

class SYP_PhysPart : public KP_Listener
{
public:
  // One engine event as queued for the handling after the step: kind 2 a
  // contact, 3 a notification, 4 a water entry, 0 handled.
  struct QueuedEvent
  {
    int myKind;
    KP_Object* myObjects[2];
    KC_Vector3f myPoint;
    KC_Vector3f myNormal;
    float mySpeed;
    float myImpulse;
  };

  // A scripted reaction to a contact.
  struct Event
  {
    KC_String myState;
    KC_String mySound;
    float myRadius;
    float myStrength;
    int myCountLimit;
    float myDelay;
    uint32_t myJointFlags;   // bit 0 ball joints, bit 1 hinge joints
    int myTimesFired;
    float myLastFired;
    bool myDisabledFlag;
  };

  struct Wreck
  {
    uint32_t myState;
    float myDamage;
    int myChildID;
    float mySize;
    KC_Vector3f myRestPosition;
  };

  enum
  {
    LAYER_DEFAULT = 1,
    LAYER_UNIT = 2,
    LAYER_WRECK = 6,
    LAYER_CROWDED = 8,
    LAYER_EXPLOSION_TEST = 10,
  };

  // The force-action record's flag of a decaying force.
  enum
  {
    FORCE_DECAY = 2,
  };

  // Draws a part's shape through the 3D layer's debug drawing.
  class PartDrawer : public KP_ShapeDrawer
  {
  public:
    static constexpr uint32_t COLOR = 0x3FFF0000u;
    static constexpr float LINE_WIDTH = 0.05f;
    void DrawSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;
    void DrawSphere(const KC_Matrix44& aFrame, float aRadius) override;
    void DrawVector(const KC_Vector3f& aPoint, float anA, float aB) override;
    void DrawOtherVector(const KC_Vector3f& aPoint, float anA, float aB) override;
    void DrawToBody(const KC_Vector3f& aPoint, const KP_RigidBody* aBody) override;
  };

  static SYP_PhysPart* Create(SYP_PhysRep* aRep, const ZA3D_PhysicsRigidBody& aRecord, bool aRootFlag,
                              int aBodyIndex);
  ~SYP_PhysPart() override;

  bool Init(const ZA3D_PhysicsRigidBody& aRecord, int aBodyIndex);

  // Queues the event; called during the world step.
  void OnPhysicsEvent(const KP_Event& anEvent) override;

  void UpdateVisualRep();
  void SetLayer(int aLayer);
  int GetLayer() const { return myLayer; }
  // Draws the body's shape where the body is (nothing without a body).
  void DrawShape() const;
  int GetNumActions() const { return myActions.Count(); }
  KP_Action* GetAction(int anIndex) const { return myActions[anIndex]; }
  bool TestExplosion(const KC_Vector3f& aPosition, float aRadius) const;
  void RestoreLayer();
  void SetBodyFromBone();
  void UnitContact(SYP_PhysPart* anOther);
  void AddWreckDamage(float anAmount);
  void TriggerEvent(Event& anEvent, const KC_Vector3f& aPosition);

  // The part's fixed value, carried by its body (-1 until set). A part of
  // fixed value 1 is let loose at the physics update it is queued for.
  void SetFixedValue(float aValue);
  float GetFixedValue() const { return myFixedValue; }
  // Queues the part for the next physics update (once however often asked):
  // a part of fixed value 1 whose body does not move by itself gets a dynamic
  // body in its place, keeping its transform, listeners and name, and the body
  // is woken so that it falls; the bone then follows it.
  void QueueForUpdate();
  bool IsQueuedForUpdate() const;
  // A fade timer that has not started (negative) is raised to 0: the part
  // starts counting towards its touch-of-death time.
  void RaiseFadeTimer();

  SYP_PhysRep* GetRep() const { return myRep; }
  KP_RigidBody* GetBody() const { return myBody; }
  const char* GetBoneName() const { return myBoneName; }
  int GetBoneIndex() const { return myBoneIndex; }
  bool IsRoot() const { return myRootFlag; }
  void SetRoot(bool aFlag) { myRootFlag = aFlag; }
  bool IsDynamic() const { return myDynamicFlag; }
  bool HasState(uint32_t aCode) const;
  int GetWaterDepthClass() const { return myWaterDepthClass; }
  int GetUnitContactLimit() const { return myUnitContactLimit; }
  float GetFadeTimer() const { return myFadeTimer; }
  float GetTouchOfDeathTime() const { return myTouchOfDeathTime; }
  const Wreck* GetWreck() const { return myWreck; }
  KC_GrowingArray<Event>& GetEvents(bool aTypeZeroFlag) { return aTypeZeroFlag ? myTypeZeroEvents : myOtherEvents; }

  // The handling of every queued event (after the step), then the queue
  // empties.
  static void ProcessEvents();
  static int GetNumQueuedEvents() { return ourEventQueue.Count(); }
  // One fade step of every part in the fading list.
  static void StepFades(float anElapsedTime);
  static int GetNumFading() { return ourFading.Count(); }
  // The parts queued for the physics update are handled (by ProcessEvents,
  // after the step, outside the step's sync guard) and the queue empties.
  static void ProcessUpdateQueue();
  static int GetNumQueuedForUpdate() { return ourUpdateQueue.Count(); }

  static int ourNumRigidBodies;
  static int ourNumBoxes;
  static int ourNumCapsules;
  static float ourWreckPushFactor;   // "PhysWreckPushFactor"

private:
  SYP_PhysPart(SYP_PhysRep* aRep, bool aRootFlag);
  void StartFade();
  bool FadeStep(float anElapsedTime);
  void LeaveFading();
  void LetLoose();
  static void HandleContact(QueuedEvent& anEvent);
  static void HandleWaterEntry(QueuedEvent& anEvent);
  static SYP_PhysPart* PartOf(KP_Object* anObject);
  static void RegisterConsoleVariables();

  KC_GrowingArray<Event> myOtherEvents;
  KC_GrowingArray<Event> myTypeZeroEvents;
  KC_GrowingArray<uint32_t> myStates;
  KC_GrowingArray<KP_Action*> myActions;
  KC_String myBoneName;
  SYP_PhysRep* myRep;
  KP_RigidBody* myBody;
  Wreck* myWreck;
  float myLastUnitContact;
  float myTouchOfDeathTime;
  float myFadeTimer;
  float myFixedValue;
  uint32_t myLastVisualFrame;
  int myBoneIndex;
  int myLayer;
  int myWaterDepthClass;
  int myUnitContactCount;
  int myUnitContactLimit;
  int myNumBoxes;
  int myNumCapsules;
  bool myRootFlag;
  bool myBoneHasMeshFlag;
  bool myDynamicFlag;
  bool myFirstUpdateDoneFlag;
  bool myVisualUpdateFlag;

  static KC_GrowingArray<QueuedEvent> ourEventQueue;
  static KC_GrowingArray<SYP_PhysPart*> ourFading;
  static KC_GrowingArray<SYP_PhysPart*> ourUpdateQueue;
  static bool ourConsoleVariablesFlag;
};

// The client's physics world. The process-wide part lives as long as the
// client layer: the physics console entries, the quality level, the stepping
// flags and the list of bodies waiting to leave the world. The instance
// belongs to the running match: it wraps a world of the physics interface
// (KP_World), sets up its collision layers, a ground body over the map's
// height map and a water volume, steps it at a fixed rate in one of three
// modes, merges explosion areas and lets them into the world after a delay,
// stands in rigid bodies for the map's GetY objects and keeps the visual
// models of moving bodies in step with them.
//
// Collision layers: 0 nothing, 1 default, 2 units, 4 water, 5 GetY objects,
// 6 wreck parts, 8 parts units touched too often, 10 parts explosion events
// test, 20 the ground; other numbers come from the physics data.
#pragma once

#include "kc_growingarray.h"
#include "kc_staticstring.h"
#include "kc_vector3f.h"
#include "kt_mutex.h"

#include <string>

class KP_AabbPhantom;
class KP_Object;
class KP_Ragdoll;
class KP_RigidBody;
class KP_World;
class KR_Console;
class SYCO_Map;
class SYP_PhysGetYObject;
class SYP_PhysRep;
class ZAVO_GetYObject;

class SYP_Physics
{
public:
  // One body waiting to leave the world after myCount more updates.
  struct DeferredRemoval
  {
    int myCount;
    KP_Object* myObject;
  };

  // One pending explosion: merged with others close by, released into the
  // world when its age reaches its delay.
  struct ExplosionArea
  {
    KC_Vector3f myPosition;
    float myRadius;
    float myStrength;
    float myDelay;
    float myAge;
  };

  enum
  {
    MAP_SAMPLES = 513,
    GROUND_LAYER = 20,
    WATER_LAYER = 4,
    GETY_LAYER = 5,
  };

  // The console the physics entries register on (the 3D layer's one console;
  // none until it exists).
  static void SetConsole(KR_Console* aConsole) { ourConsole = aConsole; }
  static KR_Console* GetConsole() { return ourConsole; }

  // Gives the deferred-removal list its capacity, clears the threaded flags
  // with "nophysthreading" or on a single-core machine, and registers the
  // physics console entries on the console when there is one.
  static void RegisterConsoleCommands();
  static void UnregisterConsoleCommands();

  // The running world; none while no match runs.
  static SYP_Physics* GetInstance() { return ourInstance; }

  SYP_Physics();
  ~SYP_Physics();
  SYP_Physics(const SYP_Physics&) = delete;
  SYP_Physics& operator=(const SYP_Physics&) = delete;

  // Builds the world over the map (the process-wide map when none is given):
  // quality, spring manager, layer pairs, ground, water and GetY objects.
  // False when the spring manager cannot be made; the owner then deletes the
  // instance.
  bool Init(const SYCO_Map* aMap = nullptr);

  void SetPropContainer(void* aContainer) { myPropContainer = aContainer; }
  void* GetPropContainer() const { return myPropContainer; }
  void SetWaterSplashModel(const char* aName) { myWaterSplashModel = aName ? aName : ""; }
  const char* GetWaterSplashModel() const { return myWaterSplashModel.c_str(); }
  void ReleaseWorldHandle();
  int32_t GetWorldHandle() const { return myWorldHandle; }

  // Where the current camera looks from, handed to every world step; the
  // owner of the cameras sets it once a frame.
  void SetCameraView(const KC_Vector3f& aPosition, float aHeading, float aPitch, float aFov);

  // Advances the world by the elapsed time in the current stepping mode.
  void Step(float anElapsedTime);
  // Steps here when "PhysThreadedUpdate" is on (with the frame's game time,
  // or the given time when it is 0 or more).
  void UpdateThreaded(float anElapsedTime = -1.0f);
  // Once a frame: steps when the threaded step is off, then updates the
  // visual models of moving bodies, timelines, explosions, events, fades and
  // deferred removals.
  void Update(float anElapsedTime = -1.0f);
  void Lock() { myLock.Lock(); }
  void Unlock() { myLock.Unlock(); }

  void AddExplosionArea(const KC_Vector3f& aPosition, float aRadius, float anIgnored, float aStrength,
                        float aDelay);
  void ClearExplosionAreas() { myExplosionAreas.RemoveAll(); }
  const KC_GrowingArray<ExplosionArea>& GetExplosionAreas() const { return myExplosionAreas; }

  SYP_PhysGetYObject* AddGetYObject(ZAVO_GetYObject* anObject);
  bool RemoveGetYObject(SYP_PhysGetYObject* anObject);
  int GetNumGetYObjects() const { return myGetYObjects.Count(); }

  static void AddTimelineRep(SYP_PhysRep* aRep);
  static void RemoveTimelineRep(SYP_PhysRep* aRep);
  static int GetNumTimelineReps() { return ourTimelineReps.Count(); }

  // The frame-info text over the whole screen in the GUI drawer's first font.
  static constexpr uint32_t FRAME_INFO_COLOR = 0xFFF7F7FBu;
  void DrawFrameInfo();
  const char* GetFrameInfo() const { return myFrameInfo.c_str(); }

  KP_World* GetWorld() const { return myWorld; }
  KP_RigidBody* GetGroundBody() const { return myGroundBody; }
  KP_AabbPhantom* GetWaterVolume() const { return myWaterVolume; }
  float GetAccumulatedTime() const { return myAccumulatedTime; }
  int GetNumStepsLastFrame() const { return myNumStepsLastFrame; }

  // The body leaves the world at the end of the next update. Takes over the
  // caller's reference.
  static void DeferRemoval(KP_Object* anObject);
  // Files a ragdoll with the world; the world simulates none of its own,
  // so the registration keeps nothing (the handle holds the ragdoll).
  static void RegisterRagdoll(KP_Ragdoll* aRagdoll);
  // All: every waiting body leaves and the list empties. Otherwise each count
  // goes down by one and the bodies whose count drops below 1 leave.
  static void ReleaseDeferredRemovals(bool anAllFlag);
  static int GetNumDeferredRemovals() { return ourDeferredRemovals.Count(); }

  // The factor is level * 0.25 + 0.5 (the level taken as unsigned).
  static void SetQuality(int aLevel);
  static int GetQualityLevel() { return ourQualityLevel; }
  static float GetQualityFactor() { return ourQualityFactor; }

  // The ground under (x, z) for the spring manager: the collision height map,
  // but never below the water level minus the depth.
  static float GetGroundHeight(float anX, float aZ, float aDepth);

  // The answer of "PhysVars" (also without an instance: then empty).
  static bool PhysVars(char* aBuffer);
  // Writes the frame-info text and the world's snapshot into "debug/" of the
  // working folder; the answer names the frame-info file.
  bool DumpFrameInfo(char* aBuffer);

  // True only while a world step runs.
  static bool ourIsUpdatingFlag;
  static int ourThreadedUpdate;        // "PhysThreadedUpdate"
  static int ourThreadedThisFrame;
  static int ourUpdateSteppingMode;    // "PhysUpdateSteppingMode"
  static float ourExplosionAreaConstant;  // "PhysExplosionAreaConstant"
  static float ourLastStepSize;           // "PhysLastStepSize"

  int myMaxNumSteps;     // "PhysMaxNumSteps"
  float mySlice;         // "PhysSlice"
  float myMaxStep;       // "PhysMaxStep"
  float myStepScale;     // "PhysStepScale"

private:
  static bool ReleaseOne(KP_Object* anObject);
  void WorldStep(float aTime, float aValue);
  bool CreateGround(const SYCO_Map& aMap);

  std::string myFrameInfo;
  KT_Mutex myLock;
  KC_GrowingArray<ExplosionArea> myExplosionAreas;
  KC_GrowingArray<SYP_PhysGetYObject*> myGetYObjects;
  KC_GrowingArray<KP_RigidBody*> myActiveBodies;
  void* myPropContainer;
  KP_World* myWorld;
  KP_RigidBody* myGroundBody;
  KP_AabbPhantom* myWaterVolume;
  std::string myWaterSplashModel;
  int32_t myWorldHandle;
  float myAccumulatedTime;
  int myNumStepsLastFrame;
  bool mySpringManagerFlag;
  bool myConsoleEntriesFlag;
  KC_Vector3f myCameraPosition;
  float myCameraHeading;
  float myCameraPitch;
  float myCameraFov;

  static KR_Console* ourConsole;
  static SYP_Physics* ourInstance;
  static int ourQualityLevel;
  static float ourQualityFactor;
  static KC_GrowingArray<DeferredRemoval> ourDeferredRemovals;
  static KC_GrowingArray<SYP_PhysRep*> ourTimelineReps;
};

// A fixed rigid body that stands in the world for one GetY object (a bridge
// deck and the like), on layer 5.
class SYP_PhysGetYObject
{
public:
  SYP_PhysGetYObject();
  ~SYP_PhysGetYObject();
  SYP_PhysGetYObject(const SYP_PhysGetYObject&) = delete;
  SYP_PhysGetYObject& operator=(const SYP_PhysGetYObject&) = delete;

  // False when the world makes no shape of its triangles.
  bool Init(ZAVO_GetYObject* aGetYObject);
  void AddToWorld();
  void RemoveFromWorld();

  ZAVO_GetYObject* GetSource() const { return mySource; }
  KP_RigidBody* GetBody() const { return myBody; }

private:
  ZAVO_GetYObject* mySource;
  KP_RigidBody* myBody;
};

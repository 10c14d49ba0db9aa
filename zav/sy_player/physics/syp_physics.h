// The process-wide part of the client's physics world that lives as long as
// the client layer: the physics console entries, the quality level, the
// stepping flags and the list of bodies waiting to leave the world. The world
// itself, its stepping and its bodies belong to the match and come with it.
#pragma once

#include "kc_growingarray.h"

class KP_Object;
class KR_Console;

class SYP_Physics
{
public:
  // One body waiting to leave the world after myCount more updates.
  struct DeferredRemoval
  {
    int myCount;
    KP_Object* myObject;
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

  // The body leaves the world at the end of the next update. Takes over the
  // caller's reference.
  static void DeferRemoval(KP_Object* anObject);
  // All: every waiting body leaves and the list empties. Otherwise each count
  // goes down by one and the bodies whose count drops below 1 leave.
  static void ReleaseDeferredRemovals(bool anAllFlag);
  static int GetNumDeferredRemovals() { return ourDeferredRemovals.Count(); }

  // The factor is level * 0.25 + 0.5 (the level taken as unsigned).
  static void SetQuality(int aLevel);
  static int GetQualityLevel() { return ourQualityLevel; }
  static float GetQualityFactor() { return ourQualityFactor; }

  // True only while a world step runs.
  static bool ourIsUpdatingFlag;
  static int ourThreadedUpdate;        // "PhysThreadedUpdate"
  static int ourThreadedThisFrame;
  static int ourUpdateSteppingMode;    // "PhysUpdateSteppingMode"
  static float ourExplosionAreaConstant;  // "PhysExplosionAreaConstant"
  static float ourLastStepSize;           // "PhysLastStepSize"

private:
  static bool ReleaseOne(KP_Object* anObject);

  static KR_Console* ourConsole;
  static SYP_Physics* ourInstance;
  static int ourQualityLevel;
  static float ourQualityFactor;
  static KC_GrowingArray<DeferredRemoval> ourDeferredRemovals;
};

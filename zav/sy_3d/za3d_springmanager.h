// The suspension of ground vehicles, for display: each vehicle stands on
// pairs of one-dimensional springs that follow the ground under its wheels
// plus a small procedural bumpiness, react to its motion and accelerations,
// and give back the body's orientation and height. The client's physics
// makes, steps and frees the manager; its movers feed the vehicles.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"

#include <cstdint>

class KR_Console;

struct ZA3D_SpringType
{
  float myUpdatesPerSecond;
  float myDamping;
  float myGravity;
  float mySpringPower;
  float myRestLength;
  // Derived each update from the rest length, gravity and power.
  float myLoadedLength;
  float myInverseLoadedLength;
  float myInstabilityFactor;
};

struct ZA3D_Spring
{
  // Index into the types; -1 marks a free slot.
  int myType;
  float myAccumulator;
  float myTarget;
  float myPreviousTarget;
  float myInterpolatedTarget;
  float myVelocity;
  // The height shown, between the last two sub-steps.
  float myOutput;
  float myPreviousPosition;
  float myPosition;
  // Consumed by the next step.
  float myImpulse;

  void Step(const ZA3D_SpringType& aType, float aTime);
  void Rest(float aGround, const ZA3D_SpringType& aType);
};

struct ZA3D_SpringVehicle
{
  KC_Matrix44 myTransform;
  // -1 marks a free slot.
  int16_t myWheelPairs;
  int16_t myFirstSpring;
  float myHalfWidth;
  float myHalfLength;
  float myDepth;
};

class ZA3D_SpringManager
{
public:
  // The ground height under (x, z) for a body of that depth.
  typedef float (*GroundHeightFunction)(float anX, float aZ, float aDepth);

  // Registers the console names when a console is given.
  static bool Create(GroundHeightFunction aGroundHeight, KR_Console* aConsole);
  static void Destroy();
  static ZA3D_SpringManager* GetInstance() { return ourInstance; }

  int AddVehicle(int aWheelPairs, int aSpringType, float aHalfWidth, float aHalfLength, float aDepth);
  void RemoveVehicle(int aVehicleId);
  void Update(float aTime);
  KC_Matrix44 PlaceVehicle(int aVehicleId, float anX, float aZ, float aFacingX, float aFacingZ);
  KC_Matrix44 UpdateVehicle(int aVehicleId, float anX, float aZ, float aFacingX, float aFacingZ, float aMotionX,
                            float aMotionZ);
  void ApplyAcceleration(int aVehicleId, float aFacingX, float aFacingZ, float anAccelerationX,
                         float anAccelerationZ, float aPositiveScale, float aNegativeScale);
  void RenderDebug();

  // The bumpiness in [0, 1) at (x, z) for a spatial frequency.
  static float Noise(float anX, float aZ, float aFrequency);
  // Where pair k of n sits along the body: 1 at the front to -1 at the back.
  static float PairPosition(int aPair, int aPairs);
  int AllocateSprings(int aCount);

  int GetNumVehicles() const { return myVehicles.Count(); }
  const ZA3D_SpringVehicle& GetVehicle(int anId) const { return myVehicles[anId]; }
  int GetNumSprings() const { return mySprings.Count(); }
  const ZA3D_Spring& GetSpring(int anIndex) const { return mySprings[anIndex]; }
  ZA3D_Spring& GetSpringForEditing(int anIndex) { return mySprings[anIndex]; }
  int GetNumSpringTypes() const { return mySpringTypes.Count(); }
  ZA3D_SpringType& GetSpringType(int anIndex) { return mySpringTypes[anIndex]; }

  // The console variables.
  static float ourNoiseAmplitude;
  static float ourNoiseFrequency;
  static int ourDebugFlags;

private:
  ZA3D_SpringManager();
  ~ZA3D_SpringManager() = default;
  ZA3D_SpringManager(const ZA3D_SpringManager&) = delete;
  ZA3D_SpringManager& operator=(const ZA3D_SpringManager&) = delete;

  struct Wheel
  {
    float myX, myZ, myGround;
  };
  // The wheels' places and grounds, and room for their heights.
  void LayOutWheels(const ZA3D_SpringVehicle& aVehicle, float anX, float aZ, float aFacingX, float aFacingZ,
                    KC_GrowingArray<Wheel>& someWheelsOut, KC_GrowingArray<float>& someHeightsOut) const;
  float WheelGround(float anX, float aZ, float aDepth) const;
  KC_Matrix44 BuildTransform(const ZA3D_SpringVehicle& aVehicle, const Wheel* someWheels,
                             const float* someHeights, float aFacingX, float aFacingZ, bool aCheckFlag) const;
  void RegisterConsole();
  void UnregisterTypeVariables();
  static bool DebugAddForce(char* aBuffer);

  KC_GrowingArray<ZA3D_SpringType> mySpringTypes;
  KC_GrowingArray<ZA3D_Spring> mySprings;
  KC_GrowingArray<ZA3D_SpringVehicle> myVehicles;
  GroundHeightFunction myGroundHeight = nullptr;

  static ZA3D_SpringManager* ourInstance;
  static KR_Console* ourConsole;
};

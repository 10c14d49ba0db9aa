/*
 * Simulates sprung wheels that follow the ground and turns their heights into a tilted transform
 * for each vehicle. A vehicle owns a consecutive block of springs, two per wheel pair, and wheel i
 * of the layout uses spring myFirstSpring + i. PlaceVehicle puts the springs at rest on the
 * ground; after that UpdateVehicle sets ground targets and impulses and builds the transform from
 * the outputs of the last Update, while Update moves the springs on in fixed steps. New targets
 * therefore show in the transform only after the next Update. One shared instance, made by Create
 * and ended by Destroy, holds the types, springs and vehicles.
 */
#include "za3d_springmanager.h"

#include "kc_assert.h"
#include "kc_vector3f.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_render.h"
#include "kr_view.h"

#include <cmath>
#include <cstdio>

ZA3D_SpringManager* ZA3D_SpringManager::ourInstance = nullptr;
KR_Console* ZA3D_SpringManager::ourConsole = nullptr;
// The noise settings are statics bound to console variables, so they can change between frames and
// outlive the manager.
float ZA3D_SpringManager::ourNoiseAmplitude = 0.1f;
float ZA3D_SpringManager::ourNoiseFrequency = 1.0f;
int ZA3D_SpringManager::ourDebugFlags = 0;

namespace
{
  const int locConsoleFlags = 3;
  // Limits the console variables to the size of locSeparators. Registering and unregistering must
  // use the same limit, or some variables would be left behind.
  const int locMaxTypesShown = 32;
  int locSeparators[locMaxTypesShown];
  // Noise masks its indices with 63, so the table length must stay 64.
  const uint8_t locNoiseTable[64] = {118, 120, 93,  77,  163, 216, 163, 84,  30,  57,  176, 242, 230, 152, 42, 30,
                                     39,  50,  126, 186, 164, 156, 201, 229, 90,  253, 244, 238, 198, 145, 133, 65,
                                     156, 244, 228, 118, 52,  140, 193, 161, 95,  82,  69,  77,  157, 186, 203, 205,
                                     125, 25,  7,   9,   16,  54,  114, 46,  27,  125, 167, 132, 78,  103, 111, 59};
  const uint32_t locWhite = 0xFFFFFFFFu;
  const uint32_t locMotionColour = 0xFFFFFF00u;
  // These are bits and can be combined: 3 shows both wheels and motion.
  const int locDebugWheels = 1, locDebugMotion = 2, locDebugNoise = 4;

  KC_Vector3f locNormalised(const KC_Vector3f& aVector)
  {
    KC_Vector3f locOut = aVector;
    locOut.NormalizeSafe();
    return locOut;
  }
}

// ---- One spring -----------------------------------------------------------------------------

void ZA3D_Spring::Step(const ZA3D_SpringType& aType, float aTime)
{
  // The spring advances in fixed steps of 1/U seconds, so its behaviour does not hang on the frame
  // rate. At 200 updates per second a frame of 0.016 s gives 3 steps of 0.005 s, and 0.001 s stays
  // in the accumulator for the next call.
  const float U = aType.myUpdatesPerSecond, D = aType.myDamping, g = aType.myGravity, P = aType.mySpringPower;
  const float R = aType.myRestLength, L = aType.myLoadedLength, iL = aType.myInverseLoadedLength;
  myAccumulator += aTime;
  const int n = (int)(myAccumulator * U);
  const float h = 1.0f / U;
  if (n > 0)
  {
    const float locGroundSpeed = aTime > 0.0f ? (myTarget - myPreviousTarget) / aTime : 0.0f;
    // The ground change and the impulse are spread evenly over the steps, so a rise of 0.3 in 3
    // steps moves the target by 0.1 each time. If no step is due, both stay pending for a later
    // call.
    const float locStepTarget = (myTarget - myInterpolatedTarget) / (float)n;
    const float locStepImpulse = myImpulse / (float)n;
    myImpulse = 0.0f;
    const float locPush = P * h;
    for (int i = 0; i < n; ++i)
    {
      myVelocity += g * h;
      myInterpolatedTarget += locStepTarget;
      const float d = myPosition - myInterpolatedTarget;
      // Contact holds only below the loaded length. Above it just gravity acts, and that step's
      // share of the impulse has no effect.
      if (d < L)
      {
        const float F = locStepImpulse + myVelocity;
        // The body has sunk below the ground: it is put back on it and leaves with one step of
        // spring push. Ground rising faster than that passes on its own speed, but only below 10;
        // a faster jump falls back to the push, so a sudden height change does not fling the body
        // up.
        if (d < 0.0f)
        {
          myPosition = myInterpolatedTarget;
          myVelocity = locPush;
          if (locGroundSpeed > locPush)
            myVelocity = locGroundSpeed < 10.0f ? locGroundSpeed : (locPush >= 0.0f ? locPush : 0.0f);
        }
        else
        {
          // The push is full at ground level and falls linearly to nothing at the loaded length.
          const float c = d * iL > 0.0f ? d * iL : 0.0f;
          myVelocity = (1.0f - c) * locPush + F;
          // Damping is strongest at the rest length and fades to none at 0 and at twice the rest
          // length. A damping of 0.08 keeps 92% of the velocity per step at the rest length. The
          // rest length must not be 0, as it divides here.
          const float G = 1.0f - fabsf(d - R) / R;
          if (G > 0.0f)
            myVelocity *= 1.0f - G * G * D;
        }
      }
      myPreviousPosition = myPosition;
      myPosition += myVelocity * h;
    }
    myAccumulator -= (float)n * h;
  }
  myPreviousTarget = myTarget;
  // Blends the last two steps by the unused part of a step, which hides the fixed rate at the cost
  // of lagging up to one step. In the 0.016 s example the blend is 0.001 * 200 = 0.2.
  myOutput = myPreviousPosition + (myPosition - myPreviousPosition) * (myAccumulator * U);
}

// Clears all motion and makes the three targets equal, so the next Step sees no ground speed and
// no pending rise.
void ZA3D_Spring::Rest(float aGround, const ZA3D_SpringType& aType)
{
  myAccumulator = myVelocity = myImpulse = 0.0f;
  myTarget = myPreviousTarget = myInterpolatedTarget = aGround;
  myOutput = myPreviousPosition = myPosition = aGround + aType.myRestLength;
}

// ---- Life cycle ---------------------------------------------------------------------------------

ZA3D_SpringManager::ZA3D_SpringManager() : mySpringTypes(32, 16), mySprings(512, 256), myVehicles(256, 128)
{
  // A vehicle's spring type is an index into this list. Update works out the loaded length and its
  // inverse before any spring steps, so they need no real values here.
  const ZA3D_SpringType locTypes[3] = {{200.0f, 0.061f, -10.8f, 38.0f, 0.1f, 0.0f, 0.0f, 0.4f},
                                       {250.0f, 0.08f, -9.85f, 17.1f, 0.1f, 0.0f, 0.0f, 0.5f},
                                       {250.0f, 0.08f, -9.85f, 17.1f, 0.1f, 0.0f, 0.0f, 0.5f}};
  for (const ZA3D_SpringType& locType : locTypes)
    mySpringTypes.Add(locType);
}

// A second call while an instance exists fails and leaves the first one untouched. Both arguments
// may be null: without a ground function the ground is 0, and without a console nothing is
// registered.
bool ZA3D_SpringManager::Create(GroundHeightFunction aGroundHeight, KR_Console* aConsole)
{
  KC_ASSERT_TEXT(!ourInstance, "!ourInstance");
  if (ourInstance)
    return false;
  ourInstance = new ZA3D_SpringManager();
  ourInstance->myGroundHeight = aGroundHeight;
  ourConsole = aConsole;
  if (aConsole)
    ourInstance->RegisterConsole();
  return true;
}

void ZA3D_SpringManager::Destroy()
{
  // This must come before the delete, because the variables point into the manager's own types.
  // The noise and debug variables point to statics and can stay.
  if (ourInstance && ourConsole)
    ourInstance->UnregisterTypeVariables();
  delete ourInstance;
  ourInstance = nullptr;
  ourConsole = nullptr;
}

void ZA3D_SpringManager::RegisterConsole()
{
  ourConsole->AddFloatVariable("SpringsNoiseAmplitude", &ourNoiseAmplitude, locConsoleFlags);
  ourConsole->AddFloatVariable("SpringsNoiseFrequency", &ourNoiseFrequency, locConsoleFlags);
  ourConsole->AddIntVariable("SpringsDebugFlags", &ourDebugFlags, locConsoleFlags);
  ourConsole->AddCommand("SpringDebugAddForce", &ZA3D_SpringManager::DebugAddForce);
  char locName[64];
  for (int i = 0; i < mySpringTypes.Count() && i < locMaxTypesShown; ++i)
  {
    // The console holds the addresses of these fields, so the type array must not grow or move
    // while they are registered.
    ZA3D_SpringType& t = mySpringTypes[i];
    snprintf(locName, sizeof(locName), "Spr%d--------", i);
    ourConsole->AddIntVariable(locName, &locSeparators[i], locConsoleFlags);
    const struct
    {
      const char* mySuffix;
      float* myValue;
    } locFields[] = {{"UpdatesPerSecond", &t.myUpdatesPerSecond}, {"Damping", &t.myDamping},
                     {"Gravity", &t.myGravity},                   {"SpringPower", &t.mySpringPower},
                     {"RestLength", &t.myRestLength},             {"InstabilityFactor", &t.myInstabilityFactor}};
    for (const auto& f : locFields)
    {
      snprintf(locName, sizeof(locName), "Spr%d%s", i, f.mySuffix);
      ourConsole->AddFloatVariable(locName, f.myValue, locConsoleFlags);
    }
  }
}

// The per-type variables are bound to this manager's types: they go with it.
void ZA3D_SpringManager::UnregisterTypeVariables()
{
  // These names must match the ones built in RegisterConsole. A missing suffix would leave a
  // console variable pointing into freed memory.
  static const char* const locSuffixes[] = {"--------", "UpdatesPerSecond", "Damping",   "Gravity",
                                            "SpringPower", "RestLength",     "InstabilityFactor"};
  char locName[64];
  for (int i = 0; i < mySpringTypes.Count() && i < locMaxTypesShown; ++i)
    for (const char* locSuffix : locSuffixes)
    {
      snprintf(locName, sizeof(locName), "Spr%d%s", i, locSuffix);
      ourConsole->Remove(locName);
    }
}

bool ZA3D_SpringManager::DebugAddForce(char* aBuffer)
{
  ZA3D_SpringManager* locManager = ourInstance;
  if (!locManager || !ourConsole)
    return true;
  float locPositive = 1.0f, locNegative = 1.0f;
  // Two numbers set the upward and downward scales, one number sets both, and no readable number
  // leaves both at 1.
  const int locRead = aBuffer ? sscanf(aBuffer, "%f %f", &locPositive, &locNegative) : 0;
  if (locRead == 1)
    locNegative = locPositive;
  // The test push is a unit vector along the world diagonal, whatever way a vehicle faces.
  const float locHalfRoot = 1.0f / sqrtf(2.0f);
  for (int i = 0; i < locManager->myVehicles.Count(); ++i)
  {
    const ZA3D_SpringVehicle& v = locManager->myVehicles[i];
    if (v.myWheelPairs < 1)
      continue;
    // Row 2 of the transform is the forward axis. It is flattened and brought back to unit length,
    // since a vehicle on a slope has a shorter horizontal part.
    float fx = v.myTransform(2, 0), fz = v.myTransform(2, 2);
    const float locLength2 = fx * fx + fz * fz;
    if (locLength2 > 0.00001f)
    {
      const float locInverse = 1.0f / sqrtf(locLength2);
      fx *= locInverse;
      fz *= locInverse;
    }
    else
      fx = fz = 0.0f;
    locManager->ApplyAcceleration(i, fx, fz, locHalfRoot, locHalfRoot, locPositive, locNegative);
  }
  ourConsole->Printf("Appled test force");
  return true;
}

// ---- Vehicles -------------------------------------------------------------------------------------

int ZA3D_SpringManager::AllocateSprings(int aCount)
{
  const int locSprings = mySprings.Count();
  // Looks for aCount free springs in a row, a negative type marking a free one, and otherwise
  // appends new ones. Appending may move the array, so vehicles keep an index and not a pointer. A
  // reused spring is reset so that no old velocity carries over.
  for (int locStart = 0; locStart < locSprings - aCount; ++locStart)
  {
    int locFree = 0;
    while (locFree < aCount && mySprings[locStart + locFree].myType < 0)
      ++locFree;
    if (locFree < aCount)
      continue;
    for (int i = 0; i < aCount; ++i)
      mySprings[locStart + i] = ZA3D_Spring{};
    return locStart;
  }
  mySprings.Add(ZA3D_Spring{}, aCount);
  return locSprings;
}

// The returned id is an index that stays valid until RemoveVehicle and may then be given out
// again. aSpringType is not checked here but is later used directly as an index, so it must name
// an existing type. Call PlaceVehicle next, so that the springs start from the ground.
int ZA3D_SpringManager::AddVehicle(int aWheelPairs, int aSpringType, float aHalfWidth, float aHalfLength,
                                   float aDepth)
{
  const int locFirst = AllocateSprings(2 * aWheelPairs);
  for (int i = 0; i < 2 * aWheelPairs; ++i)
    mySprings[locFirst + i].myType = aSpringType;
  ZA3D_SpringVehicle locVehicle{KC_Matrix44::Identity(), (int16_t)aWheelPairs, (int16_t)locFirst, aHalfWidth,
                                aHalfLength, aDepth};
  for (int i = 0; i < myVehicles.Count(); ++i)
    if (myVehicles[i].myWheelPairs < 0)
    {
      myVehicles[i] = locVehicle;
      return i;
    }
  myVehicles.Add(locVehicle);
  return myVehicles.Count() - 1;
}

// The slot is only marked free and not taken out, so the ids of other vehicles stay valid.
// Removing the same id twice does nothing more, as the loop does not run for -1 pairs.
void ZA3D_SpringManager::RemoveVehicle(int aVehicleId)
{
  KC_ASSERT_TEXT(aVehicleId >= 0 && aVehicleId < myVehicles.Count(), "aVehicleId >= 0 && aVehicleId < myVehicles.Count()");
  if (aVehicleId < 0 || aVehicleId >= myVehicles.Count())
    return;
  ZA3D_SpringVehicle& v = myVehicles[aVehicleId];
  for (int i = 0; i < 2 * v.myWheelPairs; ++i)
    mySprings[v.myFirstSpring + i].myType = -1;
  v.myWheelPairs = -1;
}

void ZA3D_SpringManager::Update(float aTime)
{
  for (int i = 0; i < mySpringTypes.Count(); ++i)
  {
    ZA3D_SpringType& t = mySpringTypes[i];
    // Chosen so that the spring balances gravity exactly at the rest length. Rest length 0.1,
    // gravity -10 and power 40 give 0.1 / 0.75 = 0.1333; at 0.1 the push is (1 - 0.75) * 40 = 10.
    // With downward gravity the power must exceed its size, or the result is no longer a positive
    // length. It is redone on every call because the console can change the inputs.
    t.myLoadedLength = t.myRestLength / (1.0f + t.myGravity / t.mySpringPower);
    t.myInverseLoadedLength = 1.0f / t.myLoadedLength;
  }
  for (int i = 0; i < mySprings.Count(); ++i)
  {
    ZA3D_Spring& s = mySprings[i];
    // Free springs have type -1 and are skipped.
    if (s.myType >= 0 && s.myType < mySpringTypes.Count())
      s.Step(mySpringTypes[s.myType], aTime);
  }
}

float ZA3D_SpringManager::Noise(float anX, float aZ, float aFrequency)
{
  // Coordinates become fixed point with 8 fraction bits: 1.5 at frequency 1 gives 384, which is
  // cell 1 and fraction 128. The shift and mask also split negative coordinates into a lower cell
  // and a fraction of 0..255.
  const int X = (int)(anX * aFrequency * 256.0f);
  const int Z = (int)(aZ * aFrequency * 256.0f);
  const int fx = X & 255, fz = Z & 255, cx = X >> 8, cz = Z >> 8;
  // A corner's value is the sum of one table entry for x and one for z. As 27 and 23 are odd,
  // stepping through cells visits all 64 entries before the pattern repeats.
  const int a0 = locNoiseTable[(-27 * cx) & 63], a1 = locNoiseTable[(-27 * (cx + 1)) & 63];
  const int b0 = locNoiseTable[(23 * cz) & 63], b1 = locNoiseTable[(23 * cz + 23) & 63];
  const int S = ((a1 + b0) * fx + (a0 + b0) * (255 - fx)) * (255 - fz) + ((a1 + b1) * fx + (a0 + b1) * (255 - fx)) * fz;
  // Corner sums reach at most 510 and the weights 255 * 255, so the result stays from 0 to just
  // under 1 (about 0.988).
  return (float)(S >> 2) / 8388608.0f;
}

// Runs from 1 for the front pair to -1 for the rear one; three pairs give 1, 0 and -1. A single
// pair gets 1, which also avoids dividing by zero.
float ZA3D_SpringManager::PairPosition(int aPair, int aPairs)
{
  return aPairs <= 1 ? 1.0f : 1.0f - 2.0f * (float)aPair / (float)(aPairs - 1);
}

float ZA3D_SpringManager::WheelGround(float anX, float aZ, float aDepth) const
{
  const float locGround = myGroundHeight ? myGroundHeight(anX, aZ, aDepth) : 0.0f;
  // Taking off 0.5 centres the bumps, so an amplitude of 0.1 moves the ground by at most 0.05
  // either way.
  return locGround + (Noise(anX, aZ, ourNoiseFrequency) - 0.5f) * ourNoiseAmplitude;
}

void ZA3D_SpringManager::LayOutWheels(const ZA3D_SpringVehicle& aVehicle, float anX, float aZ, float aFacingX,
                                      float aFacingZ, KC_GrowingArray<Wheel>& someWheelsOut,
                                      KC_GrowingArray<float>& someHeightsOut) const
{
  const int n = aVehicle.myWheelPairs;
  someWheelsOut.Reinit(2 * n, 16);
  someWheelsOut.SetCount(2 * n);
  someHeightsOut.Reinit(2 * n, 16);
  someHeightsOut.SetCount(2 * n);
  // This is the facing turned by a quarter, so the facing must have unit length or the wheel
  // offsets scale with it. At the origin, facing (0, 1) with half length 2 and half width 1, the
  // front wheels land at (1, 2) and (-1, 2). Heights are only sized here; the caller must fill
  // them before BuildTransform.
  const float px = -aFacingZ, pz = aFacingX;
  for (int k = 0; k < n; ++k)
  {
    const float t = PairPosition(k, n);
    const float cx = anX + aFacingX * aVehicle.myHalfLength * t, cz = aZ + aFacingZ * aVehicle.myHalfLength * t;
    Wheel& w1 = someWheelsOut[2 * k];
    Wheel& w2 = someWheelsOut[2 * k + 1];
    w1.myX = cx - px * aVehicle.myHalfWidth;
    w1.myZ = cz - pz * aVehicle.myHalfWidth;
    w2.myX = cx + px * aVehicle.myHalfWidth;
    w2.myZ = cz + pz * aVehicle.myHalfWidth;
    w1.myGround = WheelGround(w1.myX, w1.myZ, aVehicle.myDepth);
    w2.myGround = WheelGround(w2.myX, w2.myZ, aVehicle.myDepth);
  }
}

KC_Matrix44 ZA3D_SpringManager::BuildTransform(const ZA3D_SpringVehicle& aVehicle, const Wheel* someWheels,
                                               const float* someHeights, float aFacingX, float aFacingZ,
                                               bool aCheckFlag) const
{
  const int n = aVehicle.myWheelPairs;
  // Front and rear groups have the same size, so one divisor serves both. An odd count puts the
  // middle pair in both: three pairs give 0, 1 in front and 1, 2 behind. One pair lands in both
  // groups, which makes the forward difference zero.
  const int locGroup = (n + 1) / 2;
  KC_Vector3f locFF(0, 0, 0), locSF(0, 0, 0), locFB(0, 0, 0), locSB(0, 0, 0);
  for (int k = 0; k < n; ++k)
  {
    const KC_Vector3f w1(someWheels[2 * k].myX, someHeights[2 * k], someWheels[2 * k].myZ);
    const KC_Vector3f w2(someWheels[2 * k + 1].myX, someHeights[2 * k + 1], someWheels[2 * k + 1].myZ);
    if (k < (n + 1) / 2)
    {
      locFF += w1;
      locSF += w2;
    }
    if (k >= n / 2)
    {
      locFB += w1;
      locSB += w2;
    }
  }
  const float locInverse = 1.0f / (float)locGroup;
  locFF *= locInverse;
  locSF *= locInverse;
  locFB *= locInverse;
  locSB *= locInverse;
  const float y = (locFF.y + locSF.y + locFB.y + locSB.y) * 0.25f;
  // Points from the first wheels of the pairs to the second. Its length does not matter, as the
  // axes built from it are normalised.
  const KC_Vector3f locSide = (locSF + locSB) - (locFF + locFB);
  KC_Vector3f locForward = locNormalised((locFF + locSF) - (locFB + locSB));
  KC_Vector3f locUp, locRight;
  if (n <= 1)
  {
    // One pair gives no front and back: the facing stands in for the
    // forward axis, which is then made square to the up axis of the pair.
    KC_Vector3f locFacing = locNormalised(KC_Vector3f(aFacingX, 0.0f, aFacingZ));
    if (locFacing.Length2() == 0.0f)
      locFacing = KC_Vector3f(0.0f, 0.0f, 1.0f);
    locUp = locNormalised(locSide.Cross(locFacing));
    if (locUp.Length2() == 0.0f)
      locUp = KC_Vector3f(0.0f, 1.0f, 0.0f);
    locRight = locNormalised(locUp.Cross(locFacing));
    locForward = locNormalised(locRight.Cross(locUp));
  }
  else
  {
    // The side vector need not be square to forward on uneven ground. Up is square to both, and
    // right is then rebuilt from up and forward, so the three axes end up at right angles.
    locUp = locNormalised(locSide.Cross(locForward));
    locRight = locNormalised(locUp.Cross(locForward));
  }
  if (aCheckFlag)
  {
    KC_ASSERT_TEXT(fabsf(locForward.Length2() - 1.f) < 0.1f, "fabsf(forward.Length2() - 1.f) < 0.1f");
    KC_ASSERT_TEXT(fabsf(locRight.Length2() - 1.f) < 0.1f, "fabsf(right.Length2() - 1.f) < 0.1f");
    KC_ASSERT_TEXT(fabsf(locUp.Length2() - 1.f) < 0.1f, "fabsf(up.Length2() - 1.f) < 0.1f");
    KC_ASSERT_TEXT(fabsf(locForward.Dot(locRight)) < 0.1f, "fabsf(forward.Dot(right)) < 0.1f");
    KC_ASSERT_TEXT(fabsf(locRight.Dot(locUp)) < 0.1f, "fabsf(right.Dot(up)) < 0.1f");
    KC_ASSERT_TEXT(fabsf(locUp.Dot(locForward)) < 0.1f, "fabsf(up.Dot(forward)) < 0.1f");
  }
  // The rows are right, up, forward and position. Only the height is filled in; callers write x
  // and z into row 3 themselves.
  return KC_Matrix44(locRight.x, locRight.y, locRight.z, 0.0f, locUp.x, locUp.y, locUp.z, 0.0f, locForward.x,
                     locForward.y, locForward.z, 0.0f, 0.0f, y, 0.0f, 1.0f);
}

KC_Matrix44 ZA3D_SpringManager::PlaceVehicle(int aVehicleId, float anX, float aZ, float aFacingX, float aFacingZ)
{
  KC_ASSERT_TEXT(aVehicleId >= 0 && aVehicleId < myVehicles.Count(), "aVehicleId >= 0 && aVehicleId < myVehicles.Count()");
  if (aVehicleId < 0 || aVehicleId >= myVehicles.Count() || myVehicles[aVehicleId].myWheelPairs < 1)
    return KC_Matrix44::Identity();
  ZA3D_SpringVehicle& v = myVehicles[aVehicleId];
  KC_GrowingArray<Wheel> locWheels;
  KC_GrowingArray<float> locHeights;
  LayOutWheels(v, anX, aZ, aFacingX, aFacingZ, locWheels, locHeights);
  for (int i = 0; i < 2 * v.myWheelPairs; ++i)
  {
    ZA3D_Spring& s = mySprings[v.myFirstSpring + i];
    const ZA3D_SpringType& t = mySpringTypes[s.myType];
    // Drops any velocity and waiting impulse, so this suits a jump to a new place and not a
    // per-frame move.
    s.Rest(locWheels[i].myGround, t);
    locHeights[i] = locWheels[i].myGround + t.myRestLength;
  }
  v.myTransform = BuildTransform(v, locWheels.GetBuffer(), locHeights.GetBuffer(), aFacingX, aFacingZ, false);
  v.myTransform(3, 0) = anX;
  v.myTransform(3, 2) = aZ;
  return v.myTransform;
}

KC_Matrix44 ZA3D_SpringManager::UpdateVehicle(int aVehicleId, float anX, float aZ, float aFacingX, float aFacingZ,
                                              float aMotionX, float aMotionZ)
{
  KC_ASSERT_TEXT(aVehicleId >= 0 && aVehicleId < myVehicles.Count(), "aVehicleId >= 0 && aVehicleId < myVehicles.Count()");
  if (aVehicleId < 0 || aVehicleId >= myVehicles.Count() || myVehicles[aVehicleId].myWheelPairs < 1)
    return KC_Matrix44::Identity();
  ZA3D_SpringVehicle& v = myVehicles[aVehicleId];
  KC_GrowingArray<Wheel> locWheels;
  KC_GrowingArray<float> locHeights;
  LayOutWheels(v, anX, aZ, aFacingX, aFacingZ, locWheels, locHeights);
  KR_Render* locRender = ourDebugFlags & (locDebugWheels | locDebugMotion) ? KR_Render::GetInstance() : nullptr;
  for (int i = 0; i < 2 * v.myWheelPairs; ++i)
  {
    ZA3D_Spring& s = mySprings[v.myFirstSpring + i];
    const ZA3D_SpringType& t = mySpringTypes[s.myType];
    // Only stored here; the spring moves towards it in the next Update.
    s.myTarget = locWheels[i].myGround;
    const KC_Vector3f locOffset = locNormalised(KC_Vector3f(locWheels[i].myX - anX, 0.0f, locWheels[i].myZ - aZ));
    // The motion is projected on the direction from the centre to the wheel, so wheels on the side
    // it points to are pushed up and the opposite ones down. A motion of 1 straight at a wheel
    // with factor 0.4 adds 0.4, and -0.4 on the far side. Impulses add up until a step uses them.
    s.myImpulse += (locOffset.x * aMotionX + locOffset.z * aMotionZ) * t.myInstabilityFactor;
    // Taking off the rest length puts the wheel of a settled spring exactly on the ground.
    locHeights[i] = s.myOutput - t.myRestLength;
    if (locRender && (ourDebugFlags & locDebugWheels))
      locRender->AddDebugLine(KC_Vector3f(locWheels[i].myX, locWheels[i].myGround, locWheels[i].myZ),
                              KC_Vector3f(locWheels[i].myX, locHeights[i], locWheels[i].myZ), locWhite, locWhite);
  }
  v.myTransform = BuildTransform(v, locWheels.GetBuffer(), locHeights.GetBuffer(), aFacingX, aFacingZ, true);
  v.myTransform(3, 0) = anX;
  v.myTransform(3, 2) = aZ;
  if (locRender && (ourDebugFlags & locDebugMotion))
  {
    const float y = v.myTransform(3, 1) + 3.0f;
    locRender->AddDebugLine(KC_Vector3f(anX, y, aZ), KC_Vector3f(anX + 20.0f * aMotionX, y, aZ + 20.0f * aMotionZ),
                            locMotionColour, locMotionColour);
  }
  return v.myTransform;
}

void ZA3D_SpringManager::ApplyAcceleration(int aVehicleId, float aFacingX, float aFacingZ, float anAccelerationX,
                                           float anAccelerationZ, float aPositiveScale, float aNegativeScale)
{
  KC_ASSERT_TEXT(aVehicleId >= 0 && aVehicleId < myVehicles.Count(), "aVehicleId >= 0 && aVehicleId < myVehicles.Count()");
  if (aVehicleId < 0 || aVehicleId >= myVehicles.Count())
    return;
  const ZA3D_SpringVehicle& v = myVehicles[aVehicleId];
  const float px = -aFacingZ, pz = aFacingX;
  for (int k = 0; k < v.myWheelPairs; ++k)
  {
    // Only the pair's place along the vehicle shapes the directions; its real length and width
    // play no part, nor does the type's instability factor.
    const float t = PairPosition(k, v.myWheelPairs);
    const KC_Vector3f u1 = locNormalised(KC_Vector3f(aFacingX * t + px, 0.0f, aFacingZ * t + pz));
    const KC_Vector3f u2 = locNormalised(KC_Vector3f(aFacingX * t - px, 0.0f, aFacingZ * t - pz));
    float s1 = u1.x * anAccelerationX + u1.z * anAccelerationZ;
    float s2 = u2.x * anAccelerationX + u2.z * anAccelerationZ;
    // Upward and downward pushes are scaled apart. Facing and accelerating along (0, 1) gives
    // about 0.707 at both front wheels and -0.707 at the rear ones; a negative scale of 0.5 makes
    // the latter -0.354.
    s1 *= s1 >= 0.0f ? aPositiveScale : aNegativeScale;
    s2 *= s2 >= 0.0f ? aPositiveScale : aNegativeScale;
    // u1 leans to the side where LayOutWheels puts the second wheel of a pair, so s1 belongs to
    // the odd index and s2 to the even one.
    mySprings[v.myFirstSpring + 2 * k + 1].myImpulse += s1;
    mySprings[v.myFirstSpring + 2 * k].myImpulse += s2;
  }
}

void ZA3D_SpringManager::RenderDebug()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || ourDebugFlags == 0)
    return;
  const KR_View* locView = KR_View::ourCurrentView;
  if ((ourDebugFlags & locDebugNoise) && locView)
  {
    const KC_Matrix44& m = locView->myCamera.myMatrix;
    // The grid starts 3 units from the camera along row 2 of its matrix and spans 1.9 units each
    // way in steps of 0.1.
    const KC_Vector3f locStart = KC_Vector3f(m(3, 0), m(3, 1), m(3, 2)) + KC_Vector3f(m(2, 0), m(2, 1), m(2, 2)) * 3.0f;
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 20; ++i)
      {
        const float x = locStart.x + 0.1f * (float)i, z = locStart.z + 0.1f * (float)j;
        const float locGround = myGroundHeight ? myGroundHeight(x, z, 1.0f) : 0.0f;
        // The line length is the raw noise without the 0.5 shift used for wheels, so wheels ride
        // half an amplitude below the tips.
        locRender->AddDebugLine(KC_Vector3f(x, locGround, z),
                                KC_Vector3f(x, locGround + Noise(x, z, ourNoiseFrequency) * ourNoiseAmplitude, z),
                                locWhite, locWhite);
      }
  }
  // Runs for any debug flag, not just the noise one, because UpdateVehicle only adds its lines.
  // Call this after the vehicles are updated.
  locRender->RenderDebugPrimitives(nullptr);
}

// The per-frame update of the sound engine: application-volume fades, the
// fade factors, the 2D and positional sounds' volumes, rates and pans, the
// channel hand-out of positional sounds, then the mixer push and timed mutes.
#include "ks2_engine.h"

#include "ki_time.h"
#include "ks2_sound.h"

#include <cmath>

namespace
{
  constexpr float locHalfPi = 1.57079632679f;
  constexpr float locPi = 3.14159265359f;

  // Angles behind the listener are mirrored to the front.
  float locFold(float anAngle)
  {
    if (anAngle > locHalfPi)
      return locPi - anAngle;
    if (anAngle < -locHalfPi)
      return -locPi - anAngle;
    return anAngle;
  }
}

float KS2_Engine::DistanceToListener(const KC_Vector3f& aPosition) const
{
  const float locX = aPosition.x - myListenerPosition.x;
  const float locY = aPosition.y - myListenerPosition.y;
  const float locZ = aPosition.z - myListenerPosition.z;
  return std::sqrt(locX * locX + locY * locY + locZ * locZ);
}

// Rotates the offset into the listener's heading frame, takes the horizontal angle there and
// scales it so that ±π/2 becomes ±1. Straight ahead and straight behind both give 0. With two or
// more separation factors, a second angle taken from the height offset picks the blend that scales
// the pan.
float KS2_Engine::ComputePan(const KC_Vector3f& aPosition) const
{
  const float locDx = aPosition.x - myListenerPosition.x;
  const float locDy = aPosition.y - myListenerPosition.y;
  const float locDz = aPosition.z - myListenerPosition.z;
  const float locCos = std::cos(myListenerHeading);
  const float locSin = std::sin(myListenerHeading);
  const float locX = locDx * locCos + locDz * locSin;
  const float locZ = locDz * locCos - locDx * locSin;
  float locPan = locFold(std::atan2(locX, locZ)) * 2.0f / locPi;
  const int locCount = myStereoSeparationFactors.Count();
  if (locCount >= 2)
  {
    const float locS = std::fabs(locFold(std::atan2(locDy, locDz))) * 2.0f / locPi;
    const int locSteps = locCount - 1;
    const int locIndex = (int)(locS * (float)locSteps);
    // locS can reach exactly 1, where locIndex equals locSteps and reading locIndex + 1 would run
    // past the array, so the last factor is used alone.
    if (locIndex >= locSteps)
      locPan *= myStereoSeparationFactors[locSteps];
    else
    {
      // With five factors locSteps is 4; a locS of 0.6 gives index 2 and locT (0.6 - 0.5) * 4 =
      // 0.4, so 60% of factor 2 plus 40% of factor 3.
      const float locT = (locS - (float)locIndex / (float)locSteps) * (float)locSteps;
      locPan *= myStereoSeparationFactors[locIndex + 1] * locT + myStereoSeparationFactors[locIndex] * (1.0f - locT);
    }
  }
  return locPan;
}

// Interpolates linearly between points that must be sorted by rising x: for (0, 1) and (100, 0), a
// distance of 25 gives 0.75. Closer than the first point its volume applies; beyond the last the
// result is 0, as it is for a curve of one point.
float KS2_Engine::CurveVolume(const KS2_CurvePoint* somePoints, uint32_t aCount, float aDistance)
{
  if (!somePoints || aCount == 0)
    return 0.0f;
  for (uint32_t i = 1; i < aCount; ++i)
  {
    if (somePoints[i].x < aDistance)
      continue;
    const KS2_CurvePoint& locBefore = somePoints[i - 1];
    if (locBefore.x > aDistance)
      return somePoints[0].y;
    const float locSpan = somePoints[i].x - locBefore.x;
    if (locSpan <= 0.0f)
      return somePoints[i].y;
    return locBefore.y + (somePoints[i].y - locBefore.y) * (aDistance - locBefore.x) / locSpan;
  }
  return 0.0f;
}

// The sign of myFadeDuration is the direction: positive rises to 1, negative falls to 0. With -2
// and 0.5 elapsed the factor is 1 - 0.5 / 2 = 0.75. When aDestroyedOut comes back true, aSound is
// gone and the caller must not touch it.
float KS2_Engine::FadeFactor(KS2_Sound* aSound, bool& aDestroyedOut)
{
  aDestroyedOut = false;
  float locFactor;
  if (!aSound->myFadingFlag)
    locFactor = aSound->myFadeDuration < 0.0f ? 0.0f : 1.0f;
  else
  {
    const float locElapsed = (float)KI_Time::ourRealCurrentTime - aSound->myFadeStart;
    const float locLength = std::fabs(aSound->myFadeDuration);
    if (locElapsed < locLength)
      locFactor = aSound->myFadeDuration > 0.0f ? locElapsed / aSound->myFadeDuration : 1.0f - locElapsed / locLength;
    else
    {
      aSound->myFadingFlag = false;
      locFactor = aSound->myFadeDuration < 0.0f ? 0.0f : 1.0f;
      // The -1 makes the test below destroy the sound at the end of a rising fade too, where the
      // factor would otherwise be 1.
      if (aSound->myReleaseAtFadeEndFlag)
        locFactor = -1.0f;
    }
  }
  if (locFactor <= 0.0f && aSound->myReleaseAtFadeEndFlag)
  {
    DestroySound(aSound);
    aDestroyedOut = true;
  }
  return locFactor;
}

void KS2_Engine::UpdateApplicationVolumes()
{
  const float locNow = (float)KI_Time::ourRealCurrentTime;
  for (int i = 0; i < myApplicationVolumes.Count(); ++i)
  {
    KS2_ApplicationVolume* locRecord = myApplicationVolumes[i];
    // A negative end time marks a volume that is not fading; the last step of a fade sets it.
    if (locRecord->myEndTime < 0.0f)
      continue;
    if (locNow < locRecord->myEndTime)
      locRecord->myCurrent = (locRecord->myTarget - locRecord->myStart) * (locNow - locRecord->myStartTime) /
                               (locRecord->myEndTime - locRecord->myStartTime) +
                             locRecord->myStart;
    else
    {
      locRecord->myEndTime = -1.0f;
      locRecord->myCurrent = locRecord->myTarget;
    }
  }
}

void KS2_Engine::Update2DSounds()
{
  // The index moves on only past a sound that survived. After a destruction the same index is read
  // again, which relies on the sound having left my2DSounds.
  for (int i = 0; i < my2DSounds.Count();)
  {
    KS2_Sound* locSound = my2DSounds[i];
    bool locDestroyed = false;
    const float locFactor = FadeFactor(locSound, locDestroyed);
    if (locDestroyed)
      continue;
    const float locVolume =
      GetApplicationVolumeAtIndex(locSound->myTemplate->myApplicationIndex) * locSound->myVolume * locFactor;
    for (uint32_t f = 0; f < locSound->myTemplate->myNumFiles; ++f)
      locSound->myFileParams[f].myVolume = locVolume > 0.0f ? locVolume : 0.0f;
    ++i;
  }
}

void KS2_Engine::Update3DSounds()
{
  for (int i = 0; i < my3DSounds.Count();)
  {
    KS2_Sound* locSound = my3DSounds[i];
    bool locDestroyed = false;
    const float locFactor = FadeFactor(locSound, locDestroyed);
    if (locDestroyed)
      continue;
    KS2_SoundTemplate* locTemplate = locSound->myTemplate;
    const float locDistance = DistanceToListener(locSound->myPosition);
    const float locVolume = GetApplicationVolumeAtIndex(locTemplate->myApplicationIndex) * locFactor;

    if (locVolume <= 0.0f || locDistance >= locTemplate->myMaxDistance)
    {
      for (uint32_t f = 0; f < locTemplate->myNumFiles; ++f)
        locSound->myFileParams[f].myVolume = 0.0f;
      if (locSound->myHoldingChannelsFlag)
      {
        if (locSound->myLoopCount == 0)
          StopSound(locSound);
        else
        {
          locSound->Stop();
          if (locSound->myDestroyWhenStoppedFlag)
            DestroySound(locSound);
        }
        // A sound that left the list leaves its index to the next one.
        if (i < my3DSounds.Count() && my3DSounds[i] == locSound)
        {
          // The test above compares pointers without reading locSound, which may have been freed
          // by now; only a sound still in its place is written to.
          locSound->myLastDistance = locDistance;
          ++i;
        }
        continue;
      }
      locSound->myLastDistance = locDistance;
      ++i;
      continue;
    }

    float locPitch = locSound->myPitchBySpeedFlag ? 1.0f + locSound->mySpeedValue * mySpeedPitchFactor : 1.0f;
    if (locSound->myDopplerFlag && locDistance > locSound->myLastDistance)
    {
      // The drop follows the distance gained since the last update: 2 units farther with a factor
      // of 0.05 lowers a pitch of 1.0 to 0.9. Approaching sounds keep their pitch, and a drop that
      // would bring it to zero or below is ignored.
      const float locDrop = (locDistance - locSound->myLastDistance) * myDopplerPitchFactor;
      if (locDrop < locPitch)
        locPitch -= locDrop;
    }
    for (uint32_t f = 0; f < locTemplate->myNumFiles; ++f)
    {
      const KS2_TemplateFile& locFile = locTemplate->myFiles[f];
      locSound->myFileParams[f].myVolume = CurveVolume(locFile.myCurve, locFile.myNumPoints, locDistance) * locVolume;
      // A negative pitch would make the cast to unsigned undefined, so such products become 0
      // first. A rate outside MIN_RATE to MAX_RATE falls back to the file's own rate, not to the
      // nearest limit: 44100 at pitch 0.9 asks for 39690.
      const double locScaled = (double)locFile.myRate * (double)locPitch;
      const uint32_t locRate = locScaled > 0.0 ? (uint32_t)locScaled : 0u;
      locSound->myFileParams[f].myRate = locRate < MIN_RATE || locRate > MAX_RATE ? locFile.myRate : (int)locRate;
    }
    locSound->myPan = ComputePan(locSound->myPosition);

    if (!locSound->myHoldingChannelsFlag &&
        locTemplate->myCurrentNumActiveChannels < locTemplate->myMaxNumActiveChannels)
    {
      // This frame's volumes, rates and pan are stored by now, so they are in place when PlaySound
      // starts the channels. AddUnique keeps a restarted sound from being listed twice.
      locSound->myHoldingChannelsFlag = true;
      PlaySound(locSound);
      myChannelledSounds.AddUnique(locSound);
    }
    locSound->myLastDistance = locDistance;
    ++i;
  }
}

// The order matters: application volumes move first because both sound passes scale by them, and
// the passes fill in the parameters before UpdateSounds runs. Fades are worked out from start
// times and the clock, so frames of uneven length add no drift.
void KS2_Engine::Update()
{
  if (myPausedFlag)
    return;
  UpdateApplicationVolumes();
  Update2DSounds();
  Update3DSounds();
  UpdateSounds(my2DSounds);
  UpdateSounds(myChannelledSounds);
  UpdateTimedMutes();
}

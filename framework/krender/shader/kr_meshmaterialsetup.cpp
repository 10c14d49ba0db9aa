/*
 * Evaluates and deep-copies the texture animation of a mesh's material. GetStageTransform scales
 * the shared animation time by the stage's speed, then either lets that stage's spline fill the
 * result or builds it from scroll, rotation and pulse, with Waveform shaping the pulse. Splines
 * and matrices are owned through raw pointers, so the destructor frees them and Copy replaces them
 * one by one.
 */
#include "kr_meshmaterialsetup.h"

#include "kr_splinepath.h"

#include <cmath>

KR_MeshMaterialSetup::KR_MeshMaterialSetup()
  : myAnimationTime(0.0f),
    myValue1(0.0f),
    myValues2{0.25f, 0.25f},
    myColor{255, 255, 255, 255},
    mySplines{},
    myMatrices{},
    mySpeed{1.0f, 1.0f},
    myScrollU{0.0f, 0.0f},
    myScrollV{0.0f, 0.0f},
    myRotation{0.0f, 0.0f},
    myPulseMin{0.0f, 0.0f},
    myPulseMax{0.0f, 0.0f},
    myPulsePeriod{0.0f, 0.0f},
    myPulseWaveform{0, 0},
    myMoreFields{0, 0, 0, 0, 0}
{
}

KR_MeshMaterialSetup::~KR_MeshMaterialSetup()
{
  for (KR_SplinePath* locSpline : mySplines)
    delete locSpline;
  for (KC_Matrix44* locMatrix : myMatrices)
    delete locMatrix;
}

void KR_MeshMaterialSetup::Copy(const KR_MeshMaterialSetup& aSource)
{
  // A self-copy would delete this record's own splines and matrices before reading them as the
  // source.
  if (this == &aSource)
    return;
  myAnimationTime = aSource.myAnimationTime;
  myValue1 = aSource.myValue1;
  for (int i = 0; i < 2; ++i)
    myValues2[i] = aSource.myValues2[i];
  for (int i = 0; i < 4; ++i)
    myColor[i] = aSource.myColor[i];
  for (int i = 0; i < NUM_SPLINES; ++i)
  {
    delete mySplines[i];
    mySplines[i] = nullptr;
    if (aSource.mySplines[i])
    {
      mySplines[i] = new KR_SplinePath();
      mySplines[i]->Clone(*aSource.mySplines[i]);
    }
  }
  for (int i = 0; i < NUM_MATRICES; ++i)
  {
    delete myMatrices[i];
    myMatrices[i] = aSource.myMatrices[i] ? new KC_Matrix44(*aSource.myMatrices[i]) : nullptr;
  }
  for (int s = 0; s < NUM_STAGES; ++s)
  {
    mySpeed[s] = aSource.mySpeed[s];
    myScrollU[s] = aSource.myScrollU[s];
    myScrollV[s] = aSource.myScrollV[s];
    myRotation[s] = aSource.myRotation[s];
    myPulseMin[s] = aSource.myPulseMin[s];
    myPulseMax[s] = aSource.myPulseMax[s];
    myPulsePeriod[s] = aSource.myPulsePeriod[s];
    myPulseWaveform[s] = aSource.myPulseWaveform[s];
  }
  for (int i = 0; i < 5; ++i)
    myMoreFields[i] = aSource.myMoreFields[i];
}

float KR_MeshMaterialSetup::Waveform(int aType, float anX)
{
  switch (aType)
  {
    case WAVE_SINE:
      // Half a sine period: it rises from 0 to 1 at phase 0.5 and falls back to 0.
      return std::sin(anX * 3.14159265f);
    case WAVE_SQUARE:
      return anX >= 0.5f ? 1.0f : 0.0f;
    case WAVE_TRIANGLE:
    {
      // The two halves meet at 1: phase 0.25 gives 0.5, and 0.75 gives 1 - (1.5 - 1) = 0.5.
      if (anX <= 0.5f)
      {
        const float locValue = 2.0f * anX;
        return locValue < 0.0f ? 0.0f : (locValue > 1.0f ? 1.0f : locValue);
      }
      return 1.0f - (2.0f * anX - 1.0f);
    }
    case WAVE_SAWTOOTH:
      return anX;
    default:
      return 0.5f;
  }
}

void KR_MeshMaterialSetup::GetStageTransform(int aStage, float aTransformOut[9]) const
{
  // This is what a stage out of range gets: no scroll, no rotation, scale 1.
  const float locInitial[9] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  for (int i = 0; i < 9; ++i)
    aTransformOut[i] = locInitial[i];
  if (aStage < 0 || aStage >= NUM_STAGES)
    return;
  const float locTime = mySpeed[aStage] * myAnimationTime;
  if (mySplines[aStage])
  {
    mySplines[aStage]->Evaluate(locTime, aTransformOut);
    return;
  }
  aTransformOut[0] = myScrollU[aStage] * locTime;
  aTransformOut[1] = myScrollV[aStage] * locTime;
  aTransformOut[3] = myRotation[aStage] * 0.017453292f * locTime;
  const float locMin = myPulseMin[aStage];
  const float locMax = myPulseMax[aStage];
  const float locPeriod = myPulsePeriod[aStage];
  if (locMin > 0.0f && locMax > 0.0f && locPeriod > 0.0f)
  {
    // Subtracting the floor keeps the phase in 0..1 for negative times too; time 7 with period 2
    // gives 3.5 - 3 = 0.5.
    const float locPhase = locTime / locPeriod - std::floor(locTime / locPeriod);
    const float locWave = Waveform(myPulseWaveform[aStage], locPhase);
    // Blends between the reciprocals, which is why both limits must be above 0. Minimum 1, maximum
    // 2 and wave 0.5 give 1 + 0.5 * (0.5 - 1) = 0.75.
    const float locScale = 1.0f / locMin + locWave * (1.0f / locMax - 1.0f / locMin);
    aTransformOut[6] = locScale;
    aTransformOut[8] = locScale;
  }
}

// The pieces the six height-field generators share: their parameter records
// (one per generator, each opening with the pass's blend factor and clear
// flag), the progress bar they step, the float conversions of 16-bit heights
// and the blend of a result into the old heights. The generators themselves
// live in a file pair each; the terrain generation tool runs them.
#pragma once

#include <cstdint>

class EDC_IProgress;

// The base of the generators that derive one; it only lets them be deleted
// through it.
class Generator
{
public:
  virtual ~Generator() {}
};

struct FaultFormationParameters
{
  int32_t myBlendFactor = 100;
  bool myClearFlag = false;
  uint32_t myIterations = 0;
  uint8_t myMinDelta = 0;
  uint8_t myMaxDelta = 0;
  float myFilterValue = 0.0f;
  uint32_t myFilterIterations = 0;
};

struct FilterParameters
{
  int32_t myBlendFactor = 100;
  bool myClearFlag = false;
  float myExtensionValue = 1.0f;
  float myFilterValue = 0.0f;
  uint16_t myCenterValue = 0;
  bool myAutoFindCenterFlag = false;
  int16_t myLevelValue = 0;
  bool myInvertFlag = false;
  float myMultiplier = 1.0f;
};

struct FluidSimulationParameters
{
  int32_t myBlendFactor = 100;
  bool myClearFlag = false;
  uint32_t myIterations = 0;
  int32_t mySpeed = 0;
  int32_t myNodeDistance = 0;
  int32_t myViscosity = 0;
  float myTimeStep = 0.0f;
};

struct MidpointDisplacementParameters
{
  int32_t myBlendFactor = 100;
  bool myClearFlag = false;
  float myRoughness = 1.0f;
};

struct ParticleDepositionParameters
{
  int32_t myBlendFactor = 100;
  bool myClearFlag = false;
  int32_t myPiles = 0;
  uint32_t myWalkingPeakInterval = 0;
  int32_t myMinParticles = 0;
  int32_t myMaxParticles = 0;
  // A fraction of 1: the part of the pile's height below its peak that is
  // mirrored downwards.
  float myCalderaFraction = 0.0f;
  float myFilterValue = 0.0f;
};

struct PerlinNoiseParameters
{
  int32_t myBlendFactor = 100;
  bool myClearFlag = false;
  int32_t myHalvingSteps = 0;
  int32_t myStartFrequency = 2;
  bool myRidgedFlag = false;
  bool myMultiFlag = false;
};

namespace TerrainGen
{
  // h / 65535 as the generators compute it.
  constexpr float HEIGHT_TO_UNIT = 1.0f / 65535.0f;

  // The third bar of the progress display (none: every call does nothing).
  class ProgressBar
  {
  public:
    ProgressBar(EDC_IProgress* aProgress, const char* aText, int aRange);
    // Steps the bar; false when the user asked to cancel.
    bool Step();
    // The cancel request alone, for checks between steps.
    bool IsCancelled() const;

  private:
    EDC_IProgress* myProgress;
  };

  // False (with the error naming aGenerator) for a null field or one with
  // fewer than two samples per side.
  bool CheckField(const char* aGenerator, const uint16_t* someHeights, int aWidth, int aHeight);
  // A float work buffer of aCount values, null (with an error) when it
  // cannot be had; freed with delete[].
  float* AllocateFloats(const char* aGenerator, int64_t aCount);
  // someValues[i] = h[i] / 65535, or 0 everywhere with aClearFlag.
  void HeightsToUnit(const uint16_t* someHeights, float* someValues, int64_t aCount, bool aClearFlag);
  // Each height becomes clamp(uint16(r b 65535) + trunc(old (1 - b)), 0,
  // 65535) with b = aBlendFactor / 100 and r the unit result.
  void BlendUnit(const float* someResults, uint16_t* someHeights, int64_t aCount, int32_t aBlendFactor);
  // The same for results held as 16-bit heights g: uint16(g b) is the first
  // term.
  void BlendHeights(const uint16_t* someResults, uint16_t* someHeights, int64_t aCount, int32_t aBlendFactor);
  // Truncates toward zero and saturates to 0..65535 (NaN gives 0).
  uint16_t SaturateHeight(double aValue);
}

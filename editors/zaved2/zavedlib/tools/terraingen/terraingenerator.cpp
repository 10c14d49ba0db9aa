/*
 * Carries heights between their stored 16-bit form and the floats the generators work in. A run
 * checks its field with CheckField, gets a buffer from AllocateFloats, fills it through
 * HeightsToUnit and returns its result through one of the two blends. Both blends go through
 * SaturateHeight, so results outside the 16-bit range are clamped instead of wrapping.
 */
#include "terraingenerator.h"

#include "edc_iprogress.h"
#include "kc_debug.h"

#include <cmath>
#include <new>

namespace TerrainGen
{
  ProgressBar::ProgressBar(EDC_IProgress* aProgress, const char* aText, int aRange) : myProgress(aProgress)
  {
    if (!myProgress)
      return;
    myProgress->SetSubTaskText(aText);
    myProgress->SetSubTaskRange(aRange);
  }

  bool ProgressBar::Step()
  {
    if (!myProgress)
      return true;
    myProgress->StepSubTask();
    return !myProgress->myCancelFlag;
  }

  bool ProgressBar::IsCancelled() const
  {
    return myProgress && myProgress->myCancelFlag;
  }

  bool CheckField(const char* aGenerator, const uint16_t* someHeights, int aWidth, int aHeight)
  {
    if (!someHeights)
    {
      KC_ERROR("%s could not run: there are no heights", aGenerator);
      return false;
    }
    if (aWidth < 2 || aHeight < 2)
    {
      KC_ERROR("%s could not run: the field of %d x %d heights needs at least two per side", aGenerator, aWidth,
               aHeight);
      return false;
    }
    return true;
  }

  float* AllocateFloats(const char* aGenerator, int64_t aCount)
  {
    float* locValues = new (std::nothrow) float[(size_t)aCount];
    if (!locValues)
      KC_ERROR("%s could not run: no memory for %lld work values", aGenerator, (long long)aCount);
    return locValues;
  }

  void HeightsToUnit(const uint16_t* someHeights, float* someValues, int64_t aCount, bool aClearFlag)
  {
    for (int64_t i = 0; i < aCount; ++i)
      someValues[i] = aClearFlag ? 0.0f : (float)someHeights[i] * HEIGHT_TO_UNIT;
  }

  uint16_t SaturateHeight(double aValue)
  {
    // Written as a negated comparison because any comparison with NaN is false, which sends NaN to
    // 0 along with the negative values.
    if (!(aValue > 0.0))
      return 0;
    if (aValue >= 65535.0)
      return 65535;
    return (uint16_t)aValue;
  }

  void BlendUnit(const float* someResults, uint16_t* someHeights, int64_t aCount, int32_t aBlendFactor)
  {
    const float locBlend = (float)aBlendFactor * 0.01f;
    const float locKeep = 1.0f - locBlend;
    for (int64_t i = 0; i < aCount; ++i)
    {
      // With a blend factor of 25, a result of 0.5 and an old height of 40001, the new part is
      // 8191.875, cut to 8191, the old part is 30000.75, cut to 30000, and the height becomes
      // 38191.
      const int locNew = SaturateHeight(someResults[i] * locBlend * 65535.0f);
      // Kept as a double because a blend factor above 100 makes locKeep negative; the sum is then
      // clamped as a whole.
      const double locOld = std::trunc((double)(someHeights[i] * locKeep));
      someHeights[i] = SaturateHeight((double)locNew + locOld);
    }
  }

  void BlendHeights(const uint16_t* someResults, uint16_t* someHeights, int64_t aCount, int32_t aBlendFactor)
  {
    const float locBlend = (float)aBlendFactor * 0.01f;
    const float locKeep = 1.0f - locBlend;
    for (int64_t i = 0; i < aCount; ++i)
    {
      // The results are heights already, so there is no factor of 65535. Both parts are cut
      // separately: 1001 blended with 1001 at 50 gives 500 + 500 = 1000.
      const int locNew = SaturateHeight(someResults[i] * locBlend);
      const double locOld = std::trunc((double)(someHeights[i] * locKeep));
      someHeights[i] = SaturateHeight((double)locNew + locOld);
    }
  }
}

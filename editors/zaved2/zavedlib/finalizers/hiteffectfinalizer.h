// The compile step "HIT_EFFECT": the hit-effect map.
#pragma once

#include "ifinalizer.h"

class HitEffectFinalizer : public IFinalizer
{
public:
  HitEffectFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 30;
};

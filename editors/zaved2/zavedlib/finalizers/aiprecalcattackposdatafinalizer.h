// The compile step "AI_ANALYSIS": the AI terrain analysis.
#pragma once

#include "ifinalizer.h"

class AIPreCalcAttackPosDataFinalizer : public IFinalizer
{
public:
  AIPreCalcAttackPosDataFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 28;
};

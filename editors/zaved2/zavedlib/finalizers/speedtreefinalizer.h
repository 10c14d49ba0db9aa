// The compile step "SPEED_TREE": the forest shadows.
#pragma once

#include "ifinalizer.h"

class SpeedTreeFinalizer : public IFinalizer
{
public:
  SpeedTreeFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 20;
};

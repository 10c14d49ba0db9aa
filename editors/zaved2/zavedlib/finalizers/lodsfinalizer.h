// The compile step "LODS": the terrain's levels of detail.
#pragma once

#include "ifinalizer.h"

class LodsFinalizer : public IFinalizer
{
public:
  LodsFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 23;
};

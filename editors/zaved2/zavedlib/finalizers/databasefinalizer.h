// The compile step "DATABASE": the per-map databases.
#pragma once

#include "ifinalizer.h"

class DatabaseFinalizer : public IFinalizer
{
public:
  DatabaseFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 22;
};

// The compile step "EXTRA_HEIGHTMAP": the physical height map and the rigid ground map.
#pragma once

#include "ifinalizer.h"

class ExtraHeightmapFinalizer : public IFinalizer
{
public:
  ExtraHeightmapFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 29;
};

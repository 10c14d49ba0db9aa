// The compile step "MAP_REVIEW": the review of the placed objects.
#pragma once

#include "ifinalizer.h"

class MapReviewFinalizer : public IFinalizer
{
public:
  MapReviewFinalizer();
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 26;
};

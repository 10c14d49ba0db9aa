// The compile step "SPEED_TREE": the map's trees for the game, the shadow
// picture of every tree type in the map folder's "treeshadows/" and the
// forest file that lists the trees of the map's tree set.
#pragma once

#include "ifinalizer.h"

class SpeedTreeFinalizer : public IFinalizer
{
public:
  SpeedTreeFinalizer();
  // Needs a loaded tree set (the map's own is the first): without one it
  // fails before anything is written.
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 20;
};

// The compile step "MAP_REVIEW": the review of the placed objects before a
// map ships. Trees that share their spot with another prop are warned about
// and marked, every tree is put back onto the ground, and broken wires are
// reported.
#pragma once

#include "ifinalizer.h"
#include "instancetypes.h"

class Instance;

class MapReviewFinalizer : public IFinalizer
{
public:
  MapReviewFinalizer();
  // Fails only without a world; what the review finds is warnings.
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // The problem handler's operation of this step.
  static constexpr int ourOperation = 26;
  // A tree more than this far below the height map is first lifted onto it.
  static constexpr float SUNK_TREE_DEPTH = 7.0f;

private:
  // Warns about the props that stand exactly where the tree stands and sets
  // its "myWarnedFlag" to whether there was any.
  void ReviewTreeSpot(Instance* aTree, const InstanceList& someProps);
  // Lifts a deeply sunk tree onto the height map, then snaps it to the
  // ground under its lowest vertices.
  void PutTreeOnGround(Instance* aTree);
  void ReviewWires(EDC_IProgress* aProgress);
};

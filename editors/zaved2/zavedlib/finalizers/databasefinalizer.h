// The compile step "DATABASE": the game's type databases reduced to what the
// maps use. With a map name it writes the per-map databases into that map's
// folder; without one (the compile dialog's database optimisation) it
// rewrites the game-wide databases from every map, or from the multiplayer
// maps only when its "MP build" option is set. It needs no open world.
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
  // The database hub document that names the game databases.
  static const char* const ourHubFile;

private:
  FinalizerFlag* myMultiplayerBuildFlag;
};

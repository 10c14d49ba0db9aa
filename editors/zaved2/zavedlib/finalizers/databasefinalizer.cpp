#include "databasefinalizer.h"

DatabaseFinalizer::DatabaseFinalizer() : IFinalizer(nullptr, "DATABASE")
{
  myFlags.Add(new FinalizerFlag("MP build", "Scan only the files referenced in multiplayer.velm", this));
}

bool DatabaseFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String DatabaseFinalizer::GetName() const
{
  return "Database finalizer";
}

KC_String DatabaseFinalizer::GetDescription() const
{
  return "This finalizer optimises the game database to reduce it size and thereby loading times ingame.";
}

KC_String DatabaseFinalizer::GetSkipWarning() const
{
  return "Warning: Game database may be corrupt!";
}

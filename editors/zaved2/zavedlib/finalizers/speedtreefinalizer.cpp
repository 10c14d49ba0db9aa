#include "speedtreefinalizer.h"

SpeedTreeFinalizer::SpeedTreeFinalizer() : IFinalizer(nullptr, "SPEED_TREE")
{
}

bool SpeedTreeFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String SpeedTreeFinalizer::GetName() const
{
  return "SpeedTree finalizer";
}

KC_String SpeedTreeFinalizer::GetDescription() const
{
  return "This finalizer generates forest shadows to be used ingame.";
}

KC_String SpeedTreeFinalizer::GetSkipWarning() const
{
  return "Warning: Shadows on forest objects will be incorrect!";
}

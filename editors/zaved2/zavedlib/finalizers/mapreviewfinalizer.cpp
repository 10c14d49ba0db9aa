#include "mapreviewfinalizer.h"

MapReviewFinalizer::MapReviewFinalizer() : IFinalizer(nullptr, "MAP_REVIEW")
{
}

bool MapReviewFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  if (!CheckWorld(ourOperation))
    return false;
  return ZavedReportUnbuiltFinalizer(*this, ourOperation, aMapName);
}

KC_String MapReviewFinalizer::GetName() const
{
  return "Map Review Finalizer";
}

KC_String MapReviewFinalizer::GetDescription() const
{
  return "This finalizer reviews placed objects on the map, and finds objects that could prevent performance loss ingame.";
}

KC_String MapReviewFinalizer::GetSkipWarning() const
{
  return "Warning: The map will not be reviewed and therby possibly not as optimised as it could be!";
}

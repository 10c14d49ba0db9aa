// The props' footprints for the navigation meshes and the infantry's cover
// points: the distance field grown from the props' cover boxes and the deep
// forest, the grass image and the cover file the game reads.
#include "navpathfinalizer.h"

void NavPathFinalizer::CollectPropFootprints(float)
{
}

bool NavPathFinalizer::GenerateCovers(const int*, const char*, const ZAVO_Triangle_Container*)
{
  return true;
}

void NavPathFinalizer::SeedCoverBoxes()
{
}

void NavPathFinalizer::SeedDeepForest()
{
}

bool NavPathFinalizer::WriteGrassMap(const int*)
{
  return true;
}

void NavPathFinalizer::PlaceCoverPoints()
{
}

bool NavPathFinalizer::WriteCoverFile(const char*, const ZAVO_Triangle_Container*)
{
  return true;
}

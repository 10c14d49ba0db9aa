#include "prlodtile.h"

PRLodLevel::~PRLodLevel()
{
  delete[] myIndices;
}

PRLodTile::PRLodTile()
  : myNumSubTiles(1), myNumLod0Vertices(0), myNumLod0Indices(0), myLod0VertexOrder(nullptr),
    myLods{new PRLodLevel(), new PRLodLevel()}, mySubTiles{nullptr, nullptr, nullptr, nullptr}
{
}

PRLodTile::~PRLodTile()
{
  delete[] myLod0VertexOrder;
  for (PRLodLevel* locLevel : myLods)
    delete locLevel;
  // Every slot, whatever myNumSubTiles says; each child's sub-tree goes
  // before the next slot.
  for (PRLodTile* locChild : mySubTiles)
    delete locChild;
}

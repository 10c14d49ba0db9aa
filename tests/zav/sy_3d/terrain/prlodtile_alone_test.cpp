// The release of the terrain LOD tiles: a counting allocator (this program's
// own operator new and delete) records every block freed, so that the order
// of the release and its completeness can be checked against the tiles'
// ownership.
#include "prlodtile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace
{
  bool ourRecording = false;
  std::vector<const void*>* ourFreed = nullptr;
  long ourLive = 0;

  void locNoteFree(void* aBlock)
  {
    if (!aBlock)
      return;
    --ourLive;
    if (ourRecording && ourFreed)
    {
      ourRecording = false; // the vector's own growth is not recorded
      ourFreed->push_back(aBlock);
      ourRecording = true;
    }
  }
}

void* operator new(size_t aSize)
{
  void* p = malloc(aSize ? aSize : 1);
  if (!p)
    throw std::bad_alloc();
  ++ourLive;
  return p;
}
void* operator new[](size_t aSize) { return operator new(aSize); }
void* operator new(size_t aSize, const std::nothrow_t&) noexcept
{
  void* p = malloc(aSize ? aSize : 1);
  if (p)
    ++ourLive;
  return p;
}
void* operator new[](size_t aSize, const std::nothrow_t& aTag) noexcept { return operator new(aSize, aTag); }
void operator delete(void* aBlock) noexcept
{
  locNoteFree(aBlock);
  free(aBlock);
}
void operator delete[](void* aBlock) noexcept { operator delete(aBlock); }
void operator delete(void* aBlock, size_t) noexcept { operator delete(aBlock); }
void operator delete[](void* aBlock, size_t) noexcept { operator delete(aBlock); }

namespace
{
  // A sub-tile filled as the loader fills it: vertex order and both levels'
  // index lists.
  PRLodTile* locFilledSubTile()
  {
    PRLodTile* t = new PRLodTile();
    t->myNumLod0Vertices = 5;
    t->myLod0VertexOrder = new uint16_t[5];
    for (PRLodLevel* l : t->myLods)
    {
      l->myNumIndices = 6;
      l->myIndices = new uint16_t[6];
    }
    return t;
  }

  // What releasing aTile frees, in the release's order.
  void locExpectedOrder(const PRLodTile& aTile, std::vector<const void*>& anOrder)
  {
    if (aTile.myLod0VertexOrder)
      anOrder.push_back(aTile.myLod0VertexOrder);
    for (const PRLodLevel* l : aTile.myLods)
      if (l)
      {
        if (l->myIndices)
          anOrder.push_back(l->myIndices);
        anOrder.push_back(l);
      }
    for (const PRLodTile* c : aTile.mySubTiles)
      if (c)
      {
        locExpectedOrder(*c, anOrder);
        anOrder.push_back(c);
      }
  }

  struct Recording
  {
    std::vector<const void*> myFreed;
    Recording()
    {
      myFreed.reserve(4096);
      ourFreed = &myFreed;
      ourRecording = true;
    }
    ~Recording()
    {
      ourRecording = false;
      ourFreed = nullptr;
    }
  };
}

TEST(PRLodTile, ReleaseFreesEachOwnedBlockInOrder)
{
  struct Case
  {
    const char* myWhat;
    int mySubTiles;      // filled sub-tiles in slots 0 .. n-1
    int myNullLevel;     // -1, or the level slot left empty in each sub-tile
    bool myBeyondCount;  // myNumSubTiles says 1 whatever the slots hold
    bool myGrandChild;   // one more level below the first sub-tile
  };
  const Case locCases[] = {
    {"fresh tile", 0, -1, false, false},
    {"one sub-tile", 1, -1, false, false},
    {"four sub-tiles", 4, -1, false, false},
    {"an empty level slot", 1, 0, false, false},
    {"sub-tiles beyond the count", 4, -1, true, false},
    {"a deeper sub-tree", 2, 1, false, true},
  };
  for (const Case& c : locCases)
  {
    PRLodTile* locTile = new PRLodTile();
    locTile->myNumSubTiles = c.mySubTiles == 4 && !c.myBeyondCount ? 4 : 1;
    for (int i = 0; i < c.mySubTiles; ++i)
    {
      locTile->mySubTiles[i] = locFilledSubTile();
      if (c.myNullLevel >= 0)
      {
        delete locTile->mySubTiles[i]->myLods[c.myNullLevel];
        locTile->mySubTiles[i]->myLods[c.myNullLevel] = nullptr;
      }
    }
    if (c.myGrandChild)
      locTile->mySubTiles[0]->mySubTiles[3] = locFilledSubTile();
    std::vector<const void*> locExpected;
    locExpectedOrder(*locTile, locExpected);
    locExpected.push_back(locTile);
    const long locLiveBefore = ourLive;
    {
      Recording locRecording;
      delete locTile;
      EXPECT_EQ(locRecording.myFreed, locExpected) << c.myWhat;
    }
    EXPECT_EQ(ourLive, locLiveBefore - long(locExpected.size())) << c.myWhat;
  }
}

TEST(PRLodTile, TheContainerReleasesEachOfItsSixtyFourRootTilesOnce)
{
  for (int locSubTiles : {1, 4})
  {
    const long locLiveBefore = ourLive;
    {
      PRLods* locLods = new PRLods();
      std::vector<const void*> locExpected;
      for (int i = 0; i < PRLods::NUM_ROOT_TILES; ++i)
      {
        PRLodTile& t = locLods->myTiles[i];
        t.myNumSubTiles = locSubTiles;
        for (int s = 0; s < locSubTiles; ++s)
          t.mySubTiles[s] = locFilledSubTile();
      }
      // Array delete runs the release from the last element to the first.
      for (int i = PRLods::NUM_ROOT_TILES - 1; i >= 0; --i)
        locExpectedOrder(locLods->myTiles[i], locExpected);
      {
        Recording locRecording;
        delete locLods;
        ASSERT_GE(locRecording.myFreed.size(), locExpected.size() + 2);
        // The tiles' blocks, then the root array and the container.
        std::vector<const void*> locTiles(locRecording.myFreed.begin(),
                                          locRecording.myFreed.begin() + long(locExpected.size()));
        EXPECT_EQ(locTiles, locExpected) << locSubTiles;
        EXPECT_EQ(locRecording.myFreed.size(), locExpected.size() + 2) << locSubTiles;
      }
    }
    EXPECT_EQ(ourLive, locLiveBefore) << locSubTiles;
  }
}

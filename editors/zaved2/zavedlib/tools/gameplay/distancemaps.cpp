#include "distancemaps.h"

#include "gameplaytool.h"
#include "kc_debug.h"
#include "kc_image.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // The distance values live in a copy with a border of PAD pixels on every
  // side, so that the passes read their 5 x 5 neighbourhood without bounds
  // checks. The border holds OUTSIDE, which no pixel ever takes as its best.
  const int PAD = 2;
  const int32_t OUTSIDE = 1 << 24;

  struct locWeights
  {
    // The used neighbours as (dx, dz, weight), rows other than the pixel's own.
    int myCount = 0;
    int myDx[16];
    int myDz[16];
    int myWeight[16];
  };

  const locWeights& locOtherRowWeights()
  {
    static const locWeights locTable = []() {
      locWeights locW;
      for (int dz = -2; dz <= 2; ++dz)
        for (int dx = -2; dx <= 2; ++dx)
        {
          const int w = DistanceMaps::GetWeight(dx < 0 ? -dx : dx, dz < 0 ? -dz : dz);
          if (w == 0 || dz == 0)
            continue;
          locW.myDx[locW.myCount] = dx;
          locW.myDz[locW.myCount] = dz;
          locW.myWeight[locW.myCount] = w;
          ++locW.myCount;
        }
      return locW;
    }();
    return locTable;
  }

  // The padded copy of the values and the row of best values from the other
  // rows, reused by every pass.
  struct locPassBuffers
  {
    int32_t* myValues;
    int32_t* myRowBest;
    int myStride;
    int myWidth;
    int myHeight;
    int32_t* Row(int aZ) { return myValues + (size_t)(aZ + PAD) * myStride + PAD; }
  };

  // For every pixel of row aZ, the best value offered by the neighbours in
  // the four other rows and the not yet visited neighbour of its own row.
  // Those do not change while the row is visited, so they are read first.
  void locGatherRow(locPassBuffers& aBuf, int aZ, bool aForwardFlag)
  {
    const locWeights& locW = locOtherRowWeights();
    int32_t* locBest = aBuf.myRowBest;
    const int32_t* locOwn = aBuf.Row(aZ);
    const int locAhead = aForwardFlag ? 1 : -1;
    const int32_t locStraight = DistanceMaps::GetWeight(1, 0);
    for (int x = 0; x < aBuf.myWidth; ++x)
      locBest[x] = locOwn[x + locAhead] + locStraight;
    for (int k = 0; k < locW.myCount; ++k)
    {
      const int32_t* locSource = aBuf.Row(aZ + locW.myDz[k]) + locW.myDx[k];
      const int32_t locWeight = locW.myWeight[k];
      for (int x = 0; x < aBuf.myWidth; ++x)
      {
        const int32_t locValue = locSource[x] + locWeight;
        locBest[x] = locValue < locBest[x] ? locValue : locBest[x];
      }
    }
  }

  // Visits row aZ in the pass's order; the neighbour behind the pixel in its
  // own row was updated just before. Returns the number of changed pixels.
  int locVisitRow(locPassBuffers& aBuf, int aZ, bool aForwardFlag)
  {
    int32_t* locOwn = aBuf.Row(aZ);
    const int32_t* locBest = aBuf.myRowBest;
    const int32_t locStraight = DistanceMaps::GetWeight(1, 0);
    int locChanges = 0;
    const int locStep = aForwardFlag ? 1 : -1;
    int x = aForwardFlag ? 0 : aBuf.myWidth - 1;
    for (int n = 0; n < aBuf.myWidth; ++n, x += locStep)
    {
      const int32_t locBehind = locOwn[x - locStep] + locStraight;
      const int32_t locM = locBehind < locBest[x] ? locBehind : locBest[x];
      if (locM < locOwn[x])
      {
        locOwn[x] = locM;
        ++locChanges;
      }
    }
    return locChanges;
  }

  int locRunPass(locPassBuffers& aBuf, bool aForwardFlag)
  {
    int locChanges = 0;
    for (int n = 0; n < aBuf.myHeight; ++n)
    {
      const int z = aForwardFlag ? n : aBuf.myHeight - 1 - n;
      locGatherRow(aBuf, z, aForwardFlag);
      locChanges += locVisitRow(aBuf, z, aForwardFlag);
    }
    return locChanges;
  }

  void locLoadValues(locPassBuffers& aBuf, const KC_Image& aMap)
  {
    const size_t locPadded = (size_t)aBuf.myStride * (size_t)(aBuf.myHeight + 2 * PAD);
    for (size_t i = 0; i < locPadded; ++i)
      aBuf.myValues[i] = OUTSIDE;
    const unsigned char* locPixel = aMap.GetData();
    for (int z = 0; z < aBuf.myHeight; ++z)
    {
      int32_t* locRow = aBuf.Row(z);
      for (int x = 0; x < aBuf.myWidth; ++x, locPixel += DIST_MAP_CHANNELS)
        locRow[x] = locPixel[DIST_MAP_COVERAGE_BYTE] != 0 ? 0 : DIST_MAP_FAR;
    }
  }

  void locStoreValues(locPassBuffers& aBuf, KC_Image& aMap)
  {
    unsigned char* locPixel = aMap.GetData();
    for (int z = 0; z < aBuf.myHeight; ++z)
    {
      const int32_t* locRow = aBuf.Row(z);
      for (int x = 0; x < aBuf.myWidth; ++x, locPixel += DIST_MAP_CHANNELS)
      {
        locPixel[DIST_MAP_LOW_BYTE] = (unsigned char)(locRow[x] & 0xFF);
        locPixel[DIST_MAP_HIGH_BYTE] = (unsigned char)((locRow[x] >> 8) & 0xFF);
      }
    }
  }
}

int DistanceMaps::GetWeight(int anAbsDx, int anAbsDz)
{
  // Indexed [dx][dz]; the entries at distance 2 along an axis or diagonal and
  // the centre are not used.
  static const int locTable[3][3] = {{0, 128, 0}, {128, 181, 286}, {0, 286, 0}};
  if (anAbsDx < 0 || anAbsDx > 2 || anAbsDz < 0 || anAbsDz > 2)
    return 0;
  return locTable[anAbsDx][anAbsDz];
}

bool DistanceMaps::PrepareDistMap(KC_Image* aMap)
{
  if (!aMap || aMap->GetChannels() != DIST_MAP_CHANNELS || !aMap->GetData())
  {
    KC_ERROR("Cannot make a distance map: the mask is not a 4-channel image");
    return false;
  }
  locPassBuffers locBuf;
  locBuf.myWidth = (int)aMap->GetWidth();
  locBuf.myHeight = (int)aMap->GetHeight();
  locBuf.myStride = locBuf.myWidth + 2 * PAD;
  const size_t locPadded = (size_t)locBuf.myStride * (size_t)(locBuf.myHeight + 2 * PAD);
  locBuf.myValues = new (std::nothrow) int32_t[locPadded];
  locBuf.myRowBest = new (std::nothrow) int32_t[(size_t)locBuf.myWidth + 1];
  if (!locBuf.myValues || !locBuf.myRowBest)
  {
    delete[] locBuf.myValues;
    delete[] locBuf.myRowBest;
    KC_ERROR("Cannot make a distance map of %d x %d pixels: out of memory", locBuf.myWidth, locBuf.myHeight);
    return false;
  }
  locLoadValues(locBuf, *aMap);
  bool locForwardFlag = true;
  for (;;)
  {
    const int locChanges = locRunPass(locBuf, locForwardFlag);
    KC_DEBUG("%d", locChanges);
    if (locChanges == 0)
      break;
    locForwardFlag = !locForwardFlag;
  }
  locStoreValues(locBuf, *aMap);
  delete[] locBuf.myValues;
  delete[] locBuf.myRowBest;
  return true;
}

int DistanceMaps::GetValue(const KC_Image& aMap, int anX, int aZ)
{
  const unsigned char* locPixel = aMap.GetPixel((unsigned)anX, (unsigned)aZ);
  return locPixel[DIST_MAP_LOW_BYTE] | (locPixel[DIST_MAP_HIGH_BYTE] << 8);
}

int DistanceMaps::RoundHalfAway(float aValue)
{
  return aValue >= 0.0f ? (int)std::floor(aValue + 0.5f) : (int)std::ceil(aValue - 0.5f);
}

float DistanceMaps::GetDistance(const KC_Image& aMap, float anX, float aZ)
{
  const int locWidth = (int)aMap.GetWidth();
  const int locHeight = (int)aMap.GetHeight();
  if (locWidth < 2 || locHeight < 1 || aMap.GetChannels() != DIST_MAP_CHANNELS)
    return 0.0f;
  const float locScale = (float)(locWidth - 1) / DistanceMaps::WORLD_SIZE;
  int locX = DistanceMaps::RoundHalfAway(anX * locScale);
  int locZ = DistanceMaps::RoundHalfAway(aZ * locScale);
  // Points just outside the world read the nearest edge pixel.
  locX = locX < 0 ? 0 : (locX >= locWidth ? locWidth - 1 : locX);
  locZ = locZ < 0 ? 0 : (locZ >= locHeight ? locHeight - 1 : locZ);
  return (float)DistanceMaps::GetValue(aMap, locX, locZ) * (DistanceMaps::WORLD_SIZE / (float)(locWidth - 1)) /
         (float)DIST_MAP_UNIT;
}

// ---- DeployZonePathSearch -------------------------------------------------------------

struct DeployZonePathSearch::Entry
{
  PathSearchNode myNode;
  uint32_t mySequence;
};

namespace
{
  // Heap order: the smaller estimate first, among equal ones the newer node.
  // This is the order in which a list sorted by f, largest first, with each
  // new node behind all nodes of greater or equal f, gives up its last node.
  template <class E>
  inline bool locBefore(const E& a, const E& b)
  {
    return a.myNode.myF < b.myNode.myF || (a.myNode.myF == b.myNode.myF && a.mySequence > b.mySequence);
  }
}

DeployZonePathSearch::DeployZonePathSearch()
  : myHeap(nullptr)
  , myHeapCount(0)
  , myHeapCapacity(0)
  , myVisited(nullptr)
  , myVisitedCapacity(0)
  , mySequence(0)
  , myExpandedCount(0)
  , myStraightStep(0.0f)
  , myDiagonalStep(0.0f)
{
}

DeployZonePathSearch::~DeployZonePathSearch()
{
  delete[] myHeap;
  delete[] myVisited;
}

bool DeployZonePathSearch::Prepare(int aCellCount)
{
  // Every cell enters the open list at most once.
  if (myHeapCapacity < aCellCount)
  {
    delete[] myHeap;
    myHeap = new (std::nothrow) Entry[(size_t)aCellCount];
    myHeapCapacity = myHeap ? aCellCount : 0;
  }
  if (myVisitedCapacity < aCellCount)
  {
    delete[] myVisited;
    myVisited = new (std::nothrow) uint8_t[(size_t)aCellCount];
    myVisitedCapacity = myVisited ? aCellCount : 0;
  }
  if (!myHeap || !myVisited)
  {
    KC_ERROR("Cannot search a path over %d cells: out of memory", aCellCount);
    return false;
  }
  memset(myVisited, 0, (size_t)aCellCount);
  myHeapCount = 0;
  mySequence = 0;
  myExpandedCount = 0;
  return true;
}

void DeployZonePathSearch::Push(const Entry& anEntry)
{
  int i = myHeapCount++;
  while (i > 0)
  {
    const int locParent = (i - 1) / 2;
    if (!locBefore(anEntry, myHeap[locParent]))
      break;
    myHeap[i] = myHeap[locParent];
    i = locParent;
  }
  myHeap[i] = anEntry;
}

DeployZonePathSearch::Entry DeployZonePathSearch::Pop()
{
  const Entry locTop = myHeap[0];
  const Entry locLast = myHeap[--myHeapCount];
  int i = 0;
  for (;;)
  {
    int locChild = 2 * i + 1;
    if (locChild >= myHeapCount)
      break;
    if (locChild + 1 < myHeapCount && locBefore(myHeap[locChild + 1], myHeap[locChild]))
      ++locChild;
    if (!locBefore(myHeap[locChild], locLast))
      break;
    myHeap[i] = myHeap[locChild];
    i = locChild;
  }
  if (myHeapCount > 0)
    myHeap[i] = locLast;
  return locTop;
}

void DeployZonePathSearch::ExpandNeighbours(const KC_Image& aPathMap, const KC_Image& aDistMap,
                                            const PathSearchNode& aCurrent)
{
  const int locWidth = (int)aPathMap.GetWidth();
  const int locHeight = (int)aPathMap.GetHeight();
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz)
    {
      if (dx == 0 && dz == 0)
        continue;
      const int locX = aCurrent.myCellX + dx;
      const int locZ = aCurrent.myCellZ + dz;
      if (locX < 0 || locZ < 0 || locX >= locWidth || locZ >= locHeight)
        continue;
      const int locCell = locZ * locWidth + locX;
      if (myVisited[locCell] || aPathMap.GetPixelByte((unsigned)locX, (unsigned)locZ) == 0)
        continue;
      Entry locEntry;
      PathSearchNode& n = locEntry.myNode;
      n.myCellX = locX;
      n.myCellZ = locZ;
      n.myH = DistanceMaps::GetDistance(aDistMap, (float)locX / (float)locWidth * DistanceMaps::WORLD_SIZE,
                                        (float)locZ / (float)locHeight * DistanceMaps::WORLD_SIZE);
      n.myG = aCurrent.myG + (dx != 0 && dz != 0 ? myDiagonalStep : myStraightStep);
      n.myF = n.myG + n.myH;
      locEntry.mySequence = ++mySequence;
      myVisited[locCell] = 1;
      Push(locEntry);
    }
}

float DeployZonePathSearch::Search(const KC_Image& aPathMap, const KC_Image& aDistMap, float anX, float aZ)
{
  const int locWidth = (int)aPathMap.GetWidth();
  const int locHeight = (int)aPathMap.GetHeight();
  if (locWidth < 1 || locHeight < 1 || !aPathMap.GetData())
  {
    KC_ERROR("Cannot search a path: the path map is empty");
    return -1.0f;
  }
  myExpandedCount = 0;
  PathSearchNode locCurrent;
  locCurrent.myH = DistanceMaps::GetDistance(aDistMap, anX, aZ);
  if (locCurrent.myH <= 0.0f)
    return 0.0f;
  if (!Prepare(locWidth * locHeight))
    return -1.0f;
  myStraightStep = DistanceMaps::WORLD_SIZE / (float)locWidth;
  myDiagonalStep = myStraightStep * std::sqrt(2.0f);
  // The start cell is never marked: a neighbour may find it again.
  locCurrent.myCellX = (int)(anX * (float)locWidth / DistanceMaps::WORLD_SIZE);
  locCurrent.myCellZ = (int)(aZ * (float)locHeight / DistanceMaps::WORLD_SIZE);
  locCurrent.myF = locCurrent.myH;
  while (locCurrent.myH > 0.0f)
  {
    ExpandNeighbours(aPathMap, aDistMap, locCurrent);
    if (myHeapCount == 0)
      return -1.0f;
    locCurrent = Pop().myNode;
    ++myExpandedCount;
  }
  return locCurrent.myG;
}

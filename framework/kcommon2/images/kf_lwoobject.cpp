/*
 * Reads LWO2 and LWOB objects, from a path or from memory, into one heap-allocated KF_LwoObject. A
 * bounds-checked cursor splits the FORM into chunks, and the geometry readers mostly scan a copy
 * of that cursor to count items before they allocate and fill arrays. Once the chunks are in, a
 * completion step derives bounding boxes, normals, point-to-polygon lists, surface links and
 * vertex map references, in an order where later steps use earlier results. Raw mode reads only
 * points, polygons, tags and polygon tags, and leaves that step out. A failed load frees the
 * partial object and returns null, with optional outputs telling where reading stopped.
 */
#include "kf_lwoobject.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "kf_lworeader.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// The bounded cursor

bool KF_LwoCursor::Need(uint32_t aCount)
{
  // Subtracting avoids the wrap that myPos + aCount could suffer with a huge count from the file;
  // it relies on myPos staying at or below myEnd. Failure is sticky: later calls are refused too,
  // so a reader can do a run of reads and test myFailed once at the end.
  if (myFailed || myEnd - myPos < aCount)
  {
    myFailed = true;
    return false;
  }
  return true;
}

// A refused read gives 0 and leaves the position alone, as in U2 and U4, so a 0 does not by itself
// tell a real zero from a failure.
uint32_t KF_LwoCursor::U1()
{
  if (!Need(1))
    return 0;
  return myData[myPos++];
}

uint32_t KF_LwoCursor::U2()
{
  if (!Need(2))
    return 0;
  const uint32_t locValue = Bytes().U16At(myPos);
  myPos += 2;
  return locValue;
}

uint32_t KF_LwoCursor::U4()
{
  if (!Need(4))
    return 0;
  const uint32_t locValue = Bytes().U32At(myPos);
  myPos += 4;
  return locValue;
}

float KF_LwoCursor::F4()
{
  const uint32_t locBits = U4();
  float locValue;
  memcpy(&locValue, &locBits, sizeof(locValue));
  // A NaN or infinity from a file would poison every derived value.
  return std::isfinite(locValue) ? locValue : 0.0f;
}

void KF_LwoCursor::F4s(float* someValues, int aCount)
{
  for (int i = 0; i < aCount; ++i)
    someValues[i] = F4();
}

// Reads a variable-length index: two bytes, or four when the first byte is 0xFF, of which the low
// 24 bits count. Bytes 00 05 give 5, and FF 01 00 00 give 65536. The result is never negative,
// which the range checks of the callers rely on.
int KF_LwoCursor::VX()
{
  if (!Need(2))
    return 0;
  if (myData[myPos] != 0xFF)
    return (int)U2();
  if (!Need(4))
    return 0;
  return (int)(U4() & 0x00FFFFFF);
}

// Reads a zero-terminated string, padded to an even length, and returns a malloc'd copy that the
// caller frees. An empty string gives null with myFailed left clear, so callers must look at
// myFailed to tell it from an error.
char* KF_LwoCursor::S0()
{
  if (!Need(1))
    return nullptr;
  // The search stops at myEnd, so a string without a terminator fails instead of running on into
  // the next chunk.
  const void* locTerminator = memchr(myData + myPos, 0, myEnd - myPos);
  if (!locTerminator)
  {
    myFailed = true;
    return nullptr;
  }
  const uint32_t locLength = (uint32_t)((const uint8_t*)locTerminator - (myData + myPos));
  char* locName = nullptr;
  if (locLength > 0)
  {
    locName = (char*)malloc(locLength + 1);
    if (!locName)
    {
      myFailed = true;
      return nullptr;
    }
    memcpy(locName, myData + myPos, locLength + 1);
  }
  // Length plus terminator, rounded up to even: 3 characters take (3 + 2) & ~1 = 4 bytes, and 4
  // characters take 6. The pad byte may be missing at the end of a chunk, so the position is held
  // at myEnd.
  const uint32_t locTotal = (locLength + 2) & ~1u;
  myPos = locTotal > myEnd - myPos ? myEnd : myPos + locTotal;
  return locName;
}

// Hands the caller a malloc'd copy of the unread bytes and moves to the end. With nothing left it
// gives null and size 0 without failing; a failed allocation gives the same pair but sets
// myFailed.
unsigned char* KF_LwoCursor::Rest(int& aSize)
{
  aSize = 0;
  const uint32_t locCount = Remaining();
  if (locCount == 0)
    return nullptr;
  unsigned char* locData = (unsigned char*)malloc(locCount);
  if (!locData)
  {
    myFailed = true;
    return nullptr;
  }
  memcpy(locData, myData + myPos, locCount);
  myPos += locCount;
  aSize = (int)locCount;
  return locData;
}

void KF_LwoCursor::Skip(uint32_t aCount)
{
  // Clamps at the end instead of failing, so code that must notice a short chunk calls Need first,
  // as locReadVertexMap does.
  myPos = aCount > Remaining() ? myEnd : myPos + aCount;
}

// Splits off the next chunk as a cursor of its own and moves past it, so a reader that stops early
// or ignores the chunk does not disturb the walk. If the header itself is cut off, the sticky
// failure makes the Need below refuse even a size of 0.
bool KF_LwoCursor::NextChunk(bool aLongSize, uint32_t& anId, KF_LwoCursor& aContent)
{
  anId = U4();
  const uint32_t locSize = aLongSize ? U4() : U2();
  if (!Need(locSize))
    return false;
  // The content keeps the same data pointer and absolute positions, which is why a position taken
  // from a chunk cursor can be reported as a file position.
  aContent = KF_LwoCursor{myData, myPos, myPos + locSize, false};
  myPos += locSize;
  // An odd-sized chunk is followed by a pad byte that its size does not count: a size of 5 moves
  // on by 6. At the very end the pad may be absent.
  if ((locSize & 1) && myPos < myEnd)
    ++myPos;
  return true;
}

// ---------------------------------------------------------------------------
// Freeing

void KF_LwoFreePlugins(KF_LwoPlugin* aList)
{
  while (aList)
  {
    // The link is read first because the node is gone by the time the loop moves on; the other
    // list walks below do the same.
    KF_LwoPlugin* locNext = aList->myNext;
    free(aList->myOrder);
    free(aList->myName);
    free(aList->myData);
    free(aList);
    aList = locNext;
  }
}

// Frees one layer and what it owns, but does not follow myNext; KF_FreeLwoObject walks the list.
// Null is accepted. Because locGrow zeroes new items, pointers not yet filled in are null and free
// ignores them.
void KF_FreeLwoLayer(KF_LwoLayer* aLayer)
{
  if (!aLayer)
    return;
  free(aLayer->myName);
  for (int i = 0; i < aLayer->myPoints.myCount; ++i)
  {
    free(aLayer->myPoints.myPoints[i].myPolygons);
    free(aLayer->myPoints.myPoints[i].myVertexMaps);
  }
  free(aLayer->myPoints.myPoints);
  for (int i = 0; i < aLayer->myPolygons.myVertexCount; ++i)
    free(aLayer->myPolygons.myVertices[i].myVertexMaps);
  // The corners of all polygons share this one array and each polygon's myVertices only points
  // into it, so it is freed once here and not per polygon.
  free(aLayer->myPolygons.myVertices);
  free(aLayer->myPolygons.myPolygons);
  KF_LwoVertexMap* locMap = aLayer->myVertexMaps;
  while (locMap)
  {
    KF_LwoVertexMap* locNext = locMap->myNext;
    free(locMap->myName);
    free(locMap->myPointIndices);
    free(locMap->myPolygonIndices);
    free(locMap->myValues);
    free(locMap);
    locMap = locNext;
  }
  free(aLayer);
}

// Accepts null as well as a partly read object, which is how the loaders use it on failure.
// Polygons only borrow their mySurface; the surfaces are freed through the object's own list.
void KF_FreeLwoObject(KF_LwoObject* anObject)
{
  if (!anObject)
    return;
  for (KF_LwoLayer* l = anObject->myLayers; l;)
  {
    KF_LwoLayer* locNext = l->myNext;
    KF_FreeLwoLayer(l);
    l = locNext;
  }
  for (KF_LwoEnvelope* e = anObject->myEnvelopes; e;)
  {
    KF_LwoEnvelope* locNext = e->myNext;
    KF_LwoFreeEnvelope(e);
    e = locNext;
  }
  for (KF_LwoClip* c = anObject->myClips; c;)
  {
    KF_LwoClip* locNext = c->myNext;
    KF_LwoFreeClip(c);
    c = locNext;
  }
  for (KF_LwoSurface* s = anObject->mySurfaces; s;)
  {
    KF_LwoSurface* locNext = s->myNext;
    KF_LwoFreeSurface(s);
    s = locNext;
  }
  for (int i = 0; i < anObject->myTags.myCount; ++i)
    free(anObject->myTags.myTags[i]);
  free(anObject->myTags.myTags);
  free(anObject);
}

// ---------------------------------------------------------------------------
// Chunks of the geometry

namespace
{
  const uint32_t locIdForm = KC_MakeTag("FORM");
  const uint32_t locIdLwo2 = KC_MakeTag("LWO2");
  const uint32_t locIdLwob = KC_MakeTag("LWOB");
  const uint32_t locIdFace = KC_MakeTag("FACE");
  const int locMaxItems = 0x7FFFFFF;  // keeps every count and byte size in range

  template <class T>
  bool locGrow(T*& anArray, int anOldCount, int aNewCount)
  {
    // On failure anArray is left as it was, still valid and still owned by its holder, so the
    // usual freeing code covers it. Added items are zeroed, and the readers count on that for
    // fields they do not set.
    if (aNewCount < anOldCount || aNewCount > locMaxItems)
      return false;
    // Asking for at least one item keeps a zero-byte realloc, which may return null, from looking
    // like a failure.
    T* locArray = (T*)realloc(anArray, (size_t)(aNewCount ? aNewCount : 1) * sizeof(T));
    if (!locArray)
      return false;
    memset(locArray + anOldCount, 0, (size_t)(aNewCount - anOldCount) * sizeof(T));
    anArray = locArray;
    return true;
  }

  // Appends the chunk's points, 12 bytes each; a remainder below 12 bytes is ignored. myOffset
  // records where this chunk's points begin, because the polygons that follow index from there:
  // after chunks of 8 and 4 points it is 8, and a file index of 1 means array index 9.
  bool locReadPoints(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer)
  {
    // A one-byte chunk counts as holding no points and leaves myOffset unchanged.
    if (aChunk.Remaining() == 1)
      return true;
    const int locNew = (int)(aChunk.Remaining() / 12);
    KF_LwoPointList& p = aLayer->myPoints;
    p.myOffset = p.myCount;
    if (!locGrow(p.myPoints, p.myCount, p.myCount + locNew))
      return false;
    for (int i = 0; i < locNew; ++i)
      aChunk.F4s(p.myPoints[p.myCount + i].myPosition, 3);
    p.myCount += locNew;
    return !aChunk.myFailed;
  }

  // New-style polygons: a count word (low 10 bits corners, top 6 flags) and
  // VX point indices; old-style: a 2-byte count, 2-byte indices and a signed
  // surface number, negative when a count of detail polygons follows.
  bool locReadPolygons(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer, bool anOldStyle)
  {
    // Old-style chunks carry no type field, so their polygons are recorded as FACE.
    const uint32_t locType = anOldStyle ? locIdFace : aChunk.U4();
    if (aChunk.myFailed)
      return false;
    // First pass: count polygons and corners, bounded by the chunk.
    KF_LwoCursor locScan = aChunk;
    int locPolygons = 0, locCorners = 0;
    while (locScan.Remaining() > 0)
    {
      const uint32_t locWord = locScan.U2();
      const int locCount = anOldStyle ? (int)locWord : (int)(locWord & 0x03FF);
      // Corners are read one by one rather than skipped, because a VX index may take two or four
      // bytes. A count that goes beyond the chunk makes a read fail, which is caught before
      // anything is allocated.
      for (int i = 0; i < locCount; ++i)
        anOldStyle ? (void)locScan.U2() : (void)locScan.VX();
      if (anOldStyle && locScan.I2() < 0)
        locScan.U2();
      if (locScan.myFailed || locCorners > locMaxItems - locCount)
        return false;
      ++locPolygons;
      locCorners += locCount;
    }
    KF_LwoPolygonList& l = aLayer->myPolygons;
    KF_LwoPolygonVertex* locOldVertices = l.myVertices;
    // Polygon tags that follow index from here, the first polygon of this chunk.
    l.myOffset = l.myCount;
    l.myVertexOffset = l.myVertexCount;
    if (!locGrow(l.myPolygons, l.myCount, l.myCount + locPolygons) ||
        !locGrow(l.myVertices, l.myVertexCount, l.myVertexCount + locCorners))
      return false;
    // The corner array moved: the earlier polygons follow it.
    for (int i = 0; i < l.myCount; ++i)
      l.myPolygons[i].myVertices = l.myVertices + (l.myPolygons[i].myVertices - locOldVertices);
    const int locPointOffset = aLayer->myPoints.myOffset;
    for (int p = 0; p < locPolygons; ++p)
    {
      KF_LwoPolygon& locPolygon = l.myPolygons[l.myCount];
      const uint32_t locWord = aChunk.U2();
      // A word of 0x0404 means 4 corners (0x0404 & 0x03FF) and flags of 1 (0x0400 >> 10).
      locPolygon.myNrOfVertices = anOldStyle ? (int)locWord : (int)(locWord & 0x03FF);
      locPolygon.myFlags = anOldStyle ? 0 : (int)(locWord & 0xFC00) >> 10;
      locPolygon.myType = locType;
      locPolygon.myVertices = l.myVertices + l.myVertexCount;
      for (int i = 0; i < locPolygon.myNrOfVertices; ++i)
      {
        const int locIndex = (anOldStyle ? (int)aChunk.U2() : aChunk.VX()) + locPointOffset;
        // Only the upper bound needs a test, since neither index form nor the offset can be
        // negative. The completion steps use myIndex to address points without checking it again,
        // so they depend on this.
        if (locIndex >= aLayer->myPoints.myCount)
        {
          KC_ERROR("LightWave polygon corner names point %d of %d", locIndex, aLayer->myPoints.myCount);
          return false;
        }
        locPolygon.myVertices[i].myIndex = locIndex;
      }
      if (anOldStyle)
      {
        const int locSurface = aChunk.I2();
        // Surface numbers count from 1 and the sign is only a marker: 1 gives tag 0, and -3 gives
        // tag 2. A number of 0 gives -1, which locResolveSurfaces rejects.
        locPolygon.mySurfaceTag = (locSurface < 0 ? -locSurface : locSurface) - 1;
        if (locSurface < 0)
          aChunk.U2();  // the detail polygons follow as ordinary ones
      }
      // Raised only after the corners are stored: myVertexCount is both the total so far and the
      // place where the next polygon's corners start.
      l.myVertexCount += locPolygon.myNrOfVertices;
      ++l.myCount;
    }
    return !aChunk.myFailed;
  }

  // Appends the chunk's strings to the object's tag list. The first pass reads and drops each
  // string just to count them, so that the array is grown once.
  bool locReadTags(KF_LwoCursor& aChunk, KF_LwoTagList& someTags)
  {
    someTags.myOffset = someTags.myCount;
    KF_LwoCursor locScan = aChunk;
    int locNew = 0;
    while (locScan.Remaining() > 0)
    {
      free(locScan.S0());
      if (locScan.myFailed || ++locNew > locMaxItems)
        return false;
    }
    if (!locGrow(someTags.myTags, someTags.myCount, someTags.myCount + locNew))
      return false;
    for (int i = 0; i < locNew; ++i)
    {
      char* locTag = aChunk.S0();
      // S0 gives null for an empty string, but the tag must still take its slot or the indices
      // after it would shift, so an allocated empty string is stored. The count goes up with each
      // store, which lets a partly read list be freed in full.
      someTags.myTags[someTags.myCount++] = locTag ? locTag : strdup("");
      if (!someTags.myTags[someTags.myCount - 1])
        return false;
    }
    return !aChunk.myFailed;
  }

  // Sets one tag field on polygons of the current layer. The polygon index counts from the latest
  // POLS chunk and the tag from the latest TAGS chunk, so those have to come earlier in the file.
  // Types other than the three below are accepted and ignored.
  bool locReadPolygonTags(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer, const KF_LwoTagList& someTags)
  {
    const uint32_t locType = aChunk.U4();
    const bool locSurface = locType == KC_MakeTag("SURF");
    const bool locPart = locType == KC_MakeTag("PART");
    const bool locSmoothing = locType == KC_MakeTag("SMGP");
    if (!locSurface && !locPart && !locSmoothing)
      return !aChunk.myFailed;
    KF_LwoPolygonList& l = aLayer->myPolygons;
    while (aChunk.Remaining() > 0)
    {
      const int locPolygon = aChunk.VX() + l.myOffset;
      const int locTag = (int)aChunk.U2() + someTags.myOffset;
      if (aChunk.myFailed)
        return false;
      if (locPolygon >= l.myCount)
      {
        KC_ERROR("LightWave polygon tag names polygon %d of %d", locPolygon, l.myCount);
        return false;
      }
      // The conditional below yields the field itself, not its value, so the assignment writes to
      // the one that the chunk's type selects.
      KF_LwoPolygon& p = l.myPolygons[locPolygon];
      (locSurface ? p.mySurfaceTag : locPart ? p.myPartTag : p.mySmoothingGroup) = locTag;
    }
    return true;
  }

  // Reads one map. An entry is a point index, then a polygon index if aPerPolygon is set, then
  // myDimension floats. Indices are stored unchecked; locVisitVertexMapReferences tests them once
  // all chunks are in, so a map may come before the points it names.
  bool locReadVertexMap(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer, bool aPerPolygon,
                        KF_LwoListEnd<KF_LwoVertexMap>& anEnd)
  {
    KF_LwoVertexMap* locMap = KF_LwoAlloc<KF_LwoVertexMap>();
    if (!locMap)
      return false;
    // Linked in before its content is read, so that the layer already owns the map, and frees it,
    // if one of the returns below is taken.
    KF_LwoAppend(aLayer->myVertexMaps, locMap, anEnd);
    ++aLayer->myNrOfVertexMaps;
    locMap->myPerPolygon = aPerPolygon;
    locMap->myType = aChunk.U4();
    locMap->myDimension = (int)aChunk.U2();
    locMap->myName = aChunk.S0();
    if (aChunk.myFailed || locMap->myDimension > 1024)
      return false;
    KF_LwoCursor locScan = aChunk;
    int locCount = 0;
    while (locScan.Remaining() > 0)
    {
      locScan.VX();
      if (aPerPolygon)
        locScan.VX();
      // Skip would clamp silently, so Need is asked first; it also refuses if a VX read just above
      // has failed. The loop therefore counts only whole entries, and the filling pass cannot run
      // short.
      if (!locScan.Need(4 * (uint32_t)locMap->myDimension))
        return false;
      locScan.Skip(4 * (uint32_t)locMap->myDimension);
      ++locCount;
    }
    locMap->myCount = locCount;
    locMap->myPointIndices = KF_LwoAlloc<int>(locCount);
    locMap->myPolygonIndices = aPerPolygon ? KF_LwoAlloc<int>(locCount) : nullptr;
    locMap->myValues = KF_LwoAlloc<float>((size_t)locCount * (locMap->myDimension ? locMap->myDimension : 1));
    if (!locMap->myPointIndices || (aPerPolygon && !locMap->myPolygonIndices) || !locMap->myValues)
      return false;
    for (int i = 0; i < locCount; ++i)
    {
      locMap->myPointIndices[i] = aChunk.VX();
      if (aPerPolygon)
        locMap->myPolygonIndices[i] = aChunk.VX();
      // Values lie entry after entry: with a dimension of 2, entry 3 starts at myValues + 6.
      aChunk.F4s(locMap->myValues + (size_t)i * locMap->myDimension, locMap->myDimension);
    }
    return !aChunk.myFailed;
  }

  bool locReadLayer(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer)
  {
    aLayer->myIndex = (int)aChunk.U2();
    aLayer->myFlags = (int)aChunk.U2();
    aChunk.F4s(aLayer->myPivot, 3);
    aLayer->myName = aChunk.S0();
    // The parent index may be left off the end of the chunk; -1 then stands for no parent.
    aLayer->myParent = aChunk.Remaining() >= 2 ? (int)aChunk.U2() : -1;
    return !aChunk.myFailed;
  }

  // ---- Completion of a layer -----------------------------------------------

  void locNormalize(float* aVector)
  {
    // Worked out in double so that squaring large floats does not overflow. A zero vector is left
    // as it is, which avoids dividing by zero.
    const double locLength =
      std::sqrt((double)aVector[0] * aVector[0] + (double)aVector[1] * aVector[1] + (double)aVector[2] * aVector[2]);
    if (locLength > 0.0)
      for (int k = 0; k < 3; ++k)
        aVector[k] = (float)(aVector[k] / locLength);
  }

  // Fills in the box, three minimums and then three maximums, only if all six values are still
  // zero, which is taken to mean that none was given. A box read from a BBOX chunk is kept even if
  // it does not fit the points.
  void locBoundingBox(KF_LwoLayer* aLayer)
  {
    float* b = aLayer->myBoundingBox;
    bool locZero = true;
    for (int k = 0; k < 6; ++k)
      locZero = locZero && b[k] == 0.0f;
    if (!locZero || aLayer->myPoints.myCount == 0)
      return;
    for (int k = 0; k < 3; ++k)
    {
      b[k] = 1e20f;
      b[k + 3] = -1e20f;
    }
    for (int i = 0; i < aLayer->myPoints.myCount; ++i)
      for (int k = 0; k < 3; ++k)
      {
        const float v = aLayer->myPoints.myPoints[i].myPosition[k];
        b[k] = v < b[k] ? v : b[k];
        b[k + 3] = v > b[k + 3] ? v : b[k + 3];
      }
  }

  // The normal is the cross product of the edges from the first corner to the second and to the
  // last. Corners (0,0,0), (1,0,0), (0,1,0) give a = (1,0,0), b = (0,1,0) and the normal (0,0,1);
  // the reverse order flips it. Polygons with fewer than three corners are passed over, and
  // parallel edges give a zero normal.
  void locPolygonNormals(KF_LwoLayer* aLayer)
  {
    const KF_LwoPoint* p = aLayer->myPoints.myPoints;
    for (int i = 0; i < aLayer->myPolygons.myCount; ++i)
    {
      KF_LwoPolygon& locPolygon = aLayer->myPolygons.myPolygons[i];
      if (locPolygon.myNrOfVertices < 3)
        continue;
      const float* p0 = p[locPolygon.myVertices[0].myIndex].myPosition;
      const float* p1 = p[locPolygon.myVertices[1].myIndex].myPosition;
      const float* pn = p[locPolygon.myVertices[locPolygon.myNrOfVertices - 1].myIndex].myPosition;
      const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const float b[3] = {pn[0] - p0[0], pn[1] - p0[1], pn[2] - p0[2]};
      locPolygon.myNormal[0] = a[1] * b[2] - a[2] * b[1];
      locPolygon.myNormal[1] = a[2] * b[0] - a[0] * b[2];
      locPolygon.myNormal[2] = a[0] * b[1] - a[1] * b[0];
      locNormalize(locPolygon.myNormal);
    }
  }

  // Gives each point the list of polygons that use it: count, allocate the exact size, then fill.
  // The counting adds to what is there, so this must run once per layer. A polygon that names the
  // same point in two corners is listed twice.
  bool locPointPolygons(KF_LwoLayer* aLayer)
  {
    KF_LwoPoint* locPoints = aLayer->myPoints.myPoints;
    const KF_LwoPolygonList& l = aLayer->myPolygons;
    for (int v = 0; v < l.myVertexCount; ++v)
      ++locPoints[l.myVertices[v].myIndex].myNrOfPolygons;
    for (int i = 0; i < aLayer->myPoints.myCount; ++i)
    {
      if (locPoints[i].myNrOfPolygons == 0)
        continue;
      locPoints[i].myPolygons = KF_LwoAlloc<int>(locPoints[i].myNrOfPolygons);
      if (!locPoints[i].myPolygons)
        return false;
      // Reset to serve as the write position of the filling loop, which brings it back to the
      // counted value.
      locPoints[i].myNrOfPolygons = 0;
    }
    for (int i = 0; i < l.myCount; ++i)
      for (int v = 0; v < l.myPolygons[i].myNrOfVertices; ++v)
      {
        KF_LwoPoint& locPoint = locPoints[l.myPolygons[i].myVertices[v].myIndex];
        locPoint.myPolygons[locPoint.myNrOfPolygons++] = i;
      }
    return true;
  }

  // Which surface each tag names: the first surface of the tag's name, or a
  // default surface made for it on first use. Tags of the same name share one
  // answer. Built once for all layers, so that resolving costs n log n in the
  // numbers of tags and surfaces rather than their product.
  struct SurfaceIndex
  {
    int myTagCount = 0;
    int* myTagGroup = nullptr;              // per tag: the first tag of its name
    KF_LwoSurface** myGroupSurface = nullptr;  // per tag group (indexed by that first tag)
    KF_LwoSurface** mySurfaces = nullptr;   // the surfaces read, ordered by name, then list order
    int mySurfaceCount = 0;

    // Only the arrays belong to the index; the surfaces they point to stay with the object.
    ~SurfaceIndex()
    {
      free(myTagGroup);
      free(myGroupSurface);
      free(mySurfaces);
    }
  };

  const char* locSurfaceName(const KF_LwoSurface* aSurface)
  {
    return aSurface->myName ? aSurface->myName : "";
  }

  // Arrays allocated before a failure are left to the destructor of anIndex; only the scratch
  // array locOrder has to be freed by hand.
  bool locBuildSurfaceIndex(const KF_LwoObject* anObject, SurfaceIndex& anIndex)
  {
    const int locTags = anObject->myTags.myCount;
    anIndex.myTagCount = locTags;
    int locSurfaces = 0;
    for (const KF_LwoSurface* s = anObject->mySurfaces; s; s = s->myNext)
      ++locSurfaces;
    anIndex.mySurfaceCount = locSurfaces;
    anIndex.myTagGroup = KF_LwoAlloc<int>((size_t)locTags);
    anIndex.myGroupSurface = KF_LwoAlloc<KF_LwoSurface*>((size_t)locTags);
    anIndex.mySurfaces = KF_LwoAlloc<KF_LwoSurface*>((size_t)locSurfaces);
    int* locOrder = KF_LwoAlloc<int>((size_t)locTags);
    if (!anIndex.myTagGroup || !anIndex.myGroupSurface || !anIndex.mySurfaces || !locOrder)
    {
      free(locOrder);
      return false;
    }
    int i = 0;
    for (KF_LwoSurface* s = anObject->mySurfaces; s; s = s->myNext)
      anIndex.mySurfaces[i++] = s;
    // Surfaces of the same name must stay in list order here, because locFindSurface returns the
    // first of them and that has to be the first one read.
    KC_MergeSort(anIndex.mySurfaces, anIndex.mySurfaces + locSurfaces,
                 [](KF_LwoSurface* const& a, KF_LwoSurface* const& b)
                 { return strcmp(locSurfaceName(a), locSurfaceName(b)) < 0; });
    char** locNames = anObject->myTags.myTags;
    for (i = 0; i < locTags; ++i)
      locOrder[i] = i;
    KC_MergeSort(locOrder, locOrder + locTags, [locNames](const int& a, const int& b)
                 { return strcmp(locNames[a] ? locNames[a] : "", locNames[b] ? locNames[b] : "") < 0; });
    // Equal names are neighbours in sorted order, so a tag takes its group from the one before it.
    // Tags "b", "a", "b" sort as 1, 0, 2 and give myTagGroup = {0, 1, 0}: both "b" tags share
    // group 0.
    for (i = 0; i < locTags; ++i)
    {
      const int locTag = locOrder[i];
      const bool locSame = i > 0 && strcmp(locNames[locTag] ? locNames[locTag] : "",
                                           locNames[locOrder[i - 1]] ? locNames[locOrder[i - 1]] : "") == 0;
      anIndex.myTagGroup[locTag] = locSame ? anIndex.myTagGroup[locOrder[i - 1]] : locTag;
    }
    free(locOrder);
    return true;
  }

  // The first surface read whose name is aName, or null.
  KF_LwoSurface* locFindSurface(const SurfaceIndex& anIndex, const char* aName)
  {
    // Narrows to the first surface whose name is not less than aName, so among duplicates it lands
    // on the earliest. The test after the loop is needed because that place may hold a greater
    // name, or lie past the end.
    int locLow = 0;
    int locHigh = anIndex.mySurfaceCount;
    while (locLow < locHigh)
    {
      const int locMiddle = locLow + (locHigh - locLow) / 2;
      if (strcmp(locSurfaceName(anIndex.mySurfaces[locMiddle]), aName) < 0)
        locLow = locMiddle + 1;
      else
        locHigh = locMiddle;
    }
    if (locLow < anIndex.mySurfaceCount && strcmp(locSurfaceName(anIndex.mySurfaces[locLow]), aName) == 0)
      return anIndex.mySurfaces[locLow];
    return nullptr;
  }

  // Links each polygon of the layer to a surface: the one remembered for its tag group, else one
  // found by name, else a new default. A single tag out of range fails the whole load.
  bool locResolveSurfaces(KF_LwoObject* anObject, KF_LwoLayer* aLayer, SurfaceIndex& anIndex,
                          KF_LwoListEnd<KF_LwoSurface>& aSurfaceEnd)
  {
    for (int i = 0; i < aLayer->myPolygons.myCount; ++i)
    {
      KF_LwoPolygon& locPolygon = aLayer->myPolygons.myPolygons[i];
      const int locTag = locPolygon.mySurfaceTag;
      if (locTag < 0 || locTag >= anObject->myTags.myCount)
      {
        KC_ERROR("LightWave polygon %d uses surface tag %d of %d", i, locTag, anObject->myTags.myCount);
        return false;
      }
      // Built at the first polygon that needs it, which is after all SURF chunks have been read. A
      // null myTagGroup marks the index as not built yet.
      if (!anIndex.myTagGroup && !locBuildSurfaceIndex(anObject, anIndex))
        return false;
      const int locGroup = anIndex.myTagGroup[locTag];
      // Held by reference, so what is found or made below is remembered for all tags of the group.
      // Default surfaces do not enter the sorted array, so this entry is what keeps a second one
      // of the same name from being made.
      KF_LwoSurface*& locSurface = anIndex.myGroupSurface[locGroup];
      const char* locName = anObject->myTags.myTags[locTag] ? anObject->myTags.myTags[locTag] : "";
      if (!locSurface)
        locSurface = locFindSurface(anIndex, locName);
      if (!locSurface)
      {
        KF_LwoSurface* locDefault = KF_LwoDefaultSurface();
        if (!locDefault || !(locDefault->myName = strdup(locName)))
        {
          KF_LwoFreeSurface(locDefault);
          return false;
        }
        // From here on the object owns the default surface; the index and the polygons only point
        // to it.
        KF_LwoAppend(anObject->mySurfaces, locDefault, aSurfaceEnd);
        ++anObject->myNrOfSurfaces;
        locSurface = locDefault;
      }
      locPolygon.mySurface = locSurface;
    }
    return true;
  }

  // Each corner starts with the flat normal of its polygon. With a positive smoothing angle, the
  // normals of other polygons at the same point are added if they share the smoothing group and
  // lie within that angle, and the sum is normalized.
  void locCornerNormals(KF_LwoLayer* aLayer)
  {
    const KF_LwoPolygonList& l = aLayer->myPolygons;
    for (int i = 0; i < l.myCount; ++i)
    {
      KF_LwoPolygon& locPolygon = l.myPolygons[i];
      const float locAngle = locPolygon.mySurface ? locPolygon.mySurface->mySmoothingAngle : 0.0f;
      for (int v = 0; v < locPolygon.myNrOfVertices; ++v)
      {
        KF_LwoPolygonVertex& locCorner = locPolygon.myVertices[v];
        memcpy(locCorner.myNormal, locPolygon.myNormal, sizeof(locCorner.myNormal));
        if (!(locAngle > 0.0f))
          continue;
        const KF_LwoPoint& locPoint = aLayer->myPoints.myPoints[locCorner.myIndex];
        for (int g = 0; g < locPoint.myNrOfPolygons; ++g)
        {
          const KF_LwoPolygon& locOther = l.myPolygons[locPoint.myPolygons[g]];
          if (&locOther == &locPolygon || locOther.mySmoothingGroup != locPolygon.mySmoothingGroup)
            continue;
          float locDot = locPolygon.myNormal[0] * locOther.myNormal[0] +
                         locPolygon.myNormal[1] * locOther.myNormal[1] + locPolygon.myNormal[2] * locOther.myNormal[2];
          // Rounding can push the dot product of two unit vectors just past 1. acos would then
          // give NaN, the comparison would fail, and a polygon facing the same way would be left
          // out.
          locDot = locDot > 1.0f ? 1.0f : (locDot < -1.0f ? -1.0f : locDot);
          // The angle is in radians. Normals (0,0,1) and (0,1,0) have a dot product of 0 and lie
          // 1.571 apart: a smoothing angle of 1.6 blends them into (0, 0.707, 0.707), while 1.5
          // keeps the edge hard.
          if (std::acos(locDot) <= locAngle)
            for (int k = 0; k < 3; ++k)
              locCorner.myNormal[k] += locOther.myNormal[k];
        }
        locNormalize(locCorner.myNormal);
      }
    }
  }

  // Counting pass (someRefs null on entry): raises aCount. Filling pass: the
  // array has room for the counted references and aCount counts them again.
  void locAddReference(int& aCount, KF_LwoVertexMapRef* someRefs, KF_LwoVertexMap* aMap, int anIndex)
  {
    if (someRefs)
    {
      someRefs[aCount].myVertexMap = aMap;
      someRefs[aCount].myIndex = anIndex;
    }
    ++aCount;
  }

  // Visits every reference of the layer's vertex maps to their points and
  // corners, in map and entry order.
  bool locVisitVertexMapReferences(KF_LwoLayer* aLayer)
  {
    KF_LwoPointList& p = aLayer->myPoints;
    KF_LwoPolygonList& l = aLayer->myPolygons;
    for (KF_LwoVertexMap* m = aLayer->myVertexMaps; m; m = m->myNext)
      for (int i = 0; i < m->myCount; ++i)
      {
        const int locPoint = m->myPointIndices[i];
        // Runs in both passes, but a bad index already ends the counting pass, before any
        // reference array exists. Only upper bounds are tested, since VX gives no negative index.
        if (locPoint >= p.myCount || (m->myPerPolygon && m->myPolygonIndices[i] >= l.myCount))
        {
          KC_ERROR("LightWave vertex map \"%s\" names point %d of %d", m->myName ? m->myName : "", locPoint,
                   p.myCount);
          return false;
        }
        if (!m->myPerPolygon)
        {
          KF_LwoPoint& locTarget = p.myPoints[locPoint];
          locAddReference(locTarget.myNrOfVertexMaps, locTarget.myVertexMaps, m, i);
          continue;
        }
        KF_LwoPolygon& locPolygon = l.myPolygons[m->myPolygonIndices[i]];
        // A per-polygon entry applies to the corners of that polygon which use the point. If none
        // does, the entry is passed over without an error.
        for (int v = 0; v < locPolygon.myNrOfVertices; ++v)
        {
          KF_LwoPolygonVertex& c = locPolygon.myVertices[v];
          if (c.myIndex == locPoint)
            locAddReference(c.myNrOfVertexMaps, c.myVertexMaps, m, i);
        }
      }
    return true;
  }

  // Each point and corner gets its references in one array of the counted
  // size: counted in a first pass, stored in a second.
  bool locVertexMapReferences(KF_LwoLayer* aLayer)
  {
    if (!aLayer->myVertexMaps)
      return true;
    if (!locVisitVertexMapReferences(aLayer))
      return false;
    KF_LwoPointList& p = aLayer->myPoints;
    KF_LwoPolygonList& l = aLayer->myPolygons;
    // Between the passes each count becomes an array of that size and drops back to zero, to act
    // as the write position in the second pass. Items with no references keep a null array; the
    // second pass visits the same entries, so it does not reach them.
    for (int i = 0; i < p.myCount; ++i)
    {
      KF_LwoPoint& locPoint = p.myPoints[i];
      if (locPoint.myNrOfVertexMaps > 0 && !(locPoint.myVertexMaps = KF_LwoAlloc<KF_LwoVertexMapRef>(
                                              (size_t)locPoint.myNrOfVertexMaps)))
        return false;
      locPoint.myNrOfVertexMaps = 0;
    }
    for (int i = 0; i < l.myVertexCount; ++i)
    {
      KF_LwoPolygonVertex& c = l.myVertices[i];
      if (c.myNrOfVertexMaps > 0 &&
          !(c.myVertexMaps = KF_LwoAlloc<KF_LwoVertexMapRef>((size_t)c.myNrOfVertexMaps)))
        return false;
      c.myNrOfVertexMaps = 0;
    }
    return locVisitVertexMapReferences(aLayer);
  }

  // The order matters: corner normals need the polygon normals, the polygons around each point and
  // the smoothing angle of the resolved surface. The surface list's end is passed on because
  // default surfaces may be appended.
  bool locCompleteLayers(KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds)
  {
    SurfaceIndex locSurfaces;
    for (KF_LwoLayer* l = anObject->myLayers; l; l = l->myNext)
    {
      locBoundingBox(l);
      locPolygonNormals(l);
      if (!locPointPolygons(l) || !locResolveSurfaces(anObject, l, locSurfaces, someEnds.mySurfaces))
        return false;
      locCornerNormals(l);
      if (!locVertexMapReferences(l))
        return false;
    }
    return true;
  }

  // ---- The two formats -------------------------------------------------------

  struct LoadFailure
  {
    // Id of the chunk last begun, or 0 if there was none.
    uint32_t myId;
    // Position of that chunk's header, or the place where its reader stopped.
    uint32_t myPos;
  };

  // The object starts with one layer, so that chunks before the first LAYR, or in a file without
  // any, have somewhere to go. myNrOfLayers is not raised for it here; the loading code does that
  // later.
  KF_LwoObject* locNewObject()
  {
    KF_LwoObject* locObject = KF_LwoAlloc<KF_LwoObject>();
    if (!locObject)
      return nullptr;
    locObject->myLayers = KF_LwoAlloc<KF_LwoLayer>();
    if (!locObject->myLayers)
    {
      free(locObject);
      return nullptr;
    }
    locObject->myLayers->myParent = -1;
    return locObject;
  }

  // Walks the LWO2 chunks, giving geometry to the current layer, and tags, surfaces, clips and
  // envelopes to the object. Ids not listed are passed over, since NextChunk has already moved
  // aForm beyond them.
  bool locReadLwo2Chunks(KF_LwoCursor& aForm, KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds,
                         LoadFailure& aFailure)
  {
    KF_LwoLayer* locLayer = anObject->myLayers;
    KF_LwoListEnd<KF_LwoVertexMap> locVertexMapEnd;  // of the current layer
    bool locSawLayer = false;
    while (aForm.Remaining() > 0)
    {
      uint32_t locId = 0;
      KF_LwoCursor locChunk;
      aFailure.myPos = aForm.myPos;
      if (!aForm.NextChunk(true, locId, locChunk))
      {
        aFailure.myId = locId;
        KC_ERROR("LightWave chunk %08X at %u runs past the end of the file", locId, aFailure.myPos);
        return false;
      }
      aFailure.myId = locId;
      bool locOk = true;
      switch (locId)
      {
      case KC_MakeTag("LAYR"):
        // The first LAYR describes the layer made by locNewObject; each later one appends a layer
        // and makes it current. Two LAYR chunks thus give two layers, not three.
        if (locSawLayer)
        {
          KF_LwoLayer* locNew = KF_LwoAlloc<KF_LwoLayer>();
          if (!locNew)
            return false;
          KF_LwoAppend(anObject->myLayers, locNew, someEnds.myLayers);
          locLayer = locNew;
          // The remembered end belongs to the previous layer's map list; the new layer's list has
          // to start afresh.
          locVertexMapEnd = KF_LwoListEnd<KF_LwoVertexMap>();
        }
        locSawLayer = true;
        ++anObject->myNrOfLayers;
        locOk = locReadLayer(locChunk, locLayer);
        break;
      case KC_MakeTag("PNTS"): locOk = locReadPoints(locChunk, locLayer); break;
      case KC_MakeTag("BBOX"):
        locChunk.F4s(locLayer->myBoundingBox, 6);
        locOk = !locChunk.myFailed;
        break;
      case KC_MakeTag("POLS"): locOk = locReadPolygons(locChunk, locLayer, false); break;
      case KC_MakeTag("TAGS"): locOk = locReadTags(locChunk, anObject->myTags); break;
      case KC_MakeTag("PTAG"): locOk = locReadPolygonTags(locChunk, locLayer, anObject->myTags); break;
      case KC_MakeTag("VMAP"): locOk = locReadVertexMap(locChunk, locLayer, false, locVertexMapEnd); break;
      case KC_MakeTag("VMAD"): locOk = locReadVertexMap(locChunk, locLayer, true, locVertexMapEnd); break;
      case KC_MakeTag("SURF"):
        if (KF_LwoSurface* s = KF_LwoReadSurface(locChunk))
        {
          KF_LwoAppend(anObject->mySurfaces, s, someEnds.mySurfaces);
          ++anObject->myNrOfSurfaces;
        }
        else
          locOk = false;
        break;
      case KC_MakeTag("CLIP"):
        if (KF_LwoClip* c = KF_LwoReadClip(locChunk))
        {
          KF_LwoAppend(anObject->myClips, c, someEnds.myClips);
          ++anObject->myNrOfClips;
        }
        else
          locOk = false;
        break;
      case KC_MakeTag("ENVL"):
        if (KF_LwoEnvelope* e = KF_LwoReadEnvelope(locChunk))
        {
          KF_LwoAppend(anObject->myEnvelopes, e, someEnds.myEnvelopes);
          ++anObject->myNrOfEnvelopes;
        }
        else
          locOk = false;
        break;
      default: break;
      }
      if (!locOk)
      {
        // Narrows the report from the chunk's header to where the chunk's cursor stands.
        aFailure.myPos = locChunk.myPos;
        KC_ERROR("Bad LightWave chunk %c%c%c%c at file position %u", (char)(locId >> 24), (char)(locId >> 16),
                 (char)(locId >> 8), (char)locId, aFailure.myPos);
        return false;
      }
    }
    return true;
  }

  // Walks the old format: one layer throughout, surface names from SRFS in the role of TAGS, and
  // polygons that carry their own surface numbers, so no separate tag chunk is involved.
  bool locReadLwobChunks(KF_LwoCursor& aForm, KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds,
                         LoadFailure& aFailure)
  {
    KF_LwoLayer* locLayer = anObject->myLayers;
    while (aForm.Remaining() > 0)
    {
      uint32_t locId = 0;
      KF_LwoCursor locChunk;
      aFailure.myPos = aForm.myPos;
      if (!aForm.NextChunk(true, locId, locChunk))
      {
        aFailure.myId = locId;
        KC_ERROR("LightWave chunk %08X at %u runs past the end of the file", locId, aFailure.myPos);
        return false;
      }
      aFailure.myId = locId;
      bool locOk = true;
      switch (locId)
      {
      case KC_MakeTag("PNTS"): locOk = locReadPoints(locChunk, locLayer); break;
      case KC_MakeTag("SRFS"): locOk = locReadTags(locChunk, anObject->myTags); break;
      case KC_MakeTag("POLS"): locOk = locReadPolygons(locChunk, locLayer, true); break;
      case KC_MakeTag("SURF"):
        if (KF_LwoSurface* s = KF_LwoReadOldSurface(locChunk, anObject, someEnds))
        {
          KF_LwoAppend(anObject->mySurfaces, s, someEnds.mySurfaces);
          ++anObject->myNrOfSurfaces;
        }
        else
          locOk = false;
        break;
      default: break;
      }
      if (!locOk)
      {
        aFailure.myPos = locChunk.myPos;
        KC_ERROR("Bad LightWave chunk %c%c%c%c at file position %u", (char)(locId >> 24), (char)(locId >> 16),
                 (char)(locId >> 8), (char)locId, aFailure.myPos);
        return false;
      }
    }
    return true;
  }

  // ---- The raw reading: the geometry chunks as the file has them ----

  // Points with their bits as stored (not-a-number included), appended to
  // the one list of the object.
  bool locReadRawPoints(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer)
  {
    const int locNew = (int)(aChunk.Remaining() / 12);
    KF_LwoPointList& p = aLayer->myPoints;
    if (!locGrow(p.myPoints, p.myCount, p.myCount + locNew))
      return false;
    for (int i = 0; i < locNew; ++i)
    {
      for (int k = 0; k < 3; ++k)
      {
        const uint32_t locBits = aChunk.U4();
        memcpy(&p.myPoints[p.myCount + i].myPosition[k], &locBits, sizeof(float));
      }
    }
    p.myCount += locNew;
    return !aChunk.myFailed;
  }

  // FACE polygons only, with 2-byte point indices that are not checked here;
  // a trailing odd byte is passed over. Untagged polygons have tag -1.
  bool locReadRawPolygons(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer)
  {
    // A chunk of another polygon type, or one too short to hold a type, is not an error; it adds
    // nothing.
    if (aChunk.U4() != locIdFace || aChunk.myFailed)
      return true;
    KF_LwoCursor locScan = aChunk;
    int locPolygons = 0, locCorners = 0;
    while (locScan.Remaining() >= 2)
    {
      const int locCount = (int)(locScan.U2() & 0x03FF);
      // Tests the whole run of indices at once, before anything is allocated, so the filling pass
      // below cannot run short.
      if (!locScan.Need(2 * (uint32_t)locCount))
      {
        KC_ERROR("LightWave polygon %d of %d corners is cut off", locPolygons, locCount);
        return false;
      }
      locScan.Skip(2 * (uint32_t)locCount);
      ++locPolygons;
      locCorners += locCount;
      if (locCorners > locMaxItems)
        return false;
    }
    KF_LwoPolygonList& l = aLayer->myPolygons;
    KF_LwoPolygonVertex* locOldVertices = l.myVertices;
    if (!locGrow(l.myPolygons, l.myCount, l.myCount + locPolygons) ||
        !locGrow(l.myVertices, l.myVertexCount, l.myVertexCount + locCorners))
      return false;
    for (int i = 0; i < l.myCount; ++i)
      l.myPolygons[i].myVertices = l.myVertices + (l.myPolygons[i].myVertices - locOldVertices);
    for (int p = 0; p < locPolygons; ++p)
    {
      KF_LwoPolygon& locPolygon = l.myPolygons[l.myCount];
      const uint32_t locWord = aChunk.U2();
      locPolygon.myNrOfVertices = (int)(locWord & 0x03FF);
      locPolygon.myFlags = (int)(locWord & 0xFC00) >> 10;
      locPolygon.myType = locIdFace;
      locPolygon.mySurfaceTag = -1;
      locPolygon.myPartTag = -1;
      locPolygon.myVertices = l.myVertices + l.myVertexCount;
      for (int i = 0; i < locPolygon.myNrOfVertices; ++i)
        locPolygon.myVertices[i].myIndex = (int)aChunk.U2();
      l.myVertexCount += locPolygon.myNrOfVertices;
      ++l.myCount;
    }
    return !aChunk.myFailed;
  }

  // Every polygon tag, of any type, names the polygon's surface tag; the
  // polygon index counts the polygons of the whole object read so far.
  bool locReadRawPolygonTags(KF_LwoCursor& aChunk, KF_LwoLayer* aLayer)
  {
    aChunk.U4();
    KF_LwoPolygonList& l = aLayer->myPolygons;
    while (aChunk.Remaining() >= 4)
    {
      const int locPolygon = (int)aChunk.U2();
      const int locTag = (int)aChunk.U2();
      if (locPolygon >= l.myCount)
      {
        KC_ERROR("LightWave polygon tag names polygon %d of %d", locPolygon, l.myCount);
        return false;
      }
      // Stored as read, with no tag offset added. If a polygon is named twice, the last pair wins.
      l.myPolygons[locPolygon].mySurfaceTag = locTag;
    }
    return true;
  }

  // The chunks after the header, up to the end of the data whatever the
  // FORM's size says; fewer than 8 bytes at the end are passed over.
  bool locReadRawChunks(KF_LwoCursor& aFile, KF_LwoObject* anObject, LoadFailure& aFailure)
  {
    KF_LwoLayer* locLayer = anObject->myLayers;
    while (aFile.Remaining() >= 8)
    {
      uint32_t locId = 0;
      KF_LwoCursor locChunk;
      aFailure.myPos = aFile.myPos;
      if (!aFile.NextChunk(true, locId, locChunk))
      {
        aFailure.myId = locId;
        KC_ERROR("LightWave chunk %08X at %u runs past the end of the file", locId, aFailure.myPos);
        return false;
      }
      aFailure.myId = locId;
      bool locOk = true;
      switch (locId)
      {
      case KC_MakeTag("PNTS"): locOk = locReadRawPoints(locChunk, locLayer); break;
      case KC_MakeTag("POLS"): locOk = locReadRawPolygons(locChunk, locLayer); break;
      case KC_MakeTag("TAGS"): locOk = locReadTags(locChunk, anObject->myTags); break;
      case KC_MakeTag("PTAG"): locOk = locReadRawPolygonTags(locChunk, locLayer); break;
      default: break;
      }
      if (!locOk)
      {
        aFailure.myPos = locChunk.myPos;
        KC_ERROR("Bad LightWave chunk %c%c%c%c at file position %u", (char)(locId >> 24), (char)(locId >> 16),
                 (char)(locId >> 8), (char)locId, aFailure.myPos);
        return false;
      }
    }
    // All geometry went into the one layer, however many LAYR chunks the file has.
    anObject->myNrOfLayers = 1;
    return true;
  }

  // Checks the 12-byte header, accepting LWO2 only, and reads the raw chunks. Nothing is derived
  // afterwards: no normals, boxes, surface links or reference lists.
  KF_LwoObject* locLoadRaw(const uint8_t* someData, uint32_t aSize, uint32_t* aFailId, int* aFailPos)
  {
    KF_LwoCursor locFile{someData, 0, someData ? aSize : 0, false};
    const uint32_t locFormId = locFile.U4();
    locFile.U4();
    const uint32_t locType = locFile.U4();
    if (locFile.myFailed || locFormId != locIdForm || locType != locIdLwo2)
    {
      KC_ERROR("Not a LightWave object (an IFF FORM of type LWO2)");
      // A bad header reports only a position. aFailId keeps whatever the caller put there, so it
      // should be initialized before the call.
      if (aFailPos)
        *aFailPos = 12;
      return nullptr;
    }
    KF_LwoObject* locObject = locNewObject();
    LoadFailure locFailure{0, 12};
    if (locObject && locReadRawChunks(locFile, locObject, locFailure))
      return locObject;
    KF_FreeLwoObject(locObject);
    if (aFailId)
      *aFailId = locFailure.myId;
    if (aFailPos)
      *aFailPos = (int)locFailure.myPos;
    return nullptr;
  }

  KF_LwoObject* locLoad(const uint8_t* someData, uint32_t aSize, uint32_t* aFailId, int* aFailPos, bool anOldOnly)
  {
    // A null pointer is treated as empty data: the header reads fail and the ordinary error path
    // is taken.
    KF_LwoCursor locFile{someData, 0, someData ? aSize : 0, false};
    const uint32_t locFormId = locFile.U4();
    const uint32_t locFormSize = locFile.U4();
    const uint32_t locType = locFile.U4();
    if (locFile.myFailed || locFormId != locIdForm || (locType != locIdLwo2 && locType != locIdLwob) ||
        (anOldOnly && locType != locIdLwob) || locFormSize < 4)
    {
      KC_ERROR("Not a LightWave object (an IFF FORM of type LWO2 or LWOB)");
      if (aFailPos)
        *aFailPos = 12;
      return nullptr;
    }
    // A FORM that claims more than the data is a cut-off file.
    if (locFormSize - 4 > aSize - 12)
    {
      KC_ERROR("LightWave FORM of %u bytes in a file of %u bytes", locFormSize, aSize);
      if (aFailId)
        *aFailId = locIdForm;
      if (aFailPos)
        *aFailPos = (int)aSize;
      return nullptr;
    }
    // The FORM's size counts from position 8, after the id and size fields: in a 100-byte file the
    // largest accepted size is 92, which ends at 100. Bytes beyond a shorter FORM are not read.
    KF_LwoCursor locForm{someData, 12, 8 + locFormSize, false};
    KF_LwoObject* locObject = locNewObject();
    LoadFailure locFailure{0, 12};
    KF_LwoObjectEnds locEnds;
    bool locOk = locObject != nullptr;
    if (locOk)
    {
      locOk = locType == locIdLwo2 ? locReadLwo2Chunks(locForm, locObject, locEnds, locFailure)
                                   : locReadLwobChunks(locForm, locObject, locEnds, locFailure);
      // Without any LAYR chunk the geometry went into the layer from locNewObject, which is
      // counted here.
      if (locOk && locObject->myNrOfLayers == 0)
        locObject->myNrOfLayers = 1;
      if (locType == locIdLwob)
        locObject->myNrOfLayers = 1;
      if (locOk)
      {
        // If completion fails, the report gives the end of the FORM, together with the id of the
        // last chunk read, which need not be the one at fault.
        locFailure.myPos = locForm.myPos;
        locOk = locCompleteLayers(locObject, locEnds);
      }
    }
    if (locOk)
      return locObject;
    KF_FreeLwoObject(locObject);
    if (aFailId)
      *aFailId = locFailure.myId;
    if (aFailPos)
      *aFailPos = (int)locFailure.myPos;
    return nullptr;
  }

  // Opens the file and passes its buffer to the raw or the full loader. A path that is null or
  // cannot be opened reports position 0 and leaves aFailId alone. With aRawFlag set, anOldOnly has
  // no effect.
  KF_LwoObject* locLoadFile(const char* aPath, uint32_t* aFailId, int* aFailPos, bool anOldOnly, bool aRawFlag)
  {
    KF_File locFile;
    if (!aPath || !locFile.Open(aPath, KF_File::OPEN_READ))
    {
      KC_ERROR("Could not open LightWave object %s", aPath ? aPath : "(null)");
      if (aFailPos)
        *aFailPos = 0;
      return nullptr;
    }
    KF_LwoObject* locObject = aRawFlag ? locLoadRaw(locFile.GetBuffer(), locFile.GetSize(), aFailId, aFailPos)
                                       : locLoad(locFile.GetBuffer(), locFile.GetSize(), aFailId, aFailPos, anOldOnly);
    if (!locObject)
      KC_ERROR("Failed to read LightWave object %s", aPath);
    return locObject;
  }
}

// Loads either format in full mode but only LWO2 in raw mode. Null means failure; otherwise the
// caller frees the result with KF_FreeLwoObject. aFailId and aFailPos may be null.
KF_LwoObject* KF_LoadLwoObject(const char* aPath, uint32_t* aFailId, int* aFailPos, KF_LwoReadMode aMode)
{
  return locLoadFile(aPath, aFailId, aFailPos, false, aMode == KF_LWO_READ_RAW);
}

// Takes LWOB only, always with the full load; an LWO2 file is refused as a bad header.
KF_LwoObject* KF_LoadLwobObject(const char* aPath, uint32_t* aFailId, int* aFailPos)
{
  return locLoadFile(aPath, aFailId, aFailPos, true, false);
}

// Runs the same loaders on data already in memory, so failures are reported as for a file, apart
// from the case of a file that does not open.
KF_LwoObject* KF_LoadLwoObjectFromMemory(const void* someData, uint32_t aSize, uint32_t* aFailId, int* aFailPos,
                                         KF_LwoReadMode aMode)
{
  if (aMode == KF_LWO_READ_RAW)
    return locLoadRaw((const uint8_t*)someData, aSize, aFailId, aFailPos);
  return locLoad((const uint8_t*)someData, aSize, aFailId, aFailPos, false);
}

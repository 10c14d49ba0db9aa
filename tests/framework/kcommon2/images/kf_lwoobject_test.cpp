#include "kf_lwoobject.h"

#include "kc_polygontriangulator.h"
#include "zav_damagedinput.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The fixtures are written by lwo_writer.py beside this test; the counts and
// bounds below are the ones `assimp info` reports for them (assimp turns the
// z axis around: its z range -3 .. 1 is our -1 .. 3) or, for the old format,
// the ones the writer put in.
namespace
{
  typedef std::vector<unsigned char> Bytes;

  std::string locFixture(const char* aName)
  {
    // Beside this source file.
    std::string locPath = ZAV_SOURCE_FILE;
    locPath.resize(locPath.find_last_of('/') + 1);
    return locPath + "data/" + aName;
  }

  Bytes locRead(const std::string& aPath)
  {
    std::ifstream locFile(aPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(locFile), std::istreambuf_iterator<char>());
  }

  KF_LwoLayer* locLayer(KF_LwoObject* anObject, int anIndex)
  {
    KF_LwoLayer* l = anObject->myLayers;
    while (l && anIndex-- > 0)
      l = l->myNext;
    return l;
  }

  int locTriangles(const KF_LwoLayer* aLayer)
  {
    int locCount = 0;
    for (int i = 0; i < aLayer->myPolygons.myCount; ++i)
    {
      const KF_LwoPolygon& p = aLayer->myPolygons.myPolygons[i];
      std::vector<int> locIndices;
      for (int v = 0; v < p.myNrOfVertices; ++v)
        locIndices.push_back(p.myVertices[v].myIndex);
      KC_PolygonTriangulator locTriangulator;
      KC_GrowingArray<int> locOutput(16, 16);
      locTriangulator.Triangulate(aLayer->myPoints.myPoints, sizeof(KF_LwoPoint), locIndices.data(),
                                  (int)locIndices.size(), locOutput, false);
      locCount += locOutput.Count() / 3;
    }
    return locCount;
  }

  uint32_t locId(const char* aTag)
  {
    return ((uint32_t)(unsigned char)aTag[0] << 24) | ((uint32_t)(unsigned char)aTag[1] << 16) |
           ((uint32_t)(unsigned char)aTag[2] << 8) | (uint32_t)(unsigned char)aTag[3];
  }
}

TEST(KF_LwoObject, TwoLayerObjectLoadsWithTheCountsAndBoundsOfTheCrossCheck)
{
  uint32_t locFailId = 0;
  int locFailPos = -1;
  KF_LwoObject* o = KF_LoadLwoObject(locFixture("two_layers.lwo").c_str(), &locFailId, &locFailPos);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->myNrOfLayers, 2);
  EXPECT_EQ(o->myTags.myCount, 2);
  EXPECT_EQ(o->myNrOfSurfaces, 2);  // assimp: 2 materials
  struct LayerCase
  {
    const char* name;
    int points, polygons, triangles;
    float box[6];
  };
  const LayerCase locCases[] = {
    {"cube", 8, 6, 12, {-1, -1, -1, 1, 1, 1}},
    {"flat", 8, 2, 4, {2, 0, 0, 8, 0, 3}},  // no BBOX chunk: computed from the points
  };
  int locAllTriangles = 0;
  for (int i = 0; i < 2; ++i)
  {
    KF_LwoLayer* l = locLayer(o, i);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->myName, locCases[i].name);
    EXPECT_EQ(l->myPoints.myCount, locCases[i].points);
    EXPECT_EQ(l->myPolygons.myCount, locCases[i].polygons);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(l->myBoundingBox[k], locCases[i].box[k]) << locCases[i].name << " " << k;
    EXPECT_EQ(locTriangles(l), locCases[i].triangles);
    locAllTriangles += locCases[i].triangles;
  }
  EXPECT_EQ(locAllTriangles, 16);  // assimp: 16 faces

  KF_LwoLayer* locCube = locLayer(o, 0);
  EXPECT_EQ(locLayer(o, 1)->myParent, 0);
  EXPECT_EQ(locCube->myParent, -1);
  // Surfaces: "Default" from its SURF chunk, "Stone" made with the defaults.
  const KF_LwoSurface* locDefault = locCube->myPolygons.myPolygons[0].mySurface;
  const KF_LwoSurface* locStone = locCube->myPolygons.myPolygons[5].mySurface;
  ASSERT_TRUE(locDefault && locStone);
  EXPECT_STREQ(locDefault->myName, "Default");
  EXPECT_EQ(locDefault->myColour[1], 0.25f);
  EXPECT_EQ(locDefault->myDiffuse.myValue, 0.75f);
  EXPECT_EQ(locDefault->myGlossiness.myValue, 0.4f);
  EXPECT_STREQ(locStone->myName, "Stone");
  EXPECT_EQ(locStone->myColour[0], 0.78431f);
  EXPECT_EQ(locStone->myDiffuse.myValue, 1.0f);
  // Derived data: normals, polygons per point, vertex map references.
  const KF_LwoPolygon& locBottom = locCube->myPolygons.myPolygons[0];
  EXPECT_EQ(locBottom.myNormal[2], 1.0f);  // (p1 - p0) x (pLast - p0)
  EXPECT_EQ(locCube->myPoints.myPoints[0].myNrOfPolygons, 3);
  EXPECT_EQ(locCube->myNrOfVertexMaps, 1);
  EXPECT_EQ(locCube->myPoints.myPoints[7].myNrOfVertexMaps, 1);
  EXPECT_EQ(locCube->myPoints.myPoints[7].myVertexMaps[0].myIndex, 7);
  // Smoothing angle 1 radian: the cube's 90-degree corners stay sharp.
  EXPECT_EQ(locBottom.myVertices[0].myNormal[2], 1.0f);
  KF_FreeLwoObject(o);
}

TEST(KF_LwoObject, AssimpReadsTheSameCountsAndBounds)
{
  // The LWO2 fixture as assimp's own reader sees it, read at test time.
  // (Debian's assimp refuses every LWOB file, so the old format is checked
  // against the writer's figures above only.)
  if (std::system("command -v assimp > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "assimp is not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  const std::string locOut = locDir.File("info.txt");
  ASSERT_EQ(std::system(("assimp info '" + locFixture("two_layers.lwo") + "' > '" + locOut + "' 2>&1").c_str()), 0);
  std::ifstream locInfo(locOut);
  int locFaces = -1, locMaterials = -1;
  float locMin[3] = {0, 0, 0}, locMax[3] = {0, 0, 0};
  bool locHaveMin = false, locHaveMax = false;
  for (std::string locLine; std::getline(locInfo, locLine);)
  {
    sscanf(locLine.c_str(), "Faces: %d", &locFaces);
    sscanf(locLine.c_str(), "Materials: %d", &locMaterials);
    if (sscanf(locLine.c_str(), "Minimum point (%f %f %f)", &locMin[0], &locMin[1], &locMin[2]) == 3)
      locHaveMin = true;
    if (sscanf(locLine.c_str(), "Maximum point (%f %f %f)", &locMax[0], &locMax[1], &locMax[2]) == 3)
      locHaveMax = true;
  }
  ASSERT_TRUE(locHaveMin && locHaveMax && locFaces >= 0 && locMaterials >= 0);

  KF_LwoObject* o = KF_LoadLwoObject(locFixture("two_layers.lwo").c_str(), nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->myNrOfSurfaces, locMaterials);
  int locTriangleCount = 0;
  float locBox[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
  for (const KF_LwoLayer* l = o->myLayers; l; l = l->myNext)
  {
    locTriangleCount += locTriangles(l);
    for (int k = 0; k < 3; ++k)
    {
      locBox[k] = std::min(locBox[k], l->myBoundingBox[k]);
      locBox[3 + k] = std::max(locBox[3 + k], l->myBoundingBox[3 + k]);
    }
  }
  EXPECT_EQ(locTriangleCount, locFaces);
  // assimp turns the z axis around.
  EXPECT_EQ(locBox[0], locMin[0]);
  EXPECT_EQ(locBox[1], locMin[1]);
  EXPECT_EQ(locBox[2], -locMax[2]);
  EXPECT_EQ(locBox[3], locMax[0]);
  EXPECT_EQ(locBox[4], locMax[1]);
  EXPECT_EQ(locBox[5], -locMin[2]);
  KF_FreeLwoObject(o);
}

TEST(KF_LwoObject, EmptyAndOldFormatObjects)
{
  KF_LwoObject* locEmpty = KF_LoadLwoObject(locFixture("empty.lwo").c_str(), nullptr, nullptr);
  ASSERT_NE(locEmpty, nullptr);
  EXPECT_EQ(locEmpty->myNrOfLayers, 1);
  EXPECT_EQ(locEmpty->myLayers->myPoints.myCount, 0);
  KF_FreeLwoObject(locEmpty);

  KF_LwoObject* o = KF_LoadLwoObject(locFixture("old_format.lwo").c_str(), nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->myNrOfLayers, 1);
  const KF_LwoLayer* l = o->myLayers;
  EXPECT_EQ(l->myPoints.myCount, 5);
  ASSERT_EQ(l->myPolygons.myCount, 3);  // the detail polygon reads as an ordinary one
  EXPECT_EQ(l->myPolygons.myPolygons[0].myType, locId("FACE"));
  EXPECT_EQ(l->myPolygons.myPolygons[1].mySurfaceTag, 1);  // surface number -2
  EXPECT_EQ(l->myPolygons.myPolygons[2].mySurfaceTag, 1);
  EXPECT_EQ(l->myBoundingBox[5], 3.0f);
  const KF_LwoSurface* locRed = l->myPolygons.myPolygons[0].mySurface;
  ASSERT_NE(locRed, nullptr);
  EXPECT_STREQ(locRed->myName, "Red");
  EXPECT_EQ(locRed->myColour[0], 1.0f);
  EXPECT_EQ(locRed->myColour[2], 0.2f);
  EXPECT_EQ(locRed->mySmoothingAngle, 1.56207f);
  EXPECT_EQ(locRed->mySidedness, 3);
  EXPECT_EQ(locRed->myDiffuse.myValue, 0.5f);
  EXPECT_FLOAT_EQ(locRed->myGlossiness.myValue, 64 * 0.04808987f);
  ASSERT_NE(locRed->myColourTextures, nullptr);
  EXPECT_EQ(locRed->myColourTextures->myType, locId("IMAP"));
  EXPECT_EQ(locRed->myColourTextures->myMapping.mySize[2], 3.0f);
  ASSERT_EQ(o->myNrOfClips, 1);
  EXPECT_STREQ(o->myClips->myName, "images/brick.tga");
  EXPECT_EQ(locRed->myColourTextures->myClip, o->myClips->myIndex);
  EXPECT_STREQ(l->myPolygons.myPolygons[1].mySurface->myName, "Blue");
  KF_FreeLwoObject(o);
}

TEST(KF_LwoObject, BadFilesAreRejectedWithoutReadingOutOfBounds)
{
  const Bytes locGood = locRead(locFixture("two_layers.lwo"));
  ASSERT_GT(locGood.size(), 100u);

  // Every truncation, with the FORM size left as it was: nothing loads beyond
  // the data (the sanitizer build checks every read).
  for (size_t n = 0; n < locGood.size(); ++n)
  {
    KF_LwoObject* o = KF_LoadLwoObjectFromMemory(locGood.data(), (uint32_t)n, nullptr, nullptr);
    EXPECT_EQ(o, nullptr) << n;
    KF_FreeLwoObject(o);
  }

  // Flipping any byte yields a load or a clean refusal.
  for (size_t i = 12; i < locGood.size(); ++i)
  {
    Bytes locBad = locGood;
    locBad[i] ^= 0xFF;
    KF_FreeLwoObject(KF_LoadLwoObjectFromMemory(locBad.data(), (uint32_t)locBad.size(), nullptr, nullptr));
  }

  // Not an object: fail position 12, the id left alone.
  Bytes locIlbm = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'};
  uint32_t locFailId = 77;
  int locFailPos = -1;
  EXPECT_EQ(KF_LoadLwoObjectFromMemory(locIlbm.data(), (uint32_t)locIlbm.size(), &locFailId, &locFailPos), nullptr);
  EXPECT_EQ(locFailPos, 12);
  EXPECT_EQ(locFailId, 77u);
  EXPECT_EQ(KF_LoadLwoObject(locFixture("missing.lwo").c_str(), nullptr, nullptr), nullptr);

  // A polygon tag naming the tag count, and a corner naming a missing point.
  auto locFind = [&](const char* aTag) {
    for (size_t i = 12; i + 4 <= locGood.size(); ++i)
      if (memcmp(&locGood[i], aTag, 4) == 0)
        return i;
    return (size_t)0;
  };
  struct Case
  {
    const char* name;
    size_t offset;  // of the byte pair to set
    unsigned char high, low;
    const char* failId;
  };
  const size_t locPtag = locFind("PTAG"), locPols = locFind("POLS");
  ASSERT_TRUE(locPtag && locPols);
  const Case locCases[] = {
    {"tag index equal to the tag count", locPtag + 8 + 4 + 2, 0, 2, "TAGS"},
    {"corner beyond the points", locPols + 8 + 4 + 2, 0, 8, "POLS"},
  };
  for (const Case& c : locCases)
  {
    Bytes locBad = locGood;
    locBad[c.offset] = c.high;
    locBad[c.offset + 1] = c.low;
    locFailPos = -1;
    locFailId = 0;
    EXPECT_EQ(KF_LoadLwoObjectFromMemory(locBad.data(), (uint32_t)locBad.size(), &locFailId, &locFailPos), nullptr)
      << c.name;
    EXPECT_GT(locFailPos, 12) << c.name;
  }
}

TEST(KF_LwoObject, EnvelopesEvaluateBetweenAndBeyondTheirKeys)
{
  KF_LwoKey locKeys[2] = {};
  locKeys[0].myTime = 0.0f;
  locKeys[0].myValue = 1.0f;
  locKeys[0].myShape = locId("LINE");
  locKeys[1].myTime = 2.0f;
  locKeys[1].myValue = 3.0f;
  locKeys[1].myShape = locId("LINE");
  locKeys[0].myNext = &locKeys[1];
  locKeys[1].myPrevious = &locKeys[0];
  KF_LwoEnvelope e = {};
  e.myKeys = locKeys;
  e.myNrOfKeys = 2;
  struct Case
  {
    int pre, post;
    float time, value;
  };
  const Case locCases[] = {
    {0, 0, 1.0f, 2.0f}, {0, 0, -1.0f, 0.0f}, {1, 1, -1.0f, 1.0f}, {1, 1, 5.0f, 3.0f}, {5, 5, 3.0f, 4.0f},
    {2, 2, 3.0f, 2.0f}, {4, 4, 3.0f, 4.0f}, {3, 3, 3.0f, 2.0f},  {3, 3, 2.5f, 2.5f},
  };
  for (const Case& c : locCases)
  {
    e.myPreBehaviour = c.pre;
    e.myPostBehaviour = c.post;
    EXPECT_NEAR(KF_EvaluateLwoEnvelope(&e, c.time), c.value, 1e-5f) << c.pre << " " << c.time;
  }
  locKeys[1].myShape = locId("STEP");
  EXPECT_EQ(KF_EvaluateLwoEnvelope(&e, 1.5f), 1.0f);
  locKeys[1].myShape = locId("TCB ");
  EXPECT_NEAR(KF_EvaluateLwoEnvelope(&e, 1.0f), 2.0f, 1e-5f);  // symmetric span: midpoint
  EXPECT_EQ(KF_EvaluateLwoEnvelope(nullptr, 1.0f), 0.0f);
}

namespace
{
  // Builders for hand-made objects: big-endian fields, chunks with 4-byte
  // sizes and sub-chunks with 2-byte sizes, odd sizes padded.
  struct LwoBytes
  {
    Bytes myBytes;

    LwoBytes& Tag(const char* aTag)
    {
      myBytes.insert(myBytes.end(), aTag, aTag + 4);
      return *this;
    }
    LwoBytes& U2(unsigned aValue)
    {
      myBytes.push_back((unsigned char)(aValue >> 8));
      myBytes.push_back((unsigned char)aValue);
      return *this;
    }
    LwoBytes& U4(uint32_t aValue)
    {
      return U2(aValue >> 16).U2(aValue & 0xFFFF);
    }
    LwoBytes& F4(float aValue)
    {
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      return U4(locBits);
    }
    LwoBytes& Name(const std::string& aName)
    {
      myBytes.insert(myBytes.end(), aName.begin(), aName.end());
      myBytes.push_back(0);
      if (myBytes.size() & 1)
        myBytes.push_back(0);
      return *this;
    }
    LwoBytes& Raw(const Bytes& someBytes)
    {
      myBytes.insert(myBytes.end(), someBytes.begin(), someBytes.end());
      return *this;
    }
    LwoBytes& Chunk(const char* aTag, const LwoBytes& aBody)
    {
      Tag(aTag).U4((uint32_t)aBody.myBytes.size()).Raw(aBody.myBytes);
      if (aBody.myBytes.size() & 1)
        myBytes.push_back(0);
      return *this;
    }
    LwoBytes& Sub(const char* aTag, const LwoBytes& aBody)
    {
      Tag(aTag).U2((unsigned)aBody.myBytes.size()).Raw(aBody.myBytes);
      if (aBody.myBytes.size() & 1)
        myBytes.push_back(0);
      return *this;
    }
  };

  Bytes locForm(const char* aType, const LwoBytes& someChunks)
  {
    LwoBytes locBody;
    locBody.Tag(aType).Raw(someChunks.myBytes);
    LwoBytes locFile;
    locFile.Chunk("FORM", locBody);
    return locFile.myBytes;
  }

  KF_LwoObject* locLoadBytes(const Bytes& someBytes)
  {
    return KF_LoadLwoObjectFromMemory(someBytes.data(), (uint32_t)someBytes.size(), nullptr, nullptr);
  }

  // The list links agree in both directions and the list has aCount records.
  template <class T>
  void locExpectLinked(const T* aList, int aCount)
  {
    int locCount = 0;
    const T* locPrevious = nullptr;
    for (const T* t = aList; t; t = t->myNext)
    {
      ASSERT_EQ(t->myPrevious, locPrevious) << locCount;
      locPrevious = t;
      ++locCount;
    }
    EXPECT_EQ(locCount, aCount);
  }
}

TEST(KF_LwoObject, SixtyThousandSurfacesAndAHundredTwentyThousandKeysReadInOrder)
{
  // Every polygon names its own surface; two more tags of one name have no
  // SURF chunk and share one default surface, made when first used.
  const int locSurfaces = 60000;
  LwoBytes locTags;
  for (int i = 0; i < locSurfaces; ++i)
    locTags.Name("s" + std::to_string(i));
  locTags.Name("late").Name("late");
  LwoBytes locChunks;
  locChunks.Chunk("TAGS", locTags);
  locChunks.Chunk("PNTS", LwoBytes().F4(0).F4(0).F4(0).F4(1).F4(0).F4(0).F4(0).F4(0).F4(1));
  LwoBytes locPolygons;
  locPolygons.Tag("FACE");
  for (int i = 0; i < locSurfaces + 2; ++i)
    locPolygons.U2(3).U2(0).U2(1).U2(2);
  locChunks.Chunk("POLS", locPolygons);
  LwoBytes locPtags;
  locPtags.Tag("SURF");
  for (int i = 0; i < locSurfaces + 2; ++i)
  {
    // Polygon indices from 0xFF00 on take the 4-byte form.
    if (i < 0xFF00)
      locPtags.U2((unsigned)i);
    else
      locPtags.U4(0xFF000000u | (uint32_t)i);
    locPtags.U2((unsigned)(i < locSurfaces ? i : (i == locSurfaces ? locSurfaces + 1 : locSurfaces)));
  }
  locChunks.Chunk("PTAG", locPtags);
  for (int i = 0; i < locSurfaces; ++i)
    locChunks.Chunk("SURF", LwoBytes().Name("s" + std::to_string(i)).Name("").Sub("DIFF", LwoBytes().F4((float)i).U2(0)));

  // One envelope: keys at 0, 1, 2 ... then one at an earlier time and one at
  // the time of key 5, each followed by a SPAN for it.
  const int locKeys = 120000;
  LwoBytes locEnvelope;
  locEnvelope.U2(1);
  for (int i = 0; i < locKeys; ++i)
    locEnvelope.Sub("KEY ", LwoBytes().F4((float)i).F4((float)(2 * i)));
  locEnvelope.Sub("KEY ", LwoBytes().F4(-1.0f).F4(-5.0f)).Sub("SPAN", LwoBytes().Tag("LINE"));
  locEnvelope.Sub("KEY ", LwoBytes().F4(5.0f).F4(-7.0f)).Sub("SPAN", LwoBytes().Tag("STEP"));
  locChunks.Chunk("ENVL", locEnvelope);

  KF_LwoObject* o = locLoadBytes(locForm("LWO2", locChunks));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->myNrOfSurfaces, locSurfaces + 1);
  locExpectLinked(o->mySurfaces, locSurfaces + 1);
  int i = 0;
  const KF_LwoSurface* locLast = nullptr;
  for (const KF_LwoSurface* s = o->mySurfaces; s; s = s->myNext, ++i)
  {
    if (i < locSurfaces && (i % 997 == 0 || i == locSurfaces - 1))
    {
      EXPECT_EQ(s->myName, "s" + std::to_string(i));
      EXPECT_EQ(s->myDiffuse.myValue, (float)i);
    }
    locLast = s;
  }
  ASSERT_NE(locLast, nullptr);
  EXPECT_STREQ(locLast->myName, "late");
  EXPECT_EQ(locLast->myDiffuse.myValue, 1.0f);  // the default surface
  const KF_LwoPolygonList& l = o->myLayers->myPolygons;
  ASSERT_EQ(l.myCount, locSurfaces + 2);
  for (int p = 0; p < locSurfaces; p += 1009)
    EXPECT_EQ(l.myPolygons[p].mySurface->myName, "s" + std::to_string(p));
  EXPECT_EQ(l.myPolygons[locSurfaces].mySurface, locLast);
  EXPECT_EQ(l.myPolygons[locSurfaces + 1].mySurface, locLast);

  ASSERT_EQ(o->myNrOfEnvelopes, 1);
  const KF_LwoEnvelope* e = o->myEnvelopes;
  EXPECT_EQ(e->myNrOfKeys, locKeys + 2);
  locExpectLinked(e->myKeys, locKeys + 2);
  const KF_LwoKey* k = e->myKeys;
  EXPECT_EQ(k->myTime, -1.0f);
  EXPECT_EQ(k->myShape, locId("LINE"));
  k = k->myNext;
  for (int n = 0; n <= 5; ++n, k = k->myNext)
  {
    EXPECT_EQ(k->myTime, (float)n);
    EXPECT_EQ(k->myValue, (float)(2 * n));
  }
  // Equal times keep the reading order: the late key follows the first 5.
  EXPECT_EQ(k->myTime, 5.0f);
  EXPECT_EQ(k->myValue, -7.0f);
  EXPECT_EQ(k->myShape, locId("STEP"));
  float locTime = k->myTime;
  for (k = k->myNext; k; k = k->myNext)
  {
    EXPECT_LE(locTime, k->myTime);
    locTime = k->myTime;
  }
  EXPECT_EQ(locTime, (float)(locKeys - 1));
  EXPECT_NEAR(KF_EvaluateLwoEnvelope(e, 1000.5f), 2001.0f, 1e-3f);
  KF_FreeLwoObject(o);
}

TEST(KF_LwoObject, BlocksFollowTheirOrdinalsAndOldSurfacesTheirReadingOrder)
{
  // Texture blocks of one channel and shaders, read out of order: each goes
  // after the blocks with an equal or smaller ordinal. The opacity tells
  // which block is which.
  auto locBlock = [](const char* anOrdinal, float anOpacity) {
    LwoBytes locHeader;
    locHeader.Name(anOrdinal).Sub("CHAN", LwoBytes().Tag("COLR")).Sub("OPAC", LwoBytes().U2(0).F4(anOpacity).U2(0));
    return LwoBytes().Sub("BLOK", LwoBytes().Sub("IMAP", locHeader));
  };
  auto locShader = [](const char* anOrdinal, const char* aName) {
    LwoBytes locHeader;
    locHeader.Name(anOrdinal);
    return LwoBytes().Sub("BLOK", LwoBytes().Sub("SHDR", locHeader).Sub("FUNC", LwoBytes().Name(aName)));
  };
  LwoBytes locSurface;
  locSurface.Name("Stone").Name("");
  locSurface.Raw(locBlock("\x90", 1.0f).myBytes).Raw(locBlock("\x80", 2.0f).myBytes);
  locSurface.Raw(locBlock("\x80", 3.0f).myBytes).Raw(locBlock("\x70", 4.0f).myBytes);
  locSurface.Raw(locShader("\x85", "late").myBytes).Raw(locShader("\x81", "early").myBytes);
  LwoBytes locChunks;
  locChunks.Chunk("SURF", locSurface);
  KF_LwoObject* o = locLoadBytes(locForm("LWO2", locChunks));
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->myNrOfSurfaces, 1);
  const KF_LwoSurface* s = o->mySurfaces;
  locExpectLinked(s->myColourTextures, 4);
  std::vector<float> locOrder;
  for (const KF_LwoTexture* t = s->myColourTextures; t; t = t->myNext)
    locOrder.push_back(t->myOpacity);
  EXPECT_EQ(locOrder, (std::vector<float>{4.0f, 2.0f, 3.0f, 1.0f}));
  ASSERT_EQ(s->myNrOfShaders, 2);
  locExpectLinked(s->myShaders, 2);
  EXPECT_STREQ(s->myShaders->myName, "early");
  EXPECT_STREQ(s->myShaders->myNext->myName, "late");
  KF_FreeLwoObject(o);

  // The old form keeps textures and shaders in the order read; SDAT belongs
  // to the last shader read; each image name makes a clip, in order.
  LwoBytes locOld;
  locOld.Name("Red");
  locOld.Sub("CTEX", LwoBytes().Name("Planar Image Map")).Sub("TIMG", LwoBytes().Name("one.tga"));
  locOld.Sub("CTEX", LwoBytes().Name("Fractal Noise")).Sub("RIMG", LwoBytes().Name("two.tga"));
  locOld.Sub("SHDR", LwoBytes().Name("first")).Sub("SHDR", LwoBytes().Name("second"));
  locOld.Sub("SDAT", LwoBytes().U2(0x4142));
  LwoBytes locOldChunks;
  locOldChunks.Chunk("SRFS", LwoBytes().Name("Red"));
  locOldChunks.Chunk("SURF", locOld);
  o = locLoadBytes(locForm("LWOB", locOldChunks));
  ASSERT_NE(o, nullptr);
  s = o->mySurfaces;
  ASSERT_NE(s, nullptr);
  locExpectLinked(s->myColourTextures, 2);
  EXPECT_EQ(s->myColourTextures->myType, locId("IMAP"));
  EXPECT_EQ(s->myColourTextures->myProjection, 0);
  EXPECT_STREQ(s->myColourTextures->myNext->myFunctionName, "Fractal Noise");
  locExpectLinked(s->myShaders, 2);
  EXPECT_STREQ(s->myShaders->myName, "first");
  EXPECT_EQ(s->myShaders->myDataSize, 0);
  ASSERT_EQ(s->myShaders->myNext->myDataSize, 2);
  EXPECT_EQ(s->myShaders->myNext->myData[0], 0x41);
  ASSERT_EQ(o->myNrOfClips, 2);
  locExpectLinked(o->myClips, 2);
  EXPECT_STREQ(o->myClips->myName, "one.tga");
  EXPECT_STREQ(o->myClips->myNext->myName, "two.tga");
  EXPECT_EQ(s->myColourTextures->myClip, o->myClips->myIndex);
  KF_FreeLwoObject(o);
}

TEST(KF_LwoObject, DamagedObjectsAreReadOrRefusedWithAnError)
{
  // Beside the two fixtures, an object with envelopes, a clip, texture
  // blocks, a shader and a vertex map.
  LwoBytes locChunks;
  locChunks.Chunk("TAGS", LwoBytes().Name("Stone"));
  locChunks.Chunk("PNTS", LwoBytes().F4(0).F4(0).F4(0).F4(1).F4(0).F4(0).F4(0).F4(0).F4(1));
  locChunks.Chunk("POLS", LwoBytes().Tag("FACE").U2(3).U2(0).U2(1).U2(2));
  locChunks.Chunk("VMAP", LwoBytes().Tag("TXUV").U2(2).Name("uv").U2(0).F4(0).F4(0).U2(2).F4(1).F4(1));
  locChunks.Chunk("SURF", LwoBytes().Name("Stone").Name("").Sub("SMAN", LwoBytes().F4(1.0f))
                            .Sub("BLOK", LwoBytes().Sub("IMAP", LwoBytes().Name("\x80").Sub("CHAN", LwoBytes().Tag("COLR")))
                                           .Sub("IMAG", LwoBytes().U2(1)))
                            .Sub("BLOK", LwoBytes().Sub("SHDR", LwoBytes().Name("\x80")).Sub("FUNC", LwoBytes().Name("f"))));
  locChunks.Chunk("CLIP", LwoBytes().U4(1).Sub("STIL", LwoBytes().Name("a.tga"))
                            .Sub("IFLT", LwoBytes().Name("blur").U2(0).U2(7)));
  locChunks.Chunk("ENVL", LwoBytes().U2(1).Sub("PRE ", LwoBytes().U2(2)).Sub("KEY ", LwoBytes().F4(1).F4(2))
                            .Sub("SPAN", LwoBytes().Tag("TCB ").F4(0).F4(0).F4(0)).Sub("KEY ", LwoBytes().F4(0).F4(5))
                            .Sub("SPAN", LwoBytes().Tag("BEZ2").F4(0.1f).F4(0).F4(0.1f).F4(0))
                            .Sub("CHAN", LwoBytes().Name("noise").U2(0)));
  const Bytes locRich = locForm("LWO2", locChunks);
  KF_LwoObject* locRichObject = locLoadBytes(locRich);
  ASSERT_NE(locRichObject, nullptr);
  EXPECT_EQ(locRichObject->myNrOfEnvelopes, 1);
  EXPECT_EQ(locRichObject->myNrOfClips, 1);
  KF_FreeLwoObject(locRichObject);

  ZavDamageTally locTally;
  for (const char* locName : {"two_layers.lwo", "old_format.lwo", "rich"})
  {
    const Bytes locFile = strcmp(locName, "rich") == 0 ? locRich : locRead(locFixture(locName));
    ASSERT_GT(locFile.size(), 12u) << locName;
    const std::string locGood(locFile.begin(), locFile.end());
    ZavForEachDamagedCopy(locGood, 256, 3000, [&locTally](const std::string& aBad, const std::string& aWhat) {
      ++locTally.myTried;
      ZavDebugCapture locLog;
      KF_LwoObject* o = KF_LoadLwoObjectFromMemory(aBad.data(), (uint32_t)aBad.size(), nullptr, nullptr);
      if (!o)
      {
        ++locTally.myRefused;
        EXPECT_FALSE(locLog.Errors().empty()) << aWhat;
        return;
      }
      ++locTally.myAccepted;
      // Everything the object links to is in place.
      for (const KF_LwoLayer* l = o->myLayers; l; l = l->myNext)
        for (int i = 0; i < l->myPolygons.myCount; ++i)
        {
          const KF_LwoPolygon& p = l->myPolygons.myPolygons[i];
          ASSERT_NE(p.mySurface, nullptr) << aWhat;
          for (int v = 0; v < p.myNrOfVertices; ++v)
            ASSERT_LT(p.myVertices[v].myIndex, l->myPoints.myCount) << aWhat;
        }
      for (const KF_LwoEnvelope* e = o->myEnvelopes; e; e = e->myNext)
        for (float t : {-3.0f, 0.5f, 4.0f})
          KF_EvaluateLwoEnvelope(e, t);
      KF_FreeLwoObject(o);
    });
  }
  locTally.Print("LightWave object reader");
  EXPECT_GT(locTally.myRefused, 0);
  EXPECT_GT(locTally.myAccepted, 0);
}

TEST(KF_LwoObject, RegressionInputs)
{
  // Objects without points or triangles load; the height objects refuse them.
  for (const char* locName : {"lwo/no_points.lwo", "lwo/no_triangles.lwo"})
  {
    KF_LwoObject* o = KF_LoadLwoObject(ZavRegressionFile(locName).c_str(), nullptr, nullptr);
    ASSERT_NE(o, nullptr) << locName;
    EXPECT_EQ(o->myNrOfLayers, 1);
    KF_FreeLwoObject(o);
  }
  // Keys read at 3, 1, 2, 1, 0 come out ordered, the two at 1 in reading order.
  KF_LwoObject* o = KF_LoadLwoObject(ZavRegressionFile("lwo/unordered_envelope_keys.lwo").c_str(), nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->myNrOfEnvelopes, 1);
  locExpectLinked(o->myEnvelopes->myKeys, 5);
  std::vector<float> locTimes;
  for (const KF_LwoKey* k = o->myEnvelopes->myKeys; k; k = k->myNext)
    locTimes.push_back(k->myTime);
  EXPECT_EQ(locTimes, (std::vector<float>{0, 1, 1, 2, 3}));
  KF_FreeLwoObject(o);
}

namespace
{
  // Big-endian pieces of a hand-made object.
  void locPut16(Bytes& anOut, uint32_t aValue)
  {
    anOut.push_back((unsigned char)(aValue >> 8));
    anOut.push_back((unsigned char)aValue);
  }

  void locPut32(Bytes& anOut, uint32_t aValue)
  {
    locPut16(anOut, aValue >> 16);
    locPut16(anOut, aValue & 0xFFFF);
  }

  void locPutFloat(Bytes& anOut, float aValue)
  {
    uint32_t locBits;
    memcpy(&locBits, &aValue, sizeof(locBits));
    locPut32(anOut, locBits);
  }

  void locPutChunk(Bytes& anOut, const char* anId, const Bytes& aBody)
  {
    locPut32(anOut, locId(anId));
    locPut32(anOut, (uint32_t)aBody.size());
    anOut.insert(anOut.end(), aBody.begin(), aBody.end());
    if (aBody.size() & 1)
      anOut.push_back(0);
  }

  Bytes locPoints(const std::vector<float>& someCoordinates)
  {
    Bytes locBody;
    for (float locValue : someCoordinates)
      locPutFloat(locBody, locValue);
    return locBody;
  }

  // Polygons of the given type, each as its corner count word and indices.
  Bytes locPolygons(const char* aType, const std::vector<std::vector<uint32_t>>& somePolygons)
  {
    Bytes locBody;
    locPut32(locBody, locId(aType));
    for (const std::vector<uint32_t>& locPolygon : somePolygons)
    {
      locPut16(locBody, (uint32_t)locPolygon.size());
      for (uint32_t locIndex : locPolygon)
        locPut16(locBody, locIndex);
    }
    return locBody;
  }

  Bytes locPolygonTags(const char* aType, const std::vector<std::pair<uint32_t, uint32_t>>& somePairs)
  {
    Bytes locBody;
    locPut32(locBody, locId(aType));
    for (const auto& locPair : somePairs)
    {
      locPut16(locBody, locPair.first);
      locPut16(locBody, locPair.second);
    }
    return locBody;
  }

  Bytes locForm(const Bytes& someChunks, uint32_t aClaimedSize)
  {
    Bytes locFile;
    locPut32(locFile, locId("FORM"));
    locPut32(locFile, aClaimedSize);
    locPut32(locFile, locId("LWO2"));
    locFile.insert(locFile.end(), someChunks.begin(), someChunks.end());
    return locFile;
  }
}

// The raw reading keeps the geometry as the file stores it: the points of
// both layers in one list (a not-a-number coordinate included), 2-byte
// corner indices that count over the whole file (0xFF00 is an index, not the
// start of a 4-byte one), only FACE polygons, a PART tag as a surface tag
// and -1 for an untagged polygon; the FORM's size and the odd bytes at the
// end are passed over. The full reading refuses the same bytes.
TEST(KF_LwoObject, RawReadingKeepsTheGeometryAsStored)
{
  const float locNan = std::nanf("");
  Bytes locChunks;
  Bytes locLayer;
  locPut16(locLayer, 0);
  locPut16(locLayer, 0);
  for (int i = 0; i < 3; ++i)
    locPutFloat(locLayer, 0.0f);
  locPut16(locLayer, 0);  // an empty name
  Bytes locTags = {'w', 'o', 'o', 'd', 0, 0, 'c', 'i', 't', 'y', 0, 0};
  locPutChunk(locChunks, "TAGS", locTags);
  locPutChunk(locChunks, "LAYR", locLayer);
  locPutChunk(locChunks, "PNTS", locPoints({0, 0, 0, 0, 0, 3, 3, 0, 3, 3, 0, 0}));
  locPutChunk(locChunks, "POLS", locPolygons("FACE", {{0, 1, 2, 3}}));
  locPutChunk(locChunks, "LAYR", locLayer);
  locPutChunk(locChunks, "PNTS", locPoints({6, locNan, 0, 6, 1, 3}));
  locPutChunk(locChunks, "POLS", locPolygons("CURV", {{0, 1}}));
  locPutChunk(locChunks, "POLS", locPolygons("FACE", {{4, 5, 0xFF00, 1}, {2, 3, 4}}));
  locPutChunk(locChunks, "PTAG", locPolygonTags("PART", {{1, 1}}));
  const Bytes locFile = locForm(locChunks, 7);
  Bytes locWithTail = locFile;
  locWithTail.insert(locWithTail.end(), {1, 2, 3});

  EXPECT_EQ(KF_LoadLwoObjectFromMemory(locWithTail.data(), (uint32_t)locWithTail.size(), nullptr, nullptr), nullptr);
  KF_LwoObject* o = KF_LoadLwoObjectFromMemory(locWithTail.data(), (uint32_t)locWithTail.size(), nullptr, nullptr,
                                               KF_LWO_READ_RAW);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->myNrOfLayers, 1);
  ASSERT_EQ(o->myTags.myCount, 2);
  EXPECT_STREQ(o->myTags.myTags[1], "city");
  const KF_LwoLayer& l = *o->myLayers;
  ASSERT_EQ(l.myPoints.myCount, 6);
  EXPECT_EQ(l.myPoints.myPoints[3].myPosition[0], 3.0f);
  EXPECT_TRUE(std::isnan(l.myPoints.myPoints[4].myPosition[1]));
  ASSERT_EQ(l.myPolygons.myCount, 3);
  const int locExpected[3][4] = {{0, 1, 2, 3}, {4, 5, 0xFF00, 1}, {2, 3, 4, -1}};
  const int locTagsExpected[3] = {-1, 1, -1};
  for (int p = 0; p < 3; ++p)
  {
    const KF_LwoPolygon& locPolygon = l.myPolygons.myPolygons[p];
    EXPECT_EQ(locPolygon.myNrOfVertices, p == 2 ? 3 : 4) << p;
    EXPECT_EQ(locPolygon.mySurfaceTag, locTagsExpected[p]) << p;
    for (int k = 0; k < locPolygon.myNrOfVertices; ++k)
      EXPECT_EQ(locPolygon.myVertices[k].myIndex, locExpected[p][k]) << p << " " << k;
  }
  KF_FreeLwoObject(o);

  // Every truncation and every flipped byte loads or is refused cleanly (the
  // sanitizer build checks every read); a cut inside a chunk is refused, fewer than 8 bytes of a
  // chunk's head at the end are passed over.
  for (size_t n = 0; n < locFile.size(); ++n)
    KF_FreeLwoObject(KF_LoadLwoObjectFromMemory(locFile.data(), (uint32_t)n, nullptr, nullptr, KF_LWO_READ_RAW));
  for (size_t i = 12; i < locFile.size(); ++i)
  {
    Bytes locBad = locFile;
    locBad[i] ^= 0xFF;
    KF_FreeLwoObject(KF_LoadLwoObjectFromMemory(locBad.data(), (uint32_t)locBad.size(), nullptr, nullptr, KF_LWO_READ_RAW));
  }
  EXPECT_EQ(KF_LoadLwoObjectFromMemory(locFile.data(), (uint32_t)locFile.size() - 5, nullptr, nullptr, KF_LWO_READ_RAW),
            nullptr);

  // Refused: a polygon tag past the polygons read so far, a cut-off polygon,
  // an old-format object.
  struct Case
  {
    const char* myWhat;
    Bytes myChunks;
    const char* myType;
  };
  Bytes locLateTag, locCutPolygon, locOld;
  locPutChunk(locLateTag, "PTAG", locPolygonTags("SURF", {{0, 0}}));
  locPutChunk(locLateTag, "POLS", locPolygons("FACE", {{0, 0, 0, 0}}));
  const Bytes locWhole = locPolygons("FACE", {{0, 1, 2, 3}});
  locPutChunk(locCutPolygon, "POLS", Bytes(locWhole.begin(), locWhole.begin() + 12));
  const Case locCases[] = {
    {"a tag before its polygon", locLateTag, "LWO2"},
    {"a cut-off polygon", locCutPolygon, "LWO2"},
    {"an old-format object", locCutPolygon, "LWOB"},
  };
  for (const Case& c : locCases)
  {
    Bytes locBad = locForm(c.myChunks, (uint32_t)c.myChunks.size() + 4);
    memcpy(&locBad[8], c.myType, 4);
    int locFailPos = -1;
    EXPECT_EQ(KF_LoadLwoObjectFromMemory(locBad.data(), (uint32_t)locBad.size(), nullptr, &locFailPos, KF_LWO_READ_RAW),
              nullptr)
      << c.myWhat;
    EXPECT_GE(locFailPos, 12) << c.myWhat;
  }
}

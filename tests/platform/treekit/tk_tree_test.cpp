// The tree generator: model text reading, deterministic geometry, level
// strips as prefixes, leaf tables, billboards, instances; each branch level
// written as OBJ is read back by assimp with the triangles its strip implies.
#include "tk_tree.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
  // The tests count on these numbers: leaf_clusters 6 sizes the corner table, leaf_lods 4 gives
  // the leaf levels, branch_levels 2 gives three branch levels and height 14 sets the box limits.
  // Change one and the matching expectations must follow. The text also mixes line ends, a comment
  // line and a comment after a value, so loading it exercises the reader as well.
  const char ourOak[] =
    "ztree 1\n"
    "# a broad tree\n"
    "height 14\r\n"
    "height_variance 2\n"
    "trunk_radius 0.5\n"
    "trunk_sides 8\n"
    "trunk_segments 6\n"
    "branch_levels 2\n"
    "branches 6\n"
    "branch_length 0.5\n"
    "branch_angle 55\n"
    "fronds 10\n"
    "frond_size 2\n"
    "leaf_clusters 6\n"
    "leaves 120   # cards\n"
    "leaf_size 1.1\n"
    "leaf_lods 4\n"
    "seed 7\n"
    "branch_texture bark_oak.tga\n"
    "leaf_texture leaves_oak.tga\n";

  // Loads and computes in one go, always with seed 1, and gives null when either step fails, so
  // callers assert on the pointer first. The size is passed separately and callers give sizeof
  // minus one, which leaves out the terminating zero. An aHeight of 0 or less means the model's
  // own height.
  std::unique_ptr<TK_Tree> LoadAndCompute(const char* aText, size_t aSize, float aHeight = 0.0f)
  {
    auto locTree = std::make_unique<TK_Tree>();
    if (!locTree->LoadTree(aText, aSize))
      return nullptr;
    float locSize, locVariance;
    locTree->GetTreeSize(locSize, locVariance);
    // The size has to be set between the load, which supplies the model's height, and the compute,
    // which uses it. The variance read above is dropped for 0, so the height asked for is not left
    // to chance.
    locTree->SetTreeSize(aHeight > 0.0f ? aHeight : locSize, 0.0f);
    if (!locTree->Compute(nullptr, 1, true))
      return nullptr;
    return locTree;
  }

  // Everything a tree delivers, flattened, to compare two computes.
  std::vector<float> Fingerprint(const TK_Tree& aTree)
  {
    // The result is compared with exact equality, float by float, so even a difference in the last
    // bit counts as another tree. The counts go in ahead of the data they describe, so a change in
    // size shows up as well as a change in value.
    std::vector<float> locOut;
    float locBox[6];
    aTree.GetBoundingBox(locBox);
    locOut.insert(locOut.end(), locBox, locBox + 6);
    for (int locLevel = 0; locLevel < aTree.GetNumBranchLodLevels(); ++locLevel)
    {
      TK_Geometry locGeometry;
      // The branch level count drives the loop and the same number is used for all three parts;
      // for the oak that is 0, 1 and 2.
      aTree.GetGeometry(locGeometry, TK_PART_ALL, locLevel, locLevel, locLevel);
      for (const TK_StripGeometry* locPart : {&locGeometry.myBranches, &locGeometry.myFronds})
      {
        locOut.push_back((float)locPart->myVertexCount);
        locOut.push_back((float)locPart->myStripLength);
        if (locPart->myVertexCount)
        {
          locOut.insert(locOut.end(), locPart->myPositions, locPart->myPositions + 3 * locPart->myVertexCount);
          locOut.insert(locOut.end(), locPart->myTexCoords, locPart->myTexCoords + 2 * locPart->myVertexCount);
        }
        // The 16-bit indices become floats without loss, since a float holds whole numbers exactly
        // up to 2^24.
        for (int i = 0; i < locPart->myStripLength; ++i)
          locOut.push_back(locPart->myStrip[i]);
      }
      locOut.push_back((float)locGeometry.myLeaves.myLeafCount);
      for (int i = 0; i < locGeometry.myLeaves.myLeafCount * 3; ++i)
        locOut.push_back(locGeometry.myLeaves.myCentres[i]);
    }
    int locFloats = 0;
    const float* locTable = aTree.GetLeafBillboardTable(locFloats);
    locOut.insert(locOut.end(), locTable, locTable + locFloats);
    return locOut;
  }

  // A strip of n indices describes n - 2 triangles, and one that repeats an index has no area. The
  // strip 0 1 2 2 3 3 4 5 has six windows of three, of which just 0 1 2 and 3 4 5 count, so the
  // result is 2. Fewer than three indices give 0. Indices are compared, not positions.
  int NonDegenerateTriangles(const uint16_t* aStrip, int aLength)
  {
    int locCount = 0;
    for (int i = 2; i < aLength; ++i)
      if (aStrip[i] != aStrip[i - 1] && aStrip[i] != aStrip[i - 2] && aStrip[i - 1] != aStrip[i - 2])
        ++locCount;
    return locCount;
  }

  // The strip as OBJ triangles, alternate ones flipped so that all keep
  // one winding; degenerate ones left out.
  void WriteObj(const std::string& aPath, const TK_StripGeometry& aPart)
  {
    std::ofstream locOut(aPath);
    // The whole vertex array is written at each level, including vertices that a coarser strip no
    // longer uses, so the strip's indices stay valid as they are.
    for (int i = 0; i < aPart.myVertexCount; ++i)
      locOut << "v " << aPart.myPositions[3 * i] << ' ' << aPart.myPositions[3 * i + 1] << ' '
             << aPart.myPositions[3 * i + 2] << '\n';
    const uint16_t* s = aPart.myStrip;
    for (int i = 2; i < aPart.myStripLength; ++i)
    {
      if (s[i] == s[i - 1] || s[i] == s[i - 2] || s[i - 1] == s[i - 2])
        continue;
      // OBJ counts vertices from 1, hence the added ones. The flip goes by the place in the strip,
      // and skipped triangles still advance i. For 0 1 2 3 the faces are 1 2 3 at i = 2 and,
      // swapped, 3 2 4 at i = 3.
      int a = s[i - 2] + 1, b = s[i - 1] + 1, c = s[i] + 1;
      if (i & 1)
        std::swap(a, b);
      locOut << "f " << a << ' ' << b << ' ' << c << '\n';
    }
  }

  // Finds the first place where the label is followed by white space and digits: "Faces:  120"
  // gives 120. The label goes into the pattern unescaped, so characters special to regular
  // expressions would act as such. A missing label gives -1, which no real count can equal.
  int NumberAfter(const std::string& aText, const char* aLabel)
  {
    std::smatch locMatch;
    std::regex locPattern(std::string(aLabel) + "\\s+(\\d+)");
    if (!std::regex_search(aText, locMatch, locPattern))
      return -1;
    return std::stoi(locMatch[1]);
  }
}

TEST(TreeKit, ComputeIsTheSameOnEveryRun)
{
  auto locFirst = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locFirst);
  // Another tree computed in between with other settings must not change
  // what the same model and seed give.
  auto locOther = LoadAndCompute(ourOak, sizeof(ourOak) - 1, 30.0f);
  ASSERT_TRUE(locOther);
  auto locSecond = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locSecond);
  EXPECT_EQ(Fingerprint(*locFirst), Fingerprint(*locSecond));
  EXPECT_NE(Fingerprint(*locFirst), Fingerprint(*locOther));

  // A second seed gives another tree from the same model.
  TK_Tree locSeeded;
  ASSERT_TRUE(locSeeded.LoadTree(ourOak, sizeof(ourOak) - 1));
  ASSERT_TRUE(locSeeded.Compute(nullptr, 2, true));
  EXPECT_NE(Fingerprint(*locFirst), Fingerprint(locSeeded));

  // Foot at the origin, y up, the requested height.
  float locBox[6];
  locFirst->GetBoundingBox(locBox);
  // The box holds the smallest x, y, z in 0 to 2 and the largest in 3 to 5, so 1 is the foot and 4
  // the top. For a height of 14 the top may lie between 11.9 and 22.4, as branches and leaves need
  // not end where the trunk does.
  EXPECT_FLOAT_EQ(locBox[1], 0.0f);
  EXPECT_GT(locBox[4], 14.0f * 0.85f);
  EXPECT_LT(locBox[4], 14.0f * 1.6f);
  EXPECT_LT(locBox[0], 0.0f);
  EXPECT_GT(locBox[3], 0.0f);
  EXPECT_EQ(locFirst->GetNumBranchLodLevels(), 3);
  EXPECT_EQ(locFirst->GetNumFrondLodLevels(), 2);
  EXPECT_EQ(locFirst->GetNumLeafLodLevels(), 4);
  EXPECT_STREQ(locFirst->GetBranchTextureName(), "bark_oak.tga");
  // The oak names no frond texture, and that reads back as an empty string, not as null.
  EXPECT_STREQ(locFirst->GetFrondTextureName(), "");
}

TEST(TreeKit, CoarserStripsArePrefixesWithIndicesInRange)
{
  auto locTree = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locTree);
  struct Part
  {
    const char* myName;
    unsigned myMask;
    int myLevels;
  };
  // The level counts are kept for each part because they differ: the oak has three for branches
  // and two for fronds.
  const Part locParts[] = {{"branches", TK_PART_BRANCHES, locTree->GetNumBranchLodLevels()},
                           {"fronds", TK_PART_FRONDS, locTree->GetNumFrondLodLevels()}};
  for (const Part& locPart : locParts)
  {
    TK_Geometry locFinest;
    // The same level goes in for branches and fronds, and the mask picks the part wanted. Leaves
    // are not asked for, so their level is -1.
    locTree->GetGeometry(locFinest, locPart.myMask, 0, 0, -1);
    const TK_StripGeometry& locZero = locPart.myMask == TK_PART_BRANCHES ? locFinest.myBranches : locFinest.myFronds;
    ASSERT_GT(locZero.myStripLength, 2) << locPart.myName;
    // Strip indices are 16-bit, so a larger vertex array could not be addressed in full.
    ASSERT_LT(locZero.myVertexCount, 65536) << locPart.myName;
    for (int i = 0; i < locZero.myStripLength; ++i)
      ASSERT_LT(locZero.myStrip[i], locZero.myVertexCount) << locPart.myName << " index " << i;
    int locPrevious = locZero.myStripLength;
    for (int locLevel = 1; locLevel < locPart.myLevels; ++locLevel)
    {
      TK_Geometry locCoarse;
      locTree->GetGeometry(locCoarse, locPart.myMask, locLevel, locLevel, -1);
      const TK_StripGeometry& locStrip = locPart.myMask == TK_PART_BRANCHES ? locCoarse.myBranches : locCoarse.myFronds;
      SCOPED_TRACE(std::string(locPart.myName) + " level " + std::to_string(locLevel));
      EXPECT_EQ(locStrip.myVertexCount, locZero.myVertexCount);  // one vertex array
      // This compares the addresses, not the contents: all levels must point at the same array.
      // One vertex buffer and one index buffer can then serve a part at all its levels, with just
      // the strip length changing.
      EXPECT_EQ(locStrip.myPositions, locZero.myPositions);
      EXPECT_GT(locStrip.myStripLength, 2);
      // Each level must be strictly shorter than the one before it, not merely shorter than level
      // 0.
      EXPECT_LT(locStrip.myStripLength, locPrevious);
      EXPECT_EQ(0, memcmp(locStrip.myStrip, locZero.myStrip, sizeof(uint16_t) * (size_t)locStrip.myStripLength));
      locPrevious = locStrip.myStripLength;
    }
  }
}

TEST(TreeKit, EachBranchLevelAsObjReadsBackInAssimp)
{
  auto locTree = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locTree);
  ZavTempDir locDir;
  for (int locLevel = 0; locLevel < locTree->GetNumBranchLodLevels(); ++locLevel)
  {
    SCOPED_TRACE("level " + std::to_string(locLevel));
    TK_Geometry locGeometry;
    locTree->GetGeometry(locGeometry, TK_PART_BRANCHES, locLevel, -1, -1);
    const std::string locFile = locDir.File("branches" + std::to_string(locLevel) + ".obj");
    WriteObj(locFile, locGeometry.myBranches);
    // Error output is folded in, so that a failed run of the tool shows its reason in the message
    // printed below.
    const std::string locInfo = ZavRunCommand("assimp info '" + locFile + "' 2>&1");
    const int locExpected = NonDegenerateTriangles(locGeometry.myBranches.myStrip, locGeometry.myBranches.myStripLength);
    // Without this an empty strip would have nothing to prove, and a positive count also keeps the
    // -1 of a missing "Faces:" line from matching.
    ASSERT_GT(locExpected, 0);
    EXPECT_EQ(NumberAfter(locInfo, "Faces:"), locExpected) << locInfo;
  }
}

TEST(TreeKit, LeavesHaveLevelsClustersAndCornerTable)
{
  auto locTree = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locTree);
  int locFloats = 0;
  const float* locTable = locTree->GetLeafBillboardTable(locFloats);
  // Each corner is four floats, so the table is 6 * 4 * 4 = 96 long. This is an assert because the
  // cluster loop below reads as far as element 89.
  ASSERT_EQ(locFloats, 6 * 4 * 4);  // six clusters of four corners
  for (int locCorner = 0; locCorner < locFloats / 4; ++locCorner)
  {
    EXPECT_EQ(locTable[4 * locCorner + 2], 0.0f);
    EXPECT_EQ(locTable[4 * locCorner + 3], 1.0f);
  }
  // Corner 0 is up and left of corner 2 in every cluster (x right, y up).
  for (int locCluster = 0; locCluster < 6; ++locCluster)
  {
    // A cluster takes 16 floats. Corner 0 has its x and y at 0 and 1, corner 2 at 8 and 9.
    const float* locCorners = locTable + 16 * locCluster;
    EXPECT_LT(locCorners[0], locCorners[8]);
    EXPECT_GT(locCorners[1], locCorners[9]);
  }
  const float* locSizes = locTree->GetLeafLodSizeAdjustments();
  ASSERT_TRUE(locSizes);
  // Starts above any count to be expected, so that level 0 passes the "fewer than before" check
  // and each later level is held against its predecessor.
  int locPreviousCount = 1 << 30;
  for (int locLevel = 0; locLevel < locTree->GetNumLeafLodLevels(); ++locLevel)
  {
    TK_Geometry locGeometry;
    locTree->GetGeometry(locGeometry, TK_PART_LEAVES, -1, -1, locLevel);
    const TK_LeafGeometry& locLeaves = locGeometry.myLeaves;
    EXPECT_GT(locLeaves.myLeafCount, 0);
    EXPECT_LT(locLeaves.myLeafCount, locPreviousCount);
    locPreviousCount = locLeaves.myLeafCount;
    EXPECT_GT(locSizes[locLevel], 0.0f);
    // The cluster number picks one of the six blocks of the corner table, so 6 or more would point
    // past its end.
    for (int i = 0; i < locLeaves.myLeafCount; ++i)
      ASSERT_LT(locLeaves.myClusters[i], 6);
  }
  // A level past the last one gives no leaves.
  TK_Geometry locNone;
  locTree->GetGeometry(locNone, TK_PART_LEAVES, -1, -1, 4);
  EXPECT_EQ(locNone.myLeaves.myLeafCount, 0);
}

TEST(TreeKit, TextureFlipNegatesEveryV)
{
  // The flip is one setting for all trees, so the order of calls matters here. Branches, fronds
  // and leaves are expected to keep the sign in force at their compute: locA is fetched while the
  // flip is on and must still be plain.
  TK_Tree::SetTextureFlip(false);
  auto locPlain = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  TK_Tree::SetTextureFlip(true);
  auto locFlipped = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locPlain && locFlipped);
  TK_Geometry locA, locB;
  locPlain->GetGeometry(locA, TK_PART_ALL, 0, 0, 0);
  TK_Tree::SetTextureFlip(false);
  TK_Geometry locPlainCard;
  // The card takes its sign when it is fetched, not when the tree is computed, so the plain one
  // needs a fetch of its own with the flip off. The billboard in locA was fetched with the flip on
  // and would not do.
  locPlain->GetGeometry(locPlainCard, TK_PART_BILLBOARD);
  TK_Tree::SetTextureFlip(true);
  locFlipped->GetGeometry(locB, TK_PART_ALL, 0, 0, 0);
  // Zero equals minus zero, so coordinates that were all zero would pass the comparison below
  // without showing any flip.
  bool locSomeNonZero = false;
  for (int i = 0; i < locA.myBranches.myVertexCount; ++i)
  {
    ASSERT_EQ(locA.myBranches.myTexCoords[2 * i], locB.myBranches.myTexCoords[2 * i]);
    ASSERT_EQ(locA.myBranches.myTexCoords[2 * i + 1], -locB.myBranches.myTexCoords[2 * i + 1]);
    locSomeNonZero |= locA.myBranches.myTexCoords[2 * i + 1] != 0.0f;
  }
  EXPECT_TRUE(locSomeNonZero);
  for (int i = 0; i < locA.myFronds.myVertexCount; ++i)
    ASSERT_EQ(locA.myFronds.myTexCoords[2 * i + 1], -locB.myFronds.myTexCoords[2 * i + 1]);
  // A leaf is a card of four corners with two texture coordinates each.
  for (int i = 0; i < locA.myLeaves.myLeafCount * 4; ++i)
    ASSERT_EQ(locA.myLeaves.myTexCoords[2 * i + 1], -locB.myLeaves.myTexCoords[2 * i + 1]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locPlainCard.myBillboard.myTexCoords[2 * i + 1], -locB.myBillboard.myTexCoords[2 * i + 1]);
  // The setting outlives this test's trees, so it is put back for tests that run later in the same
  // process.
  TK_Tree::SetTextureFlip(false);
}

TEST(TreeKit, BillboardFacesTheCameraAndSpansTheTree)
{
  auto locTree = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locTree);
  float locBox[6];
  locTree->GetBoundingBox(locBox);
  const float locPosition[3] = {0.0f, 0.0f, 0.0f};
  struct Case
  {
    float myDirection[3];
    float myRight[2];  // expected x and z of the card's right side
  };
  // The right side is the horizontal vector (-z, x) of the direction: (0, 0, -1) gives (1, 0) and
  // (-1, 0, 0) gives (0, -1). From straight above that vector has no length, so a fixed +x is
  // expected instead.
  const Case locCases[] = {
    // The direction points back at the camera.
    {{0.0f, 0.0f, -1.0f}, {1.0f, 0.0f}},  // looking along +z: right is +x
    {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f}}, // looking along +x: right is -z
    {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f}},   // straight down: the fallback
  };
  for (const Case& locCase : locCases)
  {
    // The camera is shared by all trees and shapes the card as it is fetched, so it must be set
    // before GetGeometry.
    TK_Tree::SetCamera(locPosition, locCase.myDirection);
    TK_Geometry locGeometry;
    locTree->GetGeometry(locGeometry, TK_PART_BILLBOARD);
    const TK_BillboardGeometry& locCard = locGeometry.myBillboard;
    ASSERT_TRUE(locCard.myPresentFlag);
    // The card is as wide as the larger of the box's x and z extents. With 12 along x and 8 along
    // z the half width is 6.
    float locHalf = std::fmax(locBox[3] - locBox[0], locBox[5] - locBox[2]) * 0.5f;
    // Corners are three floats each: 3 and 5 are the x and z of corner 1, 1 is the y of corner 0
    // and 7 the y of corner 2. The tree stands at the origin, so no offset comes in.
    EXPECT_NEAR(locCard.myCorners[3], locCase.myRight[0] * locHalf, 1e-4f);
    EXPECT_NEAR(locCard.myCorners[5], locCase.myRight[1] * locHalf, 1e-4f);
    EXPECT_EQ(locCard.myCorners[1], 0.0f);
    EXPECT_EQ(locCard.myCorners[7], locBox[4]);
  }
}

TEST(TreeKit, InstancesShareTheMastersGeometry)
{
  auto locMaster = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locMaster);
  // The caller owns the instance returned, hence the smart pointer.
  std::unique_ptr<TK_Tree> locInstance(locMaster->MakeInstance());
  ASSERT_TRUE(locInstance);
  EXPECT_TRUE(locInstance->IsInstance());
  EXPECT_TRUE(locInstance->SharesGeometryWith(*locMaster));
  TK_Geometry locA, locB;
  locMaster->GetGeometry(locA, TK_PART_BRANCHES, 0);
  locInstance->GetGeometry(locB, TK_PART_BRANCHES, 0);
  // Equal addresses, not just equal values: the instance has no copy of the vertices.
  EXPECT_EQ(locA.myBranches.myPositions, locB.myBranches.myPositions);
  // The position, unlike the geometry, belongs to each tree, so moving the instance must leave the
  // master at the origin.
  locInstance->SetTreePosition(5.0f, 1.0f, -3.0f);
  float locPosition[3];
  locMaster->GetTreePosition(locPosition);
  EXPECT_EQ(locPosition[0], 0.0f);
  locInstance->GetTreePosition(locPosition);
  EXPECT_EQ(locPosition[2], -3.0f);
  // The master computed again keeps the instance's geometry alive.
  ASSERT_TRUE(locMaster->Compute(nullptr, 5, true));
  EXPECT_FALSE(locInstance->SharesGeometryWith(*locMaster));
  locInstance->GetGeometry(locB, TK_PART_BRANCHES, 0);
  EXPECT_GT(locB.myBranches.myStripLength, 0);
  // Nothing to share before a compute.
  TK_Tree locEmpty;
  EXPECT_EQ(locEmpty.MakeInstance(), nullptr);
}

TEST(TreeKit, LodLevelGetReturnsTheClampedValueSet)
{
  TK_Tree locTree;
  // Levels are held to the range 0 to 1. NaN compares false with everything and can slip through a
  // plain clamp, so it has a case of its own and must come out as 0.
  const float locCases[][2] = {{0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}};
  for (const auto& locCase : locCases)
  {
    locTree.SetLodLevel(locCase[0]);
    EXPECT_EQ(locTree.GetLodLevel(), locCase[1]) << locCase[0];
  }
  locTree.SetLodLimits(10.0f, 510.0f);
  float locNear, locFar;
  locTree.GetLodLimits(locNear, locFar);
  EXPECT_EQ(locNear, 10.0f);
  EXPECT_EQ(locFar, 510.0f);
}

TEST(TreeKit, OtherBytesGiveADefaultTreeSeededByTheirChecksum)
{
  // A known value of the checksum. The low half is 1 plus the sum of the bytes, 1 + 919 = 920 =
  // 0x398, and the high half is the sum of the running totals.
  EXPECT_EQ(TK_Adler32("Wikipedia", 9), 0x11E60398u);
  const char locBinaryA[] = "\x01\x02\x03 not a model";
  // One byte differs from the text above, which is enough for another checksum and so another
  // seed.
  const char locBinaryB[] = "\x01\x02\x04 not a model";
  auto locA1 = LoadAndCompute(locBinaryA, sizeof(locBinaryA) - 1);
  auto locA2 = LoadAndCompute(locBinaryA, sizeof(locBinaryA) - 1);
  auto locB = LoadAndCompute(locBinaryB, sizeof(locBinaryB) - 1);
  ASSERT_TRUE(locA1 && locA2 && locB);
  EXPECT_EQ(Fingerprint(*locA1), Fingerprint(*locA2));
  EXPECT_NE(Fingerprint(*locA1), Fingerprint(*locB));
  EXPECT_GE(locA1->GetNumBranchLodLevels(), 2);
  EXPECT_LE(locA1->GetNumLeafLodLevels(), 4);
}

TEST(TreeKit, BadModelTextsAreRefusedWithTheLine)
{
  struct Case
  {
    const char* myText;
    const char* myMessagePart;
  };
  const Case locCases[] = {
    {"ztree 1\nheight 12\nbark 3\n", "line 3: unknown key \"bark\""},
    {"ztree 1\nheight -4\n", "line 2: \"height\" needs a number"},
    {"ztree 1\nheight 4,5\n", "line 2: \"height\""},        // a comma is no decimal point
    {"ztree 1\ntrunk_sides 2.5\n", "\"trunk_sides\" needs a whole number"},
    {"ztree 1\ntrunk_sides 99\n", "from 3 to 16"},
    {"ztree 1\nleaf_lods 5\n", "\"leaf_lods\""},
    {"ztree 1\nleaf_clusters 9\n", "\"leaf_clusters\""},
    {"ztree 1\nbranches\n", "\"branches\""},               // no value
    {"ztree 1\nbranch_texture\n", "file name"},
    {"ztree 1\nheight 5\nheight_variance 6\n", "larger than"},
  };
  for (const Case& locCase : locCases)
  {
    TK_Tree locTree;
    EXPECT_FALSE(locTree.LoadTree(locCase.myText, strlen(locCase.myText))) << locCase.myText;
    EXPECT_NE(std::string(locTree.GetLastError()).find(locCase.myMessagePart), std::string::npos)
      << locCase.myText << " -> " << locTree.GetLastError();
    // A failed load leaves nothing to compute.
    EXPECT_FALSE(locTree.Compute(nullptr, 1, true));
  }
  // Empty input is an error with a message, unlike other bytes without the header, which give a
  // default tree.
  TK_Tree locEmpty;
  EXPECT_FALSE(locEmpty.LoadTree("", 0));
  EXPECT_STRNE(locEmpty.GetLastError(), "");
  // The header alone is a model of defaults.
  TK_Tree locDefaults;
  EXPECT_TRUE(locDefaults.LoadTree("ztree 1\n", 8));
  EXPECT_TRUE(locDefaults.Compute(nullptr, 1, true));
}

TEST(TreeKit, SmallestAndLargestModelsStayWithin16Bits)
{
  const char locSmall[] = "ztree 1\nbranch_levels 0\nfronds 0\nleaves 0\ntrunk_segments 1\nleaf_lods 1\n";
  auto locTree = LoadAndCompute(locSmall, sizeof(locSmall) - 1);
  ASSERT_TRUE(locTree);
  // A bare trunk still has two levels, while the oak with branch_levels 2 has three, so the count
  // is not simply the key's value plus one.
  EXPECT_EQ(locTree->GetNumBranchLodLevels(), 2);
  EXPECT_EQ(locTree->GetNumFrondLodLevels(), 0);
  TK_Geometry locGeometry;
  locTree->GetGeometry(locGeometry, TK_PART_ALL, 0, 0, 0);
  EXPECT_EQ(locGeometry.myFronds.myStripLength, 0);
  EXPECT_EQ(locGeometry.myLeaves.myLeafCount, 0);

  // Sides, clusters and leaf levels are at the largest values accepted; 99 sides, 9 clusters and 5
  // leaf levels are refused in the test above.
  const char locLarge[] = "ztree 1\ntrunk_sides 16\ntrunk_segments 32\nbranch_levels 2\nbranches 12\n"
                          "fronds 256\nleaves 4000\nleaf_lods 4\nleaf_clusters 8\n";
  auto locBig = LoadAndCompute(locLarge, sizeof(locLarge) - 1);
  ASSERT_TRUE(locBig);
  locBig->GetGeometry(locGeometry, TK_PART_ALL, 0, 0, 0);
  EXPECT_LT(locGeometry.myBranches.myVertexCount, 65536);
  EXPECT_LT(locGeometry.myFronds.myVertexCount, 65536);
  // Each leaf needs four vertices, so it is four times the count that must fit 16 bits; 4000
  // leaves make 16000.
  EXPECT_LT(locGeometry.myLeaves.myLeafCount * 4, 65536);
}

TEST(TreeKit, ComputeAppliesTheTransform)
{
  auto locPlain = LoadAndCompute(ourOak, sizeof(ourOak) - 1);
  ASSERT_TRUE(locPlain);
  TK_Tree locMoved;
  ASSERT_TRUE(locMoved.LoadTree(ourOak, sizeof(ourOak) - 1));
  // The offset sits in elements 12 to 14, the layout in which the last group of four holds the
  // translation.
  const float locTranslate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  ASSERT_TRUE(locMoved.Compute(locTranslate, 1, true));
  float locA[6], locB[6];
  locPlain->GetBoundingBox(locA);
  locMoved.GetBoundingBox(locB);
  const float locOffset[3] = {10, 20, 30};
  // The remainder by 3 maps the smallest and the largest corner to the same axes: i = 4, the top,
  // is raised by 20. The tolerance allows for rounding when the offset is added to each
  // coordinate.
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(locB[i], locA[i] + locOffset[i % 3], 1e-3f) << i;
}

TEST(TreeKit, LightAndWindSettingsAreKept)
{
  const float locLight[16] = {0, -1, 0, 1, 1, 1, 0.2f, 0.2f, 0.2f, 0.5f, 0.5f, 0.5f, 0, 1, 0, 0};
  // Lights and the number of wind matrices are shared by all trees and stay set after this test;
  // leaf rocking and the wind method further down belong to one tree.
  TK_Tree::SetLightAttributes(0, locLight);
  TK_Tree::SetLightState(0, true);
  float locBack[16];
  ASSERT_TRUE(TK_Tree::GetLightAttributes(0, locBack));
  EXPECT_EQ(0, memcmp(locBack, locLight, sizeof(locLight)));
  EXPECT_TRUE(TK_Tree::GetLightState(0));
  // An index of 8 must be refused with false.
  EXPECT_FALSE(TK_Tree::GetLightAttributes(8, locBack));
  TK_Tree::SetNumWindMatrices(1);
  EXPECT_EQ(TK_Tree::GetNumWindMatrices(), 1);
  TK_Tree locTree;
  locTree.SetLeafRockingState(true);
  locTree.SetLeafWindMethod(1);
  EXPECT_TRUE(locTree.GetLeafRockingState());
  EXPECT_EQ(locTree.GetLeafWindMethod(), 1);
}

// The tree type's buffers and drawing: the vertex layouts the shaders read,
// leaf ranges and indices, the draws a tree asks for and its billboard
// vertices; and the offline images: cameras, post-processing, the
// eight-view strip and the DDS copies, checked with Pillow and numpy.
#include "za3d_speedtreewrapper.h"

#include "za3d_speedtreetestutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "tk_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace za3dtest;

namespace
{
  // Every test starts with a freshly loaded master as object 0 of the forest. Most of them then
  // fill the template data's buffers and compare the raw bytes, the recorded draws or the written
  // images with values worked out separately, often from the kit tree's own geometry.
  class SpeedTreeBuffers : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The factory is a single instance for the whole process, so only the first test creates it.
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      // Comes before the load, so the master is read under default settings and with the fake host
      // in place, whatever the previous test changed.
      ResetShared(&myHost);
      myMaster = LoadMaster(WriteModel(myDir, "oak.ztree", ourModel), &myForest);
      ASSERT_TRUE(myMaster);
      myMaster->SetLodDistances(false, 1.0f);
      myData = myMaster->GetTemplateData();
    }
    void TearDown() override { ResetShared(nullptr); }

    template <typename T>
    static T Read(const uint8_t* aVertex, int anOffset)
    {
      // Copied byte by byte, because a vertex is a plain byte array and reading it through a cast
      // pointer would break the aliasing and alignment rules.
      T locValue;
      memcpy(&locValue, aVertex + anOffset, sizeof(T));
      return locValue;
    }

    std::string Check(const std::string& anArguments, int* aStatus)
    {
      const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/zav/sy_3d/tree_images_check.py";
      // The script's error output is joined to its normal output, so a failing assertion can print
      // the reason. Callers put file names in single quotes themselves.
      return ZavRunCommand("/usr/bin/python3 '" + locScript + "' " + anArguments + " 2>&1", aStatus);
    }

    // The order of these members matters: they are destroyed from last to first, so the master
    // goes while the forest, the host and the folder still exist.
    ZavTempDir myDir;
    FakeHost myHost;
    FakeForest myForest;
    std::unique_ptr<ZA3D_SpeedTreeObject> myMaster;
    ZA3D_SpeedTreeTemplateData* myData = nullptr;
  };
}

// Compares the packed branch buffer with the geometry taken straight from the kit tree. Positions,
// normals and texture coordinates must be copied exactly, while weights and shades are recomputed
// here from the height of the vertex.
TEST_F(SpeedTreeBuffers, BranchVerticesFollowTheLayout)
{
  myMaster->CreateTemplateBuffers();
  // Creating the buffers only marks them for filling; the update on the next line writes the data
  // and clears the mark.
  EXPECT_TRUE(myData->myNeedsRefillFlag);
  ASSERT_TRUE(myData->UpdateGPUBuffersForTreeType(myMaster->GetKitTree()));
  EXPECT_FALSE(myData->myNeedsRefillFlag);
  TK_Geometry locGeometry;
  myMaster->GetKitTree()->GetGeometry(locGeometry, TK_PART_BRANCHES, 0);
  const TK_StripGeometry& locBranches = locGeometry.myBranches;
  ASSERT_EQ(myData->myNumBranchVertices, locBranches.myVertexCount);
  // Each branch vertex takes 52 bytes. All the offsets read in the loop below lie within that
  // stride.
  ASSERT_EQ(myData->myBranchVertexData.Count(), locBranches.myVertexCount * 52);
  ASSERT_EQ(myData->myBranchIndexData.Count(), locBranches.myStripLength);
  // The strip is copied unchanged, at two bytes per index.
  EXPECT_EQ(0, memcmp(myData->myBranchIndexData.GetBuffer(), locBranches.myStrip, 2 * (size_t)locBranches.myStripLength));
  EXPECT_EQ(myData->myNumBranchLevels, myMaster->GetKitTree()->GetNumBranchLodLevels());
  const float locMinY = myData->myBoundsMin.y, locHeight = myData->myBoundsMax.y - myData->myBoundsMin.y;
  // Every 17th vertex is enough of a sample, and because 17 is odd it does not keep hitting the
  // same place in rings of an even size.
  for (int i = 0; i < locBranches.myVertexCount; i += 17)
  {
    // Byte offsets checked here: position from 0, the two blend weights at 12 and 16, their
    // indices from 20, the normal from 24, colour at 36, the v coordinate at 44 and the ground
    // shade at 48.
    const uint8_t* v = myData->myBranchVertexData.GetBuffer() + 52 * i;
    SCOPED_TRACE(i);
    const float y = locBranches.myPositions[3 * i + 1];
    const float locFraction = (y - locMinY) / locHeight;
    EXPECT_EQ(Read<float>(v, 0), locBranches.myPositions[3 * i]);
    EXPECT_EQ(Read<float>(v, 4), y);
    // The second weight grows with the square of the height: 0 at the foot, (0.5 * 0.4)^2 = 0.04
    // halfway and 0.16 at the top. The first weight is the rest, so the two add up to 1.
    EXPECT_NEAR(Read<float>(v, 16), (locFraction * 0.4f) * (locFraction * 0.4f), 1e-6f);
    EXPECT_NEAR(Read<float>(v, 12), 1.0f - Read<float>(v, 16), 1e-6f);
    EXPECT_EQ(v[20], 0);
    EXPECT_EQ(v[21], 3);
    EXPECT_EQ(Read<float>(v, 24), locBranches.myNormals[3 * i]);
    const uint32_t locColour = Read<uint32_t>(v, 36);
    // The top byte holds the height as a fraction of the box, 0 at the foot and 255 at the top.
    // The tolerance of 1 allows for either way of rounding.
    EXPECT_NEAR((double)(locColour >> 24), locFraction * 255.0, 1.0);
    EXPECT_EQ((locColour >> 16) & 0xFF, locColour & 0xFF);  // grey inner shade
    // v was delivered negated (the flip is on for every load).
    EXPECT_EQ(Read<float>(v, 44), locBranches.myTexCoords[2 * i + 1]);
    EXPECT_LE(Read<float>(v, 44), 0.0f);
    const uint32_t locGround = Read<uint32_t>(v, 48);
    EXPECT_EQ(locGround >> 24, 0u);
    // The shade brightens over the lowest unit of height only. At the foot it is 0.1 * 255, about
    // 25; half a unit up it is (0.1 + 0.9 * 0.25) * 255, about 83; from one unit on it is 255.
    const float locShade = std::fmin(1.0f, y - locMinY);
    EXPECT_NEAR((double)(locGround & 0xFF), (0.1 + 0.9 * locShade * locShade) * 255.0, 1.0);
  }
  // With 16-bit blend indices instead of bytes.
  ZA3D_SpeedTreeShared::Get().myUByte4Flag = false;
  // The format is chosen while vertices are written, so changing the flag needs a rebuild. The
  // index pair then sits at offsets 20 and 22 instead of 20 and 21.
  myData->UpdateBranchesForTreeType(myMaster->GetKitTree());
  EXPECT_EQ(Read<uint16_t>(myData->myBranchVertexData.GetBuffer(), 20), 0);
  EXPECT_EQ(Read<uint16_t>(myData->myBranchVertexData.GetBuffer(), 22), 3);
}

// Walks the leaf levels with running totals, so a gap or an overlap between two ranges fails at
// the level where it starts. RenderLeaves depends on this order when it draws two neighbouring
// levels with one call.
TEST_F(SpeedTreeBuffers, LeafLevelsLieOneAfterTheOther)
{
  myMaster->CreateTemplateBuffers();
  ASSERT_TRUE(myData->UpdateGPUBuffersForTreeType(myMaster->GetKitTree()));
  ASSERT_EQ(myData->myLeafNumLODs, 4);
  int locVertex = 0, locIndex = 0;
  for (int j = 0; j < 4; ++j)
  {
    const ZA3D_SpeedTreeLeafRange& locRange = myData->myLeafRanges[j];
    EXPECT_EQ(locRange.myFirstVertex, locVertex);
    EXPECT_EQ(locRange.myFirstIndex, locIndex);
    // A leaf is a quad: four vertices and two triangles of three indices each.
    EXPECT_EQ(locRange.myVertexCount, 4 * locRange.myLeafCount);
    EXPECT_EQ(locRange.myIndexCount, 6 * locRange.myLeafCount);
    locVertex += locRange.myVertexCount;
    locIndex += locRange.myIndexCount;
  }
  // Each leaf vertex takes 56 bytes. The totals also prove that nothing follows the last level.
  ASSERT_EQ(myData->myLeafVertexData.Count(), locVertex * 56);
  ASSERT_EQ(myData->myLeafIndexData.Count(), locIndex);
  // Corner w = 1 after the copy; the centre constant and LOD masks per level.
  EXPECT_EQ(myData->myLeafCornerTable[0].w, 1.0f);
  // Neighbouring levels always have different masks; only levels 0 and 3 share one. The top byte
  // is set in all of them.
  const uint32_t locMasks[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u};
  for (int j = 0; j < 4; ++j)
  {
    TK_Geometry locGeometry;
    myMaster->GetKitTree()->GetGeometry(locGeometry, TK_PART_LEAVES, -1, -1, j);
    const ZA3D_SpeedTreeLeafRange& locRange = myData->myLeafRanges[j];
    const float locSize = myMaster->GetKitTree()->GetLeafLodSizeAdjustments()[j];
    // Every seventh leaf is sampled, but always with all four corners, since the corner number
    // goes into both the constant index and the texture coordinate.
    for (int i = 0; i < locRange.myLeafCount; i += 7)
      for (int c = 0; c < 4; ++c)
      {
        const uint8_t* v = myData->myLeafVertexData.GetBuffer() + 56 * (locRange.myFirstVertex + 4 * i + c);
        EXPECT_EQ(Read<float>(v, 0), locGeometry.myLeaves.myCentres[3 * i]);
        // The index of the corner's shader constant. Four corners per cluster follow from constant
        // 7, directly after the centre in constant 6, so corner 3 of cluster 2 reads 7 + 8 + 3 =
        // 18.
        EXPECT_EQ(Read<float>(v, 36), (float)(7 + 4 * locGeometry.myLeaves.myClusters[i] + c));
        EXPECT_EQ(Read<float>(v, 40), locSize);
        EXPECT_EQ(Read<float>(v, 44), 6.0f);
        EXPECT_EQ(Read<float>(v, 48), 0.0f);
        EXPECT_EQ(Read<uint32_t>(v, 52), locMasks[j]);
        // The colour must be white; the top byte is masked out and not checked here.
        EXPECT_EQ(Read<uint32_t>(v, 24) & 0x00FFFFFFu, 0x00FFFFFFu);
        // The kit stores eight floats per leaf, a u and a v for each corner, so the v of corner 2
        // of leaf 1 is entry 8 + 4 + 1 = 13.
        EXPECT_EQ(Read<float>(v, 32), locGeometry.myLeaves.myTexCoords[8 * i + 2 * c + 1]);
      }
  }
  // Indices (0, 1, 2, 0, 2, 3) plus four per leaf.
  const uint16_t locSecond[6] = {4, 5, 6, 4, 6, 7};
  // Skips the six indices of the first leaf. The second leaf repeats the same pattern raised by 4,
  // past the first leaf's vertices.
  EXPECT_EQ(0, memcmp(myData->myLeafIndexData.GetBuffer() + 6, locSecond, sizeof(locSecond)));
  // Leaf bounds: within the tree box.
  EXPECT_TRUE(myData->myLeafBoundsFlag);
  EXPECT_GE(myData->myLeafBoundsMin.y, myData->myBoundsMin.y);
  EXPECT_LE(myData->myLeafBoundsMax.y, myData->myBoundsMax.y);
}

// Loads a small model per case and checks which parts end up with data. Keys that a model leaves
// out take their defaults, which is why the first two cases still have the parts they do not
// switch off.
TEST_F(SpeedTreeBuffers, PartsWithoutGeometryGetNoBuffers)
{
  struct Case
  {
    const char* myModel;
    bool myVeryLowFlag;
    bool myBranches, myFronds, myLeaves;
  };
  const Case locCases[] = {
    {"ztree 1\nfronds 0\n", false, true, false, true},   // branches but no fronds
    {"ztree 1\nleaves 0\n", false, true, true, false},
    {"ztree 1\n", true, false, false, false},            // very low quality: nothing
  };
  for (const Case& locCase : locCases)
  {
    // Set before the load and the buffer creation, so both see it. TearDown puts the flag back.
    ZA3D_SpeedTreeShared::Get().myVeryLowQualityFlag = locCase.myVeryLowFlag;
    // Each case overwrites the same file. Without a forest the tree is not registered, so it can
    // go at the end of the pass without leaving a pointer behind.
    auto locTree = LoadMaster(WriteModel(myDir, "case.ztree", locCase.myModel), nullptr);
    ASSERT_TRUE(locTree);
    locTree->CreateTemplateBuffers();
    ZA3D_SpeedTreeTemplateData* locData = locTree->GetTemplateData();
    SCOPED_TRACE(locCase.myModel);
    EXPECT_EQ(locData->myNumBranchVertices > 0, locCase.myBranches);
    EXPECT_EQ(locData->myNumFrondLevels > 0, locCase.myFronds);
    EXPECT_EQ(locData->myNumLeaves > 0, locCase.myLeaves);
    // Drawing what is not there draws nothing.
    locTree->myLod = 1.0f;
    // The host gathers draws over the whole test, so they are cleared to make sure that an empty
    // list speaks for this case alone.
    myHost.myDraws.clear();
    locData->RenderFronds(locTree.get(), nullptr);
    if (!locCase.myFronds)
    {
      EXPECT_TRUE(myHost.myDraws.empty());
    }
  }
}

// Goes through several LOD values on one master. The host keeps all draws, so each step looks at
// the next entry, and an unchanged count proves that a call drew nothing.
TEST_F(SpeedTreeBuffers, DrawsCarryLevelFadeAndAlphaReference)
{
  myMaster->CreateTemplateBuffers();
  myMaster->SetPosition(5.0f, 0.0f, 5.0f, nullptr);
  myMaster->myLod = 0.1f;  // branch fade 0.667, level 2 of 3
  myMaster->myLightingColor = 0x00102030u;
  myData->RenderBranches(myMaster.get());
  ASSERT_EQ(myHost.myDraws.size(), 1u);
  const ZA3D_SpeedTreeDrawCall& locBranch = myHost.myDraws[0];
  EXPECT_EQ(locBranch.myPart, ZA3D_SpeedTreeDrawCall::PART_BRANCHES);
  EXPECT_EQ(locBranch.myDrawType, ZA3D_SpeedTreeDrawCall::DRAW_TRIANGLE_STRIP);
  EXPECT_EQ(locBranch.myLevel, 2);
  // A strip of n indices makes n - 2 triangles.
  EXPECT_EQ(locBranch.myPrimitiveCount, myData->myBranchStripLengths[2] - 2);
  EXPECT_FALSE(myData->myNeedsRefillFlag);  // the first draw refilled
  // A fade of two thirds gives 0.667 * 255 = 170, or 0xAA, in the top byte; the lower three bytes
  // are the lighting colour unchanged.
  EXPECT_EQ(locBranch.mySurfaceColour, 0xAA102030u);  // the fade in the alpha
  // The reference runs from 84 at a fade of 1 up to 255 at a fade of 0. Here it is 84 + 57, about
  // 141, so fewer pixels pass the alpha test as the branches fade out.
  EXPECT_EQ(locBranch.myAlphaRef, (int)(84.0f + (1.0f - 0.6666667f) * 171.0f));
  EXPECT_EQ(locBranch.myConstants[1].w, myMaster->GetTopShadowValue(false));

  // Leaves: one draw of the levels GetLeafLods picks, from the first level's range.
  myMaster->myLod = 0.7f;
  myMaster->MarkVisible();
  myData->RenderLeaves(myMaster.get());
  ASSERT_EQ(myHost.myDraws.size(), 2u);
  const ZA3D_SpeedTreeDrawCall& locLeaves = myHost.myDraws[1];
  EXPECT_EQ(locLeaves.myDrawType, ZA3D_SpeedTreeDrawCall::DRAW_TRIANGLE_LIST);
  EXPECT_EQ(locLeaves.myLevel, 0);
  EXPECT_EQ(locLeaves.mySecondLevel, 1);
  // One draw covers both levels, so its index count is the sum of the two ranges. That works only
  // because the second range follows the first without a gap.
  EXPECT_EQ(locLeaves.myIndexCount, myData->myLeafRanges[0].myIndexCount + myData->myLeafRanges[1].myIndexCount);
  EXPECT_EQ(locLeaves.myPrimitiveCount, locLeaves.myIndexCount / 3);
  // The weights 0.6 and 0.4 of the two levels are mapped from 0..1 to 0.333..1, which gives about
  // 0.733 and 0.600.
  EXPECT_NEAR(locLeaves.myConstants[0].x, 0.6f * 0.667f + 0.333f, 1e-4f);
  EXPECT_NEAR(locLeaves.myConstants[0].y, 0.4f * 0.667f + 0.333f, 1e-4f);
  EXPECT_TRUE(myData->myLeavesRockedFlag);
  // Rocking uploaded the centre and every corner; the draw the centre again.
  ASSERT_EQ(myHost.myUploads.size(), 2u);
  // One more than the table, because the centre constant goes up in front of the corners.
  EXPECT_EQ((int)myHost.myUploads[0].size(), myData->myLeafCornerTable.Count() + 1);
  EXPECT_EQ(myHost.myUploads[1].size(), 1u);
  // Nothing at LOD 0, and the first branch fade below 0.1 draws nothing.
  myMaster->myLod = 0.0f;
  myData->RenderBranches(myMaster.get());
  myData->RenderLeaves(myMaster.get());
  myMaster->myLod = 0.01f;
  myData->RenderBranches(myMaster.get());
  EXPECT_EQ(myHost.myDraws.size(), 2u);
  // A refill that was asked for happens before the next draw.
  myData->myNeedsRefillFlag = true;
  myMaster->myLod = 1.0f;
  // The LOD is back at 1, so this call does draw, and the refill has to happen inside it.
  myData->RenderBranches(myMaster.get());
  EXPECT_FALSE(myData->myNeedsRefillFlag);
  EXPECT_EQ(myHost.myDraws.size(), 3u);
}

// Calls RockLeaves directly and measures the turn as the difference between the angles of a corner
// before and after.
TEST_F(SpeedTreeBuffers, RockingTurnsEvenAndOddClustersApart)
{
  myMaster->CreateTemplateBuffers();
  ASSERT_TRUE(myData->UpdateGPUBuffersForTreeType(myMaster->GetKitTree()));
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  locShared.myTime = 1.5707964f;  // sin = 1
  // Without wind only the basic swing is left, so the expected angles are plain constants.
  locShared.myWindStrength = 0.0f;
  myData->RockLeaves();
  const auto locAngle = [](const KC_Vector4f& aVector) { return std::atan2(aVector.y, aVector.x); };
  // The rocked table has the centre at entry 0, so each corner moves up by one: entry 1 belongs to
  // corner 0 of cluster 0, and entry 5 to corner 4, the first of cluster 1. The even cluster turns
  // by 0.025 and the odd one by 0.05 the other way.
  EXPECT_NEAR(locAngle(myData->myRockedLeafTable[1]) - locAngle(myData->myLeafCornerTable[0]), 0.025f, 1e-5f);
  EXPECT_NEAR(locAngle(myData->myRockedLeafTable[5]) - locAngle(myData->myLeafCornerTable[4]), -0.05f, 1e-5f);
  // Static pose: the table as it is.
  locShared.myEditorRenderMode = ZA3D_TREERENDER_STATIC_POSE;
  // The rocked table changes only when it is computed again, so the new mode needs another call
  // before the comparison.
  myData->RockLeaves();
  EXPECT_EQ(myData->myRockedLeafTable[1].x, myData->myLeafCornerTable[0].x);
}

// Compares the four corners with the billboard the kit gives for the same camera, after scaling
// and moving it by hand.
TEST_F(SpeedTreeBuffers, BillboardVerticesOfOneTree)
{
  std::unique_ptr<ZA3D_SpeedTreeObject> locInstance(myMaster->MakeInstance(4));
  // The master is object 0, so the instance becomes object 1, the index whose colour is set below.
  myForest.myObjects.push_back(locInstance.get());
  locInstance->SetPosition(100.0f, 5.0f, -20.0f, nullptr);
  locInstance->UpdateTransform(0);
  ZA3D_SpeedTreeBillboardVertex locVertices[4];
  myForest.SetTreeColour(1, 0x00FFFFFFu);
  EXPECT_FALSE(myData->FillBillboardVertices(locInstance.get(), locVertices, 0));  // alpha 0
  myForest.SetTreeColour(1, 0x80FFFFFFu);
  // The tree is visible by now, so it can only be the billboard number that makes this call fail.
  EXPECT_FALSE(myData->FillBillboardVertices(locInstance.get(), locVertices, 1));  // one billboard per tree
  const float locPosition[3] = {0, 0, 0}, locDirection[3] = {0, 0, 1};
  // The camera is static and shared by all kit trees. It must be set before both the fill and the
  // GetGeometry call below, or the two cards would face different ways.
  TK_Tree::SetCamera(locPosition, locDirection);
  ASSERT_TRUE(myData->FillBillboardVertices(locInstance.get(), locVertices, 0));
  TK_Geometry locGeometry;
  locInstance->GetKitTree()->GetGeometry(locGeometry, TK_PART_BILLBOARD);
  for (int i = 0; i < 4; ++i)
  {
    const float* locCorner = locGeometry.myBillboard.myCorners + 3 * i;
    // The card is narrowed to 0.667 of its width but keeps its full height. At scale 1 a corner at
    // x = 3 lands at 3 * 0.667 + 100, about 102.
    EXPECT_NEAR(locVertices[i].myPosition[0], locCorner[0] * 0.667f * locInstance->myScale + 100.0f, 1e-4f);
    EXPECT_NEAR(locVertices[i].myPosition[1], locCorner[1] * locInstance->myScale + 5.0f, 1e-4f);
    // The colour comes from the forest as it was set, alpha included.
    EXPECT_EQ(locVertices[i].myColour, 0x80FFFFFFu);
    EXPECT_EQ(locVertices[i].myExtra, 0xFFFFFFFFu);
    EXPECT_EQ(locVertices[i].myTexCoords[1], locGeometry.myBillboard.myTexCoords[2 * i + 1]);
  }
  // With its own side texture the card takes the whole image; top-down it lies flat.
  myData->myBBSideTexture = "bb_oak.tga";
  ZA3D_SpeedTreeShared::Get().myTopDownModeFlag = true;
  ASSERT_TRUE(myData->FillBillboardVertices(locInstance.get(), locVertices, 0));
  EXPECT_EQ(locVertices[2].myTexCoords[0], 1.0f);
  EXPECT_EQ(locVertices[2].myTexCoords[1], 1.0f);
  // The flat card lies one unit above the top of the tree, with that unit scaled too. A height of
  // 12 at scale 1 and a ground of 5 would give 18.
  EXPECT_NEAR(locVertices[0].myPosition[1], (locInstance->GetHeight(true) + 1.0f) * locInstance->myScale + 5.0f, 1e-3f);
}

// ---- Offline images ----------------------------------------------------------------------------------

TEST_F(SpeedTreeBuffers, SideViewsTurnByAnEighthPerIndex)
{
  const KC_Vector3f locZero = ZA3D_SpeedTreeTemplateData::GetSideViewDirection(0);
  const KC_Vector3f locTwo = ZA3D_SpeedTreeTemplateData::GetSideViewDirection(2);
  EXPECT_NEAR(locZero.z, 1.0f, 1e-6f);
  EXPECT_NEAR(locTwo.Dot(locZero), 0.0f, 1e-6f);  // a quarter turn
  // Only the size of x is checked, so the test accepts a turn to either side.
  EXPECT_NEAR(std::fabs(locTwo.x), 1.0f, 1e-6f);
}

// Fits one small and one large tree under the same light and compares the distances found. The
// camera moves back in steps of 2 units for at most 400 steps, so nothing that needs more than 800
// units can succeed.
TEST_F(SpeedTreeBuffers, TheShadowCameraBacksAwayUntilTheTreeFits)
{
  const KC_Vector3f locSun = KC_Vector3f(0.3f, -1.0f, 0.2f).GetNormalized();
  float locShort = 0.0f, locTall = 0.0f;
  ZA3D_SpeedTreeImageView locView;
  ASSERT_TRUE(ZA3D_SpeedTreeTemplateData::FitShadowCamera(locSun, KC_Vector3f(0, 5, 0), KC_Vector3f(0, 0, 0), 10.0f,
                                                          3.0f, locView, &locShort));
  ASSERT_TRUE(ZA3D_SpeedTreeTemplateData::FitShadowCamera(locSun, KC_Vector3f(0, 100, 0), KC_Vector3f(0, 0, 0),
                                                          200.0f, 30.0f, locView, &locTall));
  EXPECT_GT(locTall, locShort);
  EXPECT_EQ(std::fmod(locTall, 2.0f), 0.0f);  // steps of 2 units
  // The camera sits on the line through the tree's centre, against the light's direction. The
  // second call has overwritten the view, so this checks the tall tree.
  EXPECT_NEAR((locView.myPosition - (KC_Vector3f(0, 100, 0) - locSun * locTall)).Length(), 0.0f, 1e-3f);
  // One too tall for 400 steps does not fit.
  EXPECT_FALSE(ZA3D_SpeedTreeTemplateData::FitShadowCamera(locSun, KC_Vector3f(0, 5000, 0), KC_Vector3f(0, 0, 0),
                                                           10000.0f, 10.0f, locView, nullptr));
}

// Flattens an image in memory and has the Python script do the same from the saved source, so the
// two computations share no code.
TEST_F(SpeedTreeBuffers, FlattenedNormalsMatchAnIndependentComputation)
{
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(24, 16, 16));
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 16; ++x)
    {
      unsigned char* p = locImage->GetPixel(x, y);
      // Steps of 17 over 16 columns run from 0 to exactly 255, so x covers its whole range, as y
      // does below. The third channel goes from 255 down to 135 and stays above the middle.
      p[0] = (unsigned char)(x * 17);
      p[1] = (unsigned char)(y * 17);
      p[2] = (unsigned char)(255 - x * 8);
    }
  // A near-zero normal stays as it is.
  unsigned char* locFlat = locImage->GetPixel(0, 0);
  // These bytes decode to a vector of almost no length, which has no direction that could be
  // normalised.
  locFlat[0] = 127;
  locFlat[1] = 128;
  locFlat[2] = 128;
  const std::string locSource = myDir.File("normals.tga"), locResult = myDir.File("flat.tga");
  // Saved before the call, because FlattenNormals changes the image in place.
  ASSERT_TRUE(locImage->Save(locSource.c_str()));
  ASSERT_TRUE(ZA3D_SpeedTreeTemplateData::FlattenNormals(*locImage));
  EXPECT_EQ(locImage->GetPixel(0, 0)[0], 127);
  EXPECT_EQ(locImage->GetPixel(0, 0)[2], 128);
  ASSERT_TRUE(locImage->Save(locResult.c_str()));
  int locStatus = -1;
  const std::string locOut = Check("flatten '" + locSource + "' '" + locResult + "'", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  // Only 3-channel images.
  std::unique_ptr<KC_Image> locAlpha(KC_Image::CreateImage(32, 4, 4));
  // Takes up the error that the refused image may report; the test looks only at the return value.
  ErrorCapture locErrors;
  EXPECT_FALSE(ZA3D_SpeedTreeTemplateData::FlattenNormals(*locAlpha));
}

TEST_F(SpeedTreeBuffers, TopViewsAreReducedToAQuarterOfAtLeast16)
{
  // Source size and expected result: 256 / 4 = 64 and 128 / 4 = 32, while 32 and 40 would give 8
  // and 10 and are raised to 16.
  const unsigned locCases[][2] = {{256, 64}, {32, 16}, {40, 16}, {128, 32}};
  for (const auto& locCase : locCases)
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, locCase[0], locCase[0]));
    KC_Image locQuarter;
    ASSERT_TRUE(ZA3D_SpeedTreeTemplateData::ReduceToQuarter(*locImage, locQuarter));
    EXPECT_EQ(locQuarter.GetWidth(), locCase[1]) << locCase[0];
    EXPECT_EQ(locQuarter.GetHeight(), locCase[1]) << locCase[0];
  }
}

// Renders the shadow through the fake capture, whose block has a known size, and measures the
// saved file from outside.
TEST_F(SpeedTreeBuffers, ShadowImageIsBlurredAndCropped)
{
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, nullptr);
  const std::string locFile = myDir.File("shadow_oak.tga");
  ASSERT_TRUE(myData->RenderLoadTimeShadow(KC_Vector3f(0.2f, -1.0f, 0.1f), locFile.c_str()));
  ASSERT_EQ(myHost.myImageViews.size(), 1u);
  // The frame size matters for the numbers below: 256 is what makes the block 128 x 192.
  EXPECT_EQ(myHost.myImageViews[0].myWidth, 256);
  EXPECT_FALSE(myHost.myImageViews[0].myOrthographicFlag);
  EXPECT_FLOAT_EQ(myHost.myImageViews[0].myNearPlane, 0.5f);
  // The fake capture leaves a block of 128 x 192 in the middle; the blur
  // spreads it by a pixel or two and the crop cuts the black border.
  int locStatus = -1;
  const std::string locSize = Check("size '" + locFile + "'", &locStatus);
  ASSERT_EQ(locStatus, 0) << locSize;
  int locWidth = 0, locHeight = 0;
  ASSERT_EQ(sscanf(locSize.c_str(), "%d %d", &locWidth, &locHeight), 2) << locSize;
  // The lower bound proves that the crop does not cut into the block, and the upper one that the
  // border is gone. Eight extra pixels leave room for the blur on both sides.
  EXPECT_GE(locWidth, 128);
  EXPECT_LE(locWidth, 136);
  EXPECT_GE(locHeight, 192);
  EXPECT_LE(locHeight, 200);
  // The master was prepared as the image wants it.
  EXPECT_EQ(myForest.myFrameFlags[0] & 0x0F, ZA3D_TREEFRAME_DRAW_3D | ZA3D_TREEFRAME_DRAW_BILLBOARD);
}

// Renders all four kinds of billboard and opens the results with Pillow, so the files are read by
// a second, independent decoder. The recorded views are checked after the loop, when their order
// is known.
TEST_F(SpeedTreeBuffers, BillboardsOpenInPillowWithTheirStripAndDds)
{
  // The single images take the size of the editor's target, so this fixes all the sizes expected
  // below.
  ZA3D_SpeedTreeShared::Get().myEditorTargetWidth = 64;
  ZA3D_SpeedTreeShared::Get().myEditorTargetHeight = 64;
  const float locHeading = 0.7f;
  myMaster->SetPosition(3.0f, 0.0f, 4.0f, &locHeading);
  struct Case
  {
    int myKind;
    const char* myName;
    bool myEightFlag;
    const char* mySize;      // of the single image
    const char* myDdsMode;
  };
  // Colour images carry alpha and normal maps do not. The top views, kinds 2 and 3, are reduced
  // from 64 to a quarter, 16, and have no strip of eight views.
  const Case locCases[] = {
    {0, "bb_side.tga", true, "64 64 RGBA", "RGBA"},
    {1, "bb_side_n.tga", true, "64 64 RGB", "RGB"},
    {2, "bb_top.tga", false, "16 16 RGBA", "RGBA"},
    {3, "bb_top_n.tga", false, "16 16 RGB", "RGB"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    const std::string locFile = myDir.File(locCase.myName);
    ASSERT_TRUE(myData->Editors_RenderBillboards(locCase.myKind, locFile.c_str(), locCase.myEightFlag));
    int locStatus = -1;
    EXPECT_EQ(Check("size '" + locFile + "'", &locStatus), std::string(locCase.mySize) + "\n");
    // Cuts off the four characters of ".tga"; the DDS copy lies beside the image under the same
    // name.
    const std::string locDds = locFile.substr(0, locFile.size() - 4) + ".dds";
    const std::string locDdsSize = Check("size '" + locDds + "'", &locStatus);
    EXPECT_EQ(locStatus, 0) << locDdsSize;
    EXPECT_NE(locDdsSize.find(locCase.myDdsMode), std::string::npos) << locDdsSize;
    // The master is back at its heading.
    EXPECT_EQ(myMaster->myHeading, locHeading);
    if (!locCase.myEightFlag)
      continue;
    const std::string locMulti = locFile.substr(0, locFile.size() - 4) + "_multi.tga";
    const std::string locMultiSize = Check("size '" + locMulti + "'", &locStatus);
    // Eight views of 64 in a row make 512 x 64. The space after the height is part of the match,
    // so a height such as 640 would fail.
    EXPECT_EQ(locMultiSize.substr(0, 7), "512 64 ") << locMultiSize;
    EXPECT_EQ(Check("size '" + locFile.substr(0, locFile.size() - 4) + "_multi.dds'", &locStatus).substr(0, 7), "512 64 ");
    // The views were deleted after joining.
    EXPECT_TRUE(ZavReadFile(locFile.substr(0, locFile.size() - 4) + "_3.tga").empty());
  }
  // Side views look along the eight directions; normal maps clear to the flat normal.
  ASSERT_GE(myHost.myImageViews.size(), 10u);
  // The first kind records its single image as view 0 and the eight directions as views 1 to 8.
  // View 9 is therefore the first one of the normal map.
  EXPECT_EQ(myHost.myImageViews[1].myClearColour, 0u);
  // Views 1 and 3 are directions 0 and 2, a quarter turn apart, so their dot product is 0.
  EXPECT_NEAR(myHost.myImageViews[3].myDirection.Dot(myHost.myImageViews[1].myDirection), 0.0f, 1e-6f);
  // 0x8080FF decodes to a normal that points straight out of the image.
  EXPECT_EQ(myHost.myImageViews[9].myClearColour, 0x8080FFu);
  EXPECT_TRUE(myHost.myImageViews[1].myOrthographicFlag);
}

// Builds a strip from eight views that can be told apart and lets the script compare it with the
// separate files.
TEST_F(SpeedTreeBuffers, TheStripHoldsTheViewsSideBySide)
{
  std::vector<std::unique_ptr<KC_Image>> locViews;
  KC_Image* locPointers[8];
  std::string locNames;
  for (int i = 0; i < 8; ++i)
  {
    locViews.emplace_back(KC_Image::CreateImage(24, 8, 4));
    // Each view has its own grey, from 0 to 210, so two swapped views would show.
    locViews.back()->Fill((unsigned char)(i * 30));
    // A single marked pixel away from the centre gives away a view that is mirrored or shifted.
    locViews.back()->GetPixel(1, 2)[0] = (unsigned char)(200 + i);
    // Plain pointers for the call only; locViews keeps owning the images.
    locPointers[i] = locViews.back().get();
    const std::string locName = myDir.File("view" + std::to_string(i) + ".tga");
    ASSERT_TRUE(locViews.back()->Save(locName.c_str()));
    locNames += " '" + locName + "'";
  }
  std::unique_ptr<KC_Image> locStrip(ZA3D_SpeedTreeTemplateData::MakeMultiImage(locPointers, 8));
  ASSERT_TRUE(locStrip);
  const std::string locStripFile = myDir.File("strip.tga");
  ASSERT_TRUE(locStrip->Save(locStripFile.c_str()));
  int locStatus = -1;
  const std::string locOut = Check("strip '" + locStripFile + "'" + locNames, &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  // Views of different sizes are refused.
  std::unique_ptr<KC_Image> locOdd(KC_Image::CreateImage(24, 9, 4));
  // One pixel wider than the others. Only the pointer is replaced, so the original view 5 is still
  // owned and freed by locViews.
  locPointers[5] = locOdd.get();
  ErrorCapture locErrors;
  EXPECT_EQ(ZA3D_SpeedTreeTemplateData::MakeMultiImage(locPointers, 8), nullptr);
  // The message has to name the position of the view that does not fit.
  EXPECT_TRUE(locErrors.Has("view 5")) << locErrors.myText;
}

// Makes the capture fail in two ways and checks that each gives its own message, both as an error
// and on the console, and that the master's heading is restored on the way out.
TEST_F(SpeedTreeBuffers, BillboardFailuresAreReportedAndTheMasterPutBack)
{
  const float locHeading = 1.0f;
  myMaster->SetPosition(0.0f, 0.0f, 0.0f, &locHeading);
  struct Case
  {
    int myResult;
    const char* myText;
  };
  const Case locCases[] = {{ZA3D_TREEIMAGE_NO_POST_EFFECTS, "Need PS2.0, and post fx enabled!"},
                           {ZA3D_TREEIMAGE_CAPTURE_FAILED, "Couldn't capture render target, talk to techteam!"}};
  for (const Case& locCase : locCases)
  {
    // The fake capture returns this before it creates an image, so no file is written.
    myHost.myImageResult = locCase.myResult;
    // The console text adds up, so it is cleared for each case. The error capture is created anew
    // in each pass, and so an earlier message cannot satisfy a later check.
    myHost.myConsole.clear();
    ErrorCapture locErrors;
    EXPECT_FALSE(myData->Editors_RenderBillboards(0, myDir.File("bb.tga").c_str(), true));
    EXPECT_TRUE(locErrors.Has(locCase.myText)) << locErrors.myText;
    EXPECT_NE(myHost.myConsole.find(locCase.myText), std::string::npos);
    EXPECT_EQ(myMaster->myHeading, locHeading);
  }
}

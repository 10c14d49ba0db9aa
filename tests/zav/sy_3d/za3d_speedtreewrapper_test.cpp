// Tree objects: loading through the tree kit layer, sizes and variances,
// instances and their scales, placement, shadow values, lighting colours,
// state reset and the parked position.
#include "za3d_speedtreewrapper.h"

#include "za3d_speedtreetestutil.h"

#include "tk_tree.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace za3dtest;

namespace
{
  // Each test gets its own temporary directory holding the written oak.ztree model, a host handed
  // to the shared state, and an empty forest. TearDown runs before the fixture's members are
  // destroyed, so the shared state is reset to a null host while myHost still exists.
  class SpeedTreeObject : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ResetShared(&myHost);
      myModelPath = WriteModel(myDir, "oak.ztree", ourModel);
    }
    void TearDown() override { ResetShared(nullptr); }

    ZavTempDir myDir;
    std::string myModelPath;
    FakeHost myHost;
    FakeForest myForest;
  };
}

TEST_F(SpeedTreeObject, LoadTakesTheKitsBoxAndTurnsTheFlipOn)
{
  // Cleared first, so that finding it on afterwards can only come from the load.
  TK_Tree::SetTextureFlip(false);
  auto locMaster = LoadMaster(myModelPath, &myForest);
  ASSERT_TRUE(locMaster);
  EXPECT_TRUE(TK_Tree::GetTextureFlip());
  ZA3D_SpeedTreeTemplateData* locData = locMaster->GetTemplateData();
  ASSERT_TRUE(locData);
  // Minimum x, y, z, then maximum x, y, z: index 1 is the lowest y, 3 the highest x, and 1 with 4
  // give the centre's y.
  float locBox[6];
  locMaster->GetKitTree()->GetBoundingBox(locBox);
  EXPECT_EQ(locData->myBoundsMin.y, locBox[1]);
  EXPECT_EQ(locData->myBoundsMax.x, locBox[3]);
  EXPECT_FLOAT_EQ(locData->myCentre.y, (locBox[1] + locBox[4]) * 0.5f);
  // The radius is the distance from the centre to the box's far corner, so the sphere encloses the
  // whole box.
  EXPECT_FLOAT_EQ(locData->myRadius, (locData->myBoundsMax - locData->myCentre).Length());
  EXPECT_EQ(locData->myNumObjects, 1);
  EXPECT_EQ(locData->myFirstObjectIndex, 0);
  EXPECT_STREQ((const char*)locData->myFilename, myModelPath.c_str());
  EXPECT_TRUE(locData->myHasLeavesFlag);
  // The kit's leaf corner table (4 clusters of 4) and its rocked copy, all bits set.
  EXPECT_EQ(locData->myLeafCornerTable.Count(), 16);
  EXPECT_EQ(locData->myRockedLeafTable.Count(), 17);
  // A float with all bits set is a NaN, which never compares equal, even to itself, so the entry
  // is tested with isnan.
  EXPECT_TRUE(std::isnan(locData->myLeafCornerTable[0].x));
  // The wind factor follows the height: 0.05 per unit, at most 1.
  EXPECT_FLOAT_EQ(locData->myWindFactor, std::fmin(1.0f, locMaster->GetHeight(true) * 0.05f));
  EXPECT_EQ(locMaster->myScale, 1.0f);
}

TEST_F(SpeedTreeObject, SizeAndVarianceFollowTheDescription)
{
  // The model's own height is 12.
  struct Case
  {
    float mySize;
    float myVariance;
    // Chooses how myVariance is read: as an absolute size for a forest, as a fraction of the size
    // for a tree set.
    bool myTreeSetFlag;
    float myExpectedSize;
    float myExpectedVariance;
  };
  // The limit is worked out against the size: a forest's 30 on size 20 becomes 0.9 * 20 = 18, and
  // a tree set's fraction 3.0 is cut to 0.9, which also gives 18. A fraction of 0.5 stays under
  // the limit and gives 10.
  const Case locCases[] = {
    {0.0f, 0.0f, false, 12.0f * 0.3f, 0.0f},  // a zero size takes 0.3 of the model's
    {20.0f, 0.0f, false, 20.0f, 0.0f},        // a forest with no variance gets none
    {20.0f, 5.0f, false, 20.0f, 5.0f},        // a forest's variance is absolute
    {20.0f, 30.0f, false, 20.0f, 18.0f},      // ... at most 0.9 of the size
    {20.0f, 0.0f, true, 20.0f, 2.0f},         // a tree set with none gets 10 %
    {20.0f, 0.5f, true, 20.0f, 10.0f},        // a tree set's is a fraction
    {20.0f, 3.0f, true, 20.0f, 18.0f},        // ... at most 0.9
  };
  for (const Case& locCase : locCases)
  {
    auto locMaster = LoadMaster(myModelPath, nullptr, locCase.mySize, locCase.myVariance, locCase.myTreeSetFlag);
    ASSERT_TRUE(locMaster);
    SCOPED_TRACE(testing::Message() << locCase.mySize << " " << locCase.myVariance << " " << locCase.myTreeSetFlag);
    EXPECT_FLOAT_EQ(locMaster->GetTemplateData()->mySize, locCase.myExpectedSize);
    EXPECT_FLOAT_EQ(locMaster->GetTemplateData()->mySizeVariance, locCase.myExpectedVariance);
    float locKitSize, locKitVariance;
    // The kit must hold the final size but no variance of its own, otherwise the variation would
    // be applied twice.
    locMaster->GetKitTree()->GetTreeSize(locKitSize, locKitVariance);
    EXPECT_FLOAT_EQ(locKitSize, locCase.myExpectedSize);
    EXPECT_EQ(locKitVariance, 0.0f);  // applied per instance instead
  }
}

TEST_F(SpeedTreeObject, MissingOrBrokenModelsFailTheLoad)
{
  {
    // Each block has its own capture, so a message from one failed load cannot satisfy the checks
    // of the next.
    ErrorCapture locErrors;
    EXPECT_FALSE(LoadMaster(myDir.File("nowhere.ztree"), &myForest));
    // The path between the two halves depends on the temporary directory, so the text before and
    // after it is checked separately.
    EXPECT_TRUE(locErrors.Has("ZA3D_SpeedTreeObject::Load(\"")) << locErrors.myText;
    EXPECT_TRUE(locErrors.Has("\"): file not found")) << locErrors.myText;
  }
  {
    ErrorCapture locErrors;
    const std::string locBad = WriteModel(myDir, "bad.ztree", "ztree 1\nleaf_lods 9\n");
    EXPECT_FALSE(LoadMaster(locBad, &myForest));
    EXPECT_TRUE(locErrors.Has("line 2")) << locErrors.myText;
  }
  {
    ErrorCapture locErrors;
    const std::string locEmpty = WriteModel(myDir, "empty.ztree", "");
    EXPECT_FALSE(LoadMaster(locEmpty, &myForest));
    EXPECT_TRUE(locErrors.Has("empty")) << locErrors.myText;
  }
  // Any other bytes give the default tree.
  const std::string locOther = WriteModel(myDir, "other.spt", "\x13\x37 some binary tree file");
  EXPECT_TRUE(LoadMaster(locOther, &myForest));
  // The failed loads were given this same forest, so a count of one shows that they left nothing
  // behind in it. Only the count is read here, because the loaded master was a temporary and is
  // already gone.
  EXPECT_TRUE(myForest.myObjects.size() == 1);
}

TEST_F(SpeedTreeObject, InstancesShareTheTypeAndScaleWithinTheVariance)
{
  // A variance of 2 on a size of 10 is a relative 0.2, so instance scales must lie between 0.8 and
  // 1.2.
  auto locMaster = LoadMaster(myModelPath, &myForest, 10.0f, 2.0f);
  ASSERT_TRUE(locMaster);
  // MakeInstance returns a raw pointer that the caller owns. The vector is declared after
  // locMaster, so the instances are destroyed before the master they point to.
  std::vector<std::unique_ptr<ZA3D_SpeedTreeObject>> locInstances;
  for (int i = 0; i < 20; ++i)
  {
    locInstances.emplace_back(locMaster->MakeInstance(0));
    ASSERT_TRUE(locInstances.back());
    // The test adds the instance to the forest's list itself. The master holds index 0, so
    // instance i belongs at i + 1, which is what myForestIndex must say below.
    myForest.myObjects.push_back(locInstances.back().get());
  }
  // The master counts as well: 1 + 20.
  EXPECT_EQ(locMaster->GetTemplateData()->myNumObjects, 21);
  bool locAllSame = true;
  for (size_t i = 0; i < locInstances.size(); ++i)
  {
    const ZA3D_SpeedTreeObject& locInstance = *locInstances[i];
    EXPECT_TRUE(locInstance.myInstanceFlag);
    EXPECT_EQ(locInstance.myMasterObject, locMaster.get());
    EXPECT_EQ(locInstance.GetTemplateData(), locMaster->GetTemplateData());
    EXPECT_EQ(locInstance.myForestIndex, (int)i + 1);
    // Instances have a kit tree of their own but share the master's geometry.
    EXPECT_TRUE(locInstance.GetKitTree()->SharesGeometryWith(*locMaster->GetKitTree()));
    EXPECT_GE(locInstance.myScale, 1.0f - 0.2f);
    EXPECT_LE(locInstance.myScale, 1.0f + 0.2f);
    // One scale that differs from the first is enough to clear this.
    locAllSame &= locInstance.myScale == locInstances[0]->myScale;
  }
  // MakeInstance(0) does not reseed: consecutive instances differ.
  EXPECT_FALSE(locAllSame);
  // The same seed gives the same scale.
  std::unique_ptr<ZA3D_SpeedTreeObject> locA(locMaster->MakeInstance(77));
  std::unique_ptr<ZA3D_SpeedTreeObject> locB(locMaster->MakeInstance(77));
  // An exact comparison is right here: the same seed must repeat the same draw, not merely a close
  // one.
  EXPECT_EQ(locA->myScale, locB->myScale);
  EXPECT_EQ(locA->mySeed, 77);
  // SetSeed draws the random number and the scale again from the seed.
  locA->SetSeed(5);
  locB->SetSeed(5);
  EXPECT_EQ(locA->myRandom, locB->myRandom);
  EXPECT_EQ(locA->myScale, locB->myScale);
  // The count is the type's number of billboard slots: it only grows.
  EXPECT_EQ(locMaster->GetTemplateData()->myNumObjects, 23);
}

TEST_F(SpeedTreeObject, SerialsCountUpFromTheSharedCounter)
{
  // Declarators are constructed from left to right, so locA takes its serial before locB. Neither
  // tree is loaded, so the checks below see the constructor's values.
  ZA3D_SpeedTreeObject locA, locB;
  EXPECT_EQ(locB.mySerial, locA.mySerial + 1);
  // A tree that has not been placed already points to a cell, the shared default one, rather than
  // to null.
  EXPECT_EQ(locA.myWorldCell, &ZA3D_SpeedTreeShared::Get().myDefaultCell);
  EXPECT_EQ(locA.myGroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(locA.myPushTotalTime, -1.0f);
  EXPECT_TRUE(locA.myRenderEnabledFlag);
}

TEST_F(SpeedTreeObject, SetPositionKeepsTheHeadingForNullOrLargeValues)
{
  auto locMaster = LoadMaster(myModelPath, &myForest);
  ASSERT_TRUE(locMaster);
  const float locQuarter = 1.5707964f;
  // The heading is passed by pointer so that null can mean "keep the present one".
  locMaster->SetPosition(10.0f, 2.0f, -5.0f, &locQuarter);
  EXPECT_TRUE(locMaster->myTransformDirtyFlag);
  EXPECT_EQ(locMaster->myHeading, locQuarter);
  const float locLarge = 100.0f;
  // x differs in each of the three calls, so the final position shows that the last call moved the
  // tree even though its heading was left alone.
  locMaster->SetPosition(11.0f, 2.0f, -5.0f, &locLarge);
  EXPECT_EQ(locMaster->myHeading, locQuarter);
  locMaster->SetPosition(12.0f, 2.0f, -5.0f, nullptr);
  EXPECT_EQ(locMaster->myHeading, locQuarter);
  // The foot goes to the position; the row-vector turn about y sends
  // (1, 0, 0) to (cos, 0, -sin).
  const KC_Vector3f locFoot = locMaster->myTransform.TransformPoint(KC_Vector3f(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(locFoot, KC_Vector3f(12.0f, 2.0f, -5.0f));
  // TransformVector leaves the translation out, otherwise x would come out near 12. With a quarter
  // turn the expected result is (0, 0, -1), within a tolerance because the cosine of the float
  // angle is not exactly zero.
  const KC_Vector3f locTurned = locMaster->myTransform.TransformVector(KC_Vector3f(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(locTurned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(locTurned.z, -1.0f, 1e-6f);
  // SetPosition must also reach the kit's tree, which keeps a position of its own.
  float locKitPosition[3];
  locMaster->GetKitTree()->GetTreePosition(locKitPosition);
  EXPECT_EQ(locKitPosition[0], 12.0f);
}

TEST_F(SpeedTreeObject, HeightWidthAndCentreScaleWithTheInstance)
{
  auto locMaster = LoadMaster(myModelPath, &myForest, 10.0f, 2.0f);
  ASSERT_TRUE(locMaster);
  std::unique_ptr<ZA3D_SpeedTreeObject> locInstance(locMaster->MakeInstance(9));
  ZA3D_SpeedTreeTemplateData* locData = locMaster->GetTemplateData();
  const float locHeight = locData->myBoundsMax.y - locData->myBoundsMin.y;
  // The width is the larger of the x and z extents, not the diagonal.
  const float locWidth = std::fmax(locData->myBoundsMax.x - locData->myBoundsMin.x, locData->myBoundsMax.z - locData->myBoundsMin.z);
  // With false the type's unscaled height is returned, hence the exact comparison; with true it is
  // multiplied by the instance's scale.
  EXPECT_EQ(locInstance->GetHeight(false), locHeight);
  EXPECT_FLOAT_EQ(locInstance->GetHeight(true), locHeight * locInstance->myScale);
  EXPECT_FLOAT_EQ(locInstance->GetWidth(true), locWidth * locInstance->myScale);
  locInstance->SetPosition(100.0f, 0.0f, 50.0f, nullptr);
  locInstance->UpdateTransform(0);  // nothing animates: the animated transform follows
  KC_Vector3f locFoot, locCentre;
  locInstance->GetPosition(locFoot, false);
  // The flag selects the centre instead of the foot; with the foot at y = 0 the centre must be
  // above it.
  locInstance->GetPosition(locCentre, true);
  EXPECT_EQ(locFoot, KC_Vector3f(100.0f, 0.0f, 50.0f));
  EXPECT_GT(locCentre.y, 0.0f);
  // SetPosition sets this flag and UpdateTransform clears it once the transform has been brought
  // up to date.
  EXPECT_FALSE(locInstance->myTransformDirtyFlag);
}

TEST_F(SpeedTreeObject, ShadowValuesAreLiftedUnlessRaw)
{
  ZA3D_SpeedTreeObject locTree;
  // Bits 0..7 top, 8..15 bottom (into byte 3 of the ground colour).
  locTree.SetShadowValues(0x0000FF00u);
  // In 0x0000FF00 the low byte is 0 and the next one is 0xFF, so the top value is 0 while the
  // bottom value fills the highest byte of the ground colour.
  EXPECT_EQ(locTree.myTopShadowValue, 0);
  EXPECT_EQ(locTree.myGroundColor >> 24, 0xFFu);
  struct Case
  {
    uint32_t myValues;
    float myTopRaw, myBottomRaw, myTop, myBottom;
  };
  // Raw values are the byte over 255. The last case gives the two bytes different values, so
  // mixing up top and bottom would show.
  const Case locCases[] = {
    {0x0000u, 0.0f, 0.0f, 0.5f, 0.2f},   // fully shadowed: the minimums
    {0xFFFFu, 1.0f, 1.0f, 1.0f, 1.0f},   // unshadowed
    {0x00FFu, 1.0f, 0.0f, 1.0f, 0.2f},
  };
  for (const Case& locCase : locCases)
  {
    locTree.SetShadowValues(locCase.myValues);
    EXPECT_FLOAT_EQ(locTree.GetTopShadowValue(true), locCase.myTopRaw);
    EXPECT_FLOAT_EQ(locTree.GetBottomShadowValue(true), locCase.myBottomRaw);
    EXPECT_FLOAT_EQ(locTree.GetTopShadowValue(false), locCase.myTop);
    EXPECT_FLOAT_EQ(locTree.GetBottomShadowValue(false), locCase.myBottom);
  }
  // The global-shadowing override gives its own minimums.
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  locShared.myGlobalShadowingActiveFlag = true;
  locShared.myOverrideShadowMinBottom = 0.6f;
  locShared.myOverrideShadowMinTop = 0.7f;
  // A raw value of 0 makes the getters return the minimum itself, so the override's numbers can be
  // read off directly.
  locTree.SetShadowValues(0);
  EXPECT_FLOAT_EQ(locTree.GetBottomShadowValue(false), 0.6f);
  EXPECT_FLOAT_EQ(locTree.GetTopShadowValue(false), 0.7f);
  // Global shadowing is still active here, yet the normal minimum returns: the override needs both
  // flags.
  locShared.myUseLightingOverridesFlag = false;
  EXPECT_FLOAT_EQ(locTree.GetBottomShadowValue(false), 0.2f);
}

TEST_F(SpeedTreeObject, LightingColourIsPackedIntoTheForestsWords)
{
  auto locMaster = LoadMaster(myModelPath, &myForest);
  ASSERT_TRUE(locMaster);
  struct Case
  {
    float myLod;
    KC_Vector3f myColour;
    float myFactor;
    uint32_t myExpected;
  };
  // The word is alpha, red, green, blue from the highest byte down. Channels are scaled by 255 and
  // truncated: 0.5 gives 127.5 and so 0x7F, 0.25 gives 63.75 and so 0x3F.
  const Case locCases[] = {
    // At LOD 0 the billboard fade is full: alpha 255.
    {0.0f, KC_Vector3f(1.0f, 0.5f, 0.0f), 1.0f, 0xFFFF7F00u},
    // Near the camera no billboard: alpha 0.
    {1.0f, KC_Vector3f(1.0f, 1.0f, 1.0f), 1.0f, 0x00FFFFFFu},
    // A light factor at or below the snap value snaps the billboard out.
    {0.0f, KC_Vector3f(0.25f, 0.25f, 0.25f), 0.4f, 0x003F3F3Fu},
  };
  for (const Case& locCase : locCases)
  {
    locMaster->myLod = locCase.myLod;
    // The LOD has to be set before this call, since the alpha is worked out from it here. The
    // factor affects the alpha but not the colour bytes: 0.25 still gives 0x3F with a factor of
    // 0.4.
    locMaster->SetLightingColour(locCase.myColour, locCase.myFactor);
    EXPECT_EQ(locMaster->myLightingColor, locCase.myExpected);
    // The master is tree 0 of the forest, and the forest must receive the same word that the tree
    // keeps.
    EXPECT_EQ(myForest.GetTreeAlpha(0), locCase.myExpected);
    EXPECT_EQ(locMaster->myLightFactor, locCase.myFactor);
  }
  locMaster->myLod = 0.0f;
  // The last case left alpha 0 and a factor of 0.4, so no darkness has to rewrite both: white at
  // full alpha, and a factor of 1.
  locMaster->SetDarkness(0.0f);
  EXPECT_EQ(locMaster->myLightingColor, 0xFFFFFFFFu);
  EXPECT_EQ(locMaster->myLightFactor, 1.0f);
}

TEST_F(SpeedTreeObject, ResetStateRestoresTheTypeDefaults)
{
  auto locMaster = LoadMaster(myModelPath, &myForest);
  ASSERT_TRUE(locMaster);
  std::unique_ptr<ZA3D_SpeedTreeObject> locInstance(locMaster->MakeInstance(3));
  // Puts the instance at index 1, the entry of myPerTree that is checked after its reset.
  myForest.myObjects.push_back(locInstance.get());
  // The defaults live in the template data shared by master and instances, so setting them through
  // the master changes what the instance resets to.
  locMaster->GetTemplateData()->myDefaultFlags = ZA3D_TREEFLAG_PUSHABLE | ZA3D_TREEFLAG_BIRDS;
  // Overwrites the whole word, so the default flags are absent until ResetState puts them back.
  locInstance->myFlags = 0xFF000000u;
  EXPECT_TRUE(locInstance->HasStateBits());
  locInstance->myFade = 0.2f;
  // Gives ResetState a fall in progress to cancel; afterwards the rotation pointer must be null
  // and the push times back at their idle values.
  locInstance->StartFall(KC_Vector3f(1.0f, 0.0f, 0.0f), 1.5707964f, 3.0f, 4.0f);
  locInstance->ResetState();
  EXPECT_EQ(locInstance->myFlags, ZA3D_TREEFLAG_PUSHABLE | ZA3D_TREEFLAG_BIRDS);
  EXPECT_FALSE(locInstance->HasStateBits());
  EXPECT_EQ(locInstance->myFade, 1.0f);
  EXPECT_EQ(locInstance->myFallRotation, nullptr);
  EXPECT_EQ(locInstance->myPushStartTime, 0.0f);
  EXPECT_EQ(locInstance->myPushTotalTime, -1.0f);
  EXPECT_EQ(myForest.myPerTree[1], 16);
  locMaster->ResetState();
  EXPECT_EQ(myForest.myPerTree[0], 0);
}

TEST_F(SpeedTreeObject, ParkedTreesSitAtTheParkingPosition)
{
  const float P = ZA3D_SPEEDTREE_PARK_POSITION;
  struct Case
  {
    float x, z;
    bool myParked;
  };
  // Both x and z must be near the parking position; one alone is not enough. An offset of 0.09
  // still counts and 0.2 does not, and y plays no part.
  const Case locCases[] = {{P, P, true}, {P + 0.09f, P - 0.09f, true}, {P + 0.2f, P, false}, {0.0f, 0.0f, false}, {P, 0.0f, false}};
  for (const Case& locCase : locCases)
  {
    ZA3D_SpeedTreeObject locTree;
    locTree.SetPosition(locCase.x, 5.0f, locCase.z, nullptr);
    EXPECT_EQ(locTree.IsParked(), locCase.myParked) << locCase.x << " " << locCase.z;
  }
}

TEST_F(SpeedTreeObject, GeometryPointsComeFromTheFirstLevel)
{
  auto locMaster = LoadMaster(myModelPath, &myForest);
  ASSERT_TRUE(locMaster);
  locMaster->SetPosition(100.0f, 0.0f, 0.0f, nullptr);
  KC_GrowingArray<KC_Vector3f> locLocal, locWorld, locLeaves;
  // The first flag asks for world positions and the last for leaves; the two between cover
  // branches and fronds.
  locMaster->GetGeometryPoints(locLocal, false, true, true, true);
  locMaster->GetGeometryPoints(locWorld, true, true, true, true);
  locMaster->GetGeometryPoints(locLeaves, false, false, false, true);
  TK_Geometry locGeometry;
  locMaster->GetKitTree()->GetGeometry(locGeometry, TK_PART_ALL, 0, 0, 0);
  // Branches and fronds give one point for each vertex, but leaves only one for each leaf, so the
  // leaf count is added rather than a vertex count.
  ASSERT_EQ(locLocal.Count(), locGeometry.myBranches.myVertexCount + locGeometry.myFronds.myVertexCount +
                                  locGeometry.myLeaves.myLeafCount);
  EXPECT_EQ(locLeaves.Count(), locGeometry.myLeaves.myLeafCount);
  ASSERT_EQ(locWorld.Count(), locLocal.Count());
  // The master has scale 1 and was given no heading, so world and local points differ only by the
  // move of 100 along x.
  EXPECT_FLOAT_EQ(locWorld[5].x, locLocal[5].x + 100.0f);
}

TEST_F(SpeedTreeObject, EffectRepSlotsFollowTheirKinds)
{
  // Slots do not follow the order of the bits: 0x4 comes after 0x8 and 0x10. A kind without a slot
  // gives -1, which must not be used as an index.
  EXPECT_EQ(ZA3D_SpeedTreeEffectReps::GetSlot(0x8), 0);
  EXPECT_EQ(ZA3D_SpeedTreeEffectReps::GetSlot(0x10), 1);
  EXPECT_EQ(ZA3D_SpeedTreeEffectReps::GetSlot(0x4), 2);
  EXPECT_EQ(ZA3D_SpeedTreeEffectReps::GetSlot(0x100), 3);
  EXPECT_EQ(ZA3D_SpeedTreeEffectReps::GetSlot(0x2), -1);
  ZA3D_SpeedTreeObject locTree;
  // The mask covers every kind that has a slot, and the query must work before any rep holder has
  // been assigned.
  EXPECT_FALSE(locTree.HasEffectRep(0x1FF));
  locTree.myEffectReps = new ZA3D_SpeedTreeEffectReps;
  // The address of a host token serves as the rep's identity; it does not point to a real rep
  // object.
  SY3D_Rep* locBird = reinterpret_cast<SY3D_Rep*>(&myHost.myRepTokens[1]);
  // Slot 3 is the one GetSlot gives for 0x100, so only a mask containing that bit finds this rep.
  locTree.myEffectReps->myReps[3] = locBird;
  EXPECT_TRUE(locTree.HasEffectRep(0x100));
  EXPECT_FALSE(locTree.HasEffectRep(0x8 | 0x10));
  locTree.FadeOutEffectReps(0x100);
  // Asserted rather than expected, because the next line indexes the first entry.
  ASSERT_EQ(myHost.myFadeTimes.size(), 1u);
  EXPECT_EQ(myHost.myFadeTimes[0], 0.5f);
  // Removing the bird rep allows birds again (event 6).
  locTree.myEffectReps->RemoveRep(locBird, &locTree);
  EXPECT_FALSE(locTree.HasEffectRep(0x100));
  ASSERT_EQ(myHost.myEvents.size(), 1u);
  EXPECT_EQ(myHost.myEvents[0], ZA3D_TREEEVENT_BIRDS_ALLOWED);
}

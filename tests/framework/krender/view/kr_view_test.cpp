/*
 * Drives a view through whole frames against a recording renderer and vertex shader, then compares
 * what was drawn, in which order and with which surface, lights and colours. A test adds its
 * lights to the scene, calls BeginFrame to collect the visible ones, queues opaque and transparent
 * entries, draws the lists and calls EndFrame. The fixture owns the meshes and lights, and entries
 * hold plain pointers to them and to the shared identity matrix. Surface instances are mostly bare
 * addresses used as tags to recognise a draw call.
 */
#include "kr_view.h"

#include "kr_genericparticleemitter.h"
#include "kr_light.h"
#include "kr_mesh.h"
#include "kr_particlerender.h"
#include "kr_renderlock.h"
#include "kr_scene.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
  class KR_ViewTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The environment comes first because it supplies the renderer and shader that the view and
      // the meshes work with.
      myEnvironment = std::make_unique<KR_TestEnvironment>();
      myView = std::make_unique<KR_View>(&myScene);
      myView->MakeCurrent();
    }
    void TearDown() override
    {
      // Tears down in the reverse order of use: the view first, then the meshes, which point at
      // the environment's shader, and the environment last.
      myView.reset();
      myMeshes.clear();
      myEnvironment.reset();
    }
    KR_TestRender* Render() { return myEnvironment->Render(); }
    KR_TestVertexShader* Shader() { return myEnvironment->Shader(); }

    KR_Mesh* MakeMesh(const char* aName)
    {
      myMeshes.push_back(std::make_unique<KR_Mesh>());
      KR_Mesh* locMesh = myMeshes.back().get();
      locMesh->myName = aName;
      locMesh->myVertexShader = Shader();
      // Every mesh shares the one test shader, so each pointer stored in a mesh is counted as a
      // reference of its own.
      Shader()->AddRef();
      // The mesh's own address serves as its surface instance. It is unique for each mesh, so a
      // recorded surface call can be traced back to the mesh that caused it.
      locMesh->mySurface = reinterpret_cast<KR_SurfaceInstance*>(locMesh);
      return locMesh;
    }
    KR_CacheEntry MakeEntry(KR_Mesh* aMesh, uint32_t aKey)
    {
      // Zeroing the entry leaves the light setup, flags, bone count and own surface empty unless a
      // test fills them in.
      KR_CacheEntry locEntry = {};
      locEntry.mySortKey = aKey;
      locEntry.myMesh = aMesh;
      // Entries store the address of the matrix, so it has to outlive the drawing; a fixture
      // member does.
      locEntry.myMatrices = &myIdentity;
      locEntry.myObjectName = aMesh->myName;
      locEntry.myColor = 0xFFFFFFFF;
      return locEntry;
    }
    std::vector<std::string> DrawnNames()
    {
      std::vector<std::string> locNames;
      for (const KR_TestVertexShader::DrawnMesh& locDrawn : Shader()->myDrawn)
        locNames.push_back(locDrawn.myMesh->myName.GetString());
      return locNames;
    }
    KR_Light* AddPointLight(float anX, float aY, float aZ, float aRadius)
    {
      myLights.push_back(std::make_unique<KR_Light>());
      KR_Light* locLight = myLights.back().get();
      locLight->myType = KR_LIGHTTYPE_POINT;
      locLight->myColor.Set(1.0f, 1.0f, 1.0f);
      locLight->myPosition.Set(anX, aY, aZ);
      locLight->myRange = aRadius;
      // The scene refuses lights while it is in use, so this has to run before BeginFrame.
      EXPECT_TRUE(myScene.AddLight(locLight));
      return locLight;
    }

    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    KR_Scene myScene;
    std::unique_ptr<KR_View> myView;
    std::vector<std::unique_ptr<KR_Mesh>> myMeshes;
    std::vector<std::unique_ptr<KR_Light>> myLights;
    KC_Matrix44 myIdentity = KC_Matrix44::Identity();
  };
}

TEST_F(KR_ViewTest, CacheObjectsAreDrawnInKeyOrder)
{
  myView->BeginFrame(false, 0);
  myView->AddCacheObject(MakeEntry(MakeMesh("a"), 0x10000100));
  myView->AddCacheObject(MakeEntry(MakeMesh("b"), 0x00100001));
  myView->AddCacheObject(MakeEntry(MakeMesh("c"), 0x10000000));
  myView->SortAndDrawCacheObjects(0xFFFFFFFF, true);
  // The keys are queued as a, b, c, but ascending order is 0x00100001, 0x10000000, 0x10000100,
  // which is b, c, a.
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"b", "c", "a"}));
  int locCache = -1;
  myView->GetListCounts(&locCache, nullptr);
  EXPECT_EQ(locCache, 0);
  // One surface per entry, in the same order, with the entry's colour.
  ASSERT_EQ(Render()->mySurfaceCalls.size(), 3u);
  // Meshes are stored in the order they were made, so index 1 is "b", the first one drawn.
  EXPECT_EQ(Render()->mySurfaceCalls[0].myInstance, reinterpret_cast<KR_SurfaceInstance*>(myMeshes[1].get()));
  // States with the view's mask, and the transform points back at the view.
  EXPECT_EQ(Render()->myAppliedMasks.back(), 0xFFFFFFABu);
  EXPECT_EQ(KR_VertexShader::ourCurrentTransform, &myView->myViewMatrix);
  myView->EndFrame(false);
  // A count left above 0 after the frame would keep the scene's light list frozen.
  EXPECT_EQ(myScene.myUseCount, 0);
}

// Compares both list sorts with the standard library on 5000 entries: ascending keys for the cache
// list, descending and stable for the transparent list.
TEST_F(KR_ViewTest, SortOrdersAgainstTheStandardSorts)
{
  std::vector<KR_CacheEntry> locCache(5000);
  std::vector<KR_TransparentEntry> locTransparent(5000);
  uint32_t locState = 12345;
  for (size_t i = 0; i < locCache.size(); ++i)
  {
    // A fixed start value and unsigned arithmetic that wraps at 32 bits give the same key sequence
    // on every run.
    locState = locState * 1664525u + 1013904223u;
    locCache[i] = {};
    // The shift keeps the keys below 2^31.
    locCache[i].mySortKey = locState >> 1;
    locTransparent[i] = {};
    // Only 97 different keys for 5000 entries, so there are many ties to test stability with.
    locTransparent[i].mySortKey = float(locState % 97);
    // The insertion index travels in this field, so the order among equal keys can be read back
    // afterwards.
    locTransparent[i].myLodSelector = (int)i;
  }
  std::vector<KR_CacheEntry*> locCachePointers;
  std::vector<KR_TransparentEntry*> locTransparentPointers;
  for (size_t i = 0; i < locCache.size(); ++i)
  {
    locCachePointers.push_back(&locCache[i]);
    locTransparentPointers.push_back(&locTransparent[i]);
  }
  // Only the pointers are rearranged. The records stay where they are, which is why the expected
  // results below can still be built from them in insertion order.
  KR_View::SortCacheEntries(locCachePointers.data(), (int)locCachePointers.size());
  KR_View::SortTransparentEntries(locTransparentPointers.data(), (int)locTransparentPointers.size());
  std::vector<uint32_t> locKeys;
  for (const KR_CacheEntry& locEntry : locCache)
    locKeys.push_back(locEntry.mySortKey);
  std::sort(locKeys.begin(), locKeys.end());
  std::vector<std::pair<float, int>> locExpected;
  for (const KR_TransparentEntry& locEntry : locTransparent)
    locExpected.push_back({locEntry.mySortKey, locEntry.myLodSelector});
  std::stable_sort(locExpected.begin(), locExpected.end(),
                   [](const auto& anA, const auto& aB) { return anA.first > aB.first; });
  for (size_t i = 0; i < locCache.size(); ++i)
  {
    // Only the key is compared here, so the order of equal cache keys is left open; the
    // transparent list is also held to the insertion order.
    ASSERT_EQ(locCachePointers[i]->mySortKey, locKeys[i]);
    ASSERT_EQ(locTransparentPointers[i]->mySortKey, locExpected[i].first);
    ASSERT_EQ(locTransparentPointers[i]->myLodSelector, locExpected[i].second) << "equal keys keep their order";
  }
}

// A model's bone has its own surface instance (its textures); the entries it
// queues draw with that instance, an entry without one with its mesh's.
TEST_F(KR_ViewTest, EntriesDrawWithTheirBonesSurfaceInstance)
{
  int locBoneSurface = 0;
  // The address of a local integer is the tag for the bone's surface; it differs from every mesh
  // address.
  KR_SurfaceInstance* locOwn = reinterpret_cast<KR_SurfaceInstance*>(&locBoneSurface);
  myView->BeginFrame(false, 0);
  KR_CacheEntry locOpaque = MakeEntry(MakeMesh("opaque"), 1);
  locOpaque.mySurface = locOwn;
  myView->AddCacheObject(locOpaque);
  myView->AddCacheObject(MakeEntry(MakeMesh("plain"), 2));
  myView->SortAndDrawCacheObjects(0xFFFFFFFF, true);
  ASSERT_EQ(Render()->mySurfaceCalls.size(), 2u);
  EXPECT_EQ(Render()->mySurfaceCalls[0].myInstance, locOwn);
  EXPECT_EQ(Render()->mySurfaceCalls[1].myInstance, reinterpret_cast<KR_SurfaceInstance*>(myMeshes[1].get()));
  KR_TransparentEntry locTransparent = {};
  locTransparent.myMesh = MakeMesh("glass");
  locTransparent.mySurface = locOwn;
  locTransparent.myMatrices = &myIdentity;
  ASSERT_TRUE(myView->AddTransparentEntry(locTransparent));
  myView->DrawSortedLists(false);
  // The recorded calls pile up across both draws, so the transparent entry is the third one.
  ASSERT_EQ(Render()->mySurfaceCalls.size(), 3u);
  EXPECT_EQ(Render()->mySurfaceCalls[2].myInstance, locOwn);
  myView->EndFrame(false);
}

TEST_F(KR_ViewTest, TransparentEntriesBackToFrontAndParticleRuns)
{
  myView->BeginFrame(false, 0);
  struct Entry
  {
    float myKey;
    const char* myMesh;
    bool myParticle;
  };
  // Sorted from far to near this becomes: far 50, particle 20, tie_first 20, tie_second 20,
  // particle 19, particle 18, near 5.
  const Entry locEntries[] = {{5.0f, "near", false}, {50.0f, "far", false}, {20.0f, nullptr, true},
                              {20.0f, "tie_first", false}, {20.0f, "tie_second", false}, {19.0f, nullptr, true},
                              {18.0f, nullptr, true}};
  // An emitter without a definition: a particle record with nothing to draw.
  KR_GenericParticleEmittor locParticle;
  for (const Entry& locEntry : locEntries)
  {
    KR_TransparentEntry locTransparent = {};
    locTransparent.mySortKey = locEntry.myKey;
    // A particle entry has no mesh and a mesh entry has no particle.
    locTransparent.myMesh = locEntry.myMesh ? MakeMesh(locEntry.myMesh) : nullptr;
    locTransparent.myParticle = locEntry.myParticle ? static_cast<KR_ParticleEmittor*>(&locParticle) : nullptr;
    locTransparent.myMatrices = &myIdentity;
    ASSERT_TRUE(myView->AddTransparentEntry(locTransparent));
  }
  myView->DrawSortedLists(true);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"far", "tie_first", "tie_second", "near"}));
  // The particle at 20 comes first of the ties, then 19 and 18 form one run.
  KR_ParticleRender* locParticles = Render()->GetParticleRender();
  // The meshes tied at 20 separate the first particle from the other two, so three entries make
  // two runs. Had the ties been reordered, this count or the mesh order above could change.
  EXPECT_EQ(locParticles->GetDrawnRunCount(), 2);
  EXPECT_EQ(locParticles->GetDrawnEntryCount(), 3);
  int locTransparentCount = -1;
  myView->GetListCounts(nullptr, &locTransparentCount);
  EXPECT_EQ(locTransparentCount, 0);
  myView->EndFrame(false);
}

// Checks which lights an object at (0, 0, 10) with radius 1 receives when more are in reach than
// it has slots for; the lowest scores win.
TEST_F(KR_ViewTest, ObjectsGetTheTwoMostImportantPointLights)
{
  // Scores are squared distance minus squared radius.
  KR_Light* locA = AddPointLight(4.0f, 0.0f, 10.0f, 5.0f);   // 16 - 25 = -9
  KR_Light* locB = AddPointLight(0.0f, 6.0f, 10.0f, 8.0f);   // 36 - 64 = -28
  KR_Light* locC = AddPointLight(0.0f, 0.0f, 13.0f, 3.5f);   // 9 - 12.25 = -3.25
  AddPointLight(0.0f, 0.0f, 40.0f, 3.0f);                    // out of reach
  KR_Light* locSmall = AddPointLight(0.0f, 0.0f, 10.0f, 0.2f);// below the minimum radius
  myView->BeginFrame(false, 0);
  // All five count as visible. Reach and minimum radius are judged later, for each object, when
  // its setup is created.
  EXPECT_EQ(myView->GetVisibleLightCount(), 5);
  KR_LightSetup* locSetup = myView->CreateLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 0xFFFFFFFF, false);
  ASSERT_NE(locSetup, nullptr);
  ASSERT_EQ(locSetup->myNumLights, 2);
  // A set is used because the order of the two point lights within the setup is not part of the
  // check.
  std::set<const KR_Light*> locChosen = {locSetup->myLights[0], locSetup->myLights[1]};
  EXPECT_EQ(locChosen, (std::set<const KR_Light*>{locA, locB}));
  EXPECT_EQ(locSetup->myLightShaderVariant, 5);
  EXPECT_EQ(locSetup->myTerminator, -1);
  (void)locC;
  (void)locSmall;

  // Only lights sharing a mask bit count; no bit in common leaves none.
  locA->myLightMask = 2;
  locB->myLightMask = 2;
  // The masks were changed after BeginFrame and still count, so they are read when the setup is
  // created and not when the visible lights are collected.
  KR_LightSetup* locMasked = myView->CreateLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 2, false);
  ASSERT_EQ(locMasked->myNumLights, 2);
  KR_LightSetup* locNone = myView->CreateLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 0, false);
  // An object without lights still gets a setup, with a count and a shader variant of 0, and not a
  // null pointer.
  EXPECT_EQ(locNone->myNumLights, 0);
  EXPECT_EQ(locNone->myLightShaderVariant, 0);
  myView->EndFrame(false);
}

TEST_F(KR_ViewTest, DirectionalLightsComeFirstAndFillTheSlots)
{
  myLights.push_back(std::make_unique<KR_Light>());
  // Built by hand because AddPointLight sets the point type; the range can stay at its default
  // since a directional light is visible without one.
  KR_Light* locSun = myLights.back().get();
  locSun->myType = KR_LIGHTTYPE_DIRECTIONAL;
  locSun->myColor.Set(1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(myScene.AddLight(locSun));
  AddPointLight(0.0f, 0.0f, 10.0f, 5.0f);
  myView->BeginFrame(false, 0);
  KR_LightSetup* locSetup = myView->CreateLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 0xFFFFFFFF, false);
  ASSERT_EQ(locSetup->myNumLights, 2);
  // The sun holds the first slot although the point light is centred on the object.
  EXPECT_EQ(locSetup->myLights[0], locSun);
  EXPECT_EQ(locSetup->myLightShaderVariant, 3 + 1);
  // Only one light per object allowed.
  myView->myMaxLightsPerObject = 1;
  // With a single slot the point light is dropped and the sun stays, which changes the variant
  // from 4 to 1.
  KR_LightSetup* locOne = myView->CreateLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 0xFFFFFFFF, false);
  ASSERT_EQ(locOne->myNumLights, 1);
  EXPECT_EQ(locOne->myLightShaderVariant, 1);
  myView->EndFrame(false);
}

// Creates enough setups for their array to be moved while queued entries already point into it.
// Both lists must then point at the new places.
TEST_F(KR_ViewTest, GrowingTheLightSetupsKeepsStoredPointersValid)
{
  AddPointLight(0.0f, 0.0f, 10.0f, 5.0f);
  myView->BeginFrame(false, 0);
  KR_Mesh* locMesh = MakeMesh("m");
  for (int i = 0; i < 300; ++i)
  {
    // Object i stands at x = i, so the distance to the light at x = 0 tells the setups apart:
    // number 0 is lit and number 299 is far outside the light's radius of 5.
    KR_LightSetup* locSetup = myView->CreateLightSetup(float(i), 0.0f, 10.0f, 1.0f, 0xFFFFFFFF, false);
    ASSERT_NE(locSetup, nullptr);
    KR_CacheEntry locEntry = MakeEntry(locMesh, (uint32_t)i);
    locEntry.myLightSetup = locSetup;
    myView->AddCacheObject(locEntry);
    KR_TransparentEntry locTransparent = {};
    locTransparent.myLightSetup = locSetup;
    locTransparent.myLodSelector = i;
    myView->AddTransparentEntry(locTransparent);
  }
  ASSERT_EQ(myView->GetLightSetupCount(), 300);
  for (int i = 0; i < 300; ++i)
  {
    // Entry i was queued with setup i, so its pointer must equal the present address of element i,
    // wherever the array now lies.
    EXPECT_EQ(myView->GetCacheEntries()[i].myLightSetup, &myView->GetLightSetups()[i]);
    EXPECT_EQ(myView->GetTransparentEntries()[i].myLightSetup, &myView->GetLightSetups()[i]);
  }
  // The setups themselves moved intact: an object far from the light has none.
  EXPECT_EQ(myView->GetLightSetups()[0].myNumLights, 1);
  EXPECT_EQ(myView->GetLightSetups()[299].myNumLights, 0);
  // The transparent entries have neither mesh nor particle and are here for their pointers only,
  // so the lists are emptied without being drawn.
  myView->ClearLists(true, true);
  myView->EndFrame(false);
}

TEST_F(KR_ViewTest, VertexLightSetupSumsWeightedColours)
{
  myView->myAmbientColor = 0x102030;
  // Red starts at 16, and the offset of 250 alone takes it to 266, past what a byte can hold.
  myView->myAmbientOffsets[0] = 250;
  KR_Light* locPoint = AddPointLight(0.0f, 0.0f, 12.0f, 4.0f);
  locPoint->myColor.Set(0.5f, 0.0f, 1.0f);
  myView->BeginFrame(false, 0);
  // Distance 2 of radius 4: weight 204 - 102 = 102.
  KR_LightSetup* locSetup = myView->CreateVertexLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 0xFFFFFFFF);
  // No light takes a slot; its contribution is added to the ambient colour instead.
  EXPECT_EQ(locSetup->myNumLights, 0);
  // Red is capped at 255 and does not spill into other channels, green stays 0x20 because the
  // light has none, and blue becomes 48 + 102 x 1.0 = 150.
  EXPECT_EQ(locSetup->myAmbientColor, uint32_t(255 << 16 | 0x20 << 8 | (0x30 + 102)));
  myView->EndFrame(false);
}

TEST_F(KR_ViewTest, LightsOutsideTheViewOrSwitchedOffAreNotVisible)
{
  AddPointLight(0.0f, 0.0f, 10.0f, 1.0f);
  AddPointLight(0.0f, 0.0f, -50.0f, 1.0f);      // behind the camera
  AddPointLight(500.0f, 0.0f, 10.0f, 1.0f);     // far to the side
  KR_Light* locDark = AddPointLight(0.0f, 0.0f, 10.0f, 1.0f);
  // Changed after the light was added: visibility is decided in BeginFrame, not in AddLight.
  locDark->myColor.Set(0.001f, 0.0f, 0.0f);
  KR_Light* locTiny = AddPointLight(0.0f, 0.0f, 10.0f, 0.05f);
  (void)locTiny;
  myView->BeginFrame(false, 0);
  // Only the first light is left. The last two stand at the same place, so their colour and their
  // range of 0.05 alone rule them out.
  EXPECT_EQ(myView->GetVisibleLightCount(), 1);
  myView->EndFrame(false);
}

// Checks the limit from both sides: 82 bone matrices are refused and 81 are drawn.
TEST_F(KR_ViewTest, TooManyBonesAreReportedAndTheEntrySkipped)
{
  std::vector<KC_Matrix44> locBones(82, KC_Matrix44::Identity());
  myView->BeginFrame(false, 0);
  KR_CacheEntry locEntry = MakeEntry(MakeMesh("bony"), 1);
  locEntry.myMatrices = locBones.data();
  locEntry.myNumBoneMatrices = 82;
  myView->AddCacheObject(locEntry);
  KR_CacheEntry locFine = MakeEntry(MakeMesh("fine"), 2);
  locFine.myMatrices = locBones.data();
  locFine.myNumBoneMatrices = 81;
  myView->AddCacheObject(locFine);
  // Both catchers have to exist before the draw, since the error and the assertion are raised
  // during it.
  KR_TestLogCapture locLog;
  ZavAssertCatcher locCatcher;
  myView->SortAndDrawCacheObjects(0xFFFFFFFF, true);
  EXPECT_EQ(locLog.CountErrors("TOO MANY BONES! (Mesh: bony)"), 1);
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"fine"}));
  // The skipped entry leaves no draw record, so index 0 is already the mesh with 81 bones.
  EXPECT_EQ(Shader()->myDrawn[0].myNumBones, 81);
  myView->EndFrame(false);
}

TEST_F(KR_ViewTest, LightPassEntriesAreDrawnOncePerLight)
{
  KR_Light* locLight = AddPointLight(0.0f, 0.0f, 10.0f, 5.0f);
  AddPointLight(0.0f, 3.0f, 10.0f, 5.0f);
  myView->BeginFrame(false, 0);
  KR_Mesh* locLit = MakeMesh("lit");
  // The scene's address marks the light pass surface, so it cannot be mistaken for the mesh's own
  // tag.
  locLit->myLightPassSurface = reinterpret_cast<KR_SurfaceInstance*>(&myScene);
  KR_CacheEntry locEntry = MakeEntry(locLit, 1);
  locEntry.myFlags = KR_DRAWFLAG_LIGHTPASS;
  // The setup has to be created after BeginFrame has collected the lights, and it gives the number
  // of passes, here 2.
  locEntry.myLightSetup = myView->CreateLightSetup(0.0f, 0.0f, 10.0f, 1.0f, 0xFFFFFFFF, false);
  ASSERT_EQ(locEntry.myLightSetup->myNumLights, 2);
  myView->AddCacheObject(locEntry);
  myView->AddCacheObject(MakeEntry(MakeMesh("plain"), 2));
  myView->SortAndDrawCacheObjects(0xFFFFFFFF, true);
  // Main pass: only "plain" (the lit entry goes to the light passes); then
  // one pass per visible light.
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"plain", "lit", "lit"}));
  EXPECT_TRUE(Shader()->myDrawn[1].myLightPass);
  EXPECT_EQ(Render()->mySurfaceCalls[1].myInstance, reinterpret_cast<KR_SurfaceInstance*>(&myScene));
  // The state is static and shared by all views, so it has to be back to none once the passes are
  // over.
  EXPECT_EQ(KR_View::ourLightPassState, KR_View::LIGHTPASS_NONE);
  (void)locLight;
  myView->EndFrame(false);
}

TEST_F(KR_ViewTest, LodScaleFollowsTheFieldOfView)
{
  struct Case
  {
    float myFov;
    float myFudge;
    float myExpected;
  };
  // s = min(fov, pi/3) * 3/pi * (1 - 0.3) + 0.3, divided by the fudge.
  const Case locCases[] = {{1.0471976f, -1.0f, 1.0f}, {2.0f, -1.0f, 1.0f}, {0.5235988f, -1.0f, 0.65f},
                           {0.5235988f, 2.0f, 0.325f}, {0.0f, -1.0f, 0.3f}};
  for (const Case& locCase : locCases)
  {
    myView->myCamera.myFov = locCase.myFov;
    myView->myLodFudge = locCase.myFudge;
    myView->UpdateLodScale();
    EXPECT_NEAR(myView->myLodScale, locCase.myExpected, 1e-5f);
    EXPECT_NEAR(myView->myLodScale2, locCase.myExpected * locCase.myExpected, 1e-5f);
  }
  // A negative fudge on the view selects the global value, so the full scale of 1 becomes 1 / 4.
  Render()->Settings().myGlobalLodFudgeValue = 4.0f;
  myView->myLodFudge = -1.0f;
  myView->myCamera.myFov = 1.0471976f;
  myView->UpdateLodScale();
  EXPECT_NEAR(myView->myLodScale, 0.25f, 1e-5f);
}

TEST_F(KR_ViewTest, ViewMatrixInvertsTheCamera)
{
  // A rotation about y by 0.7 and a position; numpy inverts it.
  const float locC = std::cos(0.7f), locS = std::sin(0.7f);
  // The position sits in the last row, so the matrix is laid out for row vectors.
  myView->myCamera.myMatrix = KC_Matrix44(locC, 0, -locS, 0, 0, 1, 0, 0, locS, 0, locC, 0, 3, -2, 5, 1);
  myView->BeginFrame(false, 0);
  std::ostringstream locScript;
  // Nine significant digits are enough to carry a float through text without loss.
  locScript.precision(9);
  locScript << "import numpy as np\nm = np.array([";
  for (int i = 0; i < 16; ++i)
    locScript << (i ? "," : "") << myView->myCamera.myMatrix.GetData()[i];
  locScript << "]).reshape(4, 4)\nprint(' '.join('%.9g' % v for v in np.linalg.inv(m).ravel()))\n";
  const std::vector<double> locExpected = KR_ParseNumbers(KR_RunPython(locScript.str()));
  // Stops here if the script gave no usable output, since the loop below indexes 16 values.
  ASSERT_EQ(locExpected.size(), 16u);
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(myView->myViewMatrix.GetData()[i], locExpected[(size_t)i], 1e-5) << i;
  myView->EndFrame(false);
}

// Two lights with a surface are grouped as halos, one facing the camera and one facing away, and
// the single quad that EndFrame draws is checked vertex by vertex.
TEST_F(KR_ViewTest, HalosFaceTheCameraAndBatchBySurface)
{
  KR_Texture* locHaloTexture = Render()->CreateTextureFromPixels("halo", std::vector<uint32_t>(4, 0xFFFFFFFF).data(), 2, 2);
  ASSERT_NE(locHaloTexture, nullptr);
  KR_SurfaceInstance* locSurface = KR_TestMakeInstance("halosurface", locHaloTexture);
  KR_Light* locLight = AddPointLight(0.0f, 0.0f, 20.0f, 16.0f);
  locLight->myColor.Set(1.0f, 0.5f, 0.0f);
  locLight->mySurfaceInstance = locSurface;
  // The light stands at z = 20 and points back towards the camera; the second light points the
  // other way.
  locLight->myDirection.Set(0.0f, 0.0f, -1.0f);
  locLight->myShapeValueA = 0.2f;
  locLight->myShapeValueB = 0.9f;
  locLight->myShapeValueC = 1.0f;
  KR_Light* locAway = AddPointLight(2.0f, 0.0f, 20.0f, 16.0f);
  locAway->mySurfaceInstance = locSurface;
  locAway->myDirection.Set(0.0f, 0.0f, 1.0f);
  locAway->myShapeValueA = 0.2f;
  // Drawing runs under the caller's render lock.
  KR_RenderLock locLock;
  myView->BeginFrame(false, 0);
  ASSERT_EQ(myView->GetGroupedHaloLights().Count(), 2);
  // Forgets earlier draws so that what follows counts only those of EndFrame.
  Render()->myDraws.clear();
  myView->EndFrame(true);
  ASSERT_EQ(Render()->myDraws.size(), 1u);
  const KR_TestRender::Draw& locDraw = Render()->myDraws[0];
  // Both lights were grouped, yet there is just one quad: the light facing away adds no vertices.
  EXPECT_EQ(locDraw.myVertexCount, 4);
  EXPECT_EQ(locDraw.myVertexSize, 24);
  EXPECT_EQ(locDraw.myIndices, (std::vector<uint16_t>{0, 1, 3, 1, 2, 3}));
  // Facing straight at the camera: full brightness; k = 21 > 3.5, so the halo
  // moves by 1 towards the camera at full alpha.
  float locVertex[3];
  uint32_t locColor;
  // The vertices are raw bytes, so the values are copied out: the position at offset 0 and the
  // colour at offset 12 of each 24-byte vertex.
  memcpy(locVertex, locDraw.myVertices.data(), sizeof(locVertex));
  memcpy(&locColor, locDraw.myVertices.data() + 12, 4);
  // Opaque alpha, red 1.0 as FF, green 0.5 x 255 = 127.5 cut to 7F, and blue 0.
  EXPECT_EQ(locColor, 0xFFFF7F00u);
  // 20 / sqrt(401) is about 0.99875, so z ends near 19.00125 while x and y stay at -1 and 1.
  const float locMove = 20.0f / std::sqrt(400.0f + 1.0f);
  EXPECT_NEAR(locVertex[0], -1.0f, 1e-5f);
  EXPECT_NEAR(locVertex[1], 1.0f, 1e-5f);
  EXPECT_NEAR(locVertex[2], 20.0f - locMove, 1e-4f);
  EXPECT_EQ(Render()->mySurfaceCalls.back().myColor, 0xFF000000u);
  EXPECT_EQ(myView->GetGroupedHaloLights().Count(), 0);
  KR_TestSurface* locTestSurface = KR_TestGetSurface(locSurface);
  // The surface's texture reference is released before the surface is deleted, and the test's own
  // reference goes last.
  locTestSurface->myTexture->Release();
  delete locTestSurface;
  locHaloTexture->Release();
}

TEST_F(KR_ViewTest, SortingDumpIsWrittenOnlyInTheRequestedFrame)
{
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  // The dump goes to a path relative to the working directory, so the test moves into a temporary
  // one first.
  std::filesystem::current_path(locDir.Path());
  KR_View::ourSortingDumpFrame = 5;
  for (int locFrame : {4, 5, 6})
  {
    // The frame number is faked to run 4, 5, 6; only the middle one matches the requested frame.
    KR_TestEnvironment::ourFakeFrame = locFrame;
    myView->BeginFrame(false, 0);
    myView->AddCacheObject(MakeEntry(MakeMesh("second"), 0x12345679));
    myView->AddCacheObject(MakeEntry(MakeMesh(""), 0x12345679));
    myView->AddCacheObject(MakeEntry(MakeMesh("first"), 0x01020304));
    myView->SortAndDrawCacheObjects(0xFFFFFFFF, true);
    myView->EndFrame(false);
  }
  // The setting is static, so -1 is restored to keep later tests from writing a dump.
  KR_View::ourSortingDumpFrame = -1;
  std::ifstream locIn(locDir.File("Debug/sorting.txt"));
  std::stringstream locText;
  locText << locIn.rdbuf();
  // Leaves the temporary directory before it goes out of scope at the end of the test.
  std::filesystem::current_path(locOld);
  // The 8 letters of MESHNAME and 83 spaces make 91 characters, the 90-wide name column and the
  // space after it.
  const std::string locHeader = "VS COMPVS LSV MESH TEX LLTEX MESHNAME" + std::string(83, ' ') +
                                "BATCH   SURFACE_TEXTURE_ID_STRING\n";
  char locLine1[256], locLine2[256], locLine3[256];
  snprintf(locLine1, sizeof(locLine1), "%2d %6d %3d %4d %3d %d %-90s \n", 0, 0x10, 2, 3, 4, 0, "first");
  // The key 0x12345679 is printed in pieces: 1, 0x23, 4, 0x56, then the last byte 0x79 as 0x78 and
  // its lowest bit 1.
  snprintf(locLine2, sizeof(locLine2), "%2d %6d %3d %4d %3d %d %-90s \n", 1, 0x23, 4, 0x56, 0x78, 1, "second");
  // A mesh with an empty name is listed as UNKNOWN.
  snprintf(locLine3, sizeof(locLine3), "%2d %6d %3d %4d %3d %d %-90s \n", 1, 0x23, 4, 0x56, 0x78, 1, "UNKNOWN");
  const std::string locExpected = "------ new pass begins (frame id: 5)------\n" + locHeader + locLine1 + "\n" +
                                  locLine2 + locLine3 + "\n";
  const std::string locActual = locText.str();
  // The two equal keys may come in either order.
  const std::string locSwapped = "------ new pass begins (frame id: 5)------\n" + locHeader + locLine1 + "\n" +
                                 locLine3 + locLine2 + "\n";
  EXPECT_TRUE(locActual == locExpected || locActual == locSwapped) << locActual;
}

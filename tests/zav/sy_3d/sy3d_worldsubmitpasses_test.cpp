// The world's submission passes on model fixtures of the model tests' writer:
// props and units handed to the main view with their light colour, light
// groups, pulse and highlight, the far-object filter, the debug colours and
// values, void objects and explosions; the road passes with their depth
// groups, far-road light limit, custom passes and refused surfaces.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderfactory.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_templateobject.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldvariables.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Listens for error messages for as long as it lives. The fixture holds one as a member, so it
  // is already listening when SetUp builds the world and stays registered until after TearDown.
  class ErrorCapture : public KC_DebugListener
  {
  public:
    ErrorCapture()
    {
      SetCompact(true);
      KC_Debug::AddErrorListener(this);
    }
    ~ErrorCapture() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override { myText += std::string(aText) + "\n"; }
    // Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice
    // in "aaa". The text is never cleared, so a count covers the whole test so far, setup
    // included.
    int Count(const char* aPart) const
    {
      int n = 0;
      for (size_t p = myText.find(aPart); p != std::string::npos; p = myText.find(aPart, p + 1))
        ++n;
      return n;
    }
    std::string myText;
  };

  // The marker renderer with buffers that take the loaded meshes, and a record
  // of the render states applied and of the custom pass of each drawn surface.
  class PassRender : public Sy3dMarkerRender
  {
  public:
    // Hands out a fresh block per lock, without the contents of an earlier lock and without
    // applying aStart. A count or vertex size of zero or less falls back to 1 and 4, so there is
    // at least one vertex to point at: 0 vertices of size 0 give 4 bytes.
    bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                          uint32_t aFlags) override
    {
      myStore.emplace_back(size_t(aCount > 0 ? aCount : 1) * size_t(aBuffer->myVertexSize > 0 ? aBuffer->myVertexSize : 4));
      *aPointerOut = myStore.back().data();
      return true;
    }
    // Indices take two bytes each; a count of zero still gives room for one.
    bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) override
    {
      myStore.emplace_back(size_t(aCount > 0 ? aCount : 1) * 2);
      *aPointerOut = myStore.back().data();
      return true;
    }
    void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) override
    {
      KR_TestRender::ApplyRenderStates(someStates, aMask);
      myStates.push_back({someStates, aMask});
    }
    // Notes the custom pass at the moment of the draw. The world takes the pass off the instance
    // again afterwards, so a test that looked at the instance later would see -1. A draw without
    // an instance is noted as -2 to keep it apart from "no custom pass".
    void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override
    {
      KR_TestRender::SetSurface(anInstance, aColor, anAlphaReference, aPassIndex);
      myCustomPasses.push_back(anInstance ? anInstance->myCustomPass : -2);
    }
    struct Applied
    {
      KR_RenderStates myStates;
      uint32_t myMask;
    };
    // Keeps the locked blocks alive until the renderer goes. When the outer vector grows it moves
    // the inner ones, and their data stays where it is, so pointers handed out earlier remain
    // valid.
    std::vector<std::vector<uint8_t>> myStore;
    std::vector<Applied> myStates;
    std::vector<int> myCustomPasses;
  };
  // Has the signature the render factory calls for a back end; SetUp registers it as number 0, and
  // neither the options nor the window is used.
  KR_Render* locCreatePassRender(const KR_RenderCreateOptions& someOptions, void* aWindow)
  {
    return new PassRender();
  }
  // The cast is unchecked, so this may be called only after SetUp has created the renderer through
  // locCreatePassRender.
  PassRender* locRender()
  {
    return static_cast<PassRender*>(KR_Render::GetInstance());
  }

  // The fixture boxes carry no lighting; these are lit meshes.
  void locLight(KR_MainObject* anObject)
  {
    // The change is made on the template and its meshes, not on the object. Bones without a mesh
    // are passed over.
    KR_TemplateObject* t = anObject->GetTemplate();
    t->myHasLitMeshes = true;
    for (int b = 0; b < t->GetNumBones(); ++b)
      if (t->GetBone(b).myMesh)
        t->GetBone(b).myMesh->myDiffuseMode = 1;
  }

  // The custom passes a loaded surface is given, as the road data ship them
  // (the test renderer reads no surface files).
  void locAddPasses(KR_MainObject* anObject, std::initializer_list<const char*> someNames)
  {
    KR_Mesh* m = anObject->GetTemplate()->GetBone(0).myMesh;
    KR_Surface* s = m && m->mySurface ? m->mySurface->mySurface : nullptr;
    // Road() calls this for every road it makes, and several may come from one model. Without the
    // count check a surface met again would get its passes twice, and the tests rely on a count of
    // exactly three.
    if (!s || s->myCustomPasses.Count() > 0)
      return;
    // A pass is later addressed by its place in this list, so the order of the names matters: with
    // the names Road() gives, 0 is the soft shadow pass, 1 the depth pass and 2 the hard shadow
    // pass.
    for (const char* locName : someNames)
    {
      KR_SurfacePass* p = new KR_SurfacePass();
      p->SetName(locName);
      s->myCustomPasses.Add(p);
    }
  }

  // Builds a world with one view, two lights and a recording renderer for each test. Tests put
  // reps into the world's visible lists by hand, call a submission method, then read the view's
  // light setups and cache entries or the renderer's records.
  class WorldSubmitPassesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      // The recording renderer has to be in place before the world is made and models are loaded,
      // because loading locks buffers through it.
      KR_Render::Destroy();
      KR_RenderFactory::RegisterBackEnd(0, &locCreatePassRender);
      KR_RenderCreateOptions locCreate;
      ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locCreate, nullptr, 0));
      KR_RenderSettings locSettings;
      locSettings.myWidth = 640;
      locSettings.myHeight = 480;
      ASSERT_TRUE(KR_Render::GetInstance()->Init(locSettings));
      myDir = myEnv->myDir.Path();
      // Remembered so that TearDown can leave myDir again before the environment is reset.
      ASSERT_TRUE(getcwd(mySavedDir, sizeof(mySavedDir)) != nullptr);
      ASSERT_EQ(0, chdir(myDir.c_str()));
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                                 "/zav/sy_3d/rep_fixtures.py' '" + myDir + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      // Set before the world is constructed. It is a static, so TearDown puts it back to -1 for
      // the tests that follow.
      SY3D_World::ourNoPrecache = 0;
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      KI_Time::ourCurrentTime = 100.0f;
      // The main view at the origin looking along +z, lit by a sun of the
      // sun's light group and a second light of another group.
      myView = myWorld->myView;
      ASSERT_TRUE(myView);
      myView->myCamera.myMatrix = KC_Matrix44::Identity();
      // 16 in each colour channel. The ambient colours expected in the pulse and highlight test
      // are sums on top of this 16.
      myView->myAmbientColor = 0x00101010u;
      mySun.myType = KR_LIGHTTYPE_DIRECTIONAL;
      mySun.myColor = KC_Vector3f(1, 1, 1);
      mySun.myDirection = KC_Vector3f(0, -1, 0);
      // The light groups are bits: the sun has 4, the other light 1. A mask of -1 lets both
      // through, 4 the sun alone, and -5, which is every bit except 4, the other light alone.
      mySun.myLightMask = 4;
      // Copied after the sun is filled in, so the two lights differ in nothing but their group.
      myOther = mySun;
      myOther.myLightMask = 1;
      // Comes last because it hands both lights to the view, which refers to these members by
      // address.
      BeginFrame();
    }
    // The order matters. The frame is ended and the current view cleared while the world that
    // supplied the view still exists; the test's own reps go next, then the world, and the
    // environment with its map last. Roads come from the world's CreateRoad and are not in myReps,
    // so they are not deleted here.
    void TearDown() override
    {
      myView->EndFrame(false);
      KR_View::ourCurrentView = nullptr;
      for (SY3D_Rep* r : myReps)
        delete r;
      delete myWorld;
      myWorld = nullptr;
      SY3D_World::ourNoPrecache = -1;
      EXPECT_EQ(0, chdir(mySavedDir));
      myEnv.reset();
    }
    // The sun is added first, and the tests read its colour and address at light index 0. A test
    // that wants a second frame calls EndFrame on the view before this.
    void BeginFrame()
    {
      myView->BeginFrame(false, 0);
      myView->MakeCurrent();
      myView->AddLight(&mySun);
      myView->AddLight(&myOther);
    }
    std::string Model(const char* aName) const { return myDir + "/" + aName; }
    // A rep of a fixture model at z in front of the camera, updated this frame.
    SY3D_Rep* Rep(const char* aModel, int aKind, float aZ = 20.0f)
    {
      SY3D_Rep* r = new SY3D_Rep(aKind);
      r->myMainObject = KR_MainObject::Create(Model(aModel).c_str());
      EXPECT_TRUE(r->myMainObject) << aModel;
      if (!r->myMainObject)
        return r;
      locLight(r->myMainObject);
      r->myMainObject->myMatrix = KC_Matrix44::Identity();
      // Row 3 of the matrix holds the translation, so element (3, 2) is the z position.
      r->myMainObject->myMatrix(3, 2) = aZ;
      // Runs after the matrix and the lighting are set, so that the update sees both.
      r->myMainObject->Update(0);
      // From here on TearDown deletes the rep; a test must not delete it itself.
      myReps.push_back(r);
      return r;
    }
    // The light setups the view made since BeginFrame, in order.
    std::vector<KR_LightSetup> Setups() const
    {
      return std::vector<KR_LightSetup>(myView->GetLightSetups(),
                                        myView->GetLightSetups() + myView->GetLightSetupCount());
    }
    // Number of entries in the first of the view's lists. Unlike the light setups, ClearLists
    // brings it back to 0.
    int CacheCount() const
    {
      int n = 0;
      myView->GetListCounts(&n, nullptr);
      return n;
    }
    // Makes a road through the world itself, so it also lands in the world's own road lists, then
    // forces the flags the draw passes look at. The return value is the world's entry, not the
    // rep.
    SY3D_World::RoadEntry* Road(const char* aModel, float aZ, bool aWritesDepth)
    {
      SY3D_ModelParamList locParams;
      const std::string locModel = Model(aModel);
      // The parameter list is given a bare pointer, so locModel has to live until CreateRoad has
      // returned.
      locParams.myModelName = locModel.c_str();
      locParams.myZAVSpecialMeshVariable1 = 0;
      SY3D_Rep* r = myWorld->CreateRoad(locParams, KC_Vector3f(0, 0, aZ), KC_Matrix33::Identity(), true);
      EXPECT_TRUE(r) << myErrors.myText;
      // The new road is the last entry of the world's list.
      SY3D_World::RoadEntry* e = myWorld->myRoadEntries[myWorld->myRoadEntries.Count() - 1];
      e->myWritesDepth = aWritesDepth;
      e->myVisibleFlag = true;
      locLight(r->myMainObject);
      locAddPasses(r->myMainObject, {"SoftShadowsSunLightPass", "DepthOnlyPass", "HardAndNoShadowsSunLightPass"});
      r->myMainObject->Update(0);
      return e;
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    SY3D_World* myWorld = nullptr;
    KR_View* myView = nullptr;
    // The view is given the addresses of these lights, so a change made after BeginFrame still
    // shows in the draws that follow.
    KR_Light mySun, myOther;
    std::vector<SY3D_Rep*> myReps;
    std::string myDir;
    ErrorCapture myErrors;
    char mySavedDir[4096];
  };

  // Compares with a small tolerance because the light colours are products of floats. A NaN in any
  // channel fails the comparison.
  bool locNear(const float (&aColor)[3], const KC_Vector3f& anExpected)
  {
    return std::fabs(aColor[0] - anExpected.x) < 1e-5f && std::fabs(aColor[1] - anExpected.y) < 1e-5f &&
           std::fabs(aColor[2] - anExpected.z) < 1e-5f;
  }
}

TEST_F(WorldSubmitPassesTest, PropsAndUnitsTakeTheSunTimesTheirLightFactor)
{
  SY3D_Rep* locProp = Rep("prop.krb", SY3D_Rep::KIND_PROP);
  SY3D_Rep* locUnit = Rep("unit.krb", SY3D_Rep::KIND_UNIT);
  locProp->myLightScale = 0.5f;  // 0.5 x 0.75 + 0.25 on unshadowed ground
  locUnit->myLightScale = 1.0f;
  myWorld->myVisibleProps.Add(locProp);
  myWorld->myVisibleUnits.Add(locUnit);
  const KC_Vector3f locSun(0.8f, 0.6f, 0.4f);
  // The second argument works as a mask over the light groups; -1 lets both lights reach the
  // objects.
  myWorld->SubmitObjects(-1, -1, &myEnv->myMap, locSun, false, false);
  const std::vector<KR_LightSetup> s = Setups();
  ASSERT_EQ(2u, s.size());
  // Both lights reach each object; the first carries the object's colour.
  ASSERT_EQ(2, s[0].myNumLights);
  // The prop's factor is 0.625, so (0.8, 0.6, 0.4) becomes (0.5, 0.375, 0.25). The unit's scale of
  // 1 gives 1 x 0.75 + 0.25 = 1 and leaves the sun colour as it is.
  EXPECT_TRUE(locNear(s[0].myLightColors[0], locSun * 0.625f));
  EXPECT_TRUE(locNear(s[1].myLightColors[0], locSun));
  EXPECT_EQ(2, CacheCount());
  // The light colour, light groups and ambient offsets are given back.
  EXPECT_FLOAT_EQ(1.0f, mySun.myColor.x);
  EXPECT_EQ(-1, locProp->myMainObject->myLightMask);
  EXPECT_EQ(0, myView->myAmbientOffsets[0]);

  // The sun's group alone: the other light is masked off.
  myView->ClearLists(true, true);
  myWorld->SubmitObjects(9, 4, &myEnv->myMap, locSun, false, false);
  const std::vector<KR_LightSetup> t = Setups();
  // ClearLists left the two earlier setups in place, so this call's pair starts at index 2, and
  // the next call's at index 4.
  ASSERT_EQ(4u, t.size());
  EXPECT_EQ(1, t[2].myNumLights);
  EXPECT_EQ(&mySun, t[2].myLights[0]);
  // Without the sun's group no light factor: the plain sun colour.
  myWorld->SubmitObjects(1, -5, &myEnv->myMap, locSun, false, false);
  const std::vector<KR_LightSetup> u = Setups();
  ASSERT_EQ(6u, u.size());
  EXPECT_EQ(1, u[4].myNumLights);
  EXPECT_EQ(&myOther, u[4].myLights[0]);
  EXPECT_FLOAT_EQ(1.0f, mySun.myColor.y);
}

TEST_F(WorldSubmitPassesTest, FarObjectsGoToTheirOwnCall)
{
  // Hides the colour comparison of the same name for the rest of this test.
  SY3D_Rep* locNear = Rep("prop.krb", SY3D_Rep::KIND_PROP);
  SY3D_Rep* locFar = Rep("prop.krb", SY3D_Rep::KIND_PROP, 30.0f);
  locFar->myTagFlags |= SY3D_Rep::TAG_FAR_OBJECT;
  myWorld->myVisibleProps.Add(locNear);
  myWorld->myVisibleProps.Add(locFar);
  struct Row
  {
    bool myFilter, myValue;
    int myExpected;
  };
  const Row locRows[] = {
    {false, false, 2},  // no filter: both
    {true, false, 1},   // the normal call skips the far prop
    {true, true, 1},    // the far call draws only it
  };
  for (const Row& r : locRows)
  {
    // Without this the entries of the row before would be counted as well.
    myView->ClearLists(true, true);
    myWorld->SubmitObjects(-1, -1, &myEnv->myMap, KC_Vector3f(1, 1, 1), r.myFilter, r.myValue);
    EXPECT_EQ(r.myExpected, CacheCount()) << r.myFilter << r.myValue;
  }
}

TEST_F(WorldSubmitPassesTest, PulseAndHighlight)
{
  SY3D_Rep* locRep = Rep("prop.krb", SY3D_Rep::KIND_PROP);
  myWorld->myVisibleProps.Add(locRep);
  locRep->myPulse = new SY3D_RepPulse();
  locRep->myPulse->myValue = 30;
  myWorld->SubmitObjects(-1, -1, &myEnv->myMap, KC_Vector3f(1, 1, 1), false, false);
  ASSERT_EQ(1u, Setups().size());
  // The pulse is added to each channel of the ambient colour: 16 + 30 = 46, which is 0x2E.
  EXPECT_EQ(0x002E2E2Eu, Setups()[0].myAmbientColor);

  // A highlight lights the object and its ambience in its colour and draws
  // it a second time, added on top; the blend goes back afterwards.
  locRep->myHighlightFlag = true;
  locRep->myHighlightColor = KC_Vector3f(0.5f, 0.25f, 1.0f);
  locRender()->myStates.clear();
  myView->ClearLists(true, true);
  myWorld->SubmitObjects(-1, -1, &myEnv->myMap, KC_Vector3f(1, 1, 1), false, false);
  EXPECT_EQ(2, CacheCount());
  const std::vector<KR_LightSetup> s = Setups();
  // One setup is left from the pulse call above; indices 1 and 2 belong to the two draws of the
  // highlighted prop.
  ASSERT_EQ(3u, s.size());
  EXPECT_TRUE(locNear(s[1].myLightColors[0], KC_Vector3f(0.5f, 0.25f, 1.0f)));
  // The highlight colour is scaled to 255, cut to a whole number and added to the ambient 16: 127
  // + 16 = 143 for red and 63 + 16 = 79 for green. Blue would be 255 + 16 = 271 and is held at
  // 255. The pulse of 30, though still set, has no part in the sum.
  EXPECT_EQ(uint32_t((16 + 127) << 16 | (16 + 63) << 8 | 255), s[1].myAmbientColor);
  // Exactly two state changes are expected: blending on before the second draw and off after it.
  ASSERT_EQ(2u, locRender()->myStates.size());
  const PassRender::Applied& a = locRender()->myStates[0];
  EXPECT_EQ(uint32_t(KR_RenderStates::GROUP_BLEND), a.myMask);
  EXPECT_TRUE(a.myStates.myBlending);
  EXPECT_EQ(2, a.myStates.mySourceBlend);
  EXPECT_EQ(2, a.myStates.myDestinationBlend);
  EXPECT_FALSE(locRender()->myStates[1].myStates.myBlending);
  EXPECT_EQ(0, myView->myAmbientOffsets[2]);
}

TEST_F(WorldSubmitPassesTest, DebugModesColourByValue)
{
  SY3D_Rep* locProp = Rep("prop.krb", SY3D_Rep::KIND_PROP);
  SY3D_Rep* locUnit = Rep("unit.krb", SY3D_Rep::KIND_UNIT);
  myWorld->myVisibleProps.Add(locProp);
  myWorld->myVisibleUnits.Add(locUnit);
  const KC_Vector3f locSun(0.5f, 0.5f, 0.5f);
  // No light scale is set in this test, so the sunlit rows expect a factor of 1.
  const KC_Vector3f locShaded = locSun * 1.0f;
  struct Row
  {
    const char* myCase;
    int myMode;
    int myValue;
    bool myMarking;
    KC_Vector3f myProp, myUnit;
  };
  // Both objects get the same debug value in a row, so differing colours come from their kind. A
  // value of 1 stands for a mark: mode 4 turns just the unit green, while mode 2 with marking on
  // turns the prop green as well.
  const Row locRows[] = {
    {"mode 3, 150 shadow vertices: blue", 3, 150, false, KC_Vector3f(0, 0, 1), KC_Vector3f(0, 0, 1)},
    {"mode 3, 401: red", 3, 401, false, KC_Vector3f(1, 0, 0), KC_Vector3f(1, 0, 0)},
    {"mode 6, 7 frames: blue", 6, 7, false, KC_Vector3f(0, 0, 1), KC_Vector3f(0, 0, 1)},
    {"mode 0: the sun", 0, 3, false, locShaded, locShaded},
    {"mode 4 without marks: the sun", 4, 1, false, locShaded, locShaded},
    {"mode 4 marking: marked units green", 4, 1, true, locShaded, KC_Vector3f(0, 1, 0)},
    {"mode 4 marking: others sunlit", 4, 2, true, locShaded, locShaded},
    {"mode 2 with the switch: marked units green", 2, 1, true, KC_Vector3f(0, 1, 0), KC_Vector3f(0, 1, 0)},
  };
  for (const Row& r : locRows)
  {
    myWorld->myVisualDebugMode = r.myMode;
    myWorld->myScreenshotMarking.myPlacedUnits = r.myMarking ? 1 : 0;
    myWorld->myScreenshotMarking.myMarkingOn = r.myMarking;
    locProp->myDebugValue = locUnit->myDebugValue = r.myValue;
    // A whole new frame rather than ClearLists, because the light setups have to start from zero:
    // each row expects exactly two, the prop's first and the unit's second.
    myView->EndFrame(false);
    BeginFrame();
    myWorld->SubmitObjects(-1, -1, &myEnv->myMap, locSun, false, false);
    const std::vector<KR_LightSetup> s = Setups();
    ASSERT_EQ(2u, s.size()) << r.myCase;
    EXPECT_TRUE(locNear(s[0].myLightColors[0], r.myProp)) << r.myCase;
    EXPECT_TRUE(locNear(s[1].myLightColors[0], r.myUnit)) << r.myCase;
  }
  // The debug modes skip the ambience and point-light pass.
  myWorld->myVisualDebugMode = 3;
  myView->ClearLists(true, true);
  myWorld->SubmitObjects(1, -5, &myEnv->myMap, locSun, false, false);
  EXPECT_EQ(0, CacheCount());
  // Mode 4 is the exception: the call without the sun's group still draws both objects.
  myWorld->myVisualDebugMode = 4;
  myWorld->SubmitObjects(1, -5, &myEnv->myMap, locSun, false, false);
  EXPECT_EQ(2, CacheCount());
}

TEST_F(WorldSubmitPassesTest, DebugValuesByMode)
{
  SY3D_Rep* locProp = Rep("prop.krb", SY3D_Rep::KIND_PROP);
  SY3D_Rep* locUnit = Rep("large.krb", SY3D_Rep::KIND_UNIT);
  myWorld->myVisibleProps.Add(locProp);
  myWorld->myVisibleUnits.Add(locUnit);
  // Two draws after the update give the prop a mesh count of 2 for mode 1; the unit is not drawn
  // and stays at 0. The lists are then cleared so that the last check sees just what
  // ComputeDebugValues itself adds.
  locProp->myMainObject->Render(-1);
  locProp->myMainObject->Render(-1);
  myView->ClearLists(true, true);
  struct Row
  {
    int myMode;
    int myProp, myUnit;
  };
  // The order of the rows matters. Mode 4 must leave the values alone, so its row expects the 2
  // and 2 that mode 7 wrote just before; a quad counts as two triangles.
  const Row locRows[] = {
    {1, 2, 0},      // meshes drawn since the update
    {5, 4, 200},    // the model radius
    {3, 0, 0},      // no stencil shadows yet
    {7, 2, 2},      // one quad each
    {4, 2, 2},      // mode 4 leaves the values
  };
  for (const Row& r : locRows)
  {
    myWorld->myVisualDebugMode = r.myMode;
    myWorld->ComputeDebugValues();
    EXPECT_EQ(r.myProp, locProp->myDebugValue) << r.myMode;
    EXPECT_EQ(r.myUnit, locUnit->myDebugValue) << r.myMode;
  }
  // Counting triangles drew nothing and left the lists empty.
  EXPECT_EQ(0, CacheCount());
}

TEST_F(WorldSubmitPassesTest, VoidObjectsAndExplosions)
{
  SY3D_Rep* locVoid = Rep("prop.krb", SY3D_Rep::KIND_PROP);
  SY3D_Rep* locBoom = Rep("prop.krb", SY3D_Rep::KIND_EXPLOSION);
  myWorld->myVisibleVoidProps.Add(locVoid);
  myWorld->myVisibleExplosions.Add(locBoom);
  myWorld->myVoidPolygonZPlaneZBias = 0.01f;
  // Starts from a mask that is neither -1 nor the 11 passed below, so the later check for -1 shows
  // that the call itself writes the mask.
  locVoid->myMainObject->myLightMask = 0;
  myWorld->SubmitVoidProps(11, &myEnv->myMap, KC_Vector3f(1, 1, 1));
  ASSERT_EQ(1, CacheCount());
  // The bias reaches the cache entry as its depth range factor, while the static bias must be back
  // at 0 once the call returns, or later objects would be shifted too.
  EXPECT_FLOAT_EQ(0.01f, myView->GetCacheEntries()[0].myDepthRangeFactor);
  EXPECT_EQ(0.0f, KR_MainObject::ourDepthBias);
  EXPECT_EQ(-1, locVoid->myMainObject->myLightMask);
  // With units switched off the call below adds nothing, so the count stays at the 1 left by the
  // void prop.
  myWorld->myRenderUnits = false;
  myWorld->myVisibleVoidUnits.Add(locVoid);
  myWorld->SubmitVoidUnits(11, &myEnv->myMap, KC_Vector3f(1, 1, 1));
  EXPECT_EQ(1, CacheCount());

  myWorld->myMegamapMode = true;
  const float locFudge = myView->myLodFudge;
  myWorld->SubmitExplosions(-1, 6, &myEnv->myMap, KC_Vector3f(0.25f, 0.5f, 1));
  EXPECT_EQ(2, CacheCount());
  // Unlike the void prop, whose mask goes back to -1, the explosion keeps the mask it was
  // submitted with.
  EXPECT_EQ(6, locBoom->myMainObject->myLightMask);
  EXPECT_EQ(locFudge, myView->myLodFudge);
  EXPECT_FLOAT_EQ(1.0f, mySun.myColor.z);
}

TEST_F(WorldSubmitPassesTest, RoadGroupsFlushOncePerChange)
{
  SY3D_World::RoadEntry* a = Road("road.krb", 20, true);
  SY3D_World::RoadEntry* b = Road("road.krb", 20, false);
  SY3D_World::RoadEntry* c = Road("road.krb", 20, true);
  SY3D_World::RoadEntry* d = Road("road.krb", 20, true);
  // Spells out the depth state changes as a string, Z for a group that writes depth and n for one
  // that does not. States applied with any other mask are left out.
  auto locFlushes = [&]() {
    std::string locGroups;
    for (const PassRender::Applied& s : locRender()->myStates)
      if (s.myMask == uint32_t(KR_RenderStates::GROUP_DEPTH))
        locGroups += s.myStates.myDepthWrite ? 'Z' : 'n';
    return locGroups;
  };
  struct Row
  {
    const char* myCase;
    std::vector<SY3D_World::RoadEntry*> myList;
    bool myDepthOnly;
    bool myRoadsFlag;
    bool myAlwaysB;
    const char* myFlushes;
    int myDrawn;
  };
  // Roads a, c and d write depth, b does not. In the first row a is flushed when b arrives, b when
  // c arrives, and c with d at the end, hence "ZnZ" for four roads. In the depth-only rows the
  // first road decides: with b in front, a and c are not drawn although they write depth.
  const Row locRows[] = {
    {"alternating groups: one flush per change and the last", {a, b, c, d}, false, true, false, "ZnZ", 4},
    {"depth writers only", {a, b, c, d}, true, true, false, "Z", 3},
    {"first road writes no depth: nothing", {b, a, c}, true, true, false, "", 0},
    {"roads off: only the always drawn", {a, b, c}, false, false, true, "n", 1},
  };
  for (const Row& r : locRows)
  {
    KC_GrowingArray<SY3D_World::RoadEntry*> locList(4, 4);
    for (SY3D_World::RoadEntry* e : r.myList)
      locList.Add(e);
    myWorld->myRoadsEnabled = r.myRoadsFlag;
    b->myAlwaysVisibleFlag = r.myAlwaysB;
    locRender()->myStates.clear();
    locRender()->mySurfaceCalls.clear();
    myView->myApplyRenderStatesFlag = true;
    myWorld->DrawRoadList(locList, 0, 1, r.myDepthOnly, false);
    EXPECT_EQ(r.myFlushes, locFlushes()) << r.myCase;
    EXPECT_EQ(size_t(r.myDrawn), locRender()->mySurfaceCalls.size()) << r.myCase;
    // The flag was set before the call and has to be set after it, also in the row that draws
    // nothing.
    EXPECT_TRUE(myView->myApplyRenderStatesFlag) << r.myCase;
    EXPECT_EQ(225.0f, SY3D_World::ourNormalMapFadeStart);
    EXPECT_EQ(350.0f, SY3D_World::ourNormalMapFadeEnd);
  }
}

TEST_F(WorldSubmitPassesTest, FarRoadsGetOneLight)
{
  struct Row
  {
    float myDistance;
    int myLights;
  };
  // The limit starts at exactly 500: a road at 499 still takes both lights, one at 500 a single
  // light.
  const Row locRows[] = {{499.0f, 2}, {500.0f, 1}};
  for (const Row& r : locRows)
  {
    myView->EndFrame(false);
    BeginFrame();
    // Lights of both groups the far pass draws.
    mySun.myLightMask = 1;
    SY3D_World::RoadEntry* e = Road("road.krb", r.myDistance, false);
    KC_GrowingArray<SY3D_World::RoadEntry*> locList(1, 1);
    locList.Add(e);
    // The mask of 1 reaches both lights because the sun was moved to group 1 above.
    myWorld->RenderRoadsPlain(locList, 1, true, KR_RenderStates(), 0, 0.0f);
    const std::vector<KR_LightSetup> s = Setups();
    ASSERT_EQ(1u, s.size()) << r.myDistance;
    EXPECT_EQ(r.myLights, s[0].myNumLights) << r.myDistance;
    // The lower limit for far roads may hold only during the call; left in place it would cut the
    // lights of objects drawn later.
    EXPECT_EQ(1000, myView->myMaxLightsPerObject);
    // The next row makes another road in the same world, so this one is hidden first.
    e->myVisibleFlag = false;
  }
}

TEST_F(WorldSubmitPassesTest, RoadCustomPasses)
{
  SY3D_World::RoadEntry* e = Road("road.krb", 20, true);
  ASSERT_EQ(1, myWorld->myBaseLayerRoads.Count());
  KR_SurfaceInstance* locInstance = e->myRep->myMainObject->GetTemplate()->GetBone(0).myMesh->mySurface;
  ASSERT_TRUE(locInstance && locInstance->mySurface);
  ASSERT_EQ(3, locInstance->mySurface->myCustomPasses.Count()) << locInstance->mySurface->myName.GetString() << "\n" << myErrors.myText;

  // The depth pass draws the base roads with the surface's "DepthOnlyPass",
  // in the biased depth range, and takes the pass off again.
  const float locNear = myView->myCamera.myNear;
  myWorld->RenderRoadsDepthOnly();
  ASSERT_EQ(1u, locRender()->myCustomPasses.size());
  // Index 1 is the second name in the list given by Road().
  EXPECT_EQ(1, locRender()->myCustomPasses[0]);
  EXPECT_EQ(-1, locInstance->myCustomPass);
  EXPECT_EQ(locNear, myView->myCamera.myNear);

  // Soft and hard sun light take their passes; the shadow colour goes to
  // the renderer.
  myHooks.myShadowStrength = 0.3f;
  struct Row
  {
    bool mySoft;
    int myPass;
  };
  // The soft variant uses the first pass in the list and the hard variant the third.
  for (const Row& r : {Row{true, 0}, Row{false, 2}})
  {
    locRender()->myCustomPasses.clear();
    myWorld->RenderRoadsSunlight(myWorld->myBaseLayerRoads, r.mySoft, KR_RenderStates(), 0, 0.001f);
    ASSERT_EQ(1u, locRender()->myCustomPasses.size());
    EXPECT_EQ(r.myPass, locRender()->myCustomPasses[0]);
  }
  // The shadow strength from the hooks travels in the fourth component of the shader parameter.
  EXPECT_FLOAT_EQ(0.3f, locRender()->GetPixelShaderParam(SY3D_World::SHADOW_COLOR_PIXEL_SLOT)[3]);

  // An index past the surface's passes gives no pass and one error.
  locInstance->myCustomPass = 1;
  // The surface has passes 0 to 2, so 3 is the first index out of range. The instance held pass 1
  // before, which shows that a bad index takes the old pass off. The repeated call must not report
  // the same error again.
  myWorld->SetRoadCustomPass(myWorld->myBaseLayerRoads, 3);
  EXPECT_EQ(-1, locInstance->myCustomPass);
  myWorld->SetRoadCustomPass(myWorld->myBaseLayerRoads, 3);
  EXPECT_EQ(1, myErrors.Count("REZUVID: Road")) << myErrors.myText;
  myWorld->SetRoadCustomPass(myWorld->myBaseLayerRoads, 2);
  EXPECT_EQ(2, locInstance->myCustomPass);
  // Takes the pass off so that the two-layer check starts with a plain surface instance.
  myWorld->SetRoadCustomPass(myWorld->myBaseLayerRoads, -1);

  // The two-layer sun light wants the two-layer surface: refused with an
  // error, nothing drawn, and the frame goes on.
  locRender()->myCustomPasses.clear();
  myWorld->RenderTwoLayerRoadsSunlight(myWorld->myBaseLayerRoads, KR_RenderStates(), 0, 0.001f);
  EXPECT_TRUE(locRender()->myCustomPasses.empty());
  EXPECT_EQ(1, myErrors.Count("REZUVID: The road pass SunLightPass is skipped")) << myErrors.myText;
  // The refusal is repeated, but its error is still reported just once.
  myWorld->RenderTwoLayerRoadsSunlight(myWorld->myBaseLayerRoads, KR_RenderStates(), 0, 0.001f);
  EXPECT_EQ(1, myErrors.Count("REZUVID: The road pass SunLightPass is skipped"));
}

TEST_F(WorldSubmitPassesTest, EntryPointsGiveBackLightsFogAndStates)
{
  Road("road.krb", 20, false);
  // An unusual value, so that the check after each pass can tell a restored radius from one the
  // pass left behind.
  KR_View::ourMinLightRadius = 0.25f;
  myWorld->myViewFogFlag = false;
  myWorld->myViewFogInThisPass = false;
  struct Row
  {
    const char* myCase;
    bool myTwoLayer, myFlag;
    uint32_t myLastMask;
  };
  // The mask is that of the last state change of each call, the one that gives states back. The
  // hard pass has bit 0x4 on top of the soft pass's 0x42; the same bit is part of the 0x44 mask
  // under which the stencil states are looked for below.
  const Row locRows[] = {
    {"soft roads", false, true, 0x42},
    {"hard roads", false, false, 0x46},
    {"two-layer plain", true, false, 0x2},
  };
  for (const Row& r : locRows)
  {
    locRender()->myStates.clear();
    if (r.myTwoLayer)
      myWorld->RenderTwoLayerRoads(1, r.myFlag);
    else
      myWorld->RenderRoads(r.myFlag);
    ASSERT_FALSE(locRender()->myStates.empty()) << r.myCase;
    EXPECT_EQ(r.myLastMask, locRender()->myStates.back().myMask) << r.myCase;
    EXPECT_FALSE(locRender()->myStates.back().myStates.myBlending) << r.myCase;
    EXPECT_EQ(0.25f, KR_View::ourMinLightRadius) << r.myCase;
    EXPECT_FALSE(myWorld->myViewFogFlag) << r.myCase;
  }
  // The hard pass reads the stencil marks of the shadows.
  bool locStencil = false;
  myWorld->RenderRoads(false);
  // A single state change has to meet all the conditions at once; matches spread over several
  // changes do not count.
  for (const PassRender::Applied& s : locRender()->myStates)
    locStencil = locStencil || (s.myStates.myStencilEnable && s.myStates.myStencilReference == 32 &&
                                s.myStates.myStencilFunction == 2 && s.myMask == 0x44u);
  EXPECT_TRUE(locStencil);
}

TEST_F(WorldSubmitPassesTest, SurfacesColorCode)
{
  // A unit on "other.sur", whose one custom pass is the colour-code pass.
  SY3D_Rep* locUnit = Rep("road_other.krb", SY3D_Rep::KIND_UNIT);
  locAddPasses(locUnit->myMainObject, {"SurfaceCodePass"});
  // The command is static and takes no unit, so the unit must be in the world for its surface to
  // be reached.
  ASSERT_TRUE(myWorld->AddUnit(locUnit));
  KR_SurfaceInstance* s = locUnit->myMainObject->GetTemplate()->GetBone(0).myMesh->mySurface;
  ASSERT_TRUE(s && s->mySurface);
  // The buffer carries the argument in and the answer out, so it needs the console's full size and
  // not just room for "1".
  char locBuffer[KR_Console::BUFFER_SIZE] = "1";
  EXPECT_TRUE(SY3D_World::SurfacesColorCodeCommand(locBuffer));
  EXPECT_STREQ("Nmap Diffuse: Red, Nmap Spec: Green, NMap SpecBump: Blue, NMap Bump Env: Yellow", locBuffer);
  // The colour-code pass is the only one on this surface, so switching the mode on selects index
  // 0, and switching it off brings the instance back to -1.
  EXPECT_EQ(0, s->myCustomPass);
  strcpy(locBuffer, "0");
  EXPECT_TRUE(SY3D_World::SurfacesColorCodeCommand(locBuffer));
  EXPECT_STREQ("", locBuffer);
  EXPECT_EQ(-1, s->myCustomPass);
  // The rep belongs to myReps and TearDown deletes it before the world, so it is taken out of the
  // world's unit list first.
  myWorld->myUnits.RemoveAll();
}

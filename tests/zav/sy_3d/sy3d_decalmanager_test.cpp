// The 3D layer's decal front end: the atlas rectangles in texture
// coordinates found by the hash of their name, the terrain patch of a ground
// decal (its size limits, vertices and triangles), the tilt of a mesh
// decal's hit on a steep face, a manager made without atlas data and a
// creation whose surface cannot be measured, ground decals and the debug
// shooter, decals on the static and skinned meshes of model instances.
#include "sy3d_decalmanager.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_decalmanager.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_testrender.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "sy3d_mapfixture.h"
#include "sy3d_worldvariables.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
  const char* const locAtlasTypes = R"(CLASS AtlasRect
{
	TEXT myName
	NUMBER myX 0
	NUMBER myY 0
	NUMBER myWidth 0
	NUMBER myHeight 0
}
SCRIPTCLASS AtlasRects
{
	AtlasRect
}
)";

  const char* const locAtlas = R"(INCLUDE atlas.velmtype

AtlasRects myAtlasImage
{
	AtlasRect AtlasRect(0)
	{
		myName "ScorchMark_Ground"
		myX 512
		myWidth 256
		myHeight 256
	}
	AtlasRect AtlasRect(1)
	{
		myName "BulletHole"
		myX 0
		myY 768
		myWidth 64
		myHeight 32
	}
	AtlasRect AtlasRect(2)
	{
		myName "Crater"
		myX 256
		myY 256
		myWidth 512
		myHeight 512
	}
}
)";

  class DecalManagerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::ofstream("atlas.velmtype") << locAtlasTypes;
      std::ofstream("atlas.velm") << locAtlas;
      std::ofstream("empty.velm") << "INCLUDE atlas.velmtype\n\nAtlasRects myAtlasImage\n{\n}\n";
      for (const char* locName : {"atlas.zek", "empty.zek"})
      {
        std::unique_ptr<Zek> locCompiled(Zek::Create(locName, true));
        ASSERT_NE(locCompiled, nullptr) << locName;
      }
    }
    void TearDown() override { std::filesystem::current_path(myOld); }
    ZavTempDir myDir;
    std::filesystem::path myOld;
  };
}

TEST_F(DecalManagerTest, AtlasRectanglesAreTextureCoordinatesFoundByTheirNamesHash)
{
  std::unique_ptr<SY3D_DecalManager::AtlasTable> a(SY3D_DecalManager::LoadAtlas("atlas.zek", 1024, 1024));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->myEntries.Count(), 3);
  for (int i = 1; i < a->myEntries.Count(); ++i)
    EXPECT_LT(a->myEntries[i - 1].myId, a->myEntries[i].myId) << "sorted by id";
  const SY3D_DecalManager::AtlasEntry* s = a->Find(KC_Adler32Hash("ScorchMark_Ground"));
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->myUvPos.x, 0.5f);
  EXPECT_FLOAT_EQ(s->myUvPos.y, 0.0f);
  EXPECT_FLOAT_EQ(s->myUvSize.x, 0.25f);
  EXPECT_FLOAT_EQ(s->myUvSize.y, 0.25f);
  const SY3D_DecalManager::AtlasEntry* b = a->Find(KC_Adler32Hash("BulletHole"));
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->myUvPos.y, 0.75f);
  EXPECT_FLOAT_EQ(b->myUvSize.x, 0.0625f);
  EXPECT_FLOAT_EQ(b->myUvSize.y, 0.03125f);
  EXPECT_NE(a->Find(KC_Adler32Hash("Crater")), nullptr);
  EXPECT_EQ(a->Find(KC_Adler32Hash("scorchmark_ground")), nullptr);
  // No file, an empty list, a picture of no size: no atlas.
  EXPECT_EQ(SY3D_DecalManager::LoadAtlas("missing.zek", 1024, 1024), nullptr);
  EXPECT_EQ(SY3D_DecalManager::LoadAtlas("empty.zek", 1024, 1024), nullptr);
  EXPECT_EQ(SY3D_DecalManager::LoadAtlas("atlas.zek", 0, 1024), nullptr);
}

TEST_F(DecalManagerTest, GroundPatchesOfUpTo256VerticesAreBuiltRowByRow)
{
  Sy3dTestGameMap locMap(513, 0x2000);
  const float h = float(0x2000) / 512.0f;
  KC_GrowingArray<KC_Vector3f> v(0, 16);
  KC_GrowingArray<uint16_t> i(0, 16);
  // Radius 22 about 301.5 spans samples 93 to 108 (15 cells); about 300,
  // samples 92 to 108 (16 cells).
  ASSERT_TRUE(SY3D_DecalManager::BuildGroundPatch(locMap, KC_Vector3f(301.5f, 0, 301.5f), 22.0f, v, i));
  EXPECT_EQ(v.Count(), 256);
  EXPECT_EQ(i.Count(), 1350);
  EXPECT_FLOAT_EQ(v[0].x, 279.0f);
  EXPECT_FLOAT_EQ(v[0].z, 279.0f);
  EXPECT_FLOAT_EQ(v[0].y, h + 0.001f);
  EXPECT_FLOAT_EQ(v[17].x, 282.0f);
  EXPECT_FLOAT_EQ(v[17].z, 282.0f);
  // The first cell: (0, 17, 1) and (0, 16, 17).
  const uint16_t locFirstCell[6] = {0, 17, 1, 0, 16, 17};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(i[k], locFirstCell[k]) << k;
  EXPECT_FALSE(SY3D_DecalManager::BuildGroundPatch(locMap, KC_Vector3f(300.0f, 0, 301.5f), 22.0f, v, i))
    << "16 x 15 cells are 272 vertices";
  EXPECT_FALSE(SY3D_DecalManager::BuildGroundPatch(locMap, KC_Vector3f(1536.0f, 0, 1536.0f), 0.0f, v, i))
    << "no cell at the map's last sample";
}

TEST_F(DecalManagerTest, HitsOnSteepFacesAreTiltedUp)
{
  KC_Vector3f n(1.0f, 0.0f, 0.0f), t(0.0f, 1.0f, 0.0f);
  SY3D_DecalManager::TiltHitNormal(n, t);
  EXPECT_NEAR(n.x, 0.7071068f, 1e-6f);
  EXPECT_NEAR(n.y, 0.7071068f, 1e-6f);
  EXPECT_NEAR(n.z, 0.0f, 1e-6f);
  EXPECT_NEAR(t.x, 0.0f, 1e-6f);
  EXPECT_NEAR(t.y, 0.0f, 1e-6f);
  EXPECT_NEAR(t.z, -1.0f, 1e-6f);
  // A floor keeps its normal and the tangent of the hit.
  KC_Vector3f f(0.0f, 0.95f, 0.3122499f), ft(1.0f, 0.0f, 0.0f);
  SY3D_DecalManager::TiltHitNormal(f, ft);
  EXPECT_FLOAT_EQ(f.y, 0.95f);
  EXPECT_FLOAT_EQ(ft.x, 1.0f);
}

TEST_F(DecalManagerTest, WithoutAtlasDataTheManagerExistsAndMakesNoDecals)
{
  ASSERT_TRUE(SY3D_DecalManager::Create(nullptr));
  SY3D_DecalManager* d = SY3D_DecalManager::GetInstance();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(KR_DecalManager::GetInstance(), nullptr);
  EXPECT_EQ(d->GetAtlas(), nullptr);
  Sy3dTestGameMap locMap(513, 0x2000);
  EXPECT_FALSE(d->CreateGroundDecal(KC_Vector3f(301.5f, 0, 301.5f), 5.0f, KC_Adler32Hash("ScorchMark_Ground"), 0,
                                    60.0f));
  d->RemoveDecalsNear(KC_Vector3f(0, 0, 0), 10.0f);
  d->FreeWorkBuffers();
  SY3D_DecalManager::Destroy();
  EXPECT_EQ(SY3D_DecalManager::GetInstance(), nullptr);
  EXPECT_EQ(KR_DecalManager::GetInstance(), nullptr);
}

TEST_F(DecalManagerTest, ADecalSurfaceWithoutATextureSizeFailsTheCreation)
{
  // The render files name the atlas, but the test renderer's surface has no
  // texture to measure: creation fails with its message and leaves nothing.
  KR_TestEnvironment locRenderer;
  std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myDecalsAtlasImage\n\tTEXT myDecalsAtlasZek\n}\n";
  std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                 "\tmyDecalsAtlasImage \"decals/atlas\"\n\tmyDecalsAtlasZek \"atlas.zek\"\n}\n";
  std::unique_ptr<Zek> locFiles(Zek::Create("files.zek", true));
  ASSERT_NE(locFiles, nullptr);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(SY3D_DecalManager::Create(locFiles->GetMember("myRenderFiles", 2)));
  EXPECT_EQ(SY3D_DecalManager::GetInstance(), nullptr);
  bool locReported = false;
  for (const std::string& locLine : locCapture.Debug())
    locReported = locReported || locLine.find("failed to get size of surface") != std::string::npos;
  EXPECT_TRUE(locReported);
  KR_DecalManager::Destroy();
}

TEST_F(DecalManagerTest, AGroundDecalOfAnAtlasTypeIsMadeInTheCellGroup)
{
  KR_TestEnvironment locRenderer;
  std::vector<uint32_t> locPixels(1024 * 1024, 0xFFFFFFFFu);
  KR_Texture* locAtlasTexture =
    KR_Render::GetInstance()->CreateTextureFromPixels("decals/atlas", locPixels.data(), 1024, 1024);
  ASSERT_NE(locAtlasTexture, nullptr);
  std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myDecalsAtlasImage\n\tTEXT myDecalsAtlasZek\n}\n";
  std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                 "\tmyDecalsAtlasImage \"decals/atlas\"\n\tmyDecalsAtlasZek \"atlas.zek\"\n}\n";
  std::unique_ptr<Zek> locFiles(Zek::Create("files.zek", true));
  ASSERT_NE(locFiles, nullptr);
  ASSERT_TRUE(SY3D_DecalManager::Create(locFiles->GetMember("myRenderFiles", 2)));
  SY3D_DecalManager* d = SY3D_DecalManager::GetInstance();
  ASSERT_NE(d->GetAtlas(), nullptr);
  EXPECT_EQ(d->GetAtlas()->myEntries.Count(), 3);
  Sy3dTestGameMap locMap(513, 0x2000);
  const uint32_t locScorch = KC_Adler32Hash("ScorchMark_Ground");
  // On the ground (16 high): radius 0.5 is too small, an unknown type makes
  // nothing, 0.51 is made; a point 20 above the ground projects onto nothing.
  const KC_Vector3f p(301.5f, float(0x2000) / 512.0f, 301.5f);
  EXPECT_FALSE(d->CreateGroundDecal(p, 0.5f, locScorch, 3, 60.0f));
  EXPECT_FALSE(d->CreateGroundDecal(p, 2.0f, KC_Adler32Hash("Nothing"), 3, 60.0f));
  EXPECT_FALSE(d->CreateGroundDecal(p + KC_Vector3f(0, 20, 0), 2.0f, locScorch, 3, 60.0f));
  EXPECT_TRUE(d->CreateGroundDecal(p, 0.51f, locScorch, 3, 60.0f));
  const KR_DecalSurface* locSurface = KR_DecalManager::GetInstance()->FindSurface(d->GetSurface());
  ASSERT_NE(locSurface, nullptr);
  ASSERT_EQ(locSurface->myDecalGroups.Count(), 1);
  EXPECT_EQ(locSurface->myDecalGroups[0]->myGroupId, 3);

  // The debug shooter: a camera 40 above the ground looking straight down
  // marks the ground once per frame and at most every 0.05 s.
  KR_View locView(nullptr);
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myCamera.myMatrix(1, 1) = 0.0f;
  locView.myCamera.myMatrix(1, 2) = 1.0f;
  locView.myCamera.myMatrix(2, 1) = -1.0f;
  locView.myCamera.myMatrix(2, 2) = 0.0f;
  locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(450.0f, 56.0f, 450.0f));
  auto locGroupDecals = [&]() {
    int n = 0;
    for (int g = 0; g < locSurface->myDecalGroups.Count(); ++g)
      n += locSurface->myDecalGroups[g]->myDecals.Count();
    return n;
  };
  const int locBefore = locGroupDecals();
  const float locSavedTime = KI_Time::ourCurrentTime;
  const bool locSavedShoot = SY3D_WorldVariables::ourDecalShootFromCamera;
  SY3D_WorldVariables::ourDecalShootFromCamera = true;
  KI_Time::ourCurrentTime = 10.0f;
  d->Render(&locView);
  EXPECT_EQ(locGroupDecals(), locBefore + 1);
  d->Render(&locView);
  EXPECT_EQ(locGroupDecals(), locBefore + 1) << "once per frame";
  ++KR_Render::ourFrameCount;
  KI_Time::ourCurrentTime = 10.04f;
  d->Render(&locView);
  EXPECT_EQ(locGroupDecals(), locBefore + 1) << "not within 0.05 s";
  ++KR_Render::ourFrameCount;
  KI_Time::ourCurrentTime = 10.1f;
  d->Render(&locView);
  EXPECT_EQ(locGroupDecals(), locBefore + 2);
  SY3D_WorldVariables::ourDecalShootFromCamera = locSavedShoot;
  KI_Time::ourCurrentTime = locSavedTime;
  SY3D_DecalManager::Destroy();
  locAtlasTexture->Release();
}

// ---- Decals on the meshes of a model instance ---------------------------------------------------

namespace
{
  const uint32_t locHur0 = uint32_t('H') | uint32_t('U') << 8 | uint32_t('R') << 16 | uint32_t('0') << 24;

  // The corners of a box of half-size a about c, two outward-facing
  // triangles per face; indices count from aFirst.
  void locAddBox(std::vector<float>& someVertices, std::vector<uint16_t>& someIndices, float a, uint16_t aFirst)
  {
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 3; ++c)
        someVertices.push_back((k >> c) & 1 ? a : -a);
    for (int locAxis = 0; locAxis < 3; ++locAxis)
      for (int locSide = 0; locSide < 2; ++locSide)
      {
        const int u = (locAxis + 1) % 3, v = (locAxis + 2) % 3;
        const int f = locSide << locAxis;
        uint16_t q[4] = {uint16_t(f), uint16_t(f | 1 << u), uint16_t(f | 1 << u | 1 << v), uint16_t(f | 1 << v)};
        // (u, v, axis) is right-handed: counter-clockwise about +axis faces out on the high side.
        if (locSide == 0)
          std::swap(q[1], q[3]);
        for (int t : {0, 1, 2, 0, 2, 3})
          someIndices.push_back(uint16_t(aFirst + q[t]));
      }
  }

  // A box of half-size 2 with a second LOD of half-size 1.5; positions only.
  std::unique_ptr<KR_Mesh> locBoxMesh()
  {
    std::vector<float> v;
    std::vector<uint16_t> i;
    locAddBox(v, i, 2.0f, 0);
    locAddBox(v, i, 1.5f, 8);
    std::unique_ptr<KR_Mesh> m(new KR_Mesh());
    m->myName = "box";
    m->myVertexFormat = KR_VERTEXFLAG_XYZ;
    m->myVertexSize = 12;
    uint8_t* locVertices = new uint8_t[v.size() * 4];
    memcpy(locVertices, v.data(), v.size() * 4);
    uint16_t* locIndices = new uint16_t[i.size()];
    memcpy(locIndices, i.data(), i.size() * 2);
    KR_MeshLod* locLods = new KR_MeshLod[2]();
    locLods[0].myNumVerts = locLods[1].myNumVerts = locLods[1].myFirstVert = 8;
    locLods[0].myNumIndices = locLods[1].myNumIndices = locLods[1].myFirstIndex = 36;
    m->SetGeometry(locVertices, 16, locIndices, 72, locLods, 2);
    return m;
  }

  // Two quads facing up in one skin: x in [-4, 0] on the run's bone 0,
  // x in [0, 4] on its bone 1, z in [-2, 2].
  std::unique_ptr<KR_Mesh> locSkinMesh()
  {
    struct Vertex
    {
      float myPosition[3];
      uint8_t myBones[4];
    };
    Vertex locVertices[8];
    const float locCorners[4][2] = {{0, -2}, {0, 2}, {4, 2}, {4, -2}};
    for (int q = 0; q < 2; ++q)
      for (int k = 0; k < 4; ++k)
        locVertices[q * 4 + k] = Vertex{{locCorners[k][0] - (q == 0 ? 4.0f : 0.0f), 0.0f, locCorners[k][1]},
                                        {uint8_t(q), 0, 0, 0}};
    std::unique_ptr<KR_Mesh> m(new KR_Mesh());
    m->myName = "skin";
    m->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_BONEINDICES;
    m->myVertexSize = 16;
    uint8_t* v = new uint8_t[sizeof(locVertices)];
    memcpy(v, locVertices, sizeof(locVertices));
    KR_MeshLod* locLods = new KR_MeshLod[1]();
    locLods[0].myNumVerts = 8;
    locLods[0].myNumIndices = 12;
    m->SetGeometry(v, 8, new uint16_t[12]{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 12, locLods, 1);
    return m;
  }

  struct Part
  {
    KR_Mesh* myMesh;
    int myBoneGroupId;
    KC_Vector3f myPosition;
  };

  // A model instance placed at aPlace, of one bone per part, each at its
  // position from there (bone positions are held in the world); every bone
  // has a "STND" state.
  std::unique_ptr<KR_MainObject> locModel(const char* aName, std::initializer_list<Part> someParts,
                                          const KC_Vector3f& aPlace = KC_Vector3f(0, 0, 0))
  {
    KR_TemplateObject* t = KR_TemplateObject::CreateInMemory(aName);
    for (const Part& p : someParts)
    {
      KR_TemplateBone* b = new KR_TemplateBone();
      b->myName = ("part" + std::to_string(t->myBones.Count())).c_str();
      b->myBoneGroupId = p.myBoneGroupId;
      b->myMesh = p.myMesh;
      if (p.myMesh)
        p.myMesh->AddRef();
      b->myStates.Add(new KR_BoneState());
      t->myBones.Add(b);
    }
    t->myRadius = 50.0f;
    std::unique_ptr<KR_MainObject> o(new KR_MainObject(t));
    t->Release();
    o->myMatrix.SetTranslation(aPlace);
    int i = 0;
    for (const Part& p : someParts)
      o->SetChildPositionOverride(aPlace + p.myPosition, i++);
    return o;
  }

  class DecalManagerMeshTest : public DecalManagerTest
  {
  protected:
    void SetUp() override
    {
      DecalManagerTest::SetUp();
      mySavedTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 50.0f;
      myRenderer.reset(new KR_TestEnvironment());
      std::vector<uint32_t> locPixels(1024 * 1024, 0xFFFFFFFFu);
      myAtlasTexture = KR_Render::GetInstance()->CreateTextureFromPixels("decals/atlas", locPixels.data(), 1024, 1024);
      ASSERT_NE(myAtlasTexture, nullptr);
      std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myDecalsAtlasImage\n\tTEXT myDecalsAtlasZek\n}\n";
      std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                     "\tmyDecalsAtlasImage \"decals/atlas\"\n\tmyDecalsAtlasZek \"atlas.zek\"\n}\n";
      std::unique_ptr<Zek> locFiles(Zek::Create("files.zek", true));
      ASSERT_NE(locFiles, nullptr);
      ASSERT_TRUE(SY3D_DecalManager::Create(locFiles->GetMember("myRenderFiles", 2)));
      myDecals = SY3D_DecalManager::GetInstance();
      myBox = locBoxMesh();
      mySkin = locSkinMesh();
    }
    void TearDown() override
    {
      SY3D_DecalManager::Destroy();
      if (myAtlasTexture)
        myAtlasTexture->Release();
      myBox.reset();
      mySkin.reset();
      myRenderer.reset();
      KI_Time::ourCurrentTime = mySavedTime;
      DecalManagerTest::TearDown();
    }
    KR_DecalSurface& Surface() { return *KR_DecalManager::GetInstance()->FindSurface(myDecals->GetSurface()); }
    // Every decal of the surface with its group.
    std::vector<std::pair<const KR_DecalGroup*, const KR_Decal*>> Decals()
    {
      std::vector<std::pair<const KR_DecalGroup*, const KR_Decal*>> locAll;
      for (const KR_DecalGroup* g : Surface().myDecalGroups)
        for (const KR_Decal* d : g->myDecals)
          locAll.emplace_back(g, d);
      return locAll;
    }
    // A segment straight down through (x, z) of the object's space.
    bool ShootDown(KR_MainObject& anObject, float x, float z, uint32_t aTag = 1000001, int aLod = 1,
                   float aRadius = 0.5f, uint32_t aType = KC_Adler32Hash("BulletHole"))
    {
      const KC_Vector3f p = anObject.GetPosition() + KC_Vector3f(x, 0, z);
      return myDecals->CreateDecal(&anObject, p + KC_Vector3f(0, 40, 0), p - KC_Vector3f(0, 40, 0), aRadius, aType,
                                   aTag, SY3D_WorldVariables::ourDecalLifeTimeMeshed, aLod);
    }

    std::unique_ptr<KR_TestEnvironment> myRenderer;
    KR_Texture* myAtlasTexture = nullptr;
    SY3D_DecalManager* myDecals = nullptr;
    std::unique_ptr<KR_Mesh> myBox;
    std::unique_ptr<KR_Mesh> mySkin;
    float mySavedTime = 0.0f;
  };

  KC_Vector3f locWorld(const KR_MainObject& anObject, const KR_Decal& aDecal, int aVertex)
  {
    const float* p = aDecal.myVertices[aVertex].myPosition;
    return anObject.GetBoneMatrix(aDecal.myBone).TransformPoint(KC_Vector3f(p[0], p[1], p[2]));
  }

  double locArea(const KR_Decal& aDecal, const KR_MainObject& anObject)
  {
    double a = 0.0;
    for (int i = 0; i + 2 < aDecal.myNumIndices; i += 3)
    {
      const KC_Vector3f p = locWorld(anObject, aDecal, aDecal.myIndices[i]);
      const KC_Vector3f e1 = locWorld(anObject, aDecal, aDecal.myIndices[i + 1]) - p;
      const KC_Vector3f e2 = locWorld(anObject, aDecal, aDecal.myIndices[i + 2]) - p;
      a += 0.5 * e1.Cross(e2).Length();
    }
    return a;
  }
}

// A ray at the side of a box hits its +z face; the steep hit is tilted up,
// so the decal box cuts a rectangle of 1 x 1.4142 from that face alone:
// x within 0.5 of the hit, y within 0.7071, texture u across x and v down y.
TEST_F(DecalManagerMeshTest, ADecalOnABoxFaceIsCutFromThatFaceAroundTheHit)
{
  std::unique_ptr<KR_MainObject> o = locModel("decal_box", {{myBox.get(), -1, KC_Vector3f(0, 0, 0)}}, KC_Vector3f(100, 0, 50));
  const KC_Vector3f p(100.3f, -0.5f, 52.0f);
  ASSERT_TRUE(myDecals->CreateDecal(o.get(), p + KC_Vector3f(0, 0, 30), p - KC_Vector3f(0, 0, 30), 0.5f,
                                    KC_Adler32Hash("BulletHole"), 1000001, SY3D_WorldVariables::ourDecalLifeTimeMeshed,
                                    1));
  const auto d = Decals();
  ASSERT_EQ(d.size(), 1u);
  const KR_Decal& locDecal = *d[0].second;
  EXPECT_EQ(d[0].first->myGroupId, 1000001) << "tagged with the object";
  EXPECT_EQ(locDecal.myObject, o.get());
  EXPECT_EQ(locDecal.myBone, 0);
  EXPECT_FLOAT_EQ(locDecal.myLifeTime, 30.0f) << "\"DecalLifeTimeMeshed\"";
  EXPECT_NEAR(locDecal.myPosition.z, 52.0f, 1e-4f);
  // BulletHole: (0, 768) 64 x 32 of 1024.
  const float h = 0.70710678f;
  int locCorners = 0;
  for (int v = 0; v < locDecal.myNumVertices; ++v)
  {
    const KC_Vector3f w = locWorld(*o, locDecal, v);
    EXPECT_NEAR(w.z, 52.0f, 1e-4f) << v;
    EXPECT_LE(fabsf(w.x - p.x), 0.5f + 1e-4f) << v;
    EXPECT_LE(fabsf(w.y - p.y), h + 1e-4f) << v;
    EXPECT_NEAR(locDecal.myVertices[v].myU, 0.0625f * (w.x - p.x + 0.5f), 1e-5f) << v;
    EXPECT_NEAR(locDecal.myVertices[v].myV, 0.75f + 0.03125f * (0.5f - h * (w.y - p.y)), 1e-5f) << v;
    locCorners += fabsf(fabsf(w.x - p.x) - 0.5f) < 1e-4f && fabsf(fabsf(w.y - p.y) - h) < 1e-4f;
  }
  EXPECT_EQ(locCorners, 4);
  EXPECT_NEAR(locArea(locDecal, *o), 1.41421356, 1e-4);
  EXPECT_EQ(myDecals->GetLastRequestCalls().myProbes, 1);
  EXPECT_EQ(myDecals->GetLastRequestCalls().myCreates, 1);

  // The lifetime ends it.
  KI_Time::ourCurrentTime += 30.5f;
  ++KR_Render::ourFrameCount;
  KR_DecalManager::GetInstance()->UpdateFades();
  EXPECT_TRUE(Decals().empty());
}

// From above, through three boxes stacked 10 apart: the nearest entry that
// takes decals gets it, at the LOD asked for (level 2 and beyond: the
// half-size 1.5 box). The top entry takes none without a shown "STND"
// state or when its current state hides it.
TEST_F(DecalManagerMeshTest, TheNearestEntryThatTakesDecalsGetsTheDecal)
{
  enum Top { TAKES, NO_STND, STND_HIDDEN, CURRENT_HIDDEN };
  const struct
  {
    Top myTop;
    int myLod;
    int myBone;
    float myHeight;
  } locCases[] = {
    {TAKES, 1, 2, 22.0f},       {TAKES, 2, 2, 21.5f},        {TAKES, 7, 2, 21.5f},
    {NO_STND, 1, 1, 12.0f},     {STND_HIDDEN, 1, 1, 12.0f},  {CURRENT_HIDDEN, 2, 1, 11.5f},
  };
  int n = 0;
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(n);
    std::unique_ptr<KR_MainObject> o =
      locModel(("decal_stack" + std::to_string(n++)).c_str(), {{myBox.get(), -1, KC_Vector3f(0, 0, 0)},
                                                               {myBox.get(), -1, KC_Vector3f(0, 10, 0)},
                                                               {myBox.get(), -1, KC_Vector3f(0, 20, 0)}},
               KC_Vector3f(-30, 5, 8));
    KR_TemplateBone& locTop = *o->GetTemplate()->myBones[2];
    if (c.myTop == NO_STND)
      locTop.myStates[0]->myTag = locHur0;
    if (c.myTop == STND_HIDDEN)
      locTop.myStates[0]->myVisible = false;
    if (c.myTop == CURRENT_HIDDEN)
    {
      KR_BoneState* locHidden = new KR_BoneState();
      locHidden->myTag = locHur0;
      locHidden->myVisible = false;
      locTop.myStates.Add(locHidden);
      ASSERT_TRUE(o->SetState(locHur0, 2));
    }
    EXPECT_EQ(SY3D_DecalManager::TakesDecals(*o, 2), c.myTop == TAKES);
    ASSERT_TRUE(ShootDown(*o, 0.4f, -0.3f, 1000002, c.myLod));
    const auto d = Decals();
    ASSERT_EQ(d.size(), 1u);
    const KR_Decal& locDecal = *d[0].second;
    EXPECT_EQ(locDecal.myBone, c.myBone);
    EXPECT_NEAR(locDecal.myPosition.y, 5.0f + c.myHeight, 1e-4f);
    EXPECT_EQ(myDecals->GetLastRequestCalls().myProbes, c.myTop == TAKES ? 3 : 2);
    // A flat hit keeps its normal: a square of 1 x 1 on the top face.
    EXPECT_NEAR(locArea(locDecal, *o), 1.0, 1e-4);
    for (int v = 0; v < locDecal.myNumVertices; ++v)
      EXPECT_NEAR(locWorld(*o, locDecal, v).y, 5.0f + c.myHeight, 1e-4f);
    myDecals->RemoveObjectDecals(1000002);
    EXPECT_TRUE(Decals().empty());
  }
}

// A ray beside every mesh makes nothing and calls nothing in the create
// pass; small radii, LOD level 0 and unknown types ask the renderer
// nothing; a mesh whose vertices cannot be reached ends the request with
// its message.
TEST_F(DecalManagerMeshTest, MissesRefusalsAndUnreachableVerticesMakeNothing)
{
  std::unique_ptr<KR_MainObject> o =
    locModel("decal_miss", {{myBox.get(), -1, KC_Vector3f(0, 0, 0)}, {mySkin.get(), 4, KC_Vector3f(0, 10, 0)},
                            {mySkin.get(), 4, KC_Vector3f(0, 10, 0)}});
  EXPECT_FALSE(ShootDown(*o, 6.0f, 0.0f));
  EXPECT_EQ(myDecals->GetLastRequestCalls().myProbes, 2) << "the box and the skin";
  EXPECT_EQ(myDecals->GetLastRequestCalls().myCreates, 0);
  EXPECT_TRUE(Decals().empty());
  const struct
  {
    float myRadius;
    int myLod;
    uint32_t myType;
  } locRefused[] = {{0.1f, 1, KC_Adler32Hash("BulletHole")}, {0.5f, 0, KC_Adler32Hash("BulletHole")},
                    {0.5f, 1, KC_Adler32Hash("bullethole")}};
  for (const auto& r : locRefused)
  {
    EXPECT_FALSE(ShootDown(*o, 0.0f, 0.0f, 1000001, r.myLod, r.myRadius, r.myType));
    EXPECT_EQ(myDecals->GetLastRequestCalls().myProbes, 0);
  }
  EXPECT_TRUE(ShootDown(*o, 0.5f, 0.0f, 1000001, 1, 0.11f));

  std::unique_ptr<KR_Mesh> locBroken(new KR_Mesh());
  locBroken->myName = "broken";
  locBroken->myVertexFormat = KR_VERTEXFLAG_XYZ;
  locBroken->myVertexSize = 12;
  KR_MeshLod* locLod = new KR_MeshLod[1]();
  locLod[0].myNumVerts = 8;
  locLod[0].myNumIndices = 36;
  std::vector<float> v;
  std::vector<uint16_t> i;
  locAddBox(v, i, 1.0f, 0);
  uint16_t* locIndices = new uint16_t[36];
  memcpy(locIndices, i.data(), 72);
  locBroken->SetGeometry(nullptr, 8, locIndices, 36, locLod, 1);
  {
    std::unique_ptr<KR_MainObject> b = locModel(
      "decal_broken", {{myBox.get(), -1, KC_Vector3f(0, 0, 0)}, {locBroken.get(), -1, KC_Vector3f(0, 20, 0)}});
    ZavDebugCapture locCapture;
    EXPECT_FALSE(ShootDown(*b, 0.5f, 0.0f, 1000003));
    EXPECT_EQ(myDecals->GetLastRequestCalls().myProbes, 0);
    int locReported = 0;
    for (const std::string& locLine : locCapture.Debug())
      locReported += locLine.find("TECHTEAM: Couldn't access mesh vertex data. Mesh: broken") != std::string::npos;
    EXPECT_EQ(locReported, 1);
  }
}

// Consecutive skinned entries of one bone group are cut as one skin: each
// decal vertex keeps the palette bone of the source corners it lies
// between and its position in the skin's own space; the group follows the
// object over the run's bones. Removal by the tag takes the static and the
// skinned decals of the object and leaves another object's.
TEST_F(DecalManagerMeshTest, ASkinnedRunKeepsTheBonesOfItsSourceVertices)
{
  // Bone 1 carries the right quad 3 up; bone 2 is a box below.
  std::unique_ptr<KR_MainObject> o =
    locModel("decal_skin", {{mySkin.get(), 4, KC_Vector3f(0, 0, 0)}, {mySkin.get(), 4, KC_Vector3f(0, 3, 0)},
                            {myBox.get(), -1, KC_Vector3f(0, -10, 0)}},
             KC_Vector3f(7, 0, 7));
  for (const auto& c : {std::make_pair(2.0f, 1), std::make_pair(-2.0f, 0)})
  {
    SCOPED_TRACE(c.second);
    ASSERT_TRUE(ShootDown(*o, c.first, 0.5f, 1000004));
    EXPECT_EQ(myDecals->GetLastRequestCalls().myProbes, 2) << "the run once, the box once";
    EXPECT_EQ(myDecals->GetLastRequestCalls().myCreates, 2);
  }
  const auto d = Decals();
  ASSERT_EQ(d.size(), 2u);
  for (const auto& e : d)
  {
    const KR_DecalGroup& g = *e.first;
    const KR_Decal& locDecal = *e.second;
    EXPECT_EQ(g.myGroupId, 1000004);
    EXPECT_TRUE(g.myIsSkinned);
    EXPECT_EQ(g.myObject, o.get());
    EXPECT_EQ(g.myFirstBone, 0);
    EXPECT_EQ(g.myLastBone, 1);
    const int locBone = locDecal.myPosition.y > 1.0f ? 1 : 0;
    const float locCentre = locBone == 1 ? 2.0f : -2.0f;
    EXPECT_NEAR(locDecal.myPosition.y, locBone == 1 ? 3.0f : 0.0f, 1e-4f);
    ASSERT_GT(locDecal.myNumVertices, 0);
    for (int v = 0; v < locDecal.myNumVertices; ++v)
    {
      const KR_DecalVertex& x = locDecal.myVertices[v];
      EXPECT_EQ(x.myBone, locBone) << v;
      EXPECT_NEAR(x.myPosition[1], 0.0f, 1e-4f) << v;
      // Within the (turned) 1 x 1 square about the hit, on its own quad.
      EXPECT_LE(hypotf(x.myPosition[0] - locCentre, x.myPosition[2] - 0.5f), 0.70711f + 1e-4f) << v;
      EXPECT_GE(x.myPosition[0] * (locBone == 1 ? 1.0f : -1.0f), -1e-4f) << v;
    }
  }
  // A box of another object keeps its decal when this object's go.
  std::unique_ptr<KR_MainObject> locOther = locModel("decal_other", {{myBox.get(), -1, KC_Vector3f(0, 0, 0)}});
  ASSERT_TRUE(ShootDown(*locOther, 0.0f, 0.0f, 1000005));
  myDecals->RemoveObjectDecals(1000004);
  const auto locLeft = Decals();
  ASSERT_EQ(locLeft.size(), 1u);
  EXPECT_EQ(locLeft[0].first->myGroupId, 1000005);
}

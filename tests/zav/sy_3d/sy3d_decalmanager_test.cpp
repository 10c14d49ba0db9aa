// The 3D layer's decal front end: the atlas rectangles in texture
// coordinates found by the hash of their name, the terrain patch of a ground
// decal (its size limits, vertices and triangles), the tilt of a mesh
// decal's hit on a steep face, a manager made without atlas data and a
// creation whose surface cannot be measured, ground decals and the debug
// shooter.
#include "sy3d_decalmanager.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_decalmanager.h"
#include "kr_render.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_mapfixture.h"
#include "sy3d_worldvariables.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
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

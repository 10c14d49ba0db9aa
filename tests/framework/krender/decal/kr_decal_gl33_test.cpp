// A decal drawn by the decal manager on the Direct3D 10 renderer over
// OpenGL 3.3, in a window under an X server of the test's own: a ray at a
// wall gives a square of a white texture, and so does a ray at the box of a
// model's bone (its vertices kept in the bone's space, carried by the bone
// when drawn); numpy projects the decal's vertices with the view and
// projection the renderer used and Pillow reads the picture (white inside
// its outline, the black clear colour around). Skipped with the reason when
// GL 3.3 or Xvfb is not to be had.
#include "gpu_device.h"
#include "ki_time.h"
#include "kr_decalmanager.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  std::string locMatrixJson(const KC_Matrix44& m)
  {
    std::string s = "[";
    char locNumber[32];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
      {
        snprintf(locNumber, sizeof(locNumber), "%s%.9g", (r || c) ? ", " : "", double(m(r, c)));
        s += locNumber;
      }
    return s + "]";
  }

  // A 10 x 10 wall in the plane z = 0 facing the camera at z = -10.
  const float locWall[4][3] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
  const uint16_t locWallIndices[6] = {0, 3, 2, 0, 2, 1};
}

namespace
{
  // Draws the decals of aSurface seen from z = -10 and checks the picture
  // against the world positions of the first decal's vertices.
  void locDrawAndCheck(ZavGl33Render* aRender, const ZavTempDir& aDir, int aSurface,
                       const KR_MainObject* anObject = nullptr)
  {
    KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0.0f, 0.0f, -10.0f));
    locView.MakeCurrent();
    const std::string locStem = aDir.File("decal");
    ASSERT_TRUE(aRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      aRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locView.BeginFrame(false, 0);
      locDecals->Render();
      EXPECT_GT(KR_DecalManager::ourTriangleCount, 0);
      EXPECT_TRUE(aRender->SaveScreenshot((locStem + ".bmp").c_str(), false, true));
      locView.EndFrame(false);
    }
    aRender->EndDraw();
    const KR_Decal& d = *locDecals->FindSurface(aSurface)->myDecalGroups[0]->myDecals[0];
    ASSERT_GE(d.myNumVertices, 4);
    std::string locVertices;
    for (int v = 0; v < d.myNumVertices; ++v)
    {
      const float* q = d.myVertices[v].myPosition;
      KC_Vector3f p(q[0], q[1], q[2]);
      if (anObject)
        p = anObject->GetBoneMatrix(d.myBone).TransformPoint(p);
      char locPoint[96];
      snprintf(locPoint, sizeof(locPoint), "%s[%.9g, %.9g, %.9g]", v ? ", " : "", double(p.x), double(p.y),
               double(p.z));
      locVertices += locPoint;
    }
    std::ofstream(locStem + ".json") << "{\"view\": " << locMatrixJson(locView.myViewMatrix)
                                     << ", \"projection\": " << locMatrixJson(locView.myCamera.myRenderProjection)
                                     << ", \"vertices\": [" << locVertices << "]}";
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(
      "/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
        "/framework/krender/decal/decalpixels.py check '" + locStem + ".json' '" + locStem + ".bmp' 2>&1",
      &locStatus);
    EXPECT_EQ(0, locStatus) << locOutput;
    KR_View::ourCurrentView = nullptr;
  }
}

TEST(DecalGl33, ADecalOnAModelsBoxIsDrawnWhereItsBoneCarriesIt)
{
  ZavGl33WindowScope locWindow;
  {
    std::string locSkip;
    if (!locWindow.Open(&locSkip))
      GTEST_SKIP() << locSkip;
  }
  ZavTempDir locDir;
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(320, 240);
  ASSERT_NE(nullptr, locRender);
  const float locSavedTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0f;
  {
    // A box of half-size 3, outward-facing, on the one bone of a model
    // placed at (0.5, 0, 2): its front face lies at z = -1.
    std::unique_ptr<KR_Mesh> locBox(new KR_Mesh());
    locBox->myVertexFormat = KR_VERTEXFLAG_XYZ;
    locBox->myVertexSize = 12;
    float* locCorners = new float[24];
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 3; ++c)
        locCorners[k * 3 + c] = (k >> c) & 1 ? 3.0f : -3.0f;
    uint16_t* locIndices = new uint16_t[36];
    int n = 0;
    for (int locAxis = 0; locAxis < 3; ++locAxis)
      for (int locSide = 0; locSide < 2; ++locSide)
      {
        const int u = (locAxis + 1) % 3, v = (locAxis + 2) % 3, f = locSide << locAxis;
        uint16_t q[4] = {uint16_t(f), uint16_t(f | 1 << u), uint16_t(f | 1 << u | 1 << v), uint16_t(f | 1 << v)};
        if (locSide == 0)
          std::swap(q[1], q[3]);
        for (int t : {0, 1, 2, 0, 2, 3})
          locIndices[n++] = q[t];
      }
    KR_MeshLod* locLod = new KR_MeshLod[1]();
    locLod[0].myNumVerts = 8;
    locLod[0].myNumIndices = 36;
    locBox->SetGeometry(reinterpret_cast<uint8_t*>(locCorners), 8, locIndices, 36, locLod, 1);
    KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory("decal_gl33_box");
    ASSERT_NE(nullptr, locTemplate);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName = "box";
    locBone->myMesh = locBox.get();
    locBox->AddRef();
    locBone->myStates.Add(new KR_BoneState());
    locTemplate->myBones.Add(locBone);
    locTemplate->myRadius = 10.0f;
    std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
    locTemplate->Release();
    locObject->myMatrix.SetTranslation(KC_Vector3f(0.5f, 0.0f, 2.0f));
    locObject->SetChildPositionOverride(KC_Vector3f(0.5f, 0.0f, 2.0f), 0);

    std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
    KR_Texture* locTexture = locRender->CreateTextureFromPixels("decalwhite", locWhite.data(), 4, 4);
    ASSERT_NE(nullptr, locTexture);
    ASSERT_TRUE(KR_DecalManager::Create());
    KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
    const int locSurface = locDecals->AddSurface("INTERNAL_SOLID", "decalwhite", 4, 32, nullptr);
    ASSERT_GE(locSurface, 0);
    const KC_Vector3f s(1.0f, 0.5f, -8.0f), e(1.0f, 0.5f, 8.0f);
    KC_Vector3f h, locNormal, t;
    auto locShoot = [&](int aPass) {
      return locDecals->AddMeshDecal(s, e, locObject.get(), 0, locCorners, 12, 8, locIndices, 36, locSurface, 1000001,
                                     3.0f, KC_Vector2f(0, 0), KC_Vector2f(1, 1), -1.0f, aPass, &h, &locNormal, &t);
    };
    ASSERT_TRUE(locShoot(KR_DecalManager::PASS_PROBE));
    EXPECT_NEAR(h.z, -1.0f, 1e-5f);
    EXPECT_NEAR(locNormal.z, -1.0f, 1e-5f);
    ASSERT_TRUE(locShoot(KR_DecalManager::PASS_CREATE));
    locDrawAndCheck(locRender, locDir, locSurface, locObject.get());
    KR_DecalManager::Destroy();
    locObject.reset();
    locBox.reset();
    KR_RenderLock locLock;
    locTexture->Release();
  }
  KI_Time::ourCurrentTime = locSavedTime;
  KR_Render::Destroy();
}

TEST(DecalGl33, ADecalOnAWallCoversTheProjectedPixels)
{
  ZavGl33WindowScope locWindow;
  {
    std::string locSkip;
    if (!locWindow.Open(&locSkip))
      GTEST_SKIP() << locSkip;
  }
  ZavTempDir locDir;
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(320, 240);
  ASSERT_NE(nullptr, locRender);
  const float locSavedTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0f;
  {
    std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
    KR_Texture* locTexture = locRender->CreateTextureFromPixels("decalwhite", locWhite.data(), 4, 4);
    ASSERT_NE(nullptr, locTexture);
    ASSERT_TRUE(KR_DecalManager::Create());
    KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
    const int locSurface = locDecals->AddSurface("INTERNAL_SOLID", "decalwhite", 4, 32, nullptr);
    ASSERT_GE(locSurface, 0);
    // A square of size 4 about (1, 0.5) on the wall.
    ASSERT_TRUE(locDecals->CreateDecal(KC_Vector3f(1.0f, 0.5f, -5.0f), KC_Vector3f(1.0f, 0.5f, 5.0f), nullptr,
                                       &locWall[0][0], 4, locWallIndices, 6, false, locSurface, 1, 4.0f,
                                       KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1.0f, 1.0f), -1.0f));

    // The decal's own vertices: a square of size 4 (turned by a random
    // angle) about the hit point.
    const KR_Decal& d = *locDecals->FindSurface(locSurface)->myDecalGroups[0]->myDecals[0];
    for (int v = 0; v < d.myNumVertices; ++v)
    {
      const float* p = d.myVertices[v].myPosition;
      EXPECT_NEAR(0.0f, p[2], 1e-4f);
      EXPECT_LE(std::hypot(p[0] - 1.0f, p[1] - 0.5f), 2.0f * std::sqrt(2.0f) + 1e-4f);
    }
    locDrawAndCheck(locRender, locDir, locSurface);
    KR_DecalManager::Destroy();
    KR_RenderLock locLock;
    locTexture->Release();
  }
  KI_Time::ourCurrentTime = locSavedTime;
  KR_Render::Destroy();
}

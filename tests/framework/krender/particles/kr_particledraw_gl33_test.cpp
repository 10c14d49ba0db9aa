// Camera-facing particles drawn by the particle renderer on the Direct3D 10
// renderer over OpenGL 3.3, in a window under an X server of the test's own:
// two emitters of one definition, their quads in the shared vertex pool as
// the simulation leaves them, go through the transparent list of a view as
// one merged draw; numpy projects the quads with the view and projection the
// renderer used and Pillow reads the picture. Skipped with the reason when
// GL 3.3 or Xvfb is not to be had.
#include "gpu_device.h"
#include "kr_genericparticleemitter.h"
#include "kr_particlebatch.h"
#include "kr_particlerender.h"
#include "kr_renderlock.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_view.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  typedef std::array<KC_Vector3f, 4> Quad;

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

  // Corners in the order the quad indices read them (b, b+1, b+3 and
  // b+1, b+2, b+3): top left, top right, bottom right, bottom left.
  Quad locQuad(float x0, float x1, float y0, float y1)
  {
    return {KC_Vector3f(x0, y1, 0.0f), KC_Vector3f(x1, y1, 0.0f), KC_Vector3f(x1, y0, 0.0f), KC_Vector3f(x0, y0, 0.0f)};
  }

  void locWriteQuads(KR_GenericParticleEmittor& anEmitter, const std::vector<Quad>& someQuads)
  {
    const int n = int(someQuads.size()) * 4;
    anEmitter.myVertexOffset = KR_ParticleEmittor::AllocVertexData(n * int(sizeof(KR_ParticleVertex)));
    auto* v = reinterpret_cast<KR_ParticleVertex*>(KR_ParticleEmittor::GetVertexData(anEmitter.myVertexOffset));
    const float locUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t q = 0; q < someQuads.size(); ++q)
      for (int k = 0; k < 4; ++k)
        v[q * 4 + size_t(k)] = {someQuads[q][size_t(k)].x, someQuads[q][size_t(k)].y, someQuads[q][size_t(k)].z,
                                0xFFFFFFFFu, locUV[k][0], locUV[k][1]};
    KR_ParticleEmittor::UnlockVertexData();
    anEmitter.myNumVertices = n;
    anEmitter.myNumParticles = int(someQuads.size());
  }
}

TEST(ParticleDrawGl33, MergedCameraFacingEmittersCoverTheProjectedPixels)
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
  {
    KR_ParticleEmittor::ResetVertexData();
    auto locData = std::make_unique<KR_SharedGenericParticleData>();
    locData->myParticleType = KR_PARTICLE_TYPE_CAMFACING;
    locData->myFlags = 0;
    locData->mySurfaceInstance = nullptr;
    locData->myAverageSize = 1.0f;
    for (float& v : locData->myDetailTexture)
      v = 0.0f;
    const std::vector<Quad> locFirst = {locQuad(-3, -1, -1, 1), locQuad(1, 3, -1, 1)};
    const std::vector<Quad> locSecond = {locQuad(-1, 1, 2, 3.5f)};
    KR_GenericParticleEmittor a, b;
    a.myData = b.myData = locData.get();
    locWriteQuads(a, locFirst);
    locWriteQuads(b, locSecond);

    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0.0f, 0.0f, -10.0f));
    locView.MakeCurrent();
    const std::string locStem = locDir.File("particles");
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locView.BeginFrame(false, 0);
      for (KR_GenericParticleEmittor* e : {&a, &b})
      {
        KR_TransparentEntry t = {};
        t.mySortKey = 100.0f;
        t.myParticle = static_cast<KR_ParticleEmittor*>(e);
        t.myObject = e;
        t.myFirstVertex = -1;
        t.myFirstIndex = -1;
        ASSERT_TRUE(locView.AddTransparentEntry(t));
      }
      const uint64_t locDrawsBefore = locRender->GetDevice()->GetCount(GPU_COUNT_DRAWS);
      locView.DrawSortedLists(true);
      // One merged draw of both emitters.
      EXPECT_EQ(1u, locRender->GetDevice()->GetCount(GPU_COUNT_DRAWS) - locDrawsBefore);
      EXPECT_EQ(1, locRender->GetParticleRender()->myNumMergedPEs);
      EXPECT_TRUE(locRender->SaveScreenshot((locStem + ".bmp").c_str(), false, true));
      locView.EndFrame(false);
    }
    locRender->EndDraw();
    std::string locQuads;
    for (const std::vector<Quad>* locList : {&locFirst, &locSecond})
      for (const Quad& q : *locList)
      {
        locQuads += locQuads.empty() ? "[" : ", [";
        for (int k = 0; k < 4; ++k)
          locQuads += (k ? ", [" : "[") + std::to_string(q[size_t(k)].x) + ", " + std::to_string(q[size_t(k)].y) +
                      ", " + std::to_string(q[size_t(k)].z) + "]";
        locQuads += "]";
      }
    std::ofstream(locStem + ".json") << "{\"view\": " << locMatrixJson(locView.myViewMatrix)
                                     << ", \"projection\": " << locMatrixJson(locView.myCamera.myRenderProjection)
                                     << ", \"quads\": [" << locQuads << "]}";
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(
      "/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
        "/framework/krender/particles/particlepixels.py check '" + locStem + ".json' '" + locStem + ".bmp' 2>&1",
      &locStatus);
    EXPECT_EQ(0, locStatus) << locOutput;
    a.myData = b.myData = nullptr;
    KR_View::ourCurrentView = nullptr;
    KR_ParticleEmittor::ResetVertexData();
  }
  KR_Render::Destroy();
}

// A skinned two-bone model drawn by the real mesh path (model, view, standard
// or normal-map generated vertex shader, packed buffer group) on the Direct3D 10 renderer
// over OpenGL 3.3, in a window under an X server of the test's own: numpy
// projects the squares from their vertices and Pillow reads the pictures;
// moving a bone moves its square the next frame. The mesh has no surface, so
// it shows in the plain pass of its (white) unlit colour. Skipped with the
// reason when GL 3.3 or Xvfb is not to be had.
#include "gpu_device.h"
#include "ki_time.h"
#include "kr_d3d10vs_normalmap.h"
#include "kr_d3d10vs_normalmesh.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_expvariabletable.h"
#include "kr_view.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{

  std::string locScript()
  {
    return std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/krender/vertexshader/meshpixels.py";
  }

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

  // One frame of the object; the picture and the matrices it was drawn with
  // go to aStem.bmp / aStem.json.
  void locDrawFrame(ZavGl33Render& aRender, KR_View& aView, KR_MainObject& anObject, const std::string& aStem)
  {
    ASSERT_TRUE(aRender.BeginDraw(true));
    {
      KR_RenderLock locLock;
      aRender.Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      aView.BeginFrame(false, 0);
      anObject.Update(0);
      EXPECT_EQ(1, anObject.Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT));
      const uint64_t locDrawsBefore = aRender.GetDevice()->GetCount(GPU_COUNT_DRAWS);
      aView.SortAndDrawCacheObjects(0xFFFFFFFFu, false);
      // One draw of the one mesh.
      EXPECT_EQ(1u, aRender.GetDevice()->GetCount(GPU_COUNT_DRAWS) - locDrawsBefore);
      EXPECT_TRUE(aRender.SaveScreenshot((aStem + ".bmp").c_str(), false, true));
      aView.EndFrame(false);
      aView.ClearLists(true, true);
    }
    aRender.EndDraw();
    std::ofstream(aStem + ".json") << "{\"view\": " << locMatrixJson(aView.myViewMatrix)
                                   << ", \"projection\": " << locMatrixJson(aView.myCamera.myRenderProjection)
                                   << ", \"bones\": [" << locMatrixJson(anObject.GetBoneMatrix(0)) << ", "
                                   << locMatrixJson(anObject.GetBoneMatrix(1)) << "]}";
  }

  void locCheck(const std::string& aStem)
  {
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locScript() + " check '" + aStem + ".json' '" +
                                                aStem + ".bmp' 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << aStem << ":\n" << locOutput;
  }

  // The model of the named shader drawn twice (bone 1 moved up by 2 in the
  // second frame); aGroupOf gives the shader's last group.
  void locRunTwoSquares(const std::string& aShader, KR_MeshBufferGroup* (*aGroupOf)(), int aVertexSize)
  {
    ZavGl33WindowScope locWindow;
    {
      std::string locSkip;
      if (!locWindow.Open(&locSkip))
        GTEST_SKIP() << locSkip;
    }

    ZavTempDir locDir;
    const std::string locModel = locDir.File("twosquares.krb");
    int locStatus = -1;
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 " + locScript() + " write '" + locModel + "' " + aShader + " 2>&1", &locStatus);
    ASSERT_EQ(0, locStatus) << locOutput;

    ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(320, 240);
    ASSERT_NE(nullptr, locRender);
    KI_Time::ourCurrentTime = 0.0f;
    KI_Time::ourElapsedTime = 0.125f;
    {
      std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locModel.c_str()));
      ASSERT_NE(nullptr, locObject);
      KR_View locView(nullptr);
      locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0.0f, 0.0f, -10.0f));
      locView.MakeCurrent();
      locDrawFrame(*locRender, locView, *locObject, locDir.File("still"));
      // The mesh went into a packed buffer group of its shader.
      KR_MeshBufferGroup* locGroup = aGroupOf();
      ASSERT_TRUE(locGroup);
      ASSERT_EQ(1, locGroup->myMeshes.Count());
      EXPECT_EQ(aShader, locGroup->myMeshes[0]->myVertexShader->GetName());
      EXPECT_EQ(aVertexSize, locGroup->myMeshes[0]->myVertexBufferVertexSize);
      EXPECT_TRUE(locGroup->myVertexBuffer);
      locCheck(locDir.File("still"));
      // Bone 1 moved up by 2: its square follows in the next frame.
      EXPECT_TRUE(locObject->SetChildPositionOverride(KC_Vector3f(0.0f, 2.0f, 0.0f), 1));
      KI_Time::ourCurrentTime = 0.125f;
      locDrawFrame(*locRender, locView, *locObject, locDir.File("moved"));
      EXPECT_NEAR(2.0f, locObject->GetBoneMatrix(1)(3, 1), 1e-5f);
      locCheck(locDir.File("moved"));
      KR_View::ourCurrentView = nullptr;
    }
    KR_Render::Destroy();
    EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
  }
}

TEST(D3DVSGl33, ASkinnedModelCoversTheProjectedPixelsAndFollowsItsBone)
{
  locRunTwoSquares(
    "NORMAL_MESH",
    []() -> KR_MeshBufferGroup* {
      KR_D3D10VS_NormalMesh* locShader = KR_D3D10VS_NormalMesh::GetInstance();
      return locShader && locShader->GetNumGroups() > 0 ? locShader->GetGroup(locShader->GetNumGroups() - 1) : nullptr;
    },
    32);
}

// The same squares through the normal-map shader: packed two-bone vertices
// with their tangent (32 bytes), the ambience pass's white.
TEST(D3DVSGl33, ANormalMappedModelCoversTheProjectedPixelsAndFollowsItsBone)
{
  locRunTwoSquares(
    "NORMAL_MAP",
    []() -> KR_MeshBufferGroup* {
      KR_D3D10VS_Normalmap* locShader = KR_D3D10VS_Normalmap::GetInstance();
      return locShader && locShader->GetNumGroups() > 0 ? locShader->GetGroup(locShader->GetNumGroups() - 1) : nullptr;
    },
    32);
}

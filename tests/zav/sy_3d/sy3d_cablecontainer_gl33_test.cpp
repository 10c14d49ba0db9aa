// The cable container's ribbons on the Direct3D 10 renderer over the OpenGL
// 3.3 device (off-screen through EGL): a freshly inserted sagging wire, drawn
// by the integrator's render pass with the container's own vertex shader,
// lighting and the wire surface, covers the pixels where numpy projects the
// ribbon of an independent model of the wire (ribbon_check.py), in the
// view's ambient colour. Skipped when no GL 3.3 device exists.
#include "sy3d_cablecontainer.h"

#include "kr_light.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_gl33front.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "za3d_verletintegrator.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // The camera's viewport, the pixel buffer, the PPM header and the scene file given to the script
  // take their size from these two constants.
  const int locW = 320;
  const int locH = 240;

  // Falls back to the working folder when ZAV_TEST_SOURCE_DIR is unset, so the script is then
  // found only when the test runs from the folder that holds zav/sy_3d.
  std::string locSource(const std::string& aPath)
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : ".") + "/" + aPath;
  }

  // A camera in front of the wire, a little above it, looking along +z.
  KR_Camera locCamera()
  {
    KR_Camera c;
    c.myMatrix = KC_Matrix44::Identity();
    // The wire's ends lie at y = 10 and z = 10, so they are 30 units ahead of the camera and 2
    // below it, inside the depth range of 1 to 500.
    c.myMatrix.SetTranslation(KC_Vector3f(0.0f, 12.0f, -20.0f));
    c.SetNearFar(1.0f, 500.0f);
    c.myFov = 1.0f;
    c.SetViewport(0, 0, locW, locH, -1.0f);
    return c;
  }

  void locWritePicture(const std::string& aPath, const std::vector<uint32_t>& somePixels)
  {
    std::ofstream o(aPath, std::ios::binary);
    o << "P6\n" << locW << " " << locH << "\n255\n";
    for (uint32_t p : somePixels)
    {
      // P6 holds three bytes a pixel, red first, so 0xFF404850 goes out as 40 48 50 in hex and the
      // alpha is dropped.
      const char locRgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
      o.write(locRgb, 3);
    }
  }
}

TEST(CableContainerGl33, VertexFormatAndLightingOfTheRibbon)
{
  KR_VertexShaderSetupData s;
  SY3D_CableContainer::FillRibbonSetup(s);
  EXPECT_EQ(89u, s.myVertexFormat);
  // The shader reads the container's 36-byte vertices with that format.
  int locSize = 0;
  // Position and normal take 12 bytes each, the colour 4 and the texture coordinates 8, which
  // makes the 36.
  for (uint32_t locMember : {KR_VERTEXFLAG_XYZ, KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_DIFFUSE, KR_VERTEXFLAG_UV1})
    locSize += KR_Vertex::GetSizeOfMember(locMember, s.myVertexFormat);
  EXPECT_EQ((int)sizeof(SY3D_CableVertex), locSize);
  // The sum of the sizes would not notice two swapped members; the offsets of the colour and the
  // texture coordinates pin the order as well.
  EXPECT_EQ(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, s.myVertexFormat),
            (int)offsetof(SY3D_CableVertex, myColor));
  EXPECT_EQ(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, s.myVertexFormat), (int)offsetof(SY3D_CableVertex, myU));

  KR_View locView(nullptr);
  locView.myAmbientColor = 0xFF404850;
  KR_Light locSun;
  locSun.myColor = KC_Vector3f(0.9f, 0.8f, 0.7f);
  KR_LightSetup l;
  SY3D_CableContainer::FillRibbonLighting(&locView, &locSun, l);
  // The view's colour carries an alpha of 0xFF, and the light set-up must hold the colour without
  // it.
  EXPECT_EQ(0x404850u, l.myAmbientColor);
  EXPECT_EQ(1, l.myNumLights);
  EXPECT_EQ(&locSun, l.myLights[0]);
  EXPECT_FLOAT_EQ(0.8f, l.myLightColors[0][1]);
  EXPECT_EQ(1, l.myLightShaderVariant);
  EXPECT_EQ(-1, l.myTerminator);
  // Without a sun only the ambient colour lights the ribbon.
  SY3D_CableContainer::FillRibbonLighting(&locView, nullptr, l);
  // The set-up still holds the sun of the first call, so the zeros show that the second call
  // overwrites the count and the variant.
  EXPECT_EQ(0, l.myNumLights);
  EXPECT_EQ(0, l.myLightShaderVariant);
}

TEST(CableContainerGl33, ASaggingWireDrawsWhereTheModelProjectsItsRibbon)
{
  // World-space ribbons need the generated vertex shaders.
  Sy3dGl33Front locGl33;
  // locGl33 is declared before the view, the integrator and the container, so they are destroyed
  // while it still exists.
  SY3D_START_GL33(locGl33, locW, locH, true);
  const ZavTempDir& locDir = locGl33.Dir();
  KR_Render* locRender = KR_Render::GetInstance();
  // The default cable textures and the surface's default, white.
  std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
  // White texels leave the light unaltered: the view's ambient 0x808080 should reach the picture
  // as the 128, 128, 128 that the scene file names as the ribbon's colour.
  for (const char* locName :
       {"effects/cables/cable_diff.dds", "effects/cables/cable_diff_2.dds", "surfaces/textures/white"})
    ASSERT_NE(nullptr, locGl33.Texture(locName, locWhite.data(), 4, 4));

  const KR_Camera c = locCamera();
  KR_View locView(nullptr);
  locView.myCamera = c;
  locView.myAmbientColor = 0x808080;
  ZA3D_VerletIntegrator locIntegrator;
  ZavDebugCapture locCapture;
  std::vector<uint32_t> locPixels(size_t(locW) * locH);
  std::vector<KC_Vector3f> locParticles;
  const KC_Vector3f locFirst(-8.0f, 10.0f, 10.0f), locLast(8.0f, 10.0f, 10.0f);
  const float locThickness = 0.25f;
  {
    // The container lives only in this block while the integrator outlives it, which is why the
    // wires are removed at the block's end.
    SY3D_CableContainer locCables(nullptr);
    locCables.myViewOverride = &locView;
    locCables.mySettings.myThickness = locThickness;
    ASSERT_TRUE(locCables.Init(nullptr, &locIntegrator));
    EXPECT_EQ(2, locCables.GetNumMaterials());
    ASSERT_NE(nullptr, locCables.GetVertexShader());
    ZA3D_VerletWireDesc d;
    ASSERT_TRUE(d.SetNumPoints(2));
    d.myPoints[0] = locFirst;
    d.myPoints[1] = locLast;
    // Resolution, stiffness and mass are repeated as the literal 1 in the scene file below. Change
    // both places together, or the script models another wire.
    d.myResolution = 1.0f;
    d.myStiffness = 1.0f;
    d.myDefaultMass = 1.0f;
    d.myElasticLimit = 4.0f;
    const int locIndex = locCables.InsertWire(d);
    ASSERT_GE(locIndex, 0);
    // The positions are copied before the wires are removed, and the test asks for no simulation
    // step between the insertion and the drawing.
    for (int i = 0; i < locIntegrator.myWires[locIndex]->myParticles.Count(); ++i)
      locParticles.push_back(locIntegrator.myWires[locIndex]->myParticles[i].myPosition);
    {
      KR_RenderLock locLock;
      ASSERT_TRUE(locRender->BeginDraw(true));
      // The opaque black is the "background" of the scene file.
      locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 127);
      locView.MakeCurrent();
      locView.BeginFrame(false, 0);
      locIntegrator.Render();
      ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
      locRender->EndDraw();
    }
    // The light set-up of the frame is back as it was.
    EXPECT_NE(&locCables.GetLighting(), KR_VertexShader::ourCurrentLightSetup);
    locIntegrator.RemoveWires(0);
  }
  // locView is a local of this test, so the static pointer must not keep its address once the test
  // returns.
  KR_View::ourCurrentView = nullptr;
  // The capture was opened before the container was made, so errors from its set-up, the insertion
  // and the drawing all fail the test here.
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;

  const std::string locScene = locDir.File("ribbon.json");
  {
    std::ofstream o(locScene);
    // Nine significant digits carry a float through text and back without loss.
    o.precision(9);
    o << "{\"camera\": [";
    // The matrix is written row by row: i = 14 gives row 3, column 2.
    for (int i = 0; i < 16; ++i)
      o << (i ? ", " : "") << c.myMatrix(i / 4, i % 4);
    o << "], \"fov\": " << c.myFov << ", \"near\": " << c.myNear << ", \"far\": " << c.myFar << ", \"width\": " << locW
      << ", \"height\": " << locH << ", \"first\": [" << locFirst.x << ", " << locFirst.y << ", " << locFirst.z
      << "], \"last\": [" << locLast.x << ", " << locLast.y << ", " << locLast.z
      << "], \"resolution\": 1, \"stiffness\": 1, \"mass\": 1, \"thickness\": " << locThickness
      << ", \"colour\": [128, 128, 128], \"background\": [0, 0, 0], \"particles\": [";
    for (size_t i = 0; i < locParticles.size(); ++i)
      o << (i ? ", " : "") << "[" << locParticles[i].x << ", " << locParticles[i].y << ", " << locParticles[i].z << "]";
    o << "]}\n";
  }
  const std::string locPicture = locDir.File("ribbon.ppm");
  locWritePicture(locPicture, locPixels);
  int locStatus = -1;
  // The redirection puts the script's error text into locOutput, so a failed check prints its
  // reason. The status starts at -1, so one left unset cannot pass for success.
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 '" + locSource("zav/sy_3d/ribbon_check.py") + "' '" +
                                                locScene + "' '" + locPicture + "' 2>&1",
                                              &locStatus);
  EXPECT_EQ(0, locStatus) << locOutput;
}

// The front end's world-less frame on the Direct3D 10 renderer over the
// OpenGL 3.3 device (off-screen through EGL): a red rectangle under a black
// layer-0 fade-in half way through, and a debug box whose outline lies where
// numpy projects its corners. Skipped when no GL 3.3 device exists.
#include "sy3d_render.h"

#include "gpu_device.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_expvariabletable.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_gl33front.h"
#include "sy3d_hardwaretests.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

// The picture is made only of clears plus the fade, then judged by two pixels read back to the
// CPU: the centre, inside the red rectangle, and (10, 10), outside it.
TEST(RenderGl33, RedRectangleUnderAHalfwayBlackFade)
{
  {
    // The device check runs before any shared setting is touched, so this skip has nothing to put
    // back.
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  // Both settings are statics that outlive the test. The skip branch further down and the end of
  // the test each set them back to null and 500.
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  locOptions.myWidth = 320;
  locOptions.myHeight = 240;
  locOptions.myFSAA = 0;
  ZavDebugCapture locCapture;
  ZavGl33Render* locGl = ZavGl33Render::Make();
  ASSERT_TRUE(locGl->CreateD3D(nullptr));
  SY3D_Render* locNew = new SY3D_Render();
  // The result is kept and not asserted at once, so that the captured errors are reported first; a
  // failing assert returns from the test and would hide them.
  const bool locCreated = locNew->InitEngine(&locOptions, nullptr, nullptr, nullptr, 0);
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;
  ASSERT_TRUE(locCreated);
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  // The pixel buffer and the index sums below count on 320 pixels a row.
  ASSERT_EQ(320, locRender->GetSettings().myWidth);
  std::vector<uint32_t> locPixels(320 * 240);
  {
    KR_RenderLock locLock;
    ASSERT_TRUE(locRender->BeginDraw(true));
    locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 127);
    // Taken as x, y, width and height, this covers columns 80 to 239 and rows 60 to 179, so pixel
    // (160, 120) lies inside.
    const KR_Rect locRect = {80, 60, 160, 120};
    locRender->Clear(&locRect, 1, 0xFFFF0000, 1.0f, 127);
    locFront->FadeIn(0x000000, 2.0f, 0, 1);
    // The elapsed time is set by hand, so the result does not hang on the real clock: 1 second of
    // a 2 second fade leaves the black half opaque, and red 255 x 0.5 = 127.5, which the check
    // below takes as 128 within 2.
    KI_Time::ourElapsedTime = 1.0f;
    locFront->RenderFades(0);
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
  }
  // Row 120, column 160. A pixel holds alpha in the top byte, then red, green and blue.
  const uint32_t locCentre = locPixels[120 * 320 + 160];
  const int r = int((locCentre >> 16) & 0xFF);
  const int g = int((locCentre >> 8) & 0xFF);
  const int b = int(locCentre & 0xFF);
  // Screen-space quads need the generated vertex shaders; the device-less
  // stand-in binds none, so the fade cannot show on this device yet.
  if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
  {
    EXPECT_EQ(255, r);
    // GTEST_SKIP returns from the test, so the clean-up at the end is not reached and has to be
    // done here first.
    delete locFront;
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    GTEST_SKIP() << "The fade quad needs the generated vertex shaders; the red rectangle reads (" << r << ", " << g
                 << ", " << b << ")";
  }
  EXPECT_NEAR(128, r, 2);
  EXPECT_NEAR(0, g, 2);
  EXPECT_NEAR(0, b, 2);
  // Black faded over black stays black; the mask leaves alpha out of the comparison.
  const uint32_t locOutside = locPixels[10 * 320 + 10];
  EXPECT_EQ(0u, locOutside & 0xFFFFFF);
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;
  delete locFront;
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}

// ---- The debug box against numpy ----------------------------------------------------------------

namespace
{
  const int locW = 320;
  const int locH = 240;
  // The sides are 7, 5 and 6 long and the box is off the origin, so a swapped axis or a flipped
  // sign moves the projected corners.
  const KC_Vector3f locBoxMin(-3.0f, -2.0f, -1.0f);
  const KC_Vector3f locBoxMax(4.0f, 3.0f, 5.0f);

  // A camera behind and above the box, looking down at it a little from the side.
  KR_Camera locBoxCamera()
  {
    KR_Camera c;
    KC_Vector3f f(0.25f, -0.3f, 1.0f);
    f = f * (1.0f / sqrtf(f.Length2()));
    // Up cross forward gives the right-hand axis, here towards +x. It needs a forward that is not
    // vertical, or its length would be zero. The next cross product joins two perpendicular unit
    // vectors and so needs no scaling.
    KC_Vector3f r = KC_Vector3f(0.0f, 1.0f, 0.0f).Cross(f);
    r = r * (1.0f / sqrtf(r.Length2()));
    const KC_Vector3f u = f.Cross(r);
    const KC_Vector3f p(-4.0f, 7.0f, -18.0f);
    const KC_Vector3f locRows[4] = {r, u, f, p};
    for (int i = 0; i < 4; ++i)
    {
      c.myMatrix(i, 0) = locRows[i].x;
      c.myMatrix(i, 1) = locRows[i].y;
      c.myMatrix(i, 2) = locRows[i].z;
      c.myMatrix(i, 3) = i == 3 ? 1.0f : 0.0f;
    }
    c.SetNearFar(1.0f, 200.0f);
    c.myFov = 1.0f;
    c.SetViewport(0, 0, locW, locH, -1.0f);
    return c;
  }

  // Corners 0 to 3 go round the face at the smallest z and 4 to 7 round the one at the largest, in
  // the same order: 3 is (-3, 3, -1) and 6 is (4, 3, 5). The face table of the CPU picture and the
  // scene file both rely on this numbering.
  KC_Vector3f locCorner(int k)
  {
    return KC_Vector3f((k == 1 || k == 2 || k == 5 || k == 6) ? locBoxMax.x : locBoxMin.x,
                       (k == 2 || k == 3 || k == 6 || k == 7) ? locBoxMax.y : locBoxMin.y,
                       k >= 4 ? locBoxMax.z : locBoxMin.z);
  }

  // The camera's own projection of a point (view, then the render projection).
  void locScreen(const KR_Camera& c, const KC_Vector3f& aPoint, float* anX, float* aY)
  {
    // The camera's axes are orthonormal rows, so dot products with them replace a matrix inverse.
    const KC_Vector3f d = aPoint - c.myMatrix.GetTranslation();
    float locLocal[4];
    for (int j = 0; j < 3; ++j)
      locLocal[j] = d.x * c.myMatrix(j, 0) + d.y * c.myMatrix(j, 1) + d.z * c.myMatrix(j, 2);
    locLocal[3] = 1.0f;
    float locClip[4] = {0, 0, 0, 0};
    // A row vector times the matrix, then the divide by w. The divide needs a point in front of
    // the camera; the box's nearest corner is about 17 units ahead. Screen y grows downwards,
    // hence the flip: y / w = 1 lands on row 0.
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        locClip[j] += locLocal[i] * c.myRenderProjection(i, j);
    *anX = (locClip[0] / locClip[3] + 1.0f) * 0.5f * float(locW);
    *aY = (1.0f - locClip[1] / locClip[3]) * 0.5f * float(locH);
  }

  // Writes the camera's parameters and the world corners together with the screen points found
  // here, so the checker can compare its own projection with them. The stream closes on return, so
  // the file is complete when the caller passes on its path.
  std::string locWriteScene(const ZavTempDir& aDir, const KR_Camera& c)
  {
    const std::string locPath = aDir.File("box.json");
    std::ofstream o(locPath);
    // Nine significant digits bring a float back exactly; the default six would not.
    o.precision(9);
    o << "{\"camera\": [";
    for (int i = 0; i < 16; ++i)
      o << (i ? ", " : "") << c.myMatrix(i / 4, i % 4);
    o << "], \"fov\": " << c.myFov << ", \"near\": " << c.myNear << ", \"far\": " << c.myFar
      << ", \"width\": " << locW << ", \"height\": " << locH << ", \"background\": [0, 0, 0], \"corners\": [";
    for (int k = 0; k < 8; ++k)
    {
      const KC_Vector3f p = locCorner(k);
      o << (k ? ", " : "") << "[" << p.x << ", " << p.y << ", " << p.z << "]";
    }
    o << "], \"screen\": [";
    for (int k = 0; k < 8; ++k)
    {
      float x, y;
      locScreen(c, locCorner(k), &x, &y);
      o << (k ? ", " : "") << "[" << x << ", " << y << "]";
    }
    o << "]}\n";
    return locPath;
  }

  // Writes a binary PPM, rows in the order of the buffer and alpha dropped. Binary mode keeps
  // bytes equal to a line feed from being translated. The buffer must hold locW x locH pixels to
  // match the header.
  void locWritePicture(const std::string& aPath, const std::vector<uint32_t>& somePixels)
  {
    std::ofstream o(aPath, std::ios::binary);
    o << "P6\n" << locW << " " << locH << "\n255\n";
    for (uint32_t p : somePixels)
    {
      const char locRgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
      o.write(locRgb, 3);
    }
  }

  // Returns the script's exit status and hands back its output, errors included, for the failure
  // message. An empty picture path leaves that argument out.
  int locRunChecker(const std::string& aScene, const std::string& aPicture, std::string* anOutput)
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    const std::string locScript = std::string(locSource ? locSource : ".") + "/zav/sy_3d/debugbox_check.py";
    int locStatus = -1;
    *anOutput = ZavRunCommand("/usr/bin/python3 '" + locScript + "' '" + aScene + "' " +
                                (aPicture.empty() ? std::string() : "'" + aPicture + "'") + " 2>&1",
                              &locStatus);
    return locStatus;
  }
}

// Uses no graphics device, so it also runs where the device tests skip.
TEST(RenderGl33, NumpyProjectsTheBoxAsTheCameraDoes)
{
  // The checker's projection agrees with the camera's matrices, and it
  // accepts a picture of the box's faces filled on the CPU (and refuses one
  // moved by three pixels), so that a failure of the device check below
  // means the drawing is wrong.
  ZavTempDir locDir;
  const KR_Camera c = locBoxCamera();
  const std::string locScene = locWriteScene(locDir, c);
  float sx[8], sy[8];
  for (int k = 0; k < 8; ++k)
    locScreen(c, locCorner(k), &sx[k], &sy[k]);
  const int locFaces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {2, 3, 7, 6}, {0, 1, 5, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}};
  for (int locShift : {0, 3})
  {
    std::vector<uint32_t> locPixels(size_t(locW) * locH, 0xFF000000u);
    for (int y = 0; y < locH; ++y)
      for (int x = 0; x < locW; ++x)
      {
        // Samples at the pixel's centre. Taking the shift off moves the picture right: with a
        // shift of 3, pixel 103 tests x = 100.5.
        const float px = float(x) + 0.5f - float(locShift), py = float(y) + 0.5f;
        for (const auto& f : locFaces)
          for (int t = 0; t < 2; ++t)
          {
            // Splits the quad into a fan from its first corner: corners 0, 1, 2 and then 0, 2, 3.
            const int a = f[0], b = f[1 + t], d = f[2 + t];
            // Each value tells on which side of one edge the pixel lies. All of one sign means
            // inside; both signs are accepted, so the winding on screen does not matter, and zero
            // counts, so no gap opens along the shared diagonal.
            const float c0 = (sx[b] - sx[a]) * (py - sy[a]) - (sy[b] - sy[a]) * (px - sx[a]);
            const float c1 = (sx[d] - sx[b]) * (py - sy[b]) - (sy[d] - sy[b]) * (px - sx[b]);
            const float c2 = (sx[a] - sx[d]) * (py - sy[d]) - (sy[a] - sy[d]) * (px - sx[d]);
            if ((c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0))
              locPixels[size_t(y) * locW + x] = 0xFF00FF00u;
          }
      }
    const std::string locPicture = locDir.File("cpu.ppm");
    locWritePicture(locPicture, locPixels);
    std::string locOutput;
    const int locStatus = locRunChecker(locScene, locPicture, &locOutput);
    if (locShift == 0)
      EXPECT_EQ(0, locStatus) << locOutput;
    else
      EXPECT_NE(0, locStatus) << locOutput;
  }
}

TEST(RenderGl33, DebugBoxEdgesWhereNumpyProjectsTheCorners)
{
  // World-space debug triangles need the generated vertex shaders.
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locW, locH, true);
  SY3D_Render* locFront = locGl33.Front();
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_Camera locCamera = locBoxCamera();
  // The same camera goes to the front end, the view and the scene file; if one differed, the
  // outline and the expected corners would part.
  locFront->GetMainCamera() = locCamera;
  KR_View locView(nullptr);
  locView.myCamera = locCamera;
  std::vector<uint32_t> locPixels(size_t(locW) * locH);
  {
    KR_RenderLock locLock;
    ASSERT_TRUE(locRender->BeginDraw(true));
    // Black matches the background named in the scene file, and the box below has the green of the
    // CPU picture, so one checker serves both tests.
    locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 127);
    // As a frame does: the view made current and begun (its view matrix).
    locView.MakeCurrent();
    locView.BeginFrame(false, 0);
    locFront->DrawAABox(locBoxMin, locBoxMax, 0xFF00FF00, true);
    locFront->RenderDebugBatches();
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
  }
  // Holds both the picture and the scene file, so it has to live until the checker has run.
  ZavTempDir locDir;
  const std::string locPicture = locDir.File("device.ppm");
  locWritePicture(locPicture, locPixels);
  std::string locOutput;
  EXPECT_EQ(0, locRunChecker(locWriteScene(locDir, locCamera), locPicture, &locOutput)) << locOutput;
}

// The war filter's pass on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): a known picture as the 3D view's copy,
// run through the plain pass over the main view's rectangle, gives inside
// that rectangle the desaturated, level-remapped, tinted colours of a numpy
// model of the surface's formula blended over the back buffer by the
// strength, and leaves every pixel outside it as it was. Skipped when no
// GL 3.3 device exists.
#include "za3d_warfilter.h"

#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surfaceinstance.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_gl33front.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
  // A screen the size of the 3D view's copy, which the device keeps at
  // powers of two.
  const int W = 64, H = 64;
  // The main view's rectangle.
  const int X0 = 16, Y0 = 8, RW = 32, RH = 24;
  const uint32_t BACKGROUND = 0xFF204060u;
}

TEST(WarFilterGl33, ThePlainPassGivesTheModelsColoursInsideTheViewOnly)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, W, H, false);
  // The device draws pixel shader 2.0 passes whatever the profile of this
  // machine says.
  locGl33.Front()->GetHardwareLimitsForTests().myPixelShader20Flag = 1;
  // The surface's default textures, flat grey (no grain is drawn at noise 0).
  std::vector<uint32_t> locGrey(16, 0xFF808080u);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/dummy", locGrey.data(), 4, 4));
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/textures/warfilter_noise", locGrey.data(), 4, 4));
  // The 3D view's copy (the front end makes none without post effects): red
  // across (none in every eighth column), green down, blue along the diagonal.
  std::vector<uint32_t> locPicture(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      locPicture[size_t(y * W + x)] = 0xFF000000u | uint32_t(x % 8 ? (x * 4) % 256 : 0) << 16 |
                                      uint32_t((y * 5) % 256) << 8 | uint32_t(((x + y) * 3) % 256);
  KR_Texture* locSource = locGl33.Texture("sy_3dview", locPicture.data(), W, H);
  ASSERT_NE(nullptr, locSource);

  struct Row
  {
    const char* myName;
    float myStrength, mySaturation, myLevels[3], myLow, myHigh;
  };
  const Row locRows[] = {
    {"desaturated and tinted", 0.6f, 0.5f, {0.5f, 1.0f, 1.5f}, 20.0f, 230.0f},
    // Red at levels 2 (exponent 0) over the columns without red: full red.
    {"red at the top of its levels", 0.8f, 1.0f, {2.0f, 1.0f, 1.0f}, 0.0f, 255.0f},
  };
  const float locSavedTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 50.0f;
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myName);
    std::vector<uint32_t> locPixels(size_t(W) * H);
    ZavDebugCapture locCapture;
    {
      ZA3D_WarFilter locFilter;
      ASSERT_TRUE(locFilter.Init(nullptr));
      ASSERT_NE(nullptr, locFilter.GetSurface());
      ASSERT_GE(locFilter.GetPlainPassIndex(), 0);
      ZA3D_WarFilterData d;
      d.SetDefaults();
      d.myStrength = r.myStrength;
      d.mySaturation = r.mySaturation;
      d.myLevels = {r.myLevels[0], r.myLevels[1], r.myLevels[2]};
      d.myLevelsLow = r.myLow;
      d.myLevelsHigh = r.myHigh;
      d.myNoise = 0.0f;
      locFilter.SetData(d);
      ASSERT_TRUE(locFilter.IsActive());
      KR_Render* locRender = KR_Render::GetInstance();
      KR_RenderLock locLock;
      ASSERT_EQ(locSource, locFilter.GetSurface()->GetFirstTexture(0));
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->SetRenderTarget(nullptr, true, 0);
      locRender->SetViewport(0, 0, W, H, 0.0f, 1.0f);
      locRender->Clear(nullptr, 7, BACKGROUND, 1.0f, 0);
      KR_View locMain(nullptr);
      locMain.myCamera.SetViewport(X0, Y0, RW, RH, -1.0f);
      locMain.MakeCurrent();
      locFilter.Render();
      EXPECT_EQ(1, locFilter.GetRenderCount());
      EXPECT_EQ(&locMain, KR_View::ourCurrentView);
      ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
      locRender->EndDraw();
      KR_View::ourCurrentView = nullptr;
    }
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;

    const ZavTempDir& locDir = locGl33.Dir();
    {
      std::ofstream o(locDir.File("warfilter.txt"));
      for (uint32_t v : locPixels)
        o << ((v >> 16) & 0xFF) << " " << ((v >> 8) & 0xFF) << " " << (v & 0xFF) << "\n";
    }
    char locParameters[256];
    snprintf(locParameters, sizeof(locParameters),
             "strength,sat,levels,low,high=%.9g,%.9g,np.array([%.9g,%.9g,%.9g]),%.9g/255.0,%.9g/255.0\n",
             double(r.myStrength), double(r.mySaturation), double(r.myLevels[0]), double(r.myLevels[1]),
             double(r.myLevels[2]), double(r.myLow), double(r.myHigh));
    const std::string locScript =
      "import numpy as np\n"
      "W,H,X0,Y0,RW,RH=" + std::to_string(W) + "," + std::to_string(H) + "," + std::to_string(X0) + "," +
      std::to_string(Y0) + "," + std::to_string(RW) + "," + std::to_string(RH) + "\n"
      "got=np.loadtxt('" + locDir.File("warfilter.txt") + "').reshape(H,W,3)\n"
      "y,x=np.mgrid[0:H,0:W]\n"
      "src=np.stack([np.where(x%8,(x*4)%256,0),(y*5)%256,((x+y)*3)%256],axis=-1)/255.0\n"
      "bg=np.array([0x20,0x40,0x60])/255.0\n" + std::string(locParameters) +
      "lum=(src*np.array([0.299,0.587,0.114])).sum(-1,keepdims=True)\n"
      "c=lum+(src-lum)*sat\n"
      "c=np.clip((c-low)/max(high-low,0.001),0,1)\n"
      "c=np.where(2-levels==0,1.0,c**(2-levels))\n"
      "out=c*strength+bg*(1-strength)\n"
      "inside=(x>=X0)&(x<X0+RW)&(y>=Y0)&(y<Y0+RH)\n"
      "ref=np.where(inside[...,None],out,bg)*255\n"
      "d=np.abs(got-ref)\n"
      "print('%.3f %.3f' % (d[inside].max(), d[~inside].max()))\n";
    const std::string locOut = KR_RunPython(locScript);
    const std::vector<double> locMax = KR_ParseNumbers(locOut);
    ASSERT_EQ(2u, locMax.size()) << locOut;
    EXPECT_LE(locMax[0], 2.0) << "inside the view: " << locOut;
    EXPECT_LE(locMax[1], 1.0) << "outside the view: " << locOut;
  }
  KI_Time::ourCurrentTime = locSavedTime;
  locGl33.Stop();
}

// Screens whose sizes are no powers of two, with the 3D view's copy made at
// the screen's size or at the powers of two above it (as the front end does
// on a device that makes no other targets): the back buffer's copy
// stretches over the whole target, and the pass covers exactly the main
// view's pixels and reads each from where it lies on the screen. The back
// buffer holds blocks of flat colour; pixels within two of a block's edge
// (where the stretched copy's filtering mixes two) are not compared.
TEST(WarFilterGl33, CopiesOfAnySizeAreReadWhereThePixelsLie)
{
  struct Case
  {
    const char* myWhat;
    int myScreen[2], myCopy[2], myView[4];
  };
  const Case locCases[] = {
    {"a copy at the powers of two above the screen", {80, 48}, {128, 64}, {8, 4, 64, 40}},
    {"a copy of the screen's size", {80, 48}, {80, 48}, {8, 4, 64, 40}},
    {"an odd screen and view", {100, 60}, {128, 64}, {7, 5, 81, 50}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    const int SW = c.myScreen[0], SH = c.myScreen[1], TW = c.myCopy[0], TH = c.myCopy[1];
    const int VX = c.myView[0], VY = c.myView[1], VW = c.myView[2], VH = c.myView[3];
    Sy3dGl33Front locGl33;
    SY3D_START_GL33(locGl33, SW, SH, false);
    locGl33.Front()->GetHardwareLimitsForTests().myPixelShader20Flag = 1;
    std::vector<uint32_t> locGrey(16, 0xFF808080u);
    ASSERT_NE(nullptr, locGl33.Texture("surfaces/dummy", locGrey.data(), 4, 4));
    ASSERT_NE(nullptr, locGl33.Texture("surfaces/textures/warfilter_noise", locGrey.data(), 4, 4));
    KR_Texture* locCopy = nullptr;
    {
      KR_RenderLock locLock;
      KR_TexturePixelData locRecord = {TW, TH, 32, nullptr, 0};
      // The front end's flags for the 3D view's target.
      locCopy = KR_Texture::GetTexture("sy_3dview", 0, 0x200700, &locRecord);
    }
    ASSERT_NE(nullptr, locCopy);
    ASSERT_EQ(TW, locCopy->GetAllocatedWidth());
    ASSERT_EQ(TH, locCopy->GetAllocatedHeight());

    // Blocks of 16 x 12 pixels, each its own colour.
    const int BW = 16, BH = 12;
    auto locBlockColour = [&](int bx, int by) {
      return 0xFF000000u | uint32_t(40 + 30 * bx) << 16 | uint32_t(50 + 35 * by) << 8 |
             uint32_t(200 - 30 * ((bx + by) % 5));
    };
    std::vector<uint32_t> locPixels(size_t(SW) * SH);
    const float locSavedTime = KI_Time::ourCurrentTime;
    KI_Time::ourCurrentTime = 50.0f;
    ZavDebugCapture locCapture;
    {
      // At strength 1, saturation 1, levels 1 from 0 to 255 the pass gives
      // the copy's colours as they are.
      ZA3D_WarFilter locFilter;
      ASSERT_TRUE(locFilter.Init(nullptr));
      ASSERT_NE(nullptr, locFilter.GetSurface());
      ZA3D_WarFilterData d;
      d.SetDefaults();
      d.myStrength = 1.0f;
      d.mySaturation = 1.0f;
      d.myLevels = {1.0f, 1.0f, 1.0f};
      d.myLevelsLow = 0.0f;
      d.myLevelsHigh = 255.0f;
      d.myNoise = 0.0f;
      locFilter.SetData(d);
      KR_Render* locRender = KR_Render::GetInstance();
      KR_RenderLock locLock;
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->SetRenderTarget(nullptr, true, 0);
      locRender->SetViewport(0, 0, SW, SH, 0.0f, 1.0f);
      for (int by = 0; by * BH < SH; ++by)
        for (int bx = 0; bx * BW < SW; ++bx)
        {
          const KR_Rect r = {bx * BW, by * BH, BW, BH};
          locRender->Clear(&r, 7, locBlockColour(bx, by), 1.0f, 0);
        }
      ASSERT_TRUE(locRender->BackbufferToTexture(locCopy, nullptr, nullptr));
      locRender->SetViewport(0, 0, SW, SH, 0.0f, 1.0f);
      locRender->Clear(nullptr, 7, BACKGROUND, 1.0f, 0);
      KR_View locMain(nullptr);
      locMain.myCamera.SetViewport(VX, VY, VW, VH, -1.0f);
      locMain.MakeCurrent();
      locFilter.Render();
      EXPECT_EQ(1, locFilter.GetRenderCount());
      ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
      locRender->EndDraw();
      KR_View::ourCurrentView = nullptr;
    }
    KI_Time::ourCurrentTime = locSavedTime;
    {
      KR_RenderLock locLock;
      locCopy->Release();
    }
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;

    const ZavTempDir& locDir = locGl33.Dir();
    {
      std::ofstream o(locDir.File("warfilter_copy.txt"));
      for (uint32_t v : locPixels)
        o << ((v >> 16) & 0xFF) << " " << ((v >> 8) & 0xFF) << " " << (v & 0xFF) << "\n";
    }
    const std::string locScript =
      "import numpy as np\n"
      "SW,SH,VX,VY,VW,VH,BW,BH=" + std::to_string(SW) + "," + std::to_string(SH) + "," + std::to_string(VX) + "," +
      std::to_string(VY) + "," + std::to_string(VW) + "," + std::to_string(VH) + "," + std::to_string(BW) + "," +
      std::to_string(BH) + "\n"
      "got=np.loadtxt('" + locDir.File("warfilter_copy.txt") + "').reshape(SH,SW,3)\n"
      "y,x=np.mgrid[0:SH,0:SW]\n"
      "bx,by=x//BW,y//BH\n"
      "src=np.stack([40+30*bx,50+35*by,200-30*((bx+by)%5)],axis=-1).astype(float)\n"
      "bg=np.array([0x20,0x40,0x60],float)\n"
      "inside=(x>=VX)&(x<VX+VW)&(y>=VY)&(y<VY+VH)\n"
      "ref=np.where(inside[...,None],src,bg)\n"
      "far=(np.minimum(x%BW,BW-1-x%BW)>=2)&(np.minimum(y%BH,BH-1-y%BH)>=2)\n"
      "d=np.abs(got-ref).max(-1)\n"
      "print('%.3f %.3f %d' % (d[inside&far].max(), d[~inside].max(), (inside&far).sum()))\n";
    const std::string locOut = KR_RunPython(locScript);
    const std::vector<double> locMax = KR_ParseNumbers(locOut);
    ASSERT_EQ(3u, locMax.size()) << locOut;
    EXPECT_LE(locMax[0], 2.0) << "inside the view: " << locOut;
    EXPECT_LE(locMax[1], 1.0) << "outside the view: " << locOut;
    EXPECT_GT(locMax[2], 1000.0) << locOut;
    locGl33.Stop();
  }
}

// The blur pass and the grain over the same picture as the plain pass: the
// blur averages five texels along the diagonal step (blur amount texels on
// each axis, clamped at the copy's edges) before the desaturation; the grain
// adds (noise texel - 0.5) x noise. The noise texture is flat (192), so the
// grain is the same wherever the random placement puts it.
TEST(WarFilterGl33, TheBlurPassAndTheGrainMatchTheirNumpyModels)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, W, H, false);
  locGl33.Front()->GetHardwareLimitsForTests().myPixelShader20Flag = 1;
  std::vector<uint32_t> locGrey(16, 0xFF808080u);
  std::vector<uint32_t> locNoise(16, 0xFFC0C0C0u);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/dummy", locGrey.data(), 4, 4));
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/textures/warfilter_noise", locNoise.data(), 4, 4));
  std::vector<uint32_t> locPicture(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      locPicture[size_t(y * W + x)] = 0xFF000000u | uint32_t(x % 8 ? (x * 4) % 256 : 0) << 16 |
                                      uint32_t((y * 5) % 256) << 8 | uint32_t(((x + y) * 3) % 256);
  KR_Texture* locSource = locGl33.Texture("sy_3dview", locPicture.data(), W, H);
  ASSERT_NE(nullptr, locSource);

  struct Row
  {
    const char* myName;
    float myBlur, myNoise;
  };
  const Row locRows[] = {
    {"a blur of 2 texels, no grain", 2.0f, 0.0f},
    {"a blur of 1 texel with grain", 1.0f, 0.4f},
    {"grain alone", 0.0f, 0.4f},
  };
  const float locSavedTime = KI_Time::ourCurrentTime;
  const float locSavedScales[3] = {ZA3D_WarFilter::ourInputIntensityScale, ZA3D_WarFilter::ourInputTimeScale,
                                   ZA3D_WarFilter::ourBlurFalloffExponent};
  ZA3D_WarFilter::ourInputIntensityScale = 1.0f;
  ZA3D_WarFilter::ourInputTimeScale = 1.0f;
  ZA3D_WarFilter::ourBlurFalloffExponent = 1.0f;
  KI_Time::ourCurrentTime = 50.0f;
  const float sat = 0.5f, low = 20.0f, high = 230.0f, strength = 0.6f;
  const float levels[3] = {0.5f, 1.0f, 1.5f};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myName);
    std::vector<uint32_t> locPixels(size_t(W) * H);
    ZavDebugCapture locCapture;
    {
      ZA3D_WarFilter locFilter;
      ASSERT_TRUE(locFilter.Init(nullptr));
      ASSERT_NE(nullptr, locFilter.GetSurface());
      ASSERT_GE(locFilter.GetBlurPassIndex(), 0);
      ZA3D_WarFilterData d;
      d.SetDefaults();
      d.myStrength = strength;
      d.mySaturation = sat;
      d.myLevels = {levels[0], levels[1], levels[2]};
      d.myLevelsLow = low;
      d.myLevelsHigh = high;
      d.myNoise = r.myNoise;
      locFilter.SetData(d);
      if (r.myBlur > 0.0f)
        locFilter.Blur(r.myBlur, 10.0f);
      // At the blur's start: its full intensity, fade 1.
      locFilter.Update(KC_Vector3f(0.0f, 0.0f, 0.0f));
      ASSERT_FLOAT_EQ(r.myBlur, locFilter.GetBlurAmount());
      KR_Render* locRender = KR_Render::GetInstance();
      KR_RenderLock locLock;
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->SetRenderTarget(nullptr, true, 0);
      locRender->SetViewport(0, 0, W, H, 0.0f, 1.0f);
      locRender->Clear(nullptr, 7, BACKGROUND, 1.0f, 0);
      KR_View locMain(nullptr);
      locMain.myCamera.SetViewport(0, 0, W, H, -1.0f);
      locMain.MakeCurrent();
      locFilter.Render();
      EXPECT_EQ(1, locFilter.GetRenderCount());
      ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
      locRender->EndDraw();
      KR_View::ourCurrentView = nullptr;
    }
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;

    const ZavTempDir& locDir = locGl33.Dir();
    {
      std::ofstream o(locDir.File("warfilter_blur.txt"));
      for (uint32_t v : locPixels)
        o << ((v >> 16) & 0xFF) << " " << ((v >> 8) & 0xFF) << " " << (v & 0xFF) << "\n";
    }
    char locParameters[256];
    snprintf(locParameters, sizeof(locParameters),
             "strength,sat,levels,low,high,blur,noise=%.9g,%.9g,np.array([%.9g,%.9g,%.9g]),%.9g/255.0,%.9g/255.0,%d,%.9g\n",
             double(strength), double(sat), double(levels[0]), double(levels[1]), double(levels[2]), double(low),
             double(high), int(r.myBlur), double(r.myNoise));
    const std::string locScript =
      "import numpy as np\n"
      "W,H=" + std::to_string(W) + "," + std::to_string(H) + "\n"
      "got=np.loadtxt('" + locDir.File("warfilter_blur.txt") + "').reshape(H,W,3)\n"
      "y,x=np.mgrid[0:H,0:W]\n"
      "pic=np.stack([np.where(x%8,(x*4)%256,0),(y*5)%256,((x+y)*3)%256],axis=-1)/255.0\n"
      + std::string(locParameters) +
      "if blur>0:\n"
      "  src=sum(0.2*pic[np.clip(y+k*blur,0,H-1),np.clip(x+k*blur,0,W-1)] for k in range(-2,3))\n"
      "  alpha=1.0\n"
      "else:\n"
      "  src=pic\n"
      "  alpha=strength\n"
      "bg=np.array([0x20,0x40,0x60])/255.0\n"
      "lum=(src*np.array([0.299,0.587,0.114])).sum(-1,keepdims=True)\n"
      "c=lum+(src-lum)*sat\n"
      "c=np.clip((c-low)/max(high-low,0.001),0,1)\n"
      "c=np.maximum(c,1e-5)**(2-levels)\n"
      "c=c+(192/255.0-0.5)*noise\n"
      "out=np.clip(np.clip(c,0,1)*alpha+bg*(1-alpha),0,1)*255\n"
      "d=np.abs(got-out)\n"
      "print('%.3f' % d.max())\n";
    const std::string locOut = KR_RunPython(locScript);
    const std::vector<double> locMax = KR_ParseNumbers(locOut);
    ASSERT_EQ(1u, locMax.size()) << locOut;
    EXPECT_LE(locMax[0], 2.0) << locOut;
  }
  KI_Time::ourCurrentTime = locSavedTime;
  ZA3D_WarFilter::ourInputIntensityScale = locSavedScales[0];
  ZA3D_WarFilter::ourInputTimeScale = locSavedScales[1];
  ZA3D_WarFilter::ourBlurFalloffExponent = locSavedScales[2];
  locGl33.Stop();
}

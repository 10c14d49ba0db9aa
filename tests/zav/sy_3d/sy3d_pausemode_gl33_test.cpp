// The pause picture's blur on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): one horizontal pass of full strength over
// a checkerboard equals numpy's nine-tap convolution with the pass's weights
// (base 2.718) within 2 levels away from the edges. Skipped when no GL 3.3
// device exists.
#include "sy3d_pausemode.h"

#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "sy3d_gl33front.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // Eight squares of 8 pixels to a side. A tap reaches 4 pixels to either side, so the blur at any
  // pixel mixes at most two squares of a row.
  const int locSize = 64;
  const int locSquare = 8;
}

TEST(PauseModeGl33, OneBlurPassOfACheckerboardMatchesTheNumpyConvolution)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSize, locSize, false);
  SY3D_PauseMode* p = SY3D_PauseMode::GetInstance();
  ASSERT_NE(nullptr, p);
  EXPECT_TRUE(SY3D_PauseMode::IsBlurEnabled());
  std::vector<uint32_t> locChecker(size_t(locSize) * locSize);
  // Squares whose column and row numbers add up to an odd number are white: (8, 0) gives 1 and is
  // white, (8, 8) gives 2 and is black.
  for (int y = 0; y < locSize; ++y)
    for (int x = 0; x < locSize; ++x)
      locChecker[size_t(y * locSize + x)] = ((x / locSquare + y / locSquare) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
  KR_Texture* locSource = locGl33.Texture("pause_checker", locChecker.data(), locSize, locSize);
  // The surface's default texture, which the starter data holds as a file.
  std::vector<uint32_t> locGrey(16, 0xFF808080u);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/dummy", locGrey.data(), 4, 4));
  ASSERT_NE(nullptr, locSource);
  KR_Render* locRender = KR_Render::GetInstance();
  std::vector<uint32_t> locPixels(size_t(locSize) * locSize);
  ZavDebugCapture locCapture;
  {
    KR_RenderLock locLock;
    KR_TexturePixelData locRecord = {locSize, locSize, 32, nullptr, 0};
    KR_Texture* locTarget = KR_Texture::GetTexture("pause_blur_out", 0, 0x200586, &locRecord);
    ASSERT_NE(nullptr, locTarget);
    // The surface is loaded before the frame begins, ready for BlurPass.
    ASSERT_TRUE(p->LoadBlurSurface());
    ASSERT_TRUE(locRender->BeginDraw(true));
    p->BlurPass(locTarget, locSource, true, 1.0f);
    // The pass draws into locTarget, while the dump reads the screen. The target is therefore set
    // back and the blurred texture copied over at the same size before dumping.
    locRender->SetRenderTarget(nullptr, false, 0);
    locRender->SetViewport(0, 0, locSize, locSize, 0.0f, 1.0f);
    ASSERT_TRUE(locRender->TextureToBackbuffer(locTarget, nullptr, nullptr));
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
    locTarget->Release();
  }
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;

  const ZavTempDir& locDir = locGl33.Dir();
  {
    std::ofstream o(locDir.File("blur.txt"));
    // Red alone is enough, since the picture is grey and its channels are equal. The block closes
    // the file before Python loads it.
    for (uint32_t v : locPixels)
      o << ((v >> 16) & 0xFF) << "\n";
  }
  // At strength 1 the middle tap weighs 1 and the outermost 2.718^-2, about 0.135, before all nine
  // are divided by their sum. np.roll wraps round at the sides, so the 4 columns at each side are
  // left out; rows need no such cut in a horizontal pass.
  const std::string locScript =
    "import numpy as np\n"
    "n=" + std::to_string(locSize) + "; q=" + std::to_string(locSquare) + "\n"
    "got=np.loadtxt('" + locDir.File("blur.txt") + "').reshape(n,n)\n"
    "y,x=np.mgrid[0:n,0:n]\n"
    "img=(((x//q)+(y//q))%2*255).astype(float)\n"
    "i=np.arange(1,10)\n"
    "w=np.float32(2.718)**(-0.5*((i-5)/2.0)**2); w=w/w.sum()\n"
    "ref=np.zeros_like(img)\n"
    "for k in range(9):\n"
    "  ref+=w[k]*np.roll(img,-(k-4),axis=1)\n"
    "d=np.abs(got-ref)[:,4:n-4]\n"
    "print('%.3f' % d.max())\n";
  const std::string locOut = KR_RunPython(locScript);
  const std::vector<double> locMax = KR_ParseNumbers(locOut);
  // A script that fails prints no single number, so this stops the test and shows its output
  // instead.
  ASSERT_EQ(1u, locMax.size()) << locOut;
  RecordProperty("largest_difference", locOut);
  EXPECT_LE(locMax[0], 2.0) << locOut;
  if (locMax.empty() || locMax[0] > 2.0)
  {
    std::ofstream c(locGl33.OldFolder() / "pausemode_blur_failed.txt");
    c << ZavReadFile(locDir.File("blur.txt"));
  }
  locGl33.Stop();
}

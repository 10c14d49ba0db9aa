// The world's frame on the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen through EGL): a map without terrain whose environment has a
// sky dome, lit by the moods. Halfway through a two-second change towards a
// mood frame with a red sky the dome is drawn halfway between the default
// grey and red; Pillow reads the frame. Skipped when no GL 3.3 device exists.
#include "sy3d_world.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "sy3d_envfixture.h"
#include "sy3d_environment.h"
#include "sy3d_environmentworldhooks.h"
#include "sy3d_gfxoptions.h"
#include "syco_map.h"
#include "za3d_moodmanager.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The result is pasted between single quotes into shell commands that run after SetUp has
  // changed the current folder, so a relative path is resolved from the temporary folder.
  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  // A white cube of 2000 units around its origin, drawn from inside and
  // out, as the sky dome, on the surface "sky.sur" written beside it.
  const char* const locWriter = R"(
import os, sys
k = {}
exec(open(os.path.join(sys.argv[1], 'framework/krender/model/krb_writer.py')).read(), k)
f32, u32, cstr = k['f32'], k['u32'], k['cstr']
fmt = 0x1 | 0x8 | 0x10 | 0x40
s = 1000.0
verts, idx = [], []
for axis in range(3):
    for side in (-1.0, 1.0):
        base = len(verts)
        for (a, b) in ((-s, -s), (s, -s), (s, s), (-s, s)):
            p = [0.0, 0.0, 0.0]
            p[axis] = side * s
            p[(axis + 1) % 3] = a
            p[(axis + 2) % 3] = b
            n = [0.0, 0.0, 0.0]
            n[axis] = -side
            verts.append(f32(p[0]) + f32(p[1]) + f32(p[2]) + f32(n[0]) + f32(n[1]) + f32(n[2]) +
                         bytes([255, 255, 255, 255]) + f32(0) + f32(0))
        idx += [base, base + 1, base + 2, base, base + 2, base + 3, base, base + 2, base + 1, base, base + 3, base + 2]
rec = k['mesh_record'](17, fmt, verts, idx, [(len(verts), 0, len(idx), 0, 100000.0)], surface='sky.sur')
# The writer's mesh refuses translucent draws and is 2.5 units wide: this one
# takes them, at the cube's own size.
rec = rec.replace(u32(0x20) + f32(2.5), u32(0) + f32(1800.0), 1)
out = b'KRB' + bytes([17]) + f32(1800.0) + f32(0) + f32(0) + f32(0) + u32(1)
mesh = u32(1) + cstr('SkyCube') + u32(len(rec)) + rec
out += k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
open(sys.argv[2], 'wb').write(out)
# The dome's surface: the renderer's plain surface, sorted and blended (so
# that it is drawn with the view's sorted lists) and tinted by the object's
# colour.
# Its lines end in CR LF, as the renderer's line reader wants them.
plain = open(os.path.join(sys.argv[1], '..', 'framework/krender/data/surfaces/system/systemnullsurface.sur'), 'rb').read()
plain = plain.replace(b'CONFIG STANDARD', b'SURFACESETTINGS\r\n{\r\nSORT\r\n}\r\nCONFIG STANDARD')
plain = plain.replace(b'BLEND = OFF', b'BLEND = ALPHABLEND\r\nZWRITE = OFF\r\nSETCONSTANT[0] = COLOR')
plain = plain.replace(b'  return aVSOut.myColor;', b'  return aVSOut.myColor * setConstant0;')
assert b'setConstant0' in plain
open('sky.sur', 'wb').write(plain)
)";

  // Prints the mean red, green and blue of the middle half of a picture and
  // their largest spread there.
  const char* const locReader = R"(
import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
h, w = img.shape[0], img.shape[1]
mid = img[h // 4:3 * h // 4, w // 4:3 * w // 4].reshape(-1, 3)
spread = int((mid.max(axis=0) - mid.min(axis=0)).max())
print('%d %d %d %d' % (round(mid[:, 0].mean()), round(mid[:, 1].mean()), round(mid[:, 2].mean()), spread))
)";

  // SetUp builds from the bottom up: device, folder, map, renderer, moods, environment, world.
  // GoogleTest calls TearDown even when SetUp skips or fails, so the flags and null pointers
  // record how far it came. The test itself only sets the clock and the mood frame and asks Frame
  // for the resulting colours.
  struct WorldSkyGl33 : public ::testing::Test
  {
    void SetUp() override
    {
      // Asked before anything is changed, so a skip leaves no folder, device kind or factory to
      // put back.
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      // The scripts and their results are named without a folder from here on, and sky.py writes
      // sky.sur into the current one.
      std::filesystem::current_path(myDir.Path());
      myMovedFlag = true;
      ASSERT_TRUE(KC_ImageFactory::Create());
      myFactoryFlag = true;
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      int locStatus = -1;
      std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/world_fixtures.py' heightmap '" +
                                           myDir.File("HeightMap.raw") + "' 513 10 2>&1",
                                         &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      ASSERT_TRUE(myMap.LoadHeightMap(myDir.File("HeightMap.raw").c_str()));
      SYCO_Map::Light l;
      // Already of unit length: 0.36 + 0.64 = 1.
      l.myDirection = KC_Vector3f(0.0f, -0.6f, 0.8f);
      l.myColor[0] = l.myColor[1] = l.myColor[2] = 1.0f;
      l.myOverbrightFactor = 0.0f;
      ASSERT_TRUE(myMap.SetLights(&l, 1));
      // The unnamed stream is closed at the end of the statement, so the script is complete on
      // disk before Python is started.
      std::ofstream(myDir.File("sky.py")) << locWriter;
      std::ofstream(myDir.File("reader.py")) << locReader;
      // The error output is joined to the normal output, so that a failing script's message shows
      // up in the assertion below.
      locOut = ZavRunCommand("/usr/bin/python3 sky.py '" + locSourceDir() + "' sky.krb 2>&1", &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;

      KR_RenderSettings locSettings;
      // Frame relies on this size for its viewport, its pixel buffer and the picture it writes.
      locSettings.myWidth = 64;
      locSettings.myHeight = 64;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      myRender = ZavGl33Render::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      SY3D_World::SetGfxOptions(&myOptions);

      // The moods first, so that the environment's sky colour joins them: a
      // frame that leaves the sky alone, and one with a red sky.
      const std::string locGrey = sy3dtest::MoodFile(
        myDir.Path(), "grey", sy3dtest::MoodVariable("A", "myFog.myFogStart", "MOOD_DATATYPE_DECIMAL", true, false, 100));
      const std::string locRed = sy3dtest::MoodFile(
        myDir.Path(), "red", sy3dtest::MoodVariable("A", "mySky.myColor", "MOOD_DATATYPE_RGB", true, false, 255, 0, 0));
      // The order of the entries gives the frame numbers: Dawn, the grey one, is frame 0 and Noon,
      // the red one, is frame 1.
      myMoodList.reset(sy3dtest::MakeDocument(myDir.Path(), "moodlist",
                                              "MoodFiles myMoodFiles\n{\n\tDawn \"" + locGrey + "\"\n\tNoon \"" + locRed +
                                                "\"\n}\n"));
      ASSERT_NE(nullptr, myMoodList);
      ASSERT_TRUE(ZA3D_MoodManager::Create(myMoodList->GetMember("myMoodFiles")));
      ASSERT_EQ(2, ZA3D_MoodManager::GetInstance()->GetNumFrames());

      ASSERT_TRUE(SY3D_Environment::Create());
      SY3D_Environment::GetInstance()->SetMap(&myMap);
      myEnvironment.reset(sy3dtest::MakeDocument(
        myDir.Path(), "environment",
        "Environment myEnvironment\n{\n\tmySkyModel \"" + myDir.File("sky.krb") +
          "\"\n}\nWeatherList myWeathers\n{\n\tWeather Clear\n\t{\n\t}\n}\n"));
      ASSERT_NE(nullptr, myEnvironment);
      {
        // Errors logged during Init are reported one by one before the assertion on its result can
        // end SetUp.
        ZavDebugCapture locCapture;
        const bool locInit = SY3D_Environment::GetInstance()->Init(myEnvironment->GetMember("myEnvironment"),
                                                                   myEnvironment->GetMember("myWeathers"));
        for (const std::string& e : locCapture.Errors())
          ADD_FAILURE() << e;
        ASSERT_TRUE(locInit);
      }
      // The world gets a bare pointer to the hooks, so they are made before it and released after
      // it.
      myHooks = std::make_unique<SY3D_EnvironmentWorldHooks>();
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myMap);
      myWorld->SetHooks(myHooks.get());
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
    }
    // Takes things down in the reverse order of their making: the world first, since it was handed
    // the map and the hooks, and the renderer only after the environment and the moods. The static
    // settings are put back as well, because they would outlast this test.
    void TearDown() override
    {
      delete myWorld;
      myHooks.reset();
      SY3D_Environment::Destroy();
      ZA3D_MoodManager::Destroy();
      SY3D_World::SetGfxOptions(nullptr);
      if (myRender)
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      // Leaves the temporary folder before myDir, a member, is destroyed.
      if (myMovedFlag)
        std::filesystem::current_path(myOldFolder);
    }
    // One frame from the middle of the sky, read by Pillow: "r g b spread".
    std::string Frame(const char* aName)
    {
      // Copied from the world's own view, so that whatever is not replaced below keeps the world's
      // values.
      KR_Camera c = myWorld->myView->myCamera;
      c.myMatrix = KC_Matrix44::Identity();
      c.myMatrix(3, 0) = 769.5f;
      c.myMatrix(3, 1) = 40.0f;
      c.myMatrix(3, 2) = 769.5f;
      c.SetViewport(0, 0, 64, 64, -1.0f);
      myWorld->UpdateFrame(c);
      std::vector<uint32_t> locPixels(64 * 64);
      {
        KR_RenderLock locLock;
        EXPECT_TRUE(myRender->BeginDraw(true));
        ZavDebugCapture locCapture;
        myWorld->Render();
        for (const std::string& e : locCapture.Errors())
          ADD_FAILURE() << aName << ": " << e;
        // Read back before EndDraw, while the frame is still open.
        EXPECT_TRUE(myRender->DumpScreenTemp(locPixels.data(), true));
        myRender->EndDraw();
      }
      // Named after the frame, so that the second picture does not overwrite the first.
      const std::string locTga = myDir.File(std::string(aName) + ".tga");
      EXPECT_TRUE(KR_WriteTga(locTga, 64, 64, 32, locPixels));
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 reader.py '" + locTga + "' 2>&1", &locStatus);
      EXPECT_EQ(0, locStatus) << locOut;
      return locOut;
    }

    // Declared first and so destroyed last, after the map, the documents and the options.
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false;
    bool myFactoryFlag = false;
    // Not owned by a smart pointer: it is destroyed through KR_Render, and null means that there
    // is nothing to destroy.
    ZavGl33Render* myRender = nullptr;
    SYCO_Map myMap;
    // The world class keeps a static pointer to these, which TearDown clears before they go.
    SY3D_GfxOptions myOptions;
    std::unique_ptr<Zek> myMoodList;
    std::unique_ptr<Zek> myEnvironment;
    std::unique_ptr<SY3D_EnvironmentWorldHooks> myHooks;
    SY3D_World* myWorld = nullptr;
  };
}

TEST_F(WorldSkyGl33, HalfwayToARedSkyTheDomeIsHalfwayFromGrey)
{
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  // The clock is set by hand, so the progress of the change does not depend on how long drawing or
  // Python takes.
  KI_Time::ourCurrentTime = 100.0f;
  // A duration of zero makes the frame count at once, with no change to wait for.
  ASSERT_TRUE(m.SetFrame(0, 0.0f));
  int r = 0, g = 0, b = 0, locSpread = 0;
  const std::string locGrey = Frame("grey");
  ASSERT_EQ(4, sscanf(locGrey.c_str(), "%d %d %d %d", &r, &g, &b, &locSpread)) << locGrey;
  // Half of 255 is 127.5; the tolerance of 3 leaves room for rounding on the way through blending
  // and the 8-bit target.
  EXPECT_NEAR(127, r, 3) << locGrey;
  EXPECT_NEAR(127, g, 3) << locGrey;
  EXPECT_NEAR(127, b, 3) << locGrey;

  // Two seconds towards the red sky, one of them gone.
  ASSERT_TRUE(m.SetFrame(1, 2.0f));
  // One second of two gives a weight of 0.5.
  KI_Time::ourCurrentTime = 101.0f;
  const std::string locHalf = Frame("half");
  ASSERT_EQ(4, sscanf(locHalf.c_str(), "%d %d %d %d", &r, &g, &b, &locSpread)) << locHalf;
  // Red goes from 127.5 towards 255: (127.5 + 255) / 2 = 191.25. Green and blue go towards 0:
  // 127.5 / 2 = 63.75.
  EXPECT_NEAR(191, r, 3) << locHalf;
  EXPECT_NEAR(64, g, 3) << locHalf;
  EXPECT_NEAR(64, b, 3) << locHalf;
  // The means alone could hide a patchy picture. The small spread shows that the middle of the
  // frame is one even colour, with nothing but the dome in it.
  EXPECT_LE(locSpread, 6) << locHalf;
}

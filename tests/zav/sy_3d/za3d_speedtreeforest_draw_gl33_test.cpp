// Trees drawn by the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen): a one-tree forest in the main view (near in 3D, far as its
// billboard, the billboard's view of the camera's yaw), its shadow image,
// its billboard images made in memory, and the billboard packer drawing a
// tree set, all read by Pillow scripts. Skipped when no GL 3.3 device exists.
#include "za3d_speedtreeforest.h"

#include "za3d_speedtreedrawfixture.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kr_texture.h"
#include "velmtozek.h"
#include "kr_view.h"
#include "zavo_speedtree.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
  const int locW = 160;
  const int locH = 120;
  const uint32_t locClearColor = 0xFF0000FFu;  // blue

  std::string locCheck(const std::string& someArguments)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(
      "/usr/bin/python3 '" + za3ddraw::SourceDir() + "/zav/sy_3d/speedtree_images_check.py' " + someArguments + " 2>&1",
      &locStatus);
    return locStatus == 0 ? std::string() : locOut;
  }
}

namespace
{
  // The Direct3D 10 renderer over the GL 3.3 device at locW x locH, the
  // working folder a data folder with the one-tree forest's files.
  struct SpeedTreeDrawGl33 : ::testing::Test
  {
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    ZavGl33Render* myRender = nullptr;

    void SetUp() override
    {
      std::string locError;
      if (!ZavHasGl33Device(&locError))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
      myOldFolder = std::filesystem::current_path();
      ASSERT_TRUE(za3ddraw::MakeDataFolder(myDir));
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_RenderSettings locSettings;
      locSettings.myWidth = locW;
      locSettings.myHeight = locH;
      locSettings.myColorDepth = 32;
      myRender = ZavGl33Render::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      KI_Time::ourCurrentTime = 10.0f;
    }
    void TearDown() override
    {
      if (!myRender)
        return;
      ZA3D_SpeedTree::ourBillboardPainter = nullptr;
      ZA3D_SpeedTree::Destroy();
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      KC_ImageFactory::Destroy();
      KF_SDF::Unmount();
      std::filesystem::current_path(myOldFolder);
    }

    // One main-view frame from aEye (camera turned aYaw degrees from +z)
    // saved as aFile.
    void Shoot(const KC_Vector3f& aEye, float aYaw, float aFov, uint32_t aClear, const std::string& aFile)
    {
      ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
      KR_View locView(nullptr);
      za3ddraw::PlaceTurnedCamera(locView, aEye, aYaw, locW, locH, aFov);
      std::vector<uint32_t> locPixels(size_t(locW) * locH);
      {
        KR_RenderLock locLock;
        locView.MakeCurrent();
        const float a = aYaw * 3.14159265f / 180.0f;
        za3ddraw::UpdateFrame(t, aEye, KC_Vector3f(std::sin(a), 0.0f, std::cos(a)));
        ASSERT_TRUE(myRender->BeginDraw(true));
        myRender->Clear(nullptr, 7, aClear, 1.0f, 0);
        t.RenderForests();
        ASSERT_TRUE(myRender->DumpScreenTemp(locPixels.data(), true));
        myRender->EndDraw();
      }
      KR_View::ourCurrentView = nullptr;
      ASSERT_TRUE(KR_WriteTga(aFile, locW, locH, 32, locPixels));
    }
  };
}

TEST_F(SpeedTreeDrawGl33, TheTreeItsShadowAndItsBillboardsShow)
{
  ZavTempDir& locDir = myDir;
  {
    ZavDebugCapture locCapture;
    ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
    ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
    ZA3D_SpeedTreeForest& f = *t.myForests[0];
    ASSERT_EQ(1, f.myTrees.Count());
    ASSERT_NE(nullptr, f.mySurface);
    ASSERT_NE(nullptr, f.myEditorCompositeSurfaceInstance);

    // The main view: the tree stands 30 units ahead, its foot below the eye,
    // in 3D; 2500 units away, through a narrow view, only its billboard.
    struct Shot
    {
      float myDistance, myFov;
      uint32_t myDrawn3D;
    };
    for (const Shot& s : {Shot{30.0f, 1.0f, ZA3D_TREEFRAME_DRAW_3D}, Shot{2500.0f, 0.02f, 0}})
    {
      SCOPED_TRACE(s.myDistance);
      const std::string locShot = locDir.File("view.tga");
      Shoot(KC_Vector3f(0.0f, 6.0f, -s.myDistance), 0.0f, s.myFov, locClearColor, locShot);
      EXPECT_EQ(s.myDrawn3D, f.myTreeFlags[0] & ZA3D_TREEFRAME_DRAW_3D);
      EXPECT_EQ("", locCheck("view '" + locShot + "' 0000ff"));
    }

    // Non-additive tree shadows: the full-screen pass multiplies the colour
    // by the alpha the shadows left (here the clear's 0x80), then writes
    // the alpha back to 1 over the whole view.
    {
      KR_View locView(nullptr);
      const KC_Vector3f locEye(0.0f, 6.0f, -30.0f);
      za3ddraw::PlaceCamera(locView, locEye, locW, locH);
      std::vector<uint32_t> locPixels(size_t(locW) * locH);
      {
        KR_RenderLock locLock;
        locView.MakeCurrent();
        za3ddraw::UpdateFrame(t, locEye);
        ASSERT_TRUE(myRender->BeginDraw(true));
        myRender->Clear(nullptr, 7, 0x80C08040u, 1.0f, 0);
        t.myNonAdditiveShadows = true;
        t.RenderShadows();
        t.myNonAdditiveShadows = false;
        ASSERT_TRUE(myRender->DumpScreenTemp(locPixels.data(), true));
        myRender->EndDraw();
      }
      KR_View::ourCurrentView = nullptr;
      int locWrong = 0;
      for (uint32_t p : locPixels)
      {
        const int locChannels[4] = {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
        const int locExpected[4] = {255, 0x60, 0x40, 0x20};
        for (int k = 0; k < 4; ++k)
          locWrong += std::abs(locChannels[k] - locExpected[k]) > 1;
      }
      EXPECT_EQ(0, locWrong) << std::hex << locPixels[0];
    }

    // The shadow image of the type in the map folder.
    std::filesystem::create_directories(locDir.File("maps/m"));
    f.myTrees[0]->myFlags |= ZAVO_SpeedTree::TreeFlag::SHADOW_RENDERED;
    EXPECT_TRUE(t.RenderTreeShadowImages(locDir.File("maps/m").c_str()));
    const std::string locShadow = locDir.File("maps/m/treeshadows/treeshadow_oak.tga");
    EXPECT_TRUE(std::filesystem::exists(locShadow));
    EXPECT_EQ("", locCheck("shadow '" + locShadow + "'"));

    // The billboards in memory: a 12-unit tree renders at 64 x 64.
    KC_GrowingArray<ZA3D_SpeedTreeBillboardImages*> locSets(1, 4);
    ASSERT_TRUE(t.Editors_RenderSetBillboardImages(locSets));
    ASSERT_EQ(1, locSets.Count());
    const ZA3D_SpeedTreeBillboardImages& b = *locSets[0];
    EXPECT_EQ(f.myTrees[0], b.myMaster);
    EXPECT_STREQ("oak", b.myBaseName);
    const char* locNames[6] = {"side", "side_n", "top", "top_n", "side_multi", "side_n_multi"};
    const KC_Image* locImages[6] = {b.myImages[0], b.myImages[1], b.myImages[2],
                                    b.myImages[3], b.myMultiImages[0], b.myMultiImages[1]};
    std::filesystem::create_directories(locDir.File("bb"));
    for (int i = 0; i < 6; ++i)
    {
      ASSERT_NE(nullptr, locImages[i]) << locNames[i];
      EXPECT_TRUE(locImages[i]->Save(locDir.File(std::string("bb/") + locNames[i] + ".tga").c_str())) << locNames[i];
    }
    EXPECT_EQ("", locCheck("billboards '" + locDir.File("bb") + "' 64"));
    // The master is back where it stood.
    KC_Vector3f locFoot;
    f.myTrees[0]->GetPosition(locFoot, false);
    EXPECT_EQ(0.0f, locFoot.x);
    for (ZA3D_SpeedTreeBillboardImages* locSet : locSets)
      delete locSet;
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
}

TEST_F(SpeedTreeDrawGl33, AFarTreeShowsTheViewOfItsStripThatTheCameraLooksAlong)
{
  // Eight views of flat colours; a camera turned just past k x 45 degrees
  // sees view k (weighted 0.99 against view k + 1).
  ZavDebugCapture locCapture;
  ASSERT_TRUE(za3ddraw::AddOwnBillboards(myDir));
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  ZA3D_SpeedTree::GetInstance()->myHighQualityShaders = true;
  ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
  std::string locColours;
  for (uint32_t c : za3ddraw::ourViewColours)
  {
    char locHex[8];
    snprintf(locHex, sizeof(locHex), "%06x", c & 0xFFFFFFu);
    locColours += (locColours.empty() ? "" : ",") + std::string(locHex);
  }
  for (int k = 0; k < 8; ++k)
  {
    SCOPED_TRACE(k);
    const float locYaw = float(k) * 45.0f + 0.5f, a = locYaw * 3.14159265f / 180.0f;
    const std::string locShot = myDir.File("strip" + std::to_string(k) + ".tga");
    Shoot(KC_Vector3f(-2500.0f * std::sin(a), 6.0f, -2500.0f * std::cos(a)), locYaw, 0.02f, 0xFF000000u, locShot);
    EXPECT_EQ("", locCheck("strip '" + locShot + "' " + std::to_string(k) + " " + locColours));
  }
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

namespace
{
  // The archive's files as the project's reader lists them, folder by folder.
  void locListArchive(KF_SDF& anArchive, const std::string& aFolder, std::set<std::string>& anOut)
  {
    KF_File::DirList locList;
    ASSERT_TRUE(anArchive.GetDir(aFolder.c_str(), locList)) << aFolder;
    for (KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
    {
      const std::string locPath = aFolder.empty() ? e->myName.GetString() : aFolder + "/" + e->myName.GetString();
      if (e->myIsDirectory)
        locListArchive(anArchive, locPath, anOut);
      else
        anOut.insert(locPath);
    }
  }

  // A set of the fixture's oak and a bush of the same build, and the same
  // set as a forest reads it once packed.
  const char locTreeSet[] =
    "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n"
    "\tSpeedTreeForest Grove\n\t{\n\t\tmyCompositeMap speedtrees/composite.tga\n"
    "\t\tmySpeedTreeTypes\n\t\t{\n"
    "\t\t\tSpeedTree a\n\t\t\t{\n\t\t\t\tmyFilename speedtrees/oak/oak.spt\n"
    "\t\t\t\tmyBranchTexture speedtrees/oak/oakbark.tga\n\t\t\t\tmySize 12\n\t\t\t}\n"
    "\t\t\tSpeedTree b\n\t\t\t{\n\t\t\t\tmyFilename speedtrees/bush/bush.spt\n"
    "\t\t\t\tmyBranchTexture speedtrees/oak/oakbark.tga\n\t\t\t\tmySize 4\n\t\t\t}\n"
    "\t\t}\n\t}\n"
    "\tSpeedTreeForest Packed\n\t{\n\t\tmyCompositeMap speedtrees/composite.tga\n"
    "\t\tmyPackedFiles speedtrees/zav_data/Grove_packedfiles.sdf\n"
    "\t\tmyBillboardTextures speedtrees/zav_data/Grove_billboardlist.zek\n"
    "\t\tmySpeedTreeTypes\n\t\t{\n"
    "\t\t\tSpeedTree a\n\t\t\t{\n\t\t\t\tmyFilename speedtrees/oak/oak.spt\n"
    "\t\t\t\tmyBranchTexture speedtrees/oak/oakbark.tga\n\t\t\t\tmySize 12\n\t\t\t}\n"
    "\t\t}\n\t}\n}\n";
}

TEST_F(SpeedTreeDrawGl33, ThePackerDrawsTheSetsBillboardsThroughTheTreeRenderer)
{
  // No painter of the test's own: the packer draws every type through the
  // renderer; Pillow reads what it wrote, the archive lists completely, and
  // a forest of the packed set loads and draws the DDS billboards.
  ZavDebugCapture locCapture;
  std::string locBush = za3ddraw::ourModel;
  locBush.replace(locBush.find("height 12"), 9, "height 4");
  za3ddraw::Write(myDir.File("speedtrees/bush/bush.spt"), locBush);
  za3ddraw::Write(myDir.File("speedtrees/speedtreeset.velm"), locTreeSet);
  ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("speedtrees/speedtreeset.velm",
                                                             "speedtrees/speedtreeset.zek"));
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  ZA3D_SpeedTree::ourBillboardPainter = nullptr;
  ZA3D_SpeedTree* t = ZA3D_SpeedTree::GetInstance();
  ASSERT_TRUE(t->Editors_RenderSetBillboardsAndSavePackageFile("speedtrees/speedtreeset.zek", "Grove"));
  ASSERT_EQ(1, t->myForests.Count());
  std::string locTypes;
  std::set<std::string> locPacked = {"speedtrees/composite.tga", "speedtrees/oak/oakbark.tga",
                                     "speedtrees/oak/oak.spt", "speedtrees/bush/bush.spt"};
  for (const char* locBase : {"oak", "bush"})
  {
    ZA3D_SpeedTreeObject* m = nullptr;
    for (int i = 0; i < t->myForests[0]->myTrees.Count(); ++i)
      if (ZA3D_SpeedTreeObject* o = t->myForests[0]->myTrees[i])
        if (!o->myInstanceFlag && o->GetTemplateData()->myFilename.Find(locBase) >= 0)
          m = o;
    ASSERT_NE(nullptr, m) << locBase;
    locTypes += std::string(" ") + locBase + ":" +
                std::to_string(ZA3D_SpeedTree::GetBillboardTextureSize(m->GetHeight(false), m->GetWidth(false)));
    for (const char* e : {"_bbside", "_bbside_multi", "_bbside_n", "_bbside_n_multi", "_bbtop", "_bbtop_n"})
      locPacked.insert(std::string("speedtrees/Grove/billboards/") + locBase + e + ".dds");
  }
  EXPECT_NE(std::string::npos, locTypes.find("oak:64")) << locTypes;
  EXPECT_NE(std::string::npos, locTypes.find("bush:32")) << locTypes;
  int locStatus = -1;
  const auto locTool = [&](const std::string& aScript, const std::string& someArguments) {
    return ZavRunCommand("/usr/bin/python3 '" + za3ddraw::SourceDir() + "/" + aScript + "' " + someArguments + " 2>&1",
                         &locStatus);
  };
  EXPECT_EQ("ok\n", locTool("zav/sy_3d/billboard_pack_check.py", "trees speedtrees/Grove/billboards" + locTypes));

  // The archive, listed by an independent reader and by the project's.
  const char locArchive[] = "speedtrees/zav_data/Grove_packedfiles.sdf";
  const std::string locTable = locTool("framework/kcommon2/files/sdf_tool.py", std::string("list ") + locArchive);
  ASSERT_EQ(0, locStatus) << locTable;
  std::set<std::string> locListed;
  for (size_t at = 0; at < locTable.size();)
  {
    const size_t locEnd = locTable.find('\n', at);
    locListed.insert(locTable.substr(at, locTable.find('\t', at) - at));
    at = locEnd == std::string::npos ? locTable.size() : locEnd + 1;
  }
  EXPECT_EQ(locPacked, locListed);
  {
    KF_SDF* locSdf = KF_SDF::Mount(locArchive, 1);
    ASSERT_NE(nullptr, locSdf);
    std::set<std::string> locReaderList;
    locListArchive(*locSdf, "", locReaderList);
    EXPECT_EQ(locPacked, locReaderList);
    KF_SDF::Unmount(locArchive);
  }

  // The packed set as a forest with the high-quality shaders: its images
  // come from the archive alone (the disk copies are gone), the side image
  // as the eight-view strip; far away its billboard shows.
  std::filesystem::remove_all(myDir.File("speedtrees/Grove/billboards"));
  ZA3D_SpeedTree::Destroy();
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  t = ZA3D_SpeedTree::GetInstance();
  t->myHighQualityShaders = true;
  ZA3D_SpeedTreeShared::Get().myHighQualityShadersFlag = true;  // as Init leaves it with the option on
  KC_GrowingArray<KC_String> locSets(1, 1);
  locSets.Add(KC_String("Packed"));
  ASSERT_TRUE(t->Editors_CreateDummyForestInMemory("speedtrees/speedtreeset.zek", locSets))
    << ::testing::PrintToString(locCapture.Errors());
  ASSERT_EQ(1, t->myForests.Count());
  ZA3D_SpeedTreeObject& locOak = *t->myForests[0]->myTrees[0];
  const float locHeading = 0.0f;
  locOak.SetPosition(0.0f, 0.0f, 0.0f, &locHeading);
  ZA3D_SpeedTreeTemplateData& d = *locOak.GetTemplateData();
  const struct
  {
    KR_Texture* myTexture;
    int myWidth, myHeight;
  } locLoaded[] = {{d.mySideTexture, 512, 64}, {d.mySideNormalmap, 512, 64}, {d.myTopTexture, 16, 16},
                   {d.myTopNormalmap, 16, 16}};
  for (const auto& l : locLoaded)
  {
    ASSERT_NE(nullptr, l.myTexture);
    EXPECT_EQ(l.myWidth, l.myTexture->GetSourceWidth());
    EXPECT_EQ(l.myHeight, l.myTexture->GetSourceHeight());
  }
  const std::string locShot = myDir.File("packed.tga");
  Shoot(KC_Vector3f(0.0f, 6.0f, -2500.0f), 0.0f, 0.02f, locClearColor, locShot);
  EXPECT_EQ("", locCheck("view '" + locShot + "' 0000ff"));
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

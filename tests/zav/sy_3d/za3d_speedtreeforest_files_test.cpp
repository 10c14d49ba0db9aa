// The billboard packer: a tree set's billboard images with their DDS copies,
// the billboard list and the scrambled archive of the set's files, read back
// by the project's archive reader, by an independent archive reader and by
// Pillow; refused set names and failures that keep the old files.
#include "za3d_speedtreeforest.h"

#include "za3d_speedtreetestutil.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "ki_time.h"
#include "velmtozek.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // Every file below aFolder with its bytes, and every folder.
  std::map<std::string, std::string> locSnapshot(const std::string& aFolder)
  {
    std::map<std::string, std::string> locFiles;
    for (const auto& e : std::filesystem::recursive_directory_iterator(aFolder))
      locFiles[e.path().string()] = e.is_regular_file() ? ZavReadFile(e.path().string()) : "folder";
    return locFiles;
  }

  // The test's stand-in for the tree renderer: pictures of the sizes the
  // renderer makes (the side of the billboard target; top views a quarter,
  // at least 16), in a pattern that changes with the kind and ourPattern.
  enum PaintMode
  {
    PAINT_OK,
    PAINT_FAIL,
    PAINT_NARROW_STRIP
  };
  PaintMode ourPaintMode = PAINT_OK;
  int ourPattern = 0;
  struct Painted
  {
    std::string myTree;
    int myRenderMode;
    KC_Vector3f myPosition;
    float myHeading;
  };
  std::vector<Painted> ourPainted;

  KC_Image* locPicture(int aBitDepth, unsigned aWidth, unsigned aHeight, int aSeed)
  {
    KC_Image* locImage = KC_Image::CreateImage(aBitDepth, aWidth, aHeight);
    const int locChannels = aBitDepth / 8;
    for (unsigned y = 0; y < aHeight; ++y)
      for (unsigned x = 0; x < aWidth; ++x)
        for (int c = 0; c < locChannels; ++c)
          locImage->GetPixel(x, y)[c] = (unsigned char)((x * 7 + y * 3 + unsigned(c) * 50 + unsigned(aSeed) * 31) & 0xFF);
    return locImage;
  }

  bool locPaint(ZA3D_SpeedTreeObject& aMaster, ZA3D_SpeedTree::BillboardPictures& anOut)
  {
    ourPainted.push_back({aMaster.GetTemplateData()->myFilename.GetString(), ZA3D_SpeedTree::ourEditorRenderMode,
                          aMaster.myPosition, aMaster.myHeading});
    if (ourPaintMode == PAINT_FAIL)
      return false;
    const unsigned s = unsigned(ZA3D_SpeedTree::GetBillboardTextureSize(aMaster.GetHeight(false), aMaster.GetWidth(false)));
    const unsigned t = s / 4 < 16 ? 16 : s / 4;
    for (int k = 0; k < 4; ++k)
    {
      const unsigned locSide = k < 2 ? s : t;
      anOut.myImages[k] = locPicture(k % 2 ? 24 : 32, locSide, locSide, ourPattern + k);
    }
    const unsigned locViews = ourPaintMode == PAINT_NARROW_STRIP ? 4 : 8;
    for (int k = 0; k < 2; ++k)
      anOut.myMultiImages[k] = locPicture(k % 2 ? 24 : 32, s * locViews, s, ourPattern + 10 + k);
    return true;
  }

  const char locTreeSet[] =
      "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n"
      "\tSpeedTreeForest MixedSet\n\t{\n\t\tmyCompositeMap \"speedtrees/MixedSet/composite.tga\"\n"
      "\t\tmySpeedTreeTypes\n\t\t{\n"
      "\t\t\tSpeedTree a\n\t\t\t{\n\t\t\t\tmyFilename \"speedtrees/oak/oak.spt\"\n"
      "\t\t\t\tmyBranchTexture \"speedtrees/oak/bark.tga\"\n\t\t\t\tmySize 12.5\n\t\t\t}\n"
      "\t\t\tSpeedTree b\n\t\t\t{\n\t\t\t\tmyFilename \"speedtrees/pine tree/pine.spt\"\n\t\t\t\tmySize 3\n\t\t\t}\n"
      "\t\t}\n\t}\n"
      // The same set as the forests read it once packed.
      "\tSpeedTreeForest Packed\n\t{\n\t\tmyCompositeMap \"speedtrees/MixedSet/composite.tga\"\n"
      "\t\tmyPackedFiles \"speedtrees/zav_data/MixedSet_packedfiles.sdf\"\n"
      "\t\tmyBillboardTextures \"speedtrees/zav_data/MixedSet_billboardlist.zek\"\n"
      "\t\tmySpeedTreeTypes\n\t\t{\n"
      "\t\t\tSpeedTree b\n\t\t\t{\n\t\t\t\tmyFilename \"speedtrees/pine tree/pine.spt\"\n\t\t\t\tmySize 3\n\t\t\t}\n"
      "\t\t}\n\t}\n}\n";

  // The billboard list the packer writes for the set (CR LF line ends).
  std::string locExpectedList()
  {
    std::string t = "INCLUDE velm/speedtree_billboards.velmtype\r\nSpeedTreeBillboardList myBillboards\r\n{\r\n";
    const struct
    {
      const char* myFile;
      const char* myBase;
    } locTypes[] = {{"speedtrees/oak/oak.spt", "oak"}, {"\"speedtrees/pine tree/pine.spt\"", "pine"}};
    for (const auto& e : locTypes)
    {
      const std::string b = std::string("speedtrees/MixedSet/billboards/") + e.myBase;
      t += std::string("\tSpeedTreeBillboardType ") + e.myFile + "\r\n\t{\r\n\t\tmyFilename " + e.myFile + "\r\n";
      t += "\t\tmyBBSideTexture " + b + "_bbside.dds\r\n\t\tmyBBSideTextureMulti " + b + "_bbside_multi.dds\r\n";
      t += "\t\tmyBBSideNormalmap " + b + "_bbside_n.dds\r\n\t\tmyBBSideNormalmapMulti " + b + "_bbside_n_multi.dds\r\n";
      t += "\t\tmyBBTopTexture " + b + "_bbtop.dds\r\n\t\tmyBBTopNormalmap " + b + "_bbtop_n.dds\r\n\t}\r\n";
    }
    return t + "}\r\n";
  }

  const char locArchive[] = "speedtrees/zav_data/MixedSet_packedfiles.sdf";

  // The working folder is the game's data root with the set, its models and
  // textures.
  struct Packer : ::testing::Test
  {
    ZavTempDir myDir;
    char mySavedDir[4096] = {};

    void SetUp() override
    {
      ASSERT_NE(nullptr, getcwd(mySavedDir, sizeof(mySavedDir)));
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
      {
        const std::string locTypes = ZavReadFile(za3dtest::SourcePath(std::string("../zav/sy_3d/data/velm/") + locName));
        ASSERT_FALSE(locTypes.empty()) << locName;
        za3dtest::WriteFile(myDir.File(std::string("velm/") + locName), locTypes);
      }
      ASSERT_EQ(0, chdir(myDir.Path().c_str()));
      za3dtest::WriteFile("speedtrees/oak/oak.spt", za3dtest::TrunkModel(12.5f));
      za3dtest::WriteFile("speedtrees/pine tree/pine.spt", za3dtest::TrunkModel(3.0f));
      std::unique_ptr<KC_Image> locTexture(locPicture(24, 8, 8, 5));
      ASSERT_TRUE(locTexture->Save("speedtrees/oak/bark.tga"));
      ASSERT_TRUE(locTexture->Save("speedtrees/MixedSet/composite.tga"));
      za3dtest::WriteFile("speedtrees/speedtreeset.velm", locTreeSet);
      ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("speedtrees/speedtreeset.velm",
                                                                 "speedtrees/speedtreeset.zek"));
      KI_Time::ourCurrentTime = 10.0f;
      ourPaintMode = PAINT_OK;
      ourPattern = 0;
      ourPainted.clear();
      ZA3D_SpeedTree::ourBillboardPainter = &locPaint;
      ASSERT_TRUE(ZA3D_SpeedTree::Create());
    }
    void TearDown() override
    {
      ZA3D_SpeedTree::Destroy();
      ZA3D_SpeedTree::ourBillboardPainter = nullptr;
      KF_SDF::Unmount();
      EXPECT_EQ(0, chdir(mySavedDir));
    }

    static bool Pack(const char* aSetName)
    {
      return ZA3D_SpeedTree::GetInstance()->Editors_RenderSetBillboardsAndSavePackageFile("speedtrees/speedtreeset.zek",
                                                                                         aSetName);
    }
    std::string Tool(const std::string& aScript, const std::string& anArguments, int* aStatus)
    {
      return ZavRunCommand("/usr/bin/python3 '" + za3dtest::SourcePath(aScript) + "' " + anArguments + " 2>&1", aStatus);
    }
  };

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
}

TEST_F(Packer, TheSetsBillboardsListAndScrambledArchiveReadBack)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(Pack("MixedSet"));
  for (const std::string& locLine : locCapture.Errors())
    ADD_FAILURE() << locLine;
  // Each type drawn once, at the origin with heading 0 in billboard mode.
  ASSERT_EQ(2u, ourPainted.size());
  EXPECT_EQ("speedtrees/oak/oak.spt", ourPainted[0].myTree);
  EXPECT_EQ("speedtrees/pine tree/pine.spt", ourPainted[1].myTree);
  for (const Painted& p : ourPainted)
  {
    EXPECT_EQ(3, p.myRenderMode);
    EXPECT_EQ(0.0f, p.myPosition.x + p.myPosition.z);
    EXPECT_EQ(0.0f, p.myHeading);
  }
  EXPECT_EQ(0, ZA3D_SpeedTree::ourEditorRenderMode);
  EXPECT_EQ(locExpectedList(), ZavReadFile("speedtrees/zav_data/MixedSet_billboardlist.velm"));

  // Pillow opens every image, DDS included: the oak's side is 64 pixels, the
  // pine's 32, their top views 16; the strips eight views wide; colour with
  // alpha, normal maps without (but for their DDS copies).
  std::string locFiles, locExpected;
  const struct
  {
    const char* myBase;
    int mySide;
  } locTypes[] = {{"oak", 64}, {"pine", 32}};
  for (const auto& t : locTypes)
    for (const char* locEnding : {".tga", ".dds"})
    {
      const std::string b = std::string("speedtrees/MixedSet/billboards/") + t.myBase;
      const std::string s = std::to_string(t.mySide), m = std::to_string(8 * t.mySide);
      locFiles += " '" + b + "_bbside" + locEnding + "' '" + b + "_bbside_multi" + locEnding + "' '" + b +
                  "_bbside_n" + locEnding + "' '" + b + "_bbside_n_multi" + locEnding + "' '" + b + "_bbtop" +
                  locEnding + "' '" + b + "_bbtop_n" + locEnding + "'";
      // The normal maps' DDS copies keep x in alpha.
      const std::string n = std::string(locEnding) == ".dds" ? " RGBA\n" : " RGB\n";
      locExpected += s + " " + s + " RGBA\n" + m + " " + s + " RGBA\n" + s + " " + s + n + m + " " + s + n +
                     "16 16 RGBA\n16 16" + n;
    }
  int locStatus = -1;
  EXPECT_EQ(locExpected, Tool("zav/sy_3d/billboard_pack_check.py", "sizes" + locFiles, &locStatus));
  EXPECT_EQ(0, locStatus);
  // No file of the writing is left over.
  for (const auto& e : std::filesystem::recursive_directory_iterator("speedtrees"))
    EXPECT_EQ(std::string::npos, e.path().string().find("_packing")) << e.path();

  // The archive holds the set's DDS files, composite map, models and branch
  // texture, each once.
  std::set<std::string> locPacked = {"speedtrees/MixedSet/composite.tga", "speedtrees/oak/oak.spt",
                                     "speedtrees/oak/bark.tga", "speedtrees/pine tree/pine.spt"};
  for (const auto& t : locTypes)
    for (const char* locEnding : {"_bbside.dds", "_bbside_multi.dds", "_bbside_n.dds", "_bbside_n_multi.dds",
                                  "_bbtop.dds", "_bbtop_n.dds"})
      locPacked.insert(std::string("speedtrees/MixedSet/billboards/") + t.myBase + locEnding);
  // An independent reader lists it and, with the key, gets the files' bytes.
  std::string locNames;
  for (const std::string& p : locPacked)
    locNames += p + "\n";
  std::string locListed;
  const std::string locTable = Tool("framework/kcommon2/files/sdf_tool.py", std::string("list ") + locArchive, &locStatus);
  ASSERT_EQ(0, locStatus) << locTable;
  for (size_t at = 0; at < locTable.size();)
  {
    const size_t locEnd = locTable.find('\n', at);
    locListed += locTable.substr(at, locTable.find('\t', at) - at) + "\n";
    at = locEnd == std::string::npos ? locTable.size() : locEnd + 1;
  }
  EXPECT_EQ(locNames, locListed);
  const std::string locOut = myDir.File("extracted");
  const std::string locExtract =
      Tool("framework/kcommon2/files/sdf_tool.py", std::string("extract ") + locArchive + " '" + locOut + "' --key 90",
           &locStatus);
  ASSERT_EQ(0, locStatus) << locExtract;
  for (const std::string& p : locPacked)
  {
    EXPECT_FALSE(ZavReadFile(p).empty()) << p;
    EXPECT_EQ(ZavReadFile(p), ZavReadFile(locOut + "/" + p)) << p;
  }

  // The project's reader lists every entry; without the key it reads the
  // scrambled bytes, with it the files themselves.
  KF_SDF* locSdf = KF_SDF::Mount(locArchive, 1);
  ASSERT_NE(nullptr, locSdf);
  std::set<std::string> locReaderList;
  locListArchive(*locSdf, "", locReaderList);
  EXPECT_EQ(locPacked, locReaderList);
  const std::string locModel = ZavReadFile("speedtrees/oak/oak.spt");
  {
    KF_File f;
    ASSERT_TRUE(f.Open("speedtrees/oak/oak.spt", KF_File::OPEN_READ));
    std::string locBytes(f.GetSize(), '\0');
    ASSERT_TRUE(f.Read(locBytes.data(), uint32_t(locBytes.size())));
    ASSERT_EQ(locModel.size(), locBytes.size());
    EXPECT_EQ(char(locModel[0] ^ 0x5A), locBytes[0]);
  }
  KF_SDF::Unmount(locArchive);

  // A forest that names the archive and the list loads its model from the
  // archive alone (unscrambled: the pine keeps its height) and takes its
  // billboard names from the list.
  ZA3D_SpeedTree::Destroy();
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  std::filesystem::remove("speedtrees/pine tree/pine.spt");
  KC_GrowingArray<KC_String> locSets(1, 1);
  locSets.Add(KC_String("Packed"));
  ZA3D_SpeedTree& locTrees = *ZA3D_SpeedTree::GetInstance();
  ASSERT_TRUE(locTrees.Editors_CreateDummyForestInMemory("speedtrees/speedtreeset.zek", locSets));
  ASSERT_EQ(1, locTrees.myForests.Count());
  KC_String locFrom;
  EXPECT_TRUE(KF_File::GetFileInfo("speedtrees/pine tree/pine.spt", nullptr, nullptr, &locFrom));
  EXPECT_STREQ(locArchive, locFrom.GetString());
  const ZA3D_SpeedTreeObject& locPine = *locTrees.myForests[0]->myTrees[0];
  EXPECT_NEAR(2.55f, locPine.GetHeight(false), 1e-4f);
  EXPECT_STREQ("speedtrees/MixedSet/billboards/pine_bbside_n_multi.dds",
               locPine.GetTemplateData()->myBBSideNormalmapMulti.GetString());
  EXPECT_STREQ("speedtrees/MixedSet/billboards/pine_bbtop.dds", locPine.GetTemplateData()->myBBTopTexture.GetString());
}

TEST_F(Packer, RefusedNamesAndFailuresBeforeWritingKeepTheOldFiles)
{
  ASSERT_TRUE(Pack("MixedSet"));
  const std::map<std::string, std::string> locOld = locSnapshot(".");
  ourPattern = 40;  // a new packing would change every image
  const struct
  {
    const char* mySetName;
    PaintMode myPaintMode;
    const char* myRemoved;  // a file of the set taken away first
    const char* myError;
  } locCases[] = {
      {"", PAINT_OK, nullptr, "refused"},
      {"../MixedSet", PAINT_OK, nullptr, "refused"},
      {"Mixed/Set", PAINT_OK, nullptr, "refused"},
      {"Mixed\\Set", PAINT_OK, nullptr, "refused"},
      {"..", PAINT_OK, nullptr, "refused"},
      {"mixedset", PAINT_OK, nullptr, "Couldn't find treeset named \"mixedset\""},
      {"MixedSet", PAINT_FAIL, nullptr, ""},
      {"MixedSet", PAINT_NARROW_STRIP, nullptr, "not eight views wide"},
      {"MixedSet", PAINT_OK, "speedtrees/oak/bark.tga", "'speedtrees/oak/bark.tga' of tree set \"MixedSet\" is missing"},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(std::string(c.mySetName) + " " + std::to_string(int(c.myPaintMode)));
    const std::string locRemoved = c.myRemoved ? ZavReadFile(c.myRemoved) : "";
    if (c.myRemoved)
      std::filesystem::remove(c.myRemoved);
    ourPaintMode = c.myPaintMode;
    ZavDebugCapture locCapture;
    EXPECT_FALSE(Pack(c.mySetName));
    EXPECT_EQ(c.myError[0] ? 1 : 0, locCapture.CountErrors(c.myError));
    if (c.myRemoved)
      za3dtest::WriteFile(c.myRemoved, locRemoved);
    EXPECT_TRUE(locOld == locSnapshot("."));
    EXPECT_EQ(0, ZA3D_SpeedTree::ourEditorRenderMode);
  }
}

TEST_F(Packer, AFullDiskKeepsTheOldArchive)
{
  ZavSmallDisk locDisk(myDir.File("speedtrees/zav_data"), 1024 * 1024);
  if (!locDisk.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  ASSERT_TRUE(Pack("MixedSet"));
  const std::string locOld = ZavReadFile(locArchive);
  ASSERT_GT(locOld.size(), 80u * 1024u);  // well over the 64 KB left below
  // What is left is less than the archive needs, more than the list does.
  const std::filesystem::space_info locSpace = std::filesystem::space("speedtrees/zav_data");
  za3dtest::WriteFile("speedtrees/zav_data/filler", std::string(size_t(locSpace.available) - 64 * 1024, 'f'));
  ourPattern = 40;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(Pack("MixedSet"));
  EXPECT_EQ(1, locCapture.CountErrors("the packed files speedtrees/zav_data/MixedSet_packedfiles.sdf could not be written"));
  EXPECT_TRUE(locOld == ZavReadFile(locArchive));
  EXPECT_EQ((std::vector<std::string>{"MixedSet_billboardlist.hash", "MixedSet_billboardlist.velm", "MixedSet_billboardlist.zek",
                                      "MixedSet_packedfiles.sdf", "filler"}),
            ZavListFolder("speedtrees/zav_data"));
}

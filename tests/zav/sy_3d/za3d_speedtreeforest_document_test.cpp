/*
 * Checks the forest document's number and text formatting, its reading and writing, and its
 * saving. The fixture tests follow one path: document text is compiled to a .zek, opened as a Zek,
 * read into a ZA3D_SpeedTreeDocumentForest and turned back into text, which must equal the golden
 * file byte for byte. They use relative paths, so they depend on the fixture having made its
 * temporary folder the working folder. The save tests go on to the disk and look at the .velm and
 * .zek as a pair: both are new after a success, both unchanged after a failure.
 */
#include "za3d_speedtreeforest_document.h"

#include "kf_file.h"
#include "velmtozek.h"
#include "zek.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  std::string locSource(const std::string& aPath)
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : "tests") + "/" + aPath;
  }

  void locCopy(const std::string& aFrom, const std::string& aTo)
  {
    std::ofstream(aTo, std::ios::binary) << ZavReadFile(aFrom);
  }

  // A data root of its own: the forest type files under velm/, the working
  // folder while the test runs.
  struct ForestFolder : ::testing::Test
  {
    ZavTempDir myDir;
    char mySavedDir[4096] = {};

    // The chdir comes last because locSource can give a path relative to the folder the test
    // started in, and the type files are copied through it.
    void SetUp() override
    {
      ASSERT_NE(nullptr, getcwd(mySavedDir, sizeof(mySavedDir)));
      ASSERT_EQ(0, mkdir(myDir.File("velm").c_str(), 0755));
      for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
        locCopy(locSource(std::string("../zav/sy_3d/data/velm/") + locName), myDir.File(std::string("velm/") + locName));
      ASSERT_EQ(0, chdir(myDir.Path().c_str()));
    }
    // Runs before myDir is destroyed, so the process has left the temporary folder by then.
    void TearDown() override { EXPECT_EQ(0, chdir(mySavedDir)); }

    std::string Golden() const { return ZavReadFile(locSource("zav/sy_3d/data/speedtree/forest_golden.velm")); }

    // Compiles aPath.velm to aPath.zek and reads its first forest.
    bool Read(const std::string& aPath, ZA3D_SpeedTreeDocumentForest& anOut)
    {
      if (!VelmToZek::GetInstance().Priv_ConvertVelmToZek((aPath + ".velm").c_str(), (aPath + ".zek").c_str()))
        return false;
      // The Zek is gone when this method returns while the callers go on using anOut, so anOut may
      // not point into it.
      std::unique_ptr<Zek> locDoc(Zek::Create((aPath + ".zek").c_str(), false));
      const Zek* locList = locDoc ? locDoc->GetMember("mySpeedTreeForests") : nullptr;
      // A list without members fails here, before member 0 is asked for.
      if (!locList || locList->GetNumMembers() < 1)
        return false;
      return ZA3D_SpeedTreeDocument::ReadForest(locList->GetMember(0u), "SpeedTreeForest_Ingame_no0", false, anOut);
    }

    // Header, forest and footer go into one text in the order of the file. The string is built
    // from GetSize, so the comparison covers the whole length.
    static std::string Write(const ZA3D_SpeedTreeDocumentForest& aForest)
    {
      ZA3D_SpeedTreeDocumentText locText;
      ZA3D_SpeedTreeDocument::WriteHeader(locText);
      ZA3D_SpeedTreeDocument::WriteForest(locText, aForest);
      ZA3D_SpeedTreeDocument::WriteFooter(locText);
      return std::string(locText.GetData(), size_t(locText.GetSize()));
    }
  };
}

TEST(ZA3D_SpeedTreeDocument, PositionNumbers)
{
  struct Row
  {
    float myValue;
    const char* myText;
  };
  // The rows fit six decimals with the trailing zeros cut down to one: 12.5 gives 12.500000 and
  // then 12.50, 3 gives 3.0, and 12.345678 has no zero to cut. The last row shows the nearest
  // float, not the decimal typed in the source.
  const Row locRows[] = {
      {12.5f, "12.50"},        {3.0f, "3.0"},       {0.75f, "0.750"},   {12.345678f, "12.345678"},
      {0.0f, "0.0"},           {100.0f, "100.0"},   {-5.5f, "-5.50"},   {1536.0f, "1536.0"},
      {0.1f, "0.10"},         {-0.25f, "-0.250"},  {1000000.0f, "1000000.0"},
      {-12356.679f, "-12356.678711"},
  };
  for (const Row& r : locRows)
    EXPECT_STREQ(r.myText, ZA3D_SpeedTreeDocument::FormatPositionNumber(r.myValue).GetString()) << r.myValue;
}

TEST(ZA3D_SpeedTreeDocument, PositionNumbersUnderADecimalCommaLocale)
{
  ZavTempDir locDir;
  if (!ZavUseGermanLocale(locDir))
    GTEST_SKIP() << "no German locale";
  // A plain %f would print a comma under this locale, and the document needs a point.
  EXPECT_STREQ("12.50", ZA3D_SpeedTreeDocument::FormatPositionNumber(12.5f).GetString());
  ZA3D_SpeedTreeDocumentText locText;
  locText.Line("%f", 0.5);
  EXPECT_EQ("0.500000\r\n", std::string(locText.GetData(), size_t(locText.GetSize())));
  // The locale belongs to the whole process, so it is set back for the tests that follow. The
  // checks above are EXPECTs, so a failed one still reaches this line.
  setlocale(LC_ALL, "C");
}

TEST(ZA3D_SpeedTreeDocument, TextValues)
{
  struct Row
  {
    const char* myValue;
    const char* myText;
  };
  // Quoting adds one quote at each end and leaves an inner one as it is: the two characters "x
  // become the four characters ""x".
  const Row locRows[] = {
      {"", "<empty>"},
      {"speedtrees/oak.spt", "speedtrees/oak.spt"},
      // Words would rename the member; a tab alike.
      {"speedtrees/pine tree/pine.spt", "\"speedtrees/pine tree/pine.spt\""},
      {"a\tb", "\"a\tb\""},
      // A leading quote would be taken off by the reader.
      {"\"x", "\"\"x\""},
  };
  for (const Row& r : locRows)
    EXPECT_STREQ(r.myText, ZA3D_SpeedTreeDocument::TextValue(r.myValue).GetString()) << r.myValue;
}

TEST_F(ForestFolder, GoldenDocumentReadsAndWritesByteForByte)
{
  const std::string locGolden = Golden();
  ASSERT_FALSE(locGolden.empty());
  // The unnamed stream closes at the end of this statement, so the text is on disk before Read
  // compiles it.
  std::ofstream(myDir.File("forest.velm"), std::ios::binary) << locGolden;
  ZA3D_SpeedTreeDocumentForest f;
  ASSERT_TRUE(Read("forest", f));
  ASSERT_EQ(2, f.myTypes.Count());
  EXPECT_STREQ("", f.myCompositeMap.GetString());
  EXPECT_STREQ("surfaces/dummy_normalmap_flat.tga", f.myCompositeNormalmap.GetString());
  const ZA3D_SpeedTreeDocumentType& locOak = *f.myTypes[0];
  const ZA3D_SpeedTreeDocumentType& locPine = *f.myTypes[1];
  EXPECT_STREQ("speedtrees/pine tree/pine.spt", locPine.myFilename.GetString());
  EXPECT_STREQ("windfactor=0.5", locOak.mySpecialOptions.GetString());
  // The indices checked here fit one running count over types and instances: oak 0, its three
  // instances 1 to 3, pine 4, its three 5 to 7. They are not positions in the arrays.
  EXPECT_EQ(0, locOak.myIndex);
  EXPECT_EQ(4, locPine.myIndex);
  ASSERT_EQ(3, locOak.myInstances.Count());
  ASSERT_EQ(3, locPine.myInstances.Count());
  // Positions, headings, seeds, colours and shadows of the instances.
  const ZA3D_SpeedTreeDocumentPlacement& p = locOak.myInstances[1];
  EXPECT_EQ(2, p.myIndex);
  EXPECT_FLOAT_EQ(12.345678f, p.myX);
  EXPECT_FLOAT_EQ(-5.5f, p.myZ);
  EXPECT_FLOAT_EQ(3.141593f, p.myHeading);
  EXPECT_EQ(0xFFFFFFu, p.myGroundColor);
  EXPECT_EQ(0x4020u, p.myShadowValues);
  EXPECT_TRUE(p.myHasSeed);
  EXPECT_EQ(32767u, p.mySeed);
  EXPECT_EQ(0xABCDEFu, locPine.myInstances[0].myGroundColor);
  EXPECT_EQ(7, locPine.myInstances[2].myIndex);
  const std::string locWritten = Write(f);
  EXPECT_EQ(locGolden.size(), locWritten.size());
  EXPECT_TRUE(locGolden == locWritten) << locWritten;
}

TEST_F(ForestFolder, SaveReplacesBothFilesAndReloadsTheSame)
{
  std::ofstream(myDir.File("forest.velm"), std::ios::binary) << Golden();
  ZA3D_SpeedTreeDocumentForest f;
  ASSERT_TRUE(Read("forest", f));
  ZA3D_SpeedTreeDocumentText locText;
  ZA3D_SpeedTreeDocument::WriteHeader(locText);
  ZA3D_SpeedTreeDocument::WriteForest(locText, f);
  ZA3D_SpeedTreeDocument::WriteFooter(locText);
  // Nothing has made maps/one before this call, so the save has to make the folder itself.
  ASSERT_TRUE(ZA3D_SpeedTreeDocument::SaveAndCompile("maps/one/speedtreeforest", locText, "Save"));
  EXPECT_EQ(Golden(), ZavReadFile(myDir.File("maps/one/speedtreeforest.velm")));
  std::unique_ptr<Zek> locDoc(Zek::Create("maps/one/speedtreeforest.zek", false));
  ASSERT_NE(nullptr, locDoc);
  ZA3D_SpeedTreeDocumentForest g;
  // Reads the .zek that the save compiled; the fixture's Read would compile the text anew and hide
  // a bad one.
  ASSERT_TRUE(ZA3D_SpeedTreeDocument::ReadForest(locDoc->GetMember("mySpeedTreeForests")->GetMember(0u), "x", false, g));
  ASSERT_EQ(2, g.myTypes.Count());
  EXPECT_FLOAT_EQ(300.25f, g.myTypes[1]->myInstances[0].myX);
  EXPECT_EQ(0x80FFu, g.myTypes[0]->myInstances[0].myShadowValues);
  // Nothing temporary is left beside the document.
  for (const std::string& locName : ZavListFolder(myDir.File("maps/one")))
    EXPECT_EQ(std::string::npos, locName.find("_saving")) << locName;
}

TEST_F(ForestFolder, FailedSaveKeepsTheOldFiles)
{
  ASSERT_EQ(0, mkdir(myDir.File("maps").c_str(), 0755));
  // Neither old file is a real document; the texts are only marks that show whether the save
  // touched them.
  std::ofstream(myDir.File("maps/speedtreeforest.velm"), std::ios::binary) << "old text";
  std::ofstream(myDir.File("maps/speedtreeforest.zek"), std::ios::binary) << "old compiled";
  struct Row
  {
    const char* myWhy;
    const char* myText;
    bool myBlockTemporary;
  };
  const Row locRows[] = {
      // A type file that does not exist: the compile fails.
      {"compile", "INCLUDE velm/missing.velmtype\r\nNoSuchType x\r\n{\r\n}\r\n", false},
      // The temporary cannot be made (a folder of its name is there).
      {"write", "INCLUDE velm/speedtree.velmtype\r\nSpeedTreeForestList mySpeedTreeForests\r\n{\r\n}\r\n", true},
  };
  for (const Row& r : locRows)
  {
    if (r.myBlockTemporary)
    {
      // This folder is not removed again, so the blocked row has to stay the last one.
      ASSERT_EQ(0, mkdir(myDir.File("maps/speedtreeforest_saving.velm").c_str(), 0755));
    }
    ZA3D_SpeedTreeDocumentText locText;
    // The text goes in as an argument, so it is not taken for a format; Line adds its own line
    // end.
    locText.Line("%s", r.myText);
    EXPECT_FALSE(ZA3D_SpeedTreeDocument::SaveAndCompile("maps/speedtreeforest", locText, "Save")) << r.myWhy;
    EXPECT_EQ("old text", ZavReadFile(myDir.File("maps/speedtreeforest.velm"))) << r.myWhy;
    EXPECT_EQ("old compiled", ZavReadFile(myDir.File("maps/speedtreeforest.zek"))) << r.myWhy;
    EXPECT_FALSE(KF_File::FileExists("maps/speedtreeforest_saving.zek")) << r.myWhy;
    // In the blocked row the name belongs to the folder made above, so finding it would tell
    // nothing about the save.
    if (!r.myBlockTemporary)
    {
      EXPECT_FALSE(KF_File::FileExists("maps/speedtreeforest_saving.velm")) << r.myWhy;
    }
  }
}

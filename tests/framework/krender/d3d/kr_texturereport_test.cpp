/*
 * Runs the texture usage command on a Direct3D 9 renderer and checks the HTML page it writes.
 * AddTexture makes textures from memory, Dump runs the command, takes the file name from its
 * answer and reads the page, and Rows pulls the texture names out of it. The page and the filter
 * file tex_usage.cfg both live in the working folder, so the fixture moves into a temporary one.
 * One test calls KR_TextureUsageFilter directly.
 */
#include "kr_texturereport.h"

#include "kr_renderd3d9.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
  class TextureReportTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
      ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      locSettings.myFullscreen = false;
      ASSERT_TRUE(KR_RenderD3D9::Get()->Init(locSettings));
      // The space in the map name is there to show that the page's file name replaces it with an
      // underscore.
      KR_RenderD3D::SetReportMapPath("maps/Island Two.zek");
    }
    void TearDown() override
    {
      // The fixture holds one reference to each texture and gives it back while the renderer,
      // which owns the device data, still exists.
      for (KR_Texture* locTexture : myTextures)
        locTexture->Release();
      KR_Render::Destroy();
      KR_RenderD3D9::SetCapsFileName(nullptr);
      KR_RenderD3D::SetReportMapPath(nullptr);
      std::filesystem::current_path(myOldFolder);
    }
    void AddTexture(const char* aName, int aWidth, int aHeight)
    {
      std::vector<uint32_t> locPixels(size_t(aWidth) * size_t(aHeight), 0xFF336699);
      // The record only points at the pixels, and they are gone when this helper returns.
      KR_TexturePixelData locRecord = {aWidth, aHeight, 32, locPixels.data(), 0};
      KR_Texture* locTexture =
        KR_Texture::GetTexture(aName, 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
      // Checked before the texture is stored, so TearDown never meets a null pointer.
      ASSERT_NE(locTexture, nullptr) << aName;
      myTextures.push_back(locTexture);
    }
    // Runs the command and returns the page.
    std::string Dump(const char* aParameters)
    {
      char locResult[512] = {};
      EXPECT_TRUE(KR_RenderD3D::DumpTextureUsage(aParameters, locResult, sizeof(locResult)));
      const std::string locText = locResult;
      const std::string locPrefix = "All textures written to ";
      EXPECT_EQ(locText.compare(0, locPrefix.size(), locPrefix), 0) << locText;
      // Kept for tests that check the file name or pass the file to a checker; it is relative to
      // the working folder.
      myLastFile = locText.substr(locPrefix.size());
      return ZavReadFile(myDir.File(myLastFile));
    }
    // The texture names of the page's rows, in order, without the renderer's
    // own textures (the NULL texture and the height texture, listed too).
    static std::vector<std::string> Rows(const std::string& aPage)
    {
      std::vector<std::string> locNames;
      // Stopping at the next "<" works because names are escaped on the page: a "<" in a name
      // appears as &lt;. The names come back in that escaped form.
      const std::regex locRow("\\.psd\">([^<]*)</a>");
      for (auto it = std::sregex_iterator(aPage.begin(), aPage.end(), locRow); it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "null" && (*it)[1] != "sy_heightmap")
          locNames.push_back((*it)[1]);
      return locNames;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    std::vector<KR_Texture*> myTextures;
    std::string myLastFile;
  };
}

TEST_F(TextureReportTest, LargestFirstAndAcceptedByAnHtmlChecker)
{
  AddTexture("terrain/small", 32, 32);
  AddTexture("terrain/big&<b>'name\"", 256, 256);
  AddTexture("ui/button", 64, 64);
  AddTexture("ui/button2", 64, 64);
  const KC_String locDefaultTool = KR_RenderD3D::ourTextureToolPath;
  KR_RenderD3D::ourTextureToolPath = "c:/tools/it's <here>.exe";
  const std::string locPage = Dump("sortBySize");
  // The tool path is static, so it is put back before the first ASSERT that could leave the test.
  KR_RenderD3D::ourTextureToolPath = locDefaultTool;
  const std::vector<std::string> locExpected = {"terrain/big&amp;&lt;b&gt;&#39;name&quot;", "ui/button", "ui/button2",
                                                "terrain/small"};
  // The tie of the two 64 x 64 textures keeps their earlier order (newest first).
  std::vector<std::string> locRows = Rows(locPage);
  ASSERT_EQ(locRows.size(), 4u);
  EXPECT_EQ(locRows[0], locExpected[0]);
  // The two 64 x 64 rows between these tie on size, and their order is not checked here.
  EXPECT_EQ(locRows[3], locExpected[3]);
  EXPECT_EQ(locPage.find("<b>'name"), std::string::npos);
  // The path sits in a script string inside an HTML attribute, so the apostrophe is escaped twice:
  // a backslash for the script and &#39; for the HTML.
  EXPECT_NE(locPage.find("it\\&#39;s &lt;here&gt;.exe"), std::string::npos);
  EXPECT_NE(myLastFile.find("tex_usage_Island_Two_"), std::string::npos);
  EXPECT_EQ(myLastFile.find(' '), std::string::npos);
  // The test's four and the renderer's own two.
  EXPECT_NE(locPage.find("Shown: <b>6</b> textures."), std::string::npos);
  int locStatus = -1;
  // With --noout the checker prints nothing but complaints, and 2>&1 brings those into the
  // captured text, so an accepted page gives an empty string.
  const std::string locLint = ZavRunCommand("xmllint --html --noout '" + myDir.File(myLastFile) + "' 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locLint;
  EXPECT_EQ(locLint, "");
}

TEST_F(TextureReportTest, TheToolAndTheLinksLieUnderTheDataFolder)
{
  AddTexture("terrain/small", 32, 32);
  const std::string locPage = Dump("");
  // No drive letter and no Windows program: paths below the folder the page
  // is written to.
  EXPECT_NE(locPage.find("'\"DDSTools/nvdxt2\" -rel_scale 0.5, 0.5"), std::string::npos) << locPage;
  EXPECT_NE(locPage.find("ddsResizeDown('terrain/small.dds', 'dxt3', "), std::string::npos);
  EXPECT_NE(locPage.find("<img src=\"DDSTools/misc/50Resize.png\""), std::string::npos);
  EXPECT_NE(locPage.find("<a href=\"terrain/small.psd\">"), std::string::npos);
  // The pattern also hits the "p:/" of a web address, so the page may hold no absolute link of
  // that kind either.
  EXPECT_EQ(std::regex_search(locPage, std::regex("[A-Za-z]:/|\\.exe")), false);
}

TEST_F(TextureReportTest, ProfileHidesByPatternAndSide)
{
  AddTexture("terrain/small", 32, 32);
  AddTexture("terrain/big", 512, 256);
  AddTexture("ui/button", 64, 64);
  // The system's text files end their lines with CR LF.
  std::ofstream("tex_usage.cfg", std::ios::binary)
    << "profile other\r\nnot terrain/\r\nprofile small\r\nnot ui/\r\n< 256\r\nprofile late\r\n";
  // Only the lines of the named profile count. "not ui/" drops the button and "< 256" drops the
  // 512 x 256 texture; had "not terrain/" from the profile before it applied too, nothing would be
  // left.
  EXPECT_EQ(Rows(Dump("small")), std::vector<std::string>{"terrain/small"});
  // Without a profile nothing is filtered; an unknown one leaves the defaults.
  EXPECT_EQ(Rows(Dump("")).size(), 3u);
  EXPECT_EQ(Rows(Dump("nosuchprofile")).size(), 3u);
}

TEST_F(TextureReportTest, FilterMatch)
{
  KR_TextureUsageFilter locFilter;
  std::ofstream("tex_usage.cfg", std::ios::binary)
    << "profile p\r\ninclude rock\r\nnot rock_wet\r\nDXT5\r\n> 15\r\n---\r\nnot rock\r\n";
  // The profile ends at the "---" line. If "not rock" after it were read as well, the rows
  // expected to match would be excluded.
  locFilter.Load("tex_usage.cfg", "p");
  struct Row { const char* myName; const char* myFormat; int myWidth; bool myMatch; };
  const Row locRows[] = {
    {"textures/ROCK_dry", "dxt5", 64, true},   // include patterns are case-blind
    {"textures/rock_wet", "dxt5", 64, false},  // excluded
    {"textures/sand", "dxt5", 64, false},      // not included
    {"textures/rock", "dxt1a", 64, false},     // another format
    {"textures/rock", "dxt5", 15, true},       // the minimal side is included
    {"textures/rock", "dxt5", 8, false},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locFilter.Match(locRow.myName, locRow.myFormat, locRow.myWidth, locRow.myWidth), locRow.myMatch)
      << locRow.myName << " " << locRow.myWidth;
}

TEST_F(TextureReportTest, StreamedOutTextureIsLoadedForThePageAndReleasedAgain)
{
  AddTexture("terrain/small", 32, 32);
  // Drops the device data but keeps the KR_Texture, which is the state of a texture that was
  // streamed out.
  KR_RenderD3D9::Get()->ReleaseTextureData(myTextures[0]);
  ASSERT_EQ(myTextures[0]->myRenderSpecificData, nullptr);
  const std::string locPage = Dump("tagSwapped");
  EXPECT_EQ(Rows(locPage), std::vector<std::string>{"terrain/small (swapped)"});
  // The command loads the data to describe the texture and must release it again, or a report
  // would change what is in memory. The next dump relies on this: the texture still counts as
  // swapped and is filtered out.
  EXPECT_EQ(myTextures[0]->myRenderSpecificData, nullptr);
  EXPECT_TRUE(Rows(Dump("onlyNonSwapped")).empty());
}

TEST_F(TextureReportTest, RowLinksTheModelThatUsesTheTexture)
{
  AddTexture("models/tank_skin", 64, 64);
  AddTexture("models/unused", 32, 32);
  KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory("models/tank&co.krb");
  ASSERT_NE(locModel, nullptr);
  KR_TemplateBone* locBone = new KR_TemplateBone();
  KR_TextureList locList{0, 1.0f};
  // Written in another case than the texture's own name, so the row finds its model only if names
  // are compared without regard to case.
  locList.myNames.Add(KC_String("models/TANK_SKIN"));
  locBone->myDefaultTextures.Add(locList);
  locModel->myBones.Add(locBone);
  const std::string locPage = Dump("");
  // The model has to be alive while the page is written, since the link comes from the loaded
  // templates. It is released before the checks.
  locModel->Release();
  // The used texture's row ends with a link to the model's file; the other with "-".
  const std::regex locUsed("tank_skin</a>.*<td><a href=\"MODELS/TANK&amp;CO.KRB\">krb</a></td></tr>");
  // In these patterns "." does not match a line end, so the name and the last cell must stand on
  // the same line of the page. That keeps one texture's name from being paired with another row's
  // cell.
  const std::regex locUnused("models/unused</a>.*<td>-</td></tr>");
  EXPECT_TRUE(std::regex_search(locPage, locUsed)) << locPage;
  EXPECT_TRUE(std::regex_search(locPage, locUnused));
  int locStatus = -1;
  const std::string locLint = ZavRunCommand("xmllint --html --noout '" + myDir.File(myLastFile) + "' 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locLint;
}

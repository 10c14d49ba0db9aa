// The editor paths as the dialogs read them: a folder written in quotes
// (as one with spaces must be) comes back without them, also when a tool
// assigned the quoted text after reading.
#include "zavedconfig.h"

#include "../core/zaved_facadefixture.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

  std::string ReadAll(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    std::stringstream locText;
    locText << locIn.rdbuf();
    return locText.str();
  }

  bool Insert(const std::string& aPath, const std::string& anAfter, const std::string& aText)
  {
    std::string locText = ReadAll(aPath);
    const size_t locAt = locText.find(anAfter);
    if (locAt == std::string::npos)
      return false;
    locText.insert(locAt + anAfter.size(), aText);
    ZavedFacadeFixture::Write(aPath, locText);
    return true;
  }

} // namespace

TEST(ZavedConfigPaths, AQuotedFolderIsReadWithoutItsQuotes)
{
  ASSERT_TRUE(ZavedProblemHandler::Create());
  {
    ZavedFacadeFixture locFixture;
    ASSERT_TRUE(locFixture.Build(ZavedFacadeFixture::Options()));
    ASSERT_TRUE(Insert("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                       "\tTEXT myTextureDir\n\tTEXT myImageNotFoundReplacement\n"));
    ASSERT_TRUE(Insert("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                       "\tmyTextureDir \"ground pics\"\n"));
    ASSERT_TRUE(ZavedConfig::Create("editordata/zaved/zaved.velm"));

    EXPECT_STREQ(ZavedConfig::GetZavedPath("myTextureDir"), "ground pics");
    EXPECT_EQ(ZavedConfig::GetZavedPathText("myTextureDir"), KC_String("ground pics"));
    EXPECT_EQ(ZavedConfig::GetZavedPathText("myMapBaseDir"), KC_String("maps"));
    VelmType* locPaths = ZavedConfig::GetInstance()->GetZavedPaths();
    ASSERT_NE(locPaths, nullptr);
    ASSERT_TRUE(locPaths->FindMember("myImageNotFoundReplacement")->Assign("\"missing.tga\""));
    EXPECT_EQ(ZavedConfig::GetZavedPathText("myImageNotFoundReplacement"), KC_String("missing.tga"));
    EXPECT_TRUE(ZavedConfig::GetZavedPathText("myNoSuchFolder").IsEmpty());
    ZavedConfig::Destroy();
  }
  // Without a configuration the paths are empty, not a crash.
  EXPECT_TRUE(ZavedConfig::GetZavedPathText("myTextureDir").IsEmpty());
  ZavedProblemHandler::Destroy();
}

// The tool windows' button pictures: the starter set holds every bitmap the
// tool palette names, at 32 x 32 with magenta where it is transparent, and
// the three pictures of a button differ; a data folder without a picture, or
// with one of the wrong size, gets the drawn glyph, and a picture that is
// there is what the button shows.
#include "toolbarbitmaps.h"

#include "kc_imagefactory.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
  // The palette's buttons and the path-map pop-out's choices, as normal /
  // hot / checked bitmap numbers.
  const int locButtons[][3] = {
    {1061, 1147, 1230}, {1062, 1146, 1151}, {1087, 1134, 1162}, {1063, 1144, 1176}, {1064, 1148, 1166},
    {1088, 1136, 1167}, {1090, 1138, 1169}, {1106, 1145, 1171}, {1091, 1139, 1170}, {1089, 1137, 1168},
    {1066, 1150, 1164}, {1096, 1135, 1163}, {1251, 1250, 1249}, {1248, 1247, 1246}, {1067, 1149, 1158},
    {1086, 1133, 1165}, {1092, 1143, 1175}, {1093, 1142, 1174}, {1095, 1140, 1172}, {1094, 1141, 1173},
    {1254, 1253, 1252}, {1257, 1256, 1255}, {1260, 1259, 1258}, {1262, 1263, 1261}};

  // The program's image loaders, and a data folder as the current folder,
  // as the editor has them while its windows are made.
  class CurrentFolder
  {
  public:
    explicit CurrentFolder(const std::string& aFolder) : myOld(std::filesystem::current_path())
    {
      KC_ImageFactory::Create();
      std::filesystem::current_path(aFolder);
    }
    ~CurrentFolder()
    {
      std::filesystem::current_path(myOld);
      KC_ImageFactory::Destroy();
    }

  private:
    std::filesystem::path myOld;
  };

  // An uncompressed 24-bit TGA, rows top first, of one colour with a
  // different first pixel.
  void locWriteTga(const std::string& aPath, int aWidth, int aHeight, uint32_t aColour, uint32_t aFirst)
  {
    std::string locBytes(18, '\0');
    locBytes[2] = 2;
    locBytes[12] = char(aWidth & 0xFF), locBytes[13] = char(aWidth >> 8);
    locBytes[14] = char(aHeight & 0xFF), locBytes[15] = char(aHeight >> 8);
    locBytes[16] = 24;
    locBytes[17] = 0x20;
    for (int i = 0; i < aWidth * aHeight; ++i)
    {
      const uint32_t c = i == 0 ? aFirst : aColour;
      locBytes += char(c & 0xFF), locBytes += char((c >> 8) & 0xFF), locBytes += char((c >> 16) & 0xFF);
    }
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
    std::ofstream(aPath, std::ios::binary) << locBytes;
  }
}

TEST(ToolbarBitmaps, TheStarterSetHasEveryPaletteBitmapAndTheStatesDiffer)
{
  const char* locData = getenv("ZAV_STARTER_DATA_DIR");
  ASSERT_TRUE(locData && std::filesystem::is_directory(locData)) << "the starter data set is not built";
  CurrentFolder locHere(locData);
  for (const auto& locButton : locButtons)
  {
    std::vector<uint32_t> locStates[3];
    for (int s = 0; s < 3; ++s)
    {
      locStates[s] = ToolbarBitmaps::Load(locButton[s], ToolbarBitmaps::SIZE, ToolbarBitmaps::SIZE);
      ASSERT_EQ(locStates[s].size(), size_t(ToolbarBitmaps::SIZE * ToolbarBitmaps::SIZE)) << locButton[s];
      // The rounded corners are transparent, the middle is not.
      EXPECT_EQ(locStates[s][0], uint32_t(ToolbarBitmaps::TRANSPARENT)) << locButton[s];
      EXPECT_NE(locStates[s][16 * ToolbarBitmaps::SIZE + 16], uint32_t(ToolbarBitmaps::TRANSPARENT)) << locButton[s];
      EXPECT_EQ(ToolbarBitmaps::Make(locButton[s]), locStates[s]) << locButton[s];
      EXPECT_NE(ToolbarBitmaps::Make(locButton[s]), ToolbarBitmaps::Draw(locButton[s])) << locButton[s];
    }
    EXPECT_NE(locStates[0], locStates[1]) << locButton[0];
    EXPECT_NE(locStates[0], locStates[2]) << locButton[0];
    EXPECT_NE(locStates[1], locStates[2]) << locButton[0];
  }
  // The pictures of different tools differ.
  EXPECT_NE(ToolbarBitmaps::Load(1088, 32, 32), ToolbarBitmaps::Load(1106, 32, 32));
}

TEST(ToolbarBitmaps, AMissingOrMisfitPictureGivesTheDrawnGlyph)
{
  ZavTempDir locDir;
  CurrentFolder locHere(locDir.Path());
  EXPECT_TRUE(ToolbarBitmaps::Load(1061, 32, 32).empty());
  EXPECT_EQ(ToolbarBitmaps::Make(1061), ToolbarBitmaps::Draw(1061));
  locWriteTga("editordata/zaved/bitmaps/1061.tga", 16, 16, 0x336699, 0xFF00FF);
  EXPECT_TRUE(ToolbarBitmaps::Load(1061, 32, 32).empty());
  EXPECT_EQ(ToolbarBitmaps::Make(1061), ToolbarBitmaps::Draw(1061));
  locWriteTga("editordata/zaved/bitmaps/1061.tga", 32, 32, 0x336699, 0xFF00FF);
  const std::vector<uint32_t> locPicture = ToolbarBitmaps::Make(1061);
  ASSERT_EQ(locPicture.size(), 32u * 32u);
  EXPECT_EQ(locPicture[0], 0xFF00FFu);
  EXPECT_EQ(locPicture[1], 0x336699u);
  EXPECT_EQ(locPicture[32 * 32 - 1], 0x336699u);
}

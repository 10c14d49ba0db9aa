/*
 * Feeds command lines to the KC_CommandLine singleton and reads back the option records, both as a
 * whole list and through the typed queries. Parsing skips the program path, lowers the case and
 * keeps at most 255 characters. Create does nothing to an object that already exists, so each new
 * text needs a Destroy first. The fixture does that around every test and the table loop does it
 * after every row.
 */
#include "kc_commandline.h"

#include "os_process.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
  // The records as "name" (no value) or "name=value", in order.
  std::vector<std::string> locRecords()
  {
    std::vector<std::string> locOut;
    for (int i = 0; i < KC_CommandLine::GetOptionCount(); ++i)
    {
      std::string locRecord = KC_CommandLine::GetOptionName(i);
      // A null value means the option had none and gives "name"; an empty value gives "name=". The
      // table relies on this difference.
      if (const char* locValue = KC_CommandLine::GetOptionValue(i))
        locRecord += std::string("=") + locValue;
      locOut.push_back(locRecord);
    }
    return locOut;
  }

  class KC_CommandLineTest : public ::testing::Test
  {
  protected:
    // Destroy on both sides keeps options from leaking between this test and any other that uses
    // the singleton.
    void SetUp() override { KC_CommandLine::Destroy(); }
    void TearDown() override { KC_CommandLine::Destroy(); }
  };

  std::string locLongLine()
  {
    // 15 characters, then an option whose name runs past character 255, then
    // one that lies wholly beyond it.
    return "zaved -first 1 -long" + std::string(300, 'a') + " -late";
  }
}

TEST_F(KC_CommandLineTest, ParsesTheTable)
{
  const std::string locLong = locLongLine();
  // Each row holds a text and the records it must give. A name ends at one blank, so with two
  // blanks before x the value is empty and x is dropped as a stray word. In the last row 20
  // characters come before the run of a's, so 255 - 20 = 235 of them survive the cut.
  struct
  {
    std::string myText;
    std::vector<std::string> myRecords;
  } const locCases[] = {
    {"zaved", {}},
    {"zaved.exe map editor", {}},
    {"zaved -DX9 -nosound", {"dx9", "nosound"}},
    {"zaved -nosound -soundaffinity 2", {"nosound", "soundaffinity=2"}},
    {"zaved -NoSound -SoundAffinity 2", {"nosound", "soundaffinity=2"}},
    {"zaved -map \"My Maps\\Big-Map One\" -dx10", {"map=my maps\\big-map one", "dx10"}},
    {"zaved -map \"\" -dx10", {"map=", "dx10"}},
    {"zaved -\"Quoted Name\" 3", {"quoted name=3"}},
    {"zaved -map  x", {"map="}},
    {"zaved -Path C:\\Data\\Maps", {"path=c:\\data\\maps"}},
    {"zaved -a 1 stray words -b", {"a=1", "b"}},
    {"zaved -a 1 -a 2", {"a=1", "a=2"}},
    {"zaved - -x", {"x"}},
    // A blank after the last option ends its name; the end of the line then
    // ends an empty value.
    {"zaved -nosound ", {"nosound="}},
    {"zaved -nosound   ", {"nosound="}},
    {"zaved -dx9 -nosound ", {"dx9", "nosound="}},
    {"zaved -unclosed \"a b", {"unclosed=a b"}},
    // The program's own path is never read as options, whatever it holds.
    {"\"/opt/Zav Tools/map-editor/zaved\" -nosound", {"nosound"}},
    {"\"/opt/Zav Tools/map-editor/zaved\"", {}},
    {"\"C:\\Program Files\\Korv-Ed\\ZAVEd.exe\" -DX9 -velmlog", {"dx9", "velmlog"}},
    {"/opt/zav-tools/zaved -x", {"x"}},
    {"/opt/zav-tools/zaved", {}},
    {locLong, {"first=1", "long" + std::string(255 - 20, 'a')}},
  };
  for (const auto& locCase : locCases)
  {
    ASSERT_TRUE(KC_CommandLine::Create(locCase.myText.c_str()));
    EXPECT_EQ(locRecords(), locCase.myRecords) << locCase.myText;
    KC_CommandLine::Destroy();
  }
}

TEST_F(KC_CommandLineTest, ValuesAndQueries)
{
  ASSERT_TRUE(KC_CommandLine::Create("zaved -nosound -soundaffinity 2 -scale 0.5 -map \"Big Map\""));
  EXPECT_TRUE(KC_CommandLine::IsPresent("nosound"));
  // Queries compare case exactly while parsed names are stored in lower case, so callers must ask
  // in lower case.
  EXPECT_FALSE(KC_CommandLine::IsPresent("NoSound"));
  EXPECT_FALSE(KC_CommandLine::IsPresent("sound"));

  int locInt = -1;
  EXPECT_TRUE(KC_CommandLine::GetIntValue("soundaffinity", &locInt));
  EXPECT_EQ(locInt, 2);
  locInt = -1;
  // An option without a value makes the query fail and leaves the caller's variable as it was.
  EXPECT_FALSE(KC_CommandLine::GetIntValue("nosound", &locInt));
  EXPECT_EQ(locInt, -1);
  float locFloat = 0.0f;
  EXPECT_TRUE(KC_CommandLine::GetFloatValue("scale", &locFloat));
  EXPECT_FLOAT_EQ(locFloat, 0.5f);
  const char* locText = nullptr;
  EXPECT_TRUE(KC_CommandLine::GetStringValue("map", &locText));
  EXPECT_STREQ(locText, "big map");
  char* locMutable = nullptr;
  EXPECT_TRUE(KC_CommandLine::GetStringValue("map", &locMutable));
  // Both overloads hand out the same stored text, not a copy each.
  EXPECT_EQ(locMutable, locText);
  EXPECT_FALSE(KC_CommandLine::GetStringValue("missing", &locText));

  // Unlike parsed options, added ones keep their case in both name and value.
  EXPECT_TRUE(KC_CommandLine::AddOption("Extra", "Value"));
  EXPECT_TRUE(KC_CommandLine::IsPresent("Extra"));
  EXPECT_TRUE(KC_CommandLine::GetStringValue("Extra", &locText));
  EXPECT_STREQ(locText, "Value");
  // A name that is already present is refused, whereas a parsed line may hold the same name twice.
  EXPECT_FALSE(KC_CommandLine::AddOption("nosound", "x"));
  // A null value adds a bare flag: present, but with no string to fetch.
  EXPECT_TRUE(KC_CommandLine::AddOption("flag", nullptr));
  EXPECT_FALSE(KC_CommandLine::GetStringValue("flag", &locText));
  EXPECT_TRUE(KC_CommandLine::IsPresent("flag"));

  // A second Create keeps the first command line.
  EXPECT_TRUE(KC_CommandLine::Create("zaved -other"));
  EXPECT_FALSE(KC_CommandLine::IsPresent("other"));
  EXPECT_TRUE(KC_CommandLine::IsPresent("nosound"));
}

TEST_F(KC_CommandLineTest, QueriesWithoutTheObjectFindNothing)
{
  EXPECT_FALSE(KC_CommandLine::IsPresent("nosound"));
  int locValue = 7;
  // Without an object the queries return false and do not touch the output.
  EXPECT_FALSE(KC_CommandLine::GetIntValue("x", &locValue));
  EXPECT_EQ(locValue, 7);
  EXPECT_FALSE(KC_CommandLine::AddOption("x", nullptr));
  EXPECT_STREQ(KC_CommandLine::GetText(), "");
  EXPECT_EQ(KC_CommandLine::GetOptionCount(), 0);
  EXPECT_EQ(KC_CommandLine::GetInstance(), nullptr);
}

TEST_F(KC_CommandLineTest, KeepsTheFirst255CharactersInLowerCase)
{
  const std::string locLong = locLongLine();
  ASSERT_TRUE(KC_CommandLine::Create(locLong.c_str()));
  // The sample line is already in lower case, so cutting it is enough to get the expected text.
  EXPECT_EQ(std::string(KC_CommandLine::GetText()), locLong.substr(0, 255));
  EXPECT_FALSE(KC_CommandLine::IsPresent("late"));
}

TEST_F(KC_CommandLineTest, ReadsTheProcessCommandLine)
{
  ASSERT_TRUE(KC_CommandLine::Create());
  // The expected text gets the same cut and lower-casing as the parser applies, since the path and
  // arguments of the test run are not known beforehand.
  std::string locExpected = OS_GetProcessCommandLine().substr(0, 255);
  for (char& locChar : locExpected)
    locChar = char(tolower((unsigned char)locChar));
  // The cast in the loop above matters for bytes over 127: tolower is undefined for negative
  // values other than EOF.
  EXPECT_EQ(std::string(KC_CommandLine::GetText()), locExpected);
  EXPECT_NE(KC_CommandLine::GetInstance(), nullptr);
}

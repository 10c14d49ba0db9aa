// The editor's configuration file as start-up reads it: the setting that
// chooses where the game archives are mounted from, line by line (CR LF
// ends, as the file layer's line reader takes them; case, comments, blanks
// around, the last line that matches).
#include "czavedapp_services.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(ZavedAppServices, TheOverrideRetailSettingOfTheConfigurationFile)
{
  const struct
  {
    const char* myCase;
    const char* myText; // null: no file
    int myValue;
  } locRows[] = {
    {"no file keeps the default", nullptr, 1},
    {"an empty file", "", 1},
    {"a zero mounts from the install path", "override_retail: 0\r\n", 0},
    {"in capitals", "OVERRIDE_RETAIL: 0\r\n", 0},
    {"blanks and tabs around the line", "  \toverride_retail: 0\t \r\n", 0},
    {"a comment is no setting", "# override_retail: 0\r\n", 1},
    {"the last match wins", "override_retail: 0\r\nother: 4\r\n\r\noverride_retail: 2\r\n", 2},
    {"without its colon it is no match", "override_retail 0\r\n", 1},
    {"the last line without its line end", "# first\r\noverride_retail: 0", 0},
  };
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  for (const auto& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    std::filesystem::remove_all("editordata");
    if (r.myText)
    {
      std::filesystem::create_directories("editordata/zaved");
      std::ofstream(std::string("editordata/zaved/zavedconfig.ini"), std::ios::binary) << r.myText;
    }
    EXPECT_EQ(ZavedAppServices::ReadOverrideRetail(), r.myValue);
  }
  std::filesystem::current_path(locOld);
}

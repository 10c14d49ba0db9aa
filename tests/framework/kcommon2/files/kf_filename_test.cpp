// The check of names from data that become parts of paths, and the plain form
// of a name that fails it.
#include "kf_filename.h"

#include <gtest/gtest.h>

#include <string>

TEST(KF_FileName, OnlyANameThatStaysInItsFolderIsBare)
{
  const struct
  {
    const char* myName;
    bool myBareFlag;
  } locCases[] = {
    {"team1_starting_deployment_area_mask.tga", true},
    {"Command Point 1", true},          // blanks are the caller's business
    {"ProcTex3_1.tga", true},
    {".hidden", true},                  // a dot at the start leads nowhere
    {"", false},
    {".", false},
    {"..", false},
    {"../../../X", false},              // climbs out through separators
    {"..\\..\\..\\X", false},           // the other separator
    {"a..b", false},                    // no ".." at all
    {"/etc/passwd", false},             // absolute
    {"C:evil", false},                  // a drive
    {"maps/M", false},
    {"line\nbreak", false},
    {"tab\tname", false},
    {"del\x7f", false},
  };
  for (const auto& c : locCases)
  {
    EXPECT_EQ(KF_IsBareFileName(c.myName), c.myBareFlag) << c.myName;
    EXPECT_EQ(KF_GetFileNameFault(c.myName) == nullptr, c.myBareFlag) << c.myName;
  }
  EXPECT_FALSE(KF_IsBareFileName(nullptr));
  EXPECT_STREQ(KF_GetFileNameFault("a/b"), "holds a folder separator");
  EXPECT_STREQ(KF_GetFileNameFault("../x"), "holds \"..\"");
}

TEST(KF_FileName, ThePlainFormOfAnyNameIsBare)
{
  const struct
  {
    const char* myName;
    const char* myPlain;
  } locCases[] = {
    {"grass", "grass"},
    {"../../up here", "____up here"},
    {"..\\..\\X", "____X"},
    {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
    {"line\nbreak", "line_break"},
    {"", "_"},
    {".", "_"},
    {"...", "_."},
  };
  for (const auto& c : locCases)
  {
    const KC_String locPlain = KF_MakeBareFileName(c.myName);
    EXPECT_STREQ(locPlain.GetString(), c.myPlain) << c.myName;
    EXPECT_TRUE(KF_IsBareFileName(locPlain)) << c.myName;
  }
}

TEST(KF_FileName, DataSetPathsStayRelativeAndInside)
{
  const struct
  {
    const char* myPath;
    bool myInside;
  } locCases[] = {
    {"models/tank.krb", true},
    {"scripts\\mission.py", true},
    {"a..b/c", true},          // ".." only as a whole part
    {"..hidden/x", true},
    {"../x", false},
    {"models/../../x", false},
    {"models\\..\\x", false},
    {"x/..", false},
    {"/etc/passwd", false},
    {"\\share\\x", false},
    {"c:models/x", false},
    {"", false},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(KF_IsDataSetPath(c.myPath, 255), c.myInside) << c.myPath;
  EXPECT_FALSE(KF_IsDataSetPath(nullptr, 255));
  const std::string locLong(255, 'a');
  EXPECT_FALSE(KF_IsDataSetPath(locLong.c_str(), 255));
  EXPECT_TRUE(KF_IsDataSetPath(locLong.c_str() + 1, 255));
}

// The window-placement persistor and the shared text and angle routines.
#include "zavedpersistor.h"

#include "edc_guipersister.h"
#include "kf_file.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

// Runs the persistor through one create-to-destroy cycle, then checks the free text and angle
// routines against fixed inputs. The persistor is reached through a global instance, so its test
// ends by destroying it; the others need none. The line reader gets a real temporary file, since
// successive calls continue from where the last one stopped.
TEST(ZavedPersistor, OwnsOneGuiPersisterUnderItsName)
{
  ZavedPersistor* p = ZavedPersistor::Create("SOFTWARE\\Korvane\\ZAVEdPersistorTest");
  ASSERT_TRUE(p);
  EXPECT_EQ(ZavedPersistor::GetInstance(), p);
  EXPECT_STREQ(p->GetName(), "SOFTWARE\\Korvane\\ZAVEdPersistorTest");
  EXPECT_TRUE(p->GetGuiPersister());
  ZavedPersistor::Destroy();
}

TEST(ZavedText, TrimWhitespace)
{
  const struct
  {
    const char* myIn;
    const char* myOut;
  } locRows[] = {
    {"\t a b \n", "a b"},
    {"  ", ""},
    {"", ""},
    {"x\r\n", "x\r"},  // carriage returns stay
    {"\r x", "\r x"},
  };
  for (const auto& r : locRows)
  {
    // Trimming happens in place, so each literal is copied into writable memory first.
    char locBuffer[64];
    strcpy(locBuffer, r.myIn);
    TrimWhitespace(locBuffer);
    EXPECT_STREQ(locBuffer, r.myOut) << r.myIn;
  }
}

TEST(ZavedText, ReadConfigLineSkipsCommentsAndEmptyLines)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("shader.txt");
  {
    // Binary mode writes the \r\n pairs unchanged on every platform.
    std::ofstream locOut(locPath, std::ios::binary);
    locOut << "# a comment\r\n\r\nmode: blend\r\n  " << std::string(300, 'x') << "\n";
  }
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  char locLine[256];
  ASSERT_TRUE(ReadConfigLine(locLine, locFile));
  EXPECT_STREQ(locLine, "mode: blend");
  // A long line comes in pieces of 254 characters, each trimmed: the two
  // blanks and 252 x, then the other 48.
  ASSERT_TRUE(ReadConfigLine(locLine, locFile));
  EXPECT_EQ(strlen(locLine), 252u);
  ASSERT_TRUE(ReadConfigLine(locLine, locFile));
  EXPECT_EQ(strlen(locLine), 48u);
  // At the end of the file the call fails and also empties the buffer.
  EXPECT_FALSE(ReadConfigLine(locLine, locFile));
  EXPECT_STREQ(locLine, "");
}

TEST(ZavedAngles, HeadingAndPitch)
{
  EXPECT_FLOAT_EQ(GetHeadingAngle(0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(GetHeadingAngle(1.0f, 0.0f), 1.5707964f);
  // Headings to the negative x side wrap to positive: -1.5707964 + 6.2831855 = 4.712389.
  EXPECT_FLOAT_EQ(GetHeadingAngle(-1.0f, 0.0f), 6.2831855f - 1.5707964f);
  EXPECT_FLOAT_EQ(GetHeadingAngle(0.0f, 0.0f), 1.5707964f);
  EXPECT_FLOAT_EQ(GetPitchAngle(0.0f, -1.0f, 0.0f), 0.0f);  // straight down: no horizontal part
  EXPECT_FLOAT_EQ(GetPitchAngle(1.0f, -1.0f, 0.0f), 0.7853982f);
  EXPECT_FLOAT_EQ(GetPitchAngle(1.0f, 1.0f, 0.0f), -0.7853982f);
  // The plain arctangent of 100 / 0.001 is about 1.570786; the expected value is 89 degrees, the
  // cap for steep pitches.
  EXPECT_FLOAT_EQ(GetPitchAngle(0.001f, -100.0f, 0.0f), 1.553343f);
}

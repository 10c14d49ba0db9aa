/*
 * Checks the bitmap writer from three sides: its size arithmetic and exact header bytes, its
 * refusal of 32-bit images, and a reading by Pillow of a file it saved. The pictures come from
 * MakePattern, and the saver's output is compared with the image's own bytes. The Pillow test
 * skips itself where that library is not installed.
 */
#include "kc_bmpsaver.h"

#include "kc_image.h"
#include "kc_imagetestutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kcimagetest;

TEST(KC_BMPSaver, RowsArePaddedToFourBytes)
{
  struct Case
  {
    unsigned myWidth;
    unsigned myRowSize;
  };
  // A row is three bytes per pixel rounded up to a multiple of four: 5 pixels are 15 bytes, stored
  // as 16, while 4 pixels are 12 and need no padding.
  const Case locCases[] = {{1, 4}, {3, 12}, {4, 12}, {5, 16}, {128, 384}};
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(KC_BMPSaver::GetRowSize(locCase.myWidth), locCase.myRowSize);
    EXPECT_EQ(KC_BMPSaver::GetFileSize(locCase.myWidth, 7), locCase.myRowSize * 7 + 54);
  }
  std::unique_ptr<KC_Image> locImage(MakePattern(24, 3, 2));
  KC_BMPSaver locSaver;
  unsigned char* locBuffer = nullptr;
  unsigned locSize = 0;
  ASSERT_TRUE(locSaver.SaveToBuffer(*locImage, &locBuffer, &locSize));
  // Takes the buffer over before the next ASSERT, which would leave the test at once and leak it.
  std::unique_ptr<unsigned char[]> locOwned(locBuffer);
  ASSERT_EQ(locSize, 12u * 2 + 54);
  EXPECT_EQ(locBuffer[0], 'B');
  EXPECT_EQ(locBuffer[1], 'M');
  // Low byte of the file size: two rows of 12 bytes plus the 54 header bytes.
  EXPECT_EQ(locBuffer[2], 78);
  EXPECT_EQ(locBuffer[10], 54);
  EXPECT_EQ(locBuffer[14], 40);
  EXPECT_EQ(locBuffer[18], 3);
  EXPECT_EQ(locBuffer[22], 2);
  EXPECT_EQ(locBuffer[28], 24);
  // Rows as the image holds them, each followed by three zero bytes.
  EXPECT_EQ(0, memcmp(locBuffer + 54, locImage->GetData(), 9));
  EXPECT_EQ(0, memcmp(locBuffer + 63, "\0\0\0", 3));
  EXPECT_EQ(0, memcmp(locBuffer + 66, locImage->GetData() + 9, 9));
}

TEST(KC_BMPSaver, OnlyTwentyFourBits)
{
  ZavTempDir locDir;
  KC_BMPSaver locSaver;
  std::unique_ptr<KC_Image> locImage(MakePattern(32, 3, 2));
  EXPECT_FALSE(locSaver.Save(locDir.File("a.bmp").c_str(), *locImage, nullptr));
  // The refusal must come before the file is created, since the last check finds none on disk.
  EXPECT_EQ(locSaver.GetLastError(), 3);
  unsigned char* locBuffer = nullptr;
  EXPECT_FALSE(locSaver.SaveToBuffer(*locImage, &locBuffer, nullptr));
  EXPECT_FALSE(FileExists(locDir.File("a.bmp")));
}

TEST(KC_BMPSaver, PillowReadsTheFile)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  std::unique_ptr<KC_Image> locImage(MakePattern(24, 5, 3));
  KC_BMPSaver locSaver;
  const std::string locPath = locDir.File("folder/shot.bmp");
  ASSERT_TRUE(locSaver.Save(locPath.c_str(), *locImage, nullptr));
  EXPECT_EQ(locSaver.GetLastError(), 0);
  ASSERT_EQ(RunPython(locDir.Path(), PillowDumpScript(), locPath + " " + locPath + ".rgba"), 0);
  // The first image row is the bitmap's bottom row, bytes not reordered: an
  // upright picture in the usual order is the image flipped and reversed.
  std::unique_ptr<KC_Image> locUpright(KC_Image::CreateImage(*locImage));
  locUpright->FlipVertical();
  locUpright->ReverseChannelOrder();
  EXPECT_EQ(ReadAll(locPath + ".rgba"), ToRgba(*locUpright));
}

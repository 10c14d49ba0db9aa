#include "kc_rawloader.h"

#include "kc_image.h"
#include "kc_imagestream.h"
#include "kc_imagetestutil.h"
#include "kc_r32loader.h"
#include "kc_r32saver.h"
#include "kc_rawsaver.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kcimagetest;

TEST(KC_RAWLoader, ReadsTheBufferAsTheCallerDescribesIt)
{
  ZavTempDir locDir;
  for (int locDepth : {8, 16, 24, 32})
  {
    SCOPED_TRACE(locDepth);
    std::unique_ptr<KC_Image> locImage(MakePattern(locDepth, 9, 4, (uint32_t)locDepth));
    const std::string locPath = locDir.File("a" + std::to_string(locDepth) + ".raw");
    KC_RAWSaver locSaver;
    ASSERT_TRUE(locSaver.Save(locPath.c_str(), *locImage, nullptr));
    const std::vector<uint8_t> locFile = ReadAll(locPath);
    EXPECT_EQ(locFile, std::vector<uint8_t>(locImage->GetData(), locImage->GetData() + locImage->GetDataSize()));
    KC_RAWLoader locLoader;
    std::unique_ptr<KC_Image> locBack(locLoader.Load(locPath.c_str(), locDepth, 9, 4, -1, -1, -1, -1));
    ASSERT_NE(locBack, nullptr);
    EXPECT_TRUE(SamePixels(*locBack, *locImage));
    EXPECT_EQ(locLoader.GetLastError(), 0);
  }
}

TEST(KC_RAWLoader, MissingOrWrongArguments)
{
  ZavTempDir locDir;
  ASSERT_TRUE(WriteAll(locDir.File("h.raw"), std::vector<uint8_t>(100, 7)));
  const std::string locPath = locDir.File("h.raw");
  struct Case
  {
    int myDepth, myWidth, myHeight;
    int myError;
  };
  const Case locCases[] = {
    {-1, 5, 5, 5}, {8, -1, 5, 5}, {8, 5, -1, 5}, {12, 5, 5, 6},
    {8, 11, 10, 2},  // one byte short: truncated files are refused
    {32, 70000, 70000, 7},
  };
  KC_RAWLoader locLoader;
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(locLoader.Load(locPath.c_str(), locCase.myDepth, locCase.myWidth, locCase.myHeight, -1, -1, -1, -1),
              nullptr);
    EXPECT_EQ(locLoader.GetLastError(), locCase.myError) << locCase.myDepth << " " << locCase.myWidth;
  }
  std::unique_ptr<KC_Image> locFits(locLoader.Load(locPath.c_str(), 8, 10, 10, -1, -1, -1, -1));
  ASSERT_NE(locFits, nullptr);
  EXPECT_EQ(locFits->GetData()[99], 7);
  EXPECT_EQ(locLoader.Load(locDir.File("none.raw").c_str(), 8, 1, 1, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 1);
}

TEST(KC_R32Loader, FloatHeightsWithoutConversion)
{
  ZavTempDir locDir;
  const float locHeights[6] = {0.0f, 1.5f, -2.25f, 1000.0f, 3.0e-5f, 7.0f};
  std::vector<uint8_t> locBytes(sizeof(locHeights));
  memcpy(locBytes.data(), locHeights, sizeof(locHeights));
  ASSERT_TRUE(WriteAll(locDir.File("h.r32"), locBytes));
  KC_R32Loader locLoader;
  // The depth argument is ignored: always 32.
  std::unique_ptr<KC_Image> locImage(locLoader.Load(locDir.File("h.r32").c_str(), 8, 3, 2, -1, -1, -1, -1));
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(locImage->GetBitDepth(), 32u);
  float locBack[6];
  memcpy(locBack, locImage->GetData(), sizeof(locBack));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(locBack[i], locHeights[i]);
  // And back out: the same bytes.
  KC_R32Saver locSaver;
  ASSERT_TRUE(locSaver.Save(locDir.File("copy.r32").c_str(), *locImage, nullptr));
  EXPECT_EQ(ReadAll(locDir.File("copy.r32")), locBytes);
  std::unique_ptr<KC_Image> locRgb(MakePattern(24, 3, 2));
  EXPECT_FALSE(locSaver.Save(locDir.File("rgb.r32").c_str(), *locRgb, nullptr));
  EXPECT_EQ(locSaver.GetLastError(), 3);
  EXPECT_EQ(locLoader.Load(locDir.File("h.r32").c_str(), -1, -1, 2, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 5);
  EXPECT_EQ(locLoader.Load(locDir.File("h.r32").c_str(), -1, 4, 2, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 2);
}

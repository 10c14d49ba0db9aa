/*
 * Round-trips headerless pixel files through the RAW and R32 savers and loaders inside a temporary
 * folder per test. The files carry no header, so the caller passes depth, width and height to
 * Load, and a null result is followed by a check of GetLastError. The refusal tests use data of
 * known length to tell wrong arguments from short files. The last test gives the saved files to
 * Python, so that the layout is judged by a reader outside this code.
 */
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
  // The depth also seeds the pattern. At 24 bits a 9-pixel row is 27 bytes, so row padding added
  // by either the saver or the loader would shift the later rows and show up.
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
  // Error 5 is a missing argument (-1), 6 a depth that is not supported. 11 x 10 at 8 bits needs
  // 110 bytes and the file has 100, hence 2. 70000 x 70000 x 4 bytes is 19.6 billion, which does
  // not fit in 32 bits; it must report 7 although the file is also too short.
  const Case locCases[] = {
    {-1, 5, 5, 5}, {8, -1, 5, 5}, {8, 5, -1, 5}, {12, 5, 5, 6},
    {8, 11, 10, 2},  // one byte short: truncated files are refused
    {32, 70000, 70000, 7},
  };
  // One loader serves all the cases, so each failure has to replace the code of the one before,
  // and the good load further down must work after failures.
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
  // Copying raw bytes keeps the exact bit patterns, which is why the floats can later be compared
  // with plain equality.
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
  // A depth of -1 is accepted here, so the 5 comes from the missing width. In the next call 4 x 2
  // floats need 32 bytes and the file holds 24, hence 2.
  EXPECT_EQ(locLoader.Load(locDir.File("h.r32").c_str(), -1, -1, 2, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 5);
  EXPECT_EQ(locLoader.Load(locDir.File("h.r32").c_str(), -1, 4, 2, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 2);
}

TEST(KC_RAWSaver, PillowAndNumpyReadTheBuffers)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  // Headerless files: the reader is told the size and the layout (grey,
  // red-green-blue, alpha-red-green-blue, or 32-bit floats).
  const char* locScript = "import sys\n"
                          "import numpy\n"
                          "from PIL import Image\n"
                          "path, mode, raw, w, h, out = sys.argv[1:7]\n"
                          "data = open(path, 'rb').read()\n"
                          "if mode == 'F':\n"
                          "    a = numpy.frombuffer(data, dtype='<f4').reshape(int(h), int(w))\n"
                          "    open(out, 'w').write(' '.join(repr(float(v)) for v in a.flat))\n"
                          "else:\n"
                          "    im = Image.frombytes(mode, (int(w), int(h)), data, 'raw', raw)\n"
                          "    open(out, 'wb').write(im.convert('RGBA').tobytes())\n";
  struct Case
  {
    int myDepth;
    const char* myMode;
    const char* myRawMode;
  };
  // The raw mode tells Pillow the byte order in the file: ARGB means that alpha comes first at 32
  // bits.
  const Case locCases[] = {{8, "L", "L"}, {24, "RGB", "RGB"}, {32, "RGBA", "ARGB"}};
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myDepth);
    std::unique_ptr<KC_Image> locImage(MakePattern(locCase.myDepth, 13, 7, 5));
    const std::string locPath = locDir.File("p" + std::to_string(locCase.myDepth) + ".raw");
    KC_RAWSaver locSaver;
    ASSERT_TRUE(locSaver.Save(locPath.c_str(), *locImage, nullptr));
    ASSERT_EQ(RunPython(locDir.Path(), locScript,
                        locPath + " " + locCase.myMode + " " + locCase.myRawMode + " 13 7 " + locPath + ".rgba"),
              0);
    EXPECT_EQ(ReadAll(locPath + ".rgba"), ToRgba(*locImage));
  }

  // R32: the floats numpy reads are the heights we wrote.
  const float locHeights[6] = {0.0f, 0.5f, -2.25f, 1000.0f, 3.0e-5f, 1.0f};
  std::unique_ptr<KC_Image> locFloats(KC_Image::CreateImage(32, 3, 2));
  ASSERT_NE(locFloats, nullptr);
  memcpy(locFloats->GetData(), locHeights, sizeof(locHeights));
  KC_R32Saver locR32;
  ASSERT_TRUE(locR32.Save(locDir.File("h.r32").c_str(), *locFloats, nullptr));
  // The second F only fills the raw mode's place, since the float branch of the script does not
  // use it.
  ASSERT_EQ(RunPython(locDir.Path(), locScript, locDir.File("h.r32") + " F F 3 2 " + locDir.File("h.txt")), 0);
  const std::vector<uint8_t> locText = ReadAll(locDir.File("h.txt"));
  // The script widens each float to a double before printing. 3.0e-5f has no exact binary form, so
  // its nearest float prints as 2.9999999242136255e-05; the other five are exact.
  EXPECT_EQ(std::string(locText.begin(), locText.end()), "0.0 0.5 -2.25 1000.0 2.9999999242136255e-05 1.0");
}

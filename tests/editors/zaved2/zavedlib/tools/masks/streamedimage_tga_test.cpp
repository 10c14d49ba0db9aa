// The streamed TGA image against files Pillow writes: rectangles read from
// the file match Pillow's crops of the same places, the size comes from the
// header alone, and short, missing or out-of-range requests fail with a
// clear error and nothing made.
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "streamedimage_tga.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  // Gives each test a temporary folder, the image factory and a way to run Python there. The
  // factory is destroyed only if this fixture's Create succeeded.
  class StreamedTgaTest : public ::testing::Test
  {
  protected:
    void SetUp() override { myFactoryFlag = KC_ImageFactory::Create(); }
    void TearDown() override
    {
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
    }
    // Runs the script with the temporary folder as working directory, so scripts can use bare file
    // names. Error output is merged into the returned text, which puts a Python traceback into the
    // failure message. Each call overwrites model.py.
    std::string Python(const std::string& aScript)
    {
      std::ofstream(myDir.File("model.py")) << aScript;
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("cd " + myDir.Path() + " && /usr/bin/python3 model.py 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }
    ZavTempDir myDir;
    bool myFactoryFlag = false;
  };
}

TEST_F(StreamedTgaTest, RectanglesMatchPillowsCropsOfTheSamePlaces)
{
  // Both row orders a TGA may be stored in, colour and grey.
  Python("from PIL import Image\nimport numpy as np\n"
         "a = (np.arange(37 * 29 * 3).reshape(29, 37, 3) * 7 % 251).astype(np.uint8)\n"
         "Image.fromarray(a).save('colour.tga', orientation=-1)\n"
         "Image.fromarray(a).save('colour_top.tga', orientation=1)\n"
         "Image.fromarray(a[:, :, 1]).save('grey.tga')\n");
  for (const char* locName : {"colour.tga", "colour_top.tga", "grey.tga"})
  {
    std::unique_ptr<StreamedImage_TGA> locImage(StreamedImage_TGA::Create(myDir.File(locName).c_str()));
    ASSERT_TRUE(locImage) << locName;
    int w = 0, h = 0;
    locImage->GetSize(w, h);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 29);
    // The arguments are x, y, width and height with rows counted from the top, so this is rows 7
    // to 15 and columns 5 to 15, the slice [7:16, 5:16] in numpy.
    std::unique_ptr<KC_Image> locPart(locImage->LoadRegion(5, 7, 11, 9));
    ASSERT_TRUE(locPart) << locName;
    ASSERT_EQ(locPart->GetWidth(), 11u);
    ASSERT_EQ(locPart->GetHeight(), 9u);
    const int c = locPart->GetChannels();
    // The temporary stream closes at the end of the statement, so all bytes are on disk before
    // Python reads them: 297 for three channels, 99 for one.
    std::ofstream(myDir.File("part.raw"), std::ios::binary)
      .write(reinterpret_cast<const char*>(locPart->GetData()), (long)(11 * 9 * c));
    // The -1 in reshape gives the grey image a channel axis as well, so both kinds compare in the
    // same way. Shapes are compared first, as arrays of different shapes cannot be compared pixel
    // by pixel.
    const std::string locOut = Python(
      "from PIL import Image\nimport numpy as np\n"
      "a = np.asarray(Image.open('" + std::string(locName) + "')).reshape(29, 37, -1)[7:16, 5:16]\n"
      "b = np.fromfile('part.raw', dtype=np.uint8).reshape(9, 11, -1)\n"
      "print('same' if a.shape == b.shape and (a == b).all() else 'differs %s %s' % (a.shape, b.shape))\n");
    EXPECT_EQ(locOut, "same\n") << locName;
  }
}

TEST_F(StreamedTgaTest, TheHeaderAloneGivesTheSizeAndShortFilesAreCorrupt)
{
  // 18 bytes: a header of 300 x 200 and no pixels.
  std::string locHeader(18, '\0');
  // Sizes are stored low byte first: 44 + 1 * 256 = 300 for the width and 200 + 0 * 256 = 200 for
  // the height.
  locHeader[2] = 2, locHeader[12] = (char)44, locHeader[13] = 1, locHeader[14] = (char)200, locHeader[16] = 24;
  std::ofstream(myDir.File("header.tga"), std::ios::binary) << locHeader;
  std::ofstream(myDir.File("short.tga"), std::ios::binary) << locHeader.substr(0, 17);
  ZavDebugCapture locLog;
  std::unique_ptr<StreamedImage_TGA> locImage(StreamedImage_TGA::Create(myDir.File("header.tga").c_str()));
  ASSERT_TRUE(locImage);
  int w = 0, h = 0;
  locImage->GetSize(w, h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_FALSE(std::unique_ptr<KC_Image>(locImage->LoadRegion(0, 0, 10, 10)));
  EXPECT_EQ(locLog.CountErrors("could not be read"), 1);
  // At 17 bytes the file is one short of a full header, so creation itself fails. The 18-byte file
  // above failed only when pixels were asked for.
  EXPECT_FALSE(StreamedImage_TGA::Create(myDir.File("short.tga").c_str()));
  EXPECT_EQ(locLog.CountErrors("TGA file " + myDir.File("short.tga") + " corrupt"), 1);
  // The log already holds the errors provoked above, so the missing file is checked against this
  // count and not against zero.
  const size_t locBefore = locLog.Errors().size();
  EXPECT_FALSE(StreamedImage_TGA::Create(myDir.File("missing.tga").c_str()));
  EXPECT_EQ(locLog.Errors().size(), locBefore) << "a missing file is not an error of its own";
}

TEST_F(StreamedTgaTest, RectanglesOutsideTheImageAreRefused)
{
  Python("from PIL import Image\nImage.new('RGB', (16, 8), (1, 2, 3)).save('small.tga')\n");
  std::unique_ptr<StreamedImage_TGA> locImage(StreamedImage_TGA::Create(myDir.File("small.tga").c_str()));
  ASSERT_TRUE(locImage);
  ZavDebugCapture locLog;
  struct Row
  {
    int x, y, w, h;
  };
  // The cases are a negative start, a width above 16, 10 + 7 = 17 columns, 5 + 4 = 9 rows and an
  // empty width. In the last, 2147483600 + 100 exceeds the largest int, so a bounds check that
  // adds x and w as ints would overflow.
  for (const Row& r : {Row{-1, 0, 4, 4}, Row{0, 0, 17, 4}, Row{10, 0, 7, 1}, Row{0, 5, 4, 4}, Row{0, 0, 0, 4},
                       Row{2147483600, 0, 100, 1}})
    EXPECT_FALSE(std::unique_ptr<KC_Image>(locImage->LoadRegion(r.x, r.y, r.w, r.h))) << r.x << " " << r.w;
  EXPECT_EQ(locLog.CountErrors("lies outside"), 6);
  std::unique_ptr<KC_Image> locWhole(locImage->LoadRegion(0, 0, 16, 8));
  ASSERT_TRUE(locWhole);
  EXPECT_EQ(locWhole->GetPixel(15, 7)[0], 1);
  EXPECT_EQ(locWhole->GetPixel(15, 7)[2], 3);
}

TEST_F(StreamedTgaTest, AFileInAMountedArchiveIsReadLikeADiskFile)
{
  std::filesystem::create_directories(myDir.File("src/textures"));
  Python("from PIL import Image\nimport numpy as np\n"
         "a = (np.arange(20 * 12) % 256).astype(np.uint8).reshape(12, 20)\n"
         "Image.fromarray(a).save('src/textures/packed.tga')\n");
  const std::filesystem::path locOld = std::filesystem::current_path();
  // The archive keeps the name it is given, so the file is added by its path relative to src, the
  // same name it is opened with later.
  std::filesystem::current_path(myDir.File("src"));
  KF_SDFEdit locEdit;
  const bool locWritten = locEdit.AddFile("textures/packed.tga") && locEdit.Write("../packed.sdf");
  std::filesystem::current_path(myDir.Path());
  // With the loose file gone, the image can come only from the archive.
  std::filesystem::remove_all(myDir.File("src"));
  ASSERT_TRUE(locWritten) << KF_SDFEdit::GetLastError();
  ASSERT_NE(KF_SDF::Mount("packed.sdf", 1), nullptr);
  std::unique_ptr<StreamedImage_TGA> locImage(StreamedImage_TGA::Create("textures/packed.tga"));
  std::unique_ptr<KC_Image> locPart(locImage ? locImage->LoadRegion(3, 2, 4, 5) : nullptr);
  // The archive is unmounted and the old folder restored before the image is checked, because a
  // failing ASSERT leaves the test at once.
  KF_SDF::Unmount("packed.sdf");
  std::filesystem::current_path(locOld);
  ASSERT_TRUE(locImage);
  int w = 0, h = 0;
  locImage->GetSize(w, h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);
  ASSERT_TRUE(locPart);
  // Pixel (0, 0) of the region is (3, 2) of the image, value 43, and (3, 4) is (6, 6), value 126.
  // The image has 240 pixels, so no value wraps at 256.
  EXPECT_EQ(locPart->GetPixelByte(0, 0), 2 * 20 + 3);
  EXPECT_EQ(locPart->GetPixelByte(3, 4), 6 * 20 + 6);
}

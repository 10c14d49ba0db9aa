/*
 * Exercises the image factory as callers see it: creating and destroying the single instance,
 * choosing a reader or writer by extension, and loading and saving with changes of depth, size and
 * region. Most tests run on a fixture that creates the factory first and destroys it afterwards;
 * the two lifetime tests at the ends do without it because they need the state with no factory.
 * Pictures come from seeded patterns, travel through files in a temporary folder and are compared
 * pixel by pixel with the source or with what Pillow reads. A failing call returns null or false,
 * and the reason is then read from GetLastError, so the code has to be checked before the next
 * call on the factory.
 */
#include "kc_imagefactory.h"

#include "kc_image.h"
#include "kc_imagebitmap.h"
#include "kc_imagestream.h"
#include "kc_imagetestutil.h"
#include "kc_tgaloader.h"
#include "kc_tgasaver.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kcimagetest;

namespace
{
  // The factory is global state, so it is created before the test body and destroyed after it; a
  // leftover instance would break the tests that expect GetInstance() to be null. The temporary
  // folder is a member, so it outlives TearDown.
  class KC_ImageFactoryTest : public ::testing::Test
  {
  protected:
    // A fatal failure here makes gtest skip the test body, which is why Factory() can dereference
    // the instance without a check.
    void SetUp() override { ASSERT_TRUE(KC_ImageFactory::Create()); }
    void TearDown() override { KC_ImageFactory::Destroy(); }
    KC_ImageFactory& Factory() { return *KC_ImageFactory::GetInstance(); }
    ZavTempDir myDir;
  };
}

// A plain TEST, since the fixture would already have created a factory. The first check also
// relies on earlier tests in the same process having destroyed theirs.
TEST(KC_ImageFactoryLifetime, CreateIsIdempotentAndDestroyClears)
{
  EXPECT_EQ(KC_ImageFactory::GetInstance(), nullptr);
  ASSERT_TRUE(KC_ImageFactory::Create());
  KC_ImageFactory* locFirst = KC_ImageFactory::GetInstance();
  ASSERT_NE(locFirst, nullptr);
  // A second Create succeeds and keeps the existing object, so pointers taken earlier stay valid.
  EXPECT_TRUE(KC_ImageFactory::Create());
  EXPECT_EQ(KC_ImageFactory::GetInstance(), locFirst);
  // One Destroy undoes both Create calls: they are not counted.
  KC_ImageFactory::Destroy();
  EXPECT_EQ(KC_ImageFactory::GetInstance(), nullptr);
  // Destroying when there is no instance has to be harmless.
  KC_ImageFactory::Destroy();
}

TEST_F(KC_ImageFactoryTest, FindsReadersAndWritersByExtension)
{
  // The path to look up, then whether a loader and a saver are expected for it.
  struct Case
  {
    const char* myPath;
    bool myLoader;
    bool mySaver;
  };
  // The match ignores case and needs the whole extension, so "tg" does not find TGA. Dots in
  // folder names do not count: "dir.x/image.Tga" is a TGA, while "a.tga/readme" has no extension.
  // PSD has a loader but no saver.
  const Case locCases[] = {
    {"image.tga", true, true},    {"IMAGE.TGA", true, true},   {"dir.x/image.Tga", true, true},
    {"image.psd", true, false},   {"a\\b\\h.raw", true, true}, {"h.R32", true, true},
    {"t.dds", true, true},        {"image.tg", false, false},  {"image", false, false},
    {"a.tga/readme", false, false}, {"shot.bmp", false, false},
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(Factory().FindLoader(locCase.myPath) != nullptr, locCase.myLoader) << locCase.myPath;
    EXPECT_EQ(Factory().FindSaver(locCase.myPath) != nullptr, locCase.mySaver) << locCase.myPath;
  }
  // The file does not exist either, yet the code is 8 and not the 1 of a missing file: the filter
  // is looked up before the file matters.
  EXPECT_EQ(Factory().Load("image.tg"), nullptr);
  EXPECT_EQ(Factory().GetLastError(), 8);
  std::unique_ptr<KC_Image> locImage(MakePattern(24, 2, 2));
  // With no writer for the extension, the save must fail before it creates anything at the target
  // path.
  EXPECT_FALSE(Factory().Save(myDir.File("shot.bmp").c_str(), *locImage));
  EXPECT_EQ(Factory().GetLastError(), 8);
  EXPECT_FALSE(FileExists(myDir.File("shot.bmp")));
}

TEST_F(KC_ImageFactoryTest, ListsExtensionsInRegistrationOrder)
{
  // The two lists are separate: PSD is missing from the savers, and DDS is last among the loaders
  // but second among the savers. An index from one list therefore means nothing in the other.
  EXPECT_EQ(Factory().GetLoaderExtensionCount(), 5);
  EXPECT_EQ(Factory().GetSaverExtensionCount(), 4);
  EXPECT_STREQ(Factory().GetLoaderExtension(0), "TGA");
  EXPECT_STREQ(Factory().GetLoaderExtension(4), "DDS");
  EXPECT_STREQ(Factory().GetSaverExtension(1), "DDS");
  {
    // An index equal to the count is the first invalid one. Each of the two calls must raise one
    // assertion and still return null; the catcher keeps the assertions from ending the test.
    ZavAssertCatcher locCatcher;
    EXPECT_EQ(Factory().GetLoaderExtension(5), nullptr);
    EXPECT_EQ(Factory().GetSaverExtension(4), nullptr);
    EXPECT_EQ(locCatcher.Count(), 2);
  }
  char locBuffer[64];
  ASSERT_TRUE(Factory().GetLoaderFilter(locBuffer, sizeof(locBuffer)));
  EXPECT_STREQ(locBuffer, "*.TGA;*.PSD;*.RAW;*.R32;*.DDS");
  ASSERT_TRUE(Factory().GetSaverFilter(locBuffer, sizeof(locBuffer)));
  EXPECT_STREQ(locBuffer, "*.TGA;*.DDS;*.RAW;*.R32");
  // "*.TGA;*.PSD" has 11 characters, so with its terminator it fills the 12 bytes exactly. The
  // next entry does not fit: the call returns false but leaves a terminated list of whole entries,
  // never a cut one.
  EXPECT_FALSE(Factory().GetLoaderFilter(locBuffer, 12));
  EXPECT_STREQ(locBuffer, "*.TGA;*.PSD");
}

TEST_F(KC_ImageFactoryTest, ErrorTexts)
{
  EXPECT_STREQ(KC_ImageFactory::GetErrorString(0), "No errors in image importer/exporter");
  EXPECT_STREQ(KC_ImageFactory::GetErrorString(2), "The image file was corrupted");
  EXPECT_STREQ(KC_ImageFactory::GetErrorString(8), "No filter found for the specified image type");
  // Code 7 lies inside the range but has no text of its own, so it gives the fallback silently.
  // Codes 9 and -1 are outside the range and assert as well, which makes the final count 2.
  ZavAssertCatcher locCatcher;
  EXPECT_STREQ(KC_ImageFactory::GetErrorString(7), "INVALID ERROR DESCRIPTION!");
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_STREQ(KC_ImageFactory::GetErrorString(9), "INVALID ERROR DESCRIPTION!");
  EXPECT_STREQ(KC_ImageFactory::GetErrorString(-1), "INVALID ERROR DESCRIPTION!");
  EXPECT_EQ(locCatcher.Count(), 2);
}

TEST_F(KC_ImageFactoryTest, LoadConvertsAndScalesAsAsked)
{
  // The sides differ, so a swap of width and height would show.
  std::unique_ptr<KC_Image> locSource(MakePattern(24, 128, 256));
  const std::string locPath = myDir.File("big.tga");
  ASSERT_TRUE(Factory().Save(locPath.c_str(), *locSource));
  EXPECT_EQ(Factory().GetLastError(), 0);

  // Asks for 32 bits and a width of 64; -1 keeps the file's value, here the height of 256. The
  // pixel check below skips the first byte, which is alpha in a 32-bit image, and compares the
  // three colour bytes: column 3 of the result is column 2 * 3 + 1 = 7 of the source.
  std::unique_ptr<KC_Image> locImage(Factory().Load(locPath.c_str(), 32, 64, -1));
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(locImage->GetBitDepth(), 32u);
  EXPECT_EQ(locImage->GetWidth(), 64u);
  EXPECT_EQ(locImage->GetHeight(), 256u);
  // Unfiltered halving takes every second column, starting at column 1.
  EXPECT_EQ(0, memcmp(locImage->GetPixel(3, 10) + 1, locSource->GetPixel(7, 10), 3));

  // The last four numbers are left, top, right and bottom, with right and bottom excluded: 30 - 10
  // = 20 columns and 25 - 20 = 5 rows. CreateSubImage takes a position and a size instead, hence
  // 10, 20, 20, 5.
  std::unique_ptr<KC_Image> locPart(Factory().Load(locPath.c_str(), -1, -1, -1, false, false, 10, 20, 30, 25));
  ASSERT_NE(locPart, nullptr);
  std::unique_ptr<KC_Image> locCut(locSource->CreateSubImage(10, 20, 20, 5));
  EXPECT_TRUE(SamePixels(*locPart, *locCut));

  // A path that cannot be opened and a null path both report code 1, and the null must not crash
  // the extension lookup.
  EXPECT_EQ(Factory().Load(myDir.File("missing.tga").c_str()), nullptr);
  EXPECT_EQ(Factory().GetLastError(), 1);
  EXPECT_EQ(Factory().Load(""), nullptr);
  EXPECT_EQ(Factory().GetLastError(), 1);
  EXPECT_EQ(Factory().Load(nullptr), nullptr);
  EXPECT_EQ(Factory().GetLastError(), 1);
}

// Loads that change both the depth and the size, against Pillow's nearest
// pixels of the same file: a shrink (the thumbnails' case), an enlargement
// and a shrink of one side only, from 24- and 16-bit files; and a picture
// larger than one piece of the saver's and the loader's buffers.
TEST_F(KC_ImageFactoryTest, ConvertedAndScaledLoadsMatchPillow)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  // Takes the input, the output, the width and the height. Converting to RGBA before resizing
  // gives four bytes per pixel whatever the file's depth, the same layout that ToRgba produces.
  const char* locScript = "import sys\n"
                          "from PIL import Image\n"
                          "im = Image.open(sys.argv[1]).convert('RGBA')\n"
                          "w, h = int(sys.argv[3]), int(sys.argv[4])\n"
                          "open(sys.argv[2], 'wb').write(im.resize((w, h), Image.Resampling.NEAREST).tobytes())\n";
  // Each row gives the source depth and size, then the requested depth and size. The factors
  // differ between the axes in some rows, as in 300x200 to 100x50, a third across and a quarter
  // down, so mixed-up axes would be noticed.
  const struct
  {
    int mySourceDepth, myWidth, myHeight, myDepth, myOutWidth, myOutHeight;
  } locCases[] = {
    {24, 256, 256, 32, 128, 128}, {24, 300, 200, 32, 100, 50},  {24, 120, 80, 32, 480, 160},
    {24, 256, 64, 32, 32, 64},    {16, 200, 100, 24, 50, 25},   {32, 96, 96, 24, 48, 24},
    {24, 700, 400, 32, 700, 400}, {32, 700, 400, 32, 700, 400},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(std::to_string(c.mySourceDepth) + " " + std::to_string(c.myWidth) + "x" +
                 std::to_string(c.myHeight) + " -> " + std::to_string(c.myDepth) + " " +
                 std::to_string(c.myOutWidth) + "x" + std::to_string(c.myOutHeight));
    // The seed comes from the case itself, for example 300 + 32 = 332, so a failing case gives the
    // same picture on each run.
    std::unique_ptr<KC_Image> locSource(
      MakePattern(c.mySourceDepth, unsigned(c.myWidth), unsigned(c.myHeight), uint32_t(c.myWidth + c.myDepth)));
    const std::string locPath = myDir.File("case.tga");
    ASSERT_TRUE(Factory().Save(locPath.c_str(), *locSource));
    const std::string locSize = std::to_string(c.myOutWidth) + " " + std::to_string(c.myOutHeight);
    ASSERT_EQ(RunPython(myDir.Path(), locScript, locPath + " " + locPath + ".rgba " + locSize), 0);
    std::unique_ptr<KC_Image> locImage(
      Factory().Load(locPath.c_str(), c.myDepth, c.myOutWidth, c.myOutHeight, false, false));
    ASSERT_NE(locImage, nullptr);
    EXPECT_EQ(locImage->GetBitDepth(), unsigned(c.myDepth));
    ASSERT_EQ(locImage->GetWidth(), unsigned(c.myOutWidth));
    ASSERT_EQ(locImage->GetHeight(), unsigned(c.myOutHeight));
    std::vector<uint8_t> locExpected = ReadAll(locPath + ".rgba");
    // Undoes Pillow's scaling to recover the 5-bit field, then shifts it as the loader does. A
    // field of 10 is 82 in Pillow's output; (82 * 31 + 127) / 255 is 10 again, and 10 << 3 is 80.
    // The added 127 rounds to the nearest field. Alpha, the fourth byte, is left alone.
    if (c.mySourceDepth == 16)
    {
      // Pillow scales 5-bit fields by 255 / 31; ours shift them up by 3.
      for (size_t i = 0; i < locExpected.size(); i += 4)
        for (int k = 0; k < 3; ++k)
          locExpected[i + k] = (uint8_t)((locExpected[i + k] * 31 + 127) / 255 << 3);
    }
    // For a 32-bit result from a 32-bit file the loop changes nothing, so the file's alpha must
    // survive the load. A 24-bit file loaded as 32 bits skips this block: its alpha has to be the
    // 255 that Pillow reports.
    if (c.mySourceDepth == 32 || c.myDepth == 24)
    {
      // A 24-bit result keeps no alpha (opaque); Pillow keeps the file's.
      for (size_t i = 3; i < locExpected.size(); i += 4)
        locExpected[i] = c.myDepth == 24 ? 255 : locExpected[i];
    }
    EXPECT_EQ(ToRgba(*locImage), locExpected);
  }
}

// Saves while a batch is open: each save returns true but its file (or the
// old content of a file saved over) stays as it was until the batch ends;
// then every file holds what was saved last into it (Pillow reads the
// pixels), no temporary is left, and a file that cannot be put in place
// (its target became a folder) makes the end false and leaves nothing. A
// batch opened inside another is not current; one that holds its maximum
// of open files puts them in place by itself.
TEST_F(KC_ImageFactoryTest, BatchedSavesArePutInPlaceAtTheBatchsEnd)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  // Counts the names that start with a dot, which is how the savers' temporary files are
  // recognised here. It looks at the top level of the folder and not into subfolders.
  auto locHidden = [this]() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(myDir.Path()))
      n += e.path().filename().string()[0] == '.' ? 1 : 0;
    return n;
  };
  const std::string locA = myDir.File("a.tga"), locB = myDir.File("b.tga"), locDir = myDir.File("c.tga");
  // The old and the first picture share depth and size and differ by seed alone, so a mix-up
  // between them shows in the bytes and not in the header.
  std::unique_ptr<KC_Image> locOld(MakePattern(24, 9, 5, 1)), locFirst(MakePattern(24, 9, 5, 2)),
    locSecond(MakePattern(32, 7, 3, 3)), locOther(MakePattern(24, 4, 6, 4));
  ASSERT_TRUE(Factory().Save(locA.c_str(), *locOld));
  const std::vector<uint8_t> locOldBytes = ReadAll(locA);
  {
    KC_ImageSaveBatch locBatch;
    ASSERT_EQ(KC_ImageSaveBatch::GetCurrent(), &locBatch);
    {
      // The inner batch must neither replace the outer one nor clear it when it is destroyed; the
      // saves below still have to wait.
      KC_ImageSaveBatch locInner;
      EXPECT_EQ(KC_ImageSaveBatch::GetCurrent(), &locBatch);
    }
    // Two saves to one path in the same batch: the later picture must win, which the Pillow check
    // after the batch confirms for a.tga.
    EXPECT_TRUE(Factory().Save(locA.c_str(), *locFirst));
    EXPECT_TRUE(Factory().Save(locA.c_str(), *locSecond));
    EXPECT_TRUE(Factory().Save(locB.c_str(), *locOther));
    EXPECT_TRUE(Factory().Save(locDir.c_str(), *locOther));
    EXPECT_EQ(ReadAll(locA), locOldBytes);
    EXPECT_FALSE(FileExists(locB));
    // Four saves leave four temporaries, because the two saves to a.tga each keep their own until
    // the end.
    EXPECT_EQ(locHidden(), 4);
    // create_directory returns true only when it made the folder, so this also proves that c.tga
    // was not in place yet. The folder then blocks the waiting file.
    ASSERT_TRUE(std::filesystem::create_directory(locDir));
    // One blocked file makes the result false, but a.tga and b.tga are still put in place, as the
    // loop below verifies.
    EXPECT_FALSE(locBatch.Finish());
    EXPECT_EQ(locHidden(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(locDir));
  }
  EXPECT_EQ(KC_ImageSaveBatch::GetCurrent(), nullptr);
  // Pairs each path with the picture saved last into it. The pointers are borrowed from the
  // unique_ptrs above.
  for (const auto& c : {std::make_pair(locA, locSecond.get()), std::make_pair(locB, locOther.get())})
  {
    ASSERT_EQ(RunPython(myDir.Path(), PillowDumpScript(), c.first + " " + c.first + ".rgba"), 0);
    EXPECT_EQ(ReadAll(c.first + ".rgba"), ToRgba(*c.second)) << c.first;
  }

  // The batch's limit of open files.
  const int locCount = KC_ImageSaveBatch::MAX_WAITING + 2;
  // Saves two files more than the limit. If the limit were 10, n0 to n11 would be saved: the
  // tenth, n9, must be in place without a Finish, while n11 still waits. The one between them,
  // n10, is not checked.
  KC_ImageSaveBatch locBatch;
  for (int i = 0; i < locCount; ++i)
    ASSERT_TRUE(Factory().Save(myDir.File("n" + std::to_string(i) + ".tga").c_str(), *locOther));
  EXPECT_TRUE(FileExists(myDir.File("n0.tga")));
  EXPECT_TRUE(FileExists(myDir.File("n" + std::to_string(locCount - 3) + ".tga")));
  EXPECT_FALSE(FileExists(myDir.File("n" + std::to_string(locCount - 1) + ".tga")));
  // Finish has to place the files that came after the batch emptied itself.
  EXPECT_TRUE(locBatch.Finish());
  EXPECT_TRUE(FileExists(myDir.File("n" + std::to_string(locCount - 1) + ".tga")));
  EXPECT_EQ(locHidden(), 0);
}

// The file is bare pixels: 5 * 3 pixels of 2 bytes make the 30 bytes, with nothing left for a
// header. Depth and size passed to Load therefore describe the file's layout instead of asking for
// a conversion, and leaving them out fails with code 5.
TEST_F(KC_ImageFactoryTest, HeaderlessFilesNeedTheirSize)
{
  std::unique_ptr<KC_Image> locHeights(MakePattern(16, 5, 3));
  const std::string locPath = myDir.File("height.raw");
  ASSERT_TRUE(Factory().Save(locPath.c_str(), *locHeights));
  EXPECT_EQ(ReadAll(locPath).size(), 30u);
  EXPECT_EQ(Factory().Load(locPath.c_str()), nullptr);
  EXPECT_EQ(Factory().GetLastError(), 5);
  std::unique_ptr<KC_Image> locBack(Factory().Load(locPath.c_str(), 16, 5, 3));
  ASSERT_NE(locBack, nullptr);
  EXPECT_TRUE(SamePixels(*locBack, *locHeights));
}

TEST_F(KC_ImageFactoryTest, SaveLeavesTheCallersImageAlone)
{
  std::unique_ptr<KC_Image> locImage(MakePattern(32, 20, 10));
  // A separate copy taken before the save, to compare with afterwards.
  std::unique_ptr<KC_Image> locBefore(KC_Image::CreateImage(*locImage));
  const std::string locPath = myDir.File("sub/dir/small.tga");
  // Reduces 32 bits to 8 and the width from 20 to 10, and keeps the height through -1. That work
  // must happen on another image, since the caller's is const and is compared below.
  ASSERT_TRUE(Factory().Save(locPath.c_str(), *locImage, 8, 10, -1, nullptr, true, true));
  EXPECT_TRUE(SamePixels(*locImage, *locBefore));
  std::unique_ptr<KC_Image> locSaved(Factory().Load(locPath.c_str()));
  ASSERT_NE(locSaved, nullptr);
  EXPECT_EQ(locSaved->GetBitDepth(), 8u);
  EXPECT_EQ(locSaved->GetWidth(), 10u);
  EXPECT_EQ(locSaved->GetHeight(), 10u);

  EXPECT_FALSE(Factory().Save(nullptr, *locImage));
  EXPECT_EQ(Factory().GetLastError(), 1);
  // A writer's failure reaches the factory's code.
  ASSERT_TRUE(WriteAll(myDir.File("plain"), {1}));
  // "plain" is an ordinary file, so no folder of that name can be made and the writer cannot
  // create its output.
  EXPECT_FALSE(Factory().Save(myDir.File("plain/x.tga").c_str(), *locImage));
  EXPECT_EQ(Factory().GetLastError(), 1);
  // Unlike -1, a width of 0 is not a request to keep the value; it is refused with code 4.
  EXPECT_FALSE(Factory().Save(myDir.File("x.tga").c_str(), *locImage, 8, 0, 5));
  EXPECT_EQ(Factory().GetLastError(), 4);
}

TEST_F(KC_ImageFactoryTest, BitmapsRoundTrip)
{
  std::unique_ptr<KC_Image> locImage(MakePattern(24, 6, 4));
  const std::string locPath = myDir.File("bitmap.tga");
  ASSERT_TRUE(Factory().Save(locPath.c_str(), *locImage));
  std::unique_ptr<KC_ImageBitmap> locBitmap(Factory().LoadBitmap(locPath.c_str()));
  ASSERT_NE(locBitmap, nullptr);
  EXPECT_EQ(locBitmap->GetBitsPerPixel(), 24);
  // The image stores red, green, blue, so its byte 2 is the blue of the first pixel, which the
  // bitmap puts first.
  EXPECT_EQ(locBitmap->GetBits()[0], locImage->GetData()[2]); // blue first
  const std::string locCopy = myDir.File("copy.tga");
  ASSERT_TRUE(Factory().SaveBitmap(locCopy.c_str(), locBitmap.get()));
  std::unique_ptr<KC_Image> locBack(Factory().Load(locCopy.c_str()));
  // Equal pixels mean that SaveBitmap undoes the channel swap made by LoadBitmap and keeps the
  // order of the rows.
  EXPECT_TRUE(SamePixels(*locBack, *locImage));
  EXPECT_FALSE(Factory().SaveBitmap(locCopy.c_str(), nullptr));
  EXPECT_EQ(Factory().GetLastError(), 1);
}

// KC_Image's own Save and Load need a live factory, which the fixture provides.
TEST_F(KC_ImageFactoryTest, ImageLoadAndSaveGoThroughTheFactory)
{
  std::unique_ptr<KC_Image> locImage(MakePattern(8, 3, 3));
  const std::string locPath = myDir.File("grey.tga");
  ASSERT_TRUE(locImage->Save(locPath.c_str()));
  std::unique_ptr<KC_Image> locBack(KC_Image::Load(locPath.c_str(), 24));
  ASSERT_NE(locBack, nullptr);
  EXPECT_EQ(locBack->GetBitDepth(), 24u);
  // Grey widened to 24 bits is repeated in the channels, so the green byte of the last pixel
  // equals the single source byte.
  EXPECT_EQ(locBack->GetPixel(2, 2)[1], locImage->GetPixel(2, 2)[0]);
}

// Runs without the fixture so that no factory exists. Load must then assert and return null
// instead of dereferencing a missing instance.
TEST(KC_ImageFactoryMissing, ImageLoadAssertsWithoutAFactory)
{
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(KC_Image::Load("x.tga"), nullptr);
  // Fatal on purpose: the next line reads element 0 of the expressions, which has to exist.
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locCatcher.Expressions()[0].find("Did you forget KC_ImageFactory::Create()?"), std::string::npos);
}

/*
 * Exercises the thumbnail cache from name building to stored previews, using real files in
 * temporary folders. The fixture points XDG_CACHE_HOME at a folder of its own and starts the image
 * factory and the cache around each test. The name tests call BuildThumbnailPath directly, while
 * the others call GetThumbnail and then look at what lies on disk. Sources and previews have
 * separate folders, so a preview written in the wrong place can be noticed.
 */
#include "kc_thumbnailcache.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_imagetestutil.h"
#include "kf_file.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace kcimagetest;

namespace
{
  // Every test gets a cache folder of its own under a temporary folder.
  class KC_ThumbnailCacheTest : public ::testing::Test
  {
  protected:
    // The variable must be set before Init, because the cache folder is placed below it. The old
    // value is copied into a string first, since setenv may invalidate the pointer that getenv
    // returned.
    void SetUp() override
    {
      const char* locOld = getenv("XDG_CACHE_HOME");
      myOldCache = locOld ? locOld : "";
      setenv("XDG_CACHE_HOME", myCache.Path().c_str(), 1);
      ASSERT_TRUE(KC_ImageFactory::Create());
      ASSERT_TRUE(KC_ThumbnailCache::Init());
    }
    // Shuts down in the reverse order of SetUp. One test has already called Shutdown itself, so a
    // second call must do no harm.
    void TearDown() override
    {
      KC_ThumbnailCache::Shutdown();
      KC_ImageFactory::Destroy();
      setenv("XDG_CACHE_HOME", myOldCache.c_str(), 1);
    }
    // Call this only while the cache is running: after Shutdown GetFolder returns null, which a
    // std::string cannot be built from.
    std::string Folder() const { return KC_ThumbnailCache::GetFolder(); }

    ZavTempDir myCache;
    ZavTempDir mySources;
    std::string myOldCache;
  };

  // Resolves "." and ".." in the text alone, so neither path has to exist, and then compares
  // prefixes. A path equal to the folder does not count as inside. A folder that ends in a slash,
  // as Folder() does, keeps a sibling whose name merely starts the same from matching.
  bool Inside(const std::string& aFolder, const std::string& aPath)
  {
    const std::string locFolder = std::filesystem::path(aFolder).lexically_normal().string();
    const std::string locPath = std::filesystem::path(aPath).lexically_normal().string();
    return locPath.compare(0, locFolder.size(), locFolder) == 0 && locPath.size() > locFolder.size();
  }
}

TEST_F(KC_ThumbnailCacheTest, TheFolderLiesInTheSharedDataFolder)
{
  const std::string locFolder = Folder();
  EXPECT_EQ(locFolder.compare(0, myCache.Path().size(), myCache.Path()), 0) << locFolder;
  EXPECT_NE(locFolder.find("KsvThumbs"), std::string::npos);
  EXPECT_EQ(locFolder.back(), '/');
  // Stopping the cache early shows that GetFolder and BuildThumbnailPath report the stopped state
  // instead of using an old folder.
  KC_ThumbnailCache::Shutdown();
  EXPECT_EQ(KC_ThumbnailCache::GetFolder(), nullptr);
  KC_String locName;
  EXPECT_FALSE(KC_ThumbnailCache::BuildThumbnailPath(locName, "a.tga", 1, 2, 3, 4, 5));
}

TEST_F(KC_ThumbnailCacheTest, NamesMirrorTheSourceAndStayInside)
{
  struct Case
  {
    const char* mySource;
    const char* myName; // after the cache folder
  };
  // Backslashes count as slashes. A drive colon, a leading slash and a doubled slash each turn
  // into one underscore. A segment that is exactly "." or ".." has its dots replaced, so the name
  // cannot climb out of the cache; dots within a longer segment such as "..b" stay. The suffix
  // holds stamp, file size, width, height and depth, so a source whose stamp or size changes gets
  // a new name.
  const Case locCases[] = {
    {"data/ui/logo.tga", "data/ui/logo.tga.thumb.1000_5000_64x64x32.tga"},
    {"data\\ui\\logo.tga", "data/ui/logo.tga.thumb.1000_5000_64x64x32.tga"},
    {"C:\\maps\\a.tga", "C_/maps/a.tga.thumb.1000_5000_64x64x32.tga"},
    {"/home/me/a.tga", "_home/me/a.tga.thumb.1000_5000_64x64x32.tga"},
    {"\\\\server\\share\\a.tga", "_server/share/a.tga.thumb.1000_5000_64x64x32.tga"},
    {"a//b.tga", "a_b.tga.thumb.1000_5000_64x64x32.tga"},
    {"../../etc/x.tga", "__/__/etc/x.tga.thumb.1000_5000_64x64x32.tga"},
    {"maps/../../../x.tga", "maps/__/__/__/x.tga.thumb.1000_5000_64x64x32.tga"},
    {"a/./b.tga", "a/_/b.tga.thumb.1000_5000_64x64x32.tga"},
    {"..\\..\\x.tga", "__/__/x.tga.thumb.1000_5000_64x64x32.tga"},
    {"..", "__.thumb.1000_5000_64x64x32.tga"},
    {"a/..b/c..d.tga", "a/..b/c..d.tga.thumb.1000_5000_64x64x32.tga"},
  };
  for (const Case& locCase : locCases)
  {
    KC_String locName;
    ASSERT_TRUE(KC_ThumbnailCache::BuildThumbnailPath(locName, locCase.mySource, 1000, 5000, 64, 64, 32));
    EXPECT_EQ(std::string(locName.GetString()), Folder() + locCase.myName) << locCase.mySource;
    EXPECT_TRUE(Inside(Folder(), locName.GetString())) << locCase.mySource;
  }
  KC_String locName;
  // A source name of 1100 characters is refused, not shortened; two long names cut to the same
  // text would share a preview.
  EXPECT_FALSE(KC_ThumbnailCache::BuildThumbnailPath(locName, std::string(1100, 'a').c_str(), 1, 1, 1, 1, 1));
}

TEST_F(KC_ThumbnailCacheTest, MakesCachesAndReusesPreviews)
{
  std::unique_ptr<KC_Image> locSource(MakePattern(24, 64, 32));
  const std::string locPath = mySources.File("tex/stone.tga");
  ASSERT_TRUE(locSource->Save(locPath.c_str()));

  std::unique_ptr<KC_Image> locFirst(KC_ThumbnailCache::GetThumbnail(locPath.c_str(), 16, 8, 32));
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(locFirst->GetWidth(), 16u);
  EXPECT_EQ(locFirst->GetHeight(), 8u);
  EXPECT_EQ(locFirst->GetBitDepth(), 32u);

  // The cache puts the source's stamp and size into the name, so the test reads both from the file
  // to arrive at the same path.
  uint32_t locStamp = 0, locSize = 0;
  ASSERT_TRUE(KF_File::GetFileInfo(locPath.c_str(), &locStamp, &locSize));
  KC_String locName;
  ASSERT_TRUE(KC_ThumbnailCache::BuildThumbnailPath(locName, locPath.c_str(), locStamp, locSize, 16, 8, 32));
  ASSERT_TRUE(FileExists(locName.GetString()));
  EXPECT_TRUE(Inside(myCache.Path(), locName.GetString()));

  // The second request comes from the cache: a marked preview put there
  // is what it returns.
  std::unique_ptr<KC_Image> locMarked(KC_Image::CreateImage(*locFirst));
  locMarked->Fill(0x5A);
  ASSERT_TRUE(locMarked->Save(locName));
  // The source has not been touched since the first request, so its stamp and size still lead to
  // the marked file.
  std::unique_ptr<KC_Image> locSecond(KC_ThumbnailCache::GetThumbnail(locPath.c_str(), 16, 8, 32));
  ASSERT_NE(locSecond, nullptr);
  EXPECT_TRUE(SamePixels(*locSecond, *locMarked));

  // Another size is another preview.
  std::unique_ptr<KC_Image> locOther(KC_ThumbnailCache::GetThumbnail(locPath.c_str(), 8, 8, 24));
  ASSERT_NE(locOther, nullptr);
  EXPECT_EQ(locOther->GetBitDepth(), 24u);
}

TEST_F(KC_ThumbnailCacheTest, MissingEmptyAndOversizedSources)
{
  EXPECT_EQ(KC_ThumbnailCache::GetThumbnail(mySources.File("none.tga").c_str(), 16, 16, 32), nullptr);
  ASSERT_TRUE(WriteAll(mySources.File("empty.tga"), {}));
  EXPECT_EQ(KC_ThumbnailCache::GetThumbnail(mySources.File("empty.tga").c_str(), 16, 16, 32), nullptr);
  ASSERT_TRUE(WriteAll(mySources.File("broken.tga"), std::vector<uint8_t>(40, 7)));
  EXPECT_EQ(KC_ThumbnailCache::GetThumbnail(mySources.File("broken.tga").c_str(), 16, 16, 32), nullptr);

  // A header that announces 65535 x 65535 pixels: a transparent black
  // 128 x 128 preview, whatever size was asked for, and nothing cached.
  std::vector<uint8_t> locHuge(18 + 16, 0);
  locHuge[2] = 2;
  locHuge[12] = locHuge[13] = locHuge[14] = locHuge[15] = 0xFF;
  locHuge[16] = 32;
  ASSERT_TRUE(WriteAll(mySources.File("huge.tga"), locHuge));
  std::unique_ptr<KC_Image> locPreview(KC_ThumbnailCache::GetThumbnail(mySources.File("huge.tga").c_str(), 16, 16, 8));
  ASSERT_NE(locPreview, nullptr);
  EXPECT_EQ(locPreview->GetWidth(), 128u);
  EXPECT_EQ(locPreview->GetHeight(), 128u);
  EXPECT_EQ(locPreview->GetBitDepth(), 32u);
  // ASSERT stops at the first wrong byte, where EXPECT could report up to 128 * 128 * 4 = 65536
  // failures.
  for (int i = 0; i < locPreview->GetDataSize(); ++i)
    ASSERT_EQ(locPreview->GetData()[i], 0);
}

TEST_F(KC_ThumbnailCacheTest, SourcesOutsideTheWorkingFolderStayInTheCache)
{
  // A relative source that climbs out of the working folder.
  std::unique_ptr<KC_Image> locSource(MakePattern(24, 8, 8));
  const std::string locPath = mySources.File("up.tga");
  ASSERT_TRUE(locSource->Save(locPath.c_str()));
  const std::string locRelative =
    std::filesystem::relative(locPath, std::filesystem::current_path()).string();
  // Makes sure the path really climbs; without a ".." in it the test would prove nothing.
  ASSERT_NE(locRelative.find(".."), std::string::npos);
  std::unique_ptr<KC_Image> locPreview(KC_ThumbnailCache::GetThumbnail(locRelative.c_str(), 4, 4, 24));
  ASSERT_NE(locPreview, nullptr);
  // Exactly one preview, inside the cache folder; nothing beside the source.
  int locCount = 0;
  // The walk starts at the temporary root, above the cache's own folder, so a preview that landed
  // between the two is found and then fails the Inside check.
  for (const auto& locEntry : std::filesystem::recursive_directory_iterator(myCache.Path()))
  {
    if (locEntry.is_regular_file())
    {
      ++locCount;
      EXPECT_TRUE(Inside(Folder(), locEntry.path().string()));
    }
  }
  EXPECT_EQ(locCount, 1);
  int locBeside = 0;
  // The comparison adds 1 for each name that contains the preview suffix and 0 for the others, so
  // the source itself does not count.
  for (const auto& locEntry : std::filesystem::directory_iterator(mySources.Path()))
    locBeside += locEntry.path().string().find(".thumb.") != std::string::npos;
  EXPECT_EQ(locBeside, 0);
}

// The image savers on a full disk: the save fails with the file error, the
// log names the file and the system's reason, the old file stays as it was
// and no temporary file is left.
#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_iimageloader.h"
#include "kc_image.h"
#include "kc_tgasaver.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>

namespace
{
  // Collects the error lines logged during its lifetime. It registers itself by address, so it
  // must be removed from KC_Debug before it is destroyed, which the destructor does.
  class locErrorLines : public KC_DebugListener
  {
  public:
    locErrorLines() { KC_Debug::AddErrorListener(this); }
    ~locErrorLines() override { KC_Debug::RemoveErrorListener(this); }
    // Takes the lock because lines may be logged from another thread than the one that calls
    // Text(). A null text is stored as an empty line.
    void Print(const char* aText) override
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      myText += aText ? aText : "";
      myText += "\n";
    }
    // Returns a copy made under the lock, so the caller's string cannot change while it is
    // searched.
    std::string Text()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return myText;
    }

  private:
    std::mutex myMutex;
    std::string myText;
  };
}

TEST(KC_ImageSaver, AFullDiskFailsWithTheSystemsReason)
{
  ZavTempDir locDir;
  const std::string locDiskPath = locDir.File("disk");
  ZavSmallDisk locDisk(locDiskPath, 64 * 1024);
  if (!locDisk.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  // 256 * 256 * 4 is 262144 bytes, four times the 64 KiB disk, so the raw pixels cannot fit.
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 256, 256));
  ASSERT_NE(locImage, nullptr);
  for (size_t i = 0; i < 256u * 256u * 4u; ++i)
    locImage->GetData()[i] = (unsigned char)(i * 2654435761u >> 13);

  const struct
  {
    const char* myName;
    const char* myFile;
    // Lambdas without captures convert to plain function pointers. The error code is static, so it
    // can still be read after the temporary saver is gone.
    bool (*mySave)(const char*, const KC_Image&);
    int (*myError)();
  } locCases[] = {
    { "TGA", "full.tga", [](const char* aPath, const KC_Image& anImage) { return KC_TGASaver().Save(aPath, anImage, nullptr); },
      &KC_TGASaver::GetLastErrorCode },
    { "DDS", "full.dds", [](const char* aPath, const KC_Image& anImage) { return KC_DDSSaver().Save(aPath, anImage, nullptr); },
      &KC_DDSSaver::GetLastErrorCode },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    const std::string locPath = locDiskPath + "/" + locCase.myFile;
    {
      std::FILE* locOld = std::fopen(locPath.c_str(), "wb");
      ASSERT_NE(locOld, nullptr);
      std::fputs("old", locOld);
      std::fclose(locOld);
    }
    // Created anew in each round, so a message from the TGA case cannot satisfy the DDS case.
    locErrorLines locErrors;
    EXPECT_FALSE(locCase.mySave(locPath.c_str(), *locImage));
    EXPECT_EQ(locCase.myError(), KC_IMAGE_ERROR_FILE);
    const std::string locExpected = "Could not write the image " + locPath + ": No space left on device";
    EXPECT_NE(locErrors.Text().find(locExpected), std::string::npos) << locErrors.Text();
    EXPECT_EQ(ZavReadFile(locPath), "old");
    // The listing must match exactly, so a leftover temporary under whatever name would fail it.
    EXPECT_EQ(ZavListFolder(locDiskPath), std::vector<std::string>({ locCase.myFile }));
    // Frees the room and keeps the next round's listing down to its own file.
    std::remove(locPath.c_str());
  }
}

// The editor program started in a working folder of its own: the game
// archives found there are mounted, and the start-up settings document is
// loaded from disk or from an archive, or reported when it is damaged.
#include "zav_testutil.h"
#include "zaved_programpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{
  void WriteAll(const std::string& aPath, const std::string& someBytes)
  {
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
    std::ofstream locOut(aPath, std::ios::binary);
    locOut << someBytes;
  }

  struct EditorRun
  {
    int myExitCode = -1;
    std::string myDebug;
    std::string myErrors;
  };

  // Starts the editor without a window (its services only) in aFolder with a
  // home folder inside it; returns its exit code and what it wrote to its
  // debug and error files.
  EditorRun StartEditor(const std::string& aFolder)
  {
    const std::string locHome = aFolder + "/home";
    std::filesystem::remove_all(locHome);
    std::filesystem::create_directories(locHome);
    const std::string locCommand = "cd '" + aFolder + "' && env HOME='" + locHome + "' XDG_CONFIG_HOME='" + locHome +
                                   "/.config' XDG_DATA_HOME='" + locHome + "/.local/share' XDG_CACHE_HOME='" +
                                   locHome + "/.cache' XDG_DOCUMENTS_DIR='" + locHome + "/Documents' '" +
                                   ZAV_ZAVED_PATH + "' -nowindow > zaved.out 2>&1";
    EditorRun locRun;
    const int locStatus = std::system(locCommand.c_str());
    locRun.myExitCode = WIFEXITED(locStatus) ? WEXITSTATUS(locStatus) : -1;
    for (const auto& locEntry : std::filesystem::recursive_directory_iterator(locHome))
    {
      const std::string locName = locEntry.path().filename().string();
      if (locName.size() > 10 && locName.rfind("_debug.txt") == locName.size() - 10)
        locRun.myDebug += ZavReadFile(locEntry.path().string());
      if (locName.size() > 11 && locName.rfind("_errors.txt") == locName.size() - 11)
        locRun.myErrors += ZavReadFile(locEntry.path().string());
    }
    return locRun;
  }

  bool Has(const std::string& aText, const std::string& aPart)
  {
    return aText.find(aPart) != std::string::npos;
  }

  const char* const locLoaded = "loaded the start-up settings document \"ui/default_settings.zek\"";
  const char* const locFailed = "the start-up settings document \"ui/default_settings.zek\" could not be loaded";
}

TEST(ZavedStartUp, SettingsDocumentFromDiskOrArchive)
{
  ZavTempDir locDir;

  // Without a document the editor starts and says nothing about it.
  const std::string locBare = locDir.File("bare");
  std::filesystem::create_directories(locBare);
  EditorRun locRun = StartEditor(locBare);
  EXPECT_EQ(locRun.myExitCode, 0) << ZavReadFile(locBare + "/zaved.out");
  EXPECT_FALSE(Has(locRun.myDebug, locLoaded));
  EXPECT_FALSE(Has(locRun.myErrors, locFailed));
  EXPECT_TRUE(Has(locRun.myErrors, "Could not open zaved configuration file: zavedconfig.ini")) << locRun.myErrors;

  // A Velm source alone is compiled to the document, which then loads.
  const std::string locSource = locDir.File("source");
  WriteAll(locSource + "/ui/default_settings.velm", "NUMBER myVersion 3\r\nTEXT myName \"Start up\"\r\n");
  locRun = StartEditor(locSource);
  EXPECT_EQ(locRun.myExitCode, 0);
  EXPECT_TRUE(Has(locRun.myDebug, locLoaded)) << locRun.myDebug;
  EXPECT_FALSE(Has(locRun.myErrors, locFailed)) << locRun.myErrors;
  const std::string locGood = ZavReadFile(locSource + "/ui/default_settings.zek");
  ASSERT_GT(locGood.size(), 16u);

  // The compiled document on disk.
  const std::string locDisk = locDir.File("disk");
  WriteAll(locDisk + "/ui/default_settings.zek", locGood);
  locRun = StartEditor(locDisk);
  EXPECT_TRUE(Has(locRun.myDebug, locLoaded)) << locRun.myDebug;
  EXPECT_FALSE(Has(locRun.myErrors, locFailed)) << locRun.myErrors;

  // A damaged document is reported, with the reader's own error.
  const std::string locDamaged = locDir.File("damaged");
  WriteAll(locDamaged + "/ui/default_settings.zek", locGood.substr(0, locGood.size() - 3));
  locRun = StartEditor(locDamaged);
  EXPECT_EQ(locRun.myExitCode, 0);
  EXPECT_FALSE(Has(locRun.myDebug, locLoaded));
  EXPECT_TRUE(Has(locRun.myErrors, locFailed)) << locRun.myErrors;
  EXPECT_TRUE(Has(locRun.myErrors, "Zek::Init")) << locRun.myErrors;

  // Inside a game archive of the working folder, good and damaged; the
  // archive numbers may have gaps.
  const std::string locTool = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/kcommon2/files/sdf_tool.py";
  for (bool locDamage : {false, true})
  {
    SCOPED_TRACE(locDamage ? "damaged in the archive" : "in the archive");
    const std::string locArchive = locDir.File(locDamage ? "archive_bad" : "archive");
    const std::string locData = locArchive + "/packing/default_settings.zek";
    WriteAll(locData, locDamage ? locGood.substr(0, locGood.size() - 3) : locGood);
    WriteAll(locArchive + "/packing/entries.txt", "1 " + locData + " ui/default_settings.zek\n");
    WriteAll(locArchive + "/packing/other.txt", "other");
    WriteAll(locArchive + "/packing/entries1.txt", "0 " + locArchive + "/packing/other.txt other.txt\n");
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + locTool + "' write '" + locArchive + "/zav1.sdf' '" + locArchive +
                           "/packing/entries1.txt'").c_str()),
              0);
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + locTool + "' write '" + locArchive + "/zav7.sdf' '" + locArchive +
                           "/packing/entries.txt'").c_str()),
              0);
    locRun = StartEditor(locArchive);
    EXPECT_EQ(locRun.myExitCode, 0);
    EXPECT_EQ(Has(locRun.myDebug, locLoaded), !locDamage) << locRun.myDebug;
    EXPECT_EQ(Has(locRun.myErrors, locFailed), locDamage) << locRun.myErrors;
  }
}

// Compiled into every test program: before any test runs, the program gets
// folders of its own below the build tree's test home, so that test programs
// running side by side never share the user's documents, configuration,
// cache or runtime folders. Child processes (death tests, crash tests) inherit
// the parent's folders through the environment. A program started by hand,
// not by CTest, takes the source folder and the test home the build names, so
// it runs from any folder without touching the user's own. Under CTest a
// process runs a whole suite (or one test): every test after the first gets
// folders of its own below the process's, as though it ran alone; the first
// keeps the process's, which the program's static set-up may already have used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
  struct ZavProcessHome
  {
    std::string myPath;
    pid_t myCreator = 0;

    ZavProcessHome()
    {
      if (getenv("ZAV_TEST_PROCESS_HOME"))
        return;
#if defined(ZAV_TEST_BUILT_SOURCE_DIR) && defined(ZAV_TEST_BUILT_HOME)
      if (!getenv("ZAV_TEST_SOURCE_DIR"))
      {
        setenv("ZAV_TEST_SOURCE_DIR", ZAV_TEST_BUILT_SOURCE_DIR, 1);
        setenv("HOME", ZAV_TEST_BUILT_HOME, 1);
      }
#endif
      const char* locHome = getenv("HOME");
      if (!locHome || !getenv("ZAV_TEST_SOURCE_DIR"))
        return; // not run by the test harness
      std::string locTemplate = std::string(locHome) + "/proc_XXXXXX";
      std::vector<char> locBuffer(locTemplate.begin(), locTemplate.end());
      locBuffer.push_back('\0');
      if (!mkdtemp(locBuffer.data()))
        return;
      myPath = locBuffer.data();
      myCreator = getpid();
      setenv("ZAV_TEST_PROCESS_HOME", myPath.c_str(), 1);
      SetFolders(myPath);
    }

    // Points HOME, the XDG folders and the runtime folder at aPath.
    static void SetFolders(const std::string& aPath)
    {
      setenv("HOME", aPath.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (aPath + "/.config").c_str(), 1);
      setenv("XDG_DATA_HOME", (aPath + "/.local/share").c_str(), 1);
      setenv("XDG_CACHE_HOME", (aPath + "/.cache").c_str(), 1);
      setenv("XDG_DOCUMENTS_DIR", (aPath + "/Documents").c_str(), 1);
      // The runtime folder holds the editor's single-instance lock.
      const std::string locRuntime = aPath + "/run";
      if (mkdir(locRuntime.c_str(), 0700) == 0)
        setenv("XDG_RUNTIME_DIR", locRuntime.c_str(), 1);
    }

    // A test after the process's first: folders of its own below the
    // process's (removed with them at exit).
    void TakeNewFolders()
    {
      if (myPath.empty() || getpid() != myCreator)
        return;
      std::string locTemplate = myPath + "/test_XXXXXX";
      std::vector<char> locBuffer(locTemplate.begin(), locTemplate.end());
      locBuffer.push_back('\0');
      if (mkdtemp(locBuffer.data()))
        SetFolders(locBuffer.data());
    }

    ~ZavProcessHome()
    {
      if (!myPath.empty() && getpid() == myCreator)
      {
        std::error_code locError;
        std::filesystem::remove_all(myPath, locError);
      }
    }
  };

  ZavProcessHome ourProcessHome;

  class ZavTestHomes : public testing::EmptyTestEventListener
  {
  public:
    void OnTestStart(const testing::TestInfo&) override
    {
      if (myStarted++ > 0)
        ourProcessHome.TakeNewFolders();
    }

  private:
    int myStarted = 0;
  };

  struct ZavTestHomesRegistration
  {
    ZavTestHomesRegistration() { testing::UnitTest::GetInstance()->listeners().Append(new ZavTestHomes); }
  };

  ZavTestHomesRegistration ourTestHomesRegistration;
}

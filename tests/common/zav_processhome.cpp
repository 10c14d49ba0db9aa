// Compiled into every test program: before any test runs, the program gets
// folders of its own below the build tree's test home, so that test programs
// running side by side never share the user's documents, configuration,
// cache or runtime folders. Child processes (death tests, crash tests) inherit the
// parent's folders through the environment.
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
      setenv("HOME", myPath.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (myPath + "/.config").c_str(), 1);
      setenv("XDG_DATA_HOME", (myPath + "/.local/share").c_str(), 1);
      setenv("XDG_CACHE_HOME", (myPath + "/.cache").c_str(), 1);
      setenv("XDG_DOCUMENTS_DIR", (myPath + "/Documents").c_str(), 1);
      // The runtime folder holds the editor's single-instance lock.
      const std::string locRuntime = myPath + "/run";
      if (mkdir(locRuntime.c_str(), 0700) == 0)
        setenv("XDG_RUNTIME_DIR", locRuntime.c_str(), 1);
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
}

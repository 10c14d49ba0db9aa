#include "zav_testutil.h"

#include "kc_assert.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>

namespace
{
  std::mutex locCaughtMutex;
  std::vector<std::string> locCaught;

  void locRecordAssert(const char* aFile, int aLine, const char* anExpression)
  {
    std::lock_guard<std::mutex> locLock(locCaughtMutex);
    locCaught.push_back(anExpression ? anExpression : "");
  }
}

ZavAssertCatcher::ZavAssertCatcher()
{
  std::lock_guard<std::mutex> locLock(locCaughtMutex);
  locCaught.clear();
  KC_SetAssertTestHook(&locRecordAssert);
}

ZavAssertCatcher::~ZavAssertCatcher()
{
  KC_SetAssertTestHook(nullptr);
}

int ZavAssertCatcher::Count() const
{
  std::lock_guard<std::mutex> locLock(locCaughtMutex);
  return (int)locCaught.size();
}

const std::vector<std::string>& ZavAssertCatcher::Expressions() const
{
  return locCaught;
}

ZavTempDir::ZavTempDir()
{
  std::string locTemplate = (std::filesystem::temp_directory_path() / "zavtest_XXXXXX").string();
  std::vector<char> locBuffer(locTemplate.begin(), locTemplate.end());
  locBuffer.push_back('\0');
  const char* locMade = mkdtemp(locBuffer.data());
  if (!locMade)
    ADD_FAILURE() << "could not create a temporary folder from " << locTemplate;
  else
    myPath = locMade;
}

ZavTempDir::~ZavTempDir()
{
  if (!myPath.empty())
  {
    std::error_code locError;
    std::filesystem::remove_all(myPath, locError);
  }
}


bool ZavUseGermanLocale(const ZavTempDir& aFolder)
{
  for (const char* locName : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
  {
    if (setlocale(LC_ALL, locName))
      return true;
  }
  const std::string locCommand = "localedef -i de_DE -f UTF-8 '" + aFolder.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (system(locCommand.c_str()) != 0)
    return false;
  setenv("LOCPATH", aFolder.Path().c_str(), 1);
  return setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

std::string ZavReadFile(const std::string& aPath)
{
  std::ifstream locIn(aPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
}

std::string ZavRunCommand(const std::string& aCommand, int* aStatus)
{
  std::string locOutput;
  FILE* locPipe = popen(aCommand.c_str(), "r");
  if (!locPipe)
  {
    if (aStatus)
      *aStatus = -1;
    return locOutput;
  }
  char locBuffer[4096];
  size_t locRead;
  while ((locRead = fread(locBuffer, 1, sizeof(locBuffer), locPipe)) > 0)
    locOutput.append(locBuffer, locRead);
  const int locStatus = pclose(locPipe);
  if (aStatus)
    *aStatus = locStatus;
  return locOutput;
}

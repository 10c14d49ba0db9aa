#include "sycotest.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "velmtozek.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sycotest
{
  std::string TestRoot()
  {
    const std::filesystem::path locHere(__FILE__);
    return locHere.parent_path().parent_path().string();
  }

  void WriteFile(const std::string& aPath, const std::string& aText)
  {
    const std::filesystem::path locFolder = std::filesystem::path(aPath).parent_path();
    if (!locFolder.empty())
      std::filesystem::create_directories(locFolder);
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut << aText;
  }

  std::string ReadFile(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }

  std::string Run(const std::string& aCommand, int* aStatus)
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

  bool CompileVelm(const std::string& aFolder, const std::string& aVelmName, const std::string& aZekName)
  {
    const std::filesystem::path locOld = std::filesystem::current_path();
    std::filesystem::current_path(aFolder);
    const bool locResult = VelmToZek::GetInstance().Priv_ConvertVelmToZek(aVelmName.c_str(), aZekName.c_str());
    std::filesystem::current_path(locOld);
    return locResult;
  }

  GameTime::GameTime(float aTime) : myOld(KI_Time::ourCurrentTime)
  {
    KI_Time::ourCurrentTime = aTime;
  }

  GameTime::~GameTime()
  {
    KI_Time::ourCurrentTime = myOld;
  }

  void GameTime::Set(float aTime)
  {
    KI_Time::ourCurrentTime = aTime;
  }

  LogCapture::LogCapture()
  {
    KC_Debug::AddDebugListener(&myDebug);
    KC_Debug::AddErrorListener(&myErrors);
  }

  LogCapture::~LogCapture()
  {
    KC_Debug::RemoveDebugListener(&myDebug);
    KC_Debug::RemoveErrorListener(&myErrors);
  }

  namespace
  {
    int CountIn(const std::vector<std::string>& someLines, const std::string& aPart)
    {
      int locCount = 0;
      for (const std::string& locLine : someLines)
        locCount += locLine.find(aPart) != std::string::npos ? 1 : 0;
      return locCount;
    }
  }

  int LogCapture::CountErrors(const std::string& aPart) const
  {
    return CountIn(myErrors.myLines, aPart);
  }

  int LogCapture::CountDebug(const std::string& aPart) const
  {
    return CountIn(myDebug.myLines, aPart);
  }
}

// Helpers of the data-definition tests: capturing the VelmLog lines and the
// debug system's lines, writing small documents, and the folder of the
// fixture documents beside these tests.
#pragma once

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "velmlog.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmtest
{
  // Every VelmLog line ("LOG: ..." and "ERROR: ...") while alive; log lines
  // are switched on meanwhile.
  class LogCapture : public VelmLog::Subscriber
  {
  public:
    explicit LogCapture(bool aLogLinesFlag = true) : myOldLog(VelmLog::GetLogLines()), myOldError(VelmLog::GetErrorLines())
    {
      VelmLog::SetLogLines(aLogLinesFlag);
      VelmLog::SetErrorLines(true);
      VelmLog::GetPublisher().Subscribe(VelmLog::EVENT_LOG, this);
      VelmLog::GetPublisher().Subscribe(VelmLog::EVENT_ERROR, this);
    }
    ~LogCapture() override
    {
      VelmLog::GetPublisher().Unsubscribe(this);
      VelmLog::SetLogLines(myOldLog);
      VelmLog::SetErrorLines(myOldError);
    }
    bool Receive(int anEvent, KC_String aText) override
    {
      myLines.push_back(aText.GetString());
      return true;
    }
    std::vector<std::string> Errors() const
    {
      std::vector<std::string> locErrors;
      for (const std::string& locLine : myLines)
      {
        if (locLine.rfind("ERROR: ", 0) == 0)
          locErrors.push_back(locLine.substr(7));
      }
      return locErrors;
    }
    int Count(const std::string& aPart) const
    {
      int locCount = 0;
      for (const std::string& locLine : myLines)
        locCount += locLine.find(aPart) != std::string::npos ? 1 : 0;
      return locCount;
    }
    bool Has(const std::string& aPart) const { return Count(aPart) > 0; }

    std::vector<std::string> myLines;

  private:
    bool myOldLog;
    bool myOldError;
  };

  // The debug system's debug lines and error messages while alive.
  using DebugCapture = ZavDebugCapture;

  inline std::string ReadAll(const std::string& aPath) { return ZavReadFile(aPath); }

  inline void WriteAll(const std::string& aPath, const std::string& aText)
  {
    const std::filesystem::path locFolder = std::filesystem::path(aPath).parent_path();
    if (!locFolder.empty())
      std::filesystem::create_directories(locFolder);
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut << aText;
  }

  // LF line ends turned into CR LF, as the system writes its text files.
  inline std::string WithCrLf(const std::string& aText)
  {
    std::string locOut;
    for (char locChar : aText)
    {
      if (locChar == '\n')
        locOut += '\r';
      locOut += locChar;
    }
    return locOut;
  }

  // The folder of these tests (the fixtures are in its "data" folder).
  inline std::string TestDir()
  {
    std::string locHere = ZAV_SOURCE_FILE;
    size_t locSlash = locHere.find_last_of('/');
    return locSlash == std::string::npos ? std::string(".") : locHere.substr(0, locSlash);
  }

  inline std::string DataDir() { return TestDir() + "/data"; }

  // Makes aFolder the working folder for the scope, so that the INCLUDE
  // lines of the documents there resolve.
  class WorkingFolder
  {
  public:
    explicit WorkingFolder(const std::string& aFolder) : myOld(std::filesystem::current_path())
    {
      std::filesystem::current_path(aFolder);
    }
    ~WorkingFolder() { std::filesystem::current_path(myOld); }

  private:
    std::filesystem::path myOld;
  };

  // Runs a command; returns what it printed, and its exit status in *aStatus.
  inline std::string Run(const std::string& aCommand, int* aStatus = nullptr) { return ZavRunCommand(aCommand, aStatus); }
}

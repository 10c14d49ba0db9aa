// The log's debug or error lines as a test reads them: each line without its
// line end, appended to a list the test owns, for as long as the listener
// lives.
#pragma once

#include "kc_debug.h"
#include "kc_debuglistener.h"

#include <mutex>
#include <string>
#include <vector>

class ZAVP_LogLines : public KC_DebugListener
{
public:
  ZAVP_LogLines(bool anErrorFlag, std::vector<std::string>& someLines)
    : myErrorFlag(anErrorFlag), myLines(someLines)
  {
    if (myErrorFlag)
      KC_Debug::AddErrorListener(this);
    else
      KC_Debug::AddDebugListener(this);
  }
  ~ZAVP_LogLines() override
  {
    if (myErrorFlag)
      KC_Debug::RemoveErrorListener(this);
    else
      KC_Debug::RemoveDebugListener(this);
  }
  ZAVP_LogLines(const ZAVP_LogLines&) = delete;
  ZAVP_LogLines& operator=(const ZAVP_LogLines&) = delete;

  void Print(const char* aText) override
  {
    std::lock_guard<std::mutex> locLock(myMutex);
    std::string locText = aText ? aText : "";
    while (!locText.empty() && (locText.back() == '\n' || locText.back() == '\r'))
      locText.pop_back();
    myLines.push_back(locText);
  }

  // How many of the lines hold the part.
  static int CountContaining(const std::vector<std::string>& someLines, const std::string& aPart)
  {
    int locCount = 0;
    for (const std::string& l : someLines)
      locCount += l.find(aPart) != std::string::npos;
    return locCount;
  }

private:
  bool myErrorFlag;
  std::vector<std::string>& myLines;
  std::mutex myMutex;
};

// The debug system's debug lines and error messages (compact: the message
// only) while alive. Lines may come from any thread.
#pragma once

#include "kc_debug.h"
#include "kc_debuglistener.h"

#include <mutex>
#include <string>
#include <vector>

// Two listeners of the same private class, one per channel, are registered for the object's
// lifetime and gather lines into separate lists. Tests query copies or counts of them at any
// moment.
class ZavDebugCapture
{
public:
  ZavDebugCapture()
  {
    // Set before registration, so that no error can arrive in the longer form.
    myErrors.SetCompact(true);
    KC_Debug::AddDebugListener(&myDebug);
    KC_Debug::AddErrorListener(&myErrors);
  }
  ~ZavDebugCapture()
  {
    // Both must be unregistered here, because the listeners are members and are destroyed as soon
    // as this body ends.
    KC_Debug::RemoveDebugListener(&myDebug);
    KC_Debug::RemoveErrorListener(&myErrors);
  }
  ZavDebugCapture(const ZavDebugCapture&) = delete;
  ZavDebugCapture& operator=(const ZavDebugCapture&) = delete;

  std::vector<std::string> Debug() const { return myDebug.Lines(); }
  std::vector<std::string> Errors() const { return myErrors.Lines(); }
  // How many of the lines contain aPart.
  int CountDebug(const std::string& aPart) const { return Count(myDebug.Lines(), aPart); }
  int CountErrors(const std::string& aPart) const { return Count(myErrors.Lines(), aPart); }

private:
  class Listener : public KC_DebugListener
  {
  public:
    void Print(const char* aText) override
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      myLines.push_back(aText);
    }
    std::vector<std::string> Lines() const
    {
      // The copy is made under the lock, so a caller can walk it while other threads go on
      // printing.
      std::lock_guard<std::mutex> locLock(myMutex);
      return myLines;
    }

  private:
    mutable std::mutex myMutex;
    std::vector<std::string> myLines;
  };
  static int Count(const std::vector<std::string>& someLines, const std::string& aPart)
  {
    int locCount = 0;
    // A line counts once however often it contains aPart; an empty aPart matches every line.
    for (const std::string& locLine : someLines)
      locCount += locLine.find(aPart) != std::string::npos ? 1 : 0;
    return locCount;
  }
  Listener myDebug;
  Listener myErrors;
};

// A stand-in UI thread for the dialogs' workers: the test's own thread runs
// what workers hand over while it pumps, and a view that records what the
// dialog showed.
#pragma once

#include "cdlgbatch.h"
#include "ui_invoke.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestUiThread
{
  TestUiThread()
  {
    UI_InvokeSetUiThread();
    UI_InvokeSetPoster([this](std::function<void()> aWork) {
      std::lock_guard<std::mutex> locLock(myMutex);
      myQueue.push_back(std::move(aWork));
      myWake.notify_all();
    });
  }
  ~TestUiThread() { UI_InvokeSetPoster(UI_InvokePoster()); }

  // Runs handed-over work until aDone holds or the time is up.
  bool PumpUntil(const std::function<bool()>& aDone, int aSeconds = 60)
  {
    const auto locEnd = std::chrono::steady_clock::now() + std::chrono::seconds(aSeconds);
    while (!aDone())
    {
      if (std::chrono::steady_clock::now() > locEnd)
        return false;
      std::function<void()> locWork;
      {
        // Short waits: the condition may change without work being handed over.
        std::unique_lock<std::mutex> locLock(myMutex);
        if (!myWake.wait_for(locLock, std::chrono::milliseconds(5), [this]() { return !myQueue.empty(); }))
          continue;
        locWork = std::move(myQueue.front());
        myQueue.pop_front();
      }
      locWork();
    }
    return true;
  }

  std::mutex myMutex;
  std::condition_variable myWake;
  std::deque<std::function<void()>> myQueue;
};

struct RecordingBatchView : BatchView
{
  void SetBarRange(int aBar, int aMax) override { myRanges[aBar] = aMax; }
  void SetBarPos(int aBar, int aPos) override { myPositions[aBar] = aPos; }
  int GetBarPos(int aBar) override { return myPositions[aBar]; }
  void SetBarText(int aBar, const char* aText) override { myTexts[aBar].push_back(aText); }
  void SetCounterText(const char* aText) override { myCounters.push_back(aText); }
  void AddLogLines(const std::vector<const char*>& someLines) override
  {
    ++myLogBatches;
    for (const char* locLine : someLines)
      myLog.push_back(locLine);
  }
  void EnableControls(bool anEnableFlag) override { myEnabling.push_back(anEnableFlag); }
  void ShowMessage(const char* aText, const char* aCaption, bool anErrorFlag) override
  {
    myMessages.push_back(std::string(aCaption) + ": " + aText + (anErrorFlag ? " (error)" : ""));
  }
  void Close() override { ++myCloses; }

  int myRanges[3] = {0, 0, 0};
  int myPositions[3] = {0, 0, 0};
  std::vector<std::string> myTexts[3];
  std::vector<std::string> myCounters;
  std::vector<std::string> myLog;
  int myLogBatches = 0;
  std::vector<bool> myEnabling;
  std::vector<std::string> myMessages;
  int myCloses = 0;
};

#include "ui_invoke.h"

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace
{
  struct locCall
  {
    // Kept for a call that a wait of the UI thread may serve.
    std::function<void()> myWork;
    bool myTakenFlag = false;
    bool myDoneFlag = false;
    bool myDroppedFlag = false;
  };

  std::mutex ourMutex;
  std::condition_variable ourDone;
  // Wakes a UI thread that serves while it waits.
  std::condition_variable ourServableArrived;
  std::thread::id ourUiThread;
  UI_InvokePoster ourPoster;
  bool ourStoppedFlag = false;
  std::set<std::shared_ptr<locCall>> ourWaiting;
  // The servable calls not yet taken, oldest first.
  std::deque<std::shared_ptr<locCall>> ourServable;

  // Runs aCall's work unless it was dropped or already taken (by the poster's
  // run or by a serving wait, whichever comes first), then lets its waiter go.
  void locRun(const std::shared_ptr<locCall>& aCall, const std::function<void()>& aWork)
  {
    {
      std::lock_guard<std::mutex> locLock(ourMutex);
      if (aCall->myDroppedFlag || aCall->myTakenFlag)
        return;
      aCall->myTakenFlag = true;
      const auto locQueued = std::find(ourServable.begin(), ourServable.end(), aCall);
      if (locQueued != ourServable.end())
        ourServable.erase(locQueued);
    }
    aWork();
    std::lock_guard<std::mutex> locLock(ourMutex);
    aCall->myDoneFlag = true;
    aCall->myWork = nullptr;
    ourWaiting.erase(aCall);
    ourDone.notify_all();
  }

  bool locInvokeSync(const std::function<void()>& aWork, bool aServableFlag)
  {
    if (UI_IsUiThread())
    {
      aWork();
      return true;
    }
    auto locCallState = std::make_shared<locCall>();
    UI_InvokePoster locPoster;
    {
      std::lock_guard<std::mutex> locLock(ourMutex);
      if (ourStoppedFlag || !ourPoster)
        return false;
      locPoster = ourPoster;
      ourWaiting.insert(locCallState);
      if (aServableFlag)
      {
        locCallState->myWork = aWork;
        ourServable.push_back(locCallState);
        ourServableArrived.notify_all();
      }
    }
    locPoster([locCallState, aWork]() { locRun(locCallState, aWork); });
    std::unique_lock<std::mutex> locLock(ourMutex);
    ourDone.wait(locLock, [&]() { return locCallState->myDoneFlag || locCallState->myDroppedFlag; });
    return locCallState->myDoneFlag;
  }
}

void UI_InvokeSetUiThread()
{
  std::lock_guard<std::mutex> locLock(ourMutex);
  ourUiThread = std::this_thread::get_id();
  ourStoppedFlag = false;
}

bool UI_IsUiThread()
{
  std::lock_guard<std::mutex> locLock(ourMutex);
  return ourUiThread == std::this_thread::get_id();
}

void UI_InvokeSetPoster(UI_InvokePoster aPoster)
{
  std::lock_guard<std::mutex> locLock(ourMutex);
  ourPoster = std::move(aPoster);
}

bool UI_InvokeSync(const std::function<void()>& aWork)
{
  return locInvokeSync(aWork, false);
}

bool UI_InvokeSyncServable(const std::function<void()>& aWork)
{
  return locInvokeSync(aWork, true);
}

bool UI_InvokeServeUntil(const std::function<bool()>& aDone)
{
  if (!UI_IsUiThread())
    return false;
  while (!aDone())
  {
    std::shared_ptr<locCall> locNext;
    {
      std::unique_lock<std::mutex> locLock(ourMutex);
      // Taken calls have left the queue already. What ends the wait (a
      // lock let go) is not signalled: it is asked again at least every
      // millisecond.
      if (ourServable.empty())
        ourServableArrived.wait_for(locLock, std::chrono::milliseconds(1));
      if (!ourServable.empty())
      {
        locNext = ourServable.front();
        ourServable.pop_front();
      }
    }
    if (locNext)
    {
      const std::function<void()> locWork = locNext->myWork;
      locRun(locNext, locWork);
    }
  }
  return true;
}

bool UI_InvokeLater(const std::function<void()>& aWork)
{
  UI_InvokePoster locPoster;
  {
    std::lock_guard<std::mutex> locLock(ourMutex);
    if (ourStoppedFlag || !ourPoster)
      return false;
    locPoster = ourPoster;
  }
  locPoster(aWork);
  return true;
}

void UI_InvokeStop()
{
  std::lock_guard<std::mutex> locLock(ourMutex);
  ourStoppedFlag = true;
  for (const std::shared_ptr<locCall>& c : ourWaiting)
  {
    c->myDroppedFlag = true;
    c->myWork = nullptr;
  }
  ourWaiting.clear();
  ourServable.clear();
  ourPoster = nullptr;
  ourDone.notify_all();
}

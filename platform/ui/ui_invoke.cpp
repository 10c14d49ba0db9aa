#include "ui_invoke.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace
{
  struct locCall
  {
    bool myDoneFlag = false;
    bool myDroppedFlag = false;
  };

  std::mutex ourMutex;
  std::condition_variable ourDone;
  std::thread::id ourUiThread;
  UI_InvokePoster ourPoster;
  bool ourStoppedFlag = false;
  std::set<std::shared_ptr<locCall>> ourWaiting;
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
  }
  locPoster([locCallState, aWork]() {
    {
      std::lock_guard<std::mutex> locLock(ourMutex);
      if (locCallState->myDroppedFlag)
        return;
    }
    aWork();
    std::lock_guard<std::mutex> locLock(ourMutex);
    locCallState->myDoneFlag = true;
    ourWaiting.erase(locCallState);
    ourDone.notify_all();
  });
  std::unique_lock<std::mutex> locLock(ourMutex);
  ourDone.wait(locLock, [&]() { return locCallState->myDoneFlag || locCallState->myDroppedFlag; });
  return locCallState->myDoneFlag;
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
    c->myDroppedFlag = true;
  ourWaiting.clear();
  ourPoster = nullptr;
  ourDone.notify_all();
}

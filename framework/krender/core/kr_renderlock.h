// The renderer's two recursive locks as scoped guards. The render lock
// serialises the device and the renderer's shared lists; the load lock guards
// the resource name caches so that loads may run on worker threads. Each guard
// counts its nesting per thread, so only the outermost one touches the mutex.
// Order: render lock first, then load lock.
#pragma once

#include <functional>

// How a thread waits for the render lock another thread holds: aTryTake
// takes the lock when it is free (true). The waiter answers true once
// aTryTake did, false when it leaves the waiting to the lock (the thread then
// blocks on it). The application's waiter lets the UI thread run the device
// calls of a worker that holds the lock meanwhile, as the device's calls run
// on the UI thread. (A thread waiting for the render lock holds none, so it is
// between frames; the load lock is taken after the render lock and blocks.)
typedef bool (*KR_LockWaiter)(const std::function<bool()>& aTryTake);

class KR_RenderLock
{
public:
  // Reports "locLoadThreadLocalRecursionCount == 0" when the thread takes the
  // render lock for the first time while it holds the load lock.
  KR_RenderLock();
  ~KR_RenderLock();

  KR_RenderLock(const KR_RenderLock&) = delete;
  KR_RenderLock& operator=(const KR_RenderLock&) = delete;

  // How deep the calling thread holds the render lock.
  static int GetThreadRecursionCount();
  // For a thread that must wait on work needing the lock: lets go of all its
  // holds and answers how many it had; RestoreHolds takes that many again.
  static int ReleaseAllHolds();
  static void RestoreHolds(int aCount);

  // The render lock's waiter; null (the default): a thread blocks on the lock.
  static void SetContendedWaiter(KR_LockWaiter aWaiter);
};

// Takes the render lock only when it is free or already held by the caller.
class KR_RenderTryLock
{
public:
  KR_RenderTryLock();
  ~KR_RenderTryLock();

  KR_RenderTryLock(const KR_RenderTryLock&) = delete;
  KR_RenderTryLock& operator=(const KR_RenderTryLock&) = delete;

  bool IsLocked() const { return myLockedFlag; }

private:
  bool myLockedFlag;
};

class KR_LoadLock
{
public:
  KR_LoadLock();
  ~KR_LoadLock();

  KR_LoadLock(const KR_LoadLock&) = delete;
  KR_LoadLock& operator=(const KR_LoadLock&) = delete;

  static int GetThreadRecursionCount();
};

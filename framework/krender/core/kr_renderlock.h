// The renderer's two recursive locks as scoped guards. The render lock
// serialises the device and the renderer's shared lists; the load lock guards
// the resource name caches so that loads may run on worker threads. Each guard
// counts its nesting per thread, so only the outermost one touches the mutex.
// Order: render lock first, then load lock.
#pragma once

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

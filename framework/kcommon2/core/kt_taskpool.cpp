#include "kt_taskpool.h"

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "kt_threadingtools.h"
#include "os_thread.h"

#include <atomic>
#include <cstdlib>

namespace
{
  constexpr int locBlockBytes = KT_TASKPOOL_TASKS_PER_BLOCK * (int)sizeof(KT_Task);

  // The pool's state; the spin word guards the rest. The free records are a
  // stack of pointers rather than a chain through the records, so that taking
  // one never has to wait for a record that another processor wrote last.
  struct locPool
  {
    std::atomic<int> mySpinWord{0};
    KC_GrowingArray<KT_Task*> myFreeList{KT_TASKPOOL_TASKS_PER_BLOCK, KT_TASKPOOL_TASKS_PER_BLOCK, false};
    int myNumAllocated = 0;
    // The blocks by address; grown one entry at a time.
    KC_GrowingArray<KT_Task*> myBlocks{0, 1, false};
  };

  // Never destroyed: records stay valid until the process ends.
  locPool& locGetPool()
  {
    static locPool* locThePool = new locPool;
    return *locThePool;
  }

  void locTakeSpinWord(locPool& aPool)
  {
    for (int i = 0; i < 400; ++i)
    {
      int locExpected = 0;
      if (aPool.mySpinWord.compare_exchange_weak(locExpected, 1, std::memory_order_acquire))
        return;
      OS_CpuPause();
    }
    for (;;)
    {
      int locExpected = 0;
      if (aPool.mySpinWord.compare_exchange_weak(locExpected, 1, std::memory_order_acquire))
        return;
      KT_ThreadingTools::Yield();
    }
  }

  void locReleaseSpinWord(locPool& aPool)
  {
    aPool.mySpinWord.fetch_sub(1, std::memory_order_release);
  }

  // Makes a block, keeps it in the address-ordered table, hands out its
  // record 0 and puts the others on the free list so that they are taken in
  // address order.
  KT_Task* locMakeBlock(locPool& aPool)
  {
    void* locRaw = malloc((size_t)locBlockBytes + 63);
    KC_ASSERT(locRaw);
    if (!locRaw)
      return nullptr;
    KT_Task* locBlock = reinterpret_cast<KT_Task*>(((uintptr_t)locRaw + 63) & ~(uintptr_t)63);

    int locAt = 0;
    while (locAt < aPool.myBlocks.Count() && aPool.myBlocks[locAt] < locBlock)
      ++locAt;
    aPool.myBlocks.InsertItemAtIndex(locAt, locBlock);

    aPool.myFreeList.Reserve(aPool.myBlocks.Count() * KT_TASKPOOL_TASKS_PER_BLOCK);
    for (int i = KT_TASKPOOL_TASKS_PER_BLOCK - 1; i >= 1; --i)
      aPool.myFreeList.Add(&locBlock[i]);
    return &locBlock[0];
  }
}

KT_Task* KT_TaskPool::Allocate()
{
  locPool& locThePool = locGetPool();
  locTakeSpinWord(locThePool);
  KT_Task* locTask;
  int locNumFree = locThePool.myFreeList.Count();
  if (locNumFree > 0)
  {
    locTask = locThePool.myFreeList[locNumFree - 1];
    locThePool.myFreeList.SetCount(locNumFree - 1);
  }
  else
    locTask = locMakeBlock(locThePool);
  if (locTask)
    ++locThePool.myNumAllocated;
  locReleaseSpinWord(locThePool);
  return locTask;
}

void KT_TaskPool::Free(KT_Task* aTask)
{
  if (!aTask)
    return;
  locPool& locThePool = locGetPool();
  locTakeSpinWord(locThePool);
  // Room for every record was reserved when its block was made.
  locThePool.myFreeList.Add(aTask);
  --locThePool.myNumAllocated;
  locReleaseSpinWord(locThePool);
}

void KT_TaskPool::FreeMany(KT_Task* const* someTasks, int aCount)
{
  if (!someTasks || aCount <= 0)
    return;
  locPool& locThePool = locGetPool();
  locTakeSpinWord(locThePool);
  locThePool.myFreeList.Add(someTasks, aCount);
  locThePool.myNumAllocated -= aCount;
  locReleaseSpinWord(locThePool);
}

int KT_TaskPool::GetNumAllocated()
{
  locPool& locThePool = locGetPool();
  locTakeSpinWord(locThePool);
  int locCount = locThePool.myNumAllocated;
  locReleaseSpinWord(locThePool);
  return locCount;
}

int KT_TaskPool::GetNumBlocks()
{
  locPool& locThePool = locGetPool();
  locTakeSpinWord(locThePool);
  int locCount = locThePool.myBlocks.Count();
  locReleaseSpinWord(locThePool);
  return locCount;
}

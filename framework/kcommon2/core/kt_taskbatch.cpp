#include "kt_taskbatch.h"

#include "kc_assert.h"

KT_TaskBatch::KT_TaskBatch()
  : myState(Encode(0, 0, 0))
{
  for (std::atomic<void*>& locSlot : mySlots)
    locSlot.store(nullptr, std::memory_order_relaxed);
}

void KT_TaskBatch::Fill(void* const* someKeys, int aCount)
{
  KC_ASSERT(aCount >= 0 && aCount <= KT_TASKBATCH_MAX_KEYS);
  KC_ASSERT(IsEmpty());
  if (aCount < 0 || aCount > KT_TASKBATCH_MAX_KEYS)
    return;
  const uint64_t locState = myState.load(std::memory_order_relaxed);
  for (int i = 0; i < aCount; ++i)
    mySlots[i].store(someKeys[i], std::memory_order_relaxed);
  // The keys are in place before a claimer can see the new end.
  myState.store(Encode((locState >> ourGenerationShift) + 1, 0, (uint64_t)aCount), std::memory_order_seq_cst);
}

bool KT_TaskBatch::Claim(void** aKeyOut, bool* aLastOut)
{
  uint64_t locState = myState.load(std::memory_order_seq_cst);
  for (;;)
  {
    const uint64_t locNext = (locState >> ourNextShift) & ourIndexMask;
    const uint64_t locEnd = (locState >> ourEndShift) & ourIndexMask;
    if (locNext >= locEnd)
      return false;
    // Read before the exchange: the slot is only ever rewritten in a later
    // generation, and then the exchange fails.
    void* locKey = mySlots[locNext].load(std::memory_order_relaxed);
    const uint64_t locClaimed = locState + (uint64_t(1) << ourNextShift);
    if (myState.compare_exchange_weak(locState, locClaimed, std::memory_order_acq_rel, std::memory_order_acquire))
    {
      *aKeyOut = locKey;
      if (aLastOut)
        *aLastOut = locNext + 1 == locEnd;
      return true;
    }
  }
}

bool KT_TaskBatch::IsEmpty() const
{
  const uint64_t locState = myState.load(std::memory_order_acquire);
  return ((locState >> ourNextShift) & ourIndexMask) >= ((locState >> ourEndShift) & ourIndexMask);
}

// The tasks a supervisor worker has taken from the shared queue beyond the one
// it runs. The worker runs them in turn, and any worker that has nothing else
// to do may take them from it, so that no task waits behind a long one while
// a worker idles. Which worker takes what is the supervisor's business.
#pragma once

#include <atomic>
#include <cstdint>

#define KT_TASKBATCH_MAX_KEYS 16

class alignas(64) KT_TaskBatch
{
public:
  KT_TaskBatch();

  KT_TaskBatch(const KT_TaskBatch&) = delete;
  KT_TaskBatch& operator=(const KT_TaskBatch&) = delete;

  // The owner only, on an empty batch: offers aCount keys (at most
  // KT_TASKBATCH_MAX_KEYS) to be claimed in order.
  void Fill(void* const* someKeys, int aCount);
  // Any thread: takes the next key no one has taken; false when none is left.
  // Each key goes to exactly one claimer; *aLastOut (when given) tells the one
  // that took the batch's last key.
  bool Claim(void** aKeyOut, bool* aLastOut = nullptr);
  bool IsEmpty() const;

private:
  // The state word:
  //   63          32 31       16 15        0
  //   [ generation ] [   next   ] [   end   ]
  // next and end index the slots; every Fill raises the generation, so a
  // claim that read a slot of an earlier batch fails its exchange instead of
  // taking a key that was replaced.
  static constexpr int ourEndShift = 0;
  static constexpr int ourNextShift = 16;
  static constexpr int ourGenerationShift = 32;
  static constexpr uint64_t ourIndexMask = 0xFFFF;
  static constexpr uint64_t ourGenerationMask = 0xFFFFFFFF;
  static_assert(((ourIndexMask << ourEndShift) & (ourIndexMask << ourNextShift)) == 0 &&
                  ((ourIndexMask << ourNextShift) & (ourGenerationMask << ourGenerationShift)) == 0,
                "the fields of the batch state overlap");
  static_assert(KT_TASKBATCH_MAX_KEYS <= (int)ourIndexMask, "slot indices must fit their fields");

  static uint64_t Encode(uint64_t aGeneration, uint64_t aNext, uint64_t anEnd)
  {
    return ((aGeneration & ourGenerationMask) << ourGenerationShift) | ((aNext & ourIndexMask) << ourNextShift) |
           ((anEnd & ourIndexMask) << ourEndShift);
  }

  std::atomic<uint64_t> myState;
  std::atomic<void*> mySlots[KT_TASKBATCH_MAX_KEYS];
};

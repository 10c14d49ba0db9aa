// A counting semaphore for threads that sleep until work is handed to them
// (the pooled threads); waiting marks the thread in the thread table so that
// deadlock reports can name it.
#pragma once

struct OS_Semaphore;

class KT_Semaphore
{
public:
  // Asserts when the semaphore cannot be made.
  KT_Semaphore(int anInitialCount, int aMaximumCount);
  ~KT_Semaphore();

  KT_Semaphore(const KT_Semaphore&) = delete;
  KT_Semaphore& operator=(const KT_Semaphore&) = delete;

  // Waits without time-out; false only when the wait failed.
  bool Wait();
  // Adds one count; a count beyond the maximum is dropped.
  void Release();

private:
  OS_Semaphore* mySemaphore;
};

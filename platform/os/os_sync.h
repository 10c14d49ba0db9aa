// Waiting primitives behind the core's semaphores and job supervisor: a
// counting semaphore with a maximum count, and the blocking queue of pointers
// that stands in for an I/O completion port (any thread posts, each posted
// pointer is taken by exactly one waiter, null pointers included).
#pragma once

struct OS_Semaphore;
struct OS_WorkQueue;

// Null when the semaphore cannot be made (counts out of range).
OS_Semaphore* OS_CreateSemaphore(int anInitialCount, int aMaximumCount);
void OS_DestroySemaphore(OS_Semaphore* aSemaphore);
// Waits without time-out; false only when the wait failed.
bool OS_WaitSemaphore(OS_Semaphore* aSemaphore);
// Takes a count only if one is there.
bool OS_TryWaitSemaphore(OS_Semaphore* aSemaphore);
// Adds aCount; false (and nothing added) when that would pass the maximum.
bool OS_ReleaseSemaphore(OS_Semaphore* aSemaphore, int aCount);

OS_WorkQueue* OS_CreateWorkQueue();
// Must not be destroyed while a thread waits on it.
void OS_DestroyWorkQueue(OS_WorkQueue* aQueue);
// Queues aKey (first in, first out); false only when memory ran out.
bool OS_PostWorkQueue(OS_WorkQueue* aQueue, void* aKey);
// Queues aCount keys in their order under one lock (null keys included);
// false, with nothing queued, when memory ran out. Wakes at most one
// sleeper, and none while a waiter is spinning or already woken: a waiter
// that takes keys wakes further sleepers for what it leaves, so that the
// wake-ups of a burst spread over the waiters instead of falling on the
// poster.
bool OS_PostWorkQueueMany(OS_WorkQueue* aQueue, void* const* someKeys, int aCount);
// Waits without time-out for the next key; false only when the wait failed.
// A waiter spins briefly before it sleeps, so that keys posted in a stream
// do not cost a sleep and a wake-up each.
bool OS_WaitWorkQueue(OS_WorkQueue* aQueue, void** aKeyOut);
// Takes the next key only if one is there.
bool OS_TryWaitWorkQueue(OS_WorkQueue* aQueue, void** aKeyOut);
// Like OS_WaitWorkQueue, but takes up to aMaxKeys keys in one go: the
// waiter's share of what is queued (the count divided by aShareDivisor, at
// least 1), never beyond the first null key. Returns the number taken, 0 when
// the wait failed or the waiter was called away by OS_CallWorkQueueWaiter.
// aBlockFlag false returns 0 at once when nothing is queued.
// A take that leaves keys beyond the waiters spinning or already woken wakes
// up to two sleeping waiters for them (one from a take that does not block).
int OS_TakeWorkQueue(OS_WorkQueue* aQueue, void** someKeysOut, int aMaxKeys, int aShareDivisor, bool aBlockFlag);
// Has one waiting (or the next) OS_TakeWorkQueue return 0 without a key, so
// that its thread can look for work elsewhere; calls made before a waiter
// answers count once. Wakes a sleeping waiter only when none is spinning.
void OS_CallWorkQueueWaiter(OS_WorkQueue* aQueue);
// Puts aCount keys that a waiter took back at the head of the queue, in their
// order, so that they are taken before anything posted since (null keys
// included); false, with nothing put back, when memory ran out.
bool OS_ReturnWorkQueue(OS_WorkQueue* aQueue, void* const* someKeys, int aCount);
// The number of keys posted and not yet taken.
int OS_GetWorkQueueCount(OS_WorkQueue* aQueue);

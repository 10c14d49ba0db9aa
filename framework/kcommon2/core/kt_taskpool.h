// The records that carry posted tasks to the job supervisor's workers, and the
// process-wide pool they come from: records live in blocks of 512 that are
// never returned to the heap, so that posting a task allocates nothing once
// the pool has grown to the program's need.
#pragma once

#include <cstdint>

class KT_Supervisor;
class KT_Job;

// A task's function; it gets the task's copy of the posted data.
typedef void (*KT_TaskCallback)(void* someData);

// One record per cache line pair: three pointers and 48 bytes of data do not
// fit one 64-byte line with 64-bit pointers.
struct alignas(64) KT_Task
{
  KT_Supervisor* mySupervisor;
  KT_TaskCallback myCallback;
  KT_Job* myJob;
  alignas(16) unsigned char myData[48];
};

#define KT_TASKPOOL_TASKS_PER_BLOCK 512

class KT_TaskPool
{
public:
  // Takes a record (making a new block when none is free) or gives one back.
  static KT_Task* Allocate();
  static void Free(KT_Task* aTask);
  // Gives back aCount records in one go (workers return what they ran in batches).
  static void FreeMany(KT_Task* const* someTasks, int aCount);

  // Records handed out and not given back, and the blocks made so far.
  static int GetNumAllocated();
  static int GetNumBlocks();
};

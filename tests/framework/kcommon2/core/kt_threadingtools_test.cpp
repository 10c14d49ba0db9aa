/*
 * Checks the process-wide thread table behind KT_ThreadingTools: how indices are given out and
 * returned, how names are stored, and what the printed lists and call stacks say about other
 * threads. Helper threads name themselves and publish their index in an atomic, and the test waits
 * for that before it asks about them. Printed lists are parsed back into rows and looked up by
 * thread name, because the table may hold other threads too. One test goes to the system layer
 * directly and compares the priority it reports with the kernel's nice value.
 */
#include "kt_threadingtools.h"

#include "kt_mutex.h"
#include "kt_thread.h"
#include "os_thread.h"
#include "zav_testutil.h"

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
  // Sets its name and index before it starts counting, so progress above zero means that both are
  // in place. The name pointer is kept, not copied, and must outlive the thread; the tests pass
  // literals.
  class NamedBusyThread : public KT_Thread
  {
  public:
    explicit NamedBusyThread(const char* aName) : myName(aName) {}
    void Run() override
    {
      KT_ThreadingTools::SetThreadName(myName);
      myIndex = KT_ThreadingTools::GetThreadIndex();
      while (!IsStopping())
        myProgress.fetch_add(1);
    }
    const char* myName;
    std::atomic<int> myIndex{-1};
    std::atomic<uint64_t> myProgress{0};
  };

  // Blocks on a mutex that the test holds. It does not look at the stop flag: Run ends only once
  // the lock has been obtained.
  class NamedLockWaiter : public KT_Thread
  {
  public:
    NamedLockWaiter(const char* aName, KT_Mutex* aMutex) : myName(aName), myMutex(aMutex) {}
    void Run() override
    {
      KT_ThreadingTools::SetThreadName(myName);
      // Published before the lock is tried, so a valid index does not yet mean that the thread is
      // waiting.
      myIndex = KT_ThreadingTools::GetThreadIndex();
      KT_MutexLock locLock(myMutex);
    }
    const char* myName;
    KT_Mutex* myMutex;
    std::atomic<int> myIndex{-1};
  };

  // One row of the printed list. The five numbers stand in the order of the header's columns cr,
  // se, su, bo and pr.
  struct ListLine
  {
    char myStar;
    int myIndex;
    int myLockWait, mySemaphoreWait, mySuspendCount, myBoost, myPriority;
    std::string myName;
  };

  // Keeps only the lines that fit the row format completely. For example, the line ' * 007 - 0x1f
  // - 0x2a -  0  0  1  0  5 - "Worker"' gives star '*', index 7, suspend count 1, priority 5 and
  // the name Worker.
  std::vector<ListLine> ParseList(const std::string& aText)
  {
    std::vector<ListLine> locLines;
    size_t locAt = 0;
    while (locAt < aText.size())
    {
      // A last line without a newline is taken up to the end of the text, and locAt then moves to
      // the end so that the loop stops.
      size_t locEnd = aText.find('\n', locAt);
      std::string locLine = aText.substr(locAt, locEnd == std::string::npos ? std::string::npos : locEnd - locAt);
      locAt = locEnd == std::string::npos ? aText.size() : locEnd + 1;
      // " %c %03d - ...": the star (or a blank) is the second character.
      if (locLine.size() < 3 || locLine[0] != ' ')
        continue;
      ListLine locParsed;
      locParsed.myStar = locLine[1];
      unsigned locHandle, locId;
      char locName[128] = {};
      // All nine conversions must succeed. The column header begins with blanks as well but fails
      // at the first number. A row with an empty name gives only eight and is dropped too. The
      // width 127 leaves room for the terminator in locName.
      if (sscanf(locLine.c_str() + 2, " %d - 0x%x - 0x%x -  %d  %d  %d  %d  %d - \"%127[^\"]\"", &locParsed.myIndex,
                 &locHandle, &locId, &locParsed.myLockWait, &locParsed.mySemaphoreWait, &locParsed.mySuspendCount,
                 &locParsed.myBoost, &locParsed.myPriority, locName) == 9)
      {
        locParsed.myName = locName;
        locLines.push_back(locParsed);
      }
    }
    return locLines;
  }

  // Returns the first row with that name, or null. The pointer leads into someLines, so the vector
  // must be kept in a variable while the row is used.
  const ListLine* Find(const std::vector<ListLine>& someLines, const std::string& aName)
  {
    for (const ListLine& locLine : someLines)
      if (locLine.myName == aName)
        return &locLine;
    return nullptr;
  }
}

TEST(KT_ThreadingTools, SmallHelpers)
{
  // Nothing is compared here: a negative time only has to return.
  KT_ThreadingTools::Sleep(-5);
  KT_ThreadingTools::Sleep(0);
  int locValue = 41;
  // Both atomic helpers return the new value, not the old one.
  EXPECT_EQ(KT_ThreadingTools::AtomicIncrement(&locValue), 42);
  EXPECT_EQ(KT_ThreadingTools::AtomicDecrement(&locValue), 41);
  EXPECT_EQ(locValue, 41);
  EXPECT_GE(KT_ThreadingTools::GetNumLogicalProcessors(), 1);
  EXPECT_GE(KT_ThreadingTools::GetApicId(), 0);
}

TEST(KT_ThreadingTools, IndexIsStableAndReusedAfterTheThreadEnds)
{
  int locMine = KT_ThreadingTools::GetThreadIndex();
  EXPECT_GE(locMine, 0);
  EXPECT_EQ(KT_ThreadingTools::GetThreadIndex(), locMine);

  // Far more threads than the table has entries, one after the other.
  ZavAssertCatcher locCatcher;
  std::set<int> locSeen;
  for (int i = 0; i < 600; ++i)
  {
    // Two different start values, so that the equality below cannot hold by accident.
    int locFirst = -1, locSecond = -2;
    std::thread([&] {
      locFirst = KT_ThreadingTools::GetThreadIndex();
      locSecond = KT_ThreadingTools::GetThreadIndex();
    }).join();
    ASSERT_GE(locFirst, 0) << i;
    ASSERT_EQ(locFirst, locSecond);
    locSeen.insert(locFirst);
  }
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_LT((int)locSeen.size(), 10) << "ended threads give their index back";
}

TEST(KT_ThreadingTools, TheThreadBeyondTheTableAsserts)
{
  // Makes sure that the calling thread holds an entry itself; the count at the end relies on it.
  KT_ThreadingTools::GetThreadIndex();
  ZavAssertCatcher locCatcher;
  std::atomic<bool> locRelease{false};
  std::vector<std::thread> locHolders;
  std::set<int> locHeld;
  int locFailedIndex = 0;
  // Stops at the first refused thread. If the table had 4 entries, the caller would hold one, the
  // holders at i = 0, 1 and 2 would get the rest, and the one at i = 3 would get -1.
  for (int i = 0; i < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS + 1 && locFailedIndex == 0; ++i)
  {
    // The value -2 means no answer yet, as opposed to the -1 of a full table. Waiting for the
    // answer also keeps this loop-local variable alive until the thread has written to it, which
    // it does only once.
    std::atomic<int> locIndex{-2};
    locHolders.emplace_back([&] {
      locIndex = KT_ThreadingTools::GetThreadIndex();
      while (!locRelease.load())
        KT_ThreadingTools::Sleep(1);
    });
    while (locIndex.load() == -2)
      KT_ThreadingTools::Yield();
    if (locIndex.load() < 0)
      locFailedIndex = locIndex.load();
    else
      locHeld.insert(locIndex.load());
  }
  // The holders keep their entries until this is set, so joining them earlier would never return.
  locRelease = true;
  for (std::thread& locHolder : locHolders)
    locHolder.join();

  EXPECT_EQ(locFailedIndex, -1);
  // Every index was handed out once; with this thread's own, the table was full.
  EXPECT_EQ((int)locHeld.size() + 1, THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0],
            "locMyThreadIndex >= 0 && locMyThreadIndex < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS");

  // All gone again: a new thread finds room.
  int locAfter = -1;
  std::thread([&] { locAfter = KT_ThreadingTools::GetThreadIndex(); }).join();
  EXPECT_GE(locAfter, 0);
}

TEST(KT_ThreadingTools, NamesAreCutAt127Characters)
{
  // Longer than both limits. The buffer of 256 below is larger than 127 characters and a
  // terminator, so the cut seen is that of the stored name, not of the copy.
  std::string locLong(300, 'n');
  std::string locStored, locSystem;
  std::thread([&] {
    KT_ThreadingTools::SetThreadName(locLong.c_str());
    char locName[256];
    KT_ThreadingTools::GetThreadEntry(KT_ThreadingTools::GetThreadIndex(), locName, sizeof(locName), nullptr,
                                      nullptr, nullptr);
    locStored = locName;
    // This path refers to the thread that reads it, so it has to be opened inside the renamed
    // thread.
    std::ifstream locComm("/proc/thread-self/comm");
    std::getline(locComm, locSystem);
  }).join();
  EXPECT_EQ(locStored, std::string(127, 'n'));
  // The system keeps the first 15 characters.
  EXPECT_EQ(locSystem, std::string(15, 'n'));
}

TEST(KT_ThreadingTools, TheHighestPriorityGoesAsFarAsTheSystemAllows)
{
  // Each thread starts from nice 5 (raising nice is always allowed); the layer
  // answers what the kernel then reports, and raised only when it went down.
  std::thread([] {
    pid_t locTid = (pid_t)syscall(SYS_gettid);
    // On Linux a thread id given here changes the nice value of that thread alone. The work is
    // done in a thread of its own so that the test's main thread keeps its priority.
    ASSERT_EQ(0, setpriority(PRIO_PROCESS, (id_t)locTid, 5));
    struct rlimit locLimit;
    ASSERT_EQ(0, getrlimit(RLIMIT_NICE, &locLimit));
    // Starts as true, so a false result must come from the call.
    bool locRaised = true;
    int locPriority = OS_SetCurrentThreadPriorityHighest(&locRaised);
    // A nice value of -1 is a valid answer of getpriority, so only errno can tell it from a
    // failure.
    errno = 0;
    int locNice = getpriority(PRIO_PROCESS, (id_t)locTid);
    ASSERT_EQ(0, errno);
    EXPECT_EQ(-locNice, locPriority);
    EXPECT_EQ(locRaised, locNice < 5);
    // RLIMIT_NICE r lets any thread go down to nice 20 - r (the privilege further).
    int locFloor = locLimit.rlim_cur == RLIM_INFINITY || locLimit.rlim_cur >= 40 ? -20 : 20 - (int)locLimit.rlim_cur;
    // A limit of 0 gives a floor of 20, which promises nothing below the starting value of 5, so
    // the check is skipped. A limit of 30 gives -10, and 40 or more gives -20.
    if (locFloor < 5)
    {
      EXPECT_LE(locNice, locFloor);
    }
    OS_ThreadInfo locInfo;
    ASSERT_TRUE(OS_GetThreadInfo((uint32_t)locTid, &locInfo));
    EXPECT_EQ(locPriority, locInfo.myPriority);
  }).join();
}

TEST(KT_ThreadingTools, ThreadListShowsTheCallerAndSuspendedThreads)
{
  KT_ThreadingTools::SetThreadName("List caller");
  NamedBusyThread* locBusy = new NamedBusyThread("Listed busy");
  ASSERT_TRUE(locBusy->Start());
  while (locBusy->myProgress.load() == 0)
    KT_ThreadingTools::Yield();
  // Held once while the list is printed, so that its row must show a suspend count of 1.
  ASSERT_EQ(locBusy->Suspend(), 0u);

  static char locText[32768];
  EXPECT_TRUE(KT_ThreadingTools::PrintThreadList(locText, sizeof(locText)));
  std::string locList = locText;
  // Searching backwards from position 0 can match only there, so this checks that the text begins
  // with the header.
  EXPECT_EQ(locList.rfind("\n------------------------------------------------------\nThread status:\n"
                          "   No.  Handle       ThreadID     cr se su bo pr   Name\n",
                          0),
            0u);
  std::vector<ListLine> locLines = ParseList(locList);
  const ListLine* locSelf = Find(locLines, "List caller");
  ASSERT_NE(locSelf, nullptr) << locList;
  EXPECT_EQ(locSelf->myStar, '*');
  EXPECT_EQ(locSelf->mySuspendCount, 0);
  EXPECT_EQ(locSelf->myIndex, KT_ThreadingTools::GetThreadIndex());
  const ListLine* locOther = Find(locLines, "Listed busy");
  ASSERT_NE(locOther, nullptr) << locList;
  EXPECT_EQ(locOther->myStar, ' ');
  EXPECT_EQ(locOther->mySuspendCount, 1);
  EXPECT_EQ(locOther->myIndex, locBusy->myIndex.load());

  // The text is cut to the given size.
  char locShort[20];
  // Twenty bytes hold 19 characters and the terminator.
  KT_ThreadingTools::PrintThreadList(locShort, sizeof(locShort));
  EXPECT_EQ(strlen(locShort), 19u);

  // The returned 1 also shows that printing the list left the suspend count as it was. The thread
  // must run again to see the stop flag.
  EXPECT_EQ(locBusy->Resume(), 1u);
  locBusy->StopAndDelete();
}

TEST(KT_ThreadingTools, CallStacksOfOthersAndOfTheWaiters)
{
  KT_ThreadingTools::SetThreadName("Stack caller");
  KT_Mutex locMutex;
  // Taken before the waiter starts, so that it is certain to block.
  locMutex.Lock();
  NamedBusyThread* locBusy = new NamedBusyThread("Stack busy");
  NamedLockWaiter* locWaiter = new NamedLockWaiter("Stack waiter", &locMutex);
  ASSERT_TRUE(locBusy->Start());
  ASSERT_TRUE(locWaiter->Start());
  while (locBusy->myProgress.load() == 0 || locWaiter->myIndex.load() < 0)
    KT_ThreadingTools::Yield();
  bool locWaiting = false;
  // The waiter may have published its index without having reached the lock yet, so its table
  // entry is polled until it reports the wait. Outputs that are not needed are passed as null.
  while (!locWaiting)
  {
    KT_ThreadingTools::GetThreadEntry(locWaiter->myIndex, nullptr, 0, nullptr, &locWaiting, nullptr);
    KT_ThreadingTools::Yield();
  }

  static char locText[32768];
  EXPECT_FALSE(KT_ThreadingTools::PrintThreadCallStack(KT_ThreadingTools::GetThreadIndex(), locText, sizeof(locText)))
    << "not the calling thread";
  ASSERT_TRUE(KT_ThreadingTools::PrintThreadCallStack(locBusy->myIndex, locText, sizeof(locText)));
  char locHeader[64];
  snprintf(locHeader, sizeof(locHeader), "   %03d - \"Stack busy\"\n", locBusy->myIndex.load());
  std::string locStack = locText;
  EXPECT_NE(locStack.find(locHeader), std::string::npos) << locStack;
  // The stack has to lead back to the thread's own Run, not just carry the right header.
  EXPECT_NE(locStack.find("NamedBusyThread::Run"), std::string::npos) << locStack;
  EXPECT_GT(locBusy->myProgress.load(), 0u);
  EXPECT_EQ(locBusy->Resume(), 0u) << "resumed after the capture";

  // Without "all", only the waiter's stack is printed.
  ASSERT_TRUE(KT_ThreadingTools::PrintAllThreads(false, locText, sizeof(locText)));
  // Copied, because the next print reuses the same buffer.
  std::string locAll = locText;
  snprintf(locHeader, sizeof(locHeader), "   %03d - \"Stack waiter\"\n", locWaiter->myIndex.load());
  EXPECT_NE(locAll.find(locHeader), std::string::npos) << locAll;
  // From here on the header names the busy thread: absent from this output, and expected in the
  // full one further down.
  snprintf(locHeader, sizeof(locHeader), "   %03d - \"Stack busy\"\n", locBusy->myIndex.load());
  EXPECT_EQ(locAll.find(locHeader), std::string::npos) << locAll;
  EXPECT_NE(locAll.find("Thread status:"), std::string::npos);

  ASSERT_TRUE(KT_ThreadingTools::PrintAllThreads(true, locText, sizeof(locText)));
  EXPECT_NE(std::string(locText).find(locHeader), std::string::npos);

  // Has to come before the waiter is stopped, because only getting the lock lets its Run return.
  // Both threads are ended while the local mutex still exists.
  locMutex.Unlock();
  locWaiter->StopAndDelete();
  locBusy->StopAndDelete();
  // The table size is one past the last valid index, so the call is refused, here even with no
  // buffer to write to.
  EXPECT_FALSE(KT_ThreadingTools::PrintThreadCallStack(THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS, nullptr, 0));
}

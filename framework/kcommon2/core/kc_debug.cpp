/*
 * Formats debug and error messages and delivers them to two tables of listeners, one for each
 * sort. Delivery takes no lock: it counts itself into the table, and removal and Shutdown wait for
 * that count to fall to zero. Errors take a longer path through ErrorOutput, which adds the last
 * opened files and a ring of recent Zek members and also feeds the XML log. Init creates the
 * standard listeners, and Shutdown deletes those still registered, writes the statistics and
 * resets the state. The command line should exist before Init, which reads a switch from it.
 */
#include "kc_debug.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debuglistener.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_memory.h"
#include "kc_stringutils.h"
#include "kc_xmlerrorlog.h"
#include "kt_mutex.h"
#include "kt_threadingtools.h"
#include "os_debug.h"
#include "os_paths.h"
#include "os_process.h"
#include "os_system.h"
#include "os_thread.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
  // ---- Listener tables ---------------------------------------------------------

  // Each entry on a cache line of its own: delivery reads them from every
  // thread while adding and removing write them.
  struct alignas(64) ListenerEntry
  {
    // Null marks a free slot, which locAddListener may fill again.
    std::atomic<KC_DebugListener*> myListener{nullptr};
    // Cleared before the pointer on removal, so new deliveries skip the entry while running ones
    // finish.
    std::atomic<bool> myActiveFlag{false};
  };

  struct ListenerTable
  {
    ListenerEntry myEntries[KC_Debug::MAXLISTENERS];
    // One past the highest slot ever filled, not the number of listeners: removal leaves a hole
    // and does not lower it. Only Shutdown sets it back to 0.
    alignas(64) std::atomic<int> myUsedCount{0};
    alignas(64) std::atomic<int> myInUseCount{0};
  };

  ListenerTable locDebugTable;
  ListenerTable locErrorTable;

  // Created on first use and never destroyed, so that reports made during
  // static destruction still find them.
  KT_Mutex& locTableMutex()
  {
    static KT_Mutex* locMutex = new KT_Mutex();
    return *locMutex;
  }

  KT_Mutex& locStatisticsMutex()
  {
    static KT_Mutex* locMutex = new KT_Mutex();
    return *locMutex;
  }

  // Counts a delivery for as long as it runs, so that removal waits for it.
  class TableUse
  {
  public:
    // Must exist before the delivery looks at an entry. The delivery raises the count and then
    // reads the active flag, while removal lowers the flag and then reads the count. Either the
    // delivery sees the entry inactive or removal sees the delivery and waits.
    explicit TableUse(ListenerTable& aTable) : myTable(aTable) { myTable.myInUseCount.fetch_add(1); }
    ~TableUse() { myTable.myInUseCount.fetch_sub(1); }

  private:
    ListenerTable& myTable;
  };

  // The entry's listener while it is active, else null.
  KC_DebugListener* locActiveListener(const ListenerEntry& anEntry)
  {
    return anEntry.myActiveFlag.load() ? anEntry.myListener.load() : nullptr;
  }

  // Empties the entry; returns the listener it held while active, else null.
  KC_DebugListener* locDetach(ListenerEntry& anEntry)
  {
    KC_DebugListener* locListener = anEntry.myListener.load();
    const bool locActive = anEntry.myActiveFlag.load();
    anEntry.myActiveFlag.store(false);
    anEntry.myListener.store(nullptr);
    return locActive ? locListener : nullptr;
  }

  // Waits for every delivery in the table, not just those to one listener. Called from inside a
  // listener's Print it would wait for its own delivery, so listeners must not be removed from
  // there.
  void locWaitUntilUnused(ListenerTable& aTable)
  {
    while (aTable.myInUseCount.load() != 0)
      KT_ThreadingTools::Sleep(1);
  }

  // aCompactMode: 0 every listener, 1 compact ones only, 2 non-compact only.
  void locPrintToTable(ListenerTable& aTable, const char* aText, int aCompactMode)
  {
    // The count is read once; a listener added in a new slot during the loop gets the next
    // message.
    const int locUsed = aTable.myUsedCount.load();
    for (int i = 0; i < locUsed; ++i)
    {
      KC_DebugListener* locListener = locActiveListener(aTable.myEntries[i]);
      if (!locListener)
        continue;
      if ((aCompactMode == 1 && !locListener->IsCompact()) || (aCompactMode == 2 && locListener->IsCompact()))
        continue;
      locListener->Print(aText);
    }
  }

  bool locAddListener(ListenerTable& aTable, KC_DebugListener* aListener)
  {
    if (!aListener)
      return false;
    KT_MutexLock locLock(locTableMutex());
    const int locUsed = aTable.myUsedCount.load();
    for (int i = 0; i < locUsed; ++i)
    {
      ListenerEntry& locEntry = aTable.myEntries[i];
      KC_DebugListener* locCurrent = locEntry.myListener.load();
      // Takes the first slot that is free or already holds this listener, before the table grows.
      if (locCurrent == aListener || locCurrent == nullptr)
      {
        locEntry.myListener.store(aListener);
        locEntry.myActiveFlag.store(true);
        return true;
      }
    }
    const int newIndex = locUsed;
    KC_ASSERT_TEXT(newIndex < KC_Debug::MAXLISTENERS, "newIndex < MAXLISTENERS");
    // Still needed after the assertion, which may be ignored and return here.
    if (newIndex >= KC_Debug::MAXLISTENERS)
      return false;
    // The entry is filled before the count is raised, so a delivery that sees the new count also
    // finds the listener in place.
    aTable.myEntries[newIndex].myListener.store(aListener);
    aTable.myEntries[newIndex].myActiveFlag.store(true);
    aTable.myUsedCount.store(newIndex + 1);
    return true;
  }

  bool locRemoveListener(ListenerTable& aTable, KC_DebugListener* aListener)
  {
    if (!aListener)
      return false;
    // Held during the wait too, so that nobody can take the slot between the flag going down and
    // the pointer being cleared.
    KT_MutexLock locLock(locTableMutex());
    bool found = false;
    const int locUsed = aTable.myUsedCount.load();
    for (int i = 0; i < locUsed && !found; ++i)
    {
      ListenerEntry& locEntry = aTable.myEntries[i];
      if (locEntry.myListener.load() != aListener)
        continue;
      found = true;
      locEntry.myActiveFlag.store(false);
      locWaitUntilUnused(aTable);
      locEntry.myListener.store(nullptr);
    }
    KC_ASSERT(found);
    // The listener is not deleted. Once this returns no delivery is using it, and it is the
    // caller's to destroy.
    return found;
  }

  // One listener for the debug and the error messages.
  bool locAddToBothTables(KC_DebugListener* aListener)
  {
    return locAddListener(locDebugTable, aListener) && locAddListener(locErrorTable, aListener);
  }

  // ---- Process-wide state ------------------------------------------------------

  std::atomic<bool> ourAmInitedFlag{false};
  // Lets messages of kind 1 through. It is false until Init has run.
  std::atomic<bool> locExtraDebugFlag{false};
  // 0 not checked yet, 1 errors are reported, 2 "shhh": errors are silent.
  std::atomic<int> locQuietErrorsState{0};

  char locDebugFileName[256];
  char locErrorFileName[256];
  char locLastZekFile[256];
  char locLastFile[256];

  enum { MEMBER_RING_SIZE = 4, MEMBER_PATH_SIZE = 512 };
  // The last four member paths. The counter only grows, and its value modulo 4 is the slot to
  // write next.
  char locMemberRing[MEMBER_RING_SIZE][MEMBER_PATH_SIZE];
  std::atomic<unsigned> locMemberCounter{0};

  std::atomic<KC_XmlErrorLog*> locXmlErrorLog{nullptr};
  // Kept outside both tables, so it receives only the file-open lines. locStatisticsMutex guards
  // its creation, use and deletion.
  KC_FileDebugListener* locFileOpenListener = nullptr;
  FILE* locAltFiles[KC_Debug::NUM_ALTDBGS];

  template <class Value>
  struct Statistic
  {
    // Owned by the record, although copying the structure copies just the pointer.
    // locFreeStatistics deletes it.
    char* myName;
    int32_t myCount;
    // The average is not stored; it is worked out from the total and the count when the file is
    // written.
    Value myTotal;
    Value myMaximum;
    Value myMinimum;
  };
  typedef Statistic<int32_t> IntStatistic;
  typedef Statistic<float> FloatStatistic;

  // Whole-number totals wrap around as 32-bit counters.
  void locAccumulate(int32_t& aTotal, int32_t aValue)
  {
    // Adding as unsigned keeps overflow defined: 2147483647 plus 1 becomes -2147483648.
    aTotal = (int32_t)((uint32_t)aTotal + (uint32_t)aValue);
  }
  void locAccumulate(float& aTotal, float aValue)
  {
    aTotal += aValue;
  }

  // Doubles as the switch for statistics: while it is null, values are dropped and no file is
  // written.
  char* locStatisticsFileName = nullptr;
  KC_GrowingArray<IntStatistic> locIntStatistics;
  KC_GrowingArray<FloatStatistic> locFloatStatistics;

  KC_HashMap<const char*, int>* locFileOpenCounts = nullptr;
  // Bytes of every logged open, repeats included; locFirstOpenBytes counts each path just once.
  int64_t locAllOpenBytes = 0;
  int64_t locFirstOpenBytes = 0;

  void* locGameWindow = nullptr;
  KC_Debug::ShowWindowFunction locShowGameWindow = nullptr;
  std::atomic<KC_Debug::ErrorCallback> locErrorCallback{nullptr};

  enum { THREAD_TEXT_SIZE = 32768, TRACER_TEXT_SIZE = 16384 };
  // Shared by DebugMessage, ErrorMessage, CallbackMessage and AltDebugMessage on one thread. A
  // listener that calls one of them from its Print overwrites the text being delivered.
  thread_local char locThreadText[THREAD_TEXT_SIZE];
  thread_local bool locThreadFileLogSuppressed = false;
  thread_local char locThreadOSName[256];
  thread_local char locThreadLanguage[64];
  thread_local char locThreadCountry[64];

  void locCopyName(char* aTarget, size_t aSize, const char* aSource)
  {
    // Null becomes an empty string, and a long name is cut to fit with its terminator.
    snprintf(aTarget, aSize, "%s", aSource ? aSource : "");
  }

  const char* locAfterFolders(const char* aPath)
  {
    // Both separators count: "src\Game/Unit.cpp" gives "Unit.cpp". A path that ends in a separator
    // gives an empty name.
    const char* locName = aPath ? aPath : "";
    for (const char* locAt = locName; *locAt; ++locAt)
      if (*locAt == '/' || *locAt == '\\')
        locName = locAt + 1;
    return locName;
  }

  const char* locAfterLastColon(const char* aFunction)
  {
    const char* locName = aFunction ? aFunction : "";
    // Strips class and namespace: "KC_Unit::Move" gives "Move".
    const char* locColon = strrchr(locName, ':');
    return locColon ? locColon + 1 : locName;
  }

  // "file(line): function(): " with the file lower-cased and without its
  // folders, or "file(line): " without a function.
  void locBuildPrefix(char* anOut, size_t aSize, const char* aFile, const char* aFunction, unsigned aLine)
  {
    char locFile[256];
    locCopyName(locFile, sizeof(locFile), locAfterFolders(aFile));
    for (char* locAt = locFile; *locAt; ++locAt)
      *locAt = KC_ToLowerAscii(*locAt);
    const char* locFunction = locAfterLastColon(aFunction);
    if (locFunction[0])
      snprintf(anOut, aSize, "%s(%u): %.255s(): ", locFile, aLine, locFunction);
    else
      snprintf(anOut, aSize, "%s(%u): ", locFile, aLine);
  }

  bool locErrorsAreQuiet()
  {
    int locState = locQuietErrorsState.load();
    // Without a command line the state stays 0, so errors are reported and the question is asked
    // again next time. Once answered, the result is kept until Shutdown.
    if (locState == 0 && KC_CommandLine::GetInstance())
    {
      locState = KC_CommandLine::IsPresent("shhh") ? 2 : 1;
      locQuietErrorsState.store(locState);
    }
    return locState == 2;
  }

  template <class Value>
  void locFreeStatistics(KC_GrowingArray<Statistic<Value>>& someStatistics)
  {
    // The names go first, since the array only drops the records that point to them.
    for (int i = 0; i < someStatistics.Count(); ++i)
      delete[] someStatistics[i].myName;
    someStatistics.RemoveAll();
  }

  // The box of SeriousError; headless, the text goes to standard error.

  void locFreeStatistics()
  {
    locFreeStatistics(locIntStatistics);
    locFreeStatistics(locFloatStatistics);
  }

  void locWriteStatistics()
  {
    if (!locStatisticsFileName || (locIntStatistics.Count() == 0 && locFloatStatistics.Count() == 0))
      return;
    FILE* locFile = fopen(OS_NativePath(locStatisticsFileName).c_str(), "w");
    if (!locFile)
      return;
    fprintf(locFile, "      NumberOf        Average            Min            Max, Statistics variable\n");
    for (int i = 0; i < locIntStatistics.Count(); ++i)
    {
      const IntStatistic& locStat = locIntStatistics[i];
      fprintf(locFile, "%14d,%14d,%14d,%14d, %s\n", locStat.myCount,
              (int)((uint32_t)locStat.myTotal / (uint32_t)locStat.myCount), locStat.myMinimum, locStat.myMaximum,
              locStat.myName);
    }
    for (int i = 0; i < locFloatStatistics.Count(); ++i)
    {
      const FloatStatistic& locStat = locFloatStatistics[i];
      // The count starts at 1 when a record is made, so the division never meets zero.
      fprintf(locFile, "%14d,%14f,%14f,%14f, %s\n", locStat.myCount, (double)(locStat.myTotal / (float)locStat.myCount),
              (double)locStat.myMinimum, (double)locStat.myMaximum, locStat.myName);
    }
    fclose(locFile);
  }

  char* locDuplicate(const char* aText)
  {
    size_t locLength = strlen(aText);
    char* locCopy = new char[locLength + 1];
    memcpy(locCopy, aText, locLength + 1);
    return locCopy;
  }

  // Counts aValue into the statistic called aName, making it on first use;
  // nothing while no statistics file was given.
  template <class Value>
  void locAddStatistic(KC_GrowingArray<Statistic<Value>>& someStatistics, const char* aName, Value aValue)
  {
    if (!locStatisticsFileName || !aName)
      return;
    KT_MutexLock locLock(locStatisticsMutex());
    // Whole-number and float statistics have separate lists, so one name can stand in both. The
    // search is linear and compares exact names.
    for (int i = 0; i < someStatistics.Count(); ++i)
    {
      Statistic<Value>& locStat = someStatistics[i];
      if (strcmp(locStat.myName, aName) != 0)
        continue;
      locAccumulate(locStat.myTotal, aValue);
      ++locStat.myCount;
      if (aValue > locStat.myMaximum)
        locStat.myMaximum = aValue;
      if (aValue < locStat.myMinimum)
        locStat.myMinimum = aValue;
      return;
    }
    // Follows the field order of Statistic: the first value is total, maximum and minimum at once.
    Statistic<Value> locNew = {locDuplicate(aName), 1, aValue, aValue, aValue};
    // The array did not take the record, so the copied name has no other owner.
    if (!someStatistics.Add(locNew))
      delete[] locNew.myName;
  }
}

// ---- Reporting -----------------------------------------------------------------

void KC_Debug::InternalPosTracer::operator()(const char* aFormat, ...) const
{
  // Kind 0 is a debug message, 1 an extra one that "nodebugspam" turns off, and 2 an error.
  if (myKind != 0 && myKind != 1 && myKind != 2)
  {
    KC_ASSERT(0 && "unhandled case");
    return;
  }
  // A null format asks for the position alone, whatever the kind.
  if (!aFormat)
  {
    DebugPosition(myFile, myFunction, myLine);
    return;
  }
  if (myKind == 1 && !locExtraDebugFlag.load())
    return;

  char locPrefix[640];
  locBuildPrefix(locPrefix, sizeof(locPrefix), myFile, myFunction, myLine);
  va_list locArgs;
  va_start(locArgs, aFormat);
  // Errors do not depend on the number of listeners, because ErrorOutput also writes the XML log.
  if (myKind == 2)
  {
    // At most 6 more characters after the prefix's 528, well inside the 640 bytes.
    strncat(locPrefix, "Error ", sizeof(locPrefix) - strlen(locPrefix) - 1);
    char locMessage[TRACER_TEXT_SIZE];
    vsnprintf(locMessage, sizeof(locMessage), aFormat, locArgs);
    va_end(locArgs);
    ErrorOutput(locMessage, locPrefix);
    return;
  }
  // Saves the formatting while no debug listener was ever added. va_end is still due on this way
  // out.
  if (locDebugTable.myUsedCount.load() == 0)
  {
    va_end(locArgs);
    return;
  }
  char locText[TRACER_TEXT_SIZE];
  size_t locPrefixLength = strlen(locPrefix);
  // The prefix goes in first and the message is formatted straight after it, so only the message
  // is cut when both exceed the buffer.
  memcpy(locText, locPrefix, locPrefixLength + 1);
  vsnprintf(locText + locPrefixLength, sizeof(locText) - locPrefixLength, aFormat, locArgs);
  va_end(locArgs);
  SendToDebugListeners(locText);
}

void KC_Debug::DebugMessage(const char* aFormat, ...)
{
  if (locDebugTable.myUsedCount.load() == 0 || !aFormat)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locThreadText, sizeof(locThreadText), aFormat, locArgs);
  va_end(locArgs);
  SendToDebugListeners(locThreadText);
}

void KC_Debug::ErrorMessage(const char* aFormat, ...)
{
  if (!aFormat)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locThreadText, sizeof(locThreadText), aFormat, locArgs);
  va_end(locArgs);
  ErrorOutput(locThreadText, "");
}

void KC_Debug::DebugPosition(const char* aFile, const char* aFunction, unsigned aLine)
{
  char locText[768];
  snprintf(locText, sizeof(locText), "%.255s(%u): %.255s()", locAfterFolders(aFile), aLine, locAfterLastColon(aFunction));
  SendToDebugListeners(locText);
}

void KC_Debug::SendToDebugListeners(const char* aText)
{
  // Covers the whole delivery, so no listener in the table can be removed and destroyed under it.
  TableUse locUse(locDebugTable);
  locPrintToTable(locDebugTable, aText ? aText : "", 0);
}

void KC_Debug::ErrorOutput(const char* aMessage, const char* aPrefix)
{
  TableUse locUse(locErrorTable);
  const char* locMessage = aMessage ? aMessage : "";
  const char* locPrefix = aPrefix ? aPrefix : "";

  // Art-team reports about cutscenes belong to the cinematics team.
  char locRetagged[TRACER_TEXT_SIZE];
  if (strncmp(locMessage, "ARTTEAM", 7) == 0 &&
      (KC_StrFindNoCase(locMessage, "cutscenes") || KC_StrFindNoCase(locMessage, "cinematics")))
  {
    // Both tags have 7 characters, so the rest is taken from there: "ARTTEAM: cutscenes late"
    // becomes "CINTEAM: cutscenes late".
    snprintf(locRetagged, sizeof(locRetagged), "CINTEAM%s", locMessage + 7);
    locMessage = locRetagged;
  }

  // Silences the listeners and the XML log alike.
  if (locErrorsAreQuiet())
    return;

  char locLastZekLine[600];
  char locLastFileLine[600];
  snprintf(locLastZekLine, sizeof(locLastZekLine), "Last opened Zek File: %.512s", locLastZekFile);
  snprintf(locLastFileLine, sizeof(locLastFileLine), "Last opened file: %.512s", locLastFile);
  char locFullLine[TRACER_TEXT_SIZE + 512];
  snprintf(locFullLine, sizeof(locFullLine), "%s%s", locPrefix, locMessage);

  const int locUsed = locErrorTable.myUsedCount.load();
  for (int i = 0; i < locUsed; ++i)
  {
    KC_DebugListener* locListener = locActiveListener(locErrorTable.myEntries[i]);
    if (!locListener)
      continue;
    // Compact listeners get the bare message, without prefix, frame or file context. The frame's
    // later lines go out with mode 2, which skips them again.
    if (locListener->IsCompact())
    {
      locListener->Print(locMessage);
      continue;
    }
    locListener->Print("***************  ERROR START *************");
    locListener->Print(locFullLine);
    locListener->Print(locLastZekLine);
    locListener->Print(locLastFileLine);
    locListener->Print("\tRecently accessed Zek members:");
  }

  // The ring oldest first: the slot written next holds the oldest entry.
  const unsigned locNext = locMemberCounter.load();
  // With a counter of 6 the slots are read as 2, 3, 0, 1. Until four members have been accessed,
  // the unused slots come first as empty strings.
  const char* locMembers[MEMBER_RING_SIZE];
  for (int k = 0; k < MEMBER_RING_SIZE; ++k)
    locMembers[k] = locMemberRing[(locNext + (unsigned)k) % MEMBER_RING_SIZE];

  if (KC_XmlErrorLog* locXml = locXmlErrorLog.load())
    locXml->WriteError(locMessage, locPrefix, locLastZekLine, locLastFileLine, locMembers);

  // Holds all four paths with their separators, even if no line were sent before the last.
  char locLine[MEMBER_RING_SIZE * (MEMBER_PATH_SIZE + 4) + 8];
  snprintf(locLine, sizeof(locLine), "\t");
  for (int k = 0; k < MEMBER_RING_SIZE; ++k)
  {
    size_t locLength = strlen(locLine);
    snprintf(locLine + locLength, sizeof(locLine) - locLength, "%.512s, ", locMembers[k]);
    // Starts a new line once the current one passes 120 characters. Paths are never split, so a
    // line can be much longer than that.
    if (strlen(locLine) > 120)
    {
      locPrintToTable(locErrorTable, locLine, 2);
      snprintf(locLine, sizeof(locLine), "\t");
    }
  }
  locPrintToTable(locErrorTable, locLine, 2);
  locPrintToTable(locErrorTable, "***************  ERROR END ***************\n", 2);
}

void KC_Debug::SeriousError(const char* aFormat, ...)
{
  char locText[4096];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat ? aFormat : "", locArgs);
  va_end(locArgs);
  // Goes to the debug listeners only; neither the error listeners nor the XML log sees it.
  SendToDebugListeners(locText);
  // The window is hidden for as long as the box is up and shown again afterwards. Without a
  // registered window and function both steps are skipped.
  if (locGameWindow && locShowGameWindow)
    locShowGameWindow(locGameWindow, false);
  KC_ShowMessageBox(locText, "Serious error!");
  if (locGameWindow && locShowGameWindow)
    locShowGameWindow(locGameWindow, true);
}

void KC_Debug::SetErrorCallback(ErrorCallback aCallback)
{
  locErrorCallback.store(aCallback);
}

void KC_Debug::CallbackMessage(const char* aFormat, ...)
{
  // Read once, so that a change by another thread cannot turn the tested pointer into null before
  // the call.
  ErrorCallback locCallback = locErrorCallback.load();
  if (!locCallback || !aFormat)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locThreadText, sizeof(locThreadText), aFormat, locArgs);
  va_end(locArgs);
  // The listeners get the text before the callback runs, so it is logged even if the callback does
  // not return.
  SendToDebugListeners(locThreadText);
  locCallback(locThreadText);
}

void KC_Debug::RegisterGameWindow(void* aWindow, ShowWindowFunction aShowFunction)
{
  locGameWindow = aWindow;
  locShowGameWindow = aShowFunction;
}

bool KC_Debug::OpenAltDebugFile(int anIndex, const char* aPath)
{
  // As unsigned, -1 becomes 4294967295, so a single comparison rejects negative and too large
  // indexes.
  const unsigned aFile = (unsigned)anIndex;
  KC_ASSERT(aFile < NUM_ALTDBGS);
  if (aFile >= NUM_ALTDBGS)
    return false;
  // An index belongs to its first user until Shutdown closes the file; a second open fails and
  // leaves the first file alone.
  if (locAltFiles[aFile])
  {
    KC_ASSERT(0 && "debugfile already allocated by someone else");
    return false;
  }
  locAltFiles[aFile] = aPath ? fopen(OS_NativePath(aPath).c_str(), "w") : nullptr;
  if (!locAltFiles[aFile])
  {
    KC_ASSERT(0 && "debugfile could not be opened!");
    return false;
  }
  return true;
}

void KC_Debug::AltDebugMessage(int anIndex, const char* aFormat, ...)
{
  // Messages for a file that was never opened are dropped, and do not reach the debug listeners
  // either.
  if (anIndex < 0 || anIndex >= NUM_ALTDBGS || !locAltFiles[anIndex] || !aFormat)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locThreadText, sizeof(locThreadText), aFormat, locArgs);
  va_end(locArgs);
  fprintf(locAltFiles[anIndex], "%s\n", locThreadText);
  // Flushed after each message, so the file is up to date if the program stops.
  fflush(locAltFiles[anIndex]);
  SendToDebugListeners(locThreadText);
}

void KC_Debug::FlushAll()
{
  // A listener that is in both tables is flushed twice, which costs time but loses nothing.
  for (ListenerTable* locTable : {&locErrorTable, &locDebugTable})
  {
    TableUse locUse(*locTable);
    const int locUsed = locTable->myUsedCount.load();
    for (int i = 0; i < locUsed; ++i)
    {
      KC_DebugListener* locListener = locActiveListener(locTable->myEntries[i]);
      if (locListener)
        locListener->Flush();
    }
  }
  for (FILE* locFile : locAltFiles)
    if (locFile)
      OS_CommitFile(locFile);
}

// ---- Listeners -----------------------------------------------------------------

bool KC_Debug::AddDebugListener(KC_DebugListener* aListener)
{
  return locAddListener(locDebugTable, aListener);
}

bool KC_Debug::AddErrorListener(KC_DebugListener* aListener)
{
  return locAddListener(locErrorTable, aListener);
}

bool KC_Debug::RemoveDebugListener(KC_DebugListener* aListener)
{
  return locRemoveListener(locDebugTable, aListener);
}

bool KC_Debug::RemoveErrorListener(KC_DebugListener* aListener)
{
  return locRemoveListener(locErrorTable, aListener);
}

// ---- Start and stop ----------------------------------------------------------

bool KC_Debug::Init(const char* aDebugFile, const char* anErrorFile, bool aStderrSwitch, bool aDebuggerSwitch,
                    bool anAppendFlag, const char* aStatisticsFile)
{
  // The ring and its counter start together, so that the first access writes slot 0.
  memset(locMemberRing, 0, sizeof(locMemberRing));
  locMemberCounter.store(0);
  KC_ASSERT(ourAmInitedFlag == false);
  ourAmInitedFlag.store(true);

  delete[] locStatisticsFileName;
  locStatisticsFileName = nullptr;
  if (aStatisticsFile && aStatisticsFile[0])
  {
    locStatisticsFileName = locDuplicate(aStatisticsFile);
    locIntStatistics.Init(32, 32);
    locFloatStatistics.Init(32, 32);
  }
  for (FILE*& locFile : locAltFiles)
    locFile = nullptr;

  // Each listener made here passes to the tables, and Shutdown deletes it. Init returns false as
  // soon as one finds no room.
  if (aDebuggerSwitch && !locAddToBothTables(new KC_MsDevOutputDebugListener()))
    return false;
  locCopyName(locDebugFileName, sizeof(locDebugFileName), nullptr);
  if (aDebugFile && aDebugFile[0])
  {
    // The name is kept for GetDebugFileName, which the crash handler uses to copy the log. The
    // file's listener joins both tables, so the debug file also shows errors.
    locCopyName(locDebugFileName, sizeof(locDebugFileName), aDebugFile);
    if (!locAddToBothTables(new KC_FileDebugListener(aDebugFile, anAppendFlag, true)))
      return false;
  }
  if (aStderrSwitch && !locAddToBothTables(new KC_StderrDebugListener()))
    return false;
  locCopyName(locErrorFileName, sizeof(locErrorFileName), nullptr);
  if (anErrorFile && anErrorFile[0])
  {
    locCopyName(locErrorFileName, sizeof(locErrorFileName), anErrorFile);
    KC_DebugListener* locListener = new KC_FileDebugListener(anErrorFile, anAppendFlag, true);
    // The error file thus holds one bare message per error, without frame or context; it joins the
    // error table only.
    locListener->SetCompact(true);
    if (!AddErrorListener(locListener))
      return false;
    // "error.txt" gives "error.xml", while "error.log" gives "error.log.xml". The ending is
    // compared in exact case.
    std::string locXmlName = anErrorFile;
    if (locXmlName.size() >= 4 && locXmlName.compare(locXmlName.size() - 4, 4, ".txt") == 0)
      locXmlName.replace(locXmlName.size() - 4, 4, ".xml");
    else
      locXmlName += ".xml";
    locXmlErrorLog.store(new KC_XmlErrorLog(locXmlName.c_str(), anAppendFlag));
  }

  locExtraDebugFlag.store(true);
  // Read once here; a command line created later no longer changes it.
  if (KC_CommandLine::GetInstance() && KC_CommandLine::IsPresent("nodebugspam"))
    locExtraDebugFlag.store(false);
  return true;
}

void KC_Debug::Shutdown()
{
  {
    // Keeps listeners from being added or removed while the tables are emptied.
    KT_MutexLock locLock(locTableMutex());
    locWaitUntilUnused(locDebugTable);
    locWaitUntilUnused(locErrorTable);
    const int locDebugUsed = locDebugTable.myUsedCount.load();
    const int locErrorUsed = locErrorTable.myUsedCount.load();
    auto locDestroy = [](KC_DebugListener* aListener) {
      // The tables own what is still in them: a listener must have been made with new, or be
      // removed before Shutdown.
      aListener->Close();
      delete aListener;
    };
    for (int i = 0; i < locDebugUsed; ++i)
    {
      KC_DebugListener* locListener = locDetach(locDebugTable.myEntries[i]);
      if (!locListener)
        continue;
      // A listener in both tables is deleted once.
      for (int k = 0; k < locErrorUsed; ++k)
        if (locErrorTable.myEntries[k].myListener.load() == locListener)
          locDetach(locErrorTable.myEntries[k]);
      locDestroy(locListener);
    }
    // Set to 0 only after the loop, so that the slots are used afresh by a later Init.
    locDebugTable.myUsedCount.store(0);
    // Only listeners that were in the error table alone are left, such as the error file's; shared
    // ones were detached above.
    for (int i = 0; i < locErrorUsed; ++i)
      if (KC_DebugListener* locListener = locDetach(locErrorTable.myEntries[i]))
        locDestroy(locListener);
    locErrorTable.myUsedCount.store(0);
  }

  // The exchange takes the pointer away before the log is closed, so later errors find null and
  // skip it.
  if (KC_XmlErrorLog* locXml = locXmlErrorLog.exchange(nullptr))
  {
    locXml->Close();
    delete locXml;
  }
  {
    KT_MutexLock locLock(locStatisticsMutex());
    delete locFileOpenListener;
    locFileOpenListener = nullptr;
    delete locFileOpenCounts;
    locFileOpenCounts = nullptr;
    locAllOpenBytes = 0;
    locFirstOpenBytes = 0;
    for (FILE*& locFile : locAltFiles)
      if (locFile)
      {
        fclose(locFile);
        locFile = nullptr;
      }
    // Must come before the records and the file name are freed, since it needs both.
    locWriteStatistics();
    locFreeStatistics();
    delete[] locStatisticsFileName;
    locStatisticsFileName = nullptr;
  }
  locDebugFileName[0] = 0;
  locErrorFileName[0] = 0;
  locLastZekFile[0] = 0;
  locLastFile[0] = 0;
  // Back to unchecked, so the next run looks for "shhh" again.
  locQuietErrorsState.store(0);
  ourAmInitedFlag.store(false);
}

bool KC_Debug::IsInited()
{
  return ourAmInitedFlag.load();
}

// ---- Error context -------------------------------------------------------------

void KC_Debug::SetLastOpenedZekFile(const char* aName)
{
  if (ourAmInitedFlag.load())
    locCopyName(locLastZekFile, sizeof(locLastZekFile), aName);
}

void KC_Debug::ZekMemberAccessed(const char* aPath)
{
  if (!ourAmInitedFlag.load())
    return;
  // fetch_add hands each caller a number of its own: the sixth access gets 5 and writes slot 1.
  unsigned locSlot = locMemberCounter.fetch_add(1) % MEMBER_RING_SIZE;
  locCopyName(locMemberRing[locSlot], MEMBER_PATH_SIZE, aPath);
}

void KC_Debug::FileOpened(const char* aName, int aByteCount, bool aForWritingFlag, int aMilliseconds)
{
  if (!ourAmInitedFlag.load())
    return;
  // Recorded for error reports even when the open is not logged, as for writing or on a suppressed
  // thread.
  locCopyName(locLastFile, sizeof(locLastFile), aName);
  if (!locFileOpenListener || aForWritingFlag || locThreadFileLogSuppressed)
    return;
  KT_MutexLock locLock(locStatisticsMutex());
  // Asked again under the lock, because Shutdown may have deleted the listener since the first
  // test.
  if (!locFileOpenListener)
    return;
  std::string locPath = aName ? aName : "";
  // Gives one spelling per file, so "Data\Map.txt" and "data/map.txt" share a count.
  for (char& locChar : locPath)
    locChar = locChar == '\\' ? '/' : KC_ToLowerAscii(locChar);
  if (!locFileOpenCounts)
    locFileOpenCounts = new KC_HashMap<const char*, int>(4711);
  int& locCount = (*locFileOpenCounts)[locPath.c_str()];
  ++locCount;
  // A negative size counts as 0 and so cannot lower the totals.
  const int locBytes = aByteCount < 0 ? 0 : aByteCount;
  char locSize[32];
  // Groups the digits in threes, right-aligned to 11 characters: 1234567 becomes "  1.234.567" and
  // 45678 becomes "     45.678". The zeros in the lower groups are kept, so 1000005 ends in
  // ".000.005".
  if (locBytes >= 1000000)
    snprintf(locSize, sizeof(locSize), "%3d.%03d.%03d", locBytes / 1000000, (locBytes / 1000) % 1000, locBytes % 1000);
  else if (locBytes >= 1000)
    snprintf(locSize, sizeof(locSize), "    %3d.%03d", locBytes / 1000, locBytes % 1000);
  else
    snprintf(locSize, sizeof(locSize), "        %3d", locBytes);
  locAllOpenBytes += locBytes;
  if (locCount == 1)
    locFirstOpenBytes += locBytes;
  char locLine[1024];
  // The first number is how often this path was opened, then come the megabytes of first opens and
  // of all opens, both rounded down.
  snprintf(locLine, sizeof(locLine), "FileOpen(%3d)(%4dM,%5dM): %s bytes in %4d millis - %.512s", locCount,
           (int)(locFirstOpenBytes / 1048576), (int)(locAllOpenBytes / 1048576), locSize, aMilliseconds, locPath.c_str());
  locFileOpenListener->Print(locLine);
}

void KC_Debug::CreateFileOpenListener(const char* aPath)
{
  KT_MutexLock locLock(locStatisticsMutex());
  // A second call replaces the listener. The open counts and byte totals carry on, as only
  // Shutdown clears them.
  delete locFileOpenListener;
  locFileOpenListener = new KC_FileDebugListener(aPath, false, false);
}

void KC_Debug::PrintToFileOpenListener(const char* aText)
{
  // The suppression is per thread, so it needs no lock and leaves other threads' lines alone.
  if (locThreadFileLogSuppressed)
    return;
  KT_MutexLock locLock(locStatisticsMutex());
  if (locFileOpenListener)
    locFileOpenListener->Print(aText);
}

bool KC_Debug::SetThreadFileLogSuppressed(bool anOnFlag)
{
  // The old state goes back to the caller, who can restore it and so nest suppressed sections.
  bool locOld = locThreadFileLogSuppressed;
  locThreadFileLogSuppressed = anOnFlag;
  return locOld;
}

// ---- Statistics ----------------------------------------------------------------

void KC_Debug::AddStatistic(const char* aName, int aValue)
{
  locAddStatistic<int32_t>(locIntStatistics, aName, aValue);
}

void KC_Debug::AddStatisticFloat(const char* aName, float aValue)
{
  locAddStatistic<float>(locFloatStatistics, aName, aValue);
}

// ---- Machine description -----------------------------------------------------

void KC_Debug::CpuId(uint32_t aLeaf, uint32_t someRegisters[4])
{
  OS_CpuId(aLeaf, someRegisters);
}

const char* KC_Debug::GetOSName()
{
  // Asked of the system once per thread and then kept. The language and country names are fetched
  // anew on each call.
  if (!locThreadOSName[0])
    locCopyName(locThreadOSName, sizeof(locThreadOSName), OS_GetOSName().c_str());
  return locThreadOSName;
}

const char* KC_Debug::GetLanguageName()
{
  // The pointer is the thread's own buffer, overwritten by its next call.
  snprintf(locThreadLanguage, sizeof(locThreadLanguage), "%.63s", OS_GetLanguageName().c_str());
  return locThreadLanguage;
}

const char* KC_Debug::GetCountryName()
{
  snprintf(locThreadCountry, sizeof(locThreadCountry), "%.63s", OS_GetCountryName().c_str());
  return locThreadCountry;
}

namespace
{
  // Appends formatted text to a fixed buffer, cutting it at the end. A
  // C-style variadic call, so that every format is checked.
  struct SystemInfoAppender
  {
    char* myText;
    size_t mySize;
    size_t myUsed;
    [[gnu::format(printf, 2, 3)]] void operator()(const char* aFormat, ...)
    {
      if (myUsed < mySize)
      {
        va_list locArgs;
        va_start(locArgs, aFormat);
        // Returns the length the full text would have had, which can be more than was written.
        int locDone = vsnprintf(myText + myUsed, mySize - myUsed, aFormat, locArgs);
        va_end(locArgs);
        if (locDone > 0)
          myUsed += (size_t)locDone;
        // Brings the position back to the terminator after a cut. Later calls then have one byte
        // left and write only the terminator again.
        if (myUsed >= mySize)
          myUsed = mySize - 1;
      }
    }
  };

  // The processor's name from the extended leaves, without the blanks
  // round it.
  void locAppendCpuName(SystemInfoAppender& anAppend)
  {
    uint32_t locRegisters[4];
    char locBrand[49];
    // Three leaves give 16 bytes each, 48 in all; the 49th byte is for the terminator, which the
    // processor need not supply.
    for (uint32_t i = 0; i < 3; ++i)
    {
      KC_Debug::CpuId(0x80000002u + i, locRegisters);
      memcpy(locBrand + 16 * i, locRegisters, 16);
    }
    locBrand[48] = 0;
    const char* locStart = locBrand;
    while (*locStart == ' ')
      ++locStart;
    size_t locLength = strlen(locStart);
    while (locLength > 0 && locStart[locLength - 1] == ' ')
      --locLength;
    anAppend("CPU Name:                 %.*s\n", (int)locLength, locStart);
  }

  // Vendor, highest leaves, name, signature and features, and the second
  // level cache, as far as the processor reports them.
  void locAppendCpuInfo(SystemInfoAppender& anAppend)
  {
    uint32_t locRegisters[4];
    KC_Debug::CpuId(0, locRegisters);
    const uint32_t locMaxStandard = locRegisters[0];
    char locVendor[13];
    // The vendor text is spread over the registers in the order EBX, EDX, ECX, hence the indexes
    // 1, 3, 2.
    memcpy(locVendor, &locRegisters[1], 4);
    memcpy(locVendor + 4, &locRegisters[3], 4);
    memcpy(locVendor + 8, &locRegisters[2], 4);
    locVendor[12] = 0;
    KC_Debug::CpuId(0x80000000u, locRegisters);
    const uint32_t locMaxExtended = locRegisters[0];
    anAppend("CPUID Vendor string:      %s\n", locVendor);
    anAppend("CPUID Max Function:       %d (extra: 0x%08x)\n", (int)locMaxStandard, locMaxExtended);
    // The name needs leaves 0x80000002 to 0x80000004, so the highest one must be reported.
    if (locMaxExtended >= 0x80000004u)
      locAppendCpuName(anAppend);
    if (locMaxStandard != 0)
    {
      KC_Debug::CpuId(1, locRegisters);
      anAppend("CPU Signature:            0x%08x\n", locRegisters[0]);
      anAppend("CPU Features:             0x%08x\n\n", locRegisters[3]);
    }
    if (locMaxExtended > 0x80000005u)
    {
      KC_Debug::CpuId(0x80000006u, locRegisters);
      // One register packs four fields: 0x02006140 reads as 512 kb, associativity 6, 1 line per
      // tag and 64 bytes per line. The associativity is printed as its raw 4-bit code.
      const uint32_t locEcx = locRegisters[2];
      anAppend("L2 Size:                  %d kb\n", (int)(locEcx >> 16));
      anAppend("L2 Associativity:         %d\n", (int)((locEcx >> 12) & 0xF));
      anAppend("L2 Lines Per Tag:         %d\n", (int)((locEcx >> 8) & 0xF));
      anAppend("L2 Line Size:             %d bytes\n\n", (int)(locEcx & 0xFF));
    }
  }

  // The debug switches the build was made with.
  void locAppendBuildInfo(SystemInfoAppender& anAppend)
  {
    anAppend("%s", "-------------------------- Build Info ------------------------\n");
    const struct
    {
      const char* myName;
      int myValue;
    } locSwitches[] = {
      {"KC_HEAVY_DEBUG_GROWINGARRAY_BOUNDSCHECK", 1}, {"KC_HEAVY_DEBUG_KC_STRING_BOUNDSCHECK", 1},
      {"KC_HEAVY_DEBUG_MEMORY_SYSTEM_NAN_INIT", 1},   {"KC_HEAVY_DEBUG_KC_VECTOR_NAN_INIT", 1},
      {"KC_ENABLE_FLOAT_EXCEPTIONS", 1},              {"KC_PROFILER_ENABLED", 0},
      {"KC_OVERLOAD_NEW_DELETE", 1},
    };
    // Names are padded to 41 columns; the temporary memory line below has its blanks typed in to
    // match.
    for (const auto& locSwitch : locSwitches)
      anAppend("%-41s%d\n", locSwitch.myName, locSwitch.myValue);
    anAppend("KC_TEMP_MEMORY_HANDLER_ENABLED           %d (%s)\n", 1, KC_IsTempMemoryEnabled() ? "Enabled" : "Disabled");
    anAppend("%s", "--------------------------------------------------------------\n\n");
  }
}

const char* KC_Debug::GetSystemInfoText()
{
  // One buffer for the process, rebuilt on each call. The lock covers only the building, so the
  // caller should copy the text before anyone asks again.
  static char locText[8192];
  KT_MutexLock locLock(locStatisticsMutex());
  SystemInfoAppender locAppend{locText, sizeof(locText), 0};
  locText[0] = 0;
  locAppend("%s", "\n\n-------------------------- System Info --------------------------\n");
  locAppend("OS: %s\n", GetOSName());
  locAppendCpuInfo(locAppend);
  locAppend("Logical processor count:  %u\n", (unsigned)KT_ThreadingTools::GetNumLogicalProcessors());
  uint64_t locProcessMask = 0;
  if (OS_GetProcessAffinityMask(&locProcessMask))
  {
    const int locProcessors = OS_GetNumProcessors();
    // Sets one bit per processor: 8 give 0x000000FF. From 32 on all bits are set directly, as
    // shifting a 32-bit value by 32 is undefined.
    uint32_t locSystemMask = locProcessors >= 32 ? 0xFFFFFFFFu : ((1u << locProcessors) - 1u);
    locAppend("Process Affinity Mask:    0x%08x\n", (uint32_t)locProcessMask);
    locAppend("System Affinity Mask:     0x%08x\n", locSystemMask);
  }
  else
    locAppend("%s", "Failed retrieving process affinity mask\n");
  locAppend("%s", "--------------------------------------------------------------\n\n");
  locAppendBuildInfo(locAppend);
  return locText;
}

const char* KC_Debug::GetDebugFileName()
{
  return locDebugFileName;
}

const char* KC_Debug::GetErrorFileName()
{
  return locErrorFileName;
}

const char* KC_Debug::GetXmlErrorLogFileName()
{
  KC_XmlErrorLog* locXml = locXmlErrorLog.load();
  // Empty when Init got no error file, and again after Shutdown. The name belongs to the log
  // object and must not be kept beyond Shutdown.
  return locXml ? locXml->GetFileName() : "";
}

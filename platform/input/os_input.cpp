/*
 * Collects the toolkit's input in one process-wide queue and hands it over in arrival order when
 * the input manager asks. The push functions drop input that carries nothing, build an event and
 * pass it to locPush, which locks the queue and bounds its length. The Pause latch and the two
 * input-method flags sit beside the queue under the same mutex and are read separately from the
 * events. The key-code translation at the end touches none of this state.
 */
#include "os_input.h"

#include <mutex>

namespace
{
  // Past this many events a frame that was never taken stops growing the
  // queue; the oldest events go first.
  constexpr size_t locMaxQueued = 4096;

  // The mutex guards every other member, and code outside locPush that touches them takes it as
  // well.
  struct locQueue
  {
    std::mutex myMutex;
    std::vector<OS_InputEvent> myEvents;
    bool myPausePressed = false;
    bool myIMEAvailable = false;
    bool myIMEOpen = false;
  };

  locQueue& locGetQueue()
  {
    // Created on first use and never deleted, so a callback that arrives while the process is
    // exiting still finds a live mutex and queue.
    static locQueue* locInstance = new locQueue();
    return *locInstance;
  }

  // Takes the lock itself. std::mutex is not recursive, so a caller must not hold it already.
  void locPush(OS_InputEvent&& anEvent)
  {
    locQueue& locTheQueue = locGetQueue();
    std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
    // At 4096 events the front one is dropped before the new one is added, so the length never
    // passes the limit.
    if (locTheQueue.myEvents.size() >= locMaxQueued)
      locTheQueue.myEvents.erase(locTheQueue.myEvents.begin());
    locTheQueue.myEvents.push_back(std::move(anEvent));
  }

  void locPushSimple(int aKind, int aCode, int aValue, int aValue2 = 0)
  {
    OS_InputEvent locEvent;
    locEvent.myKind = aKind;
    locEvent.myCode = aCode;
    locEvent.myValue = aValue;
    locEvent.myValue2 = aValue2;
    locPush(std::move(locEvent));
  }

  constexpr int locPauseScanCode = 197;
}

void OS_InputPushKey(int aScanCode, bool aDownFlag)
{
  // OS_InputKeyFromEvdev returns 0 for a key it does not know, so such a key ends here without an
  // event.
  if (aScanCode <= 0 || aScanCode > 255)
    return;
  if (aScanCode == locPauseScanCode && aDownFlag)
  {
    // The latch records a press even if the release follows before anyone asks. The inner block
    // ends the lock before locPushSimple takes it again; holding it longer would deadlock.
    locQueue& locTheQueue = locGetQueue();
    std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
    locTheQueue.myPausePressed = true;
  }
  locPushSimple(OS_INPUT_KEY, aScanCode, aDownFlag ? 1 : 0);
}

void OS_InputPushMouseButton(int aButton, bool aDownFlag)
{
  if (aButton < 0)
    return;
  locPushSimple(OS_INPUT_MOUSE_BUTTON, aButton, aDownFlag ? 1 : 0);
}

void OS_InputPushMouseMotion(int aDeltaX, int aDeltaY)
{
  // Movement along one axis is enough: (0, 5) is queued and (0, 0) is not.
  if (aDeltaX != 0 || aDeltaY != 0)
    locPushSimple(OS_INPUT_MOUSE_MOTION, aDeltaX, aDeltaY);
}

void OS_InputPushMouseWheel(int aDelta)
{
  if (aDelta != 0)
    locPushSimple(OS_INPUT_MOUSE_WHEEL, 0, aDelta);
}

void OS_InputPushChar(char16_t aChar)
{
  // A character outside the basic plane takes two calls, one for each surrogate, and becomes two
  // events.
  if (aChar != 0)
    locPushSimple(OS_INPUT_CHAR, int(aChar), 0);
}

void OS_InputPushActivation(bool anActiveFlag)
{
  locPushSimple(OS_INPUT_ACTIVATE, 0, anActiveFlag ? 1 : 0);
}

void OS_InputPushCompositionStart()
{
  locPushSimple(OS_INPUT_COMPOSITION_START, 0, 0);
}

void OS_InputPushComposition(const std::u16string& aText, int aCursor)
{
  // The initialiser follows the member order of OS_InputEvent, so the cursor lands in myValue.
  // Reordering the struct would silently change its meaning.
  OS_InputEvent locEvent{OS_INPUT_COMPOSITION, 0, aCursor, 0, aText, {}};
  locPush(std::move(locEvent));
}

void OS_InputPushCompositionResult(const std::u16string& aText)
{
  OS_InputEvent locEvent{OS_INPUT_COMPOSITION_RESULT, 0, 0, 0, aText, {}};
  locPush(std::move(locEvent));
}

void OS_InputPushCompositionEnd()
{
  locPushSimple(OS_INPUT_COMPOSITION_END, 0, 0);
}

void OS_InputPushLayoutChanging()
{
  locPushSimple(OS_INPUT_LAYOUT_CHANGING, 0, 0);
}

void OS_InputPushLayoutChanged(bool anInputMethodFlag)
{
  locPushSimple(OS_INPUT_LAYOUT_CHANGED, 0, anInputMethodFlag ? 1 : 0);
}

void OS_InputPushCandidates(const std::vector<std::u16string>& someCandidates, int aSelection, int aPageStart,
                            int aPageSize)
{
  // Again by member order: the selection goes to myCode, the page start to myValue and the page
  // size to myValue2.
  OS_InputEvent locEvent{OS_INPUT_CANDIDATES, aSelection, aPageStart, aPageSize, {}, someCandidates};
  locPush(std::move(locEvent));
}

void OS_InputSetIMEAvailable(bool anAvailableFlag)
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  locTheQueue.myIMEAvailable = anAvailableFlag;
}

bool OS_InputIsIMEAvailable()
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  return locTheQueue.myIMEAvailable;
}

void OS_InputSetIMEOpen(bool anOpenFlag)
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  locTheQueue.myIMEOpen = anOpenFlag;
}

bool OS_InputGetIMEOpen()
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  return locTheQueue.myIMEOpen;
}

void OS_InputTakeEvents(std::vector<OS_InputEvent>& anOut)
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  // Events are appended, so whatever anOut already holds stays in front. Their strings and lists
  // are moved rather than copied, which keeps the lock short.
  for (OS_InputEvent& locEvent : locTheQueue.myEvents)
    anOut.push_back(std::move(locEvent));
  locTheQueue.myEvents.clear();
}

bool OS_InputTakePausePressed()
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  // Reading and clearing under one lock means a press that arrives in between cannot be lost.
  const bool locPressed = locTheQueue.myPausePressed;
  locTheQueue.myPausePressed = false;
  return locPressed;
}

void OS_InputReset()
{
  locQueue& locTheQueue = locGetQueue();
  std::lock_guard<std::mutex> locLock(locTheQueue.myMutex);
  locTheQueue.myEvents.clear();
  locTheQueue.myPausePressed = false;
  locTheQueue.myIMEAvailable = false;
  locTheQueue.myIMEOpen = false;
}

int OS_InputKeyFromEvdev(int anEvdevCode)
{
  // Codes 1 to 83 are the same in both numberings.
  if (anEvdevCode >= 1 && anEvdevCode <= 83)
    return anEvdevCode;
  struct Pair
  {
    int myEvdev;
    int myScan;
  };
  // Keys whose numbers differ or lie above 83. For example, 103 becomes 200, and 119 becomes 197,
  // the code OS_InputPushKey latches as Pause. A code without an entry, such as 84, gives 0.
  static const Pair locPairs[] = {
    {86, 86},   {87, 87},   {88, 88},   {89, 115},  {92, 121},  {93, 112},  {94, 123},  {96, 156},
    {97, 157},  {98, 181},  {99, 183},  {100, 184}, {102, 199}, {103, 200}, {104, 201}, {105, 203},
    {106, 205}, {107, 207}, {108, 208}, {109, 209}, {110, 210}, {111, 211}, {113, 160}, {114, 174},
    {115, 176}, {116, 222}, {117, 141}, {119, 197}, {121, 179}, {124, 125}, {125, 219}, {126, 220},
    {127, 221}, {142, 223},
  };
  for (const Pair& locPair : locPairs)
  {
    if (locPair.myEvdev == anEvdevCode)
      return locPair.myScan;
  }
  return 0;
}

int OS_InputKeyFromX11Keycode(int aKeycode)
{
  // Keycode 9 becomes 1 and keycode 111 becomes 103, then 200. Keycodes of 8 or less fall to 0 or
  // below, match nothing and give 0.
  return OS_InputKeyFromEvdev(aKeycode - 8);
}

/*
 * Polls joysticks through SDL2 and turns their readings into neutral records. OS_JoystickOpenAll
 * starts the subsystem and fills a list of handles, and the index taken by the other calls is a
 * position in that list. For fresh values, OS_JoystickUpdate has to run before OS_JoystickRead.
 * The shared state has no lock of its own. Without SDL2, stubs with the same signatures report no
 * devices.
 */
#include "os_joystick.h"

#include <cstring>
#include <vector>

#if defined(ZAV_HAVE_SDL2)
#include <SDL.h>

namespace
{
  // myStarted stays set once the subsystem runs, as closing the joysticks does not stop it.
  // myVirtualDevices holds SDL device indices, which are not positions in myOpen.
  struct locJoysticks
  {
    bool myStarted = false;
    std::vector<SDL_Joystick*> myOpen;
    std::vector<int> myVirtualDevices;
  };

  locJoysticks& locGet()
  {
    static locJoysticks* locInstance = new locJoysticks();
    return *locInstance;
  }

  bool locStart()
  {
    locJoysticks& locState = locGet();
    if (locState.myStarted)
      return true;
    // No window of SDL's own: joysticks must report while another toolkit's
    // window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A failed start leaves myStarted false, so the next call tries again.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
      return false;
    // With joystick events off, SDL refreshes the readings only when SDL_JoystickUpdate is called,
    // which OS_JoystickUpdate does.
    SDL_JoystickEventState(SDL_IGNORE);
    locState.myStarted = true;
    return true;
  }

  SDL_Joystick* locOpened(int anIndex)
  {
    locJoysticks& locState = locGet();
    // This check also covers the time before the first open and after a close, when the list is
    // empty and every index gives null.
    if (anIndex < 0 || anIndex >= int(locState.myOpen.size()))
      return nullptr;
    return locState.myOpen[size_t(anIndex)];
  }

  // Directions run clockwise in steps of 45 degrees: up and right together, 1 | 2 = 3, give 4500.
  // No bits, or a pair such as up with down, count as centred.
  uint32_t locHatToHundredths(Uint8 aBits)
  {
    switch (aBits)
    {
      case SDL_HAT_UP: return 0;
      case SDL_HAT_RIGHTUP: return 4500;
      case SDL_HAT_RIGHT: return 9000;
      case SDL_HAT_RIGHTDOWN: return 13500;
      case SDL_HAT_DOWN: return 18000;
      case SDL_HAT_LEFTDOWN: return 22500;
      case SDL_HAT_LEFT: return 27000;
      case SDL_HAT_LEFTUP: return 31500;
      default: return OS_JOYSTICK_HAT_CENTRED;
    }
  }
}

bool OS_JoystickSupported()
{
  return true;
}

int OS_JoystickOpenAll()
{
  // Closing first keeps a repeated call from listing a joystick twice. It also renumbers, so
  // indices from before the call must not be reused.
  OS_JoystickCloseAll();
  if (!locStart())
    return 0;
  locJoysticks& locState = locGet();
  const int locCount = SDL_NumJoysticks();
  for (int i = 0; i < locCount; ++i)
  {
    SDL_Joystick* locJoystick = SDL_JoystickOpen(i);
    // A device that fails to open is skipped, so later ones sit at a lower position than their SDL
    // index.
    if (locJoystick)
      locState.myOpen.push_back(locJoystick);
  }
  return int(locState.myOpen.size());
}

void OS_JoystickCloseAll()
{
  locJoysticks& locState = locGet();
  for (SDL_Joystick* locJoystick : locState.myOpen)
    SDL_JoystickClose(locJoystick);
  locState.myOpen.clear();
}

int OS_JoystickCount()
{
  return int(locGet().myOpen.size());
}

bool OS_JoystickGetInfo(int anIndex, OS_JoystickInfo& anOut)
{
  SDL_Joystick* locJoystick = locOpened(anIndex);
  if (!locJoystick)
    return false;
  // The cleared record and the copy of one byte less than the array keep a long name terminated.
  memset(&anOut, 0, sizeof(anOut));
  const char* locName = SDL_JoystickName(locJoystick);
  strncpy(anOut.myName, locName ? locName : "", sizeof(anOut.myName) - 1);
  anOut.myNumAxes = SDL_JoystickNumAxes(locJoystick);
  anOut.myNumButtons = SDL_JoystickNumButtons(locJoystick);
  anOut.myNumHats = SDL_JoystickNumHats(locJoystick);
  anOut.myVendor = SDL_JoystickGetVendor(locJoystick);
  anOut.myProduct = SDL_JoystickGetProduct(locJoystick);
  return true;
}

void OS_JoystickUpdate()
{
  if (locGet().myStarted)
    SDL_JoystickUpdate();
}

bool OS_JoystickRead(int anIndex, OS_JoystickState& anOut)
{
  SDL_Joystick* locJoystick = locOpened(anIndex);
  // An unplugged joystick keeps its place in the list, so the other indices stay valid. Its read
  // fails and leaves anOut untouched.
  if (!locJoystick || !SDL_JoystickGetAttached(locJoystick))
    return false;
  const int locAxes = SDL_JoystickNumAxes(locJoystick);
  // Shifts SDL's signed range up: -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535. An
  // axis the device lacks reads 65535 / 2 = 32767, so all six entries are set.
  for (int a = 0; a < OS_JOYSTICK_MAX_AXES; ++a)
    anOut.myAxes[a] = a < locAxes ? int(SDL_JoystickGetAxis(locJoystick, a)) + 32768 : OS_JOYSTICK_RAW_MAX / 2;
  anOut.myButtons = 0;
  const int locButtons = SDL_JoystickNumButtons(locJoystick);
  for (int b = 0; b < locButtons && b < OS_JOYSTICK_MAX_BUTTONS; ++b)
  {
    // Buttons 0 and 3 held together give 1 + 8 = 9.
    if (SDL_JoystickGetButton(locJoystick, b))
      anOut.myButtons |= 1u << b;
  }
  anOut.myHat = SDL_JoystickNumHats(locJoystick) > 0 ? locHatToHundredths(SDL_JoystickGetHat(locJoystick, 0))
                                                     : uint32_t(OS_JOYSTICK_HAT_CENTRED);
  return true;
}

bool OS_JoystickAttachVirtual(int aNumAxes, int aNumButtons, int aNumHats)
{
  if (!locStart())
    return false;
  const int locDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, aNumAxes, aNumButtons, aNumHats);
  if (locDevice < 0)
    return false;
  locGet().myVirtualDevices.push_back(locDevice);
  return true;
}

// The index is a position among the opened joysticks, so a virtual device must be opened first.
// SDL applies the value at the next update, so OS_JoystickRead shows it after OS_JoystickUpdate.
bool OS_JoystickSetVirtual(int anOpenIndex, int anAxisOrButton, int aValue, bool aButtonFlag)
{
  SDL_Joystick* locJoystick = locOpened(anOpenIndex);
  if (!locJoystick)
    return false;
  if (aButtonFlag)
    return SDL_JoystickSetVirtualButton(locJoystick, anAxisOrButton, Uint8(aValue ? 1 : 0)) == 0;
  return SDL_JoystickSetVirtualAxis(locJoystick, anAxisOrButton, Sint16(aValue)) == 0;
}

bool OS_JoystickSetVirtualHat(int anOpenIndex, int aHat, int aBits)
{
  SDL_Joystick* locJoystick = locOpened(anOpenIndex);
  return locJoystick && SDL_JoystickSetVirtualHat(locJoystick, aHat, Uint8(aBits)) == 0;
}

void OS_JoystickDetachVirtual()
{
  // Handles are closed before their devices disappear; this closes the real joysticks as well.
  OS_JoystickCloseAll();
  locJoysticks& locState = locGet();
  // Detaching renumbers the devices behind it: the newest goes first.
  for (auto locIt = locState.myVirtualDevices.rbegin(); locIt != locState.myVirtualDevices.rend(); ++locIt)
    SDL_JoystickDetachVirtual(*locIt);
  locState.myVirtualDevices.clear();
}

#else

bool OS_JoystickSupported()
{
  return false;
}
int OS_JoystickOpenAll()
{
  return 0;
}
void OS_JoystickCloseAll()
{
}
int OS_JoystickCount()
{
  return 0;
}
bool OS_JoystickGetInfo(int, OS_JoystickInfo&)
{
  return false;
}
void OS_JoystickUpdate()
{
}
bool OS_JoystickRead(int, OS_JoystickState&)
{
  return false;
}
bool OS_JoystickAttachVirtual(int, int, int)
{
  return false;
}
bool OS_JoystickSetVirtual(int, int, int, bool)
{
  return false;
}
bool OS_JoystickSetVirtualHat(int, int, int)
{
  return false;
}
void OS_JoystickDetachVirtual()
{
}

#endif

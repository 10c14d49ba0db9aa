#include "os_cursor.h"

#if ZAV_HAVE_SDL2
#include <SDL.h>
#endif

namespace
{
#if ZAV_HAVE_SDL2
  // The window with the mouse, else the one with the keyboard, else the
  // first window the program made.
  SDL_Window* locGameWindow()
  {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
      return nullptr;
    if (SDL_Window* locWindow = SDL_GetMouseFocus())
      return locWindow;
    if (SDL_Window* locWindow = SDL_GetKeyboardFocus())
      return locWindow;
    for (Uint32 locId = 1; locId <= 64; ++locId)
      if (SDL_Window* locWindow = SDL_GetWindowFromID(locId))
        return locWindow;
    return nullptr;
  }
#endif
}

bool OS_GetCursorState(int* anXOut, int* aYOut, int* someButtonsOut)
{
#if ZAV_HAVE_SDL2
  SDL_Window* locWindow = locGameWindow();
  if (!locWindow)
    return false;
  // The desktop's position, so that a window without the mouse's focus
  // still reads it; SDL_GetMouseState's buttons are the window's.
  int locGlobalX = 0, locGlobalY = 0, locWindowX = 0, locWindowY = 0;
  const Uint32 locButtons = SDL_GetGlobalMouseState(&locGlobalX, &locGlobalY);
  SDL_GetWindowPosition(locWindow, &locWindowX, &locWindowY);
  int locStateX = 0, locStateY = 0;
  const Uint32 locWindowButtons = SDL_GetMouseState(&locStateX, &locStateY);
  *anXOut = locGlobalX - locWindowX;
  *aYOut = locGlobalY - locWindowY;
  const Uint32 locAll = locButtons | locWindowButtons;
  *someButtonsOut = ((locAll & SDL_BUTTON_LMASK) ? OS_CURSOR_BUTTON_LEFT : 0) |
                    ((locAll & SDL_BUTTON_RMASK) ? OS_CURSOR_BUTTON_RIGHT : 0);
  return true;
#else
  (void)anXOut;
  (void)aYOut;
  (void)someButtonsOut;
  return false;
#endif
}

bool OS_WarpCursor(int anX, int aY)
{
#if ZAV_HAVE_SDL2
  SDL_Window* locWindow = locGameWindow();
  if (!locWindow)
    return false;
  SDL_WarpMouseInWindow(locWindow, anX, aY);
  return true;
#else
  (void)anX;
  (void)aY;
  return false;
#endif
}

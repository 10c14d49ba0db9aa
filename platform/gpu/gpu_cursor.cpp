/*
 * Keeps each cursor as a copy of its pixels and, when SDL2 is built in and its video is running,
 * as an SDL cursor too. Setting a cursor records it as current, counts the call and passes it to
 * SDL if it has an SDL cursor. One mutex guards the current cursor, the set count and the display
 * counter. A cursor made before SDL video starts gets no SDL cursor later, so it has to be created
 * afterwards to be shown.
 */
#include "gpu_cursor.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#if ZAV_HAVE_SDL2
#include <SDL.h>
#endif

struct GPU_Cursor
{
  int myWidth, myHeight, myHotX, myHotY;
  std::vector<uint8_t> myPixels;
  void* mySdlCursor;
};

namespace
{
  std::mutex locMutex;
  GPU_Cursor* locCurrent = nullptr;
  uint32_t locSetCount = 0;
  int locDisplayCounter = 0;

  bool locVideoUp()
  {
#if ZAV_HAVE_SDL2
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
#else
    return false;
#endif
  }
}

GPU_Cursor* GPU_CreateCursor(const uint8_t* someBgra, int aWidth, int aHeight, int aHotX, int aHotY)
{
  if (!someBgra || aWidth <= 0 || aHeight <= 0 || aWidth > 1024 || aHeight > 1024)
    return nullptr;
  GPU_Cursor* locCursor = new GPU_Cursor{aWidth, aHeight, aHotX, aHotY, {}, nullptr};
  locCursor->myPixels.assign(someBgra, someBgra + size_t(aWidth) * size_t(aHeight) * 4);
#if ZAV_HAVE_SDL2
  if (locVideoUp())
  {
    // SDL does not copy these pixels: the surface points into myPixels, which must outlive it.
    SDL_Surface* locSurface = SDL_CreateRGBSurfaceWithFormatFrom(locCursor->myPixels.data(), aWidth, aHeight, 32,
                                                                 aWidth * 4, SDL_PIXELFORMAT_BGRA32);
    if (locSurface)
    {
      locCursor->mySdlCursor = SDL_CreateColorCursor(locSurface, aHotX, aHotY);
      SDL_FreeSurface(locSurface);
    }
  }
#endif
  return locCursor;
}

void GPU_DestroyCursor(GPU_Cursor* aCursor)
{
  if (!aCursor)
    return;
  {
    // Forgets the cursor before it is deleted, so that later GPU_GetCurrentCursor calls do not
    // return it.
    std::lock_guard<std::mutex> locGuard(locMutex);
    if (locCurrent == aCursor)
      locCurrent = nullptr;
  }
#if ZAV_HAVE_SDL2
  if (aCursor->mySdlCursor)
    SDL_FreeCursor(static_cast<SDL_Cursor*>(aCursor->mySdlCursor));
#endif
  delete aCursor;
}

void GPU_SetCursor(GPU_Cursor* aCursor)
{
  std::lock_guard<std::mutex> locGuard(locMutex);
  locCurrent = aCursor;
  ++locSetCount;
#if ZAV_HAVE_SDL2
  if (aCursor && aCursor->mySdlCursor && locVideoUp())
    SDL_SetCursor(static_cast<SDL_Cursor*>(aCursor->mySdlCursor));
#endif
}

GPU_Cursor* GPU_GetCurrentCursor()
{
  std::lock_guard<std::mutex> locGuard(locMutex);
  return locCurrent;
}

uint32_t GPU_GetCursorSetCount()
{
  std::lock_guard<std::mutex> locGuard(locMutex);
  return locSetCount;
}

void GPU_GetCursorInfo(const GPU_Cursor* aCursor, int* aWidthOut, int* aHeightOut, int* aHotXOut, int* aHotYOut)
{
  *aWidthOut = aCursor ? aCursor->myWidth : 0;
  *aHeightOut = aCursor ? aCursor->myHeight : 0;
  *aHotXOut = aCursor ? aCursor->myHotX : 0;
  *aHotYOut = aCursor ? aCursor->myHotY : 0;
}

int GPU_ShowCursor(bool aShowFlag)
{
  std::lock_guard<std::mutex> locGuard(locMutex);
  // Calls nest: two hides give -2, and one show then gives -1, which still hides the pointer.
  locDisplayCounter += aShowFlag ? 1 : -1;
#if ZAV_HAVE_SDL2
  if (locVideoUp())
    SDL_ShowCursor(locDisplayCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
#endif
  return locDisplayCounter;
}

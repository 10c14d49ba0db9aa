// Hardware cursors of the windows the GPU layer shows: a cursor is made from
// 32-bit pixels with a hot spot and set as the pointer of the application's
// windows. Without a window system the cursors live in memory only, so that
// callers behave the same on every device.
#pragma once

#include <cstdint>

struct GPU_Cursor;

// someBgra: aWidth * aHeight pixels of blue, green, red, alpha bytes, rows
// top to bottom. Null when the size is not positive.
GPU_Cursor* GPU_CreateCursor(const uint8_t* someBgra, int aWidth, int aHeight, int aHotX, int aHotY);
void GPU_DestroyCursor(GPU_Cursor* aCursor);
// Makes the cursor the pointer of the application's windows.
void GPU_SetCursor(GPU_Cursor* aCursor);
// The cursor last set (null: none since the start) and how often one was set.
GPU_Cursor* GPU_GetCurrentCursor();
uint32_t GPU_GetCursorSetCount();
// The size and hot spot of a cursor.
void GPU_GetCursorInfo(const GPU_Cursor* aCursor, int* aWidthOut, int* aHeightOut, int* aHotXOut, int* aHotYOut);
// Raises (show) or lowers (hide) the display counter; the pointer is shown
// while it is 0 or more. Returns the new counter (it starts at 0).
int GPU_ShowCursor(bool aShowFlag);

// The desktop's mouse pointer over the game's window: where it is and which
// buttons are down, and moving it. The pointer's image and its show count
// belong to the GPU layer's hardware cursors (gpu_cursor.h). Without a
// window system (or before the game's window exists) nothing is reported and
// nothing moves.
#pragma once

enum
{
  OS_CURSOR_BUTTON_LEFT = 1,
  OS_CURSOR_BUTTON_RIGHT = 2,
};

// The pointer in pixels of the game's window (it may lie outside it) and the
// buttons down (OS_CURSOR_BUTTON_ bits); false when there is no window.
bool OS_GetCursorState(int* anXOut, int* aYOut, int* someButtonsOut);
// Moves the pointer to a pixel of the game's window; false when there is no
// window.
bool OS_WarpCursor(int anX, int aY);

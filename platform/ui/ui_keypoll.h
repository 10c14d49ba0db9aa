// The keyboard read as it is now, and a repeating timer on the UI thread:
// for windows that poll keys between their own paints instead of taking
// key events (the key states come from the X server, so any window's focus
// will do). UI thread only.
#pragma once

#include <functional>
#include <memory>

// Whether the key (a letter UI_VK_A..UI_VK_Z, a digit, or UI_VK_SHIFT,
// UI_VK_CONTROL, UI_VK_MENU) is held down now.
bool UI_IsKeyDown(int aVirtualKey);
// Whether the mouse's left or middle button is held down now.
bool UI_IsLeftButtonDown();
bool UI_IsMiddleButtonDown();

// Calls its work every aMilliseconds on the UI thread from Start until Stop
// or its end.
class UI_RepeatingTimer
{
public:
  UI_RepeatingTimer();
  ~UI_RepeatingTimer();
  UI_RepeatingTimer(const UI_RepeatingTimer&) = delete;
  UI_RepeatingTimer& operator=(const UI_RepeatingTimer&) = delete;
  void Start(int aMilliseconds, std::function<void()> aWork);
  void Stop();
  bool IsRunning() const;

private:
  struct Impl;
  std::unique_ptr<Impl> myImpl;
};

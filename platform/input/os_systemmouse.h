// The desktop's own mouse settings the game's options touch: the pointer
// speed (1 to 20) and whether the left and right buttons are swapped. The UI
// toolkit installs a provider when it has a display; without one (headless,
// tests) the defaults are reported and nothing is changed.
#pragma once

struct OS_SystemMouseProvider
{
  // False when the speed cannot be read.
  bool (*myGetSpeed)(int* aSpeedOut);
  // Changes the speed for this session only; false when refused.
  bool (*mySetSpeed)(int aSpeed);
  bool (*myAreButtonsSwapped)();
};

// Null removes the provider; the provider must outlive its use.
void OS_SetSystemMouseProvider(const OS_SystemMouseProvider* aProvider);

// Without a provider: speed 10, setting refused, buttons not swapped.
bool OS_GetSystemMouseSpeed(int* aSpeedOut);
bool OS_SetSystemMouseSpeed(int aSpeed);
bool OS_AreSystemMouseButtonsSwapped();

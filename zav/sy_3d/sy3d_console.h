// The 3D layer's one way to the renderer's console: a static facade that owns
// the process's console, gives it its font and prompt, registers "quit" and
// "close", and forwards registrations, console lines, printing and removal.
// "quit" asks the application to close through a hook the application sets,
// so that its own close handling (unsaved edits) runs.
#pragma once

#include "kc_stringutils.h"
#include "kr_console.h"

#include <cstdint>

class KC_Vector2f;

class SY3D_Console
{
public:
  // Font names may be empty: the console then works without drawing text.
  static bool Create(const char* aFontName, const char* aFontDefinition, const char* aLogFileName);
  static void Destroy();
  static bool Exists() { return ourInstance != nullptr; }
  static KR_Console* GetConsole() { return ourInstance ? ourInstance->myConsole : nullptr; }

  static void AddIntVariable(const char* aName, int* aValue, int aFlags);
  static void AddUIntVariable(const char* aName, uint32_t* aValue, int aFlags);
  static void AddShortVariable(const char* aName, int16_t* aValue, int aFlags);
  static void AddCharVariable(const char* aName, int8_t* aValue, int aFlags);
  static void AddFloatVariable(const char* aName, float* aValue, int aFlags);
  static void AddDoubleVariable(const char* aName, double* aValue, int aFlags);
  static void AddVector3Variable(const char* aName, KC_Vector3f* aValue, int aFlags);
  static void AddVector2Variable(const char* aName, KC_Vector2f* aValue, int aFlags);
  static void AddBoolVariable(const char* aName, bool* aValue, int aFlags);
  static void AddStringVariable(const char* aName, KC_String* aValue, int aFlags);
  static void AddCommand(const char* aName, KR_ConsoleCallback aCallback, int aFlags, const char* aHelp);
  static void AddCommandWithUserData(const char* aName, KR_ConsoleUserCallback aCallback, void* aUserData, int aFlags,
                                     const char* aHelp);
  static bool ExecCommand(const char* aLine, bool aLogFlag);
  // Runs a command's handler on the argument text and gives back its reply;
  // false when no such command exists or the handler fails.
  static bool RunCommand(const char* aName, const char* anArguments, KC_String* aReplyOut);
  // The oldest word typed that named no command nor variable (an input
  // action for the game to fire), taken from the queue; false when none
  // waits or there is no console.
  static bool PopQueuedInputAction(KC_String& anActionOut);
  static void Printf(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  static void Remove(const char* aName);
  static void SetDisplayMode(int aMode);
  static int GetDisplayMode();
  static void CycleDisplayMode();
  static void Scroll(int aLines);
  static void BrowseHistory(int aStep);

  // What "quit" calls to ask the application to close (null: nothing but
  // the reply).
  typedef void (*QuitHook)();
  static void SetQuitHook(QuitHook aHook) { ourQuitHook = aHook; }

private:
  SY3D_Console() : myConsole(nullptr) {}
  static bool QuitCommand(char* aBuffer);
  static bool CloseCommand(char* aBuffer);

  KR_Console* myConsole;
  static SY3D_Console* ourInstance;
  static QuitHook ourQuitHook;
};

/*
 * Passes console calls from the 3D layer on to one renderer console held by a single static
 * instance. Create makes both and Destroy frees both; the forwarding calls made outside that span
 * do nothing and give back false or 0 where they have a result. Command handlers share one text
 * buffer for input and output: it arrives with the arguments and leaves with the reply.
 */
#include "sy3d_console.h"

#include "kc_debug.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy3d_tweaker.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

SY3D_Console* SY3D_Console::ourInstance = nullptr;
SY3D_Console::QuitHook SY3D_Console::ourQuitHook = nullptr;

// A second call while a console exists returns false and leaves the first one untouched. The font
// is set only when both its name and its definition are non-empty.
bool SY3D_Console::Create(const char* aFontName, const char* aFontDefinition, const char* aLogFileName)
{
  if (ourInstance)
    return false;
  ourInstance = new SY3D_Console();
  ourInstance->myConsole = new KR_Console(aLogFileName);
  if (aFontName && *aFontName && aFontDefinition && *aFontDefinition &&
      !ourInstance->myConsole->SetFont(aFontName, aFontDefinition))
  {
    KC_ERROR("The console font \"%s\" (\"%s\") could not be set up", aFontName, aFontDefinition);
    // A failed font takes the whole console down again, so after a false return from here Exists()
    // is false too and no half-made console remains.
    Destroy();
    return false;
  }
  ourInstance->myConsole->SetPromptFormat("~ %s");
  ourInstance->myConsole->SetCursorBlink(true, '|', ' ', 0.5f);
  ourInstance->myConsole->AddCommand("close", &CloseCommand);
  ourInstance->myConsole->AddCommand("quit", &QuitCommand);
  return true;
}

void SY3D_Console::Destroy()
{
  if (!ourInstance)
    return;
  // The instance has no destructor that frees the console, so the console goes first, while the
  // pointer to it can still be read. The quit hook is not cleared and also serves a console
  // created later.
  delete ourInstance->myConsole;
  delete ourInstance;
  ourInstance = nullptr;
}

bool SY3D_Console::QuitCommand(char* aBuffer)
{
  // The buffer must hold BUFFER_SIZE characters. The reply is written before the hook runs, so it
  // is complete whatever the hook does.
  snprintf(aBuffer, KR_Console::BUFFER_SIZE, "Shutting down application...");
  if (ourQuitHook)
    ourQuitHook();
  return true;
}

bool SY3D_Console::CloseCommand(char* aBuffer)
{
  SetDisplayMode(0);
  // An empty string is the reply; without it the argument text would still stand in the buffer and
  // be taken for one.
  aBuffer[0] = 0;
  return true;
}

#define SY3D_FORWARD_VARIABLE(aFunction, aType, aConsoleFunction)                                                  \
  void SY3D_Console::aFunction(const char* aName, aType* aValue, int aFlags)                                       \
  {                                                                                                                \
    if (ourInstance)                                                                                               \
      ourInstance->myConsole->aConsoleFunction(aName, aValue, aFlags);                                             \
  }
// Signed and unsigned integers both go to the console's AddIntVariable, where the pointer's type
// picks the overload.
SY3D_FORWARD_VARIABLE(AddIntVariable, int, AddIntVariable)
SY3D_FORWARD_VARIABLE(AddUIntVariable, uint32_t, AddIntVariable)
SY3D_FORWARD_VARIABLE(AddShortVariable, int16_t, AddShortVariable)
SY3D_FORWARD_VARIABLE(AddCharVariable, int8_t, AddCharVariable)
SY3D_FORWARD_VARIABLE(AddFloatVariable, float, AddFloatVariable)
SY3D_FORWARD_VARIABLE(AddDoubleVariable, double, AddDoubleVariable)
SY3D_FORWARD_VARIABLE(AddVector3Variable, KC_Vector3f, AddVector3Variable)
SY3D_FORWARD_VARIABLE(AddVector2Variable, KC_Vector2f, AddVector2Variable)
SY3D_FORWARD_VARIABLE(AddBoolVariable, bool, AddBoolVariable)
SY3D_FORWARD_VARIABLE(AddStringVariable, KC_String, AddStringVariable)
#undef SY3D_FORWARD_VARIABLE

void SY3D_Console::AddCommand(const char* aName, KR_ConsoleCallback aCallback, int aFlags, const char* aHelp)
{
  if (ourInstance)
    ourInstance->myConsole->AddCommand(aName, aCallback);
}

void SY3D_Console::AddCommandWithUserData(const char* aName, KR_ConsoleUserCallback aCallback, void* aUserData,
                                          int aFlags, const char* aHelp)
{
  if (ourInstance)
    ourInstance->myConsole->AddCommandWithUserData(aName, aCallback, aUserData);
}

// True means only that the line was handed to the console, not that it named a known command.
// RunCommand is the call that reports the handler's own result.
bool SY3D_Console::ExecCommand(const char* aLine, bool aLogFlag)
{
  if (!ourInstance || !aLine)
    return false;
  if (aLogFlag)
    KC_DEBUG("ExecCommand: %s", aLine);
  ourInstance->myConsole->ExecCommand(aLine, false);
  return true;
}

bool SY3D_Console::PopQueuedInputAction(KC_String& anActionOut)
{
  KR_Console* locConsole = GetConsole();
  return locConsole && locConsole->PopUnhandledCommand(anActionOut);
}

// An unknown name returns false and leaves aReplyOut as it was. A handler that fails also returns
// false, but its reply is still copied out, so the caller can show the reason.
bool SY3D_Console::RunCommand(const char* aName, const char* anArguments, KC_String* aReplyOut)
{
  if (!ourInstance)
    return false;
  KR_ConsoleCommand* locCommand = ourInstance->myConsole->FindCommand(aName);
  if (!locCommand)
    return false;
  char locBuffer[KR_Console::BUFFER_SIZE];
  // The arguments are copied because the handler overwrites them with its reply. Null becomes an
  // empty string, and longer text is cut to BUFFER_SIZE - 1 characters.
  snprintf(locBuffer, sizeof(locBuffer), "%s", anArguments ? anArguments : "");
  const bool locResult = locCommand->Run(locBuffer);
  if (aReplyOut)
    *aReplyOut = locBuffer;
  return locResult;
}

void SY3D_Console::Printf(const char* aFormat, ...)
{
  if (!ourInstance)
    return;
  char locBuffer[2048];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // Text beyond 2047 characters is cut off; the result is always terminated.
  vsnprintf(locBuffer, sizeof(locBuffer), aFormat, locArgs);
  va_end(locArgs);
  ourInstance->myConsole->Print(locBuffer);
}

void SY3D_Console::Remove(const char* aName)
{
  if (!ourInstance || !aName)
    return;
  // The tweaker is optional, so the name is taken from it only when one exists; the console's own
  // removal happens either way.
  if (SY3D_Tweaker::GetInstance())
    SY3D_Tweaker::GetInstance()->RemoveMatching(aName);
  ourInstance->myConsole->Remove(aName);
}

void SY3D_Console::SetDisplayMode(int aMode)
{
  if (ourInstance)
    ourInstance->myConsole->SetState(aMode);
}

// Without a console the answer is 0, the same mode that "close" sets, so callers can treat a
// missing console as a closed one.
int SY3D_Console::GetDisplayMode()
{
  return ourInstance ? ourInstance->myConsole->GetState() : 0;
}

void SY3D_Console::CycleDisplayMode()
{
  if (ourInstance)
    ourInstance->myConsole->CycleState();
}

void SY3D_Console::BrowseHistory(int aStep)
{
  if (ourInstance)
    ourInstance->myConsole->BrowseHistory(aStep);
}

void SY3D_Console::Scroll(int aLines)
{
  if (ourInstance)
    ourInstance->myConsole->Scroll(aLines);
}

// The failure discipline of the whole system: every invariant is checked by an
// assertion site that calls KC_Assert, which reports, shows the fatal-error box
// and hands over to the crash handler. A failed assertion ends the process.
#pragma once

// Set when the fatal-error box or the crash report starts; never cleared.
extern bool KC_ourFatalErrorFlag;

// The failure path of every assertion site. Returns true only if control ever
// comes back from the crash handover (a debugger continuing past it).
bool KC_Assert(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag);

// Shows the fatal-error box "Zavrona - Fatal Error" with a printf-style text.
int KC_ShowFatalError(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));

// Where the fatal-error box goes: the UI layer installs its message box here;
// without one the text is logged and printed to standard error.
typedef int (*KC_FatalErrorBoxHook)(const char* aText, const char* aCaption);
void KC_SetFatalErrorBoxHook(KC_FatalErrorBoxHook aHook);
// Shows a message box through the installed hook, or writes the caption and
// the text to standard error when there is none; returns the box's result.
int KC_ShowMessageBox(const char* aText, const char* aCaption);

// Test-only: while a hook is installed, a failed assertion is reported and
// passed to the hook instead of ending the process, and the site carries on,
// so that tests can check the behaviour after an ignored assertion.
typedef void (*KC_AssertTestHook)(const char* aFile, int aLine, const char* anExpression);
void KC_SetAssertTestHook(KC_AssertTestHook aHook);
KC_AssertTestHook KC_GetAssertTestHook();

// Executes a breakpoint trap so that an attached debugger stops at the site.
void KC_DebugBreak();

// The crash handler's part in a failed assertion. It installs both at start-up.
// The call-stack provider captures the calling thread's call stack into the
// shared call-stack text and returns it (null when no stack walker exists);
// KC_Assert reports it as a second error. The crash handover treats the
// failure as an unhandled fault of the calling thread: it writes the crash
// report and dump and ends the process. Without a handover, KC_Assert flushes
// the logs and ends the process with exit code 3.
typedef const char* (*KC_AssertCallStackProvider)();
void KC_SetAssertCallStackProvider(KC_AssertCallStackProvider aProvider);
typedef void (*KC_AssertCrashHandover)();
void KC_SetAssertCrashHandover(KC_AssertCrashHandover aHandover);

// A function the crash handler calls after writing its report (none unless
// installed; nothing in this system installs one).
typedef void (*KC_CrashCallback)();
void KC_SetCrashCallback(KC_CrashCallback aCallback);
KC_CrashCallback KC_GetCrashCallback();

// The assertion site: the condition first, then the site's own ignore flag.
// Handler has KC_Assert's signature; the commander AI passes CAI_Assert.
// Every form stringifies its expression itself, so that macros inside it are
// reported as written (NULL stays NULL).
#define KC_ASSERT_SITE(Handler, anExpression, aText)                              \
  do {                                                                            \
    static bool locAssertIgnoreFlag = false;                                      \
    if (!(anExpression) && !locAssertIgnoreFlag) {                                \
      if (Handler(__FILE__, __LINE__, aText, &locAssertIgnoreFlag))               \
        KC_DebugBreak();                                                          \
    }                                                                             \
  } while (0)

#define KC_ASSERT_WITH(Handler, anExpression) KC_ASSERT_SITE(Handler, anExpression, #anExpression)
#define KC_ASSERT(anExpression) KC_ASSERT_SITE(KC_Assert, anExpression, #anExpression)

// A site whose reported text differs from the tested code, for records whose
// components carry other names in their texts (a ground-plane vector's second
// component is the world z: "aB.z > aA.z").
#define KC_ASSERT_TEXT(anExpression, aText) KC_ASSERT_SITE(KC_Assert, anExpression, aText)

// Assertion policies, so that one container template serves the core (which
// calls KC_Assert) and the commander AI's copies (which call CAI_Assert).
struct KC_AssertPolicy
{
  static bool Fail(const char* aFile, int aLine, const char* anExpression, bool* anIgnoreFlag)
  {
    return KC_Assert(aFile, aLine, anExpression, anIgnoreFlag);
  }
};

#define KC_ASSERT_POLICY(Policy, anExpression) KC_ASSERT_SITE(Policy::Fail, anExpression, #anExpression)
#define KC_ASSERT_POLICY_TEXT(Policy, anExpression, aText) KC_ASSERT_SITE(Policy::Fail, anExpression, aText)

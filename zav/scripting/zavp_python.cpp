/*
 * Builds the client-side script modules, imports the map's script "client" and carries calls
 * between the engine and that script. StartClient first undoes an earlier start, then makes the
 * binding, whose Init needs the common script layer to be running, and afterwards hooks static
 * functions into the player, browser and cinematics code; StopClient takes them back before it
 * deletes the binding. Events go through CallClientEvent, which falls back on a general handler,
 * while CallScriptedEvent and RunCommand want one named function. An exception raised by a called
 * script function is reported through ZAVO_PythonC::CheckPyError, and the engine caller gets a
 * plain result.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavp_python.h"
#include "zavp_cinematicscriptclient.h"  // cinematics

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kg_widget.h"
#include "syp_clientlayer.h"
#include "syp_mover.h"
#include "syp_objectivebrowserhandler.h"
#include "syp_player.h"
#include "zavo_pythonc.h"
#include "zavp_gameeventsscripts.h"
#include "zavp_pythongui.h"
#include "zavp_pythonmodules.h"
#include "zavp_pythonmover.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
  // The text is passed as an argument to "%s", so a percent sign in a script name is not read as a
  // format. The line logged is this helper's own, so aFunction is what tells the callers apart.
  void Error(const char* aFunction, const char* aText)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, aFunction, __LINE__)("%s", aText);
  }

  // False, or an integer equal to 0.
  bool IsFalseAnswer(PyObject* aResult)
  {
    // None is not a false answer, so a script function that returns nothing counts as having
    // succeeded. The same holds for 0.0 or an empty string, which are no integers.
    if (aResult == Py_False)
      return true;
    if (!PyLong_Check(aResult))
      return false;
    const long locValue = PyLong_AsLong(aResult);
    // -1 is also a proper value, so only a pending exception shows that the number did not fit a
    // long. Such a number is surely not 0; the exception is cleared so that it does not surface in
    // a later call.
    if (locValue == -1 && PyErr_Occurred())
    {
      PyErr_Clear();
      return false;
    }
    return locValue == 0;
  }

  // Returns a new reference, or null with the script error left pending for the caller. The player
  // method table brings the client methods along, so "zavp" and "zav.player" both offer the two
  // sets.
  PyObject* NewModule(const char* aName, PyMethodDef* someMethods, const char* aDocumentation)
  {
    PyObject* locModule = PyModule_New(aName);
    if (!locModule)
      return nullptr;
    if ((someMethods && PyModule_AddFunctions(locModule, someMethods) < 0) ||
        (someMethods == ZAVP_PythonModules::GetPlayerMethods() &&
         PyModule_AddFunctions(locModule, ZAVP_PythonModules::GetClientMethods()) < 0) ||
        (aDocumentation && PyModule_SetDocString(locModule, aDocumentation) < 0))
    {
      Py_DECREF(locModule);
      return nullptr;
    }
    return locModule;
  }

  // The base type of the scripts' client movers: it borrows the client's
  // mover, null (zeroed by the allocation) until the mover lends itself.
  struct MoverBaseObject
  {
    PyObject_HEAD
    ZAVP_PythonMover* myMover;
  };

  // Only the name is given here; ReadyMoverBase fills in the rest before the type is used.
  PyTypeObject locMoverBaseType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.MoverBase"};

  // The lent mover; null with RuntimeError when none is lent (a mover the
  // script made itself).
  ZAVP_PythonMover* LentMover(PyObject* aSelf)
  {
    ZAVP_PythonMover* locMover = ((MoverBaseObject*)aSelf)->myMover;
    if (!locMover)
      PyErr_SetString(PyExc_RuntimeError, "MoverBase has no client mover");
    return locMover;
  }

  // The arguments are parsed before the mover is looked up, so wrong arguments give their own
  // error even on an object without a mover.
  PyObject* MoverBase_InitSpringVehicle(PyObject* aSelf, PyObject* anArgs)
  {
    int locFirst;
    int locSecond;
    if (!PyArg_ParseTuple(anArgs, "ii", &locFirst, &locSecond))
      return nullptr;
    ZAVP_PythonMover* locMover = LentMover(aSelf);
    if (!locMover)
      return nullptr;
    return PyBool_FromLong(locMover->InitSpringVehicle(locFirst, locSecond));
  }

  PyObject* MoverBase_UpdatePhysVehicle(PyObject* aSelf, PyObject*)
  {
    ZAVP_PythonMover* locMover = LentMover(aSelf);
    if (!locMover)
      return nullptr;
    locMover->UpdatePhysVehicle();
    Py_RETURN_TRUE;
  }

  PyMethodDef locMoverBaseMethods[] = {
    {"InitSpringVehicle", MoverBase_InitSpringVehicle, METH_VARARGS, nullptr},
    {"UpdatePhysVehicle", MoverBase_UpdatePhysVehicle, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  bool ReadyMoverBase()
  {
    locMoverBaseType.tp_basicsize = sizeof(MoverBaseObject);
    locMoverBaseType.tp_methods = locMoverBaseMethods;
    // The base-type flag is what lets scripts derive their mover classes from it.
    locMoverBaseType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    locMoverBaseType.tp_doc = "Player side Mover baseobject";
    // The generic allocation zeroes the object, which makes myMover null until SetScriptMover
    // fills it; LentMover relies on this.
    locMoverBaseType.tp_new = PyType_GenericNew;
    return PyType_Ready(&locMoverBaseType) == 0;
  }
}

bool ZAVP_Python::SetScriptMover(PyObject* aScriptMover, ZAVP_PythonMover* aMover)
{
  // The ready flag is tested first because the type check means nothing before ReadyMoverBase has
  // run. Objects of classes derived from MoverBase pass. The mover is only borrowed, so a null
  // aMover must end the loan before the mover is destroyed.
  if (!aScriptMover || !(locMoverBaseType.tp_flags & Py_TPFLAGS_READY) ||
      !PyObject_TypeCheck(aScriptMover, &locMoverBaseType))
    return false;
  ((MoverBaseObject*)aScriptMover)->myMover = aMover;
  return true;
}

ZAVP_Python::ZAVP_Python() : myClientModule(nullptr)
{
}

ZAVP_Python::~ZAVP_Python()
{
  Shutdown();
}

ZAVP_Python* ZAVP_Python::Create()
{
  ZAVP_Python* locBinding = new ZAVP_Python();
  // After a failed Init the destructor runs Shutdown, which undoes the part that was set up. The
  // modules already entered in the tree stay there.
  if (!locBinding->Init())
  {
    delete locBinding;
    return nullptr;
  }
  return locBinding;
}

bool ZAVP_Python::Init()
{
  if (!ZAVO_PythonC::IsRunning())
  {
    Error("ZAVP_Python::Init", "The common script layer is not running");
    return false;
  }
  struct ModuleSpec
  {
    const char* myShortName;
    const char* myTreeName;
    PyMethodDef* myMethods;
    const char* myDocumentation;
  } locSpecs[] = {
    {"zavp", "zav.player", ZAVP_PythonModules::GetPlayerMethods(), "Unbound clientside function wrappers."},
    {"ccamera", "zav.player.camera", ZAVP_PythonModules::GetCameraMethods(), "A Python wrapper around the camera"},
    {"cmovieplayer", "zav.player.movieplayer", ZAVP_PythonModules::GetMoviePlayerMethods(), "Python wrapper for the ingame movie player"},
    {"csound", "zav.player.sound", ZAVP_PythonModules::GetSoundMethods(), "Methods for playing sounds."},
    {nullptr, "zav.player.gui", ZAVP_PythonModules::GetGuiMethods(), "Gui components of the client API."},
  };
  // A borrowed reference to sys.modules, so it is not released here.
  PyObject* locModules = PySys_GetObject("modules");
  bool locOk = locModules != nullptr;
  PyObject* locTree[5] = {};
  for (int i = 0; i < 5 && locOk; ++i)
  {
    const ModuleSpec& locSpec = locSpecs[i];
    // The short name gets a module object of its own, filled from the same table as the tree
    // module. A script that sets an attribute on "zavp" therefore does not change "zav.player".
    if (locSpec.myShortName)
    {
      PyObject* locShort = NewModule(locSpec.myShortName, locSpec.myMethods, locSpec.myDocumentation);
      locOk = locShort && PyDict_SetItemString(locModules, locSpec.myShortName, locShort) == 0;
      Py_XDECREF(locShort);
    }
    // The mover type is made ready just before the last module, the GUI one; the check after the
    // fourth module below follows the same order.
    if (i == 4)
      locOk = locOk && ReadyMoverBase();
    locTree[i] = locOk ? NewModule(locSpec.myTreeName, locSpec.myMethods, locSpec.myDocumentation) : nullptr;
    locOk = locOk && locTree[i];
  }
  // Made from fixed tables: only a machine out of memory fails here.
  static const char* const locAssertTexts[5] = {"pyPlayerModule", "pyCameraModule", "pyMoviePlayerModule",
                                                "pySoundModule", "pyGuiModule"};
  // Building stops at the first failure and leaves the later entries null, so the first text
  // reported names the module that failed.
  for (int i = 0; i < 5; ++i)
  {
    KC_ASSERT_TEXT(!locModules || locTree[i], locAssertTexts[i]);
    if (i == 3)
      KC_ASSERT_TEXT(!locModules || locMoverBaseType.tp_flags & Py_TPFLAGS_READY, "pyMoverBase");
  }
  // This must come before the exception classes are copied below, since they are read from the GUI
  // module.
  locOk = locOk && ZAVP_PythonModules::ReadyGuiModule(locTree[4]);
  // The tree: "player" in "zav", the rest in "zav.player".
  for (int i = 0; i < 5 && locOk; ++i)
    locOk = ZAVO_PythonC::AddModule(locSpecs[i].myTreeName, locTree[i]);
  if (locOk)
  {
    // PyModule_AddObject takes over a reference when it succeeds; the added one pays for it, so
    // the static type's count stays right.
    Py_INCREF(&locMoverBaseType);
    locOk = PyModule_AddObject(locTree[0], "MoverBase", (PyObject*)&locMoverBaseType) == 0;
  }
  // The GUI exceptions are also named from "zav.player".
  static const char* const locExceptions[] = {"UnknownGuiException", "UnknownWidgetException",
                                              "UnknownButtonException", "UnknownTextLabelException"};
  for (const char* locName : locExceptions)
  {
    PyObject* locClass = locOk ? PyObject_GetAttrString(locTree[4], locName) : nullptr;
    locOk = locClass && PyObject_SetAttrString(locTree[0], locName, locClass) == 0;
    Py_XDECREF(locClass);
  }
  // AddModule takes no reference of ours, so the modules live on in the tree after these are
  // released.
  for (PyObject* locModule : locTree)
    Py_XDECREF(locModule);
  if (!locOk)
  {
    ZAVO_PythonC::CheckPyError();
    Error("ZAVP_Python::Init", "The client script modules could not be built");
    return false;
  }
  // Types whose mover is a script class find their maker from here on.
  ZAVP_PythonMover::RegisterKind();

  // A new reference, kept until Shutdown. The import runs the script's top-level code, so the
  // modules above must be in place by now.
  myClientModule = PyImport_ImportModule("client");
  if (!myClientModule)
  {
    // A map without a client script is no error; a client script whose own
    // imports fail is.
    bool locNoScript = false;
    if (PyErr_ExceptionMatches(PyExc_ModuleNotFoundError))
    {
      PyObject *locType, *locValue, *locTraceback;
      PyErr_Fetch(&locType, &locValue, &locTraceback);
      PyErr_NormalizeException(&locType, &locValue, &locTraceback);
      PyObject* locName = locValue ? PyObject_GetAttrString(locValue, "name") : nullptr;
      // The exception's name tells the two cases apart: with no client.py it is "client" and
      // nothing is logged; when client.py imports a missing "foo" it is "foo" and the error is
      // reported.
      locNoScript = locName && PyUnicode_Check(locName) && PyUnicode_CompareWithASCIIString(locName, "client") == 0;
      Py_XDECREF(locName);
      // Clears an error the attribute lookup may have left. The fetched exception is held in the
      // three locals and is not touched.
      PyErr_Clear();
      if (locNoScript)
      {
        Py_XDECREF(locType);
        Py_XDECREF(locValue);
        Py_XDECREF(locTraceback);
      }
      else
        PyErr_Restore(locType, locValue, locTraceback);
    }
    if (!locNoScript)
      ZAVO_PythonC::CheckPyError();
    // The binding is given up even for a map that simply has no script; StartClient handles that
    // case by looking for "zav.player".
    return false;
  }

  const char* locDebugOut = nullptr;
  if (KC_CommandLine::GetStringValue("pydebugout", &locDebugOut) && locDebugOut && strcmp(locDebugOut, "console") == 0)
  {
    PyObject* locPlayer = PyDict_GetItemString(locModules, "zav.player");
    // With the option "pydebugout" set to "console" the player module itself takes the place of
    // both output streams.
    PySys_SetObject("stdout", locPlayer);
    PySys_SetObject("stderr", locPlayer);
  }

  // An exception in OnInit also comes back as EVENT_HANDLED_FALSE and stops the start. A script
  // without OnInit goes on, unless the general handler answers false.
  if (CallClientEvent("OnInit") == EVENT_HANDLED_FALSE)
  {
    Error("ZAVP_Python::Init", "OnInit in client.py reported a fatal error!");
    return false;
  }
  return true;
}

ZAVP_Python* ZAVP_Python::ourGuiBinding = nullptr;
ZAVP_Python* ZAVP_Python::ourClient = nullptr;
// Kept apart from ourClient because a start that made no binding has still installed hooks, which
// StopClient must take back.
bool ZAVP_Python::ourClientStartedFlag = false;

// -- Objective browser: a client script function by name (false when the
// script has none or it failed).
namespace
{
  bool locCallBrowserFunction(const char* aName)
  {
    ZAVP_Python* locClient = ZAVP_Python::GetClient();
    return locClient && locClient->CallScriptedEvent(aName);
  }
}
// -- end objective browser

namespace
{
  bool locCameraSweepScript(bool anOnFlag)
  {
    ZAVP_Python* locClient = ZAVP_Python::GetClient();
    return locClient && locClient->OnStartCameraSweepScript(anOnFlag);
  }

  // The host's script command names a function of the client script, which
  // is called without arguments; it writes no output.
  bool locRunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize)
  {
    if (anOutput && anOutputSize > 0)
      anOutput[0] = 0;
    ZAVP_Python* locClient = ZAVP_Python::GetClient();
    // Without a client script the command counts as done. A null command becomes an empty name,
    // which RunCommand looks up and reports as missing.
    return !locClient || locClient->RunCommand(aCommand ? aCommand : "", nullptr);
  }
}

ZAVP_Python* ZAVP_Python::StartClient()
{
  if (!ZAVO_PythonC::IsRunning())
  {
    Error("ZAVP_Python::StartClient", "The common script layer is not running");
    return nullptr;
  }
  // Makes a repeated start begin from a clean state: old hooks are removed and the old binding
  // deleted before a new one is made.
  StopClient();
  ourClientStartedFlag = true;
  SYP_ClientLayer::ourScriptShutDown = &ZAVP_Python::StopClient;
  // Create runs the script's OnInit before it returns, so ourClient is still null during that
  // call.
  ourClient = Create();
  // A map without a client script still has the client modules, and with
  // them the script movers of its unit types.
  PyObject* locModules = PySys_GetObject("modules");
  // When Create failed, the deleted binding's Shutdown cleared the mover factory, so the kind is
  // registered again here. The presence of "zav.player" shows that the modules were built.
  if (locModules && PyDict_GetItemString(locModules, "zav.player"))
    ZAVP_PythonMover::RegisterKind();
  if (ourClient)
    SYP_Player::ourHooks.myScriptUpdate = &ZAVP_Python::OnPlayerUpdate;
  // The client player's camera sweep behind its menus is the script's.
  if (ourClient && !SYP_Player::ourHooks.myCameraSweepScript)
    SYP_Player::ourHooks.myCameraSweepScript = &locCameraSweepScript;
  // The host's script commands run in the client script.
  if (ourClient && !SYP_Player::ourMatchHooks.myRunScriptCommand)
    SYP_Player::ourMatchHooks.myRunScriptCommand = &locRunScriptCommand;
  // The game-events notices call their client functions here.
  ZAVP_BindGameEventsClientFunctions(ourClient != nullptr);
  // -- Objective browser: its hooks call the client script's functions.
  if (ourClient && !SYP_ObjectiveBrowserHandler::ourServices.myCallClientFunction)
    SYP_ObjectiveBrowserHandler::ourServices.myCallClientFunction = &locCallBrowserFunction;
  // -- end objective browser
  // Cinematics: the scripts reach the cinematic camera and the presentation
  // player, and the presentation player the client script's functions.
  ZAVP_CinematicScriptClient::Install();
  // End of cinematics.
  return ourClient;
}

// Can be called repeatedly: without a start since the last stop it does nothing. Hooks are
// compared before they are cleared, so one that another owner has set stays.
void ZAVP_Python::StopClient()
{
  if (!ourClientStartedFlag)
    return;
  ourClientStartedFlag = false;
  ZAVP_CinematicScriptClient::Uninstall();  // cinematics
  if (SYP_Player::ourHooks.myScriptUpdate == &ZAVP_Python::OnPlayerUpdate)
    SYP_Player::ourHooks.myScriptUpdate = nullptr;
  if (SYP_Player::ourHooks.myCameraSweepScript == &locCameraSweepScript)
    SYP_Player::ourHooks.myCameraSweepScript = nullptr;
  if (SYP_Player::ourMatchHooks.myRunScriptCommand == &locRunScriptCommand)
    SYP_Player::ourMatchHooks.myRunScriptCommand = nullptr;
  ZAVP_BindGameEventsClientFunctions(false);
  // -- Objective browser
  if (SYP_ObjectiveBrowserHandler::ourServices.myCallClientFunction == &locCallBrowserFunction)
    SYP_ObjectiveBrowserHandler::ourServices.myCallClientFunction = nullptr;
  // -- end objective browser
  if (SYP_ClientLayer::ourScriptShutDown == &ZAVP_Python::StopClient)
    SYP_ClientLayer::ourScriptShutDown = nullptr;
  ZAVP_Python* locClient = ourClient;
  // The pointer is cleared before the deletion, so code reached from the destructor finds no
  // half-destroyed client.
  ourClient = nullptr;
  delete locClient;
  SYP_Mover::ourScriptMoverFactory = nullptr;
}

bool ZAVP_Python::OnPlayerUpdate()
{
  // Without a client the answer is true. It is false only when OnUpdate, or the general handler in
  // its place, returned False or 0 or raised an exception.
  return !ourClient || ourClient->CallClientEvent("OnUpdate") != EVENT_HANDLED_FALSE;
}

void ZAVP_Python::RegisterGuiCallbacks()
{
  ourGuiBinding = this;
  KG_Widget::SetWidgetCallback(&ZAVP_Python::OnGuiEvent);
  KG_Widget::SetGuiCallback(&ZAVP_Python::OnGuiEvent);
}

// aName is the script function to call. It gets a script object for the page and the id, so id 7
// arrives as (gui, 7). The answer is not used.
void ZAVP_Python::OnGuiEvent(const char* aName, KG_Gui* aGui, int anId)
{
  if (!ourGuiBinding || !aName || !Py_IsInitialized())
    return;
  PyObject* locGui = ZAVP_PythonGui::CreateGui(aGui);
  if (!locGui)
  {
    ZAVO_PythonC::CheckPyError();
    return;
  }
  ourGuiBinding->CallClientEvent(aName, "Oi", locGui, anId);
  Py_DECREF(locGui);
}

void ZAVP_Python::Shutdown()
{
  KG_Widget::SetWidgetCallback(nullptr);
  KG_Widget::SetGuiCallback(nullptr);
  if (ourGuiBinding == this)
    ourGuiBinding = nullptr;
  ZAVP_PythonModules::FreeCameraType();
  SYP_Mover::ourScriptMoverFactory = nullptr;
  // Once the interpreter has stopped, its objects may no longer be touched, so the reference is
  // then only forgotten. Setting the pointer to null lets the destructor call Shutdown a second
  // time.
  if (myClientModule && Py_IsInitialized())
    Py_DECREF(myClientModule);
  myClientModule = nullptr;
}

// The function of that name in the client script with the arguments
// (null: none); false, logged, when it is missing or failed.
static bool CallNamed(PyObject* aModule, const char* aName, PyObject* someArguments)
{
  // Looks in the module's own dictionary and gets a borrowed reference; a missing name leaves no
  // script error to clear.
  PyObject* locFunction = PyDict_GetItemString(PyModule_GetDict(aModule), aName);
  if (!locFunction || !PyCallable_Check(locFunction))
  {
    char locText[300];
    // At most 255 characters of the name are used: with the 26 before them and the closing zero
    // that is 282, within the 300 of the buffer.
    snprintf(locText, sizeof(locText), "No python function called %.255s", aName);
    Error("ZAVP_Python::CallScriptedEvent", locText);
    return false;
  }
  PyObject* locResult = PyObject_CallObject(locFunction, someArguments);
  if (!locResult)
  {
    Error("ZAVP_Python::CallScriptedEvent", "PyObject_CallObject failed");
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  // The returned value is dropped, so a function that answers False still counts as called
  // successfully.
  Py_DECREF(locResult);
  return true;
}

bool ZAVP_Python::CallScriptedEvent(const char* aName)
{
  // A binding without a client module answers true, as if the call had succeeded; RunCommand
  // answers false in the same case.
  if (!myClientModule)
    return true;
  return CallNamed(myClientModule, aName, nullptr);
}

bool ZAVP_Python::CallScriptedEvent(const char* aName, int aValue)
{
  if (!myClientModule)
    return true;
  // The parentheses make a tuple: the value 7 becomes (7,), the form PyObject_CallObject needs.
  PyObject* locArgs = Py_BuildValue("(i)", aValue);
  const bool locOk = locArgs && CallNamed(myClientModule, aName, locArgs);
  Py_XDECREF(locArgs);
  return locOk;
}

// Calls the script's own function with the tuple spread out as its arguments. If there is none,
// zav.ClientEventHandler gets the name and the whole tuple as two arguments: "OnUpdate" without
// arguments becomes ClientEventHandler("OnUpdate", ()). anArguments stays the caller's.
int ZAVP_Python::CallClientEventWith(const char* aName, PyObject* anArguments)
{
  PyObject* locFunction = myClientModule ? ZAVO_PythonC::GetCallable(myClientModule, aName) : nullptr;
  PyObject* locCallArgs = nullptr;
  if (locFunction)
  {
    locCallArgs = anArguments;
    // Balances the release at the end, which treats both kinds of argument tuple alike.
    Py_INCREF(locCallArgs);
  }
  else
  {
    // The failed lookup may have left an error pending, and the fallback must not run with it.
    PyErr_Clear();
    PyObject* locZav = ZAVO_PythonC::GetZavModule();
    locFunction = locZav ? PyObject_GetAttrString(locZav, "ClientEventHandler") : nullptr;
    if (!locFunction)
    {
      PyErr_Clear();
      return EVENT_NOT_HANDLED;
    }
    locCallArgs = Py_BuildValue("(sO)", aName, anArguments);
  }
  // Starts as the failure answer, so an exception, or arguments that could not be built, count as
  // a false answer.
  int locResult = EVENT_HANDLED_FALSE;
  PyObject* locReturned = locCallArgs ? PyObject_CallObject(locFunction, locCallArgs) : nullptr;
  if (!locReturned)
    ZAVO_PythonC::CheckPyError();
  else
  {
    locResult = IsFalseAnswer(locReturned) ? EVENT_HANDLED_FALSE : EVENT_HANDLED;
    Py_DECREF(locReturned);
  }
  Py_XDECREF(locCallArgs);
  Py_DECREF(locFunction);
  return locResult;
}

int ZAVP_Python::CallClientEvent(const char* aName, const char* aFormat, ...)
{
  if (!Py_IsInitialized() || !aName)
    return EVENT_NOT_HANDLED;
  char locFormat[300];
  // The added parentheses make every format build a tuple: "Oi" becomes "(Oi)" and gives a pair, a
  // single "i" gives one element, and a null format gives the empty tuple.
  snprintf(locFormat, sizeof(locFormat), "(%.255s)", aFormat ? aFormat : "");
  va_list locArgs;
  va_start(locArgs, aFormat);
  PyObject* locTuple = Py_VaBuildValue(locFormat, locArgs);
  va_end(locArgs);
  if (!locTuple)
  {
    ZAVO_PythonC::CheckPyError();
    return EVENT_HANDLED_FALSE;
  }
  const int locResult = CallClientEventWith(aName, locTuple);
  Py_DECREF(locTuple);
  return locResult;
}

int ZAVP_Python::CallClientEvent(const char* aName)
{
  if (!Py_IsInitialized() || !aName)
    return EVENT_NOT_HANDLED;
  PyObject* locTuple = PyTuple_New(0);
  if (!locTuple)
    return EVENT_HANDLED_FALSE;
  const int locResult = CallClientEventWith(aName, locTuple);
  Py_DECREF(locTuple);
  return locResult;
}

bool ZAVP_Python::RunCommand(const char* aFunctionName, PyObject* someArguments)
{
  if (!myClientModule)
  {
    Error("ZAVP_Python::RunCommand", "No python client module present!");
    return false;
  }
  // PyObject_CallObject accepts only a tuple, so other arguments are refused before the lookup.
  if (someArguments && !PyTuple_Check(someArguments))
    return false;
  PyObject* locFunction = PyObject_GetAttrString(myClientModule, aFunctionName ? aFunctionName : "");
  if (!locFunction)
  {
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  // Commands come from the server: only a function the client script itself
  // defines may run, never one it imported or any other callable.
  const bool locOwnFunction =
    PyFunction_Check(locFunction) && PyFunction_GetGlobals(locFunction) == PyModule_GetDict(myClientModule);
  // A function's globals are the dictionary of the module whose code defined it, so an imported
  // function compares unequal here, while classes and built-in functions already fail the function
  // test.
  if (!locOwnFunction)
  {
    char locText[300];
    snprintf(locText, sizeof(locText), "%.255s is no function of the client script", aFunctionName);
    Error("ZAVP_Python::RunCommand", locText);
    Py_DECREF(locFunction);
    return false;
  }
  PyObject* locEmpty = someArguments ? nullptr : PyTuple_New(0);
  PyObject* locResult = PyObject_CallObject(locFunction, someArguments ? someArguments : locEmpty);
  Py_XDECREF(locEmpty);
  Py_DECREF(locFunction);
  if (!locResult)
  {
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  Py_DECREF(locResult);
  return true;
}

void ZAVP_Python::OnCameraAtTarget(const KC_Vector3f& aPosition)
{
  if (!myClientModule)
  {
    Error("ZAVP_Python::OnCameraAtTarget", "No python client module present!");
    return;
  }
  PyObject* locHook = PyObject_GetAttrString(myClientModule, "OnCameraAtTarget");
  if (!locHook)
  {
    // The hook is optional: a script without it gets no log entry.
    PyErr_Clear();
    return;
  }
  PyObject* locResult = PyObject_CallFunction(locHook, "fff", aPosition.x, aPosition.y, aPosition.z);
  char locText[300];
  if (!locResult)
  {
    snprintf(locText, sizeof(locText), "failed to call %.255s", Py_TYPE(locHook)->tp_name);
    Error("ZAVP_Python::OnCameraAtTarget", locText);
    ZAVO_PythonC::CheckPyError();
  }
  else
  {
    // A false answer is only logged, since this method has no result to hand back.
    if (IsFalseAnswer(locResult))
    {
      snprintf(locText, sizeof(locText), "failed with call to %.255s", Py_TYPE(locHook)->tp_name);
      Error("ZAVP_Python::OnCameraAtTarget", locText);
    }
    Py_DECREF(locResult);
  }
  Py_DECREF(locHook);
}

bool ZAVP_Python::OnStartCameraSweepScript(bool aFlag)
{
  const char* locFunction = "ZAVP_Python::OnStartCameraSweepScript";
  if (!myClientModule)
  {
    Error(locFunction, "No python client module present!");
    return false;
  }
  PyObject* locHook = PyObject_GetAttrString(myClientModule, "OnStartCameraSweepScript");
  if (!locHook)
  {
    // Here a missing hook is an error, unlike in OnCameraAtTarget, and the caller gets false.
    PyErr_Clear();
    Error(locFunction, "SINGLEPLAYERTEAM: Please register an OnStartCameraSweepScript() Python client callback");
    return false;
  }
  // A name bound to something that cannot be called, such as None, counts as success and nothing
  // is called.
  if (!PyCallable_Check(locHook))
  {
    Py_DECREF(locHook);
    return true;
  }
  // The null ends the argument list. True and False are passed as borrowed references, so nothing
  // is released for them.
  PyObject* locResult = PyObject_CallFunctionObjArgs(locHook, aFlag ? Py_True : Py_False, nullptr);
  Py_DECREF(locHook);
  if (!locResult)
  {
    Error(locFunction, "Failed to call OnStartCameraSweepScript()");
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  // The answer is read before the result is released. A hook that returns nothing gives None,
  // which counts as success.
  const bool locFalse = IsFalseAnswer(locResult);
  Py_DECREF(locResult);
  if (locFalse)
  {
    Error(locFunction, "Failed with call to OnStartCameraSweepScript()");
    return false;
  }
  return true;
}

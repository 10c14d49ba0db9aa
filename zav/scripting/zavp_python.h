// The game client's script binding: registers the client modules below
// "zav" ("zav.player" and its camera, movie player, sound and gui modules,
// with their short names), imports the map's client script "client", gives
// it "OnInit", and lets client code call its functions by name. The common
// layer (ZAVO_PythonC::Init) comes first; one binding per running client.
#pragma once

#include "kc_vector3f.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class KG_Gui;
class ZAVP_PythonMover;

class ZAVP_Python
{
public:
  enum
  {
    EVENT_NOT_HANDLED = 0,
    EVENT_HANDLED_FALSE = 1,
    EVENT_HANDLED = 2,
  };

  // A binding with its script started, or null: no client script (silent),
  // a script that failed to import (reported), or an OnInit that answered
  // False or 0 or raised.
  static ZAVP_Python* Create();
  ~ZAVP_Python();
  ZAVP_Python(const ZAVP_Python&) = delete;
  ZAVP_Python& operator=(const ZAVP_Python&) = delete;

  bool Init();
  void Shutdown();

  // The client start-up's part, after the common layer: the binding of the
  // map's client script (null as Create says), whose "OnUpdate" the player
  // then calls each frame; the script movers are made from here on, with or
  // without a client script. The client layer's shut-down ends it all
  // (StopClient); so does StopClient itself. Null, logged, without the
  // common layer.
  static ZAVP_Python* StartClient();
  static void StopClient();
  static ZAVP_Python* GetClient() { return ourClient; }

  // Calls a function of the client script without arguments (or with one
  // integer); false (logged) when it is missing or failed. Without a client
  // module: true.
  bool CallScriptedEvent(const char* aName);
  bool CallScriptedEvent(const char* aName, int aValue);
  // The client twin of the server's events: 0 no handler, 1 False, 0 or
  // raised, 2 otherwise. The catch-all is "zav".ClientEventHandler.
  int CallClientEvent(const char* aName, const char* aFormat, ...);
  int CallClientEvent(const char* aName);
  // A command the server sends: only a function defined in the client
  // script itself is called, with the argument tuple (null: none).
  bool RunCommand(const char* aFunctionName, PyObject* someArguments);
  void OnCameraAtTarget(const KC_Vector3f& aPosition);
  bool OnStartCameraSweepScript(bool aFlag);
  // Points both event callbacks of the GUI library (pages activated and
  // deactivated; buttons pressed and released, widget focus gained and
  // lost) at this binding: each raises the client event of the callback's
  // name with a "Gui" wrapper of the page and the callback's integer (the
  // page's or the widget's id). Shutdown takes them back.
  void RegisterGuiCallbacks();

  PyObject* GetClientModule() const { return myClientModule; }
  // Lends aMover to a script's "MoverBase" object (null takes it back); the
  // mover takes it back before it goes. False for an object that is no
  // "MoverBase".
  static bool SetScriptMover(PyObject* aScriptMover, ZAVP_PythonMover* aMover);

private:
  ZAVP_Python();
  int CallClientEventWith(const char* aName, PyObject* anArguments);

  PyObject* myClientModule;
  // The binding StartClient made (null: none).
  static ZAVP_Python* ourClient;
  static bool ourClientStartedFlag;
  static bool OnPlayerUpdate();
  // The binding the GUI callbacks raise their events on (null: none).
  static ZAVP_Python* ourGuiBinding;
  static void OnGuiEvent(const char* aName, KG_Gui* aGui, int anId);
};

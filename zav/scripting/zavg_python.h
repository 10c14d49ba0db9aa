// The server's one deliverer of script events: holds the mission's script
// module and calls the function named after each event in it (or the
// catch-all "zav".ServerEventHandler), and builds script Positions for the
// server script module. One per match, a persistent object of the save game;
// every event call does nothing while none exists.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAVG_Python : public SYCO_Persistent<ZAVG_Python>
{
public:
  enum
  {
    EVENT_NOT_HANDLED = 0,
    // The handler answered False or 0, or failed (reported).
    EVENT_HANDLED_FALSE = 1,
    EVENT_HANDLED = 2,
  };

  // Imports the mission's script module; null (reported) when it cannot be
  // imported. The object becomes the match's instance.
  static ZAVG_Python* Create(const char* aScriptModuleName, bool aLoadedGameFlag = false);
  ~ZAVG_Python() override;
  ZAVG_Python(const ZAVG_Python&) = delete;
  ZAVG_Python& operator=(const ZAVG_Python&) = delete;

  static ZAVG_Python* GetInstance() { return ourInstance; }

  // Delivers one event; the variable arguments match aFormat (the
  // interpreter's value-builder codes: "i" int, "O" object). 0 when no
  // handler exists, 1 when it answered False or 0 or raised, 2 otherwise.
  // Without an instance: 0.
  static int CallScriptedEvent(const char* anEventName, const char* aFormat, ...);
  // A new script Position, or None (reference added).
  static PyObject* KC_Vector3f2PyPosition(const KC_Vector3f& aVector);

  bool IsLoadedGame() const { return myLoadedGameFlag; }
  PyObject* GetScriptModule() const { return myScriptModule; }

private:
  ZAVG_Python(PyObject* aScriptModule, PyObject* aPositionModule, bool aLoadedGameFlag);

  // The raisers pass their event names and formats as literals: each text
  // is turned into its interpreter name, or its wrapped format, once.
  struct CachedText
  {
    const char* myKey;
    PyObject* myName;
    // The text as cached, and for a format the wrapped form "(...)".
    char myText[256];
    char myWrapped[260];
  };
  enum
  {
    NUM_CACHED_TEXTS = 64,
  };
  // Borrowed; null when the text cannot be cached (then the caller makes its own).
  CachedText* FindCached(CachedText* someEntries, const char* aText, bool aFormatFlag);

  bool myLoadedGameFlag;
  PyObject* myScriptModule;
  PyObject* myPositionModule;
  PyObject* myPositionName;
  PyObject* myServerModuleName;
  CachedText myEventNames[NUM_CACHED_TEXTS];
  CachedText myFormats[NUM_CACHED_TEXTS];

  static ZAVG_Python* ourInstance;
};

// The generated-script record of the same group; nothing of it is used.
class ZAVG_Python_Autogen : public SYCO_Persistent<ZAVG_Python_Autogen>
{
};

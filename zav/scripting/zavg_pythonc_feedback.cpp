// zavg: objectives, message boxes and client feedback (objectives and their
// markers, message boxes, timers, the clients' script event queues and
// generic models so far).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"

#include <climits>
#include <cmath>
#include <string>

namespace
{
  // The event name of a string object; null with TypeError for any other.
  const char* EventName(PyObject* anObject)
  {
    // Testing the type first gives the script an error naming what it passed: the number 7 yields
    // "must be a string, not a int". Without the test, the conversion below would raise its own,
    // less specific error.
    if (!PyUnicode_Check(anObject))
    {
      PyErr_Format(PyExc_TypeError, "The script event name must be a string, not a %.255s",
                   Py_TYPE(anObject)->tp_name);
      return nullptr;
    }
    // The text is the string object's own cached UTF-8, so callers must not free it and may use it
    // only while the object lives; here the argument tuple keeps it alive for the whole call. A
    // string that cannot be encoded, such as one with a lone surrogate, gives null with the
    // exception already set, so callers just return null.
    return PyUnicode_AsUTF8(anObject);
  }

  // The present player of a player id whose events reach a client, or null
  // with "Player %d not valid".
  SYCO_IPlayer* ValidPlayer(int anId)
  {
    // A player record can exist without an interface, so both are tested before the interface is
    // handed out. Callers get either a usable pointer or null with an exception pending, and must
    // return null at once in the second case.
    ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(anId);
    if (locPlayer && locPlayer->GetInterface())
      return locPlayer->GetInterface();
    PyErr_Format(PyExc_Exception, "Player %d not valid", anId);
    return nullptr;
  }

  // The same for the functions that answer "Bad player id.".
  SYCO_IPlayer* PlayerOrBadId(int anId)
  {
    // This differs from ValidPlayer only in the text of the exception, which scripts can see.
    // Choose the helper by the message the calling function has to give.
    ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(anId);
    if (locPlayer && locPlayer->GetInterface())
      return locPlayer->GetInterface();
    PyErr_SetString(PyExc_Exception, "Bad player id.");
    return nullptr;
  }

  // An objective's kind: 0 primary, 1 secondary, -1 for any other text.
  int ObjectiveKind(const char* aText)
  {
    // Words are compared by their sums, not letter by letter. "secondary" gives 1, which the
    // callers turn into the flag locKindValue == 1; they must refuse -1 first, or an unknown word
    // would pass as primary.
    const uint32_t locHash = KC_Adler32Hash(aText);
    return locHash == KC_Adler32Hash("primary") ? 0 : locHash == KC_Adler32Hash("secondary") ? 1 : -1;
  }

  // An objective's state by its text, -1 for any other (there is no 4).
  int ObjectiveState(const char* aText)
  {
    // Each text carries its number explicitly, so rows may be reordered, but the numbers go
    // unchanged to the player's SetObjective and must stay as they are. "removed" gives 5, not its
    // row index 4.
    static const struct
    {
      const char* myText;
      int myValue;
    } locStates[] = {{"completed", 0}, {"canceled", 1}, {"failed", 2}, {"new", 3}, {"removed", 5}};
    const uint32_t locHash = KC_Adler32Hash(aText);
    for (const auto& locState : locStates)
      if (locHash == KC_Adler32Hash(locState.myText))
        return locState.myValue;
    // Since 0 is a real state ("completed"), unknown text needs a negative answer, and callers
    // test for below zero.
    return -1;
  }

  // The receivers of a message-box call: the present players of a side
  // ("all" every one, "usa", "nato", "soviet" the players of team 1, 2, 3)
  // or the player of an id (0, the script player, is refused with
  // aScriptPlayerText). Each gets aCall until one refuses; the answer is
  // 1 when all took it, 0 at the first refusal, -1 with an exception set.
  template <class Call>
  int ForEachReceiver(PyObject* aReceiver, const char* aScriptPlayerText, const Call& aCall)
  {
    // A string selects a side and anything else is read as a number, so the text "3" is an unknown
    // side and not player 3.
    if (PyUnicode_Check(aReceiver))
    {
      const char* locSide = PyUnicode_AsUTF8(aReceiver);
      if (!locSide)
        return -1;
      // The index in this table is also the team number given to IsTeam, with 0 standing for no
      // filter. "nato" is found at index 2 and so reaches the players for whom IsTeam(2) holds.
      // Reordering the entries would send messages to the wrong side.
      static const char* const locSides[] = {"all", "usa", "nato", "soviet"};
      const uint32_t locHash = KC_Adler32Hash(locSide);
      int locTeam = -1;
      for (int i = 0; i < 4; ++i)
        if (locHash == KC_Adler32Hash(locSides[i]))
          locTeam = i;
      // locTeam still holds -1 when no entry matched. Raising here keeps a misspelt side from
      // looking like a side without players, which counts as success.
      if (locTeam < 0)
      {
        PyErr_Format(PyExc_ValueError, "Unknown side %.255s", locSide);
        return -1;
      }
      // The loop runs over player ids, which start at 1, so the script player with id 0 is left
      // out even for "all".
      for (int locId = 1; locId <= SY_MAX_NUM_CLIENTS; ++locId)
      {
        ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
        SYCO_IPlayer* locInterface = locPlayer ? locPlayer->GetInterface() : nullptr;
        // Empty places and players of other teams are passed over without counting as a refusal.
        if (!locInterface || (locTeam != 0 && !locInterface->IsTeam(locTeam)))
          continue;
        // The first refusal ends the loop, but receivers with lower ids have already taken the
        // call and nothing is undone. If players 1, 2 and 3 match and 2 refuses, 1 has the
        // message, 3 is not asked and the answer is 0.
        if (!aCall(locInterface))
          return 0;
      }
      // This is also reached when no player matched, so a call to an empty side succeeds.
      return 1;
    }
    const long locId = PyLong_AsLong(aReceiver);
    // PyLong_AsLong answers -1 both for a failure and for a real -1, and only the pending
    // exception tells them apart. A real -1 goes on and is refused below as a negative id.
    if (locId == -1 && PyErr_Occurred())
      return -1;
    // The script player gets its own exception and text here, before the general lookup, so that
    // scripts can tell this case from an unknown id.
    if (locId == 0)
    {
      ZAVG_PythonC::Raise("player", "PlayerException", "%s", aScriptPlayerText);
      return -1;
    }
    // A long can be wider than an int on some platforms. The range is tested before the cast
    // because otherwise 4294967297 could be cut down to 1 and reach the wrong player.
    ZAR_Player* locPlayer = locId >= INT_MIN && locId <= INT_MAX ? ZAVG_PythonC::FindPlayer((int)locId) : nullptr;
    if (!locPlayer || locId < 0 || !locPlayer->GetInterface())
    {
      ZAVG_PythonC::Raise("player", "UnknownPlayerException", "Failed to find a valid player with id %ld", locId - 1);
      return -1;
    }
    // The player's bool becomes 1 or 0, the same answers as for a side, so callers handle both
    // kinds of receiver alike.
    return aCall(locPlayer->GetInterface()) ? 1 : 0;
  }
}

// Queues a named event for one client. The script gets True even when there is no game or the id
// is below 1; an exception comes only from bad arguments.
PyObject* ZAVG_AddScriptEvent(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "iO", &locId, &locObject))
    return nullptr;
  const char* locName = EventName(locObject);
  if (!locName)
    return nullptr;
  // Slot id-1; the script player and slots past the clients hear nothing.
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // Ids are one above slots, so id 3 goes to slot 2. The test for 1 or more must come before the
  // subtraction, since id 0 would turn into a huge unsigned slot. Both the name and its sum are
  // handed on; a sum above 2147483647 arrives as a negative int.
  if (locGame && locId >= 1)
    locGame->GetPlayers().AddScriptEvent((unsigned)(locId - 1), locName, (int)KC_Adler32Hash(locName));
  Py_RETURN_TRUE;
}

// Works like ZAVG_AddScriptEvent without a player id: the container is called once for all its
// players, and a missing game still answers True.
PyObject* ZAVG_AddScriptEventAll(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "O", &locObject))
    return nullptr;
  const char* locName = EventName(locObject);
  if (!locName)
    return nullptr;
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->GetPlayers().AddScriptEventAll(locName, (int)KC_Adler32Hash(locName));
  Py_RETURN_TRUE;
}

// Answers the new model's id, or -1 when the player refuses the model, so a script has to compare
// with -1 and not test for truth.
PyObject* ZAVG_CreateGenericModel(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locModel = nullptr;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  float locHeading = 0.0f;
  // Direction, sound and spline follow the "|" in the format and are optional. Parsing leaves a
  // variable alone when its argument is left out, so these starting values are the defaults.
  KC_Vector3f locDirection(1.0f, 0.0f, 0.0f);
  const char* locSound = "";
  const char* locSpline = "";
  // Each "O&" takes two C arguments, the converter function and the place it fills. The list must
  // keep pace with the format, because the compiler cannot check it.
  if (!PyArg_ParseTuple(anArgs, "isO&f|O&ss", &locId, &locModel, ZAVG_PythonC::FinitePositionArgument, &locPosition,
                        &locHeading, ZAVG_PythonC::FinitePositionArgument, &locDirection, &locSound, &locSpline))
    return nullptr;
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // The checks come before an id is drawn, so a bad player or a missing game uses up no id.
  if (!locPlayer || !locGame || !locPlayer->GetInterface())
  {
    PyErr_SetString(PyExc_Exception, "Bad player id.");
    return nullptr;
  }
  // The id is used up whether the player takes the model or not.
  const int locModelId = locGame->GetPlayers().GetNextGenericModelId();
  const bool locDone = locPlayer->GetInterface()->CreateGenericModelFromScript(
    locModel, locPosition, locHeading, locDirection, locSound, locSpline, locModelId);
  return PyLong_FromLong(locDone ? locModelId : -1);
}

// A bad player id raises an exception, while a model the player does not delete only gives False.
PyObject* ZAVG_DeleteGenericModel(PyObject*, PyObject* anArgs)
{
  int locId = 0, locModelId = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locModelId))
    return nullptr;
  SYCO_IPlayer* locPlayer = PlayerOrBadId(locId);
  if (!locPlayer)
    return nullptr;
  if (locPlayer->DeleteGenericModel(locModelId))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

// Sets an objective for one player, passing its name on as a sum. All words are checked before the
// player is called, so a wrong kind or state changes nothing.
PyObject* ZAVG_SetObjective(PyObject*, PyObject* anArgs)
{
  int locId = 0, locValue = 0, locMarker = 0, locUnit = 0;
  const char* locName = nullptr;
  const char* locKind = nullptr;
  const char* locState = nullptr;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  if (!PyArg_ParseTuple(anArgs, "isiiiO&ss", &locId, &locName, &locValue, &locMarker, &locUnit,
                        ZAVG_PythonC::FinitePositionArgument, &locPosition, &locKind, &locState))
    return nullptr;
  SYCO_IPlayer* locPlayer = ValidPlayer(locId);
  if (!locPlayer)
    return nullptr;
  // The kind is checked before the state; when both are wrong, the script sees "Objective not
  // valid."
  const int locKindValue = ObjectiveKind(locKind);
  if (locKindValue < 0)
  {
    PyErr_SetString(PyExc_Exception, "Objective not valid.");
    return nullptr;
  }
  const int locStateValue = ObjectiveState(locState);
  if (locStateValue < 0)
  {
    PyErr_SetString(PyExc_Exception, "State not valid.");
    return nullptr;
  }
  // The script's order is kind, then state, while the interface takes the state first and the kind
  // last as a flag. "secondary" with "failed" arrives as 2, true.
  if (locPlayer->SetObjective(KC_Adler32Hash(locName), locValue, locMarker != 0, locUnit, locPosition, locStateValue,
                              locKindValue == 1))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

// Takes both the present name and a new one and passes on their two sums. Unlike ZAVG_SetObjective
// it reads no state, so the kind is the last argument.
PyObject* ZAVG_UpdateObjective(PyObject*, PyObject* anArgs)
{
  int locId = 0, locValue = 0, locMarker = 0, locUnit = 0;
  const char* locName = nullptr;
  const char* locNewName = nullptr;
  const char* locKind = nullptr;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  if (!PyArg_ParseTuple(anArgs, "issiiiO&s", &locId, &locName, &locNewName, &locValue, &locMarker, &locUnit,
                        ZAVG_PythonC::FinitePositionArgument, &locPosition, &locKind))
    return nullptr;
  SYCO_IPlayer* locPlayer = ValidPlayer(locId);
  if (!locPlayer)
    return nullptr;
  // The kind goes through the same word table as in ZAVG_SetObjective; only the error text, which
  // names the function, differs.
  const int locKindValue = ObjectiveKind(locKind);
  if (locKindValue < 0)
  {
    PyErr_SetString(PyExc_Exception, "zavg.UpdateObjective: Objective not valid.");
    return nullptr;
  }
  if (locPlayer->UpdateObjective(KC_Adler32Hash(locName), KC_Adler32Hash(locNewName), locValue, locMarker != 0,
                                 locUnit, locPosition, locKindValue == 1))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

// Takes the position as three separate numbers, not as one position object like the other
// objective functions.
PyObject* ZAVG_AddSubObjectiveMarker(PyObject*, PyObject* anArgs)
{
  int locId = 0, locValue = 0;
  const char* locName = nullptr;
  float locX = 0.0f, locY = 0.0f, locZ = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "isifff", &locId, &locName, &locValue, &locX, &locY, &locZ))
    return nullptr;
  // These numbers do not pass through FinitePositionArgument, so infinity and NaN have to be
  // refused here before a vector is built from them.
  if (!std::isfinite(locX) || !std::isfinite(locY) || !std::isfinite(locZ))
  {
    PyErr_SetString(PyExc_ValueError, "The marker's position must be finite.");
    return nullptr;
  }
  SYCO_IPlayer* locPlayer = ValidPlayer(locId);
  if (!locPlayer)
    return nullptr;
  const int locMarker = locPlayer->AddSubObjectiveMarker(KC_Adler32Hash(locName), locValue,
                                                         KC_Vector3f(locX, locY, locZ));
  // The interface signals a full objective with -1. It is turned into an exception, so a script
  // does not receive -1 as a marker.
  if (locMarker == -1)
  {
    PyErr_SetString(PyExc_Exception, "No room for more objctive markers in this objective.");
    return nullptr;
  }
  return PyLong_FromLong(locMarker);
}

PyObject* ZAVG_RemoveSubObjectiveMarker(PyObject*, PyObject* anArgs)
{
  int locId = 0, locIndex = 0, locFlag = 0;
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "isii", &locId, &locName, &locIndex, &locFlag))
    return nullptr;
  SYCO_IPlayer* locPlayer = ValidPlayer(locId);
  if (!locPlayer)
    return nullptr;
  // A refusal raises an exception here, whereas ZAVG_DeleteGenericModel answers False for one.
  if (!locPlayer->RemoveSubObjectiveMarker(KC_Adler32Hash(locName), locIndex, locFlag != 0))
  {
    PyErr_Format(PyExc_Exception, "Could not remove sub objective with index %d.", locIndex);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

// Shows a message box to a side or to one player, as ForEachReceiver decides from the type of the
// first argument.
PyObject* ZAVG_ShowMessageBox(PyObject*, PyObject* anArgs)
{
  PyObject* locReceiver = nullptr;
  const char* locName = nullptr;
  int locMessage = 0, locUnit = 0, locBlink = 0;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  PyObject* locUnused = nullptr;
  if (!PyArg_ParseTuple(anArgs, "OsiiO&i|O", &locReceiver, &locName, &locMessage, &locUnit,
                        ZAVG_PythonC::FinitePositionArgument, &locPosition, &locBlink, &locUnused))
    return nullptr;
  // The sum is worked out once, outside the lambda, since it is the same for each receiver. The
  // lambda captures by reference, which holds because ForEachReceiver runs it before returning and
  // does not keep it.
  const uint32_t locHash = KC_Adler32Hash(locName);
  const int locDone = ForEachReceiver(locReceiver, "Trying to show message box to scriptplayer", [&](SYCO_IPlayer* p) {
    return p->ShowMessageBox(locHash, locMessage, locUnit, locPosition, locBlink != 0);
  });
  // Below zero an exception is already set and must not be replaced. Zero means a player refused
  // without setting one, so the error is raised here.
  if (locDone < 0)
    return nullptr;
  if (locDone == 0)
  {
    PyErr_Format(PyExc_Exception, "Failed to show message box %.255s", locName);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_HideMessageBox(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  float locTime = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "i|f", &locId, &locTime))
    return nullptr;
  // Only NaN is refused; an infinite time passes this test and goes on to the player.
  if (std::isnan(locTime))
  {
    PyErr_SetString(PyExc_ValueError, "The fade time must be a number.");
    return nullptr;
  }
  // 0 is the script player; the record only has to exist.
  unsigned locSlot = 0;
  // The && chain keeps the order right: without a game there is no container to ask, and locSlot
  // is used only after SlotOfPlayerId has accepted the id.
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  ZAR_Player* locPlayer = locGame && ZAVG_PythonC::SlotOfPlayerId(locId, locSlot)
                            ? locGame->GetPlayers().GetServerPlayer(locSlot)
                            : nullptr;
  if (!locPlayer || !locPlayer->GetInterface())
    return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "Failed to find a valid player with id %d", locId);
  if (locPlayer->GetInterface()->HideMessageBox(locTime))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

PyObject* ZAVG_PurgeMessageBoxQueue(PyObject*, PyObject* anArgs)
{
  PyObject* locReceiver = nullptr;
  if (!PyArg_ParseTuple(anArgs, "O", &locReceiver))
    return nullptr;
  const int locDone = ForEachReceiver(locReceiver, "Trying to purge the scriptplayers message box queue",
                                      [](SYCO_IPlayer* p) { return p->PurgeMessageBoxQueue(); });
  if (locDone < 0)
    return nullptr;
  // A refusal is an ordinary False here, unlike in ZAVG_ShowMessageBox, where it raises an
  // exception.
  if (locDone == 0)
    Py_RETURN_FALSE;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ShowTimer(PyObject*, PyObject* anArgs)
{
  int locId = 0, locValue = 0;
  const char* locName = nullptr;
  float locTime = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "isf|i", &locId, &locName, &locTime, &locValue))
    return nullptr;
  // NaN is refused before the player is looked up, so a call with both a bad time and a bad id
  // reports the time.
  if (std::isnan(locTime))
  {
    PyErr_SetString(PyExc_ValueError, "The timer's time must be a number.");
    return nullptr;
  }
  SYCO_IPlayer* locPlayer = PlayerOrBadId(locId);
  if (!locPlayer)
    return nullptr;
  // The script gives name, time and an optional number that is 0 by default; the interface takes
  // that number first.
  if (locPlayer->ShowTimer(locValue, locName, locTime))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

PyObject* ZAVG_SetWidgetStatus(PyObject*, PyObject* anArgs)
{
  int locId = 0, locStatus = 0;
  const char* locWidget = nullptr;
  if (!PyArg_ParseTuple(anArgs, "isi", &locId, &locWidget, &locStatus))
    return nullptr;
  // Id 0 is refused before the lookup, which gives the script player its own message.
  if (locId == 0)
    return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "Tried to set widget status for scriptplayer.");
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  if (!locPlayer || !locPlayer->GetInterface())
    return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "Invalid player id %lld", (long long)locId - 1);
  (void)locPlayer->GetInterface()->SetWidgetStatus(locWidget, locStatus);
  // The player's own answer is dropped, so True means that the player was found, not that the
  // widget changed.
  Py_RETURN_TRUE;
}

PyObject* ZAVG_FlashWidget(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locWidget = nullptr;
  float locTime = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "isf", &locId, &locWidget, &locTime))
    return nullptr;
  // The time must be finite here, which is stricter than the NaN test for timers and message
  // boxes.
  if (!std::isfinite(locTime))
  {
    PyErr_SetString(PyExc_ValueError, "The flash time is not finite.");
    return nullptr;
  }
  if (locId == 0)
    return ZAVG_PythonC::Raise("player", "PlayerExcption", "Called for scriptplayer.");
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  if (!locPlayer || !locPlayer->GetInterface())
    return ZAVG_PythonC::Raise("player", "PlayerExcption", "Called with an invalid player id %d", locId);
  // The script's flashes are olive.
  (void)locPlayer->GetInterface()->FlashWidget(locWidget, locTime, 0xff808000u);
  Py_RETURN_TRUE;
}

namespace
{
  // A script function's name as a client may call it: dotted identifiers
  // ("F", "hud.Show"), nothing that could carry other statements.
  bool IsFunctionName(const char* aName)
  {
    // True while the next character must begin an identifier: at the start and after each dot. In
    // that state digits and dots are refused, so "1a", ".a" and "a..b" fail.
    bool locStartFlag = true;
    for (const char* p = aName; *p; ++p)
    {
      // The unsigned copy keeps bytes above 127 from being negative. They match none of the
      // ranges, so names with non-ASCII letters are refused.
      const unsigned char c = (unsigned char)*p;
      if (c == '.' && !locStartFlag)
      {
        locStartFlag = true;
        continue;
      }
      const bool locLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      if (!locLetter && (locStartFlag || c < '0' || c > '9'))
        return false;
      locStartFlag = false;
    }
    // The name must not be empty or end in a dot. "hud.Show" ends with the flag false and passes;
    // "hud." ends with it true and fails.
    return *aName && !locStartFlag;
  }
}

PyObject* ZAVG_ClientPythonCommand(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locFunction = nullptr;
  PyObject* locArguments = nullptr;
  if (!PyArg_ParseTuple(anArgs, "isO", &locId, &locFunction, &locArguments))
    return nullptr;
  // Id n is slot n-1, 0 the script player, a negative id its low byte.
  const unsigned locSlot =
    locId > 0 ? (unsigned)locId - 1u : locId == 0 ? (unsigned)ZAVG_PythonC::SCRIPT_PLAYER_SLOT : (unsigned)(locId & 0xFF);
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // The id comes from the script, so the slot is limited to the clients and the script player
  // before it is used. Id -1 becomes slot 255, which gets through only if it is one of those.
  ZAR_Player* locPlayer = locGame && (locSlot < SY_MAX_NUM_CLIENTS || locSlot == ZAVG_PythonC::SCRIPT_PLAYER_SLOT)
                            ? locGame->GetPlayers().GetServerPlayer(locSlot)
                            : nullptr;
  if (!locPlayer || locPlayer->IsMarkedForRemoval() || !locPlayer->GetInterface())
  {
    PyErr_Format(PyExc_Exception, "Cannot run script for invalid player in slot %u", locSlot);
    return nullptr;
  }
  // The text sent is the name followed directly by the tuple's repr, and only a tuple supplies the
  // call's brackets. A list would give "F[1]", which is an index and not a call.
  if (!PyTuple_Check(locArguments))
  {
    PyErr_Format(PyExc_ValueError, "Arguments have to be in a tuple, not a %.255s", Py_TYPE(locArguments)->tp_name);
    return nullptr;
  }
  if (!IsFunctionName(locFunction))
  {
    PyErr_Format(PyExc_ValueError, "Not a script function name: '%.255s'", locFunction);
    return nullptr;
  }
  // The client's script runs the call as text: the name followed by the
  // tuple's repr, "(1,)" and "()" included, is a call of the function.
  PyObject* locRepr = PyObject_Repr(locArguments);
  // The repr runs the arguments' own __repr__ methods and can fail, as can the encoding. Either
  // failure leaves an exception set and ends in the branch below, where Py_XDECREF accepts a null
  // locRepr.
  const char* locReprText = locRepr ? PyUnicode_AsUTF8(locRepr) : nullptr;
  if (!locReprText)
  {
    Py_XDECREF(locRepr);
    return nullptr;
  }
  // "hud.Show" with (1, 'a') becomes "hud.Show(1, 'a')". The text is copied into the std::string
  // before the repr is released, because locReprText points into that object.
  const std::string locCommand = std::string(locFunction) + locReprText;
  Py_DECREF(locRepr);
  // The buffer only gives the command somewhere to write its output; the script gets just the
  // success flag.
  char locOutput[256];
  return PyBool_FromLong(
    locPlayer->GetInterface()->RunScriptCommand(locCommand.c_str(), locOutput, (int)sizeof(locOutput)));
}

PyObject* ZAVG_ShowMinimapIcon(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  KC_Vector3f locPosition;
  float locValues[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  if (!PyArg_ParseTuple(anArgs, "sO&fffff", &locName, ZAVG_PythonC::FinitePositionArgument, &locPosition,
                        &locValues[0], &locValues[1], &locValues[2], &locValues[3], &locValues[4]))
    return nullptr;
  // The position was checked by its converter, but "f" lets infinity and NaN through, so the five
  // plain numbers are checked here.
  for (float locValue : locValues)
    if (!std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_ValueError, "The minimap icon's values must be finite.");
      return nullptr;
    }
  // Without a game the call does nothing and still answers None.
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->ShowMinimapIcon(locName, locPosition, locValues[0], locValues[1], locValues[2], locValues[3],
                             locValues[4]);
  Py_RETURN_NONE;
}

// zavg: the commander AI of the bot players.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "sy_aiplayer.h"
#include "sy_aiplayercontainer.h"
#include "zar_aiserver.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "syco_isfinite.h"
#include "zavo_pythonc.h"

#include <cmath>
#include <vector>

namespace
{
  // The bot of the AI id (its player slot), or null: also without bots.
  SY_AIPlayer* FindBot(int anId)
  {
    // The AI id is used directly as a zero-based index into the bots, unlike the 1-based player
    // ids that FindPlayer takes. A missing game, AI server or bot container ends in the same null
    // as an id without a bot.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // dynamic_cast answers null both for a null pointer and for bot players of another type, so
    // one test covers both cases.
    ZAR_AIServer* locServer = locGame ? dynamic_cast<ZAR_AIServer*>(locGame->GetPlayers().GetBotPlayers()) : nullptr;
    SY_AIPlayerContainer* locBots = locServer ? locServer->GetBots() : nullptr;
    // The range is tested before GetBot is reached, so a script's id of -1 or SY_MAX_NUM_CLIENTS
    // gives null and is never used as an index.
    return locBots && anId >= 0 && anId < SY_MAX_NUM_CLIENTS ? locBots->GetBot(anId) : nullptr;
  }

  // The AI id and one integer flag.
  bool IdAndFlag(PyObject* anArgs, SY_AIPlayer*& anOutBot, int& anOutFlag)
  {
    int locId = 0;
    if (!PyArg_ParseTuple(anArgs, "ii", &locId, &anOutFlag))
      return false;
    // False means only that the arguments did not parse and the exception is set. An id without a
    // bot still answers true with anOutBot null, so the caller has to test the pointer before
    // using it.
    anOutBot = FindBot(locId);
    return true;
  }

  // The AI id alone. It is handed back beside the bot so that a caller can name it in an exception
  // when no bot was found.
  bool IdOnly(PyObject* anArgs, SY_AIPlayer*& anOutBot, int& anOutId)
  {
    if (!PyArg_ParseTuple(anArgs, "i", &anOutId))
      return false;
    anOutBot = FindBot(anOutId);
    return true;
  }
}

// An id without a bot is not an error here: nothing changes and the script still gets True. The
// result therefore does not tell whether a bot was reached. Any nonzero flag enables.
PyObject* ZAVG_EnableAI(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetEnabled(locFlag != 0);
  Py_RETURN_TRUE;
}

// False stands for a disabled bot as well as for an id that has no bot.
PyObject* ZAVG_IsAIEnabled(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  return PyBool_FromLong(locBot && locBot->IsEnabled());
}

// Borrows IdAndFlag for its two integers; the second one is the zone number here and goes to the
// bot unchanged, not as a truth value.
PyObject* ZAVG_RemoveAIZone(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locZone = 0;
  if (!IdAndFlag(anArgs, locBot, locZone))
    return nullptr;
  if (locBot)
    locBot->RemoveAIZone(locZone);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_HideAIZone(PyObject*, PyObject* anArgs)
{
  int locId = 0, locZone = 0, locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "iii", &locId, &locZone, &locFlag))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
  {
    // One script function works in both directions: a nonzero flag hides the zone, zero shows it
    // again.
    if (locFlag)
      locBot->HideZone(locZone);
    else
      locBot->ShowZone(locZone);
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAIBuy(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetBuyEnabled(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAITAUse(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetTAUseEnabled(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAIInfantryEnterBuildings(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetInfantryEnterBuildings(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAISpecialAbilities(PyObject*, PyObject* anArgs)
{
  // Both flags are optional and start at 1, so a call with the id alone switches both kinds on. A
  // left-out flag does not keep the bot's present setting: (id, 0) turns the offensive abilities
  // off and the defensive ones on.
  int locId = 0, locOffensive = 1, locDefensive = 1;
  if (!PyArg_ParseTuple(anArgs, "i|ii", &locId, &locOffensive, &locDefensive))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
    locBot->SetSpecialAbilities(locOffensive != 0, locDefensive != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetAISpecialAbilityOffensiveFactor(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  float locFactor = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "if", &locId, &locFactor))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
    locBot->SetAISpecialAbilityOffensiveFactor(locFactor);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ScriptDebugOutputAIEnable(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  if (locBot)
    locBot->EnableDebugOutput();
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ScriptDebugOutputAIDisable(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  if (locBot)
    locBot->DisableDebugOutput();
  Py_RETURN_TRUE;
}

// Unlike ZAVG_IsAIEnabled, an id without a bot raises here instead of answering False.
PyObject* ZAVG_IsScriptDebugOutputAIEnable(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  if (!locBot)
  {
    PyErr_Format(PyExc_Exception, "No such AI player:%d", locId);
    return nullptr;
  }
  return PyBool_FromLong(locBot->IsDebugOutputEnabled());
}

namespace
{
  // A position item of a script sequence: (-1, -1, -1) for an item that is
  // no position; false (ValueError set) for one that is not finite.
  bool SequencePosition(PyObject* anItem, KC_Vector3f& anOut)
  {
    if (!ZAVO_PythonC::PyPosition2KC_Vector3f(anItem, &anOut))
    {
      // The same value that ZAVG_HoldAIZoneLine takes as the end of a line, so there an item that
      // is no position and an explicit (-1, -1, -1) act alike.
      anOut = KC_Vector3f(-1.0f, -1.0f, -1.0f);
      return true;
    }
    if (SYCO_IsFinite(anOut))
      return true;
    PyErr_SetString(PyExc_ValueError, "The position is not finite.");
    return false;
  }

  // The zones of a sequence that alternates a position and a radius; a
  // trailing position without its radius is left out. False with the
  // exception set (aNoListText, when given, for a non-sequence).
  bool ReadZones(PyObject* aSequence, const char* aNoListText, CAI_GrowingArray<SY_AIScriptZone>& anOut)
  {
    // PyObject_Size answers -1 with a TypeError set for an object without a length. That error
    // reaches the script as it is unless the caller gave its own text to replace it.
    const Py_ssize_t locLength = PyObject_Size(aSequence);
    if (locLength < 0)
    {
      if (aNoListText)
      {
        PyErr_Clear();
        PyErr_SetString(PyExc_Exception, aNoListText);
      }
      return false;
    }
    // Testing i + 1 keeps the radius index inside the sequence. With five items the pairs (0, 1)
    // and (2, 3) are read, and the loop stops at i = 4 because 5 < 5 fails.
    for (Py_ssize_t i = 0; i + 1 < locLength; i += 2)
    {
      // PySequence_GetItem gives new references, so both items must be released on the failing
      // paths too. That is why errors below only clear locOk and do not return at once.
      PyObject* locPlace = PySequence_GetItem(aSequence, i);
      PyObject* locRadius = locPlace ? PySequence_GetItem(aSequence, i + 1) : nullptr;
      KC_Vector3f locPosition;
      bool locOk = locRadius && SequencePosition(locPlace, locPosition);
      double locValue = 0.0;
      if (locOk)
      {
        // Python's bool is a subclass of int and would pass PyLong_Check, so True and False have
        // to be excluded by name.
        if ((PyFloat_Check(locRadius) || PyLong_Check(locRadius)) && !PyBool_Check(locRadius))
          locValue = PyFloat_AsDouble(locRadius);
        // An integer too large for a double makes PyFloat_AsDouble set an OverflowError, which
        // PyErr_Occurred catches here. It is cleared and reported with the same text as a wrong
        // type, a NaN or an infinity.
        if (!(PyFloat_Check(locRadius) || PyLong_Check(locRadius)) || PyBool_Check(locRadius) || PyErr_Occurred() ||
            !std::isfinite(locValue))
        {
          PyErr_Clear();
          PyErr_SetString(PyExc_Exception, "Invalid killzone radius. Must be float or integer.");
          locOk = false;
        }
      }
      Py_XDECREF(locPlace);
      Py_XDECREF(locRadius);
      if (!locOk)
        return false;
      // A zone lies on the ground plane: x, z and the radius are kept and the height is dropped.
      const SY_AIScriptZone locZone = {locPosition.x, locPosition.z, (float)locValue};
      anOut.Add(locZone);
    }
    return true;
  }
}

PyObject* ZAVG_HoldAIZone(PyObject*, PyObject* anArgs)
{
  int locId = 0, locStance = 0;
  PyObject* locCentre = nullptr;
  PyObject* locZones = nullptr;
  float locRadius = 0.0f;
  // The centre is taken as a plain object because None is allowed for it; the position converter
  // is called by hand further down.
  if (!PyArg_ParseTuple(anArgs, "iOfOi", &locId, &locCentre, &locRadius, &locZones, &locStance))
    return nullptr;
  // The "f" format lets NaN and infinity through, hence the separate test. It applies even when
  // the centre is None and the radius goes unused.
  if (!std::isfinite(locRadius))
  {
    PyErr_SetString(PyExc_ValueError, "The radius is not finite.");
    return nullptr;
  }
  // The area to move in: the centre with the radius, none for None.
  SY_AIScriptZone locArea = {0.0f, 0.0f, locRadius};
  if (locCentre != Py_None)
  {
    KC_Vector3f locPosition;
    if (!ZAVG_PythonC::FinitePositionArgument(locCentre, &locPosition))
      return nullptr;
    locArea.myX = locPosition.x;
    locArea.myZ = locPosition.z;
  }
  CAI_GrowingArray<SY_AIScriptZone> locList(8, 8);
  if (!ReadZones(locZones, nullptr, locList))
    return nullptr;
  // The bot is looked up after all arguments have been checked, so a malformed call raises even
  // when the id has no bot.
  if (SY_AIPlayer* locBot = FindBot(locId))
    locBot->HoldZone(locList, locCentre != Py_None ? &locArea : nullptr, locStance);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_HoldAIZoneLine(PyObject*, PyObject* anArgs)
{
  int locId = 0, a = 0, b = 0, c = 1, d = 0;
  PyObject* locLines = nullptr;
  PyObject* locZones = nullptr;
  float locWidth = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "iOfO|iiii", &locId, &locLines, &locWidth, &locZones, &a, &b, &c, &d))
    return nullptr;
  if (!std::isfinite(locWidth))
  {
    PyErr_SetString(PyExc_ValueError, "The width is not finite.");
    return nullptr;
  }
  CAI_GrowingArray<SY_AIScriptZone> locList(8, 8);
  // The killzones are read before the lines, so when both are bad the script sees the killzone
  // message.
  if (!ReadZones(locZones, "Killzones must be of type list. Use [] to specify no killzone.", locList))
    return nullptr;
  const Py_ssize_t locLength = PyObject_Size(locLines);
  // A set or a dict has a length but cannot be read by index, so the length alone is not enough.
  // The error PyObject_Size may have left is cleared before the message is set.
  if (locLength < 0 || !PySequence_Check(locLines))
  {
    PyErr_Clear();
    PyErr_SetString(PyExc_Exception, "Line list must be of type list.");
    return nullptr;
  }
  if (locLength == 0)
  {
    PyErr_SetString(PyExc_Exception, "At least one line must be spefified.");
    return nullptr;
  }
  // Points in order; a (-1, -1, -1) (or an item that is no position) ends
  // a line. No more lines than points.
  std::vector<CAI_GrowingArray<KC_Vector3f>> locStripes;
  // A new line is opened only after one that holds a point, so there are never more than locLength
  // + 1 entries and the vector does not reallocate while it is filled.
  locStripes.reserve((size_t)locLength + 1);
  locStripes.emplace_back(8, 8);
  for (Py_ssize_t i = 0; i < locLength; ++i)
  {
    PyObject* locItem = PySequence_GetItem(locLines, i);
    KC_Vector3f locPoint;
    const bool locOk = locItem && SequencePosition(locItem, locPoint);
    Py_XDECREF(locItem);
    if (!locOk)
      return nullptr;
    // All three components must match, so a real point at x -1 and z -1 with another height is
    // still a point.
    if (locPoint.x == -1.0f && locPoint.y == -1.0f && locPoint.z == -1.0f)
    {
      // Leading or repeated separators open no empty line: A, B, separator, separator, C gives the
      // lines {A, B} and {C}.
      if (locStripes.back().Count() > 0)
        locStripes.emplace_back(8, 8);
      continue;
    }
    locStripes.back().Add(KC_Vector3f(locPoint.x, 0.0f, locPoint.z));
  }
  // Only the last line can be empty, after a closing separator or when the input held nothing but
  // separators. In the second case the vector itself ends up empty.
  if (locStripes.back().Count() == 0)
    locStripes.pop_back();
  SY_AIPlayer* locBot = FindBot(locId);
  // With no line left the bot is not asked and the call raises just as when it refuses. Without a
  // bot the result is True. The switches a, b and c count as on only for exactly 1, so 2 is off; d
  // is passed as a number.
  if (locBot && (locStripes.empty() || !locBot->HoldAreaLine(locStripes.data(), (int)locStripes.size(), locWidth,
                                                             locList, a == 1, b == 1, c == 1, d)))
  {
    PyErr_SetString(PyExc_Exception, "AI function HoldAreaLine Failed. Check your parameters");
    return nullptr;
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_HoldAICommandPointArea(PyObject*, PyObject* anArgs)
{
  int locId = 0, locMode = 0;
  KC_Vector3f locPosition;
  if (!PyArg_ParseTuple(anArgs, "iO&i", &locId, ZAVG_PythonC::FinitePositionArgument, &locPosition, &locMode))
    return nullptr;
  // A mode other than 0 or 1 does nothing and still answers True. The casts cut toward zero: 12.9
  // becomes 12 and -12.9 becomes -12.
  SY_AIPlayer* locBot = FindBot(locId);
  // Mode 0 holds the area with flag 1, mode 1 with flag 0.
  if (locBot && (locMode == 0 || locMode == 1))
    locBot->HoldCommandPointArea((int)locPosition.x, (int)locPosition.z, locMode == 0 ? 1 : 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetAITAZones(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  PyObject* locZones = nullptr;
  if (!PyArg_ParseTuple(anArgs, "iO", &locId, &locZones))
    return nullptr;
  // An empty sequence is valid and hands the bot an empty list.
  CAI_GrowingArray<SY_AIScriptZone> locList(8, 8);
  if (!ReadZones(locZones, nullptr, locList))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
    locBot->SetTAZones(locList);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_DropTAUsingMeAsHost(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  int32_t locAid = 0;
  KC_Vector3f locTarget, locDirection;
  if (!PyArg_ParseTuple(anArgs, "iO&O&O&", &locId, ZAVG_PythonC::HashArgument, &locAid,
                        ZAVG_PythonC::FinitePositionArgument, &locTarget, ZAVG_PythonC::FinitePositionArgument,
                        &locDirection))
    return nullptr;
  // This call reports failure, unlike the setters above: a missing bot and a refused drop both
  // raise.
  SY_AIPlayer* locBot = FindBot(locId);
  if (!locBot)
  {
    PyErr_Format(PyExc_Exception, "No such AI player:%d", locId);
    return nullptr;
  }
  // The cast undoes the signed storage of HashArgument: 3000000000 is held as -1294967296 and
  // becomes 3000000000 again here. The message below prints the signed form.
  if (!locBot->DropTAUsingMeAsHost((uint32_t)locAid, locTarget, locDirection.x, locDirection.y, locDirection.z))
  {
    PyErr_Format(PyExc_Exception,
                 "Couldn't use TA (%d). Check so the AI player has enough TA points and so that the TA wasn't in cool "
                 "down state.",
                 locAid);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

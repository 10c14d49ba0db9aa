// zavg: match flow and global switches.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "ki_time.h"
#include "zar_debugrenderer.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zavg_gamemode.h"
#include "zavg_python.h"

#include <cmath>

PyObject* ZAVG_DebugMessage(PyObject*, PyObject* anArgs)
{
  const char* locText = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locText))
    return nullptr;
  // The renderer may be absent, in which case the message goes only to the trace below.
  if (ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance())
    locRenderer->DrawMessage(locText);
  // The script's text is an argument for "%s" and not the format itself, so a percent sign in it
  // is printed as it stands.
  KC_Debug::InternalPosTracer(0, __FILE__, "ZAVG_PythonC::ZAVG_DebugMessage", __LINE__)("Python debug: %s", locText);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_IsSinglePlayer(PyObject*, PyObject*)
{
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // Without a game the answer is False, not an exception.
  return PyBool_FromLong(locGame && locGame->IsSinglePlayer());
}

PyObject* ZAVG_IsLoadedGame(PyObject*, PyObject*)
{
  ZAVG_Python* locPython = ZAVG_Python::GetInstance();
  return PyBool_FromLong(locPython && locPython->IsLoadedGame());
}

PyObject* ZAVG_SetSlowMo(PyObject*, PyObject* anArgs)
{
  float locScale = 1.0f;
  if (!PyArg_ParseTuple(anArgs, "f", &locScale))
    return nullptr;
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->SetSlowMo(locScale);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_DisableAllUnits(PyObject*, PyObject* anArgs)
{
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locFlag))
    return nullptr;
  // Any number other than 0 disables the units; without a game the call still answers True.
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->DisableAllUnits(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_AddLOSCircle(PyObject*, PyObject* anArgs)
{
  KC_Vector3f locCentre;
  float locRadius = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "O&f", ZAVG_PythonC::FinitePositionArgument, &locCentre, &locRadius))
    return nullptr;
  // Written as "not greater than zero" so that NaN, for which each comparison is false, is refused
  // together with 0 and negative numbers. Infinity passes the first test and is caught by the
  // second.
  if (!(locRadius > 0.0f) || !std::isfinite(locRadius))
  {
    PyErr_SetString(PyExc_Exception, "Radius less then zero");
    return nullptr;
  }
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // The area is flat: x and z are used and the height y is dropped. The answer is the area's id,
  // or -1 without a game.
  return PyLong_FromLong(locGame ? locGame->AddLOSCircle(locCentre.x, locCentre.z, locRadius, 0) : -1);
}

PyObject* ZAVG_AddLOSRectangle(PyObject*, PyObject* anArgs)
{
  KC_Vector3f locFirst, locSecond;
  float locAngle = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "O&O&f", ZAVG_PythonC::FinitePositionArgument, &locFirst,
                        ZAVG_PythonC::FinitePositionArgument, &locSecond, &locAngle))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // The two positions are passed as x and z pairs, again without their heights, followed by the
  // angle.
  return PyLong_FromLong(locGame ? locGame->AddLOSRectangle(locFirst.x, locFirst.z, locSecond.x, locSecond.z, locAngle, 0)
                                 : -1);
}

PyObject* ZAVG_RemoveLOSArea(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // The current game time goes along with the id. An area that cannot be removed and a missing
  // game both give False.
  return PyBool_FromLong(locGame && locGame->RemoveLOSArea(locId, KI_Time::ourCurrentTime));
}

PyObject* ZAVG_ThrowEvent(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ThrowEventToPlayer(PyObject*, PyObject* anArgs)
{
  int locPlayer = 0;
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "is", &locPlayer, &locName))
    return nullptr;
  Py_RETURN_NONE;
}

PyObject* ZAVG_SetWeather(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  return PyBool_FromLong(locGame && locGame->SetWeather(locName));
}

// Writes the single-player flag into a Python object supplied by the script, instead of returning
// it.
PyObject* ZAVG_GetGameData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "O", &locObject))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  PyObject* locFlag = PyBool_FromLong(locGame && locGame->IsSinglePlayer());
  // Python stores a private attribute __isSinglePlayer of a class Game under this longer name.
  // That renaming happens when Python code is compiled, so C++ has to spell it out; renaming the
  // class or the attribute in the script would break the link.
  const int locResult = PyObject_SetAttrString(locObject, "_Game__isSinglePlayer", locFlag);
  // Setting the attribute takes its own reference, so the one from PyBool_FromLong is released
  // here, on success and failure alike.
  Py_DECREF(locFlag);
  if (locResult != 0)
    return nullptr;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_GetMaxNumPlayers(PyObject*, PyObject*)
{
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // The game, the mission info and the match settings may each be absent; any gap gives 0 players
  // and no exception.
  const SYCO_MissionStats* locStats =
    locGame && locGame->GetMissionInfo() ? locGame->GetMissionInfo()->GetMatchSettings() : nullptr;
  return PyLong_FromLong(locStats ? locStats->myMaxNumberOfPlayers : 0);
}

PyObject* ZAVG_ShowAllDropships(PyObject*, PyObject* anArgs)
{
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locFlag))
    return nullptr;
  // Only exactly 1 switches this on, so 2 counts as off, unlike the flag of ZAVG_DisableAllUnits.
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->GetPlayers().SetShowAllDrops(locFlag == 1);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_CancelAllSpawners(PyObject*, PyObject*)
{
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->GetPlayers().CancelAllSpawners();
  Py_RETURN_TRUE;
}

namespace
{
  // The index of a key word's sum among someWords; aDefault when the object
  // is no string or names none of them.
  int KeyWordIndex(PyObject* anObject, const char* const* someWords, int aCount, int aDefault)
  {
    // Objects of the wrong type and strings that cannot be encoded both end up as null and are
    // treated as unknown words.
    const char* locText = PyUnicode_Check(anObject) ? PyUnicode_AsUTF8(anObject) : nullptr;
    if (!locText)
    {
      // A failed encoding leaves an exception pending. It must be cleared, since the caller goes
      // on to return a value, and Python reports a value returned with an exception set as a
      // SystemError.
      PyErr_Clear();
      return aDefault;
    }
    const uint32_t locHash = KC_Adler32Hash(locText);
    for (int i = 0; i < aCount; ++i)
      if (KC_Adler32Hash(someWords[i]) == locHash)
        return i;
    return aDefault;
  }
}

PyObject* ZAVG_SetCoreSystemState(PyObject*, PyObject* anArgs)
{
  PyObject *locSystemName = nullptr, *locStateName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "OO", &locSystemName, &locStateName))
    return nullptr;
  // The positions in these two tables are the numbers passed to SetCoreSystemState, so their order
  // matters: "minimap" with "hidden" arrives as 3, 2.
  static const char* const ourSystems[] = {"dominationbar", "reinforcements", "support", "minimap"};
  static const char* const ourStates[] = {"enabled", "disabled", "hidden"};
  // The default 4 is one past the last system and marks an unknown word. A new system needs the
  // count, this default and the test below raised together.
  const int locSystem = KeyWordIndex(locSystemName, ourSystems, 4, 4);
  // An unknown state falls back to 0, which is "enabled".
  const int locState = KeyWordIndex(locStateName, ourStates, 3, 0);
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // An unknown system is ignored, and the script still gets True.
  if (locSystem != 4 && locGame)
    locGame->GetPlayers().SetCoreSystemState(locSystem, locState);
  Py_RETURN_TRUE;
}

namespace
{
  // The match's game mode (the server's is the only kind), or null with
  // RuntimeError set.
  ZAVG_GameMode* GameModeOrRaise()
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // dynamic_cast gives null both for a missing mode and for one of another type, so one test
    // covers both.
    ZAVG_GameMode* locMode = locGame ? dynamic_cast<ZAVG_GameMode*>(locGame->GetGameMode()) : nullptr;
    if (!locMode)
      PyErr_SetString(PyExc_RuntimeError, "The match has no game mode.");
    return locMode;
  }
}

PyObject* ZAVG_MissionFailed(PyObject*, PyObject*)
{
  ZAVG_GameMode* locMode = GameModeOrRaise();
  if (!locMode)
    return nullptr;
  // Team 0 is recorded as the winner. The match is not ended here; that is left to ZAVG_EndGame.
  locMode->SetWinningTeam(0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_MissionCompleted(PyObject*, PyObject* anArgs)
{
  int locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locTeam))
    return nullptr;
  ZAVG_GameMode* locMode = GameModeOrRaise();
  if (!locMode)
    return nullptr;
  // A refused team is traced and answered with False, so the script runs on without an exception.
  if (!locMode->SetWinningTeam(locTeam))
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "ZAVG_PythonC::ZAVG_MissionCompleted", __LINE__)(
      "PyError(server): zavg.MissionCompleted() - SetWinningTeam failed.");
    Py_RETURN_FALSE;
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EndGame(PyObject*, PyObject* anArgs)
{
  ZAVG_GameMode* locMode = GameModeOrRaise();
  if (!locMode)
    return nullptr;
  // The mode's winner is read before parsing, because parsing leaves it untouched when the script
  // names no team. EndGame() thus uses the recorded winner, and EndGame(2) overrides it.
  int locTeam = locMode->GetWinningTeam();
  if (!PyArg_ParseTuple(anArgs, "|i", &locTeam))
    return nullptr;
  // The range is checked before the state, so a bad team raises an exception even when the match
  // is already over.
  if (locTeam < 0 || locTeam >= ZAVG_GameMode::NUM_TEAM_NAMES)
  {
    PyErr_Format(PyExc_ValueError, "There is no team %d to win.", locTeam);
    return nullptr;
  }
  // A match ends once.
  if (locMode->GetState() == ZAVG_GameMode::STATE_ENDED)
    Py_RETURN_FALSE;
  // The game needs no null test here, since GameModeOrRaise found the mode through it.
  ZAR_PlayerContainer& locPlayers = ZAVG_PythonC::GetGame()->GetPlayers();
  locPlayers.SetGameModeData(2, 2);
  locPlayers.SendScoreAtGameEnd(-1);
  locPlayers.TeamWins(locTeam, 2);
  // The state is set after the players have been told. From then on a further call stops at the
  // test above and sends no second set of scores.
  locMode->SetState(ZAVG_GameMode::STATE_ENDED);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetGameModePauseState(PyObject*, PyObject* anArgs)
{
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locFlag))
    return nullptr;
  ZAVG_GameMode* locMode = GameModeOrRaise();
  if (!locMode)
    return nullptr;
  // Any number other than 0 is reduced to 1, so the mode sees just 0 or 1.
  locMode->SetGameModePauseState(locFlag != 0 ? 1 : 0);
  Py_RETURN_TRUE;
}

// The players' interface takes the two state names as their sums.
PyObject* ZAVG_SetKRBState(PyObject*, PyObject* anArgs)
{
  const char* locFirst = nullptr;
  const char* locSecond = nullptr;
  if (!PyArg_ParseTuple(anArgs, "ss", &locFirst, &locSecond))
    return nullptr;
  // Both names become sums cast to int, so a large sum arrives negative and has to be compared
  // after the same cast.
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->SetKRBState((int)KC_Adler32Hash(locFirst), (int)KC_Adler32Hash(locSecond));
  Py_RETURN_NONE;
}

PyObject* ZAVG_CompleteMedal(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (!locGame)
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_CompleteMedal: No game loaded.");
    return nullptr;
  }
  // The medal of that name in the current mission's record is completed and
  // counted in the match's statistics.
  const SYCO_Campaign::Item* locMission = locGame->GetMissionMedals();
  // A mission without a medal record and a name that the record does not accept end in the same
  // exception.
  if (!locMission || !locMission->CompleteMedalByScript(KC_Adler32Hash(locName), &locGame->GetStatsManager()))
  {
    PyErr_Format(PyExc_Exception, "zavg.ZAVG_CompleteMedal: Invalid medal %.255s", locName);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetDomTotalDominationFactor(PyObject*, PyObject* anArgs)
{
  int locFactor = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locFactor))
    return nullptr;
  // GameModeOrRaise would also fail without a game, but with a RuntimeError about the game mode.
  // Testing first gives the script the more exact message.
  if (!ZAVG_PythonC::GetGame())
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_SetDomTotalDominationFactor: No game loaded.");
    return nullptr;
  }
  ZAVG_GameMode* locMode = GameModeOrRaise();
  if (!locMode)
    return nullptr;
  // Both sides take the script's factor.
  locMode->SetTotalDominationFactor(locFactor, locFactor);
  Py_RETURN_TRUE;
}

// No arguments are read.
PyObject* ZAVG_GetDifficultyLevel(PyObject*, PyObject*)
{
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // A missing game raises an exception here, since any number returned could be taken for a real
  // level.
  if (!locGame)
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_GetDifficultyLevel: No game loaded.");
    return nullptr;
  }
  return PyLong_FromLong(locGame->myDifficultyLevel);
}

// The server script module "zavg": mission, game-mode and generated scripts
// create, order and query units, run the economy, make points and
// fortifications, drive cameras and objectives and end the match through
// it. The functions are grouped by family in zavg_pythonc_<family>.cpp; this
// file holds what they share: the module and its table, the lookups of
// script ids, and the raising of the script modules' exceptions.
//
// Script ids: a unit id's low 16 bits are its slot in the unit table (0 to
// 511; 512 and above, -1 included, find nothing); player ids are 1-based
// (id n is slot n-1), 0 is the script player (slot 255).
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAR_Game;
class ZAR_Player;
class ZAR_Unit;
class ZAR_UnitContainer;


class ZAVG_PythonC
{
public:
  enum
  {
    SCRIPT_PLAYER_SLOT = 255,
    MAX_UNIT_SLOTS = 512,
  };

  // Makes "zavg" from the function table once (the interpreter must run)
  // and enters it in sys.modules; the module (borrowed), or null (the
  // error is reported) when it cannot be made.
  static PyObject* Create();
  // Borrowed; null until Create.
  static PyObject* GetModule() { return ourModule; }
  // Before the interpreter stops: the module is let go.
  static void Destroy();
  // The number of rows of the function table and their names in table
  // order (a name may stand twice).
  static int GetNumFunctions();
  static const char* GetFunctionName(int anIndex);

  // ---- Lookups -----------------------------------------------------------------------
  // The running match's game and unit table, or null.
  static ZAR_Game* GetGame();
  static ZAR_UnitContainer* GetUnits();
  // The unit in the id's slot (its low 16 bits), or null.
  static ZAR_Unit* FindUnit(int anId);
  // The slot a player id names: 1..16 give 0..15, 0 gives 255; false for
  // any other id.
  static bool SlotOfPlayerId(int aPlayerId, unsigned& anOutSlot);
  // The present server player of a player id (in use and not marked for
  // removal), or null.
  static ZAR_Player* FindPlayer(int aPlayerId);
  // The player id of a slot: slot + 1, 0 for the script player.
  static int PlayerIdOfSlot(unsigned aSlot);
  // The owner slot of a unit; 254 (no one's) for a unit without an owner.
  static unsigned OwnerSlot(const ZAR_Unit& aUnit);
  // The map's ground height at x and z; aFallback without a map.
  static float GroundHeight(float anX, float aZ, float aFallback);

  // A new maximum AP for a team (one of the two playing teams; others
  // change nothing): refused with Exception aRefusal when a player of the
  // team has more AP in use; each player gains (or loses) the difference,
  // keeping at least none. False with the exception set.
  static bool ChangeTeamMaxAP(int aTeam, int aNewMax, const char* aRefusal);

  // ---- Results and exceptions --------------------------------------------------------
  // Sets the exception anExceptionName of the script module aModuleName
  // (for example "unit", "UnknownUnitException") with a printf-style
  // message and answers null. When the script module or the attribute is
  // missing, the interpreter's Exception carries the message.
  static PyObject* Raise(const char* aModuleName, const char* anExceptionName, const char* aFormat, ...)
    __attribute__((format(printf, 3, 4)));
  // "No such unit ('%d')." through unit.UnknownUnitException.
  static PyObject* RaiseNoSuchUnit(int anId);
  // A script Position (or None) for the server.
  static PyObject* NewPosition(const KC_Vector3f& aPosition);

  // ---- Argument converters ("O&") ----------------------------------------------------
  // A name hash: an integer from -2^31 to 2^32-1, kept as its low 32 bits
  // in an int32_t (Adler-32 sums above 2^31 pass as they are).
  static int HashArgument(PyObject* anObject, void* anOutHash);
  // A position (Vector3 or position.Position) whose components are finite;
  // a non-finite one raises ValueError.
  static int FinitePositionArgument(PyObject* anObject, void* anOutVector);

private:
  static PyObject* ourModule;
};

// The body of the two generated server scripts: which units, command points,
// perimeter points and fortification points the game's server makes when a
// map starts. The lists are taken from the instance container as they stand;
// the header, indentation and file writing are the Python generator's.
// Every name written into a string literal or a comment is escaped, so that
// no name can end its literal or its line.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class EDC_IProgress;
class InstanceContainer;
class PythonGlyph;

// One unit to spawn: the text whose Adler-32 sum is its type id.
struct ServerScriptAgent
{
  KC_String myTypeText;
  KC_Vector3f myPosition;
  float myHeading = 0.0f;
};

// A command, perimeter or fortification point: its name, and the points it
// belongs to and that belong to it, compared by identity only.
struct ServerScriptPoint
{
  KC_String myName;
  const void* mySelf = nullptr;
  const void* myParent = nullptr;
};

// The lists of one map. Index 0 of the point lists is the common
// (multiplayer) division, index 1 the single-player one.
struct ServerScriptLists
{
  enum
  {
    MULTIPLAYER = 0,
    SINGLE_PLAYER = 1,
  };
  ServerScriptLists();
  KC_GrowingArray<ServerScriptAgent> myCommonAgents;
  KC_GrowingArray<ServerScriptAgent> mySinglePlayerAgents;
  KC_GrowingArray<ServerScriptPoint> myCommandPoints[2];
  KC_GrowingArray<ServerScriptPoint> myPerimeterPoints[2];
  KC_GrowingArray<ServerScriptPoint> myFortifications[2];
};

namespace ServerScripts
{
  // The lists of the container, in stored order: common agents by their
  // "myType", single-player agents by their instance name. Each point name
  // that needs escaping is logged as an error (the script still gets it,
  // escaped).
  void Collect(InstanceContainer* aContainer, ServerScriptLists& anOut);

  // "server_autogen.py" after its header; the progress line (when given)
  // advances one step after "OnSave". False when a glyph cannot be added.
  bool BuildMultiplayer(PythonGlyph& aScript, const ServerScriptLists& someLists, EDC_IProgress* aProgress);
  // "server_autogen_singleplayer.py" after its header; the progress line
  // advances one step after the agents' function.
  bool BuildSinglePlayer(PythonGlyph& aScript, const ServerScriptLists& someLists, EDC_IProgress* aProgress);

  // The text as it may stand between double quotes of a Python string or in
  // a comment: backslash and double quote escaped with a backslash, control
  // characters and bytes above 126 as \xNN. Everything else as it is.
  KC_String EscapeText(const char* aText);
  // True when EscapeText gives the text back unchanged.
  bool IsPlainText(const char* aText);
  // The type id as written: the Adler-32 sum as a signed 32-bit number.
  int GetTypeId(const char* aText);
}

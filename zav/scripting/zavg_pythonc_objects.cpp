// zavg: buildings, destructible props, the mission's named instances, the
// map's name and the single-player deployment zones.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "km_angleutils.h"
#include "syco_missioninfo.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zavg_building.h"
#include "zavg_buildingcontainer.h"
#include "zavg_destroyable.h"
#include "zavg_root.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_kpycbase.h"
#include "zavo_teams.h"
#include "zek.h"

#include <climits>
#include <cmath>
#include <string>

namespace
{
  // Gives null both without a game and with a game that has no mission, so callers have one case
  // to test.
  SYCO_MissionInfo* Mission()
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    return locGame ? locGame->GetMissionInfo() : nullptr;
  }

  // Sets one attribute to a new value (which it lets go); false with the
  // exception set.
  bool SetNew(PyObject* anObject, const char* aName, PyObject* aValue)
  {
    // A null value means that the Python call which should have made it has failed and set its
    // exception. Testing it here lets callers nest the creation inside the call, as in
    // SetNew(locObject, "_Building__health", PyLong_FromLong(...)).
    if (!aValue)
      return false;
    const int locResult = PyObject_SetAttrString(anObject, aName, aValue);
    // PyObject_SetAttrString takes a reference of its own, so the one handed in is dropped whether
    // or not the attribute could be set.
    Py_DECREF(aValue);
    return locResult == 0;
  }

  // The text of a script object's attribute (kept while anOutHolder lives);
  // null with the exception set.
  const char* TextAttribute(PyObject* anObject, const char* aName, PyObject*& anOutHolder)
  {
    // The attribute comes back as a new reference. On success the caller owns it and must release
    // it after the last use of the text.
    anOutHolder = PyObject_GetAttrString(anObject, aName);
    if (!anOutHolder)
      return nullptr;
    // PyUnicode_AsUTF8 gives a buffer that is kept inside the string object, so the text is not
    // freed by itself and dies with the holder.
    const char* locText = PyUnicode_Check(anOutHolder) ? PyUnicode_AsUTF8(anOutHolder) : nullptr;
    if (!locText)
    {
      // Null has two causes. A value that is no string has set no exception yet and gets the
      // TypeError here; a string that cannot be encoded, such as one with a lone surrogate,
      // already has its own exception, which is kept.
      if (!PyErr_Occurred())
        PyErr_Format(PyExc_TypeError, "%.100s must be a string, not %.200s", aName, Py_TYPE(anOutHolder)->tp_name);
      // Comes after the message, which still reads the type of the object. The holder is null
      // afterwards, so a caller that gets null has nothing to release.
      Py_CLEAR(anOutHolder);
    }
    return locText;
  }

  // The integer value of a script object; false with TypeError (or the
  // interpreter's OverflowError) set.
  bool IntValue(PyObject* aValue, const char* aName, int& anOut)
  {
    // Python's bool is a subclass of int, so True and False pass this test and become 1 and 0.
    if (!PyLong_Check(aValue))
    {
      PyErr_Format(PyExc_TypeError, "%.100s must be an integer, not %.200s", aName, Py_TYPE(aValue)->tp_name);
      return false;
    }
    const long locValue = PyLong_AsLong(aValue);
    // PyLong_AsLong returns -1 for an error but also for the plain value -1; only the pending
    // exception tells them apart.
    if (locValue == -1 && PyErr_Occurred())
      return false;
    // Matters where long has 64 bits: 3000000000 fits in the long but not in the int, and the cast
    // below would change it.
    if (locValue < INT_MIN || locValue > INT_MAX)
    {
      PyErr_Format(PyExc_OverflowError, "%.100s does not fit in 32 bits", aName);
      return false;
    }
    anOut = (int)locValue;
    return true;
  }

  // Zero passes. Callers look up their target first, so an unknown name is reported before a
  // negative damage.
  bool NotNegative(int aDamage)
  {
    if (aDamage >= 0)
      return true;
    PyErr_SetString(PyExc_ValueError, "The damage must not be negative.");
    return false;
  }

  // ---- Buildings -------------------------------------------------------------------------------------

  ZAVG_Building* FindBuilding(uint32_t aNameHash)
  {
    // Raises nothing itself: null stands for no game, no such id and an agent of another kind, and
    // each caller picks its own answer. ZAVG_SetBuildingData returns False where the others raise.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    ZAVG_Agent* locAgent = locGame ? locGame->GetBuildings().FindBuildingById((int)aNameHash) : nullptr;
    // The container hands out the general agent type, so the kind must be checked before the cast;
    // without it another kind of agent would be used as a building.
    return locAgent && locAgent->GetObjectKind() == ZAVG_GameObject::KIND_BUILDING ? (ZAVG_Building*)locAgent
                                                                                    : nullptr;
  }

  // Hands back the result of Raise so that a caller can return it directly.
  PyObject* RaiseNoBuilding(const char* aName)
  {
    return ZAVG_PythonC::Raise("building", "UnknownBuildingException", "No building named %.255s", aName);
  }

  // The damage of the script functions: no attacker, no shooter, no player
  // and no support weapon.
  void DamageBuilding(ZAVG_Building& aBuilding, int aDamage)
  {
    // ZAVG_DamageBuilding and ZAVG_DamageBuildingEx both end here, after they have found the
    // building and refused a negative damage.
    aBuilding.TakeDamage(aDamage, ZAVG_PythonC::MAX_UNIT_SLOTS, -1, nullptr, -1, false);
  }

  // ---- Destructible props ----------------------------------------------------------------------------

  ZAVG_GameObject_Destroyable* FindProp(const char* aName)
  {
    // Unlike FindBuilding this one sets the exception itself, so callers just return null. A
    // missing game is reported like an unknown name.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    ZAVG_GameObject_Destroyable* locProp = locGame ? locGame->FindDestroyable(KC_Adler32Hash(aName)) : nullptr;
    if (!locProp)
      ZAVG_PythonC::Raise("destructiblegameobject", "UnknownGameObjectException", "No GameObject named %.255s",
                          aName);
    return locProp;
  }

  // ---- Instances -------------------------------------------------------------------------------------

  KC_Vector3f Vector(const Zek* aNode, const char* anX, const char* aY, const char* aZ)
  {
    // A missing node counts as the zero vector, so callers can pass the result of GetMember
    // without a test of their own.
    if (!aNode)
      return KC_Vector3f(0.0f, 0.0f, 0.0f);
    return KC_Vector3f(aNode->GetMemberValueFloat(anX, 2), aNode->GetMemberValueFloat(aY, 2),
                       aNode->GetMemberValueFloat(aZ, 2));
  }

  // The orientation and radius of an instance by its kind.
  void OrientationAndRadius(const Zek& anInstance, KC_Vector3f& anOutOrientation, float& anOutRadius)
  {
    // Both results start at zero, so each kind below writes only what it has: areas and perimeter
    // points a radius, command points the fixed radius 1, the others an orientation. The myHPB
    // angles of agents and props are multiplied by pi/180, so a stored 90 becomes about 1.5708.
    anOutOrientation = KC_Vector3f(0.0f, 0.0f, 0.0f);
    anOutRadius = 0.0f;
    if (anInstance.IsType("ZavedAreaInstance") || anInstance.IsType("ZavedPerimeterpointInstance"))
      anOutRadius = anInstance.GetMemberValueFloat("myRadius", 2);
    else if (anInstance.IsType("ZavedCameraInstance"))
    {
      // The camera's angles change places: its z becomes the first component and its x the second,
      // while its y is dropped. A stored (0.1, 0.2, 0.3) gives (0.3, 0.1, 0).
      const KC_Vector3f locRotation = Vector(anInstance.GetMember("myRotation", 2), "myX", "myY", "myZ");
      anOutOrientation = KC_Vector3f(locRotation.z, locRotation.x, 0.0f);
    }
    else if (anInstance.IsType("ZavedCommandpointInstance"))
      anOutRadius = 1.0f;
    else if (anInstance.IsType("ZavedAgentInstance") || anInstance.IsType("ZavedPropInstance"))
      anOutOrientation = Vector(anInstance.GetMember("myHPB", 2), "myX", "myY", "myZ") * 0.017453292f;
    else
    {
      // A directed instance: the angle of its direction in the plane.
      const Zek* locDirection = anInstance.GetMember("myDirection", 2);
      // Only x and z of the direction count, the height is passed as 0. A missing direction is
      // read as 0 in both. The angle goes into the first component, the other two stay zero.
      const float locX = locDirection ? locDirection->GetMemberValueFloat("x", 2) : 0.0f;
      const float locZ = locDirection ? locDirection->GetMemberValueFloat("z", 2) : 0.0f;
      anOutOrientation.x = KM_AngleUtils::VectorToAngle(KC_Vector3f(locX, 0.0f, locZ));
    }
  }

  // ---- Deployment zones ------------------------------------------------------------------------------

  // The mask file of a zone name from the single-player statistics' list;
  // null with the exception set (the file name function's own texts when
  // aFileNameFlag is set).
  const char* ZoneFile(const char* aName, bool aFileNameFlag)
  {
    // Each step of the chain may be missing: no game, no mission, no statistics or no mask list
    // all end in the same null and the same exception.
    SYCO_MissionInfo* locMission = Mission();
    const Zek* locStats = locMission ? locMission->GetSinglePlayerMissionStats() : nullptr;
    const Zek* locMasks = locStats ? locStats->GetMember("mySinglePlayerDeploymentAreaMask", 2) : nullptr;
    if (!locMasks)
    {
      // The flag changes the exception's type as well as its text: ValueError for
      // ZAVG_GetDeploymentZoneFileName, a plain Exception for the functions that add or remove
      // zones.
      if (aFileNameFlag)
        PyErr_SetString(PyExc_ValueError, "Can't find mySinglePlayerDeploymentAreaMask in myMissionStats");
      else
        PyErr_SetString(PyExc_Exception, "Could not fetch mySinglePlayerDeploymentAreaMask from map root");
      return nullptr;
    }
    // The list is searched by the hash of the name, and the member's value is the mask file. A
    // member without a value is treated like a missing one.
    const Zek* locMember = locMasks->GetMemberHashed(KC_Adler32Hash(aName));
    const char* locFile = locMember ? locMember->GetValue() : nullptr;
    if (!locFile)
    {
      if (aFileNameFlag)
        PyErr_SetString(PyExc_ValueError, "No valid DeploymentZone name (check your velm)");
      else
        PyErr_Format(PyExc_Exception, "No such member: %.255s", aName);
      return nullptr;
    }
    // The text comes from the mission's own node, so callers pass it on and do not free it.
    return locFile;
  }

  // Gives a zone to a team or takes it back: the zone's index in the
  // manager and one of the two playing sides are needed, else 0.
  PyObject* ZoneOfTeam(PyObject* anArgs, bool anAddFlag)
  {
    // Shared by the add and the remove function, which differ only in the flag. An unknown zone
    // name raises in ZoneFile; a zone the manager does not have, or a team that is not playing,
    // gives the integer 0 without an exception.
    const char* locName = nullptr;
    int locTeam = 0;
    if (!PyArg_ParseTuple(anArgs, "si", &locName, &locTeam))
      return nullptr;
    const char* locFile = ZoneFile(locName, false);
    if (!locFile)
      return nullptr;
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // The root's teams go before those of the game, which are asked only when the root has none.
    const ZAVO_Teams* locTeams = ZAVG_Root::ourTeams ? ZAVG_Root::ourTeams : locGame ? locGame->GetTeams() : nullptr;
    // Index 2 stands for neither side, so having no teams at all takes the same way out as a team
    // that is not playing.
    const int locIndex = locTeams ? locTeams->GetTeamIndex(locTeam) : 2;
    ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::GetInstance();
    // The manager knows zones by their mask file, not by the name the script uses. A missing
    // manager counts as zone not found.
    const int locZone = locZones ? locZones->FindZone(locFile) : -1;
    if (locZone < 0 || locIndex == 2)
      return PyLong_FromLong(0);
    // The manager is given the zone's index and the team's index 0 or 1. The players below are
    // given the file name and the team number as the script passed it; the two must not be mixed
    // up.
    if (anAddFlag)
      locZones->AddZoneToTeam(locZone, (unsigned)locIndex);
    else
      locZones->RemoveZoneFromTeam(locZone, (unsigned)locIndex);
    // The manager's change stands even without a game; then there are just no players to tell.
    if (locGame)
    {
      if (anAddFlag)
        locGame->GetPlayers().AddDeploymentZoneToTeam(locFile, locTeam);
      else
        locGame->GetPlayers().RemoveDeploymentZoneFromTeam(locFile, locTeam);
    }
    Py_RETURN_TRUE;
  }
}

// Fills the script object in place instead of returning the values. Names like "_Building__health"
// are what Python makes of a private attribute __health in a class Building, so they must match
// the script class exactly. The optional flag asks for maximum health, slots, armour and position
// too; health and vulnerability are written on each successful call.
PyObject* ZAVG_GetBuildingData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  int locStaticFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "O|i", &locObject, &locStaticFlag))
    return nullptr;
  PyObject* locHolder = nullptr;
  const char* locName = TextAttribute(locObject, "myName", locHolder);
  if (!locName)
    return nullptr;
  ZAVG_Building* locBuilding = FindBuilding(KC_Adler32Hash(locName));
  if (!locBuilding)
  {
    // The message needs the name, whose text lives inside the holder, so the exception is raised
    // before the holder is released.
    RaiseNoBuilding(locName);
    Py_DECREF(locHolder);
    return nullptr;
  }
  // From here on locName must not be used. The joined conditions that follow stop at the first
  // failure, so no further Python object is made while an exception is pending; attributes written
  // before it keep their new values.
  Py_DECREF(locHolder);
  // The buildings of this server have no armour of their own.
  if (locStaticFlag &&
      !(SetNew(locObject, "_Building__maxHealth", PyLong_FromLong(locBuilding->GetMaxHealth())) &&
        SetNew(locObject, "_Building__numSlots", PyLong_FromLong(locBuilding->GetResidentManager().GetNumSlots())) &&
        SetNew(locObject, "_Building__armor", PyLong_FromLong(0)) &&
        SetNew(locObject, "_Building__position", ZAVG_PythonC::NewPosition(locBuilding->GetPosition()))))
    return nullptr;
  if (!SetNew(locObject, "_Building__health", PyLong_FromLong(locBuilding->GetHealth())) ||
      !SetNew(locObject, "_Building__isVulnerable", PyLong_FromLong(locBuilding->IsDamageable() ? 1 : 0)))
    return nullptr;
  Py_RETURN_TRUE;
}

// Changes one attribute, picked by name. An unknown building gives False rather than an exception,
// and is tested before the attribute, so a wrong attribute name on an unknown building also gives
// just False.
PyObject* ZAVG_SetBuildingData(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  const char* locAttribute = nullptr;
  PyObject* locValue = nullptr;
  if (!PyArg_ParseTuple(anArgs, "ssO", &locName, &locAttribute, &locValue))
    return nullptr;
  // The hashes of the two attribute names are static, so they are computed on the first call only
  // and compared as numbers after that.
  static const uint32_t ourHealth = KC_Adler32Hash("health");
  static const uint32_t ourVulnerable = KC_Adler32Hash("isVulnerable");
  const uint32_t locHash = KC_Adler32Hash(locAttribute);
  ZAVG_Building* locBuilding = FindBuilding(KC_Adler32Hash(locName));
  if (!locBuilding)
    Py_RETURN_FALSE;
  int locNumber = 0;
  if (locHash == ourHealth)
  {
    if (!IntValue(locValue, "health", locNumber))
      return nullptr;
    locBuilding->SetHealth(locNumber);
  }
  else if (locHash == ourVulnerable)
  {
    if (!IntValue(locValue, "isVulnerable", locNumber))
      return nullptr;
    // Any integer other than 0 makes the building damageable; True and False work as well.
    locBuilding->SetDamageable(locNumber != 0);
  }
  else
  {
    // Reached only with an existing building, and before anything was changed.
    PyErr_Format(PyExc_AttributeError, "Building have no '%.255s' attribute.", locAttribute);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_DamageBuilding(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locDamage = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locDamage))
    return nullptr;
  ZAVG_Building* locBuilding = FindBuilding(KC_Adler32Hash(locName));
  if (!locBuilding)
    return RaiseNoBuilding(locName);
  // Tested after the lookup: an unknown building with a damage of -5 raises
  // UnknownBuildingException, not ValueError.
  if (!NotNegative(locDamage))
    return nullptr;
  DamageBuilding(*locBuilding, locDamage);
  Py_RETURN_TRUE;
}

// Takes the name's hash where ZAVG_DamageBuilding takes the name itself. The converter
// HashArgument fills the hash while the arguments are parsed.
PyObject* ZAVG_DamageBuildingEx(PyObject*, PyObject* anArgs)
{
  int32_t locHash = 0;
  int locDamage = 0;
  if (!PyArg_ParseTuple(anArgs, "O&i", ZAVG_PythonC::HashArgument, &locHash, &locDamage))
    return nullptr;
  // The hash is held signed, as the message prints it with %d. The cast keeps all 32 bits, so a
  // hash of -1 is looked up as 0xFFFFFFFF.
  ZAVG_Building* locBuilding = FindBuilding((uint32_t)locHash);
  if (!locBuilding)
    return ZAVG_PythonC::Raise("building", "UnknownBuildingException", "No building with the name hash %d", locHash);
  if (!NotNegative(locDamage))
    return nullptr;
  DamageBuilding(*locBuilding, locDamage);
  Py_RETURN_TRUE;
}

// Works like ZAVG_GetBuildingData for the script class GameObject: armour and maximum health only
// with the flag, heading, position and health on each successful call.
PyObject* ZAVG_GetGameObjectData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  int locStaticFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "O|i", &locObject, &locStaticFlag))
    return nullptr;
  PyObject* locHolder = nullptr;
  const char* locName = TextAttribute(locObject, "_GameObject__name", locHolder);
  if (!locName)
    return nullptr;
  ZAVG_GameObject_Destroyable* locProp = FindProp(locName);
  // Can be released before the result is tested, because FindProp has already built its message
  // from the name.
  Py_DECREF(locHolder);
  if (!locProp)
    return nullptr;
  if (locStaticFlag && !(SetNew(locObject, "_GameObject__armor", PyLong_FromLong(locProp->GetArmor())) &&
                         SetNew(locObject, "_GameObject__maxHealth", PyLong_FromLong(locProp->GetMaxHealth()))))
    return nullptr;
  if (!SetNew(locObject, "_GameObject__heading", PyFloat_FromDouble(locProp->GetHeading())) ||
      !SetNew(locObject, "_GameObject__position", ZAVG_PythonC::NewPosition(locProp->GetPosition())) ||
      !SetNew(locObject, "_GameObject__health", PyLong_FromLong(locProp->GetHealth())))
    return nullptr;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_DamageGameObject(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locDamage = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locDamage))
    return nullptr;
  ZAVG_GameObject_Destroyable* locProp = FindProp(locName);
  // The order matters: when the prop is missing, its exception is set and NotNegative is not run,
  // so it cannot replace it with its own.
  if (!locProp || !NotNegative(locDamage))
    return nullptr;
  locProp->TakeDamage(locDamage);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_MakeDestructibleObjectInvurnable(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locFlag))
    return nullptr;
  ZAVG_GameObject_Destroyable* locProp = FindProp(locName);
  if (!locProp)
    return nullptr;
  // Any value other than 0 makes the prop invulnerable, 0 makes it vulnerable again.
  locProp->SetInvulnerable(locFlag != 0);
  Py_RETURN_TRUE;
}

// Reads the name from the script object, finds the node in the mission and writes position,
// orientation and radius back into the same object.
PyObject* ZAVG_GetInstanceData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "O", &locObject))
    return nullptr;
  PyObject* locHolder = nullptr;
  const char* locName = TextAttribute(locObject, "_Instance__name", locHolder);
  if (!locName)
    return nullptr;
  SYCO_MissionInfo* locMission = Mission();
  const Zek* locInstance = locMission ? locMission->FindInstance(locName, SYCO_MissionInfo::INSTANCE_ANY) : nullptr;
  if (!locInstance)
  {
    // Raised before the release, as the message still uses the text inside the holder.
    ZAVG_PythonC::Raise("instance", "UnknownInstanceException", "Found no zekInstance named '%.255s'", locName);
    Py_DECREF(locHolder);
    return nullptr;
  }
  Py_DECREF(locHolder);
  // The position as stored, without the ground's height.
  const KC_Vector3f locPosition = Vector(locInstance->GetMember("myPosition", 2), "myX", "myY", "myZ");
  KC_Vector3f locOrientation;
  float locRadius = 0.0f;
  // Fills both values for whatever kind the instance has; kinds without a radius report 0.
  OrientationAndRadius(*locInstance, locOrientation, locRadius);
  if (!SetNew(locObject, "_Instance__position", ZAVG_PythonC::NewPosition(locPosition)) ||
      !SetNew(locObject, "_Instance__orientation", ZAVG_PythonC::NewPosition(locOrientation)) ||
      !SetNew(locObject, "_Instance__radius", PyFloat_FromDouble(locRadius)))
    return nullptr;
  // The type is optional: an instance without myType leaves the script object's attribute as it
  // was.
  if (const Zek* locType = locInstance->GetMember("myType", 2))
    if (!SetNew(locObject, "_Instance__type", PyUnicode_FromString(locType->GetValue() ? locType->GetValue() : "")))
      return nullptr;
  Py_RETURN_TRUE;
}

// Returns the node itself wrapped for the script, where ZAVG_GetInstanceData copies single values.
// An unknown name raises a plain Exception here, not UnknownInstanceException.
PyObject* ZAVG_GetInstance(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  SYCO_MissionInfo* locMission = Mission();
  const Zek* locInstance = locMission ? locMission->FindInstance(locName, SYCO_MissionInfo::INSTANCE_ANY) : nullptr;
  if (!locInstance)
  {
    PyErr_Format(PyExc_Exception, "No instance type id [%.255s].", locName);
    return nullptr;
  }
  return ZAVO_KPycbase::CreateZek(locInstance);
}

// Any arguments are let be.
PyObject* ZAVG_GetMapName(PyObject*, PyObject*)
{
  // Without a game, a mission, its statistics or the name in them the script gets one and the same
  // exception.
  SYCO_MissionInfo* locMission = Mission();
  const Zek* locStats = locMission ? locMission->GetMissionStats() : nullptr;
  const KC_LocChar* locName = locStats ? locStats->GetMemberValueLocString("myName", 2) : nullptr;
  if (!locName)
  {
    PyErr_SetString(PyExc_Exception, "The mission has no myMissionStats.myName");
    return nullptr;
  }
  Py_ssize_t locLength = 0;
  // Counts the units up to the closing zero, since the decoder below wants a length.
  while (locName[locLength])
    ++locLength;
  // -1 tells Python to read little endian, so no byte order mark is looked for. The length is
  // given in bytes, two for each unit: a name of 5 units is 10 bytes. With "replace" a broken
  // surrogate becomes a replacement character instead of an exception.
  int locOrder = -1;
  return PyUnicode_DecodeUTF16((const char*)locName, locLength * 2, "replace", &locOrder);
}

// The zone goes to the manager first and to the players only if the manager took it, so a mask
// that fails is not announced.
PyObject* ZAVG_AddDeploymentZone(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  const char* locFile = ZoneFile(locName, false);
  if (!locFile)
    return nullptr;
  // A mask that cannot be read makes no zone.
  if (ZAVO_DeploymentZoneManager::GetInstance()->AddZone(locFile) < 0)
    Py_RETURN_FALSE;
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->GetPlayers().AddDeploymentZone(locFile);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_RemoveDeploymentZone(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  const char* locFile = ZoneFile(locName, false);
  if (!locFile)
    return nullptr;
  // The result of the removal is not looked at: once the name is found in the mission's list, the
  // script gets True.
  ZAVO_DeploymentZoneManager::GetInstance()->RemoveZone(locFile);
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->GetPlayers().RemoveDeploymentZone(locFile);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_AddDeploymentZoneToTeam(PyObject*, PyObject* anArgs)
{
  return ZoneOfTeam(anArgs, true);
}

PyObject* ZAVG_RemoveDeploymentZoneFromTeam(PyObject*, PyObject* anArgs)
{
  return ZoneOfTeam(anArgs, false);
}

// Only translates a zone name into its mask file; neither the manager nor the players are touched.
PyObject* ZAVG_GetDeploymentZoneFileName(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  const char* locFile = ZoneFile(locName, true);
  // On null the ValueError set by ZoneFile is passed on.
  return locFile ? PyUnicode_FromString(locFile) : nullptr;
}

// The server script wrappers on the harness, driven from script text: ids
// and attributes of players and units, wrappers kept past their objects,
// script-made wrappers, the unit and player indexers, the game mode base,
// and the script mover moving a unit.
#include <Python.h>

#include "ki_time.h"
#include "zar_matchscript.h"
#include "zar_mover.h"
#include "zar_movementhandler.h"
#include "syco_unittype.h"
#include "zar_player.h"
#include "zar_shooter.h"
#include "zar_serverharness.h"
#include "zav_debugcapture.h"
#include "zavg_building.h"
#include "zavg_commandpoint.h"
#include "zavg_gamemode.h"
#include "kc_stringutils.h"
#include "zavg_pythonmover.h"
#include "zavg_pythonwrappers.h"
#include "zavg_root.h"
#include "zavo_pythonc.h"
#include "zavo_kpycbase.h"
#include "syco_testsupport.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The game's script modules the wrappers take their exceptions from.
  const char* const locUnitModule = "class UnknownUnitException(Exception):\n    pass\n";
  const char* const locPlayerModule = "class UnknownPlayerException(Exception):\n    pass\n";
  const char* const locBuildingModule = "class UnknownBuildingException(Exception):\n    pass\n";

  // Each test gets its own harness, and the tests begin with StartScripts, which gives them a
  // script namespace in myGlobals. The C++ side hands wrappers in through Name, and the script
  // side answers as text through Probe (an expression) or Run (statements). A test then compares
  // that text with the expected result and looks at the C++ object to see whether the script's
  // call really reached it.
  class ZavgPythonWrappersTest : public ::testing::Test
  {
  protected:
    // A fatal failure in here makes the framework skip the test body, but TearDown still runs, so
    // TearDown has to cope with a fixture that is only partly built.
    void SetUp() override
    {
      // The clock is a global that the mover tests push forward, so it is put back to a fixed
      // value before each test; otherwise one test's time would carry over into the next.
      KI_Time::ourCurrentTime = 10.0f;
      h.reset(new ZAR_ServerHarness());
      ASSERT_TRUE(h->IsReady());
      ZAVG_Root::ourGame = h->myGame.get();
    }
    // The Python side is taken down first, while the interpreter and the harness both still exist,
    // because myScript and h are destroyed only afterwards, with the fixture itself.
    void TearDown() override
    {
      // A null myGlobals means StartScripts gave up early or was not called, and then no Python
      // call may be made here.
      if (myGlobals)
      {
        // Dropping this reference alone doesn't free the namespace: the helper functions in it
        // (probe, check, run) hold the same dictionary as their globals, which forms a cycle. The
        // gc.collect() at the end of the script below breaks the cycle and lets go of the wrappers
        // the test named.
        Py_CLEAR(myGlobals);
        // What the script movers kept goes with the test.
        PyRun_SimpleString("import sys, gc\n"
                           "if 'zavgtestmovers' in sys.modules: sys.modules['zavgtestmovers']._kept.clear()\n"
                           "for m in ('zavg', 'unit', 'player', 'building', 'zavgtestmovers'):\n"
                           "    sys.modules.pop(m, None)\n"
                           "gc.collect()\n");
      }
      // Adding the types made the script mover the server's "PythonMover".
      ZAR_MovementHandler::RegisterUnitMoverKind("PythonMover", nullptr);
      // This global is a raw pointer to a game the harness owns, so it is cleared before the
      // harness is destroyed with the fixture.
      ZAVG_Root::ourGame = nullptr;
    }

    // Starts the interpreter with a module "zavg" holding only the wrapper
    // types, the game's "unit" and "player" modules, and the script
    // movers' module of the text; false in a test run again alone.
    bool StartScripts(const std::string& someMovers = "")
    {
      // The script host works on the harness's own directory, and the modules written below go
      // into its scripts folder. When this function returns false early, myGlobals is still null
      // and Name, Probe and Run cannot be used, which is why the callers return at once.
      myScript.reset(new ZAR_MatchScript(h->myDir.Path(), {}));
      if (myScript->RanAlone())
        return false;
      // The ASSERT macros need a function returning void, so a failure is recorded with EXPECT and
      // then turned into a false return by hand.
      EXPECT_TRUE(myScript->IsReady());
      if (!myScript->IsReady())
        return false;
      // Each stream is a temporary that closes at the end of its statement, so the files are
      // complete on disk before a script can import them.
      std::ofstream(h->myDir.File("scripts/unit.py")) << locUnitModule;
      std::ofstream(h->myDir.File("scripts/player.py")) << locPlayerModule;
      std::ofstream(h->myDir.File("scripts/building.py")) << locBuildingModule;
      // The movers' module always begins with the same three lines, so the text passed in can use
      // zavg, Vector3 and _kept without importing or defining them. _kept is where a script mover
      // stores itself so that a test can find it later.
      std::ofstream(h->myDir.File("scripts/zavgtestmovers.py"))
        << "import zavg\nfrom zav.common.math import Vector3\n_kept = []\n" << someMovers;
      // Python caches imported modules in sys.modules. Without this step, modules left there
      // earlier would be served again instead of the files just written and the module built
      // below.
      PyRun_SimpleString("import sys\nfor m in ('zavg', 'unit', 'player', 'building', 'zavgtestmovers'):\n"
                         "    sys.modules.pop(m, None)\n");
      // The module exists only in memory. Entering it in sys.modules is what makes "import zavg"
      // succeed, since no file of that name is written. The dictionary takes its own reference, so
      // the one from PyModule_New is released afterwards.
      PyObject* locModule = PyModule_New("zavg");
      EXPECT_TRUE(ZAVG_AddWrapperTypes(locModule));
      PyDict_SetItemString(PyImport_GetModuleDict(), "zavg", locModule);
      Py_DECREF(locModule);
      // The fixture owns this reference until TearDown. It is set before the helper text runs, so
      // TearDown still cleans up if that text fails.
      myGlobals = PyDict_New();
      // The helpers and the test texts call repr, eval, exec and the exception types, which Python
      // looks up through this entry of the globals.
      PyDict_SetItemString(myGlobals, "__builtins__", PyEval_GetBuiltins());
      // The helpers turn each outcome into text. run executes in this same namespace, so a name
      // assigned in one Run, such as "s = u.GetPrimaryShooter()", is there for later Run and Probe
      // calls. check raises an AssertionError carrying its extra arguments, so a failed check
      // shows up as "AssertionError: ..." where a test expects "ok".
      PyObject* locDone =
        PyRun_String("import zavg\nfrom zav.common.math import Vector3\n"
                     "def probe(code):\n"
                     "    try:\n"
                     "        return repr(eval(code))\n"
                     "    except Exception as e:\n"
                     "        return type(e).__name__ + ': ' + str(e)\n"
                     "def check(flag, *why):\n"
                     "    if not flag:\n"
                     "        raise AssertionError(' '.join(str(w) for w in why))\n"
                     "def run(code):\n"
                     "    try:\n"
                     "        exec(code, globals())\n"
                     "        return 'ok'\n"
                     "    except Exception as e:\n"
                     "        return type(e).__name__ + ': ' + str(e)\n",
                     Py_file_input, myGlobals, myGlobals);
      EXPECT_NE(locDone, nullptr);
      if (!locDone)
        ZAVO_PythonC::CheckPyError();
      // The result may be null here, which the X form accepts. The line after it only compares the
      // pointer with null and doesn't touch the released object.
      Py_XDECREF(locDone);
      return locDone != nullptr;
    }

    // Names a wrapper (stolen) for the script text.
    void Name(const char* aName, PyObject* aWrapper)
    {
      // A fatal assertion leaves only this helper, not the test that called it; the test goes on
      // and a later use of the name then reports a NameError.
      ASSERT_NE(aWrapper, nullptr);
      // PyDict_SetItemString takes a reference of its own, so the caller's must be released
      // afterwards for Name to own what it was given. From then on the namespace alone keeps the
      // wrapper alive for the test.
      PyDict_SetItemString(myGlobals, aName, aWrapper);
      Py_DECREF(aWrapper);
    }

    // The repr of the expression's value, or "ExceptionName: message".
    std::string Probe(const std::string& anExpression) { return Call("probe", anExpression); }
    // "ok", or "ExceptionName: message", for statements (globals as above).
    std::string Run(const std::string& someStatements) { return Call("run", someStatements); }

    // Both helpers catch Exception inside the script, so the normal result is a string. "<no
    // result>" appears if the helper is absent or something got past its except clause; the
    // pending Python error is then handled by CheckPyError so that it doesn't disturb the next
    // call.
    std::string Call(const char* aFunction, const std::string& aText)
    {
      // This reference is borrowed from the dictionary and must not be released, unlike locResult,
      // which is a new one.
      PyObject* locFunction = PyDict_GetItemString(myGlobals, aFunction);
      PyObject* locResult = locFunction ? PyObject_CallFunction(locFunction, "s", aText.c_str()) : nullptr;
      if (!locResult)
      {
        ZAVO_PythonC::CheckPyError();
        return "<no result>";
      }
      // The characters belong to the Python string object, so they have to be copied into locCopy
      // before that object is released.
      const char* locText = PyUnicode_AsUTF8(locResult);
      const std::string locCopy = locText ? locText : "<not text>";
      Py_DECREF(locResult);
      return locCopy;
    }

    // aSlot counts players from zero, while the scripts see ids from one: a unit made with slot 2
    // has an Owner.Id of 3. The tests check the returned pointer before use and must not use it
    // after RemoveUnit.
    ZAR_Unit* Make(const char* aType, int aSlot, float anX, float aZ)
    {
      return h->myUnits->CreateUnit(h->Creation(aType, aSlot, anX, aZ));
    }

    // Declared before myScript so that it is destroyed after it: members go in reverse order, and
    // the script host was set up on the directory this harness holds.
    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAR_MatchScript> myScript;
    // Null until StartScripts gets as far as creating the namespace, which is also how TearDown
    // knows whether there is Python state to clean up.
    PyObject* myGlobals = nullptr;
  };
}

// Slots 0 and 3 must show as ids 1 and 4. A value written from the script is checked on the C++
// player and then read back through the script, so a setter and getter that merely agreed with
// each other would not be enough to pass.
TEST_F(ZavgPythonWrappersTest, PlayerIdsAreOneBasedAndTheirValuesReadAndWriteThroughTheRecord)
{
  if (!StartScripts())
    return;
  Name("p0", ZAVG_KPyWrappers::CreatePlayer(0));
  Name("p3", ZAVG_KPyWrappers::CreatePlayer(3));
  EXPECT_EQ(Probe("p0.Id"), "1");
  EXPECT_EQ(Probe("p3.Id"), "4");
  EXPECT_EQ(Probe("p3.Team"), std::to_string(h->At(3).GetPlayerInfo()->GetTeam()));
  EXPECT_EQ(Run("p0.CurrentAP = 37"), "ok");
  EXPECT_EQ(h->At(0).GetCurrentAP(), 37u);
  EXPECT_EQ(Probe("p0.CurrentAP"), "37");
  // True is in the table because Python's bool is a subclass of int, so a plain int check would
  // let it through as 1. MaxTA = 3 shows the opposite strictness: an int is not converted for a
  // float attribute.
  const struct
  {
    const char* myStatement;
    const char* myResult;
  } locRefusals[] = {
    {"p0.CurrentAP = 1.5", "TypeError: The value of CurrentAP should be an int."},
    {"p0.CurrentAP = True", "TypeError: The value of CurrentAP should be an int."},
    {"p0.CurrentAP = -4", "ValueError: CurrentAP cannot be negative (-4)."},
    {"p0.CurrentTA = 'x'", "TypeError: The value of CurrentTA should be a float."},
    {"p0.MaxTA = 3", "TypeError: The value of MaxTA should be a float."},
    {"p0.Id = 3", "AttributeError: attribute 'Id' of 'zavg.Player' objects is not writable"},
  };
  for (const auto& c : locRefusals)
    EXPECT_EQ(Run(c.myStatement), c.myResult) << c.myStatement;
  // Nothing the refusals tried reached the player.
  EXPECT_EQ(h->At(0).GetCurrentAP(), 37u);
}

TEST_F(ZavgPythonWrappersTest, WrappersAScriptMakesItselfRaiseOnUseInsteadOfReachingNothing)
{
  if (!StartScripts())
    return;
  const char* const locPrefix = "RuntimeError: This ";
  // These objects are constructed by the script itself and so have nothing on the server behind
  // them. The list covers a getter or method of five wrapper types, each of which has to raise
  // before it reaches for its server object.
  const char* const locUses[] = {"zavg.Player().Id", "zavg.Player().CurrentAP", "zavg.Agent().GetAgentID()",
                                 "zavg.Agent().IsEnemy(1)", "zavg.ShooterBase().Host",
                                 "zavg.ShooterBase().NumAmmoTypes", "zavg.MoverBase().GetPosition()",
                                 "zavg.MoverBase().IsMoving()", "zavg.GameModeBase().GameOver(0)"};
  // rfind with position 0 can match only at the start, so this is a "starts with" test. Only the
  // prefix is compared because the rest of the message differs by type. The assignment further
  // down is run separately, since a setter is a statement and can't go through Probe.
  for (const char* locUse : locUses)
    EXPECT_EQ(Probe(locUse).rfind(locPrefix, 0), 0u) << locUse << " gave " << Probe(locUse);
  // Unit has no script constructor at all.
  EXPECT_EQ(Probe("zavg.Unit()"), "TypeError: cannot create 'zavg.Unit' instances");
  EXPECT_EQ(Run("p = zavg.Player()\np.CurrentAP = 5"), "RuntimeError: This Player wraps no server object: only the "
                                                         "server makes usable ones.");
}

// HoldFire maps to the fire behaviours 2 (True) and 0 (False). Values are written from the script
// and checked on the unit itself before the refusals are tried.
TEST_F(ZavgPythonWrappersTest, UnitAttributesTakeOnlyTheirKindsAndReachTheUnit)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 0, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  Name("u", ZAVG_KPyWrappers::CreateUnit(locUnit));
  EXPECT_EQ(Probe("u.Id"), std::to_string(locUnit->GetId()));
  EXPECT_EQ(Run("u.HoldFire = True"), "ok");
  EXPECT_EQ(locUnit->GetFireBehaviour(), 2);
  EXPECT_EQ(Probe("u.HoldFire"), "True");
  EXPECT_EQ(Run("u.HoldFire = False"), "ok");
  EXPECT_EQ(locUnit->GetFireBehaviour(), 0);
  EXPECT_EQ(Run("u.Health = 40"), "ok");
  EXPECT_EQ(locUnit->GetHealth(), 40);
  EXPECT_EQ(Run("u.Position = (120.0, 0.0, 130.0)"), "ok");
  EXPECT_FLOAT_EQ(locUnit->GetPosition().x, 120.0f);
  EXPECT_FLOAT_EQ(locUnit->GetPosition().z, 130.0f);
  // An int given as owner is a slot counted from zero, while Owner.Id counts from one: setting 1
  // gives slot 1 and reads back as id 2. The refusal for 20 below names player 21 for the same
  // reason.
  EXPECT_EQ(Run("u.Owner = 1"), "ok");
  EXPECT_EQ(locUnit->GetOwnerInterface()->GetSlot(), 1);
  EXPECT_EQ(Probe("u.Owner.Id"), "2");
  // Beyond plain wrong types, the table holds a tuple that is one float short, a NaN inside a
  // proper Vector3, and a delete, which Python passes to the same setter with no value. The flags
  // refuse 0, 1 and None as well, so only real bools get in.
  const struct
  {
    const char* myStatement;
    const char* myResult;
  } locRefusals[] = {
    {"u.HoldFire = 1", "TypeError: HoldFire should be either True or False"},
    {"u.Invulnerable = 0", "TypeError: Invulnerable should be either True or False"},
    {"u.Immovable = None", "TypeError: Immovable should be either True or False"},
    {"u.Health = 3.5", "TypeError: Unithealth should be set to an int"},
    {"u.Team = 'red'", "TypeError: Unit team should be an int"},
    {"u.BodyHeading = 'n'", "TypeError: A unit bodyheading must be a float."},
    {"u.Position = (1.0, 2.0)", "TypeError: A unit position must be either a Vector3 or a tuple with 3 floats"},
    {"u.Position = Vector3(float('nan'), 0.0, 0.0)", "ValueError: A unit position must be finite."},
    {"u.SetPosition(1.0, 2.0)", "TypeError: A unit position must be either a Vector3 or a 3 floats"},
    {"u.SetPosition('here')", "TypeError: SetPosition needs either a Vector3 or 3 floats. A str was found instead."},
    {"del u.Owner", "TypeError: Cannot delete the owner of a Unit"},
    {"u.Owner = 'me'", "TypeError: The owner of a unit have to be a Player"},
    {"u.Owner = 20", "UnknownPlayerException: Player 21 not valid"},
    {"u.Move((1.0, 2.0, 3.0))", "TypeError: The destination have to be a Vector3"},
    {"u.Experience = 2", "TypeError: Experience have to be a float."},
    {"u.ExperienceLevel = 1.0", "TypeError: Experience level have to be an int."},
  };
  for (const auto& c : locRefusals)
    EXPECT_EQ(Run(c.myStatement), c.myResult) << c.myStatement;
  // None of them changed the unit.
  EXPECT_EQ(locUnit->GetFireBehaviour(), 0);
  // 40, 120 and slot 1 are what the accepted assignments left behind. Any other value would mean
  // that a refused statement had changed the unit before raising.
  EXPECT_EQ(locUnit->GetHealth(), 40);
  EXPECT_FLOAT_EQ(locUnit->GetPosition().x, 120.0f);
  EXPECT_EQ(locUnit->GetOwnerInterface()->GetSlot(), 1);
}

// The truck and the trooper share slot 8 and stand a few units apart (150, 100 and 152, 104), so
// the trooper can be ordered into the truck. The tank is both a unit that can't be contained and a
// target that isn't a container, which gives the two different refusals.
TEST_F(ZavgPythonWrappersTest, UnitTypesContainersAndAttacksReadTheUnit)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locTank = Make("tank", 0, 100.0f, 100.0f);
  ZAR_Unit* locTruck = Make("truck", 8, 150.0f, 100.0f);
  ASSERT_NE(locTank, nullptr);
  ASSERT_NE(locTruck, nullptr);
  Name("t", ZAVG_KPyWrappers::CreateUnit(locTank));
  Name("k", ZAVG_KPyWrappers::CreateUnit(locTruck));
  ZAR_Unit* locTrooper = Make("trooper", 8, 152.0f, 104.0f);
  ASSERT_NE(locTrooper, nullptr);
  Name("r", ZAVG_KPyWrappers::CreateUnit(locTrooper));
  // zlib returns the checksum unsigned, so the script subtracts 2**32 from values of 2**31 and
  // above to compare with the signed Type. The agent lookups refuse an unused id, a negative id
  // and an unknown name with an AgentContainerException, but a subscript of the wrong kind with a
  // TypeError.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    // The type's hash against zlib's Adler-32, signed as the scripts hold it.
    {"import zlib\nh = zlib.adler32(b'tank')\ncheck(t.Type == (h - 2**32 if h >= 2**31 else h), t.Type)", "ok"},
    {"check(k.IsContainer and not t.IsContainer)", "ok"},
    {"check(t.GetCurrentSpeed() == 0.0 and not t.IsMoving())", "ok"},
    {"t.Attack('k')", "TypeError: Units can only attack a Vector3 or a Unit"},
    {"t.Attack(zavg.Player())", "TypeError: Units can only attack a Vector3 or a Unit"},
    {"t.Attack(Vector3(float('inf'), 0.0, 0.0))", "ValueError: An attacked position must be finite."},
    {"check(t.UnloadAll() is False)", "ok"},
    {"t.Enter(k)", "RuntimeError: The unit cannot be contained"},
    {"r.Enter(t)", "RuntimeError: The target unit is not a container"},
    {"r.Enter('truck')", "TypeError: A unit can only enter a Unit or a Building"},
    {"check(r.Enter(k, 1) is True)", "ok"},
    {"check(zavg.AgentContainer()[t.Id].GetHealth() == 100)", "ok"},
    {"zavg.AgentContainer()[600]", "AgentContainerException: There is currently no agent with the id 600."},
    {"zavg.AgentContainer()[-3]", "AgentContainerException: There is currently no agent with the id -3."},
    {"zavg.AgentContainer()['barn']", "AgentContainerException: There is currently no agent named barn."},
    {"zavg.AgentContainer()[1.0]",
     "TypeError: Agents can only be fetched with their name or id. float doesn't work as subscripts."},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
}

TEST_F(ZavgPythonWrappersTest, APrimaryShooterIsReachedThroughItsHostAndRangeChecksItsAmmo)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locGunner = Make("gunner", 0, 300.0f, 300.0f);
  ASSERT_NE(locGunner, nullptr);
  ASSERT_NE(locGunner->GetShooter(0), nullptr);
  // The count comes from the unit's own shooter, so the expected messages follow the type's data
  // instead of fixing a number. With a count of 2, for example, the valid indices are 0 and 1 and
  // the text reads "0 - 1. Was 2."
  const int locCount = locGunner->GetShooter(0)->GetNumAmmoTypes();
  Name("u", ZAVG_KPyWrappers::CreateUnit(locGunner));
  const std::string locRange = "ValueError: AmmoTypeIndex must be in the range 0 - " + std::to_string(locCount - 1) +
                               ". Was " + std::to_string(locCount) + ".";
  // The first case creates s and the later ones use it, so the order matters. The same index one
  // past the end is treated in two ways: assigning AmmoTypeIndex raises, while ChangeAmmoType
  // returns False. The pitch speed goes through struct so that pi/2 is rounded to a 32-bit float
  // before the exact comparison.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"s = u.GetPrimaryShooter()\ncheck(s.Host.Id == u.Id)", "ok"},
    {"check(s.NumAmmoTypes == " + std::to_string(locCount) + ")", "ok"},
    {"s.AmmoTypeIndex = s.NumAmmoTypes", locRange},
    {"s.AmmoTypeIndex = -1", "ValueError: AmmoTypeIndex must be in the range 0 - " + std::to_string(locCount - 1) +
                               ". Was -1."},
    {"s.AmmoTypeIndex = 'first'", "TypeError: AmmoTypeIndex can only be an int. Got a str"},
    {"s.ChangeAmmoType(1.5)", "TypeError: Ammo type is choosen either by index( int ) or name( string ). Not float"},
    {"check(s.ChangeAmmoType(s.NumAmmoTypes) is False)", "ok"},
    {"s.AmmoTypeIndex = 0\ncheck(s.AmmoTypeIndex == 0)", "ok"},
    // pi/2 as a float.
    {"import struct, math\ncheck(s.AIM_PITCH_SPEED == struct.unpack('f', struct.pack('f', math.pi / 2))[0])", "ok"},
    {"check(not s.HaveTarget() and not s.IsAgentMoving())", "ok"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  // The id is copied out first because locGunner must not be used once the unit has been removed.
  // The shooter wrapper s is still held by the script, and its call has to report the missing host
  // unit.
  const int locId = locGunner->GetId();
  ASSERT_TRUE(h->myUnits->RemoveUnit((unsigned)locId, false));
  EXPECT_EQ(Probe("s.GetProjectileSpeed()"), "UnknownUnitException: No such unit ('" + std::to_string(locId) + "').");
}

// Covers the shooter wrapper in stages that build on each other: without a target, with a position
// target, then the projectile calls and finally the record reload. The script's s from the first
// case is used all the way through.
TEST_F(ZavgPythonWrappersTest, AShootersTargetAimAndRecordAreReadAndSteeredFromTheScript)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locGunner = Make("gunner", 0, 300.0f, 300.0f);
  ASSERT_NE(locGunner, nullptr);
  ZAR_Shooter* locShooter = locGunner->GetShooter(0);
  ASSERT_NE(locShooter, nullptr);
  // The gunner type's weapon record, and a record that is none.
  const Zek* locParasites = h->Type("gunner")->GetParasites();
  ASSERT_NE(locParasites, nullptr);
  // The weapon's record is reached through the unit type's data: the list of primary guns, its
  // first entry, and the ammo list inside that. Each level is asserted so that changed test data
  // fails here and not in the reload checks at the end.
  const Zek* locGuns = locParasites->GetMember("guns.myPrimaryShooter", 2);
  ASSERT_NE(locGuns, nullptr);
  ASSERT_GT(locGuns->GetNumMembers(), 0);
  const Zek* locWeapon = locGuns->GetMember(0u);
  ASSERT_NE(locWeapon->GetMember("myAmmoTypes", 2), nullptr);
  Name("weapon", ZAVO_KPycbase::CreateZek(locWeapon));
  Name("other", ZAVO_KPycbase::CreateZek(locParasites));
  Name("u", ZAVG_KPyWrappers::CreateUnit(locGunner));
  // Taken before anything is changed, so that the count after the reload can be compared with the
  // original one.
  const int locAmmo = locShooter->GetNumAmmoTypes();
  // The two target queries come first because they need a shooter without a target. The four
  // angles are sums of powers of two (0.5, -0.25, 1.5, 0.125), so they pass through a float
  // unchanged and can be compared exactly.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"s = u.GetPrimaryShooter()\ns.GetTargetPosition()", "RuntimeError: The shooter has no target."},
    {"s.GetPredictedTargetPosition(1.0)", "RuntimeError: The shooter has no target."},
    {"s.AimingForHeading = 0.5\ns.AimingForPitch = -0.25\ns.CurrentAimingHeading = 1.5\ns.CurrentAimingPitch = 0.125",
     "ok"},
    {"check((s.AimingForHeading, s.AimingForPitch, s.CurrentAimingHeading, s.CurrentAimingPitch) == "
     "(0.5, -0.25, 1.5, 0.125))",
     "ok"},
    {"s.AimingForHeading = 1", "TypeError: A unit aimingforheading must be a float."},
    {"s.AimingForPitch = 'up'", "TypeError: A unit aimingforpitch must be a float."},
    {"s.CurrentAimingHeading = None", "TypeError: A unit currentaimingheading must be a float."},
    {"s.CurrentAimingPitch = [1.0]", "TypeError: A unit currentaimingpitch must be a float."},
    {"s.CurrentAimingPitch = float('nan')", "ValueError: An aiming angle must be finite."},
    {"s.BarrelOffset = Vector3(0, 0, 0)", "AttributeError: attribute 'BarrelOffset' of 'zavg.ShooterBase' objects is "
                                          "not writable"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  // Shows where the script names lead: the AimingFor pair sets the desired angles and the
  // CurrentAiming pair the current ones. The refused assignments came after the accepted ones and
  // must have left all four as they were.
  EXPECT_FLOAT_EQ(locShooter->GetDesiredHeading(), 0.5f);
  EXPECT_FLOAT_EQ(locShooter->GetDesiredPitch(), -0.25f);
  EXPECT_FLOAT_EQ(locShooter->GetCurrentHeading(), 1.5f);
  EXPECT_FLOAT_EQ(locShooter->GetCurrentPitch(), 0.125f);
  // The offset is compared with a tolerance because std::to_string writes only six decimals of the
  // C++ value into the script text.
  const KC_Vector3f b = locShooter->GetBarrelOffset();
  EXPECT_EQ(Run("b = s.BarrelOffset\ncheck(abs(b.X - " + std::to_string(b.x) + ") < 1e-4 and abs(b.Z - " +
                std::to_string(b.z) + ") < 1e-4)"),
            "ok");
  EXPECT_EQ(Run("check(s.AimHeadingSpeed == " + Probe("s.AimHeadingSpeed") + ")"), "ok");
  EXPECT_FLOAT_EQ(std::stof(Probe("s.AimHeadingSpeed")), locShooter->GetHeadingTurnSpeed());
  // A position target: where it is, now and ahead.
  ASSERT_TRUE(locShooter->SetTarget(KC_Vector3f(340.0f, 0.0f, 320.0f), false, false, false, nullptr));
  // The target is a fixed place, so the prediction two seconds ahead must give the same point. 340
  // and 320 are whole numbers that a float holds exactly, which allows the plain comparison.
  EXPECT_EQ(Run("t = s.GetTargetPosition()\ncheck((t.X, t.Z) == (340.0, 320.0))"), "ok");
  EXPECT_EQ(Run("t = s.GetPredictedTargetPosition(2.0)\ncheck((t.X, t.Z) == (340.0, 320.0))"), "ok");
  EXPECT_EQ(Run("s.GetPredictedTargetPosition(float('inf'))"), "ValueError: The time ahead must be finite.");
  // The damage model's factors and the projectiles the script launches.
  EXPECT_EQ(Run("check(isinstance(s.GetAgentAccuracyPenalty(0.5), float))"), "ok");
  EXPECT_EQ(Run("s.GetAgentAccuracyPenalty(float('nan'))"), "ValueError: The speed ratio must be finite.");
  EXPECT_EQ(Run("check(isinstance(s.GetAgentSlopeBonus(Vector3(340, 0, 320), Vector3(300, 5, 300)), float))"), "ok");
  EXPECT_EQ(Run("s.GetAgentSlopeBonus(Vector3(340, 0, 320), (300, 5, 300))"),
            "TypeError: Both arguments need to be of the type Vector3");
  // The three launch methods share one pattern of names and one set of refusals, so the name is
  // built from the kind, as in CreateStraightProjectile. Whether a launch succeeds is left open;
  // the test asks only for a boolean answer.
  for (const char* locKind : {"Straight", "Ballistic", "Homing"})
  {
    const std::string k = locKind;
    EXPECT_EQ(Run("check(s.Create" + k + "Projectile(Vector3(300, 2, 300), Vector3(10, 0, 5)) in (True, False))"),
              "ok");
    EXPECT_EQ(Run("s.Create" + k + "Projectile(Vector3(300, 2, 300), 5)"),
              "TypeError: Both arguments have to be of the type Vector3");
    EXPECT_EQ(Run("s.Create" + k + "Projectile(Vector3(300, 2, 300), Vector3(float('inf'), 0, 0))"),
              "ValueError: The vectors must be finite.");
  }
  // The weapon reads a record again; one without ammunition is refused.
  EXPECT_EQ(Run("s.Reload(3)"), "TypeError: Argument have to be an Zek");
  // The two refusals differ: something that is not a record raises a TypeError, while a record
  // without ammunition is a proper argument and gives False. The reload with the real weapon
  // afterwards must bring back the same number of ammo types.
  EXPECT_EQ(Run("check(s.Reload(other) is False)"), "ok");
  EXPECT_EQ(Run("check(s.Reload(weapon) is True and s.NumAmmoTypes == " + std::to_string(locAmmo) + ")"), "ok");
}

// The abilities are fetched by name through a container wrapper that belongs to the unit. The tank
// is the counterexample: asking it for SpecialAbilities is an AttributeError, not an empty
// container.
TEST_F(ZavgPythonWrappersTest, SpecialAbilitiesAreFoundByNameAndActivatedOnlyWithTheirTargets)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locLayer = Make("smokelayer", 0, 300.0f, 300.0f);
  ZAR_Unit* locTank = Make("tank", 0, 310.0f, 300.0f);
  ASSERT_NE(locLayer, nullptr);
  ASSERT_NE(locTank, nullptr);
  Name("u", ZAVG_KPyWrappers::CreateUnit(locLayer));
  Name("t", ZAVG_KPyWrappers::CreateUnit(locTank));
  // A position alone is not enough for Activate; it needs a direction as its second argument. The
  // ability on a unit may answer either way, so only the kind of answer is checked.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"s = u.SpecialAbilities\ncheck(len(s) == 2)", "ok"},
    {"import zlib\nh = zlib.adler32(b'screen')\ncheck(s['screen'].Id == (h - 2**32 if h >= 2**31 else h))", "ok"},
    {"s['fog']", "SpecialAbilityException: Special ability have no abstract ability named fog."},
    {"s[0]", "TypeError: Abstract abilities can only be fetched with their name. int doesn't work as subscripts."},
    {"s['screen'].Activate('here')",
     "TypeError: AbstractAbilitiex cannot be activated with a str as it's first argument."},
    {"s['screen'].Activate(Vector3(1.0, 0.0, 1.0))",
     "RuntimeError: To activate an AbstractAbility on a position your second argument needs to be a direction as a "
     "Vector3."},
    {"check(s['mend'].Activate(t) in (True, False))", "ok"},
    {"t.SpecialAbilities", "AttributeError: The unit has no special abilities."},
    {"len(zavg.SpecialAbility())", "RuntimeError: This zavg.SpecialAbility wraps no server object: only the server "
                                   "makes usable ones."},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  const int locId = locLayer->GetId();
  // The single ability is fetched while the unit still exists. After the removal both the
  // container s and the ability a must report the unit as gone, so neither may rely on a unit
  // pointer it took earlier.
  ASSERT_EQ(Run("a = s['screen']"), "ok");
  ASSERT_TRUE(h->myUnits->RemoveUnit((unsigned)locId, false));
  const std::string locGone = "UnknownUnitException: No such unit ('" + std::to_string(locId) + "').";
  EXPECT_EQ(Probe("len(s)"), locGone);
  EXPECT_EQ(Probe("a.Activate()"), locGone);
}

// An id alone doesn't identify a unit for good, because ids are given out again. The test
// therefore checks the old wrappers twice: just after the removal, and once another unit has the
// same id.
TEST_F(ZavgPythonWrappersTest, AWrapperKeptPastItsUnitsRemovalRaisesEvenWhenTheIdIsTakenAgain)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 0, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  const int locId = locUnit->GetId();
  Name("u", ZAVG_KPyWrappers::CreateUnit(locUnit));
  Name("s", ZAVG_KPyWrappers::CreateUnit(locUnit));
  // Health reads back as a float, although the setter takes an int.
  ASSERT_EQ(Probe("u.Health"), "100.0");
  ASSERT_TRUE(h->myUnits->RemoveUnit((unsigned)locId, false));
  const std::string locGone = "UnknownUnitException: No such unit ('" + std::to_string(locId) + "').";
  EXPECT_EQ(Probe("u.Health"), locGone);
  EXPECT_EQ(Run("u.Health = 5"), locGone);
  EXPECT_EQ(Probe("u.Stop()"), locGone);
  EXPECT_EQ(Probe("u.Owner"), locGone);
  // A new unit in the same slot is another unit: the old wrapper stays
  // gone. Ids are handed out round the table, and a freed one only after a
  // while: the other 511 are taken first, later.
  h->myGame->SetTime(h->myGame->GetTime() + 10.0f);
  ZAR_Unit* locNext = nullptr;
  // The table has 512 ids, so at most 512 new units are needed to come round to the freed one, and
  // the loop stops as soon as it appears. The crates stand in a grid of 24 to a row, 6 apart:
  // crate 25 is at x = 26, z = 26.
  for (int i = 0; i < 512 && !locNext; ++i)
  {
    ZAR_Unit* locCrate = Make("crate", 0, 20.0f + 6.0f * (float)(i % 24), 20.0f + 6.0f * (float)(i / 24));
    ASSERT_NE(locCrate, nullptr) << i;
    if ((int)locCrate->GetId() == locId)
      locNext = locCrate;
  }
  // Without a unit that really took over the id, the checks below would repeat the earlier ones
  // and prove nothing new.
  ASSERT_NE(locNext, nullptr);
  EXPECT_EQ(Probe("u.Position"), locGone);
  EXPECT_EQ(Run("s.Health = 1"), locGone);
  // The refused "s.Health = 1" would show here: full health means that the old wrapper didn't
  // write to the unit now holding its id.
  EXPECT_EQ(locNext->GetHealth(), locNext->GetMaxHealth());
}

// The victim keeps the killer's id as a plain number but looks the unit up anew on each question.
// So after the removal the id is still reported, while the unit comes back as None and not as an
// exception.
TEST_F(ZavgPythonWrappersTest, TheKillerOfAUnitIsNoneOnceTheKillerIsGone)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locKiller = Make("tank", 8, 300.0f, 300.0f);
  ZAR_Unit* locVictim = Make("wreck", 0, 100.0f, 100.0f);
  ASSERT_NE(locKiller, nullptr);
  ASSERT_NE(locVictim, nullptr);
  const int locKillerId = locKiller->GetId();
  locVictim->KillBy((uint16_t)locKillerId, &h->At(8));
  // The killed unit must still be in the table for the rest of the test to have something to wrap.
  ASSERT_NE(h->myUnits->GetUnit(locVictim->GetId()), nullptr);
  Name("v", ZAVG_KPyWrappers::CreateUnit(locVictim));
  EXPECT_EQ(Probe("v.GetKillerUnitId()"), std::to_string(locKillerId));
  EXPECT_EQ(Probe("v.GetKillerUnit().Id"), std::to_string(locKillerId));
  ASSERT_TRUE(h->myUnits->RemoveUnit((unsigned)locKillerId, false));
  EXPECT_EQ(Probe("v.GetKillerUnit()"), "None");
  EXPECT_EQ(Probe("v.GetKillerUnitId()"), std::to_string(locKillerId));
}

// Two kinds of failure are kept apart: an index outside 0 to 511 names the bounds, while 300 is
// inside them and reports an empty place. The edges are 512 and -1, and 2**70 is too large for a C
// integer, so it has to end in the bounds message and not in an OverflowError.
TEST_F(ZavgPythonWrappersTest, TheIndexersNameTheirBoundsAndEmptySlots)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 2, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  const std::string locId = std::to_string(locUnit->GetId());
  const std::string locBounds = "UnitContainerException: Trying to get a unit out of bounds. There is only 512 units";
  const struct
  {
    std::string myExpression;
    std::string myResult;
  } locCases[] = {
    {"zavg.UnitContainer()[" + locId + "].Id", locId},
    {"zavg.UnitContainer()[" + locId + "].Owner.Id", "3"},
    {"zavg.UnitContainer()[600]", locBounds},
    {"zavg.UnitContainer()[512]", locBounds},
    {"zavg.UnitContainer()[-1]", locBounds},
    {"zavg.UnitContainer()[2**70]", locBounds},
    {"zavg.UnitContainer()[300]", "UnitContainerException: There is currently no unit with the id 300."},
    {"zavg.UnitContainer()['tank']",
     "TypeError: Units can only be fetched with their ID. str doesn't work as subscripts."},
    {"len(zavg.UnitContainer())", "512"},
    {"zavg.PlayerContainer()[1].Id", "1"},
    {"zavg.PlayerContainer()[4].Id", "4"},
    {"zavg.PlayerContainer()[16].Id", "16"},
    {"zavg.PlayerContainer()[17]", "PlayerContainerException: There is no active player in slot 16"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Probe(c.myExpression), c.myResult) << c.myExpression;
}

// The container gets a plain pointer while locBuilding keeps ownership, so the building has to be
// taken out of the container before it is destroyed at the end of the test.
TEST_F(ZavgPythonWrappersTest, ABuildingIsFoundByItsNameAndGoesWithTheContainersEntry)
{
  if (!StartScripts())
    return;
  ZAR_BuildingRelation locRelations(&h->Players(), &h->myGame->GetBuildings());
  ZAVG_Building::Layout locLayout;
  locLayout.myName = "barn";
  // The slot and its heading are parallel entries, so one of each is added for the building's
  // single place.
  locLayout.mySlots.Add(KC_Vector3f(500.0f, 0.0f, 501.0f));
  locLayout.mySlotHeadings.Add(0.5f);
  locLayout.myDoors.Add(KC_Vector3f(500.0f, 0.0f, 510.0f));
  const uint32_t locHash = KC_Adler32Hash("barn");
  std::unique_ptr<ZAVG_Building> locBuilding(ZAVG_Building::Create(
    locHash, locLayout, KC_Vector3f(500.0f, 0.0f, 500.0f), 100, &h->Players(), h->myUnits.get(), &locRelations));
  ASSERT_NE(locBuilding, nullptr);
  ASSERT_TRUE(h->myGame->GetBuildings().AddBuilding(locBuilding.get()));
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"b = zavg.BuildingContainer()['barn']", "ok"},
    // The name hash as the scripts compute it: signed 32 bits.
    {"check(b.HashedName == " + std::to_string((int32_t)locHash) + ")", "ok"},
    {"check(b.Position.X == 500.0)", "ok"},
    {"b.SetOwner(zavg.PlayerContainer()[3])\ncheck(b.Owner.Id == 3)", "ok"},
    {"b.Owner = 'me'", "TypeError: Owner should be a Player, got a str."},
    {"zavg.BuildingContainer()['shed']",
     "BuildingContainerException: There is currently no building named shed."},
    {"zavg.BuildingContainer()[1]",
     "TypeError: Buildings can only be fetched with their name. int doesn't work as subscripts."},
    {"check(len(zavg.BuildingContainer()) == 1)", "ok"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  // PlayerContainer()[3] is the player in slot 2, and the refused owner after it must not have
  // replaced that player.
  EXPECT_EQ(locBuilding->GetOwner(), h->Players().GetServerPlayer(2));
  ASSERT_TRUE(h->myGame->GetBuildings().RemoveBuilding(locBuilding.get()));
  locBuilding.reset();
  // The message prints the hash unsigned, while HashedName above gives the same bits as a signed
  // number. For a hash of 2**31 or more the two texts differ.
  EXPECT_EQ(Probe("b.Position"), "UnknownBuildingException: No such building ('" + std::to_string(locHash) + "').");
}

TEST_F(ZavgPythonWrappersTest, APlayersObjectivesGoToItByTheirNamesHash)
{
  if (!StartScripts())
    return;
  Name("p", ZAVG_KPyWrappers::CreatePlayer(3));
  const std::string locGate = std::to_string(KC_Adler32Hash("gate"));
  const std::string locBridge = std::to_string(KC_Adler32Hash("bridge"));
  // The first calls differ in their target: a place, a unit id, and none at all. The refusals lie
  // between accepted calls, and since the messages sent are compared as a whole list below, a
  // refused call that sent something would show up as an extra entry.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"check(p.AddObjective('gate', Vector3(10, 0, 20), 1, 4))", "ok"},
    {"check(p.AddObjective('gate', 17))", "ok"},
    {"check(p.AddObjective('gate'))", "ok"},
    {"p.AddObjective('gate', 'north')", "TypeError: An objective target have to be either a Vector3 or a unit id."},
    {"p.AddObjective('gate', 17, 2)",
     "ValueError: Objective type not valid. Use either zav.game.OBJECTIVE_TYPE_PRIMARY or "
     "zav.game.OBJECTIVE_TYPE_SECONDARY."},
    {"p.AddObjective('gate', Vector3(float('nan'), 0, 0))", "ValueError: An objective target must be finite."},
    {"check(p.SetObjective('gate', 0, 1))", "ok"},
    {"p.SetObjective('gate', 4)",
     "ValueError: State not valid. Use the constants in zav.game beginning with OBJECTIVE_STATE_"},
    {"p.SetObjective('gate', 1, 3)",
     "ValueError: Objective type not valid. Use the constants zav.game.OBJECTIVE_TYPE_PRIMARY or "
     "zav.game.OBJECTIVE_TYPE_SECONDARY."},
    {"check(p.UpdateObjective('gate', Vector3(5, 0, 5), 2, 0, 'bridge'))", "ok"},
    {"check(p.UpdateObjective('gate', 9, 3))", "ok"},
    {"zavg.Player().AddObjective('gate')", "RuntimeError: This Player wraps no server object: only the server makes usable ones."},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  // The hash, the shown value, whether it has no place, the unit, the
  // place, the state (3 new) and whether it is secondary.
  EXPECT_EQ(h->At(3).ValuesOf("SetObjective"),
            (std::vector<std::string>{locGate + " 4 0 -1 10 0 20 3 1", locGate + " 0 1 17 0 0 0 3 0",
                                      locGate + " 0 1 -1 0 0 0 3 0", locGate + " 0 1 -1 0 0 0 0 1"}));
  // The second value is the hash of the new name. The first call renames "gate" to "bridge"; the
  // second gives no new name, and the old hash is repeated in its place.
  EXPECT_EQ(h->At(3).ValuesOf("UpdateObjective"),
            (std::vector<std::string>{locGate + " " + locBridge + " 2 0 -1 5 0 5 0",
                                      locGate + " " + locGate + " 3 1 9 0 0 0 0"}));
  // A neighbouring player is checked to show that the messages went to slot 3 and were not sent
  // round.
  EXPECT_TRUE(h->At(2).ValuesOf("SetObjective").empty());
}

TEST_F(ZavgPythonWrappersTest, AUnitAgentsNameAndAUnitsArmourFromAnArmorRecord)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 8, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  // An Armor record and a record of another type.
  const std::string locTypes = h->myDir.File("armor.velmtype");
  // Paint has a myFrontArmor member as well, so reading the member would work on it; the record's
  // type name is what must get it refused.
  std::ofstream(locTypes) << "CLASS Armor\n{\nDECIMAL myFrontArmor 0\nDECIMAL mySideArmor 0\nDECIMAL myBackArmor 0\n"
                             "DECIMAL myTopBottomArmor 0\n}\nCLASS Paint\n{\nDECIMAL myFrontArmor 0\n}\n";
  const std::string locPath = SycoMakeZek(h->myDir.Path(), "armor",
                                          "INCLUDE " + locTypes + "\nArmor heavy\n{\n\tmyFrontArmor 40\n\tmySideArmor "
                                          "25\n\tmyBackArmor 10\n\tmyTopBottomArmor 5\n}\nPaint red\n{\n\t"
                                          "myFrontArmor 99\n}\n");
  ASSERT_FALSE(locPath.empty());
  // The records wrapped below are members of this document, so it is held until the end of the
  // test while the script uses them.
  std::unique_ptr<Zek> locDocument(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locDocument);
  Name("heavy", ZAVO_KPycbase::CreateZek(locDocument->GetMember("heavy")));
  Name("red", ZAVO_KPycbase::CreateZek(locDocument->GetMember("red")));
  Name("u", ZAVG_KPyWrappers::CreateUnit(locUnit));
  Name("a", ZAVG_KPyWrappers::CreateAgent(locUnit->GetId()));
  // A unit's name is its type's, a signed sum as the scripts' hashes are.
  EXPECT_EQ(Probe("a.GetName()"), std::to_string((int32_t)KC_Adler32Hash("tank")));
  EXPECT_EQ(Probe("u.SetupArmor(red)"), "TypeError: The Zek.Type isn't 'Armor'.");
  EXPECT_EQ(Probe("u.SetupArmor(3)"), "TypeError: SetupArmor need an Zek, got a int");
  // 99 is the front value of the refused Paint record and must not have reached the unit.
  EXPECT_NE(locUnit->GetArmorValue(0), 99.0f);
  EXPECT_EQ(Probe("u.SetupArmor(heavy)"), "None");
  // Front, the two sides, back, top and bottom.
  const float locExpected[6] = {40.0f, 25.0f, 25.0f, 10.0f, 5.0f, 5.0f};
  for (int f = 0; f < 6; ++f)
    EXPECT_FLOAT_EQ(locUnit->GetArmorValue(f), locExpected[f]) << f;
}

// The game mode and the points are locals that the game sees through a plain pointer, so the
// pointer is cleared before they go out of scope. Clearing it is also the last step of the test:
// the wrappers look up their points by name hash on use and must then report them as missing.
TEST_F(ZavgPythonWrappersTest, CommandAndPerimeterPointsAreFoundByNameOrIndexAndGoWithTheMatch)
{
  if (!StartScripts())
    return;
  // "north" with the perimeter point "gate" (radius 8), and "south" alone.
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  ZAVG_CommandPointContainer locPoints(h->myGame.get());
  locPoints.SetGameMode(&locMode);
  locPoints.AddDefinition("zone");
  const int locNorth = (int)KC_Adler32Hash("north");
  const int locGate = (int)KC_Adler32Hash("gate");
  // "north" is added first and so has index 0, and "south" index 1, which the lookups by index
  // below depend on.
  ASSERT_TRUE(locPoints.AddCommandPoint(locNorth, "zone", KC_Vector3f(300.0f, 0.0f, 310.0f), 60.0f, 0, true, "north"));
  ASSERT_TRUE(locPoints.AddCommandPoint((int)KC_Adler32Hash("south"), "zone", KC_Vector3f(900.0f, 0.0f, 900.0f), 60.0f,
                                        0, true, "south"));
  ZAVG_CommandPoint* locNorthPoint = locPoints.FindCommandPoint(locNorth);
  ASSERT_NE(locNorthPoint, nullptr);
  ASSERT_TRUE(locNorthPoint->AddPerimeterPoint(new ZAVG_PerimeterPoint(290.0f, 0.0f, 300.0f, 8.0f, locGate, locNorthPoint)));
  h->myGame->SetCommandPoints(&locPoints);
  const std::string n = std::to_string(locNorth), g = std::to_string(locGate);
  // The cases build on each other: cpc, cp and pp are created on the way and used afterwards. The
  // perimeter point's team is set to 2 before the command point's owner is set to 1, so reading 1
  // from pp afterwards shows that a change of owner carries over to its perimeter points.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"cpc = zavg.CommandPointContainer()\ncheck(len(cpc) == 2)", "ok"},
    {"cp = cpc['north']\ncheck(cp.GetName() == " + n + " and cp.Name == " + n + ")", "ok"},
    {"check(cpc[1].Definition == 'zone' and cpc[0].GetName() == " + n + ")", "ok"},
    {"cpc['east']", "CommandPointContainerException: Found no commandpoint named east"},
    {"cpc[2]", "CommandPointContainerException: Trying to get a commandpoint out of bounds. There is only 2 "
               "commandpoints"},
    {"cpc[-1]", "CommandPointContainerException: Trying to get a commandpoint out of bounds. There is only 2 "
                "commandpoints"},
    {"cpc[1.5]", "TypeError: Command points can only be fetched with their name or index. float doesn't work as "
                 "subscripts."},
    {"p = cp.GetPosition()\ncheck((p.X, p.Z) == (300.0, 310.0) and cp.Position.Z == 310.0)", "ok"},
    {"check(cp.GetDeploymentZoneImageName() == '' and cp.GetCaptureOrderNumber() == cp.GetCaptureOrderNumber())",
     "ok"},
    {"check(cp.GetNumberOfPerimeterPoints() == 1)", "ok"},
    {"cp.GetPerimeterPointByIndex(1)", "ValueError: Trying to fetch PP out of bounds. This CP only have 1 perimeter "
                                       "points."},
    {"cp.GetPerimeterPointByIndex(-1)", "ValueError: Trying to fetch PP out of bounds. This CP only have 1 perimeter "
                                        "points."},
    {"pp = cp.GetPerimeterPointByIndex(0)\ncheck(pp.Name == " + g + " and pp.Radius == 8.0 and pp.Position.X == 290.0)",
     "ok"},
    {"check(cp.GetPerimeterPoint(" + g + ").Radius == 8.0)", "ok"},
    {"cp.GetPerimeterPoint(5)", "ValueError: This CP has no perimeter point with the name hash 5."},
    {"check(pp.HasActiveFortifications() is False)", "ok"},
    {"pp.Team = 'x'", "TypeError: PerimeterPoint team must be set to an int"},
    {"pp.Team = 2\ncheck(pp.Team == 2)", "ok"},
    {"cp.Owner = 1.0", "TypeError: CommandPoint owner must be set to an int"},
    {"cp.Owner = 1\ncheck(cp.Owner == 1 and pp.Team == 1)", "ok"},
    {"zavg.CommandPoint().GetName()", "RuntimeError: This CommandPoint wraps no server object: only the server makes "
                                      "usable ones."},
    {"zavg.PerimeterPoint().Radius", "RuntimeError: This PerimeterPoint wraps no server object: only the server "
                                     "makes usable ones."},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  // The script's assignment is confirmed on the C++ point; the refused float before it left
  // nothing behind.
  EXPECT_EQ(locNorthPoint->GetTeam(), 1);
  // Without the match's points the wrappers find nothing.
  h->myGame->SetCommandPoints(nullptr);
  EXPECT_EQ(Run("cp.GetName()"),
            "CommandPointContainerException: The match has no CommandPoint with the name hash " + n + " any more.");
  EXPECT_EQ(Run("pp.Radius"),
            "CommandPointContainerException: The match has no PerimeterPoint with the name hash " + g + " any more.");
  EXPECT_EQ(Run("check(len(cpc) == 0)"), "ok");
}

// The agent wrapper is made from an id and not from a unit pointer, and its answers are compared
// with the unit's own values. Slot 8 shows as owner id 9.
TEST_F(ZavgPythonWrappersTest, AnAgentOfAUnitReadsTheUnitAndTakesOnlyABoolForItsLineOfSight)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 8, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  locUnit->SetBodyHeading(0.75f);
  Name("a", ZAVG_KPyWrappers::CreateAgent(locUnit->GetId()));
  const int locTeam = locUnit->GetTeam();
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"check(a.GetAgentID() == " + std::to_string(locUnit->GetId()) + ")", "ok"},
    {"check(a.GetHealth() == 100)", "ok"},
    {"check(abs(a.Heading - 0.75) < 1e-6)", "ok"},
    {"check(a.Owner.Id == 9)", "ok"},
    {"check(a.IsAlly(" + std::to_string(locTeam) + ") and not a.IsEnemy(" + std::to_string(locTeam) + "))", "ok"},
    {"a.IsEnemy('red')", "TypeError: IsEnemy needs a team id to compare with. Got a str instead."},
    {"a.IsAlly(2.0)", "TypeError: IsAlly needs an agent, a player or a team id to compare with. Got a float instead."},
    // The message names the value's type (its conversion letter was missing).
    {"a.LosDisabled = 1", "TypeError: Heading must be a bool. Not a int."},
    {"a.LosDisabled = True\ncheck(a.IsLosDisabled())", "ok"},
    {"a.Track(6)\na.UnTrack(2)", "ok"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  EXPECT_TRUE(locUnit->IsLosDisabled());
  // Track adds flags and UnTrack takes them away: 6 is binary 110, and removing 2 (010) leaves
  // 100, which is 4.
  EXPECT_EQ(locUnit->GetPythonTrackingFlags(), 4u);
  const int locId = locUnit->GetId();
  ASSERT_TRUE(h->myUnits->RemoveUnit((unsigned)locId, false));
  EXPECT_EQ(Run("a.GetHealth()"), "UnknownUnitException: No such unit ('" + std::to_string(locId) + "').");
}

// once() runs a single time before the first count so that objects created on first use are not
// taken for a leak. Then a thousand passes follow: one reference lost or gained per pass would
// give a drift of about 1000, far over the limit of 20 that leaves room for unrelated changes.
TEST_F(ZavgPythonWrappersTest, CallsAndRefusalsLeaveTheReferenceCountsAsTheyWere)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 0, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  Name("u", ZAVG_KPyWrappers::CreateUnit(locUnit));
  // Every kind of answer (True, False, None, new objects, exceptions) a
  // thousand times: a reference too many or too few on the shared objects
  // or the wrapper shows as a drift of about a thousand.
  const std::string locLoop =
    "import sys\n"
    "p = zavg.PlayerContainer()[1]\n"
    "def once():\n"
    "    u.HoldFire = True\n"
    "    u.HoldFire = False\n"
    "    u.Invulnerable\n"
    "    u.IsMoving()\n"
    "    u.Stop()\n"
    "    u.Position\n"
    "    u.Owner\n"
    "    u.SetTeam(u.Team)\n"
    "    u.GetKillerUnit()\n"
    "    p.Id\n"
    "    for bad in ('u.HoldFire = 1', 'u.Position = 3', 'zavg.UnitContainer()[600]', 'zavg.Player().Id'):\n"
    "        try:\n"
    "            exec(bad)\n"
    "        except Exception:\n"
    "            pass\n"
    "once()\n"
    "before = [sys.getrefcount(x) for x in (True, False, None, u, p, zavg.Unit, zavg.Player)]\n"
    "for i in range(1000):\n"
    "    once()\n"
    "after = [sys.getrefcount(x) for x in (True, False, None, u, p, zavg.Unit, zavg.Player)]\n"
    "drift = [b - a for a, b in zip(before, after)]\n"
    "check(all(abs(d) < 20 for d in drift), drift)\n";
  EXPECT_EQ(Run(locLoop), "ok");
}

// These accessors are called from C++, so a refusal is a null return together with a pending
// TypeError. The test has to clear that error itself before the next call into Python.
TEST_F(ZavgPythonWrappersTest, TheAccessorsRefuseWrappersOfAnotherType)
{
  if (!StartScripts())
    return;
  ZAR_Unit* locUnit = Make("tank", 0, 100.0f, 100.0f);
  ASSERT_NE(locUnit, nullptr);
  // These two wrappers are not passed to Name, so the test owns both references and releases them
  // at the end.
  PyObject* locPlayer = ZAVG_KPyWrappers::CreatePlayer(0);
  PyObject* locUnitWrapper = ZAVG_KPyWrappers::CreateUnit(locUnit);
  EXPECT_EQ(ZAVG_KPyWrappers::GetUnit(locPlayer), nullptr);
  ASSERT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
  PyErr_Clear();
  EXPECT_EQ(ZAVG_KPyWrappers::GetPlayer(locUnitWrapper), nullptr);
  ASSERT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
  PyErr_Clear();
  EXPECT_EQ(ZAVG_KPyWrappers::GetUnit(locUnitWrapper), locUnit);
  EXPECT_EQ(ZAVG_KPyWrappers::GetPlayer(locPlayer), h->Players().GetServerPlayer(0));
  EXPECT_FALSE(ZAVG_KPyWrappers::BindMover(locPlayer, nullptr));
  Py_DECREF(locPlayer);
  Py_DECREF(locUnitWrapper);
}

// The refused winners are tried first because the accepted call ends the game, and the state could
// no longer be compared after that.
TEST_F(ZavgPythonWrappersTest, GameOverTakesOnlyTheTwoSidesAndOnlyForTheMatchsMode)
{
  if (!StartScripts())
    return;
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  h->myGame->SetGameMode(&locMode);
  // Both objects are of the same script class, but only m is bound to the C++ mode. The other
  // shows that a script can't end the match through an object it made itself.
  ASSERT_EQ(Run("class Mode(zavg.GameModeBase):\n    pass\nm = Mode()\nother = Mode()"), "ok");
  // A borrowed reference: the namespace keeps the object, so nothing is released here.
  PyObject* locObject = PyDict_GetItemString(myGlobals, "m");
  ASSERT_TRUE(ZAVG_KPyWrappers::BindGameMode(locObject, &locMode));
  const int locState = locMode.GetState();
  for (const char* locWinner : {"2", "-1", "7"})
    EXPECT_EQ(Probe(std::string("m.GameOver(") + locWinner + ")"),
              std::string("ValueError: The winner of a game must be 0 or 1, not ") + locWinner + ".");
  EXPECT_EQ(locMode.GetState(), locState);
  EXPECT_FALSE(locMode.IsGameOver());
  EXPECT_EQ(Run("m.GameStatus = 'over'"), "TypeError: game status should be int");
  EXPECT_EQ(Probe("other.GameOver(0)").rfind("RuntimeError: This GameModeBase wraps no", 0), 0u);
  EXPECT_EQ(Probe("m.GameOver(1)"), "True");
  EXPECT_TRUE(locMode.IsGameOver());
  // Once the match's mode is another, the script's object acts on nothing.
  h->myGame->SetGameMode(nullptr);
  // The mode object itself still exists at this point, so the error comes from the game no longer
  // having it as its mode.
  EXPECT_EQ(Probe("m.GameStatus").rfind("RuntimeError:", 0), 0u);
}

TEST_F(ZavgPythonWrappersTest, AModesShownTimeAndGameLengthAreFiniteNumbers)
{
  if (!StartScripts())
    return;
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  h->myGame->SetGameMode(&locMode);
  ASSERT_EQ(Run("class Mode(zavg.GameModeBase):\n    pass\nm = Mode()"), "ok");
  ASSERT_TRUE(ZAVG_KPyWrappers::BindGameMode(PyDict_GetItemString(myGlobals, "m"), &locMode));
  // Both times take floats and refuse an int, a bool, a string, None or infinity. The values are
  // read back in the middle of the table, and the C++ checks below show that the refusals after
  // that point changed nothing.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"m.DisplayTime = 90.5", "ok"},
    {"m.MaxGameLength = 1800.0", "ok"},
    {"m.MaxGameLength = 1800", "TypeError: max game length should be a float"},
    {"check(m.DisplayTime == 90.5 and m.MaxGameLength == 1800.0)", "ok"},
    {"m.DisplayTime = 'soon'", "TypeError: Display time should be a float"},
    {"m.DisplayTime = True", "TypeError: Display time should be a float"},
    {"m.MaxGameLength = None", "TypeError: max game length should be a float"},
    {"m.MaxGameLength = float('inf')", "ValueError: A game mode's time must be finite."},
    {"m.GameStatus = 0", "ok"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Run(c.myCode), c.myResult) << c.myCode;
  EXPECT_FLOAT_EQ(locMode.GetFloatValue1(), 90.5f);
  EXPECT_FLOAT_EQ(locMode.GetGameLength(), 1800.0f);
  EXPECT_EQ(locMode.GetState(), 0);
  // locMode is a local variable and the game holds only a pointer to it, so the game must let go
  // of it before the test returns.
  h->myGame->SetGameMode(nullptr);
}

TEST_F(ZavgPythonWrappersTest, TheModesTickAndBalanceGoThroughTheModeToThePlayers)
{
  if (!StartScripts())
    return;
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  h->myGame->SetGameMode(&locMode);
  ASSERT_EQ(Run("class Mode(zavg.GameModeBase):\n    pass\nm = Mode()"), "ok");
  ASSERT_TRUE(ZAVG_KPyWrappers::BindGameMode(PyDict_GetItemString(myGlobals, "m"), &locMode));
  // Empties the harness's log first, so that the receivers counted below come from the two calls
  // that follow and not from setting up the mode.
  h->myLog.clear();
  EXPECT_EQ(Probe("m.UpdateTick(3, 4)"), "True");
  EXPECT_EQ(Probe("m.UpdateDominationBalance(0.25, 0.75)"), "True");
  EXPECT_FALSE(h->Receivers("UpdateTickSpeed").empty());
  // Both updates must go to the same set of players. The line above makes sure that set isn't
  // empty, since two empty lists would also be equal.
  EXPECT_EQ(h->Receivers("UpdateTickSpeed"), h->Receivers("UpdateBalanceFactor"));
  h->myGame->SetGameMode(nullptr);
}

namespace
{
  // A script mover that drives along +x at 10 a second once ordered.
  const char* const locDriver = "class Driver(zavg.MoverBase):\n"
                                "    def __init__(self, record, start):\n"
                                "        zavg.MoverBase.__init__(self)\n"
                                "        self.start = start\n"
                                "        self.ordered = None\n"
                                "        _kept.append(self)\n"
                                "    def NewMoveOrder(self, destination, waypoint, speed, backwards):\n"
                                "        self.ordered = (destination.X, destination.Z, speed, backwards)\n"
                                "        self.Destination = destination\n"
                                "    def Stop(self):\n"
                                "        return self.Position\n"
                                "    def UpdatePositionState(self, step):\n"
                                "        p = self.Position\n"
                                "        self.Position = Vector3(p.X + 10.0 * step, p.Y, p.Z)\n"
                                "%s";
  // Kept apart from the driver's text so that a test can leave this method out or put another in
  // its place.
  const char* const locHeading = "    def UpdateHeadingState(self, step):\n"
                                 "        self.Heading = 1.5\n";
}

// Adds navigation and a scripted unit type to the wrapper fixture. A test passes its script text
// through Movers to StartScripts before it calls Scripted, because making the unit is what loads
// the script's Driver class.
class ZavgPythonMoverTest : public ZavgPythonWrappersTest
{
protected:
  void SetUp() override
  {
    // The base part creates the harness, so it has to run before navigation can be built on it.
    ZavgPythonWrappersTest::SetUp();
    ASSERT_TRUE(h->BuildOpenNavigation());
  }

  std::string Movers(const char* someMoreMethods)
  {
    char locText[2048];
    // The extra methods replace the single %s at the end of the driver's text, so any other
    // percent sign added to that text would have to be doubled. The result is cut off at the
    // buffer's size, which limits how long the script may grow.
    snprintf(locText, sizeof(locText), locDriver, someMoreMethods);
    return locText;
  }

  // A unit of the scripted type: it makes its script mover itself.
  ZAR_Mover* Scripted(float anX, float aZ)
  {
    ZAR_Unit* locUnit = Make("scripted", 0, anX, aZ);
    return locUnit ? locUnit->GetMover() : nullptr;
  }

  // The first update runs at the present time, and each of the following ones comes after the
  // clock has moved by 0.1 s. Steps(m, 10) therefore makes eleven updates over about one second.
  void Steps(ZAR_Mover* aMover, int aCount)
  {
    aMover->ParasiteUpdate();
    for (int i = 0; i < aCount; ++i)
    {
      KI_Time::ourCurrentTime += 0.1f;
      aMover->ParasiteUpdate();
    }
  }

};

// Follows one order through the whole chain: the C++ call reaches the script's NewMoveOrder, the
// script sets its own position step by step, and the unit moves with it.
TEST_F(ZavgPythonMoverTest, AScriptSettingItsPositionMovesTheUnit)
{
  if (!StartScripts(Movers(locHeading)))
    return;
  ZAR_Mover* m = Scripted(100.0f, 100.0f);
  ASSERT_NE(m, nullptr);
  ZAR_Unit* locUnit = m->GetHost();
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 100.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // The order reached the script with the record's speed.
  ASSERT_EQ(Run("import zavgtestmovers"), "ok");
  // _kept[0] is the mover that stored itself in its constructor. The tuple holds x, z and the
  // speed, and leaves out the backwards flag.
  EXPECT_EQ(Probe("zavgtestmovers._kept[0].ordered[0:3]"), "(200.0, 100.0, 10.0)");
  Steps(m, 10);
  // One second at 10 along +x (the steps are 0.016 s; the clock's float sum is close to 1 s).
  EXPECT_NEAR(locUnit->GetPosition().x, 110.0f, 0.2f);
  EXPECT_FLOAT_EQ(locUnit->GetPosition().z, 100.0f);
  EXPECT_EQ(Probe("zavgtestmovers._kept[0].Destination.X"), "200.0");
  // The wrapper the script keeps goes with the mover.
  ASSERT_TRUE(h->myUnits->RemoveUnit(locUnit->GetId(), false));
  // The script's _kept list still holds the object after the unit has gone, so the call must find
  // it unbound and raise.
  EXPECT_EQ(Probe("zavgtestmovers._kept[0].GetPosition()").rfind("RuntimeError: This MoverBase wraps no", 0), 0u);
}

TEST_F(ZavgPythonMoverTest, AMissingMethodIsReportedOnceAtCreationAndNeverCalled)
{
  if (!StartScripts(Movers("")))
    return;
  // The capture starts before the unit is made because the report is written while the mover is
  // created.
  ZavDebugCapture locLog;
  ZAR_Mover* m = Scripted(100.0f, 100.0f);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 100.0f), 100.0f, 0.0f, 0.0f, false, -1));
  Steps(m, 10);
  int locReports = 0;
  for (const std::string& locLine : locLog.Debug())
    if (locLine.find(">>UpdateHeadingState<<") != std::string::npos)
    {
      ++locReports;
      EXPECT_NE(locLine.find("Failed to create python mover. The given class Driver in module zavgtestmovers is "
                             "missing the mandatory >>UpdateHeadingState<< method"),
                std::string::npos)
        << locLine;
    }
  // Exactly one, although eleven updates followed the creation, so the steps themselves didn't
  // report or call the absent method.
  EXPECT_EQ(locReports, 1);
  for (const char* locOther : {">>NewMoveOrder<<", ">>Stop<<", ">>UpdatePositionState<<"})
    for (const std::string& locLine : locLog.Debug())
      EXPECT_EQ(locLine.find(locOther), std::string::npos) << locLine;
  // The other three still work: the unit drove.
  EXPECT_NEAR(m->GetHost()->GetPosition().x, 110.0f, 0.2f);
}

TEST_F(ZavgPythonMoverTest, AStepThatRaisesLeavesTheUnitInPlaceAndIsReportedEachStep)
{
  // The text first completes Driver with a heading method, then derives Raising from it and binds
  // the name Driver to the new class, so the server's lookup by name finds the raising one.
  // UpdatePositionState sets a far position before it raises, which shows whether a half-done step
  // reaches the unit.
  const char* const locRaising = "    def UpdateHeadingState(self, step):\n"
                                 "        pass\n"
                                 "class Raising(Driver):\n"
                                 "    def UpdatePositionState(self, step):\n"
                                 "        self.Position = Vector3(500.0, 0.0, 500.0)\n"
                                 "        raise ValueError('no road here')\n"
                                 "    def Stop(self):\n"
                                 "        raise ValueError('no brakes')\n"
                                 "Driver = Raising\n";
  if (!StartScripts(Movers(locRaising)))
    return;
  ZAR_Mover* m = Scripted(100.0f, 100.0f);
  ASSERT_NE(m, nullptr);
  ZAR_Unit* locUnit = m->GetHost();
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 100.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // Started after the order was given, so only what the steps and Stop report is captured.
  ZavDebugCapture locLog;
  Steps(m, 3);
  EXPECT_FLOAT_EQ(locUnit->GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(locUnit->GetPosition().z, 100.0f);
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("no road here"), std::string::npos);
  // Counts single reports and not just their presence: 0.3 s in steps of 0.016 s is 18.75, so at
  // least 18 whole steps must each have written one.
  int locReports = 0;
  for (const std::string& locLine : locLog.Errors())
    locReports += locLine.find("no road here") != std::string::npos;
  // Three ticks of 0.1 s in fixed steps of 0.016 s: one report a step.
  EXPECT_GE(locReports, 3 * 6);
  // A Stop that raises stops where the unit is.
  EXPECT_FALSE(PyErr_Occurred());
  // The script's Stop gives no position because it raises, so the answer has to be the unit's own
  // place with a speed of zero.
  const KC_Vector3f locStop = m->GetUnitMover()->Stop();
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("no brakes"), std::string::npos);
  EXPECT_FLOAT_EQ(locStop.x, 100.0f);
  EXPECT_FLOAT_EQ(locStop.z, 100.0f);
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetCurrentSpeed(), 0.0f);
}

// Covers two ways for the class lookup to fail: a Driver that is no MoverBase, and a module with
// no Driver in it. Both must give no mover and leave no Python error pending for the next call.
TEST_F(ZavgPythonMoverTest, AClassNotDerivedFromMoverBaseOrMissingMakesNoMover)
{
  if (!StartScripts("class Driver(object):\n    def __init__(self, record, start):\n        pass\n"))
    return;
  ZavDebugCapture locLog;
  EXPECT_EQ(Scripted(100.0f, 100.0f), nullptr);
  EXPECT_FALSE(PyErr_Occurred());
  // The module is dropped from the cache before its file is rewritten, so the next unit imports
  // the new text, which defines only x. The path is a raw string so that backslashes in it are not
  // read as escapes.
  EXPECT_EQ(Run("import sys\nsys.modules.pop('zavgtestmovers')\n"
                "open(r'" + h->myDir.File("scripts/zavgtestmovers.py") + "', 'w').write('x = 1\\n')"),
            "ok");
  EXPECT_EQ(Scripted(120.0f, 100.0f), nullptr);
  EXPECT_FALSE(PyErr_Occurred());
}

// Each call is checked on two sides, the message the player received and the support state the
// server keeps, since the two can go apart when the player's side refuses.
TEST_F(ZavgPythonWrappersTest, APlayersSupportWeaponsJoinAndLeaveItsMenuByName)
{
  if (!StartScripts())
    return;
  Name("p", ZAVG_KPyWrappers::CreatePlayer(3));
  const uint32_t locSmoke = KC_Adler32Hash("smoke"), locFlare = KC_Adler32Hash("flare");
  ZAR_Support& locSupport = h->Players().GetServerPlayer(3)->GetSupport();
  EXPECT_EQ(Probe("p.AddSupportWeapon('smoke')"), "True");
  EXPECT_EQ(Probe("p.AddSupportWeapon('flare')"), "True");
  EXPECT_EQ(h->At(3).ValuesOf("AddSupportThing"),
            (std::vector<std::string>{std::to_string(locSmoke), std::to_string(locFlare)}));
  EXPECT_NE(locSupport.FindSupportThingState(locSmoke), nullptr);
  // The menu's refusal is False; the server's aids stay as they were.
  h->At(3).myFailing.insert("AddSupportThing");
  EXPECT_EQ(Probe("p.AddSupportWeapon('mortar')"), "False");
  // Still the two entries for smoke and flare: the refused "mortar" was not added. Removing smoke
  // afterwards leaves one, and the clear leaves none.
  EXPECT_EQ(locSupport.GetNumStates(), 2);
  EXPECT_EQ(Probe("p.RemoveSupportWeapon('smoke')"), "True");
  EXPECT_EQ(h->At(3).ValuesOf("RemoveSupportThing"), std::vector<std::string>{std::to_string(locSmoke)});
  EXPECT_EQ(locSupport.FindSupportThingState(locSmoke), nullptr);
  EXPECT_EQ(Probe("p.ClearSupportWeapons(1)").rfind("TypeError", 0), 0u);
  EXPECT_EQ(Probe("p.AddSupportWeapon(5)").rfind("TypeError", 0), 0u);
  EXPECT_EQ(Probe("p.ClearSupportWeapons()"), "True");
  // One message, although the clear was called twice: the call with a surplus argument was refused
  // before anything was sent.
  EXPECT_EQ(h->At(3).Count("RemoveAllSupportThings"), 1);
  EXPECT_EQ(locSupport.GetNumStates(), 0);
  EXPECT_EQ(Probe("zavg.Player().ClearSupportWeapons()"),
            "RuntimeError: This Player wraps no server object: only the server makes usable ones.");
}

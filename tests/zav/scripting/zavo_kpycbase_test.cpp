// The data wrappers and the common functions that touch files: Zek members
// read as the independent Zek reader wrote them, read-only wrappers, and
// debug dumps that stay in their folder.
#include "zav_scriptfixture.h"

#include "kc_systempaths.h"
#include "zavo_pythonc.h"

#include <cstdio>
#include <sys/stat.h>

TEST_F(ZavScriptTest, ZekMembersReadAsTheZekReaderWroteThem)
{
  // The values are text in the source and are read back by type: "250" as 250, "TRUE" as True,
  // "-2" as -2.0. Member order matters as well, since the script asks for members by index.
  WriteFile("data/unit.json",
            R"([{"type": "UnitType", "name": "myUnit", "members": [
                 {"type": "int", "name": "myHealth", "value": "250"},
                 {"type": "float", "name": "mySpeed", "value": "3.5"},
                 {"type": "bool", "name": "myFlying", "value": "TRUE"},
                 {"type": "Position", "name": "myPosition", "members": [
                   {"type": "float", "name": "myX", "value": "1.5"},
                   {"type": "float", "name": "myY", "value": "-2"},
                   {"type": "float", "name": "myZ", "value": "8.25"}]}]}])");
  const std::string locHere = ZAV_SOURCE_FILE;
  // Cutting at the last "/tests/" leaves the project's root: "/w/tests/zav/scripting/a.cpp"
  // becomes "/w", to which the reader's path is added.
  const std::string locReader = locHere.substr(0, locHere.rfind("/tests/")) + "/tests/framework/kcommon2/velm/zek_reader.py";
  int locStatus = -1;
  // The paths in the command are relative, so they resolve in the test's working folder. The
  // status starts at -1, so the assertion holds only if the command really reported 0.
  ZavRunCommand("/usr/bin/python3 " + locReader + " write data/unit.zek data/unit.json", &locStatus);
  ASSERT_EQ(locStatus, 0);
  Start();
  // The script's signed() folds zlib's unsigned Adler-32 into a signed 32-bit number, as the
  // wrappers give hashes: from 2^31 up, 2^32 is taken off. 'myFlying' gives 3809 * 65536 + 848 =
  // 249627472 and stays as it is. Indices count from 0, so GetMember(1) is mySpeed.
  // GetValueVector3 reads the member myPosition, which the unit has and the root lacks. In
  // expect_raise a message of None checks the exception's type alone, and an action that raises
  // nothing fails the run.
  EXPECT_TRUE(Run(R"(
import zlib
from zav.common import Zek, UnknownZekMemberException
root = Zek('data/unit.zek')
unit = root.myUnit
def signed(text):
    value = zlib.adler32(text.encode())
    return value - (1 << 32) if value >= 1 << 31 else value
checks = [
    (unit.myHealth.GetValueInt(), 250),
    (unit.GetMember('myHealth').GetValue(), unit.myHealth.GetValue()),
    (unit.GetMemberValueInt('myHealth'), 250),
    (unit.GetMemberValueFloat('mySpeed'), 3.5),
    (unit.GetMemberValueBool('myFlying'), True),
    (unit.myHealth.Name, signed('myHealth')),
    (unit.Type, signed('UnitType')),
    (unit.IsNamed('myUnit'), True),
    (unit.GetNumMembers(1), 4),
    (unit.GetMember(1).GetValueFloat(), 3.5),
    (unit.GetMemberHashed(signed('myFlying')).GetValueBool(), True),
    ([unit.GetValueVector3().X, unit.GetValueVector3().Y, unit.GetValueVector3().Z], [1.5, -2.0, 8.25]),
]
for got, wanted in checks:
    if got != wanted:
        raise ValueError('%r != %r' % (got, wanted))
def expect_raise(kind, message, action):
    try:
        action()
    except kind as error:
        if message is not None and str(error) != message:
            raise ValueError(str(error))
        return
    raise ValueError('nothing raised: %s' % message)
def write_name(): unit.Name = 5
expect_raise(RuntimeError, 'Zek objects are Read-Only!', write_name)
expect_raise(UnknownZekMemberException, 'Zek object have no member named myArmour', lambda: unit.myArmour)
expect_raise(UnknownZekMemberException, 'Zek.GetMember found no member named nope', lambda: unit.GetMember('nope'))
expect_raise(UnknownZekMemberException, 'Zek.GetMember found no member at index 9', lambda: unit.GetMember(9))
expect_raise(UnknownZekMemberException, 'Zek.GetMember need a member name or index', lambda: unit.GetMember())
expect_raise(UnknownZekMemberException, 'This Zek have no myPosition member', lambda: root.GetValueVector3())
expect_raise(UnknownZekMemberException, None, lambda: unit.GetMember('x' * 256))
expect_raise(UnknownZekMemberException, None, lambda: Zek('data/missing.zek'))
expect_raise(UnknownZekMemberException, None, lambda: Zek('../unit.zek'))
expect_raise(UnknownZekMemberException, None, lambda: Zek('/tmp/unit.zek'))
expect_raise(UnknownZekMemberException, 'This Zek object holds no data', lambda: Zek.__new__(Zek).GetValue())
expect_raise(TypeError, None, lambda: unit.GetMember(1.5))
if not issubclass(UnknownZekMemberException, Exception): raise ValueError('base')
)")) << ZAVO_PythonC::GetLastErrorReport();
}

TEST_F(ZavScriptTest, DumpsGoOnlyIntoTheDebugFolder)
{
  Start();
  KC_String locDebug;
  // The script names just 'a.txt'; the file is expected below "Debug" in the user's documents
  // path.
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locDebug, "Debug/a.txt"));
  // A file left by an earlier run could satisfy the read below without any dump having been
  // written.
  remove(locDebug.GetString());
  EXPECT_TRUE(Run("import zav.common\nif zav.common.DumpToFile('a.txt', 'hi') is not True: raise ValueError"));
  // The dump ends with a zero byte, so 'hi' makes three bytes. The length is given because a
  // string built from the literal alone would stop before that zero.
  EXPECT_EQ(ZavReadFile(locDebug.GetString()), std::string("hi\0", 3));
  // This is where "../b.txt" would land, one folder above "Debug". It is removed first so that
  // finding it later can only mean that a dump escaped.
  KC_String locOutside;
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locOutside, "b.txt"));
  remove(locOutside.GetString());
  // The names cover both kinds of slash, a subfolder, an absolute path, the bare parent folder and
  // an empty name.
  for (const char* locName : {"../b.txt", "..\\b.txt", "sub/b.txt", "/tmp/b.txt", "..", ""})
  {
    SCOPED_TRACE(locName);
    // The raw string keeps the backslash of "..\b.txt"; in a plain Python string "\b" would turn
    // into a backspace and another name would be tested.
    EXPECT_FALSE(Run(std::string("import zav.common\nzav.common.DumpToFile(") + "r'" + locName + "', 'no')"));
    EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("ValueError"), std::string::npos);
  }
  struct stat locInfo;
  EXPECT_NE(stat(locOutside.GetString(), &locInfo), 0);
  remove(locDebug.GetString());
}

TEST_F(ZavScriptTest, ModuleTreeHoldsTheCommonModulesAndConstants)
{
  Start();
  // PI is the 32-bit float value widened to a double, so it differs from Python's math.pi and is
  // compared exactly. The "is" checks make sure that the attribute path and sys.modules lead to
  // one and the same module object. In the last two blocks the ValueError is not caught by "except
  // RuntimeError", so a call that wrongly succeeds fails the run.
  EXPECT_TRUE(Run(R"(
import sys, zav, zav.common, zav.common.math, base
if zav.MAX_UNITS != 512: raise ValueError('MAX_UNITS')
if zav.common.math.PI != 3.1415927410125732: raise ValueError('PI')
if (zav.common.math.X_AXIS, zav.common.math.Y_AXIS, zav.common.math.Z_AXIS) != (0, 1, 2): raise ValueError('axes')
if zav.common is not sys.modules['zav.common'] or zav.common.math is not sys.modules['zav.common.math']: raise ValueError('tree')
if base.StringToInt('abc') != zav.common.StringToInt('abc'): raise ValueError('base')
if sys.stdout is not zav.common or sys.stderr is not zav.common: raise ValueError('streams')
if zav.__doc__ != 'The trunk of the Zav data tree.': raise ValueError('doc')
# A SupportWeapon a script makes holds no tactical aid.
try:
    zav.common.SupportWeapon().GetGuiName()
    raise ValueError('empty SupportWeapon used')
except RuntimeError:
    pass
try:
    zav.common.GetY(1.0, 2.0)
    raise ValueError('GetY without a map')
except RuntimeError:
    pass
)")) << ZAVO_PythonC::GetLastErrorReport();
}

// The math and common wrappers seen from a script: a script of checks runs
// in the host, and numpy recomputes the matrix results it records.
#include "zav_scriptfixture.h"

#include "zavo_pythonc.h"

TEST_F(ZavScriptTest, MathWrappersBehaveAsScriptsExpectAndAgreeWithNumpy)
{
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locFolder = locHere.substr(0, locHere.rfind('/'));
  // The host script lies beside this test's source and is copied into the script folder, where the
  // embedded interpreter can import it.
  WriteFile("scripts/math_host.py", ZavReadFile(locFolder + "/math_host.py"));
  Start();
  ASSERT_TRUE(Run("import math_host")) << ZAVO_PythonC::GetLastErrorReport();
  int locStatus = -1;
  // The oracle runs in a separate system interpreter and reads the results file from the working
  // folder. Its error output is joined to the normal one, so a failure shows its reason.
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 " + locFolder + "/math_oracle.py " + myFolder.File("results.json") + " 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
}

TEST_F(ZavScriptTest, ManyWrapperCallsLeaveNoObjectsBehind)
{
  Start();
  // The first work() fills caches, and only the growth over the second is judged. One block lost
  // per round would add 100000, far above the limit of 1000. The attempt at v * 2 swallows a
  // TypeError, so the refused operation is measured along with the others.
  EXPECT_TRUE(Run(R"(
import gc, sys
import zav.common as common
from zav.common.math import Vector2, Vector3, Matrix33
def work():
    for i in range(100000):
        v = Vector3(1.0, 2.0, 3.0) + Vector2(1.0, 2.0)
        v *= 2.0
        v = v.GetNormalized().Cross(Vector3(0.0, 1.0, 0.0))
        # A row view keeps its matrix alive.
        row = Matrix33(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0)[1]
        row.X = 5.0
        m = Matrix33(row, row, row).Transpose() * Matrix33()
        text = str(v) + str(m)
        common.StringToInt(text)
        try:
            v * 2
        except TypeError:
            pass
work()
gc.collect()
before = sys.getallocatedblocks()
work()
gc.collect()
grown = sys.getallocatedblocks() - before
if grown > 1000:
    raise ValueError('%d blocks more' % grown)
)")) << ZAVO_PythonC::GetLastErrorReport();
}

// The math and common wrappers seen from a script: a script of checks runs
// in the host, and numpy recomputes the matrix results it records.
#include "zav_scriptfixture.h"

#include "zavo_pythonc.h"

TEST_F(ZavScriptTest, MathWrappersBehaveAsScriptsExpectAndAgreeWithNumpy)
{
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locFolder = locHere.substr(0, locHere.rfind('/'));
  WriteFile("scripts/math_host.py", ZavReadFile(locFolder + "/math_host.py"));
  Start();
  ASSERT_TRUE(Run("import math_host")) << ZAVO_PythonC::GetLastErrorReport();
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 " + locFolder + "/math_oracle.py " + myFolder.File("results.json") + " 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
}

// The game-events notices' client functions run in the map's client script
// while it runs: by name, with the objective's key as the one argument when
// asked; a missing function fails; without a client script nothing is bound.
#include "zav_scriptfixture.h"

#include "zavo_pythonc.h"
#include "zavp_gameeventshandler.h"
#include "zavp_gameeventsscripts.h"
#include "zavp_python.h"

#include <Python.h>

TEST_F(ZavScriptTest, NoticeClickFunctionsRunInTheClientScriptWhileItRuns)
{
  WriteFile("scripts/client.py", R"(
calls = []
def OnNotice():
    calls.append('notice')
def OnObjective(key):
    calls.append(('objective', key))
)");
  Start();
  auto& locHook = ZAVP_GameEventsHandler::ourScriptLink.myCallClientFunction;
  locHook = nullptr;
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ASSERT_EQ(locHook, &ZAVP_CallGameEventsClientFunction);
  EXPECT_TRUE(locHook("OnNotice", false, 0));
  EXPECT_TRUE(locHook("OnObjective", true, 500));
  EXPECT_FALSE(locHook("Nothing", false, 0));
  EXPECT_TRUE(Run("import client\n"
                  "if client.calls != ['notice', ('objective', 500)]:\n"
                  "    raise ValueError(repr(client.calls))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  ZAVP_Python::StopClient();
  EXPECT_EQ(locHook, nullptr);
  EXPECT_FALSE(ZAVP_CallGameEventsClientFunction("OnNotice", false, 0));
}

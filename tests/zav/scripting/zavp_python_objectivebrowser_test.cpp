// The objective browser's script hooks on the client binding: with a client
// script running, closing the browser calls the script function the game
// data names (the script logs its calls), a missing function is reported,
// and the hook goes with the binding.
#include "zav_scriptfixture.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "syco_testsupport.h"
#include "syp_objectivebrowserhandler.h"
#include "zavo_pythonc.h"
#include "zavp_python.h"
#include "zek.h"

#include <memory>
#include <string>

namespace
{
  // Widgets are addressed by the Adler-32 hash of their name cast to int; OpenAndClose hashes the
  // page's name the same way, so a name must be spelled here exactly as the handler's page spells
  // it.
  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  // A browser page with its seven widgets on a manager of its own, reading
  // its closing function's name from aFunction's game data.
  struct Browser
  {
    Browser(const std::string& aFolder, const std::string& aFunction)
    {
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      KG_Gui* g = KG_Gui::CreateForManager("ObjectiveBrowser", myManager.get(), 8);
      for (const char* n : {"myMultiColumn_PrimaryObjectives", "myMultiColumn_SecondaryObjectives"})
        g->AddWidget(new KG_MultiColumnTextList(g, Id(n)));
      g->AddWidget(new KG_TextList(g, Id("myTextList_ObjectiveDetails")));
      for (const char* n : {"myButton_PreviousObjective", "myButton_NextObjective", "myButton_ViewMegaMap"})
        g->AddWidget(new KG_Button(g, Id(n)));
      g->AddWidget(new KG_Widget(g, Id("myPlate_RenderingArea")));
      myManager->AddGui(g);
      // The type file declares the one text member and the data file that includes it fills it in,
      // so for BrowserClosed the handler reads "BrowserClosed" as the function to call.
      const std::string locTypes = aFolder + "/browser.velmtype";
      SycoWriteTextFile(locTypes, "CLASS Info\n{\n\tTEXT myObjectiveBrowserClosedPythonClientFunction\n}\n"
                                  "CLASS Root\n{\n\tInfo myObjectiveGuiInfo\n}\n");
      const std::string locZek = SycoMakeZek(aFolder, "browser",
                                             "INCLUDE " + locTypes + "\nRoot myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n"
                                             "\t\tmyObjectiveBrowserClosedPythonClientFunction " + aFunction +
                                               "\n\t}\n}\n");
      myData.reset(Zek::Create(locZek.c_str(), false));
      myHandler = std::make_unique<SYP_ObjectiveBrowserHandler>(myManager.get(), "ObjectiveBrowser", nullptr, nullptr);
      // A data file that failed to load hands the handler a null member; the first test therefore
      // asserts myData on its own, so that a loading failure shows up as such.
      myHandler->ReadSettings(myData ? myData->GetMember("myRoot", 0) : nullptr);
    }
    bool OpenAndClose()
    {
      const int p = Id("ObjectiveBrowser");
      // True needs both steps: the page is closed only if it was really opened, since the && stops
      // at the first failure.
      return myManager->ActivateGui(p, KG_NOTAGUI) && myManager->DeactivateGui(p);
    }
    // Members are destroyed from the bottom up: the handler goes before the manager it points to,
    // and the manager before its factory. Reordering them would leave raw pointers to dead
    // objects.
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_ObjectiveBrowserHandler> myHandler;
  };
}

TEST_F(ZavScriptTest, ClosingTheObjectiveBrowserCallsTheClientFunctionTheDataNames)
{
  WriteFile("scripts/client.py", "calls = []\ndef BrowserClosed():\n    calls.append('closed')\n");
  Start();
  // A module left in sys.modules would be returned by the next import without reading the file, so
  // it is dropped before StartClient; the None default makes that harmless when there is none.
  ASSERT_TRUE(Run("import sys\nsys.modules.pop('client', None)\n"));
  ASSERT_NE(ZAVP_Python::StartClient(), nullptr) << ZAVO_PythonC::GetLastErrorReport();
  ASSERT_NE(SYP_ObjectiveBrowserHandler::ourServices.myCallClientFunction, nullptr);
  {
    Browser locBrowser(myFolder.Path(), "BrowserClosed");
    ASSERT_NE(locBrowser.myData, nullptr);
    // Opened and closed twice, so that the call is seen to come once per closing and not just the
    // first time.
    ASSERT_TRUE(locBrowser.OpenAndClose());
    ASSERT_TRUE(locBrowser.OpenAndClose());
  }
  EXPECT_TRUE(Run("import client\nif client.calls != ['closed', 'closed']: raise ValueError(repr(client.calls))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // Emptied so that the search below can only match what the second browser reports.
  myErrors.myText.clear();
  {
    Browser locBrowser(myFolder.Path(), "NoSuchFunction");
    // The missing function does not stop the page from closing: DeactivateGui still answers true
    // and the failure shows only in the log.
    ASSERT_TRUE(locBrowser.OpenAndClose());
  }
  EXPECT_NE(myErrors.myText.find("Invalid on objective browser close python client function name NoSuchFunction"),
            std::string::npos)
    << myErrors.myText;
  ZAVP_Python::StopClient();
  EXPECT_EQ(SYP_ObjectiveBrowserHandler::ourServices.myCallClientFunction, nullptr);
}

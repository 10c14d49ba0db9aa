// The editor started headless for the command tests, as the shell starts it
// (problem handler, facade on a null window, settings, command manager,
// options), with every editor event recorded, and a compiled Velm document
// of the test's own in the working folder.
#pragma once

#include "commandmanager.h"
#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "kc_imagefactory.h"
#include "kc_string.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "../core/zaved_facadefixture.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class ZavedCommandEventLog : public ZavedEventSubscriber
{
public:
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
  {
    myEvents.emplace_back(int(anEvent), anArgument);
    // The clipboard text lives only while the event is posted.
    if (anEvent == ZE_COPY_TEXT_TO_CLIPBOARD)
      myClipboard.push_back(reinterpret_cast<const KC_String*>(anArgument)->GetString());
    return true;
  }
  int Count(int anEvent) const
  {
    int n = 0;
    for (const auto& e : myEvents)
      n += e.first == anEvent;
    return n;
  }
  int Count(int anEvent, intptr_t anArgument) const
  {
    int n = 0;
    for (const auto& e : myEvents)
      n += e.first == anEvent && e.second == anArgument;
    return n;
  }
  std::vector<std::pair<int, intptr_t>> myEvents;
  std::vector<std::string> myClipboard;
};

struct ZavedCommandDriver
{
  ZavedCommandDriver()
  {
    static int ourCounter = 0;
    myRegistryPath = "SOFTWARE\\Korvane\\ZAVEdCmdTest" + std::to_string(getpid()) + "_" + std::to_string(++ourCounter);
    myImageFactoryFlag = KC_ImageFactory::Create();
    EXPECT_TRUE(ZavedProblemHandler::Create());
    myBuiltFlag = myFixture.Build(ZavedFacadeFixture::Options());
  }
  ~ZavedCommandDriver()
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->Unsubscribe(&myEvents);
    EDC_SettingsManager::Destroy();
    ZavedProblemHandler::Destroy();
    ZavedFacade::Destroy();
    if (myImageFactoryFlag)
      KC_ImageFactory::Destroy();
  }
  bool Start()
  {
    if (!myBuiltFlag || !ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myFixture.myDir.Path().c_str()))
      return false;
    ZavedFacade* f = ZavedFacade::GetInstance();
    for (int e = 0; e < ZE_NUM_EVENTS; ++e)
      f->Subscribe(ZavedEventType(e), &myEvents);
    ZavedConfig* c = ZavedConfig::GetInstance();
    if (!EDC_SettingsManager::Create(myRegistryPath.c_str(), c->GetToolsAndCommands(), c->GetDefaultOptions(), nullptr))
      return false;
    if (!f->CreateCommandManager())
      return false;
    f->LoadOptions();
    myEvents.myEvents.clear();
    return true;
  }
  // Compiles "<aName>.velmtype" and "<aName>.velm" of these texts in the
  // working folder.
  bool Compile(const char* aName, const std::string& aTypes, const std::string& aDocument)
  {
    const std::string locBase = myFixture.myDir.Path() + "/" + aName;
    ZavedFacadeFixture::Write(locBase + ".velmtype", aTypes);
    ZavedFacadeFixture::Write(locBase + ".velm", "INCLUDE " + locBase + ".velmtype\n\n" + aDocument);
    return VelmCompiler::Compile(mySpace, (locBase + ".velm").c_str(), &myTypes, nullptr);
  }
  VelmType* Find(const char* aName) { return mySpace.FindInstance(aName, true); }
  bool HasProblem(int anOperation, int aReason) const
  {
    for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
      if (p->myOperation == anOperation && p->myReason == aReason)
        return true;
    return false;
  }
  CommandManager* Manager() const { return ZavedFacade::GetInstance()->GetCommandManager(); }
  // Runs command aNumber through the history as a menu entry does.
  bool Run(int aNumber) { return Manager()->Add(Manager()->GetCommand(aNumber), 1); }

  ZavedFacadeFixture myFixture;
  std::string myRegistryPath;
  ZavedCommandEventLog myEvents;
  VelmNameSpace mySpace;
  VelmTypeManager myTypes;
  bool myBuiltFlag = false;
  bool myImageFactoryFlag = false;
};

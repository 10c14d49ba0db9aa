// What the GUI runtime's tests share: a scripted input device, a handler that
// records what its page reports, GUI data documents written as Velm text and
// compiled to Zek, a skin file with plates of known prefabs, and the frame
// clock set by the test.
#pragma once

#include "kg_device.h"
#include "kg_event.h"
#include "kg_handler.h"
#include "kg_testsupport.h"
#include "kg_tooltip.h"

#include <functional>
#include <string>
#include <vector>

// A device the test moves and clicks, frame by frame.
class KG_ScriptedDevice : public KG_Device
{
public:
  KG_ScriptedDevice() : myInfoTip(this) {}
  ~KG_ScriptedDevice() override { delete myToolTip; }

  void Draw() override
  {
    if (myToolTip)
      myToolTip->Draw();
  }
  unsigned GetNumButtons() const override { return myButtonCount; }
  bool IsButtonDown(unsigned i) const override { return i < 5 && myDown[i]; }
  bool WasButtonPressed(unsigned i) const override { return i < 5 && myPressed[i]; }
  bool WasButtonReleased(unsigned i) const override { return i < 5 && myReleased[i]; }
  int GetWheel() const override { return 0; }
  float GetX() const override { return myX; }
  float GetY() const override { return myY; }
  void ShowToolTip(const KC_LocChar* aText) override;
  void HideToolTip() override;
  KG_InfoTip* GetInfoTip() override { return &myInfoTip; }
  void Update() override
  {
    if (myToolTip)
      myToolTip->Update();
  }

  void MoveTo(float x, float y)
  {
    myX = x;
    myY = y;
  }
  // The next frame: button i goes down (held from then on) or up.
  void Press(unsigned i);
  void Release(unsigned i);
  // A frame with no button changes.
  void Still();

  float myX = 0.0f;
  float myY = 0.0f;
  unsigned myButtonCount = 2;
  bool myDown[5] = {};
  bool myPressed[5] = {};
  bool myReleased[5] = {};
  int myShows = 0;
  int myHides = 0;
  std::u16string myLastTip;
  KG_InfoTip myInfoTip;
  KG_ToolTip* myToolTip = nullptr;
};

// A handler that records every event its page passes on.
class KG_RecordingHandler : public KG_Handler
{
public:
  struct Seen
  {
    int myWidgetId;
    uint32_t myFlags;
  };
  KG_RecordingHandler(KG_Manager* aManager, const char* aName) : KG_Handler(aManager, aName) {}
  bool Activate() override
  {
    ++myActivations;
    return myActivateAnswer;
  }
  bool Deactivate() override
  {
    ++myDeactivations;
    return myDeactivateAnswer;
  }
  bool HandleEvent(KG_Event* anEvent) override
  {
    myEvents.push_back({anEvent->myWidgetId, anEvent->myFlags});
    return myOnEvent ? myOnEvent(anEvent) : myEventAnswer;
  }
  bool SetupContextMenu(KG_ContextMenu* aMenu) override { return mySetupMenu ? mySetupMenu(aMenu) : true; }
  void OnContextMenuItem(KG_ContextMenu*, int anItem) override { myChosenItems.push_back(anItem); }
  void OnReload() override { ++myReloads; }
  bool Update() override
  {
    ++myUpdates;
    return myUpdateAnswer;
  }

  std::vector<Seen> myEvents;
  std::vector<int> myChosenItems;
  std::function<bool(KG_Event*)> myOnEvent;
  std::function<bool(KG_ContextMenu*)> mySetupMenu;
  bool myActivateAnswer = true;
  bool myDeactivateAnswer = true;
  bool myEventAnswer = true;
  int myActivations = 0;
  int myDeactivations = 0;
  int myReloads = 0;
  int myUpdates = 0;
  bool myUpdateAnswer = true;
};

namespace kgtest
{
  // A plate of a GUI document: design rectangle and optional extra members
  // (Velm lines).
  struct Plate
  {
    std::string myName;
    float myX, myY, myWidth, myHeight;
    std::string myExtra;
    std::string myType = "SYP_Plate";
  };
  struct Page
  {
    std::string myMember;
    std::string myName;
    std::vector<Plate> myPlates;
    std::string myScript;  // empty: no animation script
  };
  // The Velm text of a GUI document over the skin file "skin.zek".
  std::string GuiVelm(const std::vector<Page>& somePages);
  // Writes the types and aVelm into aFolder and compiles it to aName.zek;
  // the path of the Zek file, or "" when the compile failed.
  std::string CompileGui(const std::string& aFolder, const std::string& aName, const std::string& aVelm);
  // A skin file "skin.zek" with a white 256 x 128 texture, the prefabs
  // "Frame", "Solid", "Red", "Green", "Blue" (each a single quad over a
  // square of its colour) and one font "Body" in the bold sans.
  bool WriteSkin(const std::string& aFontPath);
  // The frame clock: real time now and the last frame's length.
  void SetClock(double aNow, double anElapsed);
  // The Python reader's dump of a Zek file: path -> value for value records.
  std::vector<std::pair<std::string, std::string>> PythonDump(const std::string& aZek, const std::string& aHash);
}

// Shared by the console tests: a fixed-width font that records what it
// draws, and an input manager whose keyboard and mouse the test sets by hand.
#pragma once

#include "ki_input.h"
#include "ki_inputdevice.h"
#include "kr_consolefont.h"

#include <cstring>
#include <string>
#include <vector>

class KR_TestConsoleFont : public KR_ConsoleFont
{
public:
  struct Drawn
  {
    int myX;
    int myY;
    std::string myText;
    uint32_t myColor;
  };

  static inline int ourLoads = 0;
  static inline int ourReleases = 0;
  static inline KR_TestConsoleFont* ourLast = nullptr;

  // Installs a loader that makes fonts of 8-pixel characters and 10-pixel lines.
  static void Install()
  {
    ourLoads = 0;
    ourReleases = 0;
    SetLoader([](const char* aTexture, const char*) -> KR_ConsoleFont* {
      if (!aTexture || !aTexture[0])
        return nullptr;
      ++ourLoads;
      ourLast = new KR_TestConsoleFont();
      return ourLast;
    });
  }

  void Release() override
  {
    ++ourReleases;
    if (ourLast == this)
      ourLast = nullptr;
    delete this;
  }
  int GetLineHeight() const override { return myLineHeight; }
  int GetTextWidth(const char* aText) const override { return int(strlen(aText)) * myCharWidth; }
  int GetFittingLength(const char* aText, int aLimit) const override
  {
    const int locLength = int(strlen(aText));
    int locFit = aLimit / myCharWidth;
    return locFit < locLength ? locFit : locLength;
  }
  bool HasGlyph(int aCharacter) const override { return aCharacter >= 32 && aCharacter < 127; }
  uint32_t GetColor() const override { return myColor; }
  void SetColor(uint32_t aColor) override { myColor = aColor; }
  void DrawText(int anX, int aY, const char* aText) override { myDrawn.push_back({anX, aY, aText, myColor}); }

  int myLineHeight = 10;
  int myCharWidth = 8;
  uint32_t myColor = 0xFFFFFFFFu;
  std::vector<Drawn> myDrawn;
};

// An input manager with a keyboard (259 buttons) and a mouse (3 axes, 8
// buttons) and no frame timer of its own; tests set the button fields.
class KR_TestConsoleInput : public KI_Input
{
public:
  static KR_TestConsoleInput* Create()
  {
    KR_TestConsoleInput* locInput = new KR_TestConsoleInput();
    Install(locInput);
    locInput->myKeyboard = new KI_InputDevice(KI_InputDevice::TYPE_KEYBOARD, 0, NUM_KEYBOARD_BUTTONS, NUM_SCAN_CODES);
    locInput->myMouse = new KI_InputDevice(KI_InputDevice::TYPE_MOUSE, 3, 8, 8);
    locInput->AddDevice(locInput->myKeyboard);
    locInput->AddDevice(locInput->myMouse);
    return locInput;
  }
  static void Remove() { delete GetInstance(); }

  // The start of a frame: remembers what was down.
  void NextFrame()
  {
    myKeyboard->BeginFrame();
    myMouse->BeginFrame();
    myTypedText.Clear();
  }
  void SetKey(int aKey, bool aDownFlag) { myKeyboard->myButtons[aKey].myIsDown = aDownFlag; }
  void TapKey(int aKey) { myKeyboard->myButtons[aKey].myPressedAndReleased = true; }

  KI_InputDevice* myKeyboard = nullptr;
  KI_InputDevice* myMouse = nullptr;
};

// The bloom manager: blur targets, setups and their fades. Made by the front
// end's setup when bloom is on; its passes come with the post effects, so
// for now it initialises, keeps the setup it was given (what the console
// commands change) and reports itself enabled, but draws nothing.
#pragma once

#include "kc_string.h"

#include <cstdio>

class KR_Console;
class KR_Texture;

class ZA3D_BloomManager
{
public:
  explicit ZA3D_BloomManager(KR_Console* aConsole) : myConsole(aConsole), myEnabledFlag(true) {}
  ~ZA3D_BloomManager() = default;

  bool Init() { return true; }
  bool CreateBlurTargets() { return true; }
  bool CreateMediumTarget() { return true; }
  bool IsEnabled() const { return myEnabledFlag; }
  void SetEnabled(bool anOnFlag) { myEnabledFlag = anOnFlag; }
  void SetDefaultFile(const char* aFileName) { myDefaultFile = aFileName ? aFileName : ""; }
  const char* GetDefaultFile() const { return myDefaultFile; }
  bool SetSetup(const char* aFileName, const char* aSetupName)
  {
    myFile = aFileName ? aFileName : "";
    mySetup = aSetupName ? aSetupName : "";
    myFadeTime = 0.0f;
    return true;
  }
  bool FadeTo(const char* aFileName, const char* aSetupName, float aTime)
  {
    SetSetup(aFileName, aSetupName);
    myFadeTime = aTime;
    return true;
  }
  // A flash: the setup fades in, holds and fades out again.
  bool AddTimedSetup(const char* aFileName, const char* aSetupName, float aDelay, float aFadeIn, float aHold,
                     float aFadeOut)
  {
    myTimedFile = aFileName ? aFileName : "";
    myTimedSetup = aSetupName ? aSetupName : "";
    myTimed[0] = aDelay;
    myTimed[1] = aFadeIn;
    myTimed[2] = aHold;
    myTimed[3] = aFadeOut;
    return true;
  }
  // Writes the setup in use as an ini section.
  bool Save(const char* aFileName)
  {
    FILE* locFile = aFileName ? fopen(aFileName, "w") : nullptr;
    if (!locFile)
      return false;
    const bool locWritten = fprintf(locFile, "[%s]\r\nfile=%s\r\n", mySetup.GetString(), myFile.GetString()) > 0;
    return fclose(locFile) == 0 && locWritten;
  }
  void EnableDemo(const char* aFileName) { myDemoFlag = true; }
  void DisableDemo() { myDemoFlag = false; }
  void EnableTest(const char* aFileName, const char* aSetupName)
  {
    myTestFlag = true;
    myTestFile = aFileName ? aFileName : "";
    myTestSetup = aSetupName ? aSetupName : "";
  }
  void DisableTest() { myTestFlag = false; }
  void ReloadTest() { ++myTestReloads; }
  void Render() {}
  int GetMemoryBytes() const { return 0; }
  // The scene texture the bloom reads (null: the back buffer).
  void SetSource(KR_Texture* aSource) { mySource = aSource; }
  KR_Texture* GetSource() const { return mySource; }

  // What the manager was last told (the setup in use, the last flash, the
  // demo and test modes).
  KC_String myFile;
  KC_String mySetup;
  float myFadeTime = 0.0f;
  KC_String myTimedFile;
  KC_String myTimedSetup;
  float myTimed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool myDemoFlag = false;
  bool myTestFlag = false;
  KC_String myTestFile;
  KC_String myTestSetup;
  int myTestReloads = 0;

private:
  KR_Console* myConsole;
  bool myEnabledFlag;
  KC_String myDefaultFile;
  KR_Texture* mySource = nullptr;
};

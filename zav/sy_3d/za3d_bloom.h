// The bloom manager: blur targets, setups and their fades. Made by the front
// end's setup when bloom is on; its passes come with the post effects, so
// for now it initialises and reports itself enabled but draws nothing.
#pragma once

class KR_Console;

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
  void SetDefaultFile(const char* aFileName) {}
  bool SetSetup(const char* aFileName, const char* aSetupName) { return true; }
  bool FadeTo(const char* aFileName, const char* aSetupName, float aTime) { return true; }
  void Render() {}
  int GetMemoryBytes() const { return 0; }

private:
  KR_Console* myConsole;
  bool myEnabledFlag;
};

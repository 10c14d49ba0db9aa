// The war filter: a full-screen colour grade whose strength the map, its
// moods and war-filter areas give. The front end makes a fresh one at every
// setup and draws it through its war-filter step while it is active. This
// part holds the filter's switch and strength; its areas, presets and the
// desaturating pass come with the rest of the filter, so drawing does no
// device work yet.
#pragma once

class KR_Console;

class ZA3D_WarFilter
{
public:
  // The newest filter becomes the one GetInstance returns.
  ZA3D_WarFilter();
  ~ZA3D_WarFilter();
  ZA3D_WarFilter(const ZA3D_WarFilter&) = delete;
  ZA3D_WarFilter& operator=(const ZA3D_WarFilter&) = delete;

  // Null while no filter exists.
  static ZA3D_WarFilter* GetInstance() { return ourInstance; }

  // The filter's own mood variables, when the mood manager exists:
  // "myWarFilter.myStrength", "myWarFilter.mySaturation" and
  // "myWarFilter.myNoise" (decimal), "myWarFilter.myLevels" (colour),
  // "myWarFilter.myLevels.Low" and "myWarFilter.myLevels.High" (decimal).
  static void RegisterMoodVariables();
  // Switches the filter on; the console is where its tweak values go.
  bool Init(KR_Console* aConsole);
  bool IsEnabled() const { return myEnabledFlag; }
  void SetEnabled(bool anOnFlag) { myEnabledFlag = anOnFlag; }
  // The current strength, 0 (no effect) to 1.
  float GetStrength() const { return myStrength; }
  void SetStrength(float aStrength) { myStrength = aStrength < 0.0f ? 0.0f : aStrength > 1.0f ? 1.0f : aStrength; }
  // Enabled with a strength of at least 0.0001.
  bool IsActive() const { return myEnabledFlag && myStrength >= 0.0001f; }
  // The frame's pass; only while active. Counts the passes asked for.
  void Render();
  int GetRenderCount() const { return myRenderCount; }

private:
  bool myEnabledFlag = false;
  float myStrength = 0.0f;
  int myRenderCount = 0;
  static ZA3D_WarFilter* ourInstance;
};

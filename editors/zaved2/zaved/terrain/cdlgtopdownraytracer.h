// The "Top Down Raytracer" tool dialog: which objects the map's top-down
// overview image shows, its resolution and its file, kept in the map's
// "myRaycastOptions" record; "Generate" has the mask maker render the image
// of the marked splits. The window (CDlgTopDownRaytracerWindow) shows it.
#pragma once

#include "kc_string.h"

#include <functional>

class VelmType;
struct SplitRect;

class CDlgTopDownRaytracer
{
public:
  static constexpr int DIALOG_ID = 1035;
  static constexpr int TOOL_DIALOG = 12;
  static constexpr int HELP_ID = 702;
  static constexpr int IDC_PROPS = 2111;
  static constexpr int IDC_CUTOUTS = 1816;
  static constexpr int IDC_SPEEDTREES = 1992;
  static constexpr int IDC_ROADS = 1620;
  static constexpr int IDC_WATER = 2002;
  static constexpr int IDC_PERIMETER = 2003;
  static constexpr int IDC_TEXTURES = 2322;
  static constexpr int IDC_QUALITY = 2114;
  static constexpr int IDC_QUALITY_LABEL = 2116;
  static constexpr int IDC_PATH = 1635;
  static constexpr int IDC_BROWSE = 2021;
  static constexpr int IDC_GENERATE = 32778;
  static constexpr int CHECK_COUNT = 7;
  struct Check
  {
    int myId;
    const char* myMember;
    const char* myText;
  };
  static const Check CHECKS[CHECK_COUNT];
  static const char* const PERSIST_NAME;
  static const char* const FILE_FILTER;
  static const char* const PROGRESS_TEXT;
  static const char* const NO_FILE_TEXT;
  static const char* const FAILED_TEXT;

  CDlgTopDownRaytracer();

  // The open map's record taken; the stored options shown.
  void LoadData(const char* aProgramFolder);
  void OnCheck(int anId, bool aCheckFlag);
  void OnQualityMoved(int aPosition);
  // The save dialog's answer: the chosen path, or empty when cancelled.
  void OnBrowse(const char* aPath);
  // Renders and saves the image; false when nothing was written.
  bool OnGenerate();

  static const char* GetResolutionLabel(int anIndex);
  static int GetImageSize(int anIndex) { return 1 << (anIndex + 10); }
  // The facade's split rectangle {left, top, right, bottom} in the image's
  // orientation: mirrored on both axes of the 8 x 8 grid.
  static SplitRect MirrorRect(const SplitRect& aRect);

  bool IsChecked(int anId) const;
  bool IsEnabled(int anId) const { return anId != IDC_CUTOUTS || myCutoutsEnabledFlag; }
  int GetQuality() const { return myQuality; }
  const char* GetQualityLabel() const { return GetResolutionLabel(myQuality); }
  const KC_String& GetPath() const { return myPath; }
  const KC_String& GetOutputFolder() const { return myOutputFolder; }
  VelmType* GetOptions() const { return myOptions; }

  // The error box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowError;

private:
  int CheckIndex(int anId) const;
  void WriteFlag(const char* aMember, bool aFlag);

  VelmType* myOptions = nullptr;
  KC_String myOutputFolder;
  KC_String myPath;
  bool myChecks[CHECK_COUNT] = {};
  bool myCutoutsEnabledFlag = true;
  int myQuality = 0;
};

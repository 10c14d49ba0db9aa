// The "Surround Mesh Settings" tool dialog: the generated surround's height
// image, transition length and height modifier, and the eight places around
// the map that take imported meshes. The work is the surround editor's and
// the facade's; this keeps the dialog's controls and folders, and the window
// (CDlgSurroundMeshSettingsWindow) shows them.
#pragma once

#include "kc_string.h"

#include <functional>

class CDlgSurroundMeshSettings
{
public:
  static constexpr int DIALOG_ID = 1112;
  static constexpr int TOOL_DIALOG = 20;
  static constexpr int HELP_ID = 600;
  static constexpr int IDC_IMPORT_HEIGHTMAP = 2041;
  static constexpr int IDC_HEIGHTMAP_FILE = 1651;
  static constexpr int IDC_TRANSITION_SLIDER = 1410;
  static constexpr int IDC_TRANSITION_EDIT = 1733;
  static constexpr int IDC_HEIGHT_SLIDER = 2108;
  static constexpr int IDC_HEIGHT_EDIT = 1745;
  static constexpr int IDC_POLYGON_REDUCTION = 1489;
  static constexpr int IDC_REMOVE_ALL = 1532;
  static constexpr int PLACE_COUNT = 8;
  static const int PLACE_IDS[PLACE_COUNT];
  static const char* const PERSIST_NAME;
  static const char* const HEIGHTMAP_FILTER;
  static const char* const MESH_FILTER;

  CDlgSurroundMeshSettings();

  // Both folders become the program's folder.
  void InitDialog(const char* aProgramFolder);
  // The stored values shown (the loading flag set meanwhile).
  void LoadData();

  // A slider moved: its edit shows position x 0.01 as "%.3f", which is
  // then taken as typed.
  void OnSliderMoved(int aSliderId, int aPosition);
  // An edit's text changed (typed or written by its slider).
  void OnEditChanged(int anEditId, const char* aText);
  // The file dialogs' answers: the chosen path, or empty when cancelled.
  void OnImportHeightmap(const char* aPath);
  void OnPlace(int aPlace, const char* aPath);
  void OnRemoveAll();
  void OnRunPolygonReduction();
  // A place that holds an imported mesh (editor event 75's argument).
  void SetPlaceCaption(int aPlace);

  int GetSliderPosition(int aSliderId) const;
  const KC_String& GetEditText(int anEditId) const;
  const KC_String& GetPlaceCaption(int aPlace) const { return myPlaceCaptions[aPlace]; }
  bool IsPlaceDefault(int aPlace) const { return myPlaceDefaultFlags[aPlace]; }
  const KC_String& GetMeshFolder() const { return myMeshFolder; }
  const KC_String& GetHeightmapFolder() const { return myHeightmapFolder; }
  static KC_String FormatFraction(int aPosition);

  // Shows the collected error problems; replaceable for tests.
  std::function<void()> myShowProblems;

private:
  static KC_String FolderOf(const char* aPath);
  void MarkModified() const;
  void ShowSurround() const;

  KC_String myMeshFolder;
  KC_String myHeightmapFolder;
  KC_String myTransitionText;
  KC_String myHeightText;
  KC_String myHeightmapFile;
  KC_String myPlaceCaptions[PLACE_COUNT];
  bool myPlaceDefaultFlags[PLACE_COUNT] = {};
  int myTransitionPosition = 0;
  int myHeightPosition = 0;
  bool myLoadingFlag = false;
};

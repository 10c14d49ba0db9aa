// The "Terrain Generator" tool dialog: the terrain source, the stack of
// generation passes with its presets and seed, the run, and a grey preview
// of the map's height map. The stack lives in the terrain generation tool;
// this dialog edits it through the tool and the facade, and answers the
// editor events the tool posts. The window (CTerrainGenerationWindow) shows
// its state and runs the modal pass editor for "New" and "Edit ".
#pragma once

#include "kc_string.h"
#include "terraingenerationpass.h"
#include "zavedevents.h"

#include <functional>
#include <memory>
#include <vector>

class KC_Image;
class TerrainGenerationTool;

class CTerrainGeneration : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1083;
  static constexpr int TOOL_DIALOG = 14;
  static constexpr int HELP_ID = 601;
  static constexpr int IDC_PREVIEW = 2334;
  static constexpr int IDC_TEXTURE_PREVIEW = 2363;
  static constexpr int IDC_SOURCE = 2335;
  static constexpr int IDC_SURROUND = 2333;
  static constexpr int IDC_PRESET = 1448;
  static constexpr int IDC_SEED = 1646;
  static constexpr int IDC_NEW = 2036;
  static constexpr int IDC_EDIT = 2072;
  static constexpr int IDC_REMOVE = 2055;
  static constexpr int IDC_PASSES = 2107;
  static constexpr int IDC_UP = 2336;
  static constexpr int IDC_DOWN = 2337;
  static constexpr int IDC_GENERATE = 1500;
  static constexpr int IDC_SAVE_AS = 1951;
  static constexpr int SOURCE_GENERATE = 0;
  static constexpr int SOURCE_IMPORT = 1;
  static constexpr int SOURCE_IMPORTED = 2;
  static const char* const PERSIST_NAME;
  static const char* const PREVIEW_FILE;
  static const char* const NO_PRESET;
  static const char* const SOURCE_TEXTS[3];
  static const char* const SAVE_AS_TITLE;

  CTerrainGeneration();
  ~CTerrainGeneration() override;
  CTerrainGeneration(const CTerrainGeneration&) = delete;
  CTerrainGeneration& operator=(const CTerrainGeneration&) = delete;

  // The source box filled ("<Imported or Modified>" chosen), the generation
  // controls off, the tool's events subscribed to.
  void InitDialog();
  // Preview, presets and passes refreshed (the loading flag set meanwhile).
  void LoadData();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // The main frame's word after a height map import or a refresh request.
  void OnHeightmapChanged();

  void OnSourceChanged(int anIndex);
  void OnSurroundSettings();
  void OnPresetChanged(int anIndex);
  void OnSeedChanged(const char* aText);
  void OnNew();
  void OnEdit();
  void OnRemove();
  void OnUp();
  void OnDown();
  void OnPassSelected(int anIndex);
  // The facade's generation, then the texture preview when asked for.
  bool OnGenerate();
  // The name the value editor gave, or empty when cancelled.
  void OnSaveAs(const char* aName);

  // The 513 x 513 grey image of the map's heights (each sample / 256),
  // saved as PREVIEW_FILE; false (with the problem recorded) when it cannot
  // be made.
  bool UpdatePreview();
  static KC_Image* MakePreview(const uint16_t* someHeights, int aSide);

  int GetSource() const { return mySource; }
  bool AreGenerationControlsEnabled() const { return myGenerationEnabledFlag; }
  bool IsUpEnabled() const { return myUpEnabledFlag; }
  bool IsDownEnabled() const { return myDownEnabledFlag; }
  const std::vector<KC_String>& GetPresetNames() const { return myPresetNames; }
  int GetPreset() const { return myPreset; }
  const std::vector<KC_String>& GetPassNames() const { return myPassNames; }
  int GetSelectedPass() const { return mySelectedPass; }
  const KC_String& GetSeedText() const { return mySeedText; }
  bool GetTexturePreviewFlag() const { return myTexturePreviewFlag; }
  void SetTexturePreviewFlag(bool aFlag) { myTexturePreviewFlag = aFlag; }
  const KC_Image* GetPreview() const { return myPreview.get(); }

  // The modal pass editor: true and the edited pass on "Ok". The window sets
  // it; tests give their own.
  std::function<bool(TerrainGenerationPass&)> myRunPassEditor;

private:
  TerrainGenerationTool* GetTool() const;
  void EnableGenerationControls(bool anEnableFlag);
  void UpdateUpDown();
  void FillPresets();
  void FillPasses();
  void SelectPreset(const char* aName);
  void PostNoPreset() const;
  void MarkModified() const;
  void SwapPasses(int aFirst);

  std::unique_ptr<KC_Image> myPreview;
  std::vector<KC_String> myPresetNames;
  std::vector<KC_String> myPassNames;
  KC_String mySeedText;
  int mySource = SOURCE_IMPORTED;
  int myPreset = 0;
  int mySelectedPass = -1;
  bool myGenerationEnabledFlag = false;
  bool myUpEnabledFlag = false;
  bool myDownEnabledFlag = false;
  bool myTexturePreviewFlag = false;
  bool myLoadingFlag = false;
  bool myPresetLoadingFlag = false;
  bool mySubscribedFlag = false;
};

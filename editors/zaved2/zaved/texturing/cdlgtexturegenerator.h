// The "Render" page of the Ground Render panel and its "Texture Generation
// Preset Stack" window: what the ground texture generation makes (texture,
// light bake, materials), where (play field, surround, border fade), at
// which quality and for which splits, and stored presets of those choices
// rendered one after another. The choices go into the generation tool's
// operations and the facade's split selection.
#pragma once

#include "kc_string.h"

#include <functional>
#include <vector>

class VelmType;
class CDlgTextureGenerator;

class CDlgTextureGenerationStack
{
public:
  static constexpr int DIALOG_ID = 1048;
  static constexpr int IDC_LIST = 1502;
  static constexpr int IDC_CLEAR = 1501;
  static constexpr int IDC_UNSTACK = 2084;
  static constexpr int IDC_GENERATE = 2015;
  static const char* const CAPTION;
  static const char* const PERSIST_NAME;

  struct Row
  {
    KC_String myName;
    KC_String myResolution;
    KC_String mySplits;
    bool myCheckedFlag;
    VelmType* myPreset;
  };

  explicit CDlgTextureGenerationStack(CDlgTextureGenerator* aGenerator) : myTextureGenerator(aGenerator) {}

  void LoadData();
  void AddPresetRow(VelmType* aPreset, bool anAlsoStackFlag);
  void OnClearStack();
  void OnUnstackSelected();
  // False when a generation failed (the rest is skipped).
  bool OnGenerateStack();
  void SelectRow(int aRow) { mySelectedRow = aRow; }
  void SetRowChecked(int aRow, bool aCheckFlag);

  static const char* GetResolutionText(int aQuality);
  const std::vector<Row>& GetRows() const { return myRows; }
  int GetSelectedRow() const { return mySelectedRow; }

private:
  std::vector<Row> myRows;
  int mySelectedRow = -1;
  VelmType* myStack = nullptr;
  CDlgTextureGenerator* myTextureGenerator;
};

class CDlgTextureGenerator
{
public:
  static constexpr int DIALOG_ID = 1220;
  enum
  {
    IDC_OVERVIEW = 2011,
    IDC_QUALITY_NAME = 1392,
    IDC_QUALITY = 1393,
    IDC_RENDER = 1536,
    IDC_TEXTURE = 2012,
    IDC_LIGHTBAKE = 2013,
    IDC_MATERIALS = 2014,
    IDC_PLAYFIELD = 1537,
    IDC_SURROUND = 1820,
    IDC_BORDER_FADE = 1821,
  };
  static const char* const CAPTION;
  static const char* const QUALITY_NAMES[5];

  CDlgTextureGenerator();

  void InitControls();
  bool OnSetActive();
  void LoadData();
  void OnOptionChanged(int aCheckId, bool aCheckFlag);
  void OnQualityScroll(int aPosition);
  // False when the generation or the border fade failed.
  bool OnRender();
  void ApplyPreset(VelmType* aPreset);

  bool IsChecked(int aCheckId) const;
  bool IsRenderEnabled() const;
  int GetQuality() const { return myQuality; }
  const char* GetQualityName() const { return QUALITY_NAMES[myQuality]; }
  CDlgTextureGenerationStack& GetStack() { return myStack; }

  // The generation of the current choices (launch flag): the facade's,
  // unless a test records the runs.
  std::function<bool(bool)> myGenerate;
  std::function<void()> myShowProblems;
  // A preset applied: the overview re-reads the tiles' locks and redraws
  // (set by the panel that holds the overview).
  std::function<void()> myRefreshOverview;

private:
  void StoreFlags();

  bool myChecks[6] = {true, true, true, true, false, false};
  int myQuality = 0;
  CDlgTextureGenerationStack myStack{this};
};

// The tool that overrides the generated high-end detail weights by hand: the
// user paints one of nine detail layers into three override masks, which are
// combined with the generated (non-overridden) detail maps into the maps the
// terrain shows. The combinations are also offered to the ground texture
// generation, so that regenerating keeps what was painted.
#pragma once

#include "maskpainttool.h"

class KC_Image;

class DetailTextureEditTool : public MaskPaintTool
{
public:
  static constexpr int TOOL_ID = 57;
  static constexpr int SIZE = 1024;
  static constexpr int NUM_LAYERS = 9;

  static Tool* Make(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                    EDC_ShortcutConfig* aShortcutConfig);

  DetailTextureEditTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~DetailTextureEditTool() override;

  void SelectLayer(int aLayer);
  // 0 nothing, 1 the selected layer, 2 the sum of all layers.
  void SetDisplayMode(int aMode);
  int GetSelectedLayer() const { return mySelectedLayer; }

  void ApplyStroke(const KC_Vector3f& aPoint, bool anEraseFlag) override;
  void UpdateBrushPosition(const KC_Vector3f& aPoint) override;
  void UpdateSplits() override;
  // Normalises the override channels and recombines over the dirty
  // rectangle; aLayer -1 normalises with no layer favoured.
  void Recompute(int aLayer);
  // Writes the detail maps and the override masks; false (with a problem)
  // when one cannot be written, the files named so far kept.
  bool SaveDetailMaps();

  void Draw() override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  // Working images (byte order reversed against the files), null while the
  // tool is not selected. anIndex 0..2.
  const KC_Image* GetOverrideMask(int anIndex) const { return myOverrideMasks[anIndex]; }
  const KC_Image* GetDetailMap(int anIndex) const { return myDetailMaps[anIndex]; }
  const KC_Image* GetSumImage() const { return mySumImage; }

  // The override image (0..2) and working channel of a layer 0..8.
  static void GetLayerChannel(int aLayer, int& anOutImage, int& anOutChannel);

  // The combinations over the rectangle (x0, y0)-(x1, y1), half-open; the
  // generated maps may be the result maps. With aSaveFlag the generated maps
  // are first stored as the non-overridden ones. False (logged) when an
  // image is missing or a copy cannot be made.
  static bool UpdateHighendDetailMasks(KC_Image* const (&someGenerated)[3], KC_Image* const (&someOverrides)[3],
                                       KC_Image* const (&someResults)[3], int anX0, int aY0, int anX1, int aY1,
                                       bool aSaveFlag);
  static bool UpdateLowendDetailMasks(KC_Image* const (&someGenerated)[2], KC_Image* const (&someOverrides)[2],
                                      KC_Image* const (&someResults)[2], int anX0, int aY0, int anX1, int aY1,
                                      bool aSaveFlag);
  // Working-order images of 32 bits (low end: 32, 8 for the results and
  // 24, 32 for the overrides), all of one size.
  static void CombineHighend(KC_Image* const (&someGenerated)[3], KC_Image* const (&someOverrides)[3],
                             KC_Image* const (&someResults)[3], int anX0, int aY0, int anX1, int aY1);
  static void CombineLowend(KC_Image* const (&someGenerated)[2], KC_Image* const (&someOverrides)[2],
                            KC_Image* const (&someResults)[2], int anX0, int aY0, int anX1, int aY1);
  static bool SaveNonOverriddenHighendMaps(KC_Image* const (&someMaps)[3]);
  static bool SaveNonOverriddenLowendMaps(KC_Image* const (&someMaps)[2]);

private:
  void DeleteImages();
  bool LoadImages();
  void UpdatePreview();
  KC_Image* MakeTilePiece(int aColumn, int aRow) const;

  KC_Image* myOverrideMasks[3];
  KC_Image* myDetailMaps[3];
  KC_Image* myNonOverriddenMaps[3];
  KC_Image* mySumImage;
  KC_Image* myLayerImage;
  int mySelectedLayer;
  int myDisplayMode;
};

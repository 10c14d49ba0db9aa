// The tool that turns the map's ground layers into what the game shows: it
// blends the layers through their masks, light-bakes the result with the
// offline landscape shader, cuts it into the 64 ground texture tiles and
// writes the ground property maps. While selected it lets the user drag a
// rectangle of texture splits; the texture generator page then runs it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "tool.h"
#include "zavedpropertymapsmaker.h"

class EDC_IProgress;
class GuiDispatcher;
class HeightmapMesh;
class KC_Image;
class LandscapeShader;
class SY3D_Render;
class VelmType;
class VelmTypeManager;

// What a generation run does; the texture generator page edits it.
struct GroundTextureGenerationOperations
{
  bool myTextureFlag = true;
  bool myLightbakeFlag = true;
  bool myMaterialsFlag = true;
  bool myPlayfieldFlag = true;
  bool mySurroundFlag = false;
  bool mySaveTilesFlag = true;
  bool myKeepTileAlphaFlag = false;
  bool myShowResultFlag = false;
  int myTextureQuality = 0;  // 0 "Lowest" .. 4 "Full"
  KC_String myOperationName;
};

// The split selection: [x][y] in split coordinates, non-zero when selected.
typedef unsigned char GroundSplitGrid[8][8];

class GroundTextureGenerationTool : public Tool
{
public:
  static constexpr int TOOL_ID = 63;
  enum { SPLITS = 8, BLEND_ROWS_PER_JOB = 32, MAX_BLEND_SPLITS = 16 };

  // The facade's factory of the tool.
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);

  GroundTextureGenerationTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~GroundTextureGenerationTool() override;

  bool Init(VelmType* aToolConfig) override;
  // Generates with the held selection and operations.
  bool Execute() override;
  void Draw() override;
  bool OnMouseLeave() override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  // 0 split selection, 1 resolution view.
  void SetDisplayMode(int aMode) { myDisplayMode = aMode; }
  int GetDisplayMode() const { return myDisplayMode; }
  bool IsDragging() const { return myIsDraggingFlag; }

  // The selection and operations record the page edits; Execute uses them.
  void SetSelection(const GroundSplitGrid& aGrid);
  const GroundSplitGrid& GetSelection() const { return mySelection; }
  void SelectRect(const SplitRect& aRect);
  void SetOperations(const GroundTextureGenerationOperations& someOperations) { myOperations = someOperations; }
  const GroundTextureGenerationOperations& GetOperations() const { return myOperations; }
  // Where new "Tile%dx%d" records get their type when none exists to copy.
  void SetTypeManager(VelmTypeManager* aTypeManager) { myTypeManager = aTypeManager; }
  // The split under a ground point (192 world units a split), clamped to
  // the map.
  static SplitRect SplitAt(float anX, float aZ);
  // The bounding rectangle of a grid; the whole map when nothing is set.
  static SplitRect BoundingRect(const GroundSplitGrid& aGrid);
  // Greedy cut of a grid into rectangles (the grid is emptied).
  static void DecomposeIntoRects(GroundSplitGrid& aGrid, KC_GrowingArray<SplitRect>& anOut);
  // The status line of a selection at a texture quality.
  static KC_String GetModeStatusText(const GroundSplitGrid& aGrid, int aQuality);
  // The outline edges of the selection, as world x0, z0, x1, z1 each.
  void GetOutline(KC_GrowingArray<float>& anOut) const;

  // ---- Generation ------------------------------------------------------------------
  bool GenerateTextures(const GroundSplitGrid& aGrid, const GroundTextureGenerationOperations& someOperations);
  bool GenerateTexturesInRect(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations,
                              int aResolution);
  bool GenerateShadowMap(const GroundTextureGenerationOperations& someOperations, int aResolution,
                         const SplitRect& aRect, bool aPlayAreaFlag, bool aProgressFlag);
  bool CompressUncompressedTextures();
  void ImportSplitTexture(const KC_Image& anImage, int aColumn, int aRow);

  // ---- Blending (groundtexturegenerationtool_blend.cpp) ---------------------------------
  bool BlendTextures(const SplitRect& aRect, int aResolution, const GroundTextureGenerationOperations& someOperations);
  KC_Image* BlendNew(const SplitRect& aRect, bool aPlayAreaFlag, const GroundTextureGenerationOperations& someOperations,
                     int aResolution);
  KC_Image* Blend(const SplitRect& aRect, bool aPlayAreaFlag, const GroundTextureGenerationOperations& someOperations,
                  int aResolution);
  bool EnsureHeightmapMesh(bool aPlayAreaFlag);
  // The road editor's roads drawn over a finished blend in the ground
  // colour (the play area split by split, the surround whole with its
  // border); nothing without a road editor.
  void BurnInRoads(const SplitRect& aRect, bool aPlayAreaFlag, KC_Image& anImage);
  int GetSideSplatQuality() const { return mySideSplatQuality; }
  // The height-map meshes the side splatting samples are rebuilt on the next
  // blend while their flag is set (aSurroundFlag: the surround's).
  // The surround's heights as the landscape shader's 513 x 513 mesh source
  // (flat without a surround editor), and whether a surround is there to
  // blend.
  static KC_Image* CreateSurroundHeightImage(ZavedWorld* aWorld);
  static bool HasSurroundToBlend(ZavedWorld* aWorld);
  bool IsHeightmapMeshDirty(bool aSurroundFlag) const
  {
    return aSurroundFlag ? mySurroundHeightmapMeshDirtyFlag : myHeightmapMeshDirtyFlag;
  }
  void SetHeightmapMeshDirty(bool aSurroundFlag, bool aFlag)
  {
    (aSurroundFlag ? mySurroundHeightmapMeshDirtyFlag : myHeightmapMeshDirtyFlag) = aFlag;
  }

  // ---- Masks and shading (groundtexturegenerationtool_shading.cpp) ---------------------------
  bool GenerateLayerMasks(const GroundTextureGenerationOperations& someOperations);
  bool SetupSoftShading(const GroundTextureGenerationOperations& someOperations);
  bool WriteLandscapeShaderConfig(const SplitRect& aRect, bool aPlayAreaFlag, const char* aPath,
                                  const GroundTextureGenerationOperations& someOperations, int aResolution,
                                  bool aShadowMapOnlyFlag, bool aNormalMapsFlag);
  bool ShadeTextures(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations, int aResolution);
  bool RecalculateShadowMap(const SplitRect& aRect, bool aPlayAreaFlag,
                            const GroundTextureGenerationOperations& someOperations, int aResolution);
  bool ApplyCutoutAlpha(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations);
  const KC_Image* GetRoadMask() const { return myRoadMask; }

  // ---- Tiles (groundtexturegenerationtool_tiles.cpp) -------------------------------------
  bool SaveAndReloadTextures(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations,
                             int aResolution);
  bool SaveTextureSplits(const SplitRect& aRect, const char* anImagePath, bool aPlayAreaFlag,
                         const GroundTextureGenerationOperations& someOperations, int aResolution,
                         bool aNoProgressFlag);
  // Profiles: "groundtextures", "groundtexturesalpha", "general_dxt1".
  static bool DDS_Save(const KC_Image& anImage, const char* aPath, const char* aProfile, bool aKeepAlphaFlag);
  static bool DDS_Convert(const char* aSourcePath, const char* aDestinationPath, const char* aProfile);
  // The image to save in place of anImage (new, owned by the caller) when
  // the tile already on disk carries cut-out alpha; null to save anImage.
  static KC_Image* KeepTileAlpha(const KC_Image& anImage, const char* aDestinationPath);
  static bool CompressTile(VelmType* aTile);

  // ---- Property maps (groundtexturegenerationtool_maps.cpp) -------------------------------
  bool GenerateTextureMapLowRes(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations);
  bool GeneratePropertyMaps(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations);
  bool SmoothMaterialMapBorders(bool aMaterialsFlag);
  // Fades the outer band (fraction of each side, at most 0.5) towards the
  // colour, one byte per channel.
  static void FadeImageBorders(KC_Image& anImage, float aFraction, unsigned char aColor);

private:
  void ShowGenerationModeStatus();
  void DrawSelectionOutline(SY3D_Render& aRender) const;
  void DrawResolutionView(SY3D_Render& aRender) const;
  void EndDrag();
  bool GeneratePlayArea(const GroundSplitGrid& aGrid, const GroundTextureGenerationOperations& someOperations);
  bool GenerateSurround(const SplitRect& aBounds, const GroundTextureGenerationOperations& someOperations);
  bool FinishGeneration(const SplitRect& aBounds, const GroundTextureGenerationOperations& someOperations);
  bool RunRectStages(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations,
                     int aResolution);
  void SetupRectProgress(const GroundTextureGenerationOperations& someOperations);
  void ShowResult(const GroundTextureGenerationOperations& someOperations);
  bool SaveBlendedPlayArea(KC_Image* anImage, const SplitRect& aRect);
  bool RebuildFromKeptBlendMaps(const SplitRect& aRect, int aResolution,
                                const GroundTextureGenerationOperations& someOperations);
  bool BlendPlayArea(const SplitRect& aRect, int aResolution, const GroundTextureGenerationOperations& someOperations);
  bool BlendSurround(int aResolution, const GroundTextureGenerationOperations& someOperations);
  bool RunShader(bool aPlayAreaFlag, const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations,
                 int aResolution);
  bool CutPlayAreaSplits(KC_Image& anImage, const SplitRect& aRect,
                         const GroundTextureGenerationOperations& someOperations, int aResolution,
                         bool aNoProgressFlag);
  bool CutSurroundSplits(KC_Image& anImage, const GroundTextureGenerationOperations& someOperations);
  // Cuts the generated surround image and puts split i on surround mesh i,
  // naming it in "mySavedSurrMeshTextures".
  bool SaveAndReloadSurroundTextures(const SplitRect& aRect, const GroundTextureGenerationOperations& someOperations);
  bool SaveTile(const KC_Image& anImage, unsigned aTile, int aSubTile, int aNumber,
                const GroundTextureGenerationOperations& someOperations, VelmType* aTileVelm);
  bool SaveMaterialMaps(const SplitRect& aRect, bool aWholeFlag);
  bool SaveAutoPropAndGrassMaps(const SplitRect& aRect, bool aWholeFlag);
  bool SaveDetailMaps(const SplitRect& aRect, bool aWholeFlag);
  EDC_IProgress* Progress() const;
  GuiDispatcher* Dispatcher() const;
  bool IsCancelled() const;

  int myDisplayMode;
  bool myIsDraggingFlag;
  SplitRect myDragStartSplits;
  int mySideSplatQuality;
  LandscapeShader* myLandscapeShader;
  HeightmapMesh* myHeightmapMesh;
  HeightmapMesh* mySurroundHeightmapMesh;
  bool myHeightmapMeshDirtyFlag;
  bool mySurroundHeightmapMeshDirtyFlag;
  KC_Image* myRoadMask;
  bool myConsoleVariableFlag;
  GroundSplitGrid mySelection;
  GroundTextureGenerationOperations myOperations;
  VelmTypeManager* myTypeManager;
};

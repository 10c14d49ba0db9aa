// The tool that paints a grayscale mask (a ground layer's mask, the terrain
// cut-out mask) on the terrain. Mask sources offer the masks and open them;
// the tool shows the open mask as an overlay on the megatexture tiles and
// writes a new file into the content-creation folder on save, telling the
// callback, which decides where the new file is referenced.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "maskpainttool.h"

class KC_Image;

class MaskEditSource
{
public:
  virtual void GetMaskNames(KC_GrowingArray<KC_String>& anOut) = 0;
  virtual void EditMask(int anIndex) = 0;

protected:
  ~MaskEditSource() = default;
};

class MaskEditCallback
{
public:
  virtual void OnMaskSaved(const char* aPath) = 0;
  virtual void OnMaskNotSaved() = 0;

protected:
  ~MaskEditCallback() = default;
};

class MaskEditTool : public MaskPaintTool
{
public:
  static constexpr int TOOL_ID = 56;

  // The facade's factory of the tool.
  static Tool* Make(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                    EDC_ShortcutConfig* aShortcutConfig);

  MaskEditTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~MaskEditTool() override;

  void AddMaskEditSource(MaskEditSource* aSource);
  void RemoveMaskEditSource(MaskEditSource* aSource);
  // Opens the mask file (its own format); a file that does not load leaves
  // no mask open and tells the callback it was not saved.
  void SetMaskToEdit(const char* aPath, MaskEditSource* aSource, int anIndex, MaskEditCallback* aCallback);
  // Takes the image (8 bits) as the edited mask; null closes nothing and
  // tells the callback the mask was not saved.
  void SetGrayscaleImageToEdit(KC_Image* anImage);
  void GetMaskNames(KC_GrowingArray<KC_String>& anOut);
  void SelectMask(int anEntryIndex);
  // Ends editing, asking whether to save a changed mask. False when the
  // user chose to save and the save failed: the mask then stays open.
  bool Close();
  // Writes the mask into the content-creation folder under its file name;
  // false (logged, the callback told it was not saved) when it cannot.
  bool Save();

  void ApplyStroke(const KC_Vector3f& aPoint, bool anEraseFlag) override;
  void UpdateBrushPosition(const KC_Vector3f& aPoint) override;
  void UpdateSplits() override;

  void Draw() override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  const KC_Image* GetImage() const { return myImage; }
  bool IsModified() const { return myModifiedFlag; }
  const KC_String& GetMaskPath() const { return myMaskPath; }
  // The mask pixel of a world ground point (x, z).
  void GetMaskPixel(const KC_Vector3f& aPoint, int& anOutX, int& anOutY) const;

private:
  struct Entry
  {
    MaskEditSource* mySource;
    int myIndex;
    KC_String myName;
  };

  void RebuildEntries();
  void TellNotSaved();
  // The overlay piece of one block; null (logged) when it cannot be made.
  KC_Image* MakeBlockPiece(int aBlockX, int aBlockY) const;

  KC_String myMaskPath;
  MaskEditCallback* myCallback;
  KC_Image* myImage;
  bool myModifiedFlag;
  KC_GrowingArray<MaskEditSource*> mySources;
  KC_GrowingArray<Entry> myEntries;
};

// What the mask and detail painting tools share: the stroke while the left
// button is down, the rectangle of pixels changed since the overlay was last
// refreshed, the brush outline's position and the overlay pieces per tile.
// The ground point under the pointer comes from a picker the view installs.
#pragma once

#include "maskoverlaytiles.h"
#include "tool.h"

class GriddedBrush;

// Half-open pixel rectangle: x0 <= x < x1. Empty is (10000, 10000, 0, 0).
struct MaskDirtyRect
{
  int myX0 = 10000;
  int myY0 = 10000;
  int myX1 = 0;
  int myY1 = 0;
  bool IsEmpty() const { return myY0 >= myY1 || myX0 >= myX1; }
  void Reset() { *this = MaskDirtyRect(); }
};

class MaskPaintTool : public Tool
{
public:
  // The ground point (world x, y, z) under a view position; false when the
  // ray meets neither the map nor the surround. Without an installed picker
  // the tool picks through the view's camera.
  typedef bool (*GroundPicker)(const KC_Vector2f& aViewPosition, KC_Vector3f& anOut);
  static void SetGroundPicker(GroundPicker aPicker) { ourGroundPicker = aPicker; }

  MaskPaintTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);

  bool Execute() override { return true; }
  bool Undo() override { return true; }
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;

  // One brush stamp at a ground point; anEraseFlag paints 0.
  virtual void ApplyStroke(const KC_Vector3f& aPoint, bool anEraseFlag) = 0;
  virtual void UpdateBrushPosition(const KC_Vector3f& aPoint) = 0;
  // Hands the changed blocks to the terrain renderer.
  virtual void UpdateSplits() = 0;

  bool IsPainting() const { return myPaintingFlag; }
  const MaskDirtyRect& GetDirtyRect() const { return myDirtyRect; }
  const MaskOverlayTiles& GetOverlayTiles() const { return myTiles; }

protected:
  // The facade's mask brush; null without a facade.
  static GriddedBrush* GetBrush();
  // Grows the rectangle by the brush's affected area at (x, y), clamped to
  // the image when aClampFlag is set.
  void GrowDirtyRect(int anX, int aY, bool aClampFlag);
  // The message box of event 45; true when the user chose OK (Yes).
  static bool AskUser(const char* aText, int aKind);
  static void ShowWarning(const char* aText);
  static bool IsHighEndMode();

  bool myPaintingFlag;
  int myWidth;
  int myHeight;
  MaskDirtyRect myDirtyRect;
  int myBrushX;
  int myBrushY;
  MaskOverlayTiles myTiles;

  static GroundPicker ourGroundPicker;

private:
  bool PickGround(const KC_Vector2f& aPosition, KC_Vector3f& anOut) const;
};

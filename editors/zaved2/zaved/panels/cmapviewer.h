// The map from above as an 8 x 8 grid of ground texture tiles. CMapViewer
// colours the heights with the water and lets the user select tiles with a
// drag and lock them with the middle button; CResolutionMapViewer shows the
// grid over a grey relief and raises (left) or lowers (right) a tile's
// largest texture size. The picture is made here as an image of the
// control's client size; the window only shows it. Mouse positions are in
// the control's client coordinates minus the sunken edge (2, 2).
#pragma once

#include "kc_image.h"
#include "kc_string.h"

#include <functional>
#include <memory>

class CMapViewer
{
public:
  enum ViewMode
  {
    VIEW_RELIEF_WITH_WATER = 0,
    VIEW_GREY_RELIEF = 3,
  };
  static constexpr int GRID_CELLS = 8;
  static constexpr int SAMPLES = 513;

  explicit CMapViewer(int aViewMode = VIEW_RELIEF_WITH_WATER);
  virtual ~CMapViewer() = default;
  CMapViewer(const CMapViewer&) = delete;
  CMapViewer& operator=(const CMapViewer&) = delete;

  // The client size the picture is made for (the control's).
  void SetClientSize(int aWidth, int aHeight);
  // The open map's heights and tile flags; false, with the error box, when
  // there are no heights.
  bool LoadHeightMap();
  // Heights given directly (513 x 513 samples), water level and colour.
  bool SetHeights(const uint16_t* someSamples, float aWaterLevel, int aRed, int aGreen, int aBlue);
  bool IsLoaded() const { return myLoadedFlag; }
  void RefreshSubTileFlags();
  void RefreshLockedTiles();
  virtual void Redraw();

  // The mouse; aCtrl and aShift as held.
  void OnLeftButtonDown(int anX, int aY);
  void OnMouseMove(int anX, int aY);
  void OnLeftButtonUp(bool aCtrlFlag, bool aShiftFlag);
  void OnMiddleButtonDown(int anX, int aY);
  bool IsDragging() const { return myDraggingFlag; }
  // Left, top, right, bottom in tiles (rows from the bottom).
  const int (&GetDragRectangle() const)[4] { return myDrag; }

  const KC_Image* GetRelief() const { return myRelief.get(); }
  // What the control shows (after Redraw); null before the first.
  const KC_Image* GetPicture() const { return myPicture.get(); }
  int GetRedrawCount() const { return myRedrawCount; }

  // Boxes of the control (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowMessage;

protected:
  void BuildReliefPicture();
  // The relief scaled to the client size; W / 8 and H / 8.
  bool StartPicture(KC_Image& aPicture);
  void DrawGrid(KC_Image& aPicture) const;
  void Present(std::unique_ptr<KC_Image> aPicture);
  bool IsInside(int anX, int aY) const { return anX >= 0 && aY >= 0 && anX < myWidth && aY < myHeight; }
  int CellWidth() const { return myWidth / GRID_CELLS; }
  int CellHeight() const { return myHeight / GRID_CELLS; }

  std::unique_ptr<KC_Image> myHeights;
  std::unique_ptr<KC_Image> myRelief;
  std::unique_ptr<KC_Image> myPicture;
  bool myLoadedFlag = false;
  int myViewMode;
  float myWaterLevel = 0.0f;
  int myWaterColor[3] = {0, 0, 255};
  bool myDraggingFlag = false;
  int myDrag[4] = {0, 0, 0, 0}; // left, top, right, bottom in tiles
  int myAnchor[2] = {0, 0};
  bool mySubTiles[64] = {};
  bool myLockedTiles[64] = {};
  int myWidth = 0;
  int myHeight = 0;
  // The display bitmap's size, fixed at the first draw.
  int myBitmapWidth = 0;
  int myBitmapHeight = 0;
  int myRedrawCount = 0;
};

class CResolutionMapViewer : public CMapViewer
{
public:
  static const char* const REFUSED_TEXT;

  CResolutionMapViewer();
  void Redraw() override;
  void OnMouseMove(int anX, int aY);
  void OnLeftButtonDown(int anX, int aY);
  void OnRightButtonDown(int anX, int aY);
  void UpdateOverlayText(int aCellWidth, int aCellHeight);
  const KC_String& GetOverlayText() const { return myOverlayText; }
  int GetOverlayX() const { return myOverlayX; }
  int GetOverlayY() const { return myOverlayY; }
  int GetHoverX() const { return myHoverX; }
  int GetHoverY() const { return myHoverY; }

private:
  void ChangeResolution(int anX, int aY, bool aRaiseFlag);

  int myHoverX = -1;
  int myHoverY = -1;
  KC_String myOverlayText;
  int myOverlayX = 0;
  int myOverlayY = 0;
};

// The terrain brush base: a greyscale mask loaded from an image (one byte per
// cell, the image's first channel), laid on the map's sample grid at a world
// position. The height brushes apply their edits through it; turning a brush
// reloads the image and rotates it.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZavedRender;
class ZavedWorld;

class Brush
{
public:
  explicit Brush(ZavedRender* aRenderer);
  virtual ~Brush();
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  virtual void Draw(ZavedWorld* aWorld) = 0;
  // An edit of kind aKind at aPosition; false when nothing was applied.
  virtual bool Apply(ZavedWorld* aWorld, const KC_Vector3f& aPosition, int aKind, float aValue) = 0;

  // Loads the mask; false (with an error) when the image cannot be loaded
  // or is empty.
  bool Init(const char* anImagePath, const char* aName);
  // The mask cells [first, end) on x and z of a brush whose top-left cell
  // lies on sample (aCornerX, aCornerZ) that fall on a map of aMapWidth by
  // aMapHeight samples; false when none does.
  static bool GetCoveredRect(float aCornerX, float aCornerZ, int aWidth, int aHeight, int aMapWidth, int aMapHeight,
                             int& aFirstColumnOut, int& aFirstRowOut, int& anEndColumnOut, int& anEndRowOut);
  // Sample coordinates of the top-left cell of the brush at a world position.
  void GetCorner(const KC_Vector3f& aPosition, float& aCornerXOut, float& aCornerZOut) const;
  // Rounds halves away from zero, as cells are placed on samples.
  static int RoundToSample(float aValue);
  // The stamp columns [first, end) and rows [first, end) of a brush of
  // aBrushWidth x aBrushHeight whose first cell lies at grid position
  // (anX, aY), clipped on both sides to a grid of aGridWidth x aGridHeight;
  // false, with first = end = the brush size, when none falls on the grid.
  static bool ClipToGrid(float anX, float aY, int aBrushWidth, int aBrushHeight, int aGridWidth, int aGridHeight,
                         int& aFirstColumnOut, int& aFirstRowOut, int& anEndColumnOut, int& anEndRowOut);

  void SetPosition(const KC_Vector3f& aPosition) { myPosition = aPosition; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  // Reloads the image and turns it by aDegrees; a failed turn keeps the
  // mask as it was.
  bool SetRotation(float aDegrees);
  // The same: the stored image turned by aDegrees (0 restores it unturned).
  bool LoadRotated(float aDegrees) { return SetRotation(aDegrees); }

  const uint8_t* GetMask() const { return myMask; }
  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }
  const KC_String& GetName() const { return myName; }
  const KC_String& GetImagePath() const { return myImagePath; }
  const KC_String& GetFileName() const { return myImagePath; }

protected:
  // The mask of an image file turned by aDegrees, replacing the current one.
  bool LoadMask(const char* anImagePath, float aDegrees);

  ZavedRender* myRenderer;
  uint8_t* myMask;
  int myWidth;
  int myHeight;
  KC_Vector3f myPosition;
  KC_String myName;
  KC_String myImagePath;
};

// The terrain height brush: its mask laid on the open map's height samples
// paints towards a target height, raises, lowers, smooths, pinches towards
// the pointer and stamps ramps between two points. The strengths and heights
// come from the facade's brush settings; every edit refreshes the terrain
// around it and puts the placed objects there back on the ground.
#pragma once

#include "brush.h"
#include "kc_vector2f.h"

class GroundBrush : public Brush
{
public:
  enum Kind
  {
    KIND_PAINT_TO_HEIGHT = 0,
    KIND_RAISE = 1,
    KIND_LOWER = 2,
  };

  // Null (with an error) when the mask image cannot be loaded.
  static GroundBrush* Create(ZavedRender* aRenderer, const char* aMaskImagePath, const char* aName);
  ~GroundBrush() override;

  void Draw(ZavedWorld* aWorld) override;
  // Kinds 0 (paint to the target height), 1 (raise) and 2 (lower) by the
  // facade's settings; aValue is not used. False off the map.
  bool Apply(ZavedWorld* aWorld, const KC_Vector3f& aPosition, int aKind, float aValue) override;
  // A Gaussian blur under the mask by the facade's smoothing strength;
  // strength 0 changes nothing (false).
  bool Smooth(ZavedWorld* aWorld, const KC_Vector3f& aPosition);
  // Lifts the snapshot under the mask at aPressPoint by the height the
  // pointer ray reaches above it; false when it reaches none.
  bool Pinch(ZavedWorld* aWorld, const KC_Vector3f& aPressPoint, const KC_Vector2f& aPointerPosition);
  // Stamps the brush along the walk from the ramp start to its end.
  bool Ramp(ZavedWorld* aWorld);

  void SetRampStart(const KC_Vector3f& aPoint) { myRampStart = aPoint; }
  void SetRampEnd(const KC_Vector3f& aPoint) { myRampEnd = aPoint; }
  const KC_Vector3f& GetRampStart() const { return myRampStart; }
  const KC_Vector3f& GetRampEnd() const { return myRampEnd; }
  // Copies the heights the next pinch steps start from; false without any.
  bool TakeHeightSnapshot(const uint16_t* someHeights, int aWidth, int aHeight);
  // Refreshes the terrain the brush covers at aPosition.
  void RefreshAround(ZavedWorld* aWorld, const KC_Vector3f& aPosition);
  // Refreshes the samples [aMinX, aMaxX] x [aMinZ, aMaxZ], clamped to the map.
  static void RefreshSamples(ZavedWorld* aWorld, int aMinX, int aMinZ, int aMaxX, int aMaxZ);

  // The open map's editable heights; null without a map.
  static uint16_t* GetHeights(ZavedWorld* aWorld, int& aWidthOut, int& aHeightOut);
  // The stored value of an edited height: +0.5 where asked, clamped to the
  // 16-bit range, truncated.
  static uint16_t StoreHeight(float aValue);

private:
  explicit GroundBrush(ZavedRender* aRenderer);
  void StampRamp(uint16_t* someHeights, int aWidth, int aHeight, int aCornerX, int aCornerZ, float aTarget,
                 float anOpacity) const;

  KC_Vector3f myRampStart;
  KC_Vector3f myRampEnd;
  uint16_t* myHeightSnapshot;
  int mySnapshotWidth;
  int mySnapshotHeight;
};

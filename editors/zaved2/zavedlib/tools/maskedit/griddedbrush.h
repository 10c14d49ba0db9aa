// The round 2D paint brush of the mask and detail painting tools: a square
// grid of falloff weights computed once from radius and hardness, stamped
// into mask images. The facade owns the one current brush; the tools only
// borrow it for their strokes.
#pragma once

class KC_Image;
struct KC_ImageColor;

// A pixel rectangle; x1 and y1 are inclusive bounds of the affected area.
struct Brush2DRect
{
  int myX0;
  int myY0;
  int myX1;
  int myY1;
};

class Brush2D
{
public:
  // Stamps the colour at the cell weights, ignoring the strength.
  virtual void Draw(int anX, int aY, const KC_ImageColor& aColor, KC_Image* anImage, int anOffsetX,
                    int anOffsetY) const = 0;
  // Paints with weight times strength; aChannel -1 paints every byte, else
  // only that byte (toward the colour's first byte). With aSourceImage every
  // byte moves toward the source's pixel at the same place.
  virtual void Paint(int anX, int aY, const KC_ImageColor& aColor, KC_Image* anImage, int aChannel,
                     const KC_Image* aSourceImage) const = 0;
  // The pixels a stamp at (anX, aY) can change, with a margin of 2.
  virtual Brush2DRect GetDirtyRect(int anX, int aY) const = 0;

protected:
  // The owner deletes the concrete brush.
  ~Brush2D() = default;
};

class GriddedBrush final : public Brush2D
{
public:
  // The largest radius the weight grid is built for.
  static constexpr int MAX_RADIUS = 1024;

  GriddedBrush(int aRadius, float aStrength, float aHardness);
  ~GriddedBrush();
  GriddedBrush(const GriddedBrush&) = delete;
  GriddedBrush& operator=(const GriddedBrush&) = delete;

  // Rebuilds the weights for new settings. A radius below 0 or above
  // MAX_RADIUS is logged and clamped.
  void Set(int aRadius, float aStrength, float aHardness);

  void Draw(int anX, int aY, const KC_ImageColor& aColor, KC_Image* anImage, int anOffsetX,
            int anOffsetY) const override;
  void Paint(int anX, int aY, const KC_ImageColor& aColor, KC_Image* anImage, int aChannel,
             const KC_Image* aSourceImage) const override;
  Brush2DRect GetDirtyRect(int anX, int aY) const override;
  // The outline: the disc's edge cells set to the raw pixel bytes
  // (GetChannels() of them) at (anX + j - r - anOffsetX, aY + i - r - anOffsetY).
  void DrawPreview(int anX, int aY, const unsigned char* somePixelBytes, KC_Image* anImage, int anOffsetX,
                   int anOffsetY) const;

  int GetRadius() const { return myRadius; }
  float GetStrength() const { return myStrength; }
  float GetValue() const { return myStrength; }
  float GetHardness() const { return myHardness; }
  int GetSize() const { return mySize; }
  // Row i, column j, both 0 .. size - 1.
  float GetWeight(int aRow, int aColumn) const { return myWeights[aRow * mySize + aColumn]; }

private:
  bool BuildWeights();
  bool IsEdgeCell(int aRow, int aColumn) const;

  int myRadius;
  float myStrength;
  float myHardness;
  int mySize;
  float* myWeights;
};

// The brushes that paint the deployment-area masks by hand on the gameplay
// overview map: a round or square spot of a given size, or a flood fill of
// the area under the pointer. Paint changes the mask image; Preview draws the
// brush's outline into the overlay image. Colours are four bytes (all 255 to
// paint, all 0 to erase) in the 32-bit images' layout.
#pragma once

class KC_Image;

class DeployMaskBrush
{
public:
  virtual ~DeployMaskBrush() = default;
  virtual void Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const = 0;
  virtual void Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const = 0;
};

// A filled circle of the radius centred on the pixel.
class RoundBrush : public DeployMaskBrush
{
public:
  explicit RoundBrush(int aRadius) : myRadius(aRadius) {}
  int GetRadius() const { return myRadius; }
  void Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const override;
  void Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const override;

private:
  int myRadius;
};

// A filled square of side 2 × half size + 1 centred on the pixel, clipped.
class SquareBrush : public DeployMaskBrush
{
public:
  explicit SquareBrush(int aHalfSize) : myHalfSize(aHalfSize) {}
  int GetHalfSize() const { return myHalfSize; }
  void Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const override;
  void Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const override;

private:
  int myHalfSize;
};

// The connected area of the start pixel's colour, filled; its preview is
// the single pixel.
class FillBrush : public DeployMaskBrush
{
public:
  void Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const override;
  void Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const override;
};

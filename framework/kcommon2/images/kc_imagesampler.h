// Steps a bilinear sample across an image row by row, keeping the two source
// rows and the vertical fraction of the current row, so that scaling does not
// recompute them per pixel. The caller advances the position.
#pragma once

class KC_Image;

class KC_ImageSampler
{
public:
  KC_ImageSampler();

  // Starts at (aStartX, aStartY). Without wrapping a coordinate below -1 uses
  // index 0 and taps past the far edge repeat the last row or column; with
  // wrapping the indices are taken modulo the size.
  void Init(const KC_Image& anImage, float aStartX, float aStartY, float aStepX, float aStepY, bool aWrapFlag);
  // Recomputes the two rows and the vertical fraction for the current y.
  void SetRow();
  // One byte per channel at the current position.
  void Sample(unsigned char* anOut) const;

  void StepX() { myCurrentX += myStepX; }
  void NextRow()
  {
    myCurrentX = myStartX;
    myCurrentY += myStepY;
    SetRow();
  }

  float GetCurrentX() const { return myCurrentX; }
  float GetCurrentY() const { return myCurrentY; }

  // The shared tap rule: the two indices and the fraction for coordinate aC
  // along an axis of aSize samples.
  static void GetTaps(float aC, unsigned aSize, bool aWrapFlag, unsigned& aFirst, unsigned& aSecond,
                      float& aFraction);

private:
  const unsigned char* myPixels;
  unsigned myWidth;
  unsigned myHeight;
  int myBytesPerPixel;
  float myStartX;
  float myCurrentX;
  float myCurrentY;
  float myStepX;
  float myStepY;
  unsigned myUpperRowOffset;
  unsigned myLowerRowOffset;
  float myFractionY;
  bool myWrapFlag;
};

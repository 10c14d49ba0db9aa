// The mask maker (generated ground masks) and the gridded 2D brush of the
// mask tools, as far as the facade creates and configures them: the mask
// generation itself belongs to the terrain texturing tools.
#pragma once

class ZavedMaskMaker
{
public:
  static bool Create();
  static void Destroy();
  static ZavedMaskMaker* GetInstance() { return ourInstance; }
  // Forgets what was generated for the previous map.
  void Reset() { myGenerationCount = 0; }
  int GetGenerationCount() const { return myGenerationCount; }

private:
  ZavedMaskMaker() = default;
  static ZavedMaskMaker* ourInstance;
  int myGenerationCount = 0;
};

// A round brush on a grid: radius in cells, value and hardness 0..1.
class GriddedBrush
{
public:
  GriddedBrush(int aRadius, float aValue, float aHardness) { Set(aRadius, aValue, aHardness); }
  void Set(int aRadius, float aValue, float aHardness)
  {
    myRadius = aRadius < 0 ? 0 : aRadius;
    myValue = aValue;
    myHardness = aHardness < 0.0f ? 0.0f : (aHardness > 1.0f ? 1.0f : aHardness);
  }
  int GetRadius() const { return myRadius; }
  float GetValue() const { return myValue; }
  float GetHardness() const { return myHardness; }

private:
  int myRadius;
  float myValue;
  float myHardness;
};

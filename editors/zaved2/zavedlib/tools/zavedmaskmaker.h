// The mask maker (generated ground masks) and the gridded 2D brush of the
// mask tools, as far as the facade creates and configures them: the mask
// generation itself belongs to the terrain texturing tools, the brush to the
// painting tools.
#pragma once

// The brush lives with the painting tools; the facade reaches it through here.
#include "griddedbrush.h"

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

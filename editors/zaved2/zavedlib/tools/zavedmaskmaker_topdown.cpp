// The top-down maps of the mask maker (the map's objects drawn from straight
// above by the GPU mask renderer) and the soft-shadows map made of two of them.
#include "kc_debug.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedmaskmaker.h"

KC_Image* ZavedMaskMaker::RenderTopDownMap(const TopDownMapOptions& someOptions)
{
  KC_ERROR("RenderTopDownMap: no top-down renderer (%d x %d)", someOptions.width, someOptions.height);
  return nullptr;
}

bool ZavedMaskMaker::SaveTopDownMap(const char* aPath, const TopDownMapOptions& someOptions)
{
  KC_Image* locImage = aPath ? RenderTopDownMap(someOptions) : nullptr;
  if (!locImage)
    return false;
  const bool locOk = locImage->Save(aPath);
  delete locImage;
  return locOk;
}

KC_Image* ZavedMaskMaker::GenerateSoftShadowsMap(int aWidth, int aHeight, const SplitRect& aRect,
                                                 const SoftShadowsSettings& someSettings)
{
  return nullptr;
}

SoftShadowsSettings ZavedMaskMaker::ReadSoftShadowsSettings(VelmType* aSunSettings)
{
  return SoftShadowsSettings();
}

KC_Image* ZavedMaskMaker::SoftShadowsSourceForShader(void* aContext, int aWidth, int aHeight)
{
  return GenerateSoftShadowsMap(aWidth, aHeight, ZavedPropertyMapsMaker::WHOLE_MAP,
                                ReadSoftShadowsSettings(static_cast<VelmType*>(aContext)));
}

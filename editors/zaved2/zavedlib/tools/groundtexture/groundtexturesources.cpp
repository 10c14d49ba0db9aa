// The generation's links to the mask maker and to the source textures it
// reads by rectangles.
#include "groundtexturelayers.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kf_file.h"
#include "velmtype.h"
#include "streamedimage_tga.h"
#include "zavedmaskmaker.h"

#include <memory>

namespace
{
  // Reports a missing maker itself, so the two mask functions that call it just pass on null.
  // Inside the body the variable hides the function of the same name.
  ZavedMaskMaker* locMaker()
  {
    ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance();
    if (!locMaker)
      KC_ERROR("No mask maker exists to make the ground layer masks");
    return locMaker;
  }
}

KC_Image* GroundTextureMasks::PlayAreaMask(VelmType* aLayer, const KC_Image* anOverride)
{
  ZavedMaskMaker* m = locMaker();
  return m ? m->GeneratePlayAreaMask(aLayer, ZavedPropertyMapsMaker::WHOLE_MAP, 3, true, anOverride) : nullptr;
}

KC_Image* GroundTextureMasks::SurroundMask(VelmType* aLayer, int aDetailLevel, const KC_Image* anOverride)
{
  ZavedMaskMaker* m = locMaker();
  return m ? m->GenerateSurroundMask(aLayer, aDetailLevel, true, anOverride) : nullptr;
}

KC_Image* GroundTextureMasks::RoadMask(int aDetailLevel)
{
  ZavedMaskMaker* m = ZavedMaskMaker::GetInstance();
  return m ? m->GenerateRoadMask(ZavedPropertyMapsMaker::WHOLE_MAP, aDetailLevel) : nullptr;
}

// Does nothing when there is no mask maker.
void GroundTextureMasks::UpdateInfoMaps()
{
  ZavedMaskMaker* m = ZavedMaskMaker::GetInstance();
  if (m)
    m->UpdateInfoMaps(true, true);
}

// The size is written only on success; on false both outputs keep what the caller had in them. A
// null or empty path is simply false.
bool GroundTextureSource::GetSize(const char* aPath, int& aWidth, int& aHeight)
{
  if (!aPath || !*aPath)
    return false;
  if (KC_StrCmpNoCase(KF_File::GetExtension(aPath).GetString(), "tga") == 0)
  {
    std::unique_ptr<StreamedImage_TGA> locStream(StreamedImage_TGA::Create(aPath));
    if (!locStream)
      return false;
    locStream->GetSize(aWidth, aHeight);
    return true;
  }
  // Other formats are loaded whole just to learn their size, so the call costs as much as a full
  // load. Load is not tried on a file that does not exist.
  std::unique_ptr<KC_Image> locImage(KF_File::FileExists(aPath) ? KC_Image::Load(aPath) : nullptr);
  if (!locImage)
    return false;
  aWidth = (int)locImage->GetWidth();
  aHeight = (int)locImage->GetHeight();
  return true;
}

// The caller owns the returned image. An empty rectangle gives null before the file is touched.
KC_Image* GroundTextureSource::LoadRect(const char* aPath, int anX, int aY, int aWidth, int aHeight)
{
  if (aWidth <= 0 || aHeight <= 0)
    return nullptr;
  if (KC_StrCmpNoCase(KF_File::GetExtension(aPath).GetString(), "tga") == 0)
  {
    std::unique_ptr<StreamedImage_TGA> locStream(StreamedImage_TGA::Create(aPath));
    return locStream ? locStream->LoadRegion(anX, aY, aWidth, aHeight) : nullptr;
  }
  // Without a streaming reader the whole picture is loaded for each rectangle, so many small
  // requests on one such file are expensive.
  std::unique_ptr<KC_Image> locWhole(KC_Image::Load(aPath));
  // The corner is cast to unsigned, so anX and aY must not be negative: -1 would become a huge
  // offset.
  return locWhole ? locWhole->CreateSubImage((unsigned)anX, (unsigned)aY, (unsigned)aWidth, (unsigned)aHeight)
                  : nullptr;
}

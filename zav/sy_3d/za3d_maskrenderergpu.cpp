#include "za3d_maskrenderergpu.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kr_mainobject.h"
#include "za3d_maskrenderer.h"

ZA3D_MaskRendererGpu::ZA3D_MaskRendererGpu() : myTreeRadiusScale(0.2f) {}

ZA3D_MaskRendererGpu::~ZA3D_MaskRendererGpu()
{
  myOwnedObjects.DeleteAll();
}

void ZA3D_MaskRendererGpu::AddMainObject(KR_MainObject* anObject)
{
  if (anObject)
    myMainObjects.Add(anObject);
}

void ZA3D_MaskRendererGpu::AddDummyMainObject(KR_MainObject* anObject)
{
  if (!anObject)
    return;
  myOwnedObjects.Add(anObject);
  myMainObjects.Add(anObject);
}

void ZA3D_MaskRendererGpu::AddTree(ZA3D_SpeedTreeObject* aTree)
{
  if (aTree)
    myTrees.Add(aTree);
}

void ZA3D_MaskRendererGpu::AddMaskObject(KR_MainObject* anObject)
{
  if (anObject)
    myMaskObjects.Add(anObject);
}

KR_MainObject* ZA3D_MaskRendererGpu::CreateDummyMainObjectFromLWO(const char* aLWOFile, const KR_MainObject* aSource)
{
  return ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(aLWOFile, aSource);
}

KC_Image* ZA3D_MaskRendererGpu::GenerateMask(int aWidth, int aHeight, int anX, int aY, int aW, int anH,
                                             bool aNoPropsOrRoadsFlag, bool aNoTreesFlag, bool aNoWaterFlag,
                                             bool anEightBitFlag, uint32_t aTreeColour, bool aTexturedFlag,
                                             const char* aName)
{
  KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: not available yet");
  return nullptr;
}

bool ZA3D_MaskRendererGpu::DrawTile(int, float, float, float, bool, uint32_t, uint32_t*) { return false; }

void ZA3D_MaskRendererGpu::DrawTrees(uint32_t) {}

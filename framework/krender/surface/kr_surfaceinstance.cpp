/*
 * Keeps the texture arrays of a surface instance and the references they hold. ResetLists fixes
 * the number of stages, SetListSize gives a stage its null slots, and only then can SetTexture
 * fill a stage that has exactly one slot. Code that drops a slot's texture releases it first.
 */
#include "kr_surfaceinstance.h"

#include "kc_assert.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_texture.h"

KR_SurfaceInstance* KR_SurfaceInstance::ourCurrentInstance = nullptr;

// Stores aSurface without adding a reference, while the destructor releases it, so the reference
// must come from the caller.
KR_SurfaceInstance::KR_SurfaceInstance(KR_Surface* aSurface, int aNumLists)
  : mySurface(aSurface), myTextureList(nullptr), myNumLists(0), myCustomPass(-1), myFlags(0)
{
  ResetLists(aNumLists);
}

KR_SurfaceInstance::~KR_SurfaceInstance()
{
  if (ourCurrentInstance == this)
    ourCurrentInstance = nullptr;
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->ForgetSurfaceInstance(this);
  KR_Surface* locSurface = mySurface;
  // Cleared before Release, so code that runs during it no longer finds the surface through this
  // instance.
  mySurface = nullptr;
  if (locSurface)
    locSurface->Release();
  ReleaseLists();
}

void KR_SurfaceInstance::ReleaseLists()
{
  for (int i = 0; i < myNumLists; ++i)
  {
    KR_SurfaceInstanceTextureList& locList = myTextureList[i];
    for (uint32_t j = 0; j < locList.myNumTextures; ++j)
    {
      if (locList.myTextures[j])
        locList.myTextures[j]->Release();
    }
    delete[] locList.myTextures;
  }
  delete[] myTextureList;
  myTextureList = nullptr;
  myNumLists = 0;
}

void KR_SurfaceInstance::ResetLists(int aNumLists)
{
  ReleaseLists();
  if (aNumLists <= 0)
    return;
  myTextureList = new KR_SurfaceInstanceTextureList[aNumLists];
  for (int i = 0; i < aNumLists; ++i)
    myTextureList[i] = KR_SurfaceInstanceTextureList{nullptr, 0, 1.0f};
  myNumLists = aNumLists;
}

void KR_SurfaceInstance::SetListSize(int aStage, int aCount, float anAnimationRate)
{
  if (aStage < 0 || aStage >= myNumLists)
    return;
  KR_SurfaceInstanceTextureList& locList = myTextureList[aStage];
  for (uint32_t j = 0; j < locList.myNumTextures; ++j)
  {
    if (locList.myTextures[j])
      locList.myTextures[j]->Release();
  }
  delete[] locList.myTextures;
  locList.myTextures = nullptr;
  locList.myNumTextures = 0;
  if (aCount > 0)
  {
    // The trailing () nulls the slots; the release loops and SetTexture test for null and would
    // otherwise release garbage pointers.
    locList.myTextures = new KR_Texture*[aCount]();
    locList.myNumTextures = uint32_t(aCount);
  }
  locList.myAnimationRate = anAnimationRate;
}

KR_Texture* KR_SurfaceInstance::GetFirstTexture(int aStage) const
{
  if (aStage < 0 || aStage >= myNumLists || myTextureList[aStage].myNumTextures == 0)
    return nullptr;
  return myTextureList[aStage].myTextures[0];
}

bool KR_SurfaceInstance::SetTexture(int aStage, KR_Texture* aTexture)
{
  // Both limits apply: with a surface using 2 textures and an instance of 4 lists, stage 2 is
  // refused.
  const int locStages = mySurface ? int(mySurface->myNumMaxUsedTextures) : myNumLists;
  if (aStage < 0 || aStage >= locStages || aStage >= myNumLists)
    return false;
  KR_SurfaceInstanceTextureList& locList = myTextureList[aStage];
  KC_ASSERT_TEXT(locList.myNumTextures == 1, "myTextureList[aIndex].myNumTextures==1");
  if (locList.myNumTextures != 1)
    return false;
  // Setting the texture already in the slot leaves its reference count alone; a null aTexture
  // empties the slot.
  if (locList.myTextures[0] != aTexture)
  {
    if (aTexture)
      aTexture->AddRef();
    if (locList.myTextures[0])
      locList.myTextures[0]->Release();
    locList.myTextures[0] = aTexture;
  }
  return true;
}

#include "sy3d_memoryscope.h"

#include "sy3d_renderstats.h"

SY3D_MemoryScope::SY3D_MemoryScope(int64_t* aMeshTotal, int64_t* aTextureTotal)
  : myMeshTotal(aMeshTotal), myTextureTotal(aTextureTotal), myEnded(false)
{
  const SY3D_RenderStats::Memory locNow = SY3D_RenderStats::GetRenderMemory();
  myMeshAtStart = locNow.myMeshBytes;
  myTextureAtStart = locNow.myTextureBytes;
}

int64_t SY3D_MemoryScope::End()
{
  if (myEnded)
    return 0;
  myEnded = true;
  const SY3D_RenderStats::Memory locNow = SY3D_RenderStats::GetRenderMemory();
  const int64_t locMesh = locNow.myMeshBytes - myMeshAtStart;
  const int64_t locTexture = locNow.myTextureBytes - myTextureAtStart;
  if (myMeshTotal)
    *myMeshTotal += locMesh;
  if (myTextureTotal)
    *myTextureTotal += locTexture;
  return locTexture;
}

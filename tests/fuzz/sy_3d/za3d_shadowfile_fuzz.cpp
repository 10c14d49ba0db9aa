// Fuzz target of the ".sdw" shadow file reader. Whatever loads must be a
// template whose every index stays inside its bone's arrays, and releasing
// it must leave no template behind.
#include "kc_commandline.h"
#include "za3d_stencilshadow.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  ZA3D_ShadowTemplate* locTemplate =
    ZA3D_ShadowTemplate::CreateFromBytes("fuzz.sdw", aData, uint32_t(aSize), false, "fuzz.krb");
  if (locTemplate)
  {
    const ZA3D_ShadowStencilTemplate* t = static_cast<const ZA3D_ShadowStencilTemplate*>(locTemplate);
    for (int b = 0; b < t->myBones.Count(); ++b)
    {
      const ZA3D_ShadowStencilBoneData& d = *t->myBones[b];
      if (d.myNumVertices > ZA3D_ShadowStencilTemplate::MAX_BONE_VERTICES || !d.myVertexNormals)
        abort();
      for (int i = 0; i < 3 * d.myNumTriangles; ++i)
        if (d.myTriangles[i] >= d.myNumVertices)
          abort();
      for (int e = 0; e < d.myNumEdges; ++e)
        if (d.myEdges[4 * e] >= d.myNumTriangles || d.myEdges[4 * e + 1] >= d.myNumTriangles ||
            d.myEdges[4 * e + 2] >= d.myNumVertices || d.myEdges[4 * e + 3] >= d.myNumVertices)
          abort();
    }
    locTemplate->Release();
  }
  if (ZA3D_ShadowTemplate::ourFirstTemplate)
    abort();
  return 0;
}

// Fuzz target of the ".sdw" shadow file reader and of the water mesh file
// reader. An input whose first byte is 'W' (a shadow file begins with "SDW")
// is, after that byte, a water mesh file: a mesh that loads must keep every
// index inside its vertices and write a file that loads again to as many
// vertices of the same colours and the same triangles (positions are written
// to three decimals); a refused one must leave the meshes empty. Any other input is a shadow file: whatever loads must be a template
// whose every index stays inside its bone's arrays, and releasing it must
// leave no template behind.
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "za3d_stencilshadow.h"
#include "za3d_water.h"
#include "../zav_fuzzassert.h"
#include "../zav_fuzzfolder.h"
#include "../zav_fuzzstats.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
  std::string ourMeshPath;
  std::string ourCopyPath;

  void locShadowFile(const uint8_t* someData, size_t aSize)
  {
    ZA3D_ShadowTemplate* locTemplate =
      ZA3D_ShadowTemplate::CreateFromBytes("fuzz.sdw", someData, uint32_t(aSize), false, "fuzz.krb");
    zavfuzz::Count("shadow file", locTemplate != nullptr);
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
  }

  // Every index of a mesh below its vertex count.
  template <typename Verts>
  void locCheckIndices(const Verts& someVerts, const KC_GrowingArray<uint16_t>& someIndices)
  {
    if (someIndices.Count() % 3 != 0)
      abort();
    for (int i = 0; i < someIndices.Count(); ++i)
      if (int(someIndices[i]) >= someVerts.Count())
        abort();
  }

  void locWaterMesh(const uint8_t* someData, size_t aSize)
  {
    // Files of their own each time: the file system writes a file that is
    // cut and written again, or replaced by another, out to the disk.
    remove(ourMeshPath.c_str());
    remove(ourCopyPath.c_str());
    FILE* locOut = fopen(ourMeshPath.c_str(), "wb");
    if (!locOut)
      abort();
    if (aSize > 0)
      fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
    ZA3D_Water* locWater = ZA3D_Water::GetInstance();
    const bool locLoaded = locWater->LoadWaterMesh(ourMeshPath.c_str());
    zavfuzz::Count("water mesh", locLoaded);
    const KC_GrowingArray<ZA3D_WaterVertex>& v = locWater->GetMeshVertices();
    const KC_GrowingArray<uint16_t>& i = locWater->GetMeshIndices();
    const KC_GrowingArray<ZA3D_WaterVertex>& lv = locWater->GetLowMeshVertices();
    const KC_GrowingArray<uint16_t>& li = locWater->GetLowMeshIndices();
    if (!locLoaded)
    {
      if (v.Count() + i.Count() + lv.Count() + li.Count() != 0)
        abort();  // a refused file left a mesh behind
      return;
    }
    if (v.Count() < 1 || v.Count() > int(ZA3D_Water::MAX_MESH_VERTICES) || i.Count() < 3 ||
        lv.Count() > int(ZA3D_Water::MAX_MESH_VERTICES) || (lv.Count() == 0) != (li.Count() == 0))
      abort();
    locCheckIndices(v, i);
    locCheckIndices(lv, li);
    // What the writer writes, the reader must read to the same mesh (the
    // positions are written to three decimals).
    const KC_GrowingArray<ZA3D_WaterVertex> locVerts = v;
    const KC_GrowingArray<uint16_t> locIndices = i;
    const int locLowVerts = lv.Count();
    const KC_GrowingArray<uint16_t> locLowIndices = li;
    if (!locWater->SaveWaterMesh(ourCopyPath.c_str()) || !locWater->LoadWaterMesh(ourCopyPath.c_str()))
      abort();
    if (v.Count() != locVerts.Count() || i.Count() != locIndices.Count() || lv.Count() != locLowVerts ||
        li.Count() != locLowIndices.Count())
      abort();
    for (int k = 0; k < v.Count(); ++k)
      if (v[k].myColor != locVerts[k].myColor)
        abort();
    for (int k = 0; k < i.Count(); ++k)
      if (i[k] != locIndices[k])
        abort();
    for (int k = 0; k < li.Count(); ++k)
      if (li[k] != locLowIndices[k])
        abort();
  }
}

// The water singleton is made once, without a renderer or a map (its
// textures and buffers stay out); its mesh files go to a folder of our own
// (zav_fuzzfolder.h).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KC_ImageFactory::Create();
  if (!ZA3D_Water::Create(KC_Bag(), false) || !ZA3D_Water::GetInstance())
    abort();
  const std::string& locFolder = zavfuzz::MakeFolder("za3d_shadowfile_fuzz");
  ourMeshPath = locFolder + "/mesh.txt";
  ourCopyPath = locFolder + "/copy.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize >= 1 && aData[0] == 'W')
    locWaterMesh(aData + 1, aSize - 1);
  else
    locShadowFile(aData, aSize);
  return 0;
}

/*
 * Gathers the blob shadow parts of a frame and draws them in batches, one per surface group.
 * QueueBlobParts puts the parts of each near enough instance into the shared cache myBlobCache and
 * links them into their group's chain. RenderBlobs then merges each chain into one vertex and
 * index list, draws it and empties the chains. Queueing has to come before drawing, and a cache
 * item holds a bare instance pointer, so the instance must live until the draw.
 */
#include "za3d_blobshadow.h"

#include "kc_debug.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surfaceinstance.h"
#include "kr_view.h"

#include <cmath>
#include <vector>

ZA3D_BlobShadowGroup::~ZA3D_BlobShadowGroup() { delete mySurface; }

ZA3D_ShadowBlobTemplate::ZA3D_ShadowBlobTemplate() { myType = TYPE_BLOB; }

bool ZA3D_ShadowBlobTemplate::Load(const uint8_t*, uint32_t, int, const char* aModelName)
{
  KC_ERROR("Blob shadows are not read from files (model %s)", aModelName ? aModelName : "<null>");
  return false;
}

ZA3D_ShadowInstance* ZA3D_ShadowBlobTemplate::CreateInstance(KR_MainObject* aModel)
{
  if (!aModel)
    return nullptr;
  AddRef();
  return new ZA3D_ShadowBlobInstance(aModel, this);
}

ZA3D_ShadowBlobInstance::ZA3D_ShadowBlobInstance(KR_MainObject* aModel, ZA3D_ShadowBlobTemplate* aTemplate)
  : ZA3D_ShadowInstance(aModel, aTemplate), myNumParts(aTemplate->GetNumParts())
{
  myParts = new Part[myNumParts ? myNumParts : 1];
}

ZA3D_ShadowBlobInstance::~ZA3D_ShadowBlobInstance() { delete[] myParts; }

int ZA3D_ShadowManager::AddBlobGroup(KR_SurfaceInstance* aSurface)
{
  myBlobGroups.Add(new ZA3D_BlobShadowGroup(aSurface));
  // The index handed out is the number a template stores in myPartGroups to choose this surface.
  return myBlobGroups.Count() - 1;
}

void ZA3D_ShadowManager::DeleteBlobGroups()
{
  for (int i = 0; i < myBlobGroups.Count(); ++i)
    delete myBlobGroups[i];
  myBlobGroups.RemoveAll();
}

void ZA3D_ShadowManager::QueueBlobParts(ZA3D_ShadowBlobInstance& anInstance)
{
  anInstance.BuildVolumes(-1);
  const KR_View* locView = KR_View::ourCurrentView;
  KC_Vector3f locCamera(0.0f, 0.0f, 0.0f);
  if (locView)
  {
    const KC_Matrix44& c = locView->myCamera.myMatrix;
    locCamera = KC_Vector3f(c(3, 0), c(3, 1), c(3, 2));
  }
  const float locDistance2 = (anInstance.myModel->GetPosition() - locCamera).Length2();
  // Squared distances are compared, so no root is needed for culled instances; the negated form
  // also drops a NaN distance.
  if (!(locDistance2 < myBlobFadeEnd * myBlobFadeEnd))
    return;
  const ZA3D_ShadowBlobTemplate* t = anInstance.GetBlobTemplate();
  const int n = std::min(t->GetNumParts(), anInstance.myNumParts);
  // Room is checked for the whole instance before its first part is queued, so a lack of space
  // never leaves it half drawn. With 16 items, 14 of them used, and 3 parts, 16 < 17 refuses it
  // and adds 3 to the request that RenderBlobs reads.
  if (myMaxNumBlobRenderCachItems < n + myFirstAvailableBlobRenderCacheItem)
  {
    myRequestedBlobCapacity += n;
    return;
  }
  for (int p = 0; p < n; ++p)
  {
    const int locGroup = t->myPartGroups[p];
    if (locGroup < 0 || locGroup >= myBlobGroups.Count())
    {
      KC_ERROR("Blob shadow part %d of %s names no group (%d)", p, t->myName.GetString(), locGroup);
      continue;
    }
    ZA3D_BlobShadowGroup& g = *myBlobGroups[locGroup];
    KC_ASSERT_TEXT(myFirstAvailableBlobRenderCacheItem < myMaxNumBlobRenderCachItems,
                   "myFirstAvailableBlobRenderCacheItem < myMaxNumBlobRenderCachItems");
    const int locItem = myFirstAvailableBlobRenderCacheItem++;
    // The new item points to the former head of the chain and then becomes the head, so parts
    // queued last are drawn first.
    myBlobCache[locItem] = ZA3D_BlobRenderCacheItem{std::sqrt(locDistance2), p, &anInstance, g.myFirstItem};
    g.myFirstItem = locItem;
    g.myVertexTotal += anInstance.myParts[p].myPositions.Count();
    g.myIndexTotal += anInstance.myParts[p].myIndices.Count();
  }
}

void ZA3D_ShadowManager::RenderBlobs(uint32_t aColor, const ZA3D_ShadowLight& aLight)
{
  (void)aLight;
  KR_Render* r = KR_Render::GetInstance();
  if (r)
  {
    KR_RenderStates s;
    s.SetDefaults();
    s.myDepthWrite = false;
    s.myFilterMethod = 3;
    r->ApplyRenderStates(s, ~uint32_t(KR_RenderStates::GROUP_STENCIL | KR_RenderStates::GROUP_COLORWRITE));
  }
  const uint32_t locAlpha = aColor >> 24;
  std::vector<ZA3D_BlobVertex> locVertices;
  std::vector<uint16_t> locIndices;
  for (int gi = 0; gi < myBlobGroups.Count(); ++gi)
  {
    ZA3D_BlobShadowGroup& g = *myBlobGroups[gi];
    if (myBlobShadowsOn && g.myFirstItem >= 0 && r)
    {
      r->SetSurface(g.mySurface, aColor, -1.0f, -1);
      locVertices.clear();
      locIndices.clear();
      for (int i = g.myFirstItem; i >= 0; i = myBlobCache[i].myNext)
      {
        const ZA3D_BlobRenderCacheItem& item = myBlobCache[i];
        const ZA3D_ShadowBlobInstance::Part& part = item.myInstance->myParts[item.myPart];
        uint32_t a = locAlpha;
        // Between fade start and fade end the alpha falls linearly: with start 10, end 20,
        // distance 15 and alpha 200 it becomes 100. The second condition keeps the divisor above
        // zero.
        if (item.myDistance > myBlobFadeStart && myBlobFadeEnd > myBlobFadeStart)
          a = uint32_t((1.0f - (item.myDistance - myBlobFadeStart) / (myBlobFadeEnd - myBlobFadeStart)) * float(locAlpha));
        const uint32_t locColor = (a << 24) | (aColor & 0x00ffffffu);
        // A part's indices count from its own first vertex, so they are shifted by the vertices
        // already merged: after a full 3 x 3 grid, index 0 becomes 9.
        const uint16_t locBase = uint16_t(locVertices.size());
        for (int row = 0; row < part.myRows; ++row)
          for (int col = 0; col < part.myColumns; ++col)
          {
            const int k = col + part.myColumns * row;
            if (k >= part.myPositions.Count())
              continue;
            const KC_Vector3f& p = part.myPositions[k];
            const float u = part.myColumns > 1 ? float(col) / float(part.myColumns - 1) : 0.0f;
            const float v = part.myRows > 1 ? float(row) / float(part.myRows - 1) : 0.0f;
            locVertices.push_back({p.x, p.y, p.z, locColor, u, v});
          }
        for (int k = 0; k < part.myIndices.Count(); ++k)
          locIndices.push_back(uint16_t(part.myIndices[k] + locBase));
      }
      if (!locIndices.empty() &&
          r->FillDynamicVertexAndIndexBuffer(locVertices.data(), int(locVertices.size()), int(sizeof(ZA3D_BlobVertex)),
                                              locIndices.data(), int(locIndices.size()), nullptr))
        r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, int(locVertices.size()), int(locIndices.size()) / 3,
                                          int(locVertices.size()));
    }
    // Done for groups that were not drawn too, because the cache items their chains name are
    // handed out again next frame.
    g.myFirstItem = -1;
    g.myVertexTotal = g.myIndexTotal = 0;
  }
  myFirstAvailableBlobRenderCacheItem = 0;
  // The cache may be replaced only here, once every chain is empty; earlier, the chains would lead
  // to blank items. An instance refused this frame can fit from the next one on.
  if (myRequestedBlobCapacity > myMaxNumBlobRenderCachItems)
  {
    myBlobCache.RemoveAll();
    myBlobCache.Reinit(myRequestedBlobCapacity, 16);
    for (int i = 0; i < myRequestedBlobCapacity; ++i)
      myBlobCache.Add(ZA3D_BlobRenderCacheItem{0.0f, 0, nullptr, -1});
    myMaxNumBlobRenderCachItems = myRequestedBlobCapacity;
  }
}

// The top-down maps of the mask maker (the map's objects drawn from straight
// above by the GPU mask renderer) and the soft-shadows map made of two of them.
#include "guidispatcher.h"
#include "importedmesh.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "modelinstance.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "velmtype.h"
#include "za3d_maskrenderergpu.h"
#include "za3d_speedtreeforest.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace
{
  // Returns null as soon as the facade, the renderer or the world is absent. RenderTopDownMap then
  // leaves out models and perimeter points but can still draw trees and roads.
  ZavedWorld* OpenWorld()
  {
    ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    ZavedRender* locRender = locFacade ? locFacade->GetRenderer() : nullptr;
    return locRender && locRender->HasZavedWorld() ? locRender->GetWorld() : nullptr;
  }

  // Trees come from the global forest list rather than from the world's instances, so they are
  // available without an open world.
  void AddSpeedTrees(ZA3D_MaskRendererGpu& aRenderer)
  {
    ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
    for (int f = 0; locTrees && f < locTrees->myForests.Count(); ++f)
    {
      ZA3D_SpeedTreeForest* locForest = locTrees->myForests[f];
      for (int t = 0; locForest && t < locForest->myTrees.Count(); ++t)
        aRenderer.AddTree(locForest->myTrees[t]);
    }
  }

  // Whether a placed model is drawn: both kinds asked for, or its prop type
  // says which kind it is (a slot file makes it a building).
  bool WantsModel(ZavedWorld& aWorld, Instance& anInstance, const TopDownMapOptions& o)
  {
    // With both kinds wanted, the type lookup is skipped, so models whose type is unknown are
    // drawn too. With only one kind wanted, those models are left out because they cannot be
    // classified.
    if (o.props && o.buildings)
      return true;
    ZavedDatabase* locDatabase = aWorld.GetDatabase();
    VelmType* locData = anInstance.GetVelmInstance();
    const char* locTypeName = locData ? locData->GetMemberValue("myType", true) : nullptr;
    VelmType* locType = locDatabase && locTypeName ? locDatabase->GetPropType(locTypeName) : nullptr;
    if (!locType)
      return false;
    const char* locSlot = locType->GetMemberValue("mySlotFile", true);
    // A missing slot file and the literal text "<empty>" both mean a prop.
    const bool locBuilding = locSlot && std::strcmp(locSlot, "<empty>") != 0;
    return locBuilding ? o.buildings : o.props;
  }

  // Looks for a companion mesh beside the template by swapping the last four characters:
  // "props/a.lwo" becomes "props/a_cut.lwo". The old extension is not checked, and a missing
  // companion file is skipped silently.
  void AddCutOut(ZA3D_MaskRendererGpu& aRenderer, const KC_String& aTemplateName, KR_MainObject* anObject)
  {
    const int n = aTemplateName.GetLength();
    // A name of four characters or fewer would leave no stem once the extension is cut off.
    if (n <= 4)
      return;
    KC_String locCut(aTemplateName.GetString());
    locCut.SetLength(n - 4);
    locCut += "_cut.lwo";
    if (KF_File::GetFileInfo(locCut.GetString()))
      aRenderer.AddOwnedMainObject(ZA3D_MaskRendererGpu::CreateDummyMainObjectFromLWO(locCut.GetString(), anObject));
  }

  void AddModels(ZA3D_MaskRendererGpu& aRenderer, ZavedWorld& aWorld, const TopDownMapOptions& o)
  {
    // A container of another class makes the cast null, and the loop then adds nothing.
    InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(aWorld.GetInstanceContainer());
    for (int d = 0; locContainer && d < NUM_DATA_DIVISIONS; ++d)
    {
      InstanceList* locList = locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, d);
      for (int i = 0; locList && i < locList->Count(); ++i)
      {
        ModelInstance* locModel = dynamic_cast<ModelInstance*>((*locList)[i]);
        SY3D_Rep* locRep = locModel ? locModel->GetRep() : nullptr;
        KR_MainObject* locObject = locRep ? locRep->myMainObject : nullptr;
        KR_TemplateObject* locTemplate = locObject ? locObject->GetTemplate() : nullptr;
        if (!locTemplate)
          continue;
        KC_String locName(locTemplate->myName.GetString());
        // Lowercasing this copy makes the folder test below ignore case; AddCutOut still gets the
        // template's original spelling. The unsigned char cast matters because tolower is
        // undefined for negative values other than EOF.
        for (int c = 0; c < locName.GetLength(); ++c)
          locName[c] = (char)std::tolower((unsigned char)locName[c]);
        // The folder may appear anywhere in the path. A match skips the cut-out as well as the
        // model.
        if (std::strstr(locName.GetString(), "props/dummy/dontdraw/"))
          continue;
        if (WantsModel(aWorld, *locModel, o))
          aRenderer.AddMainObject(locObject);
        // Cut-outs do not depend on WantsModel, so a model of the unwanted kind can still
        // contribute its cut-out.
        if (o.cutOuts)
          AddCutOut(aRenderer, locTemplate->myName, locObject);
      }
    }
  }

  // The road editor's meshes: imported and locked road pieces, the
  // intersections' models and the combined road object.
  void AddRoads(ZA3D_MaskRendererGpu& aRenderer)
  {
    RoadEditor* e = RoadEditor::GetInstance();
    if (!e)
      return;
    // Absent pieces are passed on as null here and in the loops below, so AddMaskObject has to
    // cope with null.
    for (int i = 0; i < e->GetNumImportedRoads(); ++i)
      aRenderer.AddMaskObject(e->GetImportedRoad(i) ? e->GetImportedRoad(i)->GetMainObject() : nullptr);
    for (int i = 0; i < e->GetNumLockedRoadMeshes(); ++i)
      aRenderer.AddMaskObject(e->GetLockedRoadMesh(i) ? e->GetLockedRoadMesh(i)->GetMainObject() : nullptr);
    for (int i = 0; i < e->GetNumIntersections(); ++i)
      aRenderer.AddMaskObject(e->GetIntersection(i) ? e->GetIntersection(i)->GetMainObject() : nullptr);
    RoadRenderObject* locCombined = e->GetRenderObject();
    for (int i = 0; locCombined && i < locCombined->GetNumObjects(); ++i)
    {
      SY3D_Rep* locRep = locCombined->GetRep(i);
      aRenderer.AddMaskObject(locRep ? locRep->myMainObject : nullptr);
    }
  }

  // Perimeter points of the common division as filled circles, placed over
  // the whole map whatever the rectangle.
  void DrawPerimeterPoints(KC_Image& anImage, ZavedWorld& aWorld)
  {
    InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(aWorld.GetInstanceContainer());
    SYCO_Map* locMap = SYCO_Map::GetInstance();
    InstanceList* locList =
      locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_COMMON) : nullptr;
    // Both sizes are divisors below. Writing the test as a negated "greater than" also rejects
    // NaN.
    if (!locList || !locMap || !(locMap->GetWorldSize().x > 0.0f) || !(locMap->GetWorldSize().z > 0.0f))
      return;
    const float X = locMap->GetWorldSize().x, Z = locMap->GetWorldSize().z;
    const float w = (float)anImage.GetWidth(), h = (float)anImage.GetHeight();
    const unsigned char locWhite[4] = {255, 255, 255, 255};
    for (int i = 0; i < locList->Count(); ++i)
    {
      const KC_Vector3f p = (*locList)[i]->GetPosition();
      // The x axis is mirrored and z is not. In a 1024 by 1024 world on a 512 by 512 image, a
      // point at x 256, z 256 lands at pixel 384, 128. The radius is scaled by the width alone, so
      // 16 becomes 8 and the shape stays a circle even on a non-square image.
      anImage.FillCircle((int)((X - p.x) / X * w), (int)(p.z / Z * h), (int)((*locList)[i]->GetRadius() / X * w),
                         locWhite, 1.0f);
    }
  }

  // One grid side of the rectangle in samples: 8 splits are all 513.
  int SideSamples(int aFirst, int anEnd) { return anEnd - aFirst == 8 ? 513 : (anEnd - aFirst) * 64; }
}

// Collects the requested objects in a temporary renderer, then draws them in one go. The caller
// owns the returned image, which is null when GenerateMask yields none.
KC_Image* ZavedMaskMaker::RenderTopDownMap(const TopDownMapOptions& o)
{
  // Declared before the renderer so that it is destroyed after it: the lock covers collecting,
  // drawing and the renderer's own cleanup.
  KR_RenderLock locLock;
  ZA3D_MaskRendererGpu locRenderer;
  if (o.speedTrees)
    AddSpeedTrees(locRenderer);
  ZavedWorld* locWorld = OpenWorld();
  if (locWorld && (o.props || o.buildings))
    AddModels(locRenderer, *locWorld, o);
  if (o.roads)
    AddRoads(locRenderer);
  // A negative factor leaves the renderer's own radius scale in place; 0 is passed on as a real
  // value. This must be set before GenerateMask runs.
  if (o.treeSizeFactor >= 0.0f)
    locRenderer.myTreeRadiusScale = o.treeSizeFactor;
  const SplitRect& r = o.rect;
  // The rectangle's origin is converted from splits to samples: left 6 and right 8 start at sample
  // 384 and span 128.
  KC_Image* locImage = locRenderer.GenerateMask(o.width, o.height, r.left * 64, r.bottom * 64,
                                                SideSamples(r.left, r.right), SideSamples(r.bottom, r.top),
                                                !o.props && !o.roads, !o.speedTrees, !o.water, !o.textured,
                                                o.treeColour, o.textured, nullptr);
  // The points are painted into the finished image, so they cover whatever was rendered beneath
  // them.
  if (locImage && locWorld && o.perimeterPoints)
    DrawPerimeterPoints(*locImage, *locWorld);
  return locImage;
}

bool ZavedMaskMaker::SaveTopDownMap(const char* aPath, const TopDownMapOptions& someOptions)
{
  // Checked first so that a missing name does not cost a full render.
  if (!aPath || !*aPath)
  {
    KC_ERROR("SaveTopDownMap: no file name given");
    return false;
  }
  std::unique_ptr<KC_Image> locImage(RenderTopDownMap(someOptions));
  if (!locImage)
    return false;
  // The result is the outcome of the save itself; the image is freed on return either way.
  return locImage->Save(aPath);
}

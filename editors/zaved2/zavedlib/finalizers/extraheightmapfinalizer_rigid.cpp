// The rigid ground map of the extra-heightmap step: the rigid objects seen
// from above (on the graphics card when it can read pixels back, else by the
// processor's ray trace), the water, the objects' bones and a wide soft edge
// in the first channel, the terrain picture in the second.
#include "extraheightmapfinalizer.h"

#include "edc_iprogress.h"
#include "extraheightroads.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_templateobject.h"
#include "modelinstance.h"
#include "roadeditor.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "za3d_maskrenderer.h"
#include "za3d_maskrenderergpu.h"
#include "zaveddatabase.h"
#include "zavedmap.h"
#include "zavedworld.h"

#include <cstring>
#include <memory>

// The renderers' callback is a plain function without an object, so the progress has to be reached
// through this static. It is set only while CreateRigidMap runs, which means two rigid maps cannot
// be made at the same time.
EDC_IProgress* ExtraHeightmapFinalizer::ourRigidProgress = nullptr;

namespace
{
  const uint32_t locBlack = 0x00000000u;
  const uint32_t locWhite = 0xFFFFFFFFu;
  // The line tests skip these mesh flags during the slow ray trace.
  const uint32_t locTraceExcludeFlags = 384;

  void locGrow(KC_Image& anImage, const uint32_t& aKey, int aPasses)
  {
    anImage.GrowColorKey(true, &aKey, -1, -1, -1, -1, aPasses, true);
  }

  // Every byte of aTarget becomes the larger of it and aSource's byte.
  void locMaxMerge(KC_Image& aTarget, const KC_Image& aSource)
  {
    // Layers of another size are logged and left out; the target stays as it was.
    if (aTarget.GetDataSize() != aSource.GetDataSize())
    {
      KC_ERROR("Cannot merge a %u x %u rigid map layer into %u x %u", aSource.GetWidth(), aSource.GetHeight(),
               aTarget.GetWidth(), aTarget.GetHeight());
      return;
    }
    unsigned char* t = aTarget.GetData();
    const unsigned char* s = aSource.GetData();
    // Merging can raise a value but not lower it. A target of 40 under a source of 200 becomes
    // 200, while 255 stays 255, so a later layer cannot wipe out an earlier one.
    for (int i = 0; i < aTarget.GetDataSize(); ++i)
      t[i] = s[i] > t[i] ? s[i] : t[i];
  }

  // The GPU picture in map orientation and size; null stays null.
  KC_Image* locToMapImage(KC_Image* anImage, int n, int m)
  {
    if (!anImage)
      return nullptr;
    if (int(anImage->GetWidth()) != n || int(anImage->GetHeight()) != m)
    {
      KC_Image* locResized = anImage->CreateResizedImage(unsigned(n), unsigned(m), true, false);
      delete anImage;
      anImage = locResized;
      if (!anImage)
        return nullptr;
    }
    anImage->FlipHorizontal();
    return anImage;
  }

  void locSetBorder(KC_Image& anImage, int aWidth, unsigned char aValue)
  {
    const int n = int(anImage.GetWidth()), m = int(anImage.GetHeight());
    // In a picture of 512 by 512 with a width of 3, rows and columns 0 to 2 and 509 to 511 are
    // set. One byte is written per pixel, which is why the picture must already have 8 bits.
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < n; ++c)
        if (r < aWidth || c < aWidth || r >= m - aWidth || c >= n - aWidth)
          *anImage.GetPixel(unsigned(c), unsigned(r)) = aValue;
  }

  bool locIsSet(const char* aFile)
  {
    // Quotes are stripped first, so a quoted "<empty>" counts as not set, as does a null pointer.
    const KC_String locValue = VelmType::StripQuotes(aFile ? aFile : "");
    return locValue.GetLength() > 0 && std::strcmp(locValue.GetString(), "<empty>") != 0;
  }

  bool locHas(const char* aText, const char* aPart)
  {
    return aText && KC_StrFindNoCase(aText, aPart) != nullptr;
  }
}

void ExtraHeightmapFinalizer::StepProgress()
{
  // The check lets a renderer call back when there is no progress to step.
  if (ourRigidProgress)
    ourRigidProgress->StepSubTask();
}

// The list is emptied first and then filled with props followed by roads. It holds plain pointers
// and owns none of the objects.
void ExtraHeightmapFinalizer::GetPropsForRigidMap(KC_GrowingArray<KR_MainObject*>& aList)
{
  aList.RemoveAll();
  AddRigidProps(aList);
  AddStaticRoads(aList);
}

void ExtraHeightmapFinalizer::AddRigidProps(KC_GrowingArray<KR_MainObject*>& aList)
{
  InstanceContainer* locContainer =
    myWorld ? dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer()) : nullptr;
  InstanceList* locList = locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL)
                                       : nullptr;
  ZavedDatabase* locDatabase = myWorld ? myWorld->GetDatabase() : nullptr;
  bool locMissingReported = false;
  for (int i = 0; locList && i < locList->Count(); ++i)
  {
    Instance* locInstance = (*locList)[i];
    VelmType* locData = locInstance ? locInstance->GetVelmInstance() : nullptr;
    const char* locTypeName = locData ? locData->GetMemberValue("myType", true) : nullptr;
    VelmType* locType = locDatabase && locTypeName ? locDatabase->GetPropType(VelmType::StripQuotes(locTypeName))
                                                   : nullptr;
    // A null instance also ends here, because it yields no data and so no type; the code below
    // relies on that when it uses the instance. The message is logged once per call, however many
    // props lack a type.
    if (!locType)
    {
      if (!locMissingReported)
        KC_ERROR("Some props did not hade a valid prop velm type in extra heightmap finalizer");
      locMissingReported = true;
      continue;
    }
    const char* locVisual = locType->GetMemberValue("myVisualModel", true);
    const char* locSlot = locType->GetMemberValue("mySlotFile", true);
    const char* locTemplate = locType->GetMemberValue("myTemplate", true);
    const char* locDeform = locType->GetMemberValue("myGroundDeformBehaviour", true);
    // This test comes before the inclusion tests, so a bridge or a prop with a slot file is still
    // left out when its visual model lies in such a folder.
    if (locHas(locVisual, "/dontdraw/"))
      continue;
    SY3D_Rep* locRep = locInstance->GetRep();
    KR_MainObject* locObject = locRep ? locRep->myMainObject : nullptr;
    // One of the three marks is enough, but a prop without a loaded main object cannot be drawn
    // and is left out.
    if (locObject && (locIsSet(locSlot) || locHas(locTemplate, "bridge") || locHas(locDeform, "PUT_IN_RIGIDMAP")))
      aList.Add(locObject);
  }
}

void ExtraHeightmapFinalizer::AddStaticRoads(KC_GrowingArray<KR_MainObject*>& aList)
{
  const RoadEditor* locEditor = RoadEditor::GetInstance();
  if (!locEditor)
    return;
  // The set is collected once and shared by the graphics card pass and the ray trace, which both
  // ask for the list. The listed road objects come from this set, so it must outlive the renderers
  // that use them.
  if (!myRigidRoads)
  {
    myRigidRoads = new ExtraHeightRoadSet();
    myRigidRoads->Collect(*locEditor);
  }
  for (int i = 0; i < myRigidRoads->Count(); ++i)
    if (locHas(myRigidRoads->GetModelName(i), "_STATIC"))
      aList.Add(myRigidRoads->GetObject(i));
}

void ExtraHeightmapFinalizer::ReleaseRigidRoads()
{
  delete myRigidRoads;
  // The null makes the next run collect the roads afresh; without it AddStaticRoads would take the
  // deleted set for a valid one.
  myRigidRoads = nullptr;
}

void ExtraHeightmapFinalizer::AddRigidPropsGpu(ZA3D_MaskRendererGpu& aRenderer)
{
  KC_GrowingArray<KR_MainObject*> locList(256, 256);
  GetPropsForRigidMap(locList);
  for (int i = 0; i < locList.Count(); ++i)
    aRenderer.AddMainObject(locList[i]);
}

void ExtraHeightmapFinalizer::AddRigidPropsCpu(ZA3D_MaskRenderer& aRenderer)
{
  KC_GrowingArray<KR_MainObject*> locList(256, 256);
  GetPropsForRigidMap(locList);
  for (int i = 0; i < locList.Count(); ++i)
    aRenderer.AddMainObject(locList[i]);
}

// The rigid objects from above: the graphics card's picture when it gives
// one, else the ray trace of aTrace. Null when neither gives a picture.
KC_Image* ExtraHeightmapFinalizer::RenderRigidObjects(ZA3D_MaskRenderer& aTrace, int n, int m,
                                                      EDC_IProgress* aProgress)
{
  KC_Image* locImage = nullptr;
  if (myTryGpuFlag)
  {
    ZA3D_MaskRendererGpu locGpu;
    if (aProgress)
      aProgress->SetSubTaskText("Creating rigid map GPU (mesh raytrace)...");
    AddRigidPropsGpu(locGpu);
    // Only the graphics card's picture goes through the flip and resize. The ray trace below is
    // asked for the map's size and used as it comes.
    locImage = locToMapImage(locGpu.GenerateMask(n, m, 0, 0, n, m, false, true, true, true, 0xFFFFFFFFu, false,
                                                 nullptr),
                             n, m);
  }
  // The objects are added to the ray trace even when the graphics card has delivered, because
  // AddRigidLayers uses the same trace for the bones. Returning before this line would leave that
  // layer without objects.
  AddRigidPropsCpu(aTrace);
  if (locImage)
    return locImage;
  KC_ERROR("TECHTEAM: Couldn't run GPU accelerated rigidmap.");
  if (aProgress)
    aProgress->SetSubTaskText("Creating rigid map (mesh raytrace): GPU mode failed, must do slow CPU ray trace...");
  // The ignore flags are shared by everything that uses the line tests, so the old value is put
  // back right after the trace.
  const uint32_t locOldFlags = KR_MathUtil::GetPickIgnoreFlags();
  KR_MathUtil::SetPickIgnoreFlags(locTraceExcludeFlags);
  locImage = aTrace.CreateMaskImage(n, m, 0, 0, n, m, false, true, true, false);
  KR_MathUtil::SetPickIgnoreFlags(locOldFlags);
  return locImage;
}

// The border, the water, the bones and the soft edge.
void ExtraHeightmapFinalizer::AddRigidLayers(KC_Image& S, ZA3D_MaskRenderer& aTrace, int n, int m,
                                             EDC_IProgress* aProgress)
{
  StepProgress();
  locGrow(S, locBlack, 2);
  StepProgress();
  // The border is set after the growing so that this pass cannot alter it. The merges that follow
  // keep its 255, and only the blurs soften it.
  locSetBorder(S, 3, 255);

  // The water gets a trace of its own, to which no rigid objects are added. If it gives no picture
  // the map is made without this layer, and the same holds for the bones.
  ZA3D_MaskRenderer locWaterTrace;
  std::unique_ptr<KC_Image> P(locWaterTrace.CreateMaskImage(n, m, 0, 0, n, m, true, true, false, false));
  if (P)
  {
    locGrow(*P, locBlack, 4);
    P->Blur(2, 1);
    locMaxMerge(S, *P);
  }
  if (aProgress)
  {
    aProgress->SetSubTaskRange(105);
    aProgress->SetSubTaskText("Creating rigid map (bones raytrace)...");
  }
  // The radius is set only now, after the mesh trace of RenderRigidObjects, and applies to the
  // bones trace that follows.
  aTrace.myBoneRadius = 3.0f;
  std::unique_ptr<KC_Image> B(aTrace.CreateMaskImage(n, m, 0, 0, n, m, false, true, true, true));
  if (B)
  {
    locGrow(*B, locBlack, 1);
    B->Blur(2, 1);
    locMaxMerge(S, *B);
  }
  // The traces are finished. From here the progress is stepped by hand, and a callback still in
  // place could add steps to the short range set below.
  ZA3D_MaskRenderer::ourProgressCallback = nullptr;
  S.Blur(2, 1);
  if (aProgress)
  {
    aProgress->StepSubTask();
    aProgress->SetSubTaskRange(3);
    aProgress->SetSubTaskText("Creating rigid map (save)...");
    aProgress->StepSubTask();
  }
  // The wide blur works on a copy, and the merge keeps the larger value. An object pixel of 255
  // whose blurred value is 120 stays 255, while bare ground of 0 beside it with a blurred value of
  // 90 becomes 90. Blurring the picture itself would wash out the objects.
  std::unique_ptr<KC_Image> C(KC_Image::CreateImage(S));
  if (C)
  {
    C->Blur(60, 0);
    locMaxMerge(S, *C);
  }
  // Smooths the seam where the blurred copy takes over from the original values.
  S.Blur(2, 1);
  if (aProgress)
    aProgress->StepSubTask();
}

// The terrain picture of the second channel (the ground not cut out),
// white grown and blurred; null where the graphics card gives none.
KC_Image* ExtraHeightmapFinalizer::RenderTerrainLayer(int n, int m)
{
  // With the graphics card pass switched off there is no terrain picture, and SaveRigidMap then
  // writes 255 throughout the second channel.
  if (!myTryGpuFlag)
    return nullptr;
  ZA3D_MaskRendererGpu locGpu;
  locGpu.myRenderTerrainAlphaFlag = true;
  KC_Image* F = locGpu.GenerateMask(n, m, 0, 0, n, m, true, true, true, true, 0xFFFFFFFFu, false, nullptr);
  if (!F)
    return nullptr;
  locGrow(*F, locWhite, 4);
  F->Blur(4, 2);
  // Growing and blurring happen at the size the card returned; the fit to the map comes last. The
  // caller owns the result.
  return locToMapImage(F, n, m);
}

bool ExtraHeightmapFinalizer::CreateRigidMap(const char* aMapName, const uint16_t*, EDC_IProgress* aProgress)
{
  ZavedMap* locMap = myWorld ? myWorld->GetLogicalMap() : nullptr;
  // Returning here is harmless to the shared state, since the progress pointer and the callback
  // are set only further down. After that point all paths run through the cleanup at the end.
  if (!myWorld || !locMap)
    return false;
  const int n = locMap->GetHeightMapSize().x, m = locMap->GetHeightMapSize().z;
  if (aProgress)
  {
    aProgress->SetSubTaskRange(105);
    aProgress->SetSubTaskText("Creating rigid map (mesh raytrace)...");
  }
  ourRigidProgress = aProgress;
  ZA3D_MaskRenderer::ourProgressCallback = aProgress ? &ExtraHeightmapFinalizer::StepProgress : nullptr;
  bool locSaved = false;
  {
    // The inner block destroys the trace before ReleaseRigidRoads deletes the road models it was
    // given.
    ZA3D_MaskRenderer locTrace;
    std::unique_ptr<KC_Image> S(RenderRigidObjects(locTrace, n, m, aProgress));
    if (S && S->GetBitDepth() != 8)
      S->ConvertBitDepth(8);
    // The depth is tested again because the conversion may not have succeeded, and the layers and
    // the save loop count on one byte per pixel.
    if (S && S->GetBitDepth() == 8)
    {
      AddRigidLayers(*S, locTrace, n, m, aProgress);
      std::unique_ptr<KC_Image> F(RenderTerrainLayer(n, m));
      locSaved = SaveRigidMap(aMapName, *S, F.get());
    }
    else
      KC_ERROR("Neither the graphics card nor the ray trace gave a picture of the rigid objects");
  }
  ZA3D_MaskRenderer::ourProgressCallback = nullptr;
  ourRigidProgress = nullptr;
  ReleaseRigidRoads();
  return locSaved;
}

// Composes the 24-bit map (S, 255 - F, 0) and saves it; a missing terrain
// picture counts as black.
bool ExtraHeightmapFinalizer::SaveRigidMap(const char* aMapName, const KC_Image& S, const KC_Image* F)
{
  const int n = int(S.GetWidth()), m = int(S.GetHeight());
  // A terrain picture of another size or depth is treated as missing, because the loop below reads
  // it with the same index as the first channel.
  if (F && (int(F->GetWidth()) != n || int(F->GetHeight()) != m || F->GetBitDepth() != 8))
    F = nullptr;
  std::unique_ptr<KC_Image> locOut(KC_Image::CreateImage(24, unsigned(n), unsigned(m)));
  if (!locOut)
  {
    KC_ERROR("Out of memory for the %d x %d rigid map", n, m);
    return false;
  }
  unsigned char* o = locOut->GetData();
  const unsigned char* s = S.GetData();
  for (int j = 0; j < n * m; ++j)
  {
    o[j * 3 + 0] = s[j];
    // With an object value of 200 and a terrain value of 55 the pixel is (200, 200, 0); without a
    // terrain picture it is (200, 255, 0).
    o[j * 3 + 1] = (unsigned char)(255 - (F ? F->GetData()[j] : 0));
    o[j * 3 + 2] = 0;
  }
  const KC_String locPath = GetMapFolder(aMapName) + "rigidgroundmap.tga";
  if (!locOut->Save(locPath))
  {
    KC_ERROR("Could not write the rigid map '%s'", locPath.GetString());
    return false;
  }
  VelmType* locMapData = myWorld->GetMapData();
  VelmType* locMember = locMapData ? locMapData->FindMember("myRigidGroundFile") : nullptr;
  // The step also fails when the file was written but its path could not be recorded.
  if (!locMember || !locMember->Assign(locPath))
  {
    KC_ERROR("Could not record '%s' in the map data member myRigidGroundFile", locPath.GetString());
    return false;
  }
  return true;
}

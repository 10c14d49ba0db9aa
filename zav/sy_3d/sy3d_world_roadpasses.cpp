// The road passes: roads lie on the ground, so each pass pushes the depth
// range out by a bias, submits its roads grouped by whether they write depth
// and selects one custom pass of the road surface (depth only, sun light with
// soft or hard shadows, the two-layer sun light). Also the colour-code pass
// of the "SurfacesColorCode" command.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "sy3d_worldcell.h"
#include "sy3d_worldhooks.h"
#include "sy3d_worldvariables.h"

#include <cstdio>

// These starting values last until DrawRoadList first gets past its view check; it writes 225 and
// 350 and does not put the old ones back.
float SY3D_World::ourNormalMapFadeStart = 210.0f;
float SY3D_World::ourNormalMapFadeEnd = 310.0f;

namespace
{
  typedef SY3D_WorldVariables V;
  const char* const locRoadsSurface = "surfaces/roads.sur";
  const char* const locTwoLayerSurface = "surfaces/roads2layers.sur";
  // A far road is lit by one light only.
  const float locFarRoadDistance = 500.0f;
  // DrawRoadList writes this after a far road to lift the limit of one light again.
  const int locAllLights = 1000;
  enum { BLEND_SOURCE = 5, BLEND_OVER = 6, BLEND_ADD = 2 };

  // Looked up on the first use, again for another surface.
  SY3D_World::RoadPassIndex ourDepthOnlyPass = {0xFFFFFFFFu, -1};
  // Each pass name has its own cache, because an entry remembers a single surface serial with a
  // single index. The serial 0xFFFFFFFF means nothing was looked up yet; FindRoadPass writes
  // 0xFFFFFFFE when a list's first road has no surface.
  SY3D_World::RoadPassIndex ourTwoLayerSunPass = {0xFFFFFFFFu, -1};
  SY3D_World::RoadPassIndex ourSoftSunPass = {0xFFFFFFFFu, -1};
  SY3D_World::RoadPassIndex ourHardSunPass = {0xFFFFFFFFu, -1};
  // The surface whose missing pass was reported last (one error each).
  uint32_t ourReportedSerial = 0xFFFFFFFFu;

  // Walks the template's bones and stops at the first mesh whose instance has a surface. A missing
  // entry, rep, object or template gives null, as does a template without such a mesh.
  KR_SurfaceInstance* locFirstSurface(const SY3D_World::RoadEntry* anEntry)
  {
    const KR_MainObject* o = anEntry && anEntry->myRep ? anEntry->myRep->myMainObject : nullptr;
    const KR_TemplateObject* t = o ? o->GetTemplate() : nullptr;
    if (!t)
      return nullptr;
    for (int i = 0; i < t->GetNumBones(); ++i)
    {
      const KR_Mesh* m = t->GetBone(i).myMesh;
      if (m && m->mySurface && m->mySurface->mySurface)
        return m->mySurface;
    }
    return nullptr;
  }

  // The current camera's near and far planes moved out by near x bias while
  // the scope lives.
  class ZPlaneBiasScope
  {
  public:
    ZPlaneBiasScope(KR_View* aView, float aBias) : myView(aView)
    {
      if (!myView)
        return;
      myNear = myView->myCamera.myNear;
      myFar = myView->myCamera.myFar;
      // Both planes move by the same distance: near 1, far 1000 and bias 0.01 give 1.01 and
      // 1000.01. In a standard perspective projection, where depth grows with distance, the larger
      // near value lowers the depth of a given point, so a road wins against ground at the same
      // height.
      myView->myCamera.SetNearFar(myNear + myNear * aBias, myFar + myNear * aBias);
    }
    ~ZPlaneBiasScope()
    {
      // The view pointer was kept at construction, so the planes go back to the right camera even
      // if another view has become current since.
      if (myView)
        myView->myCamera.SetNearFar(myNear, myFar);
    }
    ZPlaneBiasScope(const ZPlaneBiasScope&) = delete;
    ZPlaneBiasScope& operator=(const ZPlaneBiasScope&) = delete;

  private:
    KR_View* myView;
    float myNear = 0.0f, myFar = 0.0f;
  };

  KR_View* locCurrentView(KR_View* aMain)
  {
    // The bias and the far-light limit go to the view being rendered; the main view stands in when
    // none is current.
    return KR_View::ourCurrentView ? KR_View::ourCurrentView : aMain;
  }

  void locApply(const KR_RenderStates& someStates, uint32_t aMask)
  {
    if (KR_Render* r = KR_Render::GetInstance())
      r->ApplyRenderStates(someStates, aMask);
  }

  // The fields not set here keep their defaults, so the mask passed to locApply decides which of
  // them reach the renderer.
  KR_RenderStates locBlend(int aSource, int aDestination)
  {
    KR_RenderStates s;
    s.myBlending = true;
    s.mySourceBlend = aSource;
    s.myDestinationBlend = aDestination;
    return s;
  }
}

// ---- Submitting a list ------------------------------------------------------------------------------

void SY3D_World::FlushRoads(bool aWritesDepth, int aGroupMask, int aDrawFlags)
{
  // The depth state is set right before the draw because it belongs to the whole batch: all roads
  // in the cache are drawn with the same depth write setting.
  KR_RenderStates s;
  s.myDepthWrite = aWritesDepth;
  locApply(s, KR_RenderStates::GROUP_DEPTH);
  myView->SortAndDrawCacheObjects(uint32_t(aGroupMask), aDrawFlags != 0);
}

void SY3D_World::DrawRoadList(const KC_GrowingArray<RoadEntry*>& aList, int aGroupMask, int aDrawFlags,
                              bool aDepthWritersOnly, bool aLimitFarLights)
{
  if (!myView)
    return;
  // The states for these draws come from the caller and from FlushRoads, so the view's flag stays
  // off from the first submission to the last flush and then gets its former value back.
  const bool locSavedSwitch = myView->myApplyRenderStatesFlag;
  myView->myApplyRenderStatesFlag = false;
  ourNormalMapFadeStart = 225.0f;
  ourNormalMapFadeEnd = 350.0f;
  // The first road's group decides whether a depth-only list draws.
  bool locGroup = aList.Count() > 0 && aList[0]->myWritesDepth;
  int locCounted = 0;
  if (!aDepthWritersOnly || locGroup)
  {
    KR_View* locCurrent = locCurrentView(myView);
    for (int i = 0; i < aList.Count(); ++i)
    {
      const RoadEntry* e = aList[i];
      KR_MainObject* o = e->myRep ? e->myRep->myMainObject : nullptr;
      // The always-visible flag overrides only the global road switch; a road whose own visible
      // flag is off is still skipped. In a depth-only call, roads that do not write depth drop out
      // too.
      if (!o || !e->myVisibleFlag || !(e->myAlwaysVisibleFlag || myRoadsEnabled) ||
          (aDepthWritersOnly && !e->myWritesDepth))
        continue;
      // A distance of exactly 500 already counts as far. The limit is set just before the road is
      // submitted and lifted right after, so it does not reach the next road.
      const bool locFar =
        aLimitFarLights && locCurrent &&
        (o->GetPosition() - locCurrent->myCamera.myMatrix.GetTranslation()).Length() >= locFarRoadDistance;
      if (locFar)
        locCurrent->myMaxLightsPerObject = 1;
      // A change of group draws what the last group submitted.
      if (e->myWritesDepth != locGroup)
      {
        // The flush must come before locGroup changes, since the waiting roads need the old depth
        // setting. A list of write, write, no write, write is drawn in three batches, which keeps
        // the list's order between groups.
        if (locCounted > 0)
          FlushRoads(locGroup, aGroupMask, aDrawFlags);
        locGroup = e->myWritesDepth;
        locCounted = 0;
      }
      // Each group has its own switch. A road that is switched off still changes the group above
      // but is not counted, so an empty batch causes no flush.
      if (locGroup ? myRoadsRenderZWrites : myRoadsRenderNoZWrites)
      {
        o->myLightMask = aGroupMask;
        o->Render(-1);
        ++locCounted;
      }
      if (locFar)
        locCurrent->myMaxLightsPerObject = locAllLights;
    }
  }
  // The loop flushes only on a change of group, so the last batch is still waiting here.
  if (locCounted > 0)
    FlushRoads(locGroup, aGroupMask, aDrawFlags);
  myView->myApplyRenderStatesFlag = locSavedSwitch;
}

// The pass index is stored on the surface instances, where it stays until written again. Passes
// that select one therefore call this before DrawRoadList and once more with -1 after it.
void SY3D_World::SetRoadCustomPass(const KC_GrowingArray<RoadEntry*>& aList, int aPassIndex)
{
  for (int i = 0; i < aList.Count(); ++i)
  {
    const RoadEntry* e = aList[i];
    const KR_MainObject* o = e->myRep ? e->myRep->myMainObject : nullptr;
    // A non-null object implies a non-null rep, so IsShown can be called without a further test.
    if (!o || !e->myRep->IsShown() || !e->myVisibleFlag || !o->GetTemplate())
      continue;
    const KR_TemplateObject* t = o->GetTemplate();
    for (int b = 0; b < t->GetNumBones(); ++b)
    {
      const KR_Mesh* m = t->GetBone(b).myMesh;
      // The mesh's instance, and the road's own one, which its draws use
      // where it has one (its textures).
      KR_SurfaceInstance* const locInstances[2] = {m ? m->mySurface : nullptr, o->GetChildSurface(b)};
      for (int k = 0; k < 2; ++k)
      {
        KR_SurfaceInstance* s = locInstances[k];
        // A road without its own instance, or whose own one is the mesh's, is handled once only.
        if (!s || !s->mySurface || (k == 1 && s == locInstances[0]))
          continue;
        const KR_Surface& locSurface = *s->mySurface;
        // The index was looked up on the first road's surface, so it has to be checked against
        // each road's own. Clearing with -1 passes this test for any surface and thus never
        // reports an error.
        if (aPassIndex < locSurface.myCustomPasses.Count())
        {
          s->myCustomPass = aPassIndex;
          continue;
        }
        // A road of another surface than the first of its list.
        if (ourReportedSerial != locSurface.mySerialNumber)
        {
          KC_ERROR("REZUVID: Road %s: surface %s has no custom pass %d (it has %d); the road is drawn without it",
                   t->myName.GetString(), locSurface.myName.GetString(), aPassIndex,
                   locSurface.myCustomPasses.Count());
          ourReportedSerial = locSurface.mySerialNumber;
        }
        // Clearing the index keeps a pass chosen earlier from being used for this road.
        s->myCustomPass = -1;
      }
    }
  }
}

// The first road stands for the whole list: its surface is looked up and the index is used for all
// roads. Failures are cached as -1 like any other result, so an error is not repeated while the
// same surface stays first.
int SY3D_World::FindRoadPass(RoadPassIndex& aCache, const KC_GrowingArray<RoadEntry*>& aList,
                             const char* aSurfaceName, const char* aPassName)
{
  const KR_SurfaceInstance* locInstance = aList.Count() > 0 ? locFirstSurface(aList[0]) : nullptr;
  const KR_Surface* locSurface = locInstance ? locInstance->mySurface : nullptr;
  if (!locSurface)
  {
    // The second marker value tells "no surface, already reported" from "not looked up yet", so
    // this message appears once until a surface turns up.
    if (aCache.mySerial != 0xFFFFFFFEu)
      KC_ERROR("REZUVID: The road pass %s is skipped: the first road has no surface", aPassName);
    aCache.mySerial = 0xFFFFFFFEu;
    aCache.myIndex = -1;
    return -1;
  }
  if (aCache.mySerial == locSurface->mySerialNumber)
    return aCache.myIndex;
  // The serial is stored before the checks below, so that a wrong surface name or a missing pass
  // is remembered too.
  aCache.mySerial = locSurface->mySerialNumber;
  aCache.myIndex = -1;
  // Names are compared without regard to case. A null name accepts any surface, which the
  // depth-only pass uses.
  if (aSurfaceName && KC_StrCmpNoCase(aSurfaceName, locSurface->myName.GetString()) != 0)
  {
    KC_ERROR("REZUVID: The road pass %s is skipped: the first road's surface is %s, not %s", aPassName,
             locSurface->myName.GetString(), aSurfaceName);
    return -1;
  }
  aCache.myIndex = locSurface->GetPassIndex(aPassName);
  if (aCache.myIndex < 0)
    KC_ERROR("REZUVID: The road pass %s is skipped: surface %s has no such pass", aPassName,
             locSurface->myName.GetString());
  return aCache.myIndex;
}

// Opaque entries left in the cache would be drawn together with the roads, under their bias and
// states. The callers run this before they open the bias scope, and they have checked myView,
// which is used here untested.
void SY3D_World::FlushPendingOpaque(const char* aPassName)
{
  int locOpaque = 0;
  myView->GetListCounts(&locOpaque, nullptr);
  if (locOpaque == 0)
    return;
  KC_ERROR("TECHTEAM: %d opaque objects were waiting in the view cache before %s; they are drawn first", locOpaque,
           aPassName);
  myView->SortAndDrawCacheObjects(uint32_t(-1), false);
}

void SY3D_World::ApplyShadowColor()
{
  // Without hooks the shader gets white with a fourth component of 0.
  float c[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  if (myHooks)
    myHooks->GetShadowColor(c);
  if (KR_Render* r = KR_Render::GetInstance())
    r->SetPixelShaderParam(SHADOW_COLOR_PIXEL_SLOT, c[0], c[1], c[2], c[3]);
}

// ---- The passes ---------------------------------------------------------------------------------------

void SY3D_World::RenderRoadsDepthOnly()
{
  if (!myView || myRoadEntries.Count() == 0 || !myRoadsRenderBaseLayers || myBaseLayerRoads.Count() == 0)
    return;
  ZPlaneBiasScope locBias(locCurrentView(myView), V::ourRoadsZPlaneZBias);
  const int locPass = FindRoadPass(ourDepthOnlyPass, myBaseLayerRoads, nullptr, "DepthOnlyPass");
  if (locPass < 0)
    return;
  SetRoadCustomPass(myBaseLayerRoads, locPass);
  KR_RenderStates s;
  s.myDepthWrite = true;
  // The mask has all bits set, so every state group goes to its default with depth write on,
  // whatever was drawn before.
  locApply(s, uint32_t(-1));
  // Light mask 0 leaves no light group for the roads, and the first true restricts the list to
  // roads that write depth.
  DrawRoadList(myBaseLayerRoads, 0, 1, true, false);
  SetRoadCustomPass(myBaseLayerRoads, -1);
}

void SY3D_World::RenderTwoLayerRoadsSunlight(const KC_GrowingArray<RoadEntry*>& aList,
                                             const KR_RenderStates& someStates, uint32_t aStateMask, float aBias)
{
  if (!myView || aList.Count() == 0)
    return;
  const int locPass = FindRoadPass(ourTwoLayerSunPass, aList, locTwoLayerSurface, "SunLightPass");
  if (locPass < 0)
    return;
  FlushPendingOpaque("the two-layer road sun-light pass");
  ZPlaneBiasScope locBias(locCurrentView(myView), aBias);
  locApply(someStates, aStateMask);
  SetRoadCustomPass(aList, locPass);
  // Mask 4 is the one bit missing from the -5 that RenderRoadsPlain uses for its far pass.
  // Together the two cover all light groups, and none is added twice.
  DrawRoadList(aList, 4, 0, false, false);
  SetRoadCustomPass(aList, -1);
}

void SY3D_World::RenderRoadsSunlight(const KC_GrowingArray<RoadEntry*>& aList, bool aSoftShadows,
                                     const KR_RenderStates& someStates, uint32_t aStateMask, float aBias)
{
  if (!myView || aList.Count() == 0)
    return;
  const int locSoft = FindRoadPass(ourSoftSunPass, aList, locRoadsSurface, "SoftShadowsSunLightPass");
  const int locHard = FindRoadPass(ourHardSunPass, aList, locRoadsSurface, "HardAndNoShadowsSunLightPass");
  // Both passes have to exist although only one is used below, so a surface that lacks either gets
  // no sun light in both shadow modes.
  if (locSoft < 0 || locHard < 0)
    return;
  ApplyShadowColor();
  FlushPendingOpaque("the road sun-light pass");
  ZPlaneBiasScope locBias(locCurrentView(myView), aBias);
  locApply(someStates, aStateMask);
  SetRoadCustomPass(aList, aSoftShadows ? locSoft : locHard);
  DrawRoadList(aList, 4, 0, false, false);
  SetRoadCustomPass(aList, -1);
}

void SY3D_World::RenderRoadsPlain(const KC_GrowingArray<RoadEntry*>& aList, int aDrawFlags, bool aFarPass,
                                  const KR_RenderStates& someStates, uint32_t aStateMask, float aBias)
{
  if (!myView || aList.Count() == 0)
    return;
  ZPlaneBiasScope locBias(locCurrentView(myView), aBias);
  locApply(someStates, aStateMask);
  // Plain drawing means no custom pass, so an index left on the instances is cleared first.
  SetRoadCustomPass(aList, -1);
  // The last argument turns on the one-light limit for far roads, which the sun-light passes leave
  // off.
  DrawRoadList(aList, aFarPass ? -5 : 0, aDrawFlags, false, true);
}

// ---- The frame's entry points -------------------------------------------------------------------------

namespace
{
  // And, for both entry points: the minimum light radius and the
  // fog switches, given back with the render states reset.
  class RoadPassScope
  {
  public:
    // Members take the old values before the body overwrites them, so the order matters: the world
    // and view settings are changed only once they are saved.
    explicit RoadPassScope(SY3D_World& aWorld)
      : myWorld(aWorld), myMinRadius(KR_View::ourMinLightRadius), myFog(aWorld.myViewFogFlag),
        myFogInPass(aWorld.myViewFogInThisPass), myMask(KR_RenderStates::GROUP_DEPTH)
    {
      KR_View::ourMinLightRadius = 10.0f;
      aWorld.myViewFogFlag = true;
    }
    ~RoadPassScope()
    {
      // The depth group is always part of the reset because FlushRoads changes it in every draw.
      // After the soft-shadow path the mask is blend and depth; after the hard one it is blend,
      // stencil and depth.
      locApply(KR_RenderStates(), myMask | KR_RenderStates::GROUP_DEPTH);
      myWorld.myViewFogFlag = myFog;
      myWorld.myViewFogInThisPass = myFogInPass;
      KR_View::ourMinLightRadius = myMinRadius;
    }
    RoadPassScope(const RoadPassScope&) = delete;
    RoadPassScope& operator=(const RoadPassScope&) = delete;
    // The mask is replaced, not added to. That is enough for RenderRoads, where both layers of one
    // call use the same groups.
    void SetLastMask(uint32_t aMask) { myMask = aMask; }

  private:
    SY3D_World& myWorld;
    float myMinRadius;
    bool myFog;
    bool myFogInPass;
    uint32_t myMask;
  };
}

void SY3D_World::RenderTwoLayerRoads(int aDrawFlags, bool aSunlightPass)
{
  RoadPassScope locScope(*this);
  if (!myRoadsRender2Layered)
    return;
  const float locBias = V::ourRoadsZPlaneZBias;
  if (aSunlightPass)
  {
    // Fog goes into exactly one of the two passes: with myFogApplyInFirstPass set, this sun-light
    // pass gets it and the added pass in the other branch does not. Fog in both would be counted
    // twice.
    myViewFogInThisPass = myFogApplyInFirstPass;
    const KR_RenderStates s = locBlend(BLEND_SOURCE, BLEND_OVER);
    locApply(s, KR_RenderStates::GROUP_BLEND);
    // The blend was applied just above, so the mask passed on is 0 and names no further state
    // group.
    RenderTwoLayerRoadsSunlight(myTwoLayerRoads, s, 0, locBias);
  }
  else
  {
    myViewFogInThisPass = !myFogApplyInFirstPass;
    const KR_RenderStates s = locBlend(BLEND_SOURCE, BLEND_ADD);
    locApply(s, KR_RenderStates::GROUP_BLEND);
    RenderRoadsPlain(myTwoLayerRoads, aDrawFlags, true, s, 0, locBias);
  }
}

void SY3D_World::RenderRoads(bool aSoftShadows)
{
  RoadPassScope locScope(*this);
  const bool F = myFogApplyInFirstPass;
  // The base layer comes first so that the overlays are blended on top of it; the overlays also
  // have a bias of their own.
  for (int locLayer = 0; locLayer < 2; ++locLayer)
  {
    const bool locOn = locLayer == 0 ? myRoadsRenderBaseLayers : myRoadsRenderOverlays;
    if (!locOn)
      continue;
    const KC_GrowingArray<RoadEntry*>& locList = locLayer == 0 ? myBaseLayerRoads : myOverlayRoads;
    const float locBias = locLayer == 0 ? V::ourRoadsZPlaneZBias : V::ourRoadsZPlaneZBiasOverlays;
    const uint32_t locBlendOnly = KR_RenderStates::GROUP_BLEND;
    const uint32_t locBlendStencil = KR_RenderStates::GROUP_BLEND | KR_RenderStates::GROUP_STENCIL;
    if (aSoftShadows)
    {
      // In both branches the first pass is blended over the ground and the second is added to it.
      // Fog follows the position and not the kind of pass: with F true the first pass has it,
      // whether that is the sun light here or the plain pass below.
      myViewFogInThisPass = F;
      RenderRoadsSunlight(locList, true, locBlend(BLEND_SOURCE, BLEND_OVER), locBlendOnly, locBias);
      myViewFogInThisPass = !F;
      RenderRoadsPlain(locList, 1, false, locBlend(BLEND_SOURCE, BLEND_ADD), locBlendOnly, locBias);
      locScope.SetLastMask(locBlendOnly);
    }
    else
    {
      // With hard shadows the order is reversed: the plain pass lays down the road and the sun
      // light is added after it. The stencil group is in the mask of both, so the plain pass gets
      // the default stencil state and only the sun-light pass gets the one from SetRoadStencil.
      myViewFogInThisPass = F;
      RenderRoadsPlain(locList, 1, false, locBlend(BLEND_SOURCE, BLEND_OVER), locBlendStencil, locBias);
      myViewFogInThisPass = !F;
      KR_RenderStates s = locBlend(BLEND_SOURCE, BLEND_ADD);
      SetRoadStencil(s, true);
      RenderRoadsSunlight(locList, false, s, locBlendStencil, locBias);
      locScope.SetLastMask(locBlendStencil);
    }
  }
}

// ---- Colour codes ---------------------------------------------------------------------------------------

void SY3D_World::SetSurfacesColorCode(int aValue)
{
  // The pass is set on the template's mesh instances, so objects sharing a template write the same
  // value again, which does no harm.
  auto locSet = [&](const KR_MainObject* o) {
    const KR_TemplateObject* t = o ? o->GetTemplate() : nullptr;
    if (!t)
      return;
    for (int b = 0; b < t->GetNumBones(); ++b)
    {
      const KR_Mesh* m = t->GetBone(b).myMesh;
      KR_SurfaceInstance* s = m ? m->mySurface : nullptr;
      if (!s || !s->mySurface)
        continue;
      // A surface without that pass gets the negative index FindRoadPass also treats as missing.
      // Any value but 0 switches the codes on, and 0 clears the index.
      s->myCustomPass = aValue != 0 ? s->mySurface->GetPassIndex("SurfaceCodePass") : -1;
    }
  };
  for (int i = 0; i < myUnits.Count(); ++i)
    locSet(myUnits[i]->myMainObject);
  // The cell grid may not exist yet; units and script models are handled either way.
  if (myCells)
    for (unsigned c = 0; c < myCellsX * myCellsZ; ++c)
      for (int i = 0; i < myCells[c].myReps.Count(); ++i)
        locSet(myCells[c].myReps[i]->myMainObject);
  for (int i = 0; i < myScriptModels.Count(); ++i)
    locSet(myScriptModels[i]->myMainObject);
}

bool SY3D_World::SurfacesColorCodeCommand(char* aBuffer)
{
  int locValue = 0;
  // The buffer holds the argument on entry and the answer on return, so it is parsed before
  // anything is written to it. "1" is accepted, while an empty argument or "on" gives the usage
  // text.
  if (sscanf(aBuffer, "%d", &locValue) != 1)
  {
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "usage: SurfacesColorCode <0|1>");
    return true;
  }
  // Without a world nothing is recoloured, but the reply below is still written.
  if (SY3D_World* w = GetInstance())
    w->SetSurfacesColorCode(locValue);
  // The legend is shown for any value but 0; for 0 the buffer is emptied, so the typed argument is
  // not left as the reply.
  if (locValue != 0)
    snprintf(aBuffer, KR_Console::BUFFER_SIZE,
             "Nmap Diffuse: Red, Nmap Spec: Green, NMap SpecBump: Blue, NMap Bump Env: Yellow");
  else
    aBuffer[0] = 0;
  return true;
}

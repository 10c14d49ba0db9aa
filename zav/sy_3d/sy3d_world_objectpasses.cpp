// The object submission passes: the frame's visible props, units, void
// objects and explosions handed to the main view with their light colour,
// light groups and ambient offsets (pulse, highlight), the colours of the
// visual debug modes, and the per-rep values those modes show.
#include "sy3d_world.h"

#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "syco_map.h"

namespace
{
  // The light whose colour the passes set per object: the main view's first.
  KR_Light* locFirstLight(KR_View* aView)
  {
    // A null view and a view with no visible lights both give null, and the users of this result
    // here test it before they write a colour.
    return aView && aView->GetVisibleLightCount() > 0 ? aView->GetVisibleLight(0) : nullptr;
  }

  // Gives the first light its colour back when the pass ends.
  class LightColorScope
  {
  public:
    // A null light stores black as a placeholder; the destructor tests the pointer, so that black
    // is not written anywhere.
    explicit LightColorScope(KR_Light* aLight) : myLight(aLight), mySaved(aLight ? aLight->myColor : KC_Vector3f(0, 0, 0))
    {
    }
    ~LightColorScope()
    {
      if (myLight)
        myLight->myColor = mySaved;
    }
    // Copying is off because a second owner would write the saved colour back once more, at a time
    // of its own.
    LightColorScope(const LightColorScope&) = delete;
    LightColorScope& operator=(const LightColorScope&) = delete;

  private:
    KR_Light* myLight;
    KC_Vector3f mySaved;
  };

  void locSetOffsets(KR_View& aView, int aRed, int aGreen, int aBlue)
  {
    aView.myAmbientOffsets[0] = aRed;
    aView.myAmbientOffsets[1] = aGreen;
    aView.myAmbientOffsets[2] = aBlue;
  }

  // The triangles of the entries a view list holds from anIndex on.
  template <class Entry>
  int locTriangles(const Entry* someEntries, int aFrom, int aTo)
  {
    int locCount = 0;
    for (int i = aFrom; i < aTo; ++i)
    {
      const KR_Mesh* m = someEntries[i].myMesh;
      // Entries without a mesh or without detail levels add nothing, which also keeps the last
      // index below from becoming -1.
      if (!m || !m->myLods || m->myNumLods == 0)
        continue;
      const int locLast = int(m->myNumLods) - 1;
      // The selector is clamped to the levels the mesh has. With three levels the last index is 2,
      // so -1 gives 0, 1 stays 1 and 5 gives 2.
      const int locLod = someEntries[i].myLodSelector < 0 ? 0
                                                          : (someEntries[i].myLodSelector > locLast ? locLast
                                                                                                    : someEntries[i].myLodSelector);
      locCount += KR_GetPrimitiveCount(int(m->myMeshIndexType), int(m->myLods[locLod].myNumIndices), 0);
    }
    return locCount;
  }
}

// ---- Light factor and one rep ---------------------------------------------------------------------

float SY3D_World::GetLightFactor(const SY3D_Rep& aRep, const SYCO_Map* aMap, bool aHalfRadius) const
{
  const KR_MainObject* o = aRep.myMainObject;
  float s = 0.0f;
  if (o && aMap)
  {
    const float locRadius = o->GetRadius(false) * (aHalfRadius ? 0.5f : 1.0f);
    s = aMap->GetShadowFactor(o->GetPosition(), locRadius);
  }
  // A quarter of the light always remains and only the other three quarters follow the shadow and
  // the rep's scale. With a scale of 1, shadow 0 gives 1.0, shadow 0.5 gives 0.625 and full shadow
  // gives 0.25. Without an object or a map the shadow counts as 0.
  return (1.0f - s) * aRep.myLightScale * 0.75f + 0.25f;
}

// The light mask and the ambient offsets are put back before returning, but the first light's
// colour is not. A caller therefore needs a LightColorScope around its loop, as SubmitObjects has.
void SY3D_World::SubmitRep(SY3D_Rep& aRep, const KC_Vector3f& aColor, int aGroupMask, int aPassFlags)
{
  KR_MainObject* o = aRep.myMainObject;
  if (!o || !myView)
    return;
  KR_Light* locLight = locFirstLight(myView);
  if (locLight)
    locLight->myColor = aColor;
  const int locSavedMask = o->myLightMask;
  const int locSaved[3] = {myView->myAmbientOffsets[0], myView->myAmbientOffsets[1], myView->myAmbientOffsets[2]};
  // The pulse brightens the ambient light.
  if (aRep.myPulse)
  {
    // The pulse is added to the offsets found on entry, the same amount on each channel: offsets
    // of 0 and a value of 20 give 20, 20, 20.
    const int v = aRep.myPulse->myValue;
    locSetOffsets(*myView, locSaved[0] + v, locSaved[1] + v, locSaved[2] + v);
  }
  // The highlight colour lights the object and its ambience.
  const KC_Vector3f& h = aRep.myHighlightColor;
  if (aRep.myHighlightFlag)
  {
    if (locLight)
      locLight->myColor = h;
    // This replaces the offsets, so a pulse set just above has no effect on a highlighted rep. The
    // colour is scaled and truncated: (1, 0.5, 0) becomes 255, 127, 0.
    locSetOffsets(*myView, int(h.x * 255.0f), int(h.y * 255.0f), int(h.z * 255.0f));
  }
  // The object's own mask can only be narrowed here. A mask of -1 with group -5 gives -5, while a
  // mask of 4 with group -5 gives 0.
  o->myLightMask = locSavedMask & aGroupMask;
  o->Render(aPassFlags);
  // The highlight a second time, added on top. The blend goes back to
  // the defaults so that what is drawn next is not additive too.
  if (aRep.myHighlightFlag)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    KR_RenderStates locStates;
    locStates.myBlending = true;
    locStates.mySourceBlend = 2;
    locStates.myDestinationBlend = 2;
    if (locRender)
      locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_BLEND);
    o->Render(aPassFlags);
    if (locRender)
      locRender->ApplyRenderStates(KR_RenderStates(), KR_RenderStates::GROUP_BLEND);
  }
  o->myLightMask = locSavedMask;
  locSetOffsets(*myView, locSaved[0], locSaved[1], locSaved[2]);
}

// ---- Props and units ------------------------------------------------------------------------------

bool SY3D_World::IsDebugMarkingActive() const
{
  // Mode 4 without a placed unit counts as inactive, and SubmitObjects then lights the units as in
  // mode 0.
  return myVisualDebugMode == 4 && myScreenshotMarking.myPlacedUnits >= 1;
}

void SY3D_World::SubmitObjects(int aPassFlags, int aGroupMask, const SYCO_Map* aMap, const KC_Vector3f& aSunColor,
                               bool aFarFilter, bool aFarValue)
{
  if (!myView)
    return;
  // The ambience and point-light pass is skipped in the debug modes.
  locSetOffsets(*myView, 0, 0, 0);
  const int locMode = myVisualDebugMode;
  const bool locMarking = IsDebugMarkingActive();
  // Mode 4 is left out because it recolours units only; props keep the sun colour in it.
  const bool locDebugColors = locMode != 0 && locMode != 4;
  // -5 has every bit set except the one with value 4. The offsets are already zero at this point,
  // so the early return leaves them as a full run does.
  if (locDebugColors && aGroupMask == -5)
    return;
  // The shadow lookup is made only when the mask holds bit 4; otherwise the factor is 1 and the
  // map is not asked.
  const bool locShade = (aGroupMask & 4) != 0;
  auto locSkipFar = [&](const SY3D_Rep& r) {
    // With the filter off nothing is skipped. With it on, a rep stays only if its far tag equals
    // aFarValue, so two calls with true and false split the list without overlap.
    return aFarFilter && ((r.myTagFlags & SY3D_Rep::TAG_FAR_OBJECT) != 0) != aFarValue;
  };

  if (myRenderProps)
  {
    LightColorScope locScope(locFirstLight(myView));
    for (int i = 0; i < myVisibleProps.Count(); ++i)
    {
      SY3D_Rep* r = myVisibleProps[i];
      if (locSkipFar(*r))
        continue;
      // Props query the shadow with half their radius, units further down with the whole one.
      const float f = locShade ? GetLightFactor(*r, aMap, true) : 1.0f;
      const KC_Vector3f c = locDebugColors ? GetDebugColor(*r) : aSunColor * f;
      SubmitRep(*r, c, aGroupMask, aPassFlags);
    }
  }

  if (myRenderUnits)
  {
    LightColorScope locScope(locFirstLight(myView));
    const bool locSwitch = myScreenshotMarking.myMarkingOn;
    for (int i = 0; i < myVisibleUnits.Count(); ++i)
    {
      SY3D_Rep* r = myVisibleUnits[i];
      if (locSkipFar(*r))
        continue;
      const float f = locShade ? GetLightFactor(*r, aMap, false) : 1.0f;
      KC_Vector3f c;
      // The first branch is plain sunlight. After it the marking switch takes precedence over the
      // debug colours: value 1 turns green and other units keep the sun colour.
      if (locMode == 0 || (locMode == 4 && !locMarking))
        c = aSunColor * f;
      else if (locSwitch)
        c = r->myDebugValue == 1 ? KC_Vector3f(0, 1, 0) : aSunColor * f;
      else
        c = GetDebugColor(*r);
      SubmitRep(*r, c, aGroupMask, aPassFlags);
    }
  }

  locSetOffsets(*myView, 0, 0, 0);
}

// ---- Void objects and explosions ------------------------------------------------------------------

void SY3D_World::SubmitVoidList(KC_GrowingArray<SY3D_Rep*>& aList, int aPassFlags, const SYCO_Map* aMap,
                                const KC_Vector3f& aColor)
{
  if (!myView)
    return;
  KR_Light* locLight = locFirstLight(myView);
  LightColorScope locScope(locLight);
  // The bias is a static shared by all objects, so it is set only after the view check and goes
  // back to 0 once the list is done.
  KR_MainObject::ourDepthBias = myVoidPolygonZPlaneZBias;
  for (int i = 0; i < aList.Count(); ++i)
  {
    SY3D_Rep* r = aList[i];
    if (!r->myMainObject)
      continue;
    if (locLight)
      locLight->myColor = aColor * GetLightFactor(*r, aMap, false);
    // Void objects take every light group, whatever mask they had before.
    r->myMainObject->myLightMask = -1;
    r->myMainObject->Render(aPassFlags);
  }
  KR_MainObject::ourDepthBias = 0.0f;
}

void SY3D_World::SubmitVoidProps(int aPassFlags, const SYCO_Map* aMap, const KC_Vector3f& aColor)
{
  if (myRenderProps)
    SubmitVoidList(myVisibleVoidProps, aPassFlags, aMap, aColor);
}

void SY3D_World::SubmitVoidUnits(int aPassFlags, const SYCO_Map* aMap, const KC_Vector3f& aColor)
{
  if (myRenderUnits)
    SubmitVoidList(myVisibleVoidUnits, aPassFlags, aMap, aColor);
}

void SY3D_World::SubmitExplosions(int aPassFlags, int aGroupValue, const SYCO_Map* aMap, const KC_Vector3f& aColor)
{
  (void)aMap;
  if (!myView)
    return;
  KR_Light* locLight = locFirstLight(myView);
  LightColorScope locScope(locLight);
  // One colour serves the whole list; unlike the void objects, explosions get no shadow factor.
  if (locLight)
    locLight->myColor = aColor;
  // The megamap draws its explosions at a quarter of their detail distance.
  const float locSavedFudge = myView->myLodFudge;
  if (myMegamapMode)
  {
    // UpdateLodScale follows both the change and the restore, so that the scale matches the fudge
    // value in each case.
    myView->myLodFudge = 4.0f;
    myView->UpdateLodScale();
  }
  if (myRenderExplosions)
    for (int i = 0; i < myVisibleExplosions.Count(); ++i)
    {
      KR_MainObject* o = myVisibleExplosions[i]->myMainObject;
      if (!o)
        continue;
      o->myLightMask = aGroupValue;
      o->Render(aPassFlags);
    }
  if (myMegamapMode)
  {
    myView->myLodFudge = locSavedFudge;
    myView->UpdateLodScale();
  }
}

// ---- Debug values -----------------------------------------------------------------------------------

int SY3D_World::CountObjectTriangles(KR_MainObject& anObject)
{
  // The object alone in the lists: what it hands the view is counted, not drawn.
  int locCache = 0, locTransparent = 0;
  // Needs a non-null myView, which ComputeDebugValues checks for mode 7. Entries already waiting
  // are drawn first, because the lists must be empty for the count and the clear at the end would
  // drop them.
  myView->GetListCounts(&locCache, &locTransparent);
  if (locCache > 0 || locTransparent > 0)
  {
    myView->DrawSortedLists(false);
    myView->ClearLists(true, true);
  }
  anObject.Render(-1);
  myView->GetListCounts(&locCache, &locTransparent);
  const int locCount = locTriangles(myView->GetCacheEntries(), 0, locCache) +
                       locTriangles(myView->GetTransparentEntries(), 0, locTransparent);
  myView->ClearLists(true, true);
  return locCount;
}

void SY3D_World::ComputeDebugValues()
{
  const int locMode = myVisualDebugMode;
  // In other modes, 0 and 4 among them, the reps keep the debug values they had.
  if (locMode != 1 && locMode != 2 && locMode != 3 && locMode != 5 && locMode != 6 && locMode != 7)
    return;
  if (locMode == 7 && !myView)
    return;
  KR_View* locSavedCurrent = KR_View::ourCurrentView;
  // Counting triangles renders objects, so the main view is made current for the loop and the
  // earlier view comes back afterwards, if there was one.
  if (locMode == 7)
    myView->MakeCurrent();
  for (KC_GrowingArray<SY3D_Rep*>* locList : {&myVisibleProps, &myVisibleUnits})
    for (int i = 0; i < locList->Count(); ++i)
    {
      SY3D_Rep* r = (*locList)[i];
      KR_MainObject* o = r->myMainObject;
      // Mode 3 reads nothing from the object, so it alone accepts a rep without one.
      if (!o && locMode != 3)
        continue;
      switch (locMode)
      {
      case 1:
        r->myDebugValue = o->myRenderCount;
        break;
      case 2:
        r->myDebugValue = o->myParticleCount;
        break;
      case 3:
        // Stencil shadows come from the shadow manager, which makes none yet.
        r->myDebugValue = 0;
        break;
      case 5:
        // The radius is cut to a whole number, 12.9 to 12, and an object without a template shows
        // 0.
        r->myDebugValue = o->GetTemplate() ? int(o->GetTemplate()->myRadius) : 0;
        break;
      case 6:
        r->myDebugValue = o->myUpdateCountdown;
        break;
      case 7:
        r->myDebugValue = CountObjectTriangles(*o);
        break;
      }
    }
  if (locMode == 7 && locSavedCurrent)
    locSavedCurrent->MakeCurrent();
}

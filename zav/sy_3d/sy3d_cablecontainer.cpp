// The cable container's life, its loaders and the resolution of pending
// cables; drawing and sparks are in sy3d_cablecontainer_render.cpp.
#include "sy3d_cablecontainer.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_numbertext.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "velmtype.h"
#include "zek.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

// Consulted only while a container is being constructed, so a factory set later gives no spark
// effect to containers that already exist.
SY3D_CableContainer::SparkEffectFactory SY3D_CableContainer::ourSparkEffectFactory = nullptr;

namespace
{
  // More points than any cable between props can have: a count beyond is damage.
  const int MAX_CABLE_POINTS = 4096;

  const char* const WIRES_SURFACE = "surfaces/game/wires.sur";
  const char* const DEFAULT_TEXTURES[2] = {"effects/cables/cable_diff.dds", "effects/cables/cable_diff_2.dds"};

  // A decimal text in the C locale, refused unless it is all number and finite.
  bool locParseFloat(const char* aText, float* aValueOut)
  {
    // Quotes are stripped first because the two document readers pass member texts on as they find
    // them; a null text is parsed as an empty one.
    const KC_String locText = VelmType::StripQuotes(aText ? aText : "");
    return KC_ParseDecimalFloat(locText.GetString(), strlen(locText.GetString()), aValueOut);
  }

  bool locParseInt(const char* aText, long* aValueOut)
  {
    if (!aText || !*aText)
      return false;
    const KC_String locText = VelmType::StripQuotes(aText);
    char* locEnd = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an ERANGE
    // left by an earlier call would otherwise refuse a good number. The end pointer catches the
    // rest: "12" passes, "12x" stops at the x and is refused, and a text without digits leaves the
    // end at the start.
    errno = 0;
    const long locValue = strtol(locText.GetString(), &locEnd, 10);
    if (locEnd == locText.GetString() || *locEnd != '\0' || errno == ERANGE)
      return false;
    *aValueOut = locValue;
    return true;
  }
}

// One cable as read from either document, before it is checked.
struct SY3D_CableContainer::CableRecord
{
  struct Point
  {
    KC_String myPropName;
    KC_String myBone;
  };
  KC_String myName;
  uint32_t myWireId = 0;
  // The member texts (null: absent).
  const char* myDefaultMass = nullptr;
  const char* myStiffness = nullptr;
  const char* myResolution = nullptr;
  const char* myElasticLimit = nullptr;
  const char* myMaterial = nullptr;
  int myNumPoints = 0;
  bool myPointsDamaged = false;
  KC_GrowingArray<Point> myPoints{0, 8};
};

SY3D_CableContainer::SY3D_CableContainer()
  : SY3D_CableContainer(static_cast<const Zek*>(SY3D_Render::GetRenderFiles()))
{
}

SY3D_CableContainer::SY3D_CableContainer(const Zek* aRenderFiles)
  : myIntegrator(nullptr), myMaterials(4, 4), myVertexShader(nullptr), myVertexShaderFailedFlag(false),
    myCurrentMaterial(-1),
    myLighting(new KR_LightSetup()), myPreviousLighting(nullptr), myPendingCables(64, 64), mySparkEffect(nullptr),
    myConsoleRegistered(false)
{
  FillRibbonLighting(nullptr, nullptr, *myLighting);
  ReadSparkEffect(aRenderFiles);
}

SY3D_CableContainer::~SY3D_CableContainer()
{
  // The console goes first, since its variables point into mySettings.
  UnregisterConsole();
  ReleaseVertexShader();
  delete myLighting;
  delete mySparkEffect;
  ReleaseMaterials();
  for (int i = 0; i < myPendingCables.Count(); ++i)
    delete myPendingCables[i];
  myPendingCables.RemoveAll();
}

// The spark effect named by the render files' "mySparkEffect"; none without
// the file, its "SparkEffect" member or a factory for it.
void SY3D_CableContainer::ReadSparkEffect(const Zek* aRenderFiles)
{
  const char* locFile = aRenderFiles ? aRenderFiles->GetMemberValue("mySparkEffect", 2) : nullptr;
  if (!locFile || !*locFile || !ourSparkEffectFactory)
    return;
  // The document is freed when this function returns, so a factory must copy whatever it wants to
  // keep from the node.
  std::unique_ptr<Zek> locZek(Zek::Create(locFile, false));
  const Zek* locNode = locZek ? locZek->GetMember("SparkEffect", 2) : nullptr;
  if (locNode)
    mySparkEffect = ourSparkEffectFactory(locNode);
}

// The integrator has to be set before LoadCables, which removes the old map wires through it and
// may insert the test cables into it. Materials are released before loading because LoadMaterials
// appends to the list and falls back to the default textures only when the list is empty.
bool SY3D_CableContainer::Init(const Zek* aCableData, ZA3D_VerletIntegrator* anIntegrator)
{
  RegisterConsole();
  myIntegrator = anIntegrator;
  LoadCables(aCableData);
  CreateVertexShader();
  ReleaseMaterials();
  LoadZekMaterials(aCableData);
  return true;
}

void SY3D_CableContainer::RegisterConsole()
{
  // The flag keeps a second Init from adding the variables again. Without a console it stays
  // false, so a later Init can still register them.
  if (!SY3D_Console::Exists() || myConsoleRegistered)
    return;
  SY3D_CableSettings& s = mySettings;
  SY3D_Console::AddFloatVariable("Verlet.Cable.Thickness", &s.myThickness, 3);
  SY3D_Console::AddFloatVariable("Verlet.Cable.FadeFarDistance", &s.myFadeFarDistance, 3);
  SY3D_Console::AddFloatVariable("Verlet.Cable.FadeLength", &s.myFadeLength, 3);
  SY3D_Console::AddFloatVariable("Verlet.Cable.TrackCamDist", &s.myTrackCamDist, 1);
  SY3D_Console::AddIntVariable("Verlet.Cable.TrackAlpha", &s.myTrackAlpha, 1);
  SY3D_Console::AddFloatVariable("Verlet.Cable.TextureTiling", &s.myTextureTiling, 3);
  SY3D_Console::AddIntVariable("Verlet.Cable.DebugColors", &s.myDebugColors, 3);
  myConsoleRegistered = true;
}

// The variables point into this container: they go with it.
void SY3D_CableContainer::UnregisterConsole()
{
  if (!myConsoleRegistered || !SY3D_Console::Exists())
    return;
  // Must name the same variables as RegisterConsole; one left out here would leave the console
  // pointing into a destroyed container.
  static const char* const locNames[] = {"Verlet.Cable.Thickness",    "Verlet.Cable.FadeFarDistance",
                                         "Verlet.Cable.FadeLength",   "Verlet.Cable.TrackCamDist",
                                         "Verlet.Cable.TrackAlpha",   "Verlet.Cable.TextureTiling",
                                         "Verlet.Cable.DebugColors"};
  for (const char* locName : locNames)
    SY3D_Console::Remove(locName);
  myConsoleRegistered = false;
}

// The map's wires go, and so do the cables still waiting for their props:
// the data loaded next replaces them, so that no cable is queued twice.
void SY3D_CableContainer::RemoveMapWires()
{
  KC_ASSERT(myIntegrator);
  if (myIntegrator)
    myIntegrator->RemoveWires(0);
  for (int i = 0; i < myPendingCables.Count(); ++i)
    delete myPendingCables[i];
  myPendingCables.RemoveAll();
}

bool SY3D_CableContainer::LoadCables(const Zek* aCableData)
{
  // Removal comes before the test cables and the document's entries, so that neither is wiped by
  // this same load. Document cables only join the pending list here; they become wires once
  // UpdateAttachments has resolved their props.
  RemoveMapWires();
  if (myIntegrator && KC_CommandLine::IsPresent("testcables"))
    InsertTestCables();
  const Zek* locCables = aCableData ? aCableData->GetMember("myCables", 2) : nullptr;
  const int locCount = locCables ? locCables->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
    ReadZekCable(locCables->GetMember((unsigned)i));
  return true;
}

bool SY3D_CableContainer::LoadCables(VelmType* aCableData)
{
  RemoveMapWires();
  VelmType* locCables = aCableData ? aCableData->FindMember("myCables") : nullptr;
  const int locCount = locCables ? locCables->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
    ReadVelmCable(locCables->GetMember(i));
  return true;
}

// Takes the place of Init's loading steps when the data is an editable document: integrator,
// console variables and vertex shader stay as they are, while cables and materials are replaced.
bool SY3D_CableContainer::ReloadCables(VelmType* aCableData)
{
  ReleaseMaterials();
  LoadCables(aCableData);
  LoadVelmMaterials(aCableData);
  return true;
}

void SY3D_CableContainer::ReadZekCable(const Zek* anEntry)
{
  if (!anEntry)
    return;
  CableRecord r;
  // Compiled documents keep only the hash of an entry's name.
  r.myWireId = anEntry->GetNameHash();
  char locName[24];
  // Printed as a signed number to match myWireId in the wire descriptor: a hash of 0x80000000 or
  // more shows as negative, here as in the error logged by ResolvePoints.
  snprintf(locName, sizeof(locName), "id %d", (int)r.myWireId);
  r.myName = locName;
  r.myDefaultMass = anEntry->GetMemberValue("myDefaultMass", 2);
  r.myStiffness = anEntry->GetMemberValue("myStiffness", 2);
  r.myResolution = anEntry->GetMemberValue("myResolution", 2);
  r.myElasticLimit = anEntry->GetMemberValue("myElasticLimit", 2);
  r.myMaterial = anEntry->GetMemberValue("myMaterial", 2);
  const Zek* locPoints = anEntry->GetMember("myPoints", 2);
  r.myNumPoints = locPoints ? locPoints->GetNumMembers() : 0;
  for (int i = 0; i < r.myNumPoints && i < MAX_CABLE_POINTS; ++i)
  {
    const Zek* locPoint = locPoints->GetMember((unsigned)i);
    if (!locPoint)
    {
      // A hole in the list condemns the whole cable rather than shortening it, because myPoints
      // would no longer match myNumPoints.
      r.myPointsDamaged = true;
      break;
    }
    const char* locProp = locPoint->GetMemberValue("myPropName", 2);
    const char* locBone = locPoint->GetMemberValue("myBone", 2);
    r.myPoints.Add({KC_String(locProp ? locProp : ""), KC_String(locBone ? locBone : "")});
  }
  AddPendingCable(r);
}

void SY3D_CableContainer::ReadVelmCable(VelmType* anEntry)
{
  if (!anEntry)
    return;
  CableRecord r;
  r.myName = anEntry->GetName() ? anEntry->GetName() : "";
  // The id is computed from the name here, while ReadZekCable takes the stored hash. Renaming a
  // cable therefore changes the id by which SetWireRenderer and SetWireHighlight find it.
  r.myWireId = KC_Adler32Hash(r.myName.GetString());
  // Yields null for an absent member, which AddPendingCable takes as "keep the descriptor's
  // default" instead of parsing it as a bad number.
  auto locValue = [anEntry](const char* aName) -> const char* {
    return anEntry->FindMember(aName) ? anEntry->GetMemberValue(aName, true) : nullptr;
  };
  r.myDefaultMass = locValue("myDefaultMass");
  r.myStiffness = locValue("myStiffness");
  r.myResolution = locValue("myResolution");
  r.myElasticLimit = locValue("myElasticLimit");
  r.myMaterial = locValue("myMaterial");
  VelmType* locPoints = anEntry->FindMember("myPoints");
  r.myNumPoints = locPoints ? locPoints->GetNumMembers() : 0;
  for (int i = 0; i < r.myNumPoints && i < MAX_CABLE_POINTS; ++i)
  {
    VelmType* locPoint = locPoints->GetMember(i);
    if (!locPoint)
    {
      r.myPointsDamaged = true;
      break;
    }
    const char* locProp = locPoint->FindMember("myPropName") ? locPoint->GetMemberValue("myPropName", true) : "";
    const char* locBone = locPoint->FindMember("myBone") ? locPoint->GetMemberValue("myBone", true) : "";
    r.myPoints.Add({VelmType::StripQuotes(locProp), VelmType::StripQuotes(locBone)});
  }
  AddPendingCable(r);
}

// Checks one read cable and queues it. A cable whose numbers cannot be
// simulated or whose point list is damaged is logged by name and skipped; a
// material beyond the 16-bit range is logged and drawn with material 0.
void SY3D_CableContainer::AddPendingCable(const CableRecord& aRecord)
{
  const char* locName = aRecord.myName.GetString();
  if (aRecord.myNumPoints <= 0)
    return;
  if (aRecord.myNumPoints > MAX_CABLE_POINTS || aRecord.myPointsDamaged)
  {
    KC_ERROR("Cable %s: %d points, at most %d readable ones expected; cable not loaded", locName,
             aRecord.myNumPoints, MAX_CABLE_POINTS);
    return;
  }
  // Held by a unique_ptr until it is queued, so an early return over a bad number frees the
  // half-filled descriptor.
  std::unique_ptr<ZA3D_VerletWireDesc> d(new ZA3D_VerletWireDesc());
  struct Member
  {
    const char* myLabel;
    const char* myText;
    float* myValue;
    bool myPositive;
  };
  // Each row ties a text to the descriptor field it fills. Stiffness and resolution must be above
  // zero; ScaleForQuality divides the cable's length by the resolution. Mass and elastic limit may
  // be zero or negative here.
  const Member locMembers[] = {{"myDefaultMass", aRecord.myDefaultMass, &d->myDefaultMass, false},
                               {"myStiffness", aRecord.myStiffness, &d->myStiffness, true},
                               {"myResolution", aRecord.myResolution, &d->myResolution, true},
                               {"myElasticLimit", aRecord.myElasticLimit, &d->myElasticLimit, false}};
  for (const Member& m : locMembers)
  {
    if (!m.myText)
      continue;
    if (!locParseFloat(m.myText, m.myValue) || (m.myPositive && *m.myValue <= 0.0f))
    {
      KC_ERROR("Cable %s: %s \"%s\" is not a usable number; cable not loaded", locName, m.myLabel, m.myText);
      return;
    }
  }
  long locMaterial = 0;
  // The range is checked on the long, before the cast to 16 bits: 70000 would otherwise wrap to
  // 4464 and silently pick another material.
  if (aRecord.myMaterial && (!locParseInt(aRecord.myMaterial, &locMaterial) || locMaterial < 0 || locMaterial > 0xFFFF))
  {
    KC_ERROR("Cable %s: material \"%s\" is not an index from 0 to 65535; material 0 used", locName,
             aRecord.myMaterial);
    locMaterial = 0;
  }
  // Owner tag 0 marks a cable as the map's own: GetMapCableIds selects by it, and RemoveMapWires
  // passes it to the integrator.
  d->myOwnerTag = 0;
  d->myWireId = (int)aRecord.myWireId;
  d->myRenderer = this;
  d->myMaterial = (uint16_t)locMaterial;
  d->myNoSparks = 0;
  d->SetNumPoints(aRecord.myNumPoints);
  for (int i = 0; i < aRecord.myNumPoints; ++i)
  {
    ZA3D_VerletAttachment* a = new ZA3D_VerletAttachment();
    a->myPropName = aRecord.myPoints[i].myPropName.GetString();
    // Until the point is resolved, myBone holds the hash of the prop's name and not a bone index,
    // so that ResolvePoints can match a prop reported by hash alone. A non-empty myBoneName tells
    // that the point is still waiting.
    a->myBone = (int)KC_Adler32Hash(aRecord.myPoints[i].myPropName.GetString());
    a->myBoneName = aRecord.myPoints[i].myBone.GetString();
    d->myAttachments[i] = a;
  }
  // From here the pending list owns the descriptor. It is deleted by UpdateAttachments once
  // resolved, or by RemoveMapWires or the destructor if its props never report.
  myPendingCables.Add(d.release());
}

int SY3D_CableContainer::InsertWire(ZA3D_VerletWireDesc& aDesc)
{
  // Replaces any renderer the caller put into the descriptor; SetWireRenderer can give the wire
  // another one after insertion. Without an integrator the result is -1.
  aDesc.myRenderer = this;
  return myIntegrator ? myIntegrator->InsertWire(aDesc) : -1;
}

// The points of one pending cable that hang on the reporting prop; true when
// afterwards every point of the cable is resolved.
bool SY3D_CableContainer::ResolvePoints(ZA3D_VerletWireDesc& aDesc, uint32_t aNameHash, const char* aName,
                                        KR_MainObject* anObject)
{
  // A given name decides by exact comparison, and the hash is then ignored; the hash counts only
  // when the name is null or empty.
  const bool locByName = aName && *aName;
  int locResolved = 0;
  for (int i = 0; i < aDesc.myNumPoints; ++i)
  {
    ZA3D_VerletAttachment* a = aDesc.myAttachments ? aDesc.myAttachments[i] : nullptr;
    if (!a)
    {
      ++locResolved;
      continue;
    }
    const bool locMatches =
      locByName ? strcmp(a->myPropName.GetString(), aName) == 0 : (uint32_t)a->myBone == aNameHash;
    // The test for a waiting bone name must stay: once resolved, myBone is a child index, and
    // comparing that with a name hash would be meaningless. One prop may resolve several points of
    // the same cable in a single call.
    if (!a->myBoneName.IsEmpty() && locMatches && anObject)
    {
      a->myObject = anObject;
      int locBone = anObject->FindChild(a->myBoneName.GetString());
      if (locBone < 0)
      {
        const KR_TemplateObject* t = anObject->GetTemplate();
        KC_ERROR("Couldnt find wire connection WireID %i KRB : %s Child/Bone Name  : %s (bone that external wire was "
                 "attached to was removed from KRB probably)",
                 aDesc.myWireId, t ? t->myName.GetString() : "", a->myBoneName.GetString());
        // A missing bone is logged but does not hold the cable back: the point hangs on child 0
        // instead.
        locBone = 0;
      }
      a->myBone = locBone;
      // Clearing the name marks the point as done, so later reports leave it alone and the count
      // below includes it. The position is stored now because ScaleForQuality measures the cable
      // from myPoints.
      a->myBoneName = "";
      aDesc.myPoints[i] = a->GetBonePosition();
    }
    if (a->myBoneName.IsEmpty())
      ++locResolved;
  }
  return locResolved == aDesc.myNumPoints;
}

// Called with one prop at a time, this moves cables from waiting to simulated. A cable from prop A
// to prop B has one of two points resolved when A reports and stays queued; when B reports it
// reaches two of two, is scaled, inserted and taken off the list.
void SY3D_CableContainer::UpdateAttachments(uint32_t aNameHash, const char* aName, KR_MainObject* anObject)
{
  const SY3D_GfxOptions* locGfx = SY3D_World::GetGfxOptions();
  const int locQuality = locGfx ? (int)locGfx->myWiresQuality : 1;
  // Runs backwards, so that removing entry i disturbs only entries already visited.
  for (int i = myPendingCables.Count() - 1; i >= 0; --i)
  {
    ZA3D_VerletWireDesc* d = myPendingCables[i];
    if (!ResolvePoints(*d, aNameHash, aName, anObject))
      continue;
    // Scaling needs the end positions, so it waits until the points are resolved, and it must
    // precede insertion because the descriptor is deleted right after. It runs once per cable,
    // since a second pass would multiply the values again.
    ScaleForQuality(*d, locQuality);
    if (myIntegrator)
      myIntegrator->InsertWire(*d);
    delete d;
    myPendingCables.RemoveCyclicAtIndex(i);
  }
}

// Quality 1 leaves the cable as authored; 0 doubles the resolution step and the mass, 2 halves
// them and 3 quarters them. Stiffness and elastic limit are then corrected for the changed number
// of steps. A value outside 0 to 3 gets factor 1 and changes nothing.
void SY3D_CableContainer::ScaleForQuality(ZA3D_VerletWireDesc& aDesc, int aQuality)
{
  if (aQuality == 1)
    return;
  const float locFactor = aQuality == 0 ? 2.0f : aQuality == 2 ? 0.5f : aQuality == 3 ? 0.25f : 1.0f;
  aDesc.myDefaultMass *= locFactor;
  aDesc.myResolution *= locFactor;
  if (aDesc.myNumPoints < 1 || !aDesc.myPoints || aDesc.myResolution <= 0.0f)
    return;
  // Measures the straight distance between first and last point, ignoring those between, and uses
  // the resolution already scaled. For length 10, resolution 1 and stiffness 1 at quality 3, the
  // resolution becomes 0.25, n is 40 and t is 1.02, so stiffness grows by 2 percent and the
  // elastic limit by 1.0404. At quality 0, n is 5 and t is 0.999375.
  const float locLength = (aDesc.myPoints[aDesc.myNumPoints - 1] - aDesc.myPoints[0]).Length();
  const float n = locLength / aDesc.myResolution;
  float t = 1.0f;
  if (aQuality == 3)
    t = 1.0f + n * aDesc.myStiffness * 0.0005f;
  else if (aQuality == 2)
    t = 1.0f + n * aDesc.myStiffness * 0.00025f;
  else if (aQuality == 0)
    t = 1.0f - n * aDesc.myStiffness * 0.000125f;
  aDesc.myStiffness *= t;
  aDesc.myElasticLimit *= t * t;
}

// Appends to the caller's array without emptying it, first the cables still waiting for props and
// then the inserted wires, so a map cable is listed whether or not its props have reported.
void SY3D_CableContainer::GetMapCableIds(KC_GrowingArray<int>& anOut) const
{
  for (int i = 0; i < myPendingCables.Count(); ++i)
    if (myPendingCables[i]->myOwnerTag == 0)
      anOut.Add(myPendingCables[i]->myWireId);
  for (int i = 0; myIntegrator && i < myIntegrator->myWires.Count(); ++i)
    if (const ZA3D_VerletWire* w = myIntegrator->myWires[i])
      if (w->myOwnerTag == 0)
        anOut.Add(w->myWireId);
}

void SY3D_CableContainer::ClearWiresOf(uintptr_t anOwnerTag)
{
  for (int i = 0; myIntegrator && i < myIntegrator->myWires.Count(); ++i)
    if (ZA3D_VerletWire* w = myIntegrator->myWires[i])
      if (w->myOwnerTag == anOwnerTag)
        w->Clear();
}

void SY3D_CableContainer::DetachFromObject(const KR_MainObject* anObject)
{
  for (int i = 0; myIntegrator && i < myIntegrator->myWires.Count(); ++i)
    if (ZA3D_VerletWire* w = myIntegrator->myWires[i])
      w->DetachFromObject(anObject);
}

void SY3D_CableContainer::SetWireRenderer(int aWireId, ZA3D_VerletRenderer* aRenderer)
{
  for (int i = 0; myIntegrator && i < myIntegrator->myWires.Count(); ++i)
    if (ZA3D_VerletWire* w = myIntegrator->myWires[i])
      if (w->myWireId == aWireId)
        w->myRenderer = aRenderer;
}

void SY3D_CableContainer::SetWireHighlight(int aWireId, bool aFlag)
{
  for (int i = 0; myIntegrator && i < myIntegrator->myWires.Count(); ++i)
  {
    ZA3D_VerletWire* w = myIntegrator->myWires[i];
    if (w && w->myWireId == aWireId)
    {
      w->myIsHighlighted = aFlag;
      return;
    }
  }
}

// ---- Materials --------------------------------------------------------------------------------

void SY3D_CableContainer::LoadMaterials(const char* const* someTextures, int aCount)
{
  // Without a renderer nothing is loaded, not even the default textures.
  if (!KR_Render::GetInstance())
    return;
  auto locAdd = [this](const char* aTexture) {
    // Both texture lists of the wires surface get the same texture.
    KR_SurfaceTextureList locLists[2];
    locLists[0].SetTextureName(aTexture);
    locLists[1].SetTextureName(aTexture);
    if (KR_SurfaceInstance* locInstance = KR_Surface::GetInstanceByName(WIRES_SURFACE, 2, locLists))
      myMaterials.Add(locInstance);
    else
      KC_ERROR("Cable material \"%s\": no instance of %s", aTexture, WIRES_SURFACE);
  };
  for (int i = 0; i < aCount; ++i)
    locAdd(someTextures[i]);
  // Reached with an empty list when the data names no materials and also when none of the named
  // ones gave an instance. This relies on the callers having released the old materials first.
  if (myMaterials.Count() == 0)
    for (const char* locTexture : DEFAULT_TEXTURES)
      locAdd(locTexture);
}

void SY3D_CableContainer::LoadZekMaterials(const Zek* aCableData)
{
  const Zek* locList = aCableData ? aCableData->GetMember("myMaterials", 2) : nullptr;
  KC_GrowingArray<const char*> locNames(0, 8);
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    if (const Zek* locEntry = locList->GetMember((unsigned)i))
      if (locEntry->GetValue())
        locNames.Add(locEntry->GetValue());
  LoadMaterials(locNames.GetBuffer(), locNames.Count());
}

void SY3D_CableContainer::LoadVelmMaterials(VelmType* aCableData)
{
  VelmType* locList = aCableData ? aCableData->FindMember("myMaterials") : nullptr;
  KC_GrowingArray<KC_String> locTexts(0, 8);
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    if (VelmType* locEntry = locList->GetMember(i))
      if (const char* locValue = locEntry->GetValue())
        locTexts.Add(VelmType::StripQuotes(locValue));
  // The pointers are collected in a second pass, after locTexts has stopped growing, because
  // growth may move the strings. locTexts must also live until LoadMaterials has returned.
  KC_GrowingArray<const char*> locNames(0, 8);
  for (int i = 0; i < locTexts.Count(); ++i)
    locNames.Add(locTexts[i].GetString());
  LoadMaterials(locNames.GetBuffer(), locNames.Count());
}

void SY3D_CableContainer::ReleaseMaterials()
{
  for (int i = 0; i < myMaterials.Count(); ++i)
    delete myMaterials[i];
  myMaterials.RemoveAll();
  // Resets the index so that it does not refer to an instance just deleted.
  myCurrentMaterial = -1;
}

// ---- The test fixture of the command line's "testcables" --------------------------------------

void SY3D_CableContainer::InsertTestCables()
{
  auto locInsert = [this](const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float anEndFactor, float aStiffness,
                          float aResolution, float aMass, uint16_t aMaterial) {
    ZA3D_VerletWireDesc d;
    d.SetNumPoints(2);
    d.myPoints[0] = aFrom;
    d.myPoints[1] = aTo;
    d.myMassFactors[0] = 0.0f;
    d.myMassFactors[1] = anEndFactor;
    d.myStiffness = aStiffness;
    d.myResolution = aResolution;
    d.myDefaultMass = aMass;
    d.myElasticLimit = 4.0f;
    d.myMaterial = aMaterial;
    d.myRenderer = this;
    myIntegrator->InsertWire(d);
  };
  locInsert(KC_Vector3f(776.2f, 40.0f, 776.6f), KC_Vector3f(744.7f, 45.0f, 761.6f), 0.0f, 1.02f, 0.8f, 0.5f, 0);
  const float locHeights[2] = {58.0f, 63.0f};
  const float locEndFactors[2] = {2.0f, 0.0f};
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 20; ++k)
    {
      // The step is a tenth of pi, so 20 cables make a full circle of radius 30 around a shared
      // start point, once for each height. For k = 5 the angle is about 1.5708, which puts the end
      // near x = 904, z = 591.6 and half a unit above the start.
      const float a = k * 0.3141592f;
      const float h = locHeights[f];
      locInsert(KC_Vector3f(874.0f, h, 591.6f),
                KC_Vector3f(874.0f + 30.0f * sinf(a), h + 0.5f, 591.6f + 30.0f * cosf(a)), locEndFactors[f], 1.0f,
                0.75f, 0.4f, 1);
    }
}

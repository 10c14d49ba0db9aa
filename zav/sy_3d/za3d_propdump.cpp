/*
 * Gathers statistics about the models on a map and the objects in the current view, and writes
 * them as an indented text report. Setup clears the previous run, Init then loads the two type
 * databases and opens the report, AddModel and AddViewObject collect, and WriteHeader followed by
 * OutputDump writes everything out. Entries are keyed by template name without regard to case, so
 * many instances share one entry. Write errors are remembered in one flag until the next Setup,
 * which lets the writing methods ignore the result of single lines. The screenshot needs none of
 * this state.
 */
#include "za3d_propdump.h"

#include "kc_assert.h"
#include "kc_datetime.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_framestats.h"
#include "kr_mesh.h"
#include "kr_particleemitter.h"
#include "kr_surfaceinstance.h"
#include "kr_render.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "za3d_physicsdata.h"
#include "zek.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

const char* const ZA3D_PropDump::ourPropsDatabaseName = "maps/propsdatabase2.zek";
const char* const ZA3D_PropDump::ourUnitsDatabaseName = "units/unittypes_zav.zek";

namespace
{
  // Mesh flags the report shows.
  enum
  {
    locMeshDontUseLastLodTex = 0x40,
    locMeshDetailLayer = 0x80,
    locMeshWindow = 0x100,
  };
  // Template flag bit 2: the levels of detail are set by hand.
  enum { locTemplateNoAutoLod = 0x4 };
  // A body with more elements than this wants a filled collision tree.
  enum { locElementsNeedingCollisionCode = 5 };
  // Instance bone flags of a bone that is drawn: bits 0 and 2.
  enum { locBoneDrawn = 0x5 };

  const uint32_t locHur3 = KC_MakeTag("HUR3", KC_ByteOrder::LITTLE);

  const char* locBool(bool aValue)
  {
    return aValue ? "true" : "false";
  }

  // A database value that names something: neither empty nor "<empty>".
  bool locNamesSomething(const char* aValue)
  {
    // The database writes the literal "<empty>" for an unset reference, so a plain test for an
    // empty string would take it for a file name.
    return aValue && aValue[0] && strcmp(aValue, "<empty>") != 0;
  }

  // The distinct meshes of a template's bones, in bone order.
  void locDistinctMeshes(const KR_TemplateObject& aTemplate, KC_GrowingArray<const KR_Mesh*>& someMeshes)
  {
    for (int i = 0; i < aTemplate.GetNumBones(); ++i)
    {
      const KR_Mesh* locMesh = aTemplate.GetBone(i).myMesh;
      // A mesh shared by several bones is taken once, so its vertices and memory are not added up
      // repeatedly. Draw calls are counted per bone elsewhere.
      if (locMesh && someMeshes.Find(locMesh) < 0)
        someMeshes.Add(locMesh);
    }
  }

  // Vertex and index counts of one level of a mesh (the whole mesh for a
  // mesh without level records and level 0).
  void locLodCounts(const KR_Mesh& aMesh, int aLod, int& aVertices, int& anIndices)
  {
    aVertices = anIndices = 0;
    // A level the mesh does not have leaves both counts at 0, so callers may ask for a fixed
    // number of levels. The unsigned comparison also rejects a negative level.
    if (aMesh.myLods && uint32_t(aLod) < aMesh.myNumLods)
    {
      aVertices = int(aMesh.myLods[aLod].myNumVerts);
      anIndices = int(aMesh.myLods[aLod].myNumIndices);
    }
    else if (aLod == 0 && aMesh.myNumLods == 0)
    {
      aVertices = aMesh.myNumTotalVerts;
      anIndices = aMesh.myNumTotalIndices;
    }
  }

  // The alpha of a bone's mesh at squared distance d against its squared
  // fade distance f (0 when the bone is not drawn there).
  float locFadedAlpha(float d, float f, float anAlpha)
  {
    // Written as a negated "less than" so that a NaN distance also ends up as not drawn.
    if (!(d < f))
      return 0.0f;
    // The fade starts at 0.4 of the squared distance, about 63% of the real one, and joins without
    // a step because 0.6 * 1.6666666 is 1. With f = 10000 (100 units), d = 7000 leaves 0.3 *
    // 1.6666666, half of the alpha.
    if (d > 0.4f * f)
      anAlpha *= (1.0f - d / f) * 1.6666666f;
    return anAlpha;
  }
}

ZA3D_PropDump::ZA3D_PropDump()
  : myFile(nullptr), myPropsDatabase(nullptr), myUnitsDatabase(nullptr), myModels(1024, 256, true),
    myViewModels(512, 256, true), myNoUnitsFlag(false), myNoPropsFlag(false), myUnitModeFlag(false),
    myCutsceneFlag(false), myTotalDrawCalls(0), myTotalTriangles(0), myWriteFailed(false)
{
}

ZA3D_PropDump::~ZA3D_PropDump()
{
  Close();
}

// Releases the report file and both databases, which this object owns. The pointers are cleared,
// so repeated calls do no harm; the collected models stay. The result of closing the file is not
// looked at here, so a finished report goes through OutputDump, which does check it.
void ZA3D_PropDump::Close()
{
  if (myFile)
  {
    myFile->Close();
    delete myFile;
    myFile = nullptr;
  }
  delete myPropsDatabase;
  myPropsDatabase = nullptr;
  delete myUnitsDatabase;
  myUnitsDatabase = nullptr;
}

// Must come before Init, because it closes whatever Init opened. The no-units and no-props choices
// are only reported in the header: AddModel and AddViewObject do not test them, so the caller
// decides what to pass in.
bool ZA3D_PropDump::Setup(bool aNoUnits, bool aNoProps, bool aUnitMode, bool aCutscene)
{
  myNoUnitsFlag = aNoUnits;
  myNoPropsFlag = aNoProps;
  myUnitModeFlag = aUnitMode;
  myCutsceneFlag = aCutscene;
  // The frame's totals so far, as the back ends counted them.
  myTotalDrawCalls = KR_FrameStats::ourDrawCalls;
  // The totals are a snapshot taken here; anything drawn between Setup and WriteHeader does not
  // show in the header.
  myTotalTriangles = KR_FrameStats::ourPrimitives;
  Close();
  myModels.RemoveAll();
  myViewModels.RemoveAll();
  myWriteFailed = false;
  return true;
}

bool ZA3D_PropDump::Init(const char* aFileName)
{
  KC_ASSERT(myFile == NULL && myPropsDatabase == NULL && myUnitsDatabase == NULL);
  // A second Init without Close or Setup in between fails and leaves the open file and databases
  // as they are. This also holds after OutputDump, which releases the file but keeps the
  // databases.
  if (myFile || myPropsDatabase || myUnitsDatabase)
    return false;
  myPropsDatabase = Zek::Create(ourPropsDatabaseName, false);
  myUnitsDatabase = Zek::Create(ourUnitsDatabaseName, false);
  // Without a file name no report is opened, and Init then fails below even if both databases
  // loaded.
  if (aFileName && aFileName[0])
  {
    KF_File::CreatePath(aFileName);
    myFile = new KF_File();
    if (!myFile->Open(aFileName, KF_File::OPEN_WRITE))
    {
      KC_ERROR("Could not open the prop dump report %s for writing", aFileName);
      delete myFile;
      myFile = nullptr;
    }
  }
  if (myFile && myPropsDatabase && myUnitsDatabase)
    return true;
  // Nothing half-made stays: no empty report is left behind.
  if (!myPropsDatabase || !myUnitsDatabase)
    KC_ERROR("Could not load the prop dump's databases %s and %s", ourPropsDatabaseName, ourUnitsDatabaseName);
  // Discard has to come before Close, which deletes the file object.
  if (myFile)
    myFile->Discard();
  Close();
  return false;
}

// ---- Collecting ----------------------------------------------------------------------------------

int ZA3D_PropDump::FindModel(const char* aName) const
{
  // A linear search, run once per added instance. The index it returns is that of the model's
  // single entry, as AddModel adds a name only when this finds none.
  for (int i = 0; i < myModels.Count(); ++i)
    if (KC_StrCmpNoCase(myModels[i].myName.GetString(), aName) == 0)
      return i;
  return -1;
}

// The object's position takes precedence over the representation's. With neither, the origin is
// used, which counts as on the map because the borders belong to it. Height plays no part.
bool ZA3D_PropDump::IsOffMap(const SY3D_Rep* aRep, const KR_MainObject* anObject)
{
  KC_Vector3f p(0.0f, 0.0f, 0.0f);
  if (anObject)
    p = anObject->GetPosition();
  else if (aRep)
    p = aRep->GetPosition();
  return p.x < 0.0f || p.x > MAP_SIZE || p.z < 0.0f || p.z > MAP_SIZE;
}

// Called once per instance. The first one of a template fills the whole entry; later ones only
// raise the counters, so the shadow, the attachments, the kind and the draw call estimate are
// those of the first instance. The on-map counter includes the instances outside: three instances
// with one at x = -5 give 3 on the map and 1 off it.
void ZA3D_PropDump::AddModel(const SY3D_Rep* aRep, const KR_MainObject* anObject, const KR_TemplateObject* aTemplate,
                             int aKind, const void* aShadow)
{
  if (!aTemplate)
    return;
  if (!anObject && aRep)
    anObject = aRep->myMainObject;
  const bool locOffMap = IsOffMap(aRep, anObject);
  const int locFound = FindModel(aTemplate->myName.GetString());
  if (locFound >= 0)
  {
    myModels[locFound].myNumOnMap += 1;
    myModels[locFound].myNumOffMap += locOffMap ? 1 : 0;
    return;
  }
  ModelStats s;
  s.myName = aTemplate->myName.GetString();
  s.myNumOnMap = 1;
  s.myNumOffMap = locOffMap ? 1 : 0;
  FillTemplateStats(s, aRep, anObject, aTemplate, aShadow);
  // The flag tells that the template carries a physics block. It stays set when the block cannot
  // be read, and the physics file of the database is then not used as a substitute.
  if (const KR_DataBlock* locBlock = aTemplate->FindDataBlock("physics"))
  {
    s.myHasHavokPhysics = true;
    ZA3D_PhysicsData locData;
    if (locData.ReadFromMemory(locBlock->myData.GetBuffer(), uint32_t(locBlock->myData.Count())))
      FillPhysicsStats(s, locData);
    else
      KC_ERROR("ARTTEAM: the physics data of %s cannot be read", s.myName.GetString());
  }
  // Has to follow the physics block: it reads myHasHavokPhysics to decide whether the physics file
  // still needs counting.
  FillDatabaseStats(s, aKind);
  myModels.Add(s);
}

void ZA3D_PropDump::FillTemplateStats(ModelStats& s, const SY3D_Rep* aRep, const KR_MainObject* anObject,
                                      const KR_TemplateObject* aTemplate, const void* aShadow) const
{
  const KR_TemplateObject& t = *aTemplate;
  // These are the template's own emitters; the total on the next line adds those of child objects
  // and attached representations.
  s.myNumPes = t.myParticleRefs.Count();
  s.myNumTotalPes = CountTotalEmitters(aRep, t);
  for (int i = 0; i < t.GetNumBones() && !s.myHasHur3; ++i)
    for (int k = 0; k < t.GetBone(i).myStates.Count(); ++k)
      s.myHasHur3 = s.myHasHur3 || t.GetBone(i).myStates[k]->myTag == locHur3;
  // No shadow manager makes shadows of kind 2 here: the second level and
  // its triangles stay unset.
  s.myHasShadow = aShadow || (aRep && aRep->myShadow);
  s.myHasAutoLod = (t.myFlags & locTemplateNoAutoLod) == 0;
  // A bone surface that found a last-level texture keeps a low-resolution copy.
  for (int i = 0; anObject && i < anObject->GetNumBones() && !s.myHasLastLodTex; ++i)
  {
    const KR_SurfaceInstance* locSurface = anObject->GetChildSurface(i);
    s.myHasLastLodTex = locSurface && (locSurface->myFlags & KR_SurfaceInstance::FLAG_HAS_LOWRES_COPY);
  }
  FillMeshStats(s, t);
  const SY3D_World* locWorld = SY3D_World::GetInstance();
  const float locLodSize = locWorld ? locWorld->GetTemplateLodSize(aTemplate) : 0.0f;
  // The estimate is taken at half the world's size for the template, or half its radius when there
  // is no world or the size is 0: a size of 80 gives a distance of 40, and no size with a radius
  // of 12 gives 6.
  const float locDistance = 0.5f * (locLodSize != 0.0f ? locLodSize : t.myRadius);
  s.myDrawCallsEstimate = CountDrawCallsAt(t, anObject, locDistance);
  s.myRadius = t.myRadius;
  // The attachments belong to the instance, so a model added without a representation keeps its
  // defaults here. A missing list counts as empty.
  if (aRep)
  {
    s.myNumWreckFx = aRep->myWreckFxList ? aRep->myWreckFxList->myEntries.Count() : 0;
    s.myNumAddonProps = aRep->myAddonList ? aRep->myAddonList->myEntries.Count() : 0;
    s.myNumSlotReps = aRep->mySlotList ? aRep->mySlotList->myEntries.Count() : 0;
  }
}

// Adds up the distinct meshes of a template. The number of levels is the largest of any mesh, and
// a flag is set as soon as one mesh has it.
void ZA3D_PropDump::FillMeshStats(ModelStats& s, const KR_TemplateObject& aTemplate)
{
  KC_GrowingArray<const KR_Mesh*> locMeshes(16, 16, false);
  locDistinctMeshes(aTemplate, locMeshes);
  for (int i = 0; i < locMeshes.Count(); ++i)
  {
    const KR_Mesh& m = *locMeshes[i];
    const int locLods = int(m.myNumLods);
    s.myNumLods = locLods > s.myNumLods ? locLods : s.myNumLods;
    s.myHasDetailLayer = s.myHasDetailLayer || (m.myFlags & locMeshDetailLayer);
    s.myHasWindow = s.myHasWindow || (m.myFlags & locMeshWindow);
    s.myHasDontUseLastLodTex = s.myHasDontUseLastLodTex || (m.myFlags & locMeshDontUseLastLodTex);
    // A mesh with two levels adds nothing to entries 2 and 3. Level 0 also feeds the plain vertex
    // and triangle counts, with three indices to a triangle, so those describe the full-detail
    // model only.
    for (int l = 0; l < 4; ++l)
    {
      int locVertices, locIndices;
      locLodCounts(m, l, locVertices, locIndices);
      s.myNumLodVertices[l] += locVertices;
      if (l == 0)
      {
        s.myNumVertices += locVertices;
        s.myNumTriangles += locIndices / 3;
      }
    }
    s.myMeshMemory += (m.myVertexSize * m.myNumTotalVerts) / 2 + m.myNumTotalIndices * 2;
  }
}

// Counts one call for each bone, or run of grouped bones, that still has some alpha at the given
// distance. The distance is squared because the bones store their fade distance squared. Without
// an object, the object and its bones count as opaque.
int ZA3D_PropDump::CountDrawCallsAt(const KR_TemplateObject& aTemplate, const KR_MainObject* anObject,
                                    float aDistance)
{
  const float locObjectAlpha = anObject ? float(anObject->myColor >> 24) : 255.0f;
  const float d = aDistance * aDistance;
  int locCount = 0;
  const int locBones = aTemplate.GetNumBones();
  for (int i = 0; i < locBones; ++i)
  {
    // Group ids 3, 3, 3, -1 give at most two calls: the first two bones are skipped, the third
    // stands for the run and the last for itself. Only neighbours form a run, so 3, -1, 3 gives up
    // to three. If the last bone of a run has no mesh or is faded out, the whole run counts
    // nothing.
    const KR_TemplateBone& b = aTemplate.GetBone(i);
    // Only the last bone of a run sharing one bone group is drawn apart.
    if (b.myBoneGroupId >= 0 && i + 1 < locBones && aTemplate.GetBone(i + 1).myBoneGroupId == b.myBoneGroupId)
      continue;
    if (!b.myMesh)
      continue;
    // Both alphas run from 0 to 255 and are multiplied back into that range: 128 and 128 give
    // about 64. A bone the object does not have counts as opaque.
    const float locBoneAlpha = anObject && i < anObject->GetNumBones() ? float(anObject->GetChildColor(i) >> 24) : 255.0f;
    if (locFadedAlpha(d, b.myMaxDistanceSquared, locObjectAlpha * locBoneAlpha / 255.0f) > 0.0f)
      ++locCount;
  }
  return locCount;
}

// Counts the emitters below an object but not its own, which the caller adds from the template. A
// child without a template is passed over together with everything under it.
int ZA3D_PropDump::CountChildEmitters(const KR_MainObject* anObject)
{
  int locCount = 0;
  for (int i = 0; anObject && i < anObject->GetNumChildObjects(); ++i)
  {
    const KR_MainObject* locChild = anObject->GetChildObject(i)->myObject;
    const KR_TemplateObject* locTemplate = locChild ? locChild->GetTemplate() : nullptr;
    if (locTemplate)
      locCount += locTemplate->myParticleRefs.Count() + CountChildEmitters(locChild);
  }
  return locCount;
}

// Sums the emitters the templates define, running or not: the template's own, those of the child
// objects, and the same again for each wreck effect, addon and slot representation. The recursion
// has no depth limit, so attachments must not lead back to their owner.
int ZA3D_PropDump::CountTotalEmitters(const SY3D_Rep* aRep, const KR_TemplateObject& aTemplate)
{
  int locCount = aTemplate.myParticleRefs.Count();
  if (!aRep)
    return locCount;
  locCount += CountChildEmitters(aRep->myMainObject);
  auto locAddRep = [&locCount](const SY3D_Rep* aSub) {
    // An attached representation without an object or template is left out, along with its own
    // attachments.
    const KR_TemplateObject* locTemplate = aSub && aSub->myMainObject ? aSub->myMainObject->GetTemplate() : nullptr;
    if (locTemplate)
      locCount += CountTotalEmitters(aSub, *locTemplate);
  };
  if (aRep->myWreckFxList)
    for (const SY3D_RepWreckFx* e : aRep->myWreckFxList->myEntries)
      locAddRep(e->myRep);
  if (aRep->myAddonList)
    for (const SY3D_RepAddon* e : aRep->myAddonList->myEntries)
      locAddRep(e->myRep);
  if (aRep->mySlotList)
    for (const SY3D_RepSlot* e : aRep->mySlotList->myEntries)
      locAddRep(e->myRep);
  return locCount;
}

void ZA3D_PropDump::FillPhysicsStats(ModelStats& s, const ZA3D_PhysicsData& aData)
{
  s.myNumPhysicsBodies = aData.myRigidBodies.Count();
  s.myNumPhysicsJoints = aData.myJoints.Count();
  s.myNumPhysicsExplosions = aData.myExplosions.Count();
  // The record holds no action sets.
  s.myNumPhysicsActionSets = 0;
  // Works as a yes or no rather than a count: it starts at 1 and one body with too many elements
  // and no filled tree turns it to 0. Five elements pass without a tree, six do not; a model
  // without bodies keeps the 1.
  s.myNumPhysicsMoppCodes = 1;
  for (int b = 0; b < aData.myRigidBodies.Count(); ++b)
  {
    const ZA3D_PhysicsRigidBody& locBody = aData.myRigidBodies[b];
    s.myNumPhysicsDynamic += locBody.IsDynamic() ? 1 : 0;
    s.myNumPhysicsHulls += locBody.myHull ? 1 : 0;
    const bool locFilled = locBody.myMoppCode && locBody.myMoppCode->Count() > 0;
    if (locBody.myElements.Count() > locElementsNeedingCollisionCode && !locFilled)
      s.myNumPhysicsMoppCodes = 0;
    for (int e = 0; e < locBody.myElements.Count(); ++e)
    {
      const ZA3D_PhysicsElement& locElement = locBody.myElements[e];
      // The flags are independent, so one element can raise several of these counters, and their
      // sum may exceed the number of elements.
      s.myNumPhysics += (locElement.myFlags & ZA3D_PHYSELEM_PHYSICS) ? 1 : 0;
      s.myNumPhysicsAi += (locElement.myFlags & ZA3D_PHYSELEM_PATHING_HULL) ? 1 : 0;
      s.myNumPhysicsLos += (locElement.myFlags & ZA3D_PHYSELEM_USE_FOR_COLLISIONS) ? 1 : 0;
      s.myNumPhysicsFences += (locElement.myFlags & ZA3D_PHYSELEM_FENCE) ? 1 : 0;
      s.myHasPhysicsElemNoneSet = s.myHasPhysicsElemNoneSet || locElement.myMaterial == "none";
    }
  }
}

// ---- The databases -------------------------------------------------------------------------------

void ZA3D_PropDump::FillDatabaseStats(ModelStats& s, int aKind)
{
  // Filled by the matching below with the first usable physics file, and left empty when no type
  // names one. A kind other than unit or prop leaves the entry untouched.
  KC_String locPhysFile;
  if (aKind == KIND_UNIT)
    MatchUnitTypes(s, locPhysFile);
  else if (aKind == KIND_PROP)
    MatchPropTypes(s, locPhysFile);
  else
    return;
  // Tells only that the database names a file; whether it can be loaded is not checked. The file
  // is counted only for a template without its own physics block, since CountPhysicsFile adds to
  // the same counters that FillPhysicsStats fills.
  s.myHasPhysics = !locPhysFile.IsEmpty();
  if (s.myHasPhysics && !s.myHasHavokPhysics)
    CountPhysicsFile(s, locPhysFile.GetString());
}

void ZA3D_PropDump::MatchUnitTypes(ModelStats& s, KC_String& aPhysFile) const
{
  const Zek* locTypes = myUnitsDatabase ? myUnitsDatabase->GetMember("UnitTypes", 2) : nullptr;
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    const Zek* t = locTypes->GetMember(unsigned(i));
    const char* locModel = t ? t->GetMemberValue("myRep.myModelName", 2) : nullptr;
    if (!locModel || KC_StrCmpNoCase(locModel, s.myName.GetString()) != 0)
      continue;
    // Every type using the model is counted, but the first usable physics file wins: three
    // matching types with "<empty>", file A and file B give a count of 3 and file A.
    ++s.myNumDatabaseTypes;
    const char* locPhys = t->GetMemberValue("myPhysFile", 2);
    if (aPhysFile.IsEmpty() && locNamesSomething(locPhys))
      aPhysFile = locPhys;
  }
}

void ZA3D_PropDump::MatchPropTypes(ModelStats& s, KC_String& aPhysFile) const
{
  const Zek* locTypes = myPropsDatabase ? myPropsDatabase->GetMember("myPropTypes", 2) : nullptr;
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    const Zek* t = locTypes->GetMember(unsigned(i));
    const char* locModel = t ? t->GetMemberValue("myVisualModel", 2) : nullptr;
    if (!locModel || KC_StrCmpNoCase(locModel, s.myName.GetString()) != 0)
      continue;
    ++s.myNumDatabaseTypes;
    // One matching type that names such a file is enough to set the flag for the model; later
    // types without one do not clear it.
    s.myHasGetY = s.myHasGetY || locNamesSomething(t->GetMemberValue("myGetYModel", 2));
    s.myHasSlot = s.myHasSlot || locNamesSomething(t->GetMemberValue("mySlotFile", 2));
    s.myHasWires = s.myHasWires || locNamesSomething(t->GetMemberValue("myWireFile", 2));
    const char* locPhys = t->GetMemberValue("myPhysModel", 2);
    if (aPhysFile.IsEmpty() && locNamesSomething(locPhys))
      aPhysFile = locPhys;
  }
}

// Adds the element counts of a physics file to the entry. The loaded tree belongs to this method
// and is deleted at the end. A file that does not load leaves the counts unchanged and reports no
// error.
void ZA3D_PropDump::CountPhysicsFile(ModelStats& s, const char* aFileName)
{
  Zek* locModel = Zek::Create(aFileName, false);
  if (!locModel)
    return;
  const Zek* locBodies = locModel->GetMember("myRigidBodies", 2);
  for (int b = 0; locBodies && b < locBodies->GetNumMembers(); ++b)
  {
    const Zek* locElements = locBodies->GetMember(unsigned(b))->GetMember("myElements", 2);
    for (int e = 0; locElements && e < locElements->GetNumMembers(); ++e)
    {
      const Zek* locElement = locElements->GetMember(unsigned(e));
      s.myNumPhysicsLos += locElement->GetMemberValueInt("myUseForCollisions", 2);
      s.myNumPhysicsAi += locElement->GetMemberValueInt("myPathingHullFlag", 2);
      // The file stores the opposite meaning, so a flag of 0 counts the element and 1 does not.
      s.myNumPhysics += 1 - locElement->GetMemberValueInt("myNoPhysicsFlag", 2);
    }
  }
  delete locModel;
}

// ---- The view ------------------------------------------------------------------------------------

void ZA3D_PropDump::AddViewObject(const SY3D_Rep* aRep)
{
  // Only props and units that have a template and are in view get past this point. The checks run
  // before the name is read, as that needs both the object and its template.
  const KR_MainObject* locObject = aRep ? aRep->myMainObject : nullptr;
  const bool locMapObject = aRep && (aRep->myKind == SY3D_Rep::KIND_PROP || aRep->myKind == SY3D_Rep::KIND_UNIT);
  if (!locMapObject || !locObject || !locObject->GetTemplate() || !locObject->IsInView(true))
    return;
  const char* locName = locObject->GetTemplate()->myName.GetString();
  ViewStats* v = nullptr;
  for (int i = 0; i < myViewModels.Count() && !v; ++i)
    if (KC_StrCmpNoCase(myViewModels[i].myName.GetString(), locName) == 0)
      v = &myViewModels[i];
  if (!v)
  {
    ViewStats locNew;
    locNew.myName = locName;
    myViewModels.Add(locNew);
    // The pointer is taken after the entry was added, since growing the array may move its
    // elements. Nothing is added while it is in use.
    v = &myViewModels.GetLast();
  }
  v->myNumInView += 1;
  // The drawn bones at the object's distance from the camera, and what its
  // emitters have running.
  const KR_View* locView = KR_View::ourCurrentView;
  const KC_Vector3f locCamera = locView ? locView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0, 0, 0);
  // Covers the object and its child objects. The particle count on the next line also goes into
  // the attached representations, so the two figures have a different scope.
  v->myNumDrawCalls += CountDrawCallsInView(*locObject, locView ? &locCamera : nullptr);
  CountParticles(*aRep, *v);
}

namespace
{
  // One emitter's share: a compound emitter's through its sub-emitters.
  // Every emitter kind here draws its running systems in one pass each.
  void locCountEmitter(KR_ParticleEmittor* anEmitter, ZA3D_PropDump::ViewStats& v)
  {
    // A compound emitter adds nothing of its own, only what its sub-emitters report. Two of them
    // with 2 and 3 running systems add 5 systems and 5 draw calls.
    if (!anEmitter)
      return;
    if (anEmitter->GetNumChildren() > 0)
    {
      for (int i = 0; i < anEmitter->GetNumChildren(); ++i)
        locCountEmitter(anEmitter->GetChild(i), v);
      return;
    }
    const int locSystems = anEmitter->GetNumActiveSystems();
    v.myNumActiveParticleSystems += locSystems;
    v.myNumActiveParticles += anEmitter->GetNumActiveParticles();
    v.myNumPeDrawCalls += locSystems;
  }
}

void ZA3D_PropDump::CountObjectParticles(const KR_MainObject& anObject, ViewStats& v)
{
  for (int i = 0; i < anObject.GetNumEmitters(); ++i)
    locCountEmitter(anObject.GetEmitter(i), v);
  for (int i = 0; i < anObject.GetNumChildObjects(); ++i)
    if (const KR_MainObject* locChild = anObject.GetChildObject(i)->myObject)
      CountObjectParticles(*locChild, v);
}

// Follows the same attachments as CountTotalEmitters but counts what is running now. All of it
// goes into the entry of the representation the count started from, without testing whether an
// attachment is itself in view.
void ZA3D_PropDump::CountParticles(const SY3D_Rep& aRep, ViewStats& v)
{
  if (aRep.myMainObject)
    CountObjectParticles(*aRep.myMainObject, v);
  if (aRep.myWreckFxList)
    for (const SY3D_RepWreckFx* e : aRep.myWreckFxList->myEntries)
      if (e->myRep)
        CountParticles(*e->myRep, v);
  if (aRep.myAddonList)
    for (const SY3D_RepAddon* e : aRep.myAddonList->myEntries)
      if (e->myRep)
        CountParticles(*e->myRep, v);
  if (aRep.mySlotList)
    for (const SY3D_RepSlot* e : aRep.mySlotList->myEntries)
      if (e->myRep)
        CountParticles(*e->myRep, v);
}

// Each object is measured from its own position, so a distant child can fade out while its parent
// still counts. An object without a template adds nothing itself, but its children are still
// visited.
int ZA3D_PropDump::CountDrawCallsInView(const KR_MainObject& anObject, const KC_Vector3f* aCamera)
{
  int locCount = 0;
  if (const KR_TemplateObject* locTemplate = anObject.GetTemplate())
  {
    // Without a camera there is no distance to fade by, so the instance's bone flags decide
    // instead. Both bits must be set: 0x5 counts, 0x4 alone does not.
    if (aCamera)
      locCount = CountDrawCallsAt(*locTemplate, &anObject, (anObject.GetPosition() - *aCamera).Length());
    else
      for (int i = 0; i < anObject.GetNumBones(); ++i)
        if (anObject.GetChildMesh(i) && (anObject.GetBoneFlags(i) & locBoneDrawn) == locBoneDrawn)
          ++locCount;
  }
  for (int i = 0; i < anObject.GetNumChildObjects(); ++i)
    if (const KR_MainObject* locChild = anObject.GetChildObject(i)->myObject)
      locCount += CountDrawCallsInView(*locChild, aCamera);
  return locCount;
}

// ---- The report ----------------------------------------------------------------------------------

bool ZA3D_PropDump::Line(const char* aFormat, ...)
{
  // Longer text is cut to 1023 characters by vsnprintf, so a very long name shortens the line
  // instead of overrunning the buffer.
  char locText[1024];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  if (!myFile || !myFile->WriteLine(locText))
    myWriteFailed = true;
  // Reports on all lines since Setup, not just this one: after one failure each later call returns
  // false too. A missing file counts as a failure.
  return !myWriteFailed;
}

// Needs the file opened by Init and has to run before OutputDump, which closes it.
bool ZA3D_PropDump::WriteHeader(const char* aMapName)
{
  if (!myFile)
    return false;
  KC_DateTime locNow;
  locNow.SetToNow(true);
  const char* locMap = aMapName ? aMapName : "";
  Line("KorvanePropDumpFile");
  Line("version %d", 1);
  if (myCutsceneFlag)
    Line("Mapname %s (cutscene)", locMap);
  else
    Line("Mapname %s", locMap);
  Line("Date %s", locNow.GetText());
  Line("Options noUnits=%s noProps=%s", locBool(myNoUnitsFlag), locBool(myNoPropsFlag));
  Line("numtotaldrawcalls %d", myTotalDrawCalls);
  Line("numtotaltriangles %d", myTotalTriangles);
  // The empty line separates the header from the sections, and its result stands for the whole
  // header.
  return Line("");
}

// Writes both sections in the order the models were first added, then closes and deletes the file.
// It works once per Init; a second call finds no file and returns false. The databases stay loaded
// until Close, Setup or the destructor.
bool ZA3D_PropDump::OutputDump()
{
  if (!myFile)
    return false;
  Line("wholemap");
  for (int i = 0; i < myModels.Count(); ++i)
    WriteModel(myModels[i]);
  Line("");
  Line("viewport");
  for (int i = 0; i < myViewModels.Count(); ++i)
    WriteViewModel(myViewModels[i]);
  // A failure on closing makes the report fail as well, even if each line seemed to be written.
  const bool locClosed = myFile->Close();
  delete myFile;
  myFile = nullptr;
  if (!locClosed)
    KC_ERROR("Could not write the prop dump report");
  return locClosed && !myWriteFailed;
}

// The model name stands behind one tab and its values behind two, which is what ties the values to
// a model in the report. The returned result of the last line also covers the lines before it.
bool ZA3D_PropDump::WriteModel(const ModelStats& s)
{
  Line("\tkrbname %s", s.myName.GetString());
  Line("\t\tnumdatabasetypes %d", s.myNumDatabaseTypes);
  Line("\t\tnumonmap %d", s.myNumOnMap);
  Line("\t\tnumoffmap %d", s.myNumOffMap);
  Line("\t\tnumlods %d", s.myNumLods);
  Line("\t\tnumpes %d", s.myNumPes);
  Line("\t\tnumtotalpes %d", s.myNumTotalPes);
  Line("\t\thashur3 %s", locBool(s.myHasHur3));
  Line("\t\thasshadow %s", locBool(s.myHasShadow));
  Line("\t\thasshadow2 %s", locBool(s.myHasShadow2));
  Line("\t\tnumshadowtriangles %d", s.myNumShadowTriangles);
  Line("\t\thasautolod %s", locBool(s.myHasAutoLod));
  Line("\t\thasdetaillayer %s", locBool(s.myHasDetailLayer));
  Line("\t\thaswindow %s", locBool(s.myHasWindow));
  Line("\t\thaslastlodtex %s", locBool(s.myHasLastLodTex));
  Line("\t\thasdontuselastlodtex %s", locBool(s.myHasDontUseLastLodTex));
  Line("\t\tnumvertices %d", s.myNumVertices);
  // Writes four lines, numlod0vertices to numlod3vertices, whatever number of levels the model
  // has.
  for (int l = 0; l < 4; ++l)
    Line("\t\tnumlod%dvertices %d", l, s.myNumLodVertices[l]);
  Line("\t\tnumtriangles %d", s.myNumTriangles);
  Line("\t\tmeshmemory %d", s.myMeshMemory);
  Line("\t\tdrawcallsestimate %d", s.myDrawCallsEstimate);
  Line("\t\tradius %.4f", s.myRadius);
  Line("\t\tnumwreckfx %d", s.myNumWreckFx);
  Line("\t\tnumaddonprops %d", s.myNumAddonProps);
  Line("\t\tnumslotreps %d", s.myNumSlotReps);
  Line("\t\thasgety %s", locBool(s.myHasGetY));
  Line("\t\thasslot %s", locBool(s.myHasSlot));
  Line("\t\thaswires %s", locBool(s.myHasWires));
  Line("\t\thasphysics %s", locBool(s.myHasPhysics));
  Line("\t\thashavokphysics %s", locBool(s.myHasHavokPhysics));
  Line("\t\tnumphysiclos %d", s.myNumPhysicsLos);
  Line("\t\tnumphysicsai %d", s.myNumPhysicsAi);
  Line("\t\tnumphysics %d", s.myNumPhysics);
  Line("\t\tnumphysicsjoints %d", s.myNumPhysicsJoints);
  Line("\t\tnumphysicsbodies %d", s.myNumPhysicsBodies);
  Line("\t\tnumphysicsdynamic %d", s.myNumPhysicsDynamic);
  Line("\t\tnumphysicsexplosions %d", s.myNumPhysicsExplosions);
  Line("\t\tnumphysicsactionsets %d", s.myNumPhysicsActionSets);
  Line("\t\tnumphysicshulls %d", s.myNumPhysicsHulls);
  Line("\t\tnumphysicsmoppcodes %d", s.myNumPhysicsMoppCodes);
  Line("\t\tnumphysicsfences %d", s.myNumPhysicsFences);
  return Line("\t\thasphysicselemnoneset %s", locBool(s.myHasPhysicsElemNoneSet));
}

bool ZA3D_PropDump::WriteViewModel(const ViewStats& s)
{
  Line("\tkrbname %s", s.myName.GetString());
  Line("\t\tnuminview %d", s.myNumInView);
  Line("\t\tnumdrawcalls %d", s.myNumDrawCalls);
  Line("\t\tnumshadowdrawcalls %d", s.myNumShadowDrawCalls);
  Line("\t\tnumactiveparticles %d", s.myNumActiveParticles);
  Line("\t\tnumactiveparticlesystems %d", s.myNumActiveParticleSystems);
  return Line("\t\tnumpedrawcalls %d", s.myNumPeDrawCalls);
}

// Independent of Setup and Init, so it can run before, after or without a report. It returns false
// after logging an error when the renderer, the name or the image factory is missing, or when
// saving fails.
bool ZA3D_PropDump::SaveScreenshot(const char* aFileName)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aFileName)
  {
    KC_ERROR("No renderer to take the prop dump's screenshot %s", aFileName ? aFileName : "");
    return false;
  }
  if (!KC_ImageFactory::GetInstance())
  {
    KC_ERROR("No image savers to write the prop dump's screenshot %s", aFileName);
    return false;
  }
  // Done only after the checks above, so a call that cannot succeed for lack of a renderer or
  // image factory creates no folders.
  KF_File::CreatePath(aFileName);
  if (!locRender->SaveScreenshot(aFileName, false, true))
  {
    KC_ERROR("Could not save the prop dump's screenshot %s", aFileName);
    return false;
  }
  return true;
}

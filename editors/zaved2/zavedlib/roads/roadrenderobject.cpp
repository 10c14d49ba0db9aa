/*
 * Holds the generated road meshes in numbered slots, each a bone of an in-memory template object,
 * with one world object per template to show it. Create or EnsureSlots makes the slots, FillSlot
 * gives them geometry and switches them on, and ApplySlotSurface gives them textures. myObjects
 * and myReps run in parallel, so a slot number leads to both by the same division. When the
 * surface, the shader or the world object is missing, the slots can still be filled and saved,
 * though not drawn.
 */
#include "roadrenderobject.h"

#include "edc_modelexporters.h"
#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "krbwriter.h"
#include "roadstrip.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"

#include <cstring>

namespace
{
  const char* const locSurfaceName = "surfaces/roads2layers.sur";
  const char* const locTwoLayers = "USELAYER2";
  const char* const locInitialTextures[RoadRenderObject::NUM_SURFACE_SLOTS] = {
    "surfaces/dummy", "surfaces/dummy", "surfaces/dummy_normalmap_flat", "surfaces/dummy_normalmap_flat",
    "surfaces/dummy", "surfaces/dummy"};
  // The indices have 16 bits and reach vertex 65535 at most.
  constexpr int locMaxVertices = 65536;

  // The array goes to SetGeometry and is not freed here. With a distance of 1e15 the single level
  // serves at practically any distance.
  KR_MeshLod* locOneLod(int aNumVerts, int aNumIndices)
  {
    KR_MeshLod* locLods = new KR_MeshLod[1];
    memset(locLods, 0, sizeof(KR_MeshLod));
    locLods[0].myLodDistance = 1e15f;
    locLods[0].myNumVerts = uint32_t(aNumVerts);
    locLods[0].myNumIndices = uint32_t(aNumIndices);
    return locLods;
  }

  // One member into the vertex, when the format has it.
  void locPut(uint8_t* aVertex, int anOffset, const void* aValue, size_t aSize)
  {
    if (anOffset >= 0)
      memcpy(aVertex + anOffset, aValue, aSize);
  }
}

RoadRenderObject::RoadRenderObject()
  : myObjects(2, 2, false)
  , myReps(2, 2, false)
  , myWorld(nullptr)
  , mySurfaceFlag(true)
  , myDrawableFlag(true)
  , myDrawingReportedFlag(false)
{
}

RoadRenderObject::~RoadRenderObject()
{
  KR_RenderLock locLock;
  // The world objects go before the templates they show, and each leaves the world before it is
  // deleted. Entries may be null where a model could not be shown.
  for (SY3D_Rep* locRep : myReps)
  {
    if (locRep && myWorld)
      myWorld->RemoveRoad(locRep);
    delete locRep;
  }
  myReps.RemoveAll();
  for (KR_TemplateObject* locObject : myObjects)
    locObject->Release();
  myObjects.RemoveAll();
}

bool RoadRenderObject::Create(SY3D_World* aWorld)
{
  KC_ASSERT(myObjects.Count() == 0 && "mySplineMesh == NULL");
  if (myObjects.Count() != 0)
    return false;
  // The world has to be set first, because CreateRep reads it while the slots are made. A null
  // world is allowed and gives slots that can be filled and saved but are not shown.
  myWorld = aWorld;
  return EnsureSlots(1);
}

// Grows by whole template objects, so more slots than asked for may result. After a failure the
// objects already made remain.
bool RoadRenderObject::EnsureSlots(int aCount)
{
  while (GetNumSlots() < aCount)
  {
    KR_TemplateObject* locObject = BuildObject(myObjects.Count());
    if (!locObject)
      return false;
    myObjects.Add(locObject);
    // An entry is added even when it is null, which keeps both lists at the same index for each
    // object.
    myReps.Add(CreateRep(myObjects.Count() - 1));
  }
  return true;
}

SY3D_Rep* RoadRenderObject::CreateRep(int anObjectIndex)
{
  if (!myWorld)
    return nullptr;
  KR_RenderLock locLock;
  SY3D_ModelParamList locParams;
  // The world finds the model by its name, so the template has to exist under that name before
  // this call.
  locParams.myModelName = myObjects[anObjectIndex]->myName.GetString();
  locParams.myZAVSpecialMeshVariable1 = 1;
  SY3D_Rep* locRep = myWorld->CreateRoad(locParams, KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Matrix33::Identity(), true);
  // Slots are mapped to bones by number, so an object with another number of bones cannot be used.
  if (!locRep || !locRep->myMainObject || locRep->myMainObject->GetNumBones() != SLOTS_PER_OBJECT)
  {
    KC_ERROR("The road model %s cannot be shown in the world: its roads are kept and saved, not drawn",
             myObjects[anObjectIndex]->myName.GetString());
    if (locRep)
      myWorld->RemoveRoad(locRep);
    delete locRep;
    return nullptr;
  }
  if (!locRep->IsShown())
    locRep->Show(false);
  return locRep;
}

// Null has two meanings to callers, an index out of range and an object that is not shown, and
// they treat both alike.
SY3D_Rep* RoadRenderObject::GetRep(int anIndex) const
{
  return anIndex >= 0 && anIndex < myReps.Count() ? myReps[anIndex] : nullptr;
}

// Meant to follow changes of the slots' geometry, since the world objects keep values derived from
// the old buffers.
void RoadRenderObject::RefreshReps()
{
  KR_RenderLock locLock;
  for (SY3D_Rep* locRep : myReps)
  {
    KR_MainObject* locObject = locRep ? locRep->myMainObject : nullptr;
    if (!locObject)
      continue;
    // Giving a bone its own instance again recomputes its draw order key
    // from the mesh's new buffers.
    for (int i = 0; i < locObject->GetNumBones(); ++i)
      locObject->SetChildSurface(i, locObject->GetChildSurface(i));
    locObject->CalcBoneFlags();
  }
}

KR_TemplateObject* RoadRenderObject::BuildObject(int anObjectIndex)
{
  // The first object is _ZAVROAD_, the next _ZAVROAD_1_. The names must be free, so a second set
  // of slots cannot be made while the first one lives.
  KC_String locName("_ZAVROAD_");
  if (anObjectIndex > 0)
    locName.Format("_ZAVROAD_%d_", anObjectIndex);
  KR_RenderLock locLock;
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(locName);
  if (!locTemplate)
  {
    KC_ERROR("Cannot make the road model %s: the name is taken", locName.GetString());
    return nullptr;
  }
  locTemplate->myRadius = RADIUS;
  for (int i = 0; i < SLOTS_PER_OBJECT; ++i)
    if (!AddSlotBone(*locTemplate, anObjectIndex * SLOTS_PER_OBJECT + i))
    {
      KC_ERROR("Cannot make the road model %s: slot %d cannot be made", locName.GetString(),
               anObjectIndex * SLOTS_PER_OBJECT + i);
      locTemplate->Release();
      return nullptr;
    }
  return locTemplate;
}

bool RoadRenderObject::AddSlotBone(KR_TemplateObject& aTemplate, int aSlot)
{
  KC_String locMeshName;
  locMeshName.Format("_SplineEditorGeneratedMesh%u_", unsigned(aSlot));
  KR_Mesh* locMesh = KR_Mesh::Create(locMeshName);
  // Leaving before the bone is allocated means there is nothing to free here; BuildObject releases
  // the template.
  if (!locMesh)
    return false;
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myName.Format("_SplineEditorGeneratedBone%u_", unsigned(aSlot));
  locBone->myStates.Add(new KR_BoneState());
  for (const char* locTexture : locInitialTextures)
  {
    KR_TextureList locList;
    locList.myKind = 0;
    locList.myAnimationScale = 1.0f;
    locList.myNames.Add(KC_String(locTexture));
    locBone->myDefaultTextures.Add(locList);
  }
  locBone->mySurfaceDefinition = locTwoLayers;
  locBone->myHasSurfaceDefinition = true;
  locBone->myMesh = locMesh;
  aTemplate.myBones.Add(locBone);

  locMesh->myVertexFormat = VERTEX_FORMAT;
  locMesh->myVertexSize = KR_Vertex::CalcVertexSize(VERTEX_FORMAT);
  locMesh->mySurfaceName = locSurfaceName;
  locMesh->myVertexShaderName = "NORMAL_MAP";
  locMesh->myNumStages = 2;
  locMesh->myRadius = RADIUS;
  // The mesh takes over the arrays. One-element arrays stand for empty geometry, so the pointers
  // are never null although the counts are 0.
  locMesh->SetGeometry(new uint8_t[1], 0, new uint16_t[1], 0, locOneLod(0, 0), 1);
  PrepareForDrawing(*locMesh);
  // A slot stays hidden until FillSlot has given it triangles.
  locBone->myStates[0]->myVisible = false;
  return true;
}

void RoadRenderObject::PrepareForDrawing(KR_Mesh& aMesh)
{
  // Once the surface could not be had, later meshes do not ask for it again.
  if (!mySurfaceFlag)
    return;
  KR_Surface* locSurface = KR_Surface::GetSurface(locSurfaceName, locTwoLayers);
  if (locSurface)
  {
    aMesh.mySurface = locSurface->GetInstance(0, nullptr, locTwoLayers);
    aMesh.myOwnsSurface = aMesh.mySurface != nullptr;
    // The reference is needed only while the instance is made.
    locSurface->Release();
  }
  mySurfaceFlag = aMesh.mySurface != nullptr;
  // After any mesh has failed, later ones get no shader, and ReplaceGeometry then leaves their
  // device buffers alone.
  aMesh.myVertexShader = mySurfaceFlag && myDrawableFlag ? KR_VertexShader::GetShader("NORMAL_MAP") : nullptr;
  if (aMesh.myVertexShader && aMesh.Prepare())
    return;
  // Without the surface or the shader the roads are kept and saved, not drawn.
  myDrawableFlag = false;
  if (!myDrawingReportedFlag)
    KC_DEBUG("Road meshes are not drawn: the surface %s or the shader NORMAL_MAP is not available", locSurfaceName);
  myDrawingReportedFlag = true;
}

// Takes over both arrays, so callers must not free them. The lock is held throughout, so that
// drawing does not meet a mesh with its old buffers gone and the new ones not yet made.
void RoadRenderObject::ReplaceGeometry(KR_Mesh& aMesh, uint8_t* someVerts, int aNumVerts, uint16_t* someIndices,
                                       int aNumIndices)
{
  KR_RenderLock locLock;
  // Noted before the change, because the old buffers are released ahead of SetGeometry and made
  // again after it. A mesh that is not drawable only has its arrays replaced, which saving and the
  // ground images still read.
  const bool locPlaced = myDrawableFlag && aMesh.myVertexShader;
  if (locPlaced)
    aMesh.ReleaseBuffers();
  aMesh.SetGeometry(someVerts, aNumVerts, someIndices, aNumIndices, locOneLod(aNumVerts, aNumIndices), 1);
  aMesh.myRadius = RADIUS;
  if (locPlaced && !aMesh.Prepare())
    KC_ERROR("Cannot place the road mesh %s again", aMesh.myName.GetString());
}

KR_Mesh* RoadRenderObject::GetSlotMesh(int aSlot) const
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  return locBone ? locBone->myMesh : nullptr;
}

KR_TemplateBone* RoadRenderObject::GetSlotBone(int aSlot) const
{
  if (aSlot < 0 || aSlot >= GetNumSlots())
    return nullptr;
  // Slot SLOTS_PER_OBJECT is bone 0 of object 1.
  return myObjects[aSlot / SLOTS_PER_OBJECT]->myBones[aSlot % SLOTS_PER_OBJECT];
}

bool RoadRenderObject::IsSlotOn(int aSlot) const
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  return locBone && locBone->myStates.Count() > 0 && locBone->myStates[0]->myVisible;
}

// Returns false only when the slot does not exist. A strip that is empty or has more than 65536
// vertices clears the slot and still returns true.
bool RoadRenderObject::FillSlot(int aSlot, const RoadStrip& aStrip)
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  if (!locBone)
    return false;
  const int locNumVerts = aStrip.myVertices.Count();
  if (locNumVerts == 0 || locNumVerts > locMaxVertices || aStrip.myIndices.Count() == 0)
  {
    ClearSlot(aSlot);
    return true;
  }
  const uint32_t locFormat = VERTEX_FORMAT;
  const int locSize = KR_Vertex::CalcVertexSize(locFormat);
  const int locNormal = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, locFormat);
  const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locFormat);
  const int locSecond = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, locFormat);
  const int locUV[2] = {KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, locFormat),
                        KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, locFormat)};
  // The trailing brackets zero the buffer, so members of the format that are not written below
  // hold 0 and not leftover memory.
  uint8_t* locVerts = new uint8_t[size_t(locNumVerts) * size_t(locSize)]();
  const uint32_t locBlack = 0xFF000000u;
  for (int i = 0; i < locNumVerts; ++i)
  {
    const RoadStripVertex& v = aStrip.myVertices[i];
    uint8_t* locVertex = locVerts + size_t(i) * size_t(locSize);
    locPut(locVertex, 0, &v.myPosition, 12);
    locPut(locVertex, locNormal, &v.myNormal, 12);
    locPut(locVertex, locDiffuse, &v.myColour, 4);
    // The member under the tangent flag gets the same constant, opaque black, in each vertex.
    locPut(locVertex, locSecond, &locBlack, 4);
    locPut(locVertex, locUV[0], v.myUV[0], 8);
    locPut(locVertex, locUV[1], v.myUV[1], 8);
  }
  uint16_t* locIndices = new uint16_t[size_t(aStrip.myIndices.Count())];
  memcpy(locIndices, aStrip.myIndices.GetBuffer(), sizeof(uint16_t) * size_t(aStrip.myIndices.Count()));
  ReplaceGeometry(*locBone->myMesh, locVerts, locNumVerts, locIndices, aStrip.myIndices.Count());
  // Switched on only after the new geometry is in place.
  locBone->myStates[0]->myVisible = true;
  return true;
}

void RoadRenderObject::ClearSlot(int aSlot)
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  if (!locBone)
    return;
  locBone->myStates[0]->myVisible = false;
  // An empty slot is left as it is, so clearing it again costs no new buffers.
  if (locBone->myMesh->myNumTotalVerts != 0 || locBone->myMesh->myNumTotalIndices != 0)
    ReplaceGeometry(*locBone->myMesh, new uint8_t[1], 0, new uint16_t[1], 0);
}

// After filling slots 0 to 2, passing 3 clears leftovers of an earlier, longer set. A negative
// start clears all slots.
void RoadRenderObject::ClearSlotsFrom(int aFirst)
{
  for (int i = aFirst < 0 ? 0 : aFirst; i < GetNumSlots(); ++i)
    ClearSlot(i);
}

// Changes only the template's data, which is what gets saved; the instance used for drawing is set
// by ApplySlotSurface. someTextures must hold NUM_SURFACE_SLOTS names.
void RoadRenderObject::SetSlotSurface(int aSlot, const KC_String* someTextures, const char* aDefine)
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  if (!locBone || !someTextures)
    return;
  for (int i = 0; i < NUM_SURFACE_SLOTS && i < locBone->myDefaultTextures.Count(); ++i)
  {
    locBone->myDefaultTextures[i].myNames.RemoveAll();
    locBone->myDefaultTextures[i].myNames.Add(someTextures[i]);
  }
  locBone->mySurfaceDefinition = aDefine ? aDefine : "";
}

bool RoadRenderObject::ApplySlotSurface(int aSlot, const KC_String* someTextures, const char* aDefine)
{
  if (!GetSlotBone(aSlot) || !someTextures)
    return false;
  KR_RenderLock locLock;
  // The template is changed before anything can fail, so a saved road has the wanted textures even
  // when it cannot be drawn with them.
  SetSlotSurface(aSlot, someTextures, aDefine);
  // Without the surface nothing is drawn; that was reported when the model
  // was made.
  if (!mySurfaceFlag)
    return false;
  const char* locDefine = aDefine ? aDefine : "";
  KR_SurfaceTextureList locLists[NUM_SURFACE_SLOTS];
  for (int i = 0; i < NUM_SURFACE_SLOTS; ++i)
    locLists[i].SetTextureName(someTextures[i]);
  KR_Surface* locSurface = KR_Surface::GetSurface(locSurfaceName, locDefine);
  KR_SurfaceInstance* locInstance =
    locSurface ? locSurface->GetInstance(NUM_SURFACE_SLOTS, locLists, locDefine) : nullptr;
  if (locSurface)
    locSurface->Release();
  if (locInstance)
  {
    SetSlotSurfaceInstance(aSlot, locInstance);
    return true;
  }
  KC_ERROR("The road in slot %d cannot be given its textures (%s, define \"%s\"): it is drawn with dummy textures",
           aSlot, someTextures[0].GetString(), locDefine);
  // The same lists are used again with the starting textures and the two-layer define. The result
  // is still false, so the caller learns that the wanted textures are not shown.
  for (int i = 0; i < NUM_SURFACE_SLOTS; ++i)
    locLists[i].SetTextureName(locInitialTextures[i]);
  KR_Surface* locFallback = KR_Surface::GetSurface(locSurfaceName, locTwoLayers);
  KR_SurfaceInstance* locDummy =
    locFallback ? locFallback->GetInstance(NUM_SURFACE_SLOTS, locLists, locTwoLayers) : nullptr;
  if (locFallback)
    locFallback->Release();
  if (locDummy)
    SetSlotSurfaceInstance(aSlot, locDummy);
  return false;
}

// A shown slot keeps its instance in the world object, any other in the mesh;
// SetSlotSurfaceInstance makes the same choice.
KR_SurfaceInstance* RoadRenderObject::GetSlotSurfaceInstance(int aSlot) const
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  if (!locBone)
    return nullptr;
  SY3D_Rep* locRep = GetRep(aSlot / SLOTS_PER_OBJECT);
  if (locRep && locRep->myMainObject)
    return locRep->myMainObject->GetChildSurface(aSlot % SLOTS_PER_OBJECT);
  return locBone->myMesh->mySurface;
}

// The slot must exist, as its bone is used without a test; ApplySlotSurface checks that first.
void RoadRenderObject::SetSlotSurfaceInstance(int aSlot, KR_SurfaceInstance* anInstance)
{
  KR_TemplateBone* locBone = GetSlotBone(aSlot);
  SY3D_Rep* locRep = GetRep(aSlot / SLOTS_PER_OBJECT);
  if (locRep && locRep->myMainObject)
  {
    locRep->myMainObject->SetChildSurface(aSlot % SLOTS_PER_OBJECT, anInstance);
    return;
  }
  KR_Mesh& locMesh = *locBone->myMesh;
  // An owned instance is deleted before it is replaced, unless the same one is given again, which
  // would leave the mesh with a deleted pointer.
  if (locMesh.myOwnsSurface && locMesh.mySurface != anInstance)
    delete locMesh.mySurface;
  locMesh.mySurface = anInstance;
  locMesh.myOwnsSurface = anInstance != nullptr;
}

bool RoadRenderObject::SaveSlot(int aSlot, const char* aFileName) const
{
  if (!GetSlotBone(aSlot) || !aFileName)
  {
    KC_ERROR("Cannot save road slot %d: %s", aSlot, aFileName ? "there is no such slot" : "no file name");
    return false;
  }
  KF_File::CreateDirectoryForFile(aFileName);
  // The last argument picks the slot's bone within its object, so the neighbouring slots stay out
  // of the file.
  return SaveTemplateObjectKRB(myObjects[aSlot / SLOTS_PER_OBJECT], aFileName, aSlot % SLOTS_PER_OBJECT);
}

// The file's model is one of its own: a bone and a copy of the slot's mesh
// under free names made from aName, so that the file can be loaded while
// the slots' meshes live.
bool RoadRenderObject::SaveSlotAs(int aSlot, const char* aFileName, const char* aName) const
{
  const KR_TemplateBone* locSlot = GetSlotBone(aSlot);
  // SaveSlot reports a missing slot or file name. If only aName is missing, the slot is saved
  // under its own names.
  if (!locSlot || !locSlot->myMesh || !aFileName || !aName)
    return SaveSlot(aSlot, aFileName);
  KR_RenderLock locLock;
  KC_String locName;
  KR_Mesh* locMesh = nullptr;
  // Tries aName:0, aName:1 and so on until a mesh name is free. The model then takes the same
  // name, and if that is taken the save fails.
  for (int n = 0; !locMesh && n < 100000; ++n)
  {
    locName.Format("%s:%d", aName, n);
    locMesh = KR_Mesh::Create(locName);
  }
  KR_TemplateObject* locModel = locMesh ? KR_TemplateObject::CreateInMemory(locName) : nullptr;
  if (!locModel || !locMesh->CopyFrom(*locSlot->myMesh, locName))
  {
    KC_ERROR("Cannot save road slot %d to %s: its mesh cannot be copied", aSlot, aFileName);
    if (locModel)
      locModel->Release();
    if (locMesh)
      locMesh->Release();
    return false;
  }
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myName = aName;
  locBone->myStates.Add(new KR_BoneState());
  locBone->myDefaultTextures = locSlot->myDefaultTextures;
  locBone->mySurfaceDefinition = locSlot->mySurfaceDefinition;
  locBone->myHasSurfaceDefinition = locSlot->myHasSurfaceDefinition;
  // From here the bone holds the mesh, so at the end only the model is released.
  locBone->myMesh = locMesh;
  locModel->myBones.Add(locBone);
  locModel->myRadius = RADIUS;
  KF_File::CreateDirectoryForFile(aFileName);
  const bool locOk = SaveTemplateObjectKRB(locModel, aFileName, 0);
  locModel->Release();
  return locOk;
}

bool RoadRenderObject::ExportLwo(const char* aFileName) const
{
  bool locOk = true;
  const KC_String locBase(aFileName ? aFileName : "");
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    KC_String locName(locBase);
    // The first object gets the plain name and the others a number before the extension: roads.lwo
    // is followed by roads_1.lwo, and a name without a dot gets the number at its end.
    if (i > 0)
    {
      const int locDot = locBase.ReverseFind('.');
      locName.Format("%s_%d%s", (locDot > 0 ? locBase.Left(locDot) : locBase).GetString(), i,
                     locDot > 0 ? locBase.GetString() + locDot : "");
    }
    // The export stands before locOk in the condition, so the remaining objects are still written
    // after one has failed.
    locOk = EDC_ModelExporters::ExportTemplateObjectLWO(locName, myObjects[i], nullptr, 0, nullptr, nullptr, true) &&
            locOk;
  }
  return locOk;
}

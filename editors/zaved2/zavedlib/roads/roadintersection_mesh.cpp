// How an intersection is shown: its own copy of its model (meshes named
// after the intersection, scaled, with vertex colours), placed in the 3D
// world as a road, its two-layer road surface and its shading by the map's
// shade image and its two masks.
#include "roadintersection.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_matrix33.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "roadeditor.h"
#include "roadmaskimage.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedworld.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  const char* const locRoadSurface = "surfaces/roads2layers.sur";
  const char* const locEmpty = "<empty>";
  // The set-up words of both colour sources: taken from the vertex colour.
  constexpr uint32_t locVertexColourSource = 3;

  KC_String locFileMember(VelmType* anInstance, const char* aName)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return locValue && strcmp(locValue, locEmpty) != 0 ? KC_String(VelmType::StripQuotes(locValue)) : KC_String();
  }

  // The yaw rotation: rows (cos y, 0, -sin y), (0, 1, 0), (sin y, 0, cos y).
  KC_Matrix33 locYawRotation(float aYaw)
  {
    const float c = std::cos(aYaw);
    const float s = std::sin(aYaw);
    return KC_Matrix33(KC_Vector3f(c, 0.0f, -s), KC_Vector3f(0.0f, 1.0f, 0.0f), KC_Vector3f(s, 0.0f, c));
  }

  // A new mesh under the first free name "<intersection>:<n>:<slot>".
  KR_Mesh* locCreateFreeMesh(const char* anOwner, int aSlot, KC_String& aName)
  {
    for (int n = 0; n < 100000; ++n)
    {
      aName.Format("%s:%d:%d", anOwner, n, aSlot);
      if (KR_Mesh* locMesh = KR_Mesh::Create(aName))
        return locMesh;
    }
    return nullptr;
  }
}

KR_MainObject* RoadIntersection::GetMainObject() const
{
  return myRep ? myRep->myMainObject : nullptr;
}

void RoadIntersection::DropModel()
{
  if (myRep)
  {
    if (myWorld)
      myWorld->RemoveRoad(myRep);
    delete myRep;
    myRep = nullptr;
  }
  if (myModel)
    myModel->Release();
  myModel = nullptr;
}

// The model shown in the 3D world as a road; without a world (or a model
// the world cannot show) the model alone, still owned by the intersection.
KR_TemplateObject* RoadIntersection::LoadOwnModel(SY3D_Rep*& aRep)
{
  aRep = nullptr;
  if (myWorld)
  {
    SY3D_ModelParamList locParams;
    locParams.myModelName = myModelFile.GetString();
    locParams.myZAVSpecialMeshVariable1 = 1;
    aRep = myWorld->CreateRoad(locParams, KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Matrix33::Identity(), true);
    if (aRep && aRep->myMainObject && aRep->myMainObject->GetTemplate())
    {
      KR_TemplateObject* locModel = aRep->myMainObject->GetTemplate();
      locModel->AddRef();
      return locModel;
    }
    KC_ERROR("The intersection model %s cannot be shown in the world (no road surface?)", myModelFile.GetString());
    if (aRep)
      myWorld->RemoveRoad(aRep);
    delete aRep;
    aRep = nullptr;
  }
  return myModelFile.IsEmpty() ? nullptr : KR_TemplateObject::GetTemplate(myModelFile);
}

bool RoadIntersection::RecreateMesh()
{
  KR_RenderLock locLock;
  SY3D_Rep* locRep = nullptr;
  KR_TemplateObject* locModel = LoadOwnModel(locRep);
  if (!locModel)
  {
    // The old model and its connectors stay: nothing is lost.
    KC_ERROR("Could not load model %s", myModelFile.GetString());
    return false;
  }
  DropModel();
  myModel = locModel;
  myRep = locRep;
  UpdateSurface();
  // The intersection owns its template: the next load of the file is a
  // model of its own.
  myModel->Rename(GetName()[0] ? GetName() : myModelFile.GetString());
  if (KR_MainObject* locObject = GetMainObject())
    locObject->myRadius *= myScaleFactor;
  for (int i = 0; i < myModel->GetNumBones(); ++i)
    CopyMesh(i);
  PlaceRep();
  return true;
}

// Slot i's mesh becomes a copy named after the intersection, scaled, with a
// white vertex colour its shading changes.
void RoadIntersection::CopyMesh(int aSlot)
{
  KR_TemplateBone* locBone = myModel->myBones[aSlot];
  KR_Mesh* locOld = locBone ? locBone->myMesh : nullptr;
  if (!locOld)
    return;
  KC_String locName;
  KR_Mesh* locCopy = locCreateFreeMesh(GetName()[0] ? GetName() : "intersection", aSlot, locName);
  if (!locCopy || !locCopy->CopyFrom(*locOld, locName))
  {
    KC_ERROR("Cannot copy the mesh %d of the intersection model %s", aSlot, myModelFile.GetString());
    if (locCopy)
      locCopy->Release();
    return;
  }
  locBone->myMesh = locCopy;
  locOld->Release();
  locCopy->myRadius *= myScaleFactor;
  uint8_t* locVerts = locCopy->myNumTotalVerts > 0 ? locCopy->GetVerts() : nullptr;
  for (int v = 0; locVerts && KR_Vertex::HasPosition(locCopy->myVertexFormat) && v < locCopy->myNumTotalVerts; ++v)
  {
    float* p = reinterpret_cast<float*>(locVerts + size_t(v) * size_t(locCopy->myVertexSize));
    for (int k = 0; k < 3; ++k)
      p[k] *= myScaleFactor;
  }
  // Drawn from its own vertices with their colours.
  locCopy->ReleaseBuffers();
  locCopy->myVertexShader = nullptr;
  locCopy->myCompiledVertexShader = nullptr;
  const uint32_t locWhite = 0xFFFFFFFFu;
  locCopy->AddVertexMember(KR_VERTEXFLAG_DIFFUSE, &locWhite);
  locCopy->myDiffuseMode = locVertexColourSource;
  locCopy->mySetupWord7 = locVertexColourSource;
  if (myRep && !locCopy->Prepare())
    KC_DEBUG("The intersection mesh %s is kept but not drawn", locName.GetString());
}

void RoadIntersection::PlaceRep()
{
  if (!myRep)
    return;
  myRep->SetPosition(myPosition);
  myRep->SetOrientation(locYawRotation(myYaw));
}

// The vertex's place on the map: the intersection's turn and position
// applied to the (already scaled) vertex and its bone's rest place.
KC_Vector3f RoadIntersection::VertexWorldPosition(const KR_TemplateBone& aBone, const float* aPosition) const
{
  const KC_Vector3f locBonePlace = aBone.myMatrix.GetTranslation() * myScaleFactor;
  const KC_Vector3f p(aPosition[0] + locBonePlace.x, aPosition[1] + locBonePlace.y, aPosition[2] + locBonePlace.z);
  const float c = std::cos(myYaw);
  const float s = std::sin(myYaw);
  return myPosition + KC_Vector3f(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
}

KC_Image* RoadIntersection::LoadMask(const char* aMember) const
{
  const KC_String locFile = locFileMember(myIntersectionVelm, aMember);
  if (locFile.IsEmpty() || !KC_ImageFactory::GetInstance())
    return nullptr;
  KC_Image* locImage = KC_Image::Load(locFile);
  if (!locImage)
    KC_ERROR("The intersection mask %s cannot be loaded; the intersection is shaded without it",
             locFile.GetString());
  return locImage;
}

void RoadIntersection::UpdateShading()
{
  KR_RenderLock locLock;
  if (!myOpacityMask)
    myOpacityMask = LoadMask("myGlobalOpacityMask");
  if (!myBrightnessMask)
    myBrightnessMask = LoadMask("myGlobalBrightnessMask");
  RoadEditor* locEditor = RoadEditor::GetInstance();
  const KC_Image* locShade = locEditor ? locEditor->GetShadeImage() : nullptr;
  if (!locShade && mySpecMeshModel)
    CopySpecMeshColours();
  if (!myModel || (!locShade && !myOpacityMask && !myBrightnessMask))
    return;
  for (int i = 0; i < myModel->GetNumBones(); ++i)
    if (KR_TemplateBone* locBone = myModel->myBones[i])
      if (locBone->myMesh)
        ShadeMesh(*locBone, *locBone->myMesh, locShade);
}

bool RoadIntersection::SetSpecMeshModel(const char* aFile)
{
  KR_TemplateObject* locModel = aFile && aFile[0] ? KR_TemplateObject::GetTemplate(aFile) : nullptr;
  if (!locModel)
  {
    KC_ERROR("The road entry model %s of the intersection %s cannot be loaded", aFile ? aFile : "", GetName());
    return false;
  }
  if (mySpecMeshModel)
    mySpecMeshModel->Release();
  mySpecMeshModel = locModel;
  return true;
}

namespace
{
  int locNumMeshes(const KR_TemplateObject& aModel, KR_Mesh** aFirst)
  {
    int n = 0;
    *aFirst = nullptr;
    for (int i = 0; i < aModel.GetNumBones(); ++i)
      if (KR_Mesh* locMesh = aModel.GetBone(i).myMesh)
      {
        if (!*aFirst)
          *aFirst = locMesh;
        ++n;
      }
    return n;
  }
}

// The colours the game shows (the road entry's model) become the model's,
// when both are one mesh of the same vertices.
void RoadIntersection::CopySpecMeshColours()
{
  KR_Mesh* locSource = nullptr;
  KR_Mesh* locTarget = nullptr;
  const char* locFailure = nullptr;
  if (locNumMeshes(*mySpecMeshModel, &locSource) != 1)
    locFailure = "Wrong type of model referenced in specmesh entry";
  else if (!myModel || locNumMeshes(*myModel, &locTarget) < 1)
    locFailure = "Wrong type of model referenced in intersection entry";
  else if (!locSource || !locTarget)
    locFailure = "No mesh found in intersection models";
  else if (locSource->myNumTotalVerts != locTarget->myNumTotalVerts)
    locFailure = "different number of verts";
  if (locFailure)
  {
    KC_ERROR("%s", locFailure);
    return;
  }
  const int locFrom = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locSource->myVertexFormat);
  const int locTo = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locTarget->myVertexFormat);
  const uint8_t* locIn = locSource->GetVerts();
  uint8_t* locOut = locTarget->GetVerts();
  if (locFrom < 0 || locTo < 0 || !locIn || !locOut)
    return;
  for (int v = 0; v < locTarget->myNumTotalVerts; ++v)
    memcpy(locOut + size_t(v) * size_t(locTarget->myVertexSize) + locTo,
           locIn + size_t(v) * size_t(locSource->myVertexSize) + locFrom, 4);
}

// Every vertex colour becomes (f, f, f, g): f the shade image times the
// brightness mask, g the opacity mask, each 1 without its image.
void RoadIntersection::ShadeMesh(const KR_TemplateBone& aBone, KR_Mesh& aMesh, const KC_Image* aShade) const
{
  const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aMesh.myVertexFormat);
  uint8_t* locVerts = aMesh.myNumTotalVerts > 0 ? aMesh.GetVerts() : nullptr;
  if (locDiffuse < 0 || !locVerts || !KR_Vertex::HasPosition(aMesh.myVertexFormat))
    return;
  for (int v = 0; v < aMesh.myNumTotalVerts; ++v)
  {
    uint8_t* locVertex = locVerts + size_t(v) * size_t(aMesh.myVertexSize);
    float p[3];
    memcpy(p, locVertex, sizeof(p));
    const KC_Vector3f w = VertexWorldPosition(aBone, p);
    float f = aShade ? RoadMaskSample(*aShade, w.x, w.z) / 255.0f : 1.0f;
    if (myBrightnessMask)
      f *= RoadMaskSample(*myBrightnessMask, w.x, w.z) / 255.0f;
    const float g = myOpacityMask ? RoadMaskSample(*myOpacityMask, w.x, w.z) / 255.0f : 1.0f;
    const uint32_t b = RoadColourByte(f);
    const uint32_t locColour = (RoadColourByte(g) << 24) | (b << 16) | (b << 8) | b;
    memcpy(locVertex + locDiffuse, &locColour, 4);
  }
}

// The texture members left empty are filled from the model; the model's
// first bone takes the six texture lists, and its meshes the two-layer road
// surface made of them where the renderer can make it.
void RoadIntersection::UpdateSurface()
{
  KR_TemplateBone* locBone = myModel && myModel->GetNumBones() > 0 ? myModel->myBones[0] : nullptr;
  if (!locBone || !myIntersectionVelm)
    return;
  static const char* const locMembers[] = {"myTextureFile", "myVariationFile", "myNormalMapFile", "mySpecMapFile"};
  static const int locModelSlots[] = {0, 1, 2, 4};
  KC_String locFiles[4];
  for (int k = 0; k < 4; ++k)
  {
    locFiles[k] = locFileMember(myIntersectionVelm, locMembers[k]);
    const int s = locModelSlots[k];
    if (locFiles[k].IsEmpty() && s < locBone->myDefaultTextures.Count() &&
        locBone->myDefaultTextures[s].myNames.Count() > 0)
    {
      locFiles[k] = locBone->myDefaultTextures[s].myNames[0];
      if (VelmType* locMember = myIntersectionVelm->FindMember(locMembers[k]))
        locMember->Assign(locFiles[k]);
    }
  }
  const KC_String locLists[NUM_SURFACE_TEXTURES] = {locFiles[0], locFiles[1], locFiles[2],
                                                    "surfaces/dummy_normalmap_flat", locFiles[3],
                                                    "surfaces/textures/black"};
  for (int s = 0; s < NUM_SURFACE_TEXTURES && s < locBone->myDefaultTextures.Count(); ++s)
  {
    locBone->myDefaultTextures[s].myNames.RemoveAll();
    locBone->myDefaultTextures[s].myNames.Add(locLists[s]);
  }
  ApplyRoadSurface(locLists, locFiles[1].IsEmpty() ? "" : "USELAYER2");
}

void RoadIntersection::ApplyRoadSurface(const KC_String* someTextures, const char* aDefine)
{
  KR_Surface* locSurface = KR_Surface::GetSurface(locRoadSurface, aDefine);
  if (!locSurface)
  {
    KC_DEBUG("The intersection %s keeps its model's surface: %s cannot be made", GetName(), locRoadSurface);
    return;
  }
  KR_SurfaceTextureList locLists[NUM_SURFACE_TEXTURES];
  for (int s = 0; s < NUM_SURFACE_TEXTURES; ++s)
    locLists[s].SetTextureName(someTextures[s]);
  for (int i = 0; i < myModel->GetNumBones(); ++i)
  {
    KR_Mesh* locMesh = myModel->myBones[i] ? myModel->myBones[i]->myMesh : nullptr;
    KR_SurfaceInstance* locInstance = locMesh ? locSurface->GetInstance(NUM_SURFACE_TEXTURES, locLists, aDefine) : nullptr;
    if (!locInstance)
      continue;
    if (locMesh->myOwnsSurface)
      delete locMesh->mySurface;
    locMesh->mySurface = locInstance;
    locMesh->myOwnsSurface = true;
  }
  locSurface->Release();
}

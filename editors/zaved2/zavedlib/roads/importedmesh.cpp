/*
 * Keeps an imported road model in step with the 3D world and with two mask images spread over the
 * whole map. The constructor reads the flags from the file name and copies the first mesh's
 * vertices for RestoreVertices. Setting a mask file with the apply flag runs
 * ApplyRoadMasksOnImported, which loads both masks, lets ShadeMesh overwrite the vertex colours
 * and ends in RelayOut, which makes the changed vertices the drawn ones. Nested calls take
 * KR_RenderLock again while it is held, so the lock has to allow that.
 */
#include "importedmesh.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <cstring>

namespace
{
  // "<empty>" is the text that stands for no file, so it counts as unset just like an empty
  // string.
  bool locIsSet(const KC_String& aFile)
  {
    return !aFile.IsEmpty() && strcmp(aFile, "<empty>") != 0;
  }

  // Does nothing without a facade or dispatcher, so the setters also work where neither exists.
  void locMarkModified()
  {
    if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
      ZavedFacade::GetInstance()->GetDispatcher()->SetModifiedFlag(true);
  }

  // The map's extent in world units: (samples - 1) x 3 per axis.
  void locWorldSize(float& aWidth, float& aDepth)
  {
    SYCO_Map* locMap = SYCO_Map::GetInstance();
    // An axis of 513 samples gives 512 x 3 = 1536, the same extent that is assumed without a map.
    aWidth = locMap ? float(locMap->GetHeightMapSize().x - 1) * 3.0f : 1536.0f;
    aDepth = locMap ? float(locMap->GetHeightMapSize().z - 1) * 3.0f : 1536.0f;
  }

  // Channel 0 of the pixel at (px x width / world width, pz x height /
  // world depth), clamped to the image; 255 without an image.
  uint32_t locSample(const KC_Image* anImage, float aPX, float aPZ, float aWidth, float aDepth)
  {
    // A zero dimension has to be caught here: the clamp below would turn it into index -1, a huge
    // number once cast to unsigned.
    if (!anImage || anImage->GetWidth() == 0 || anImage->GetHeight() == 0)
      return 255;
    int x = int(aPX * (float(anImage->GetWidth()) / aWidth));
    int y = int(aPZ * (float(anImage->GetHeight()) / aDepth));
    x = x < 0 ? 0 : (x >= int(anImage->GetWidth()) ? int(anImage->GetWidth()) - 1 : x);
    y = y < 0 ? 0 : (y >= int(anImage->GetHeight()) ? int(anImage->GetHeight()) - 1 : y);
    return anImage->GetPixelByte(unsigned(x), unsigned(y));
  }
}

ImportedMesh::ImportedMesh(KR_TemplateObject* aModel, const char* aModelFile, const KC_Vector3f& aDirection,
                           int aSpecData)
  : myModelFile(aModelFile ? aModelFile : "")
  , myDirection(aDirection)
  , myAffectedByMasks(true)
  , myMasksApplied(false)
  , mySpecData(aSpecData)
  , myOwnerRoad(nullptr)
  , myModel(aModel)
  , myRep(nullptr)
  , myWorld(nullptr)
  , myOriginalVertices(0, 1024, false)
  , myZWrite(false)
  , myStatic(false)
  , myRenderToGround(false)
{
  // For "roads/bridge_zwrite.krb" the name is "bridge_zwrite.krb", which sets myZWrite and leaves
  // myStatic false. Only the part after the last slash is searched, so a folder name cannot set a
  // flag.
  const char* locSlash = strrchr(myModelFile.GetString(), '/');
  myName = locSlash ? locSlash + 1 : myModelFile.GetString();
  myZWrite = strstr(myName, "_zwrite") != nullptr;
  myStatic = strstr(myName, "_static") != nullptr;
  // Copied before this object applies a mask. Without a mesh or vertices in memory the copy stays
  // empty, and RestoreVertices then has nothing to put back.
  if (KR_Mesh* locMesh = GetMesh())
  {
    const uint8_t* locVerts = locMesh->GetVerts();
    const int locBytes = locMesh->myNumTotalVerts * locMesh->myVertexSize;
    if (locVerts && locBytes > 0)
      myOriginalVertices.Add(locVerts, locBytes);
  }
}

ImportedMesh::~ImportedMesh()
{
  KR_RenderLock locLock;
  // The representation leaves the world and is deleted before the model reference is given up,
  // within one hold of the lock.
  SetRep(nullptr, nullptr);
  if (myModel)
    myModel->Release();
}

// aRep must not be the representation already held, because that one is deleted before the new
// pointer is stored.
void ImportedMesh::SetRep(SY3D_Rep* aRep, SY3D_World* aWorld)
{
  KR_RenderLock locLock;
  // The world has to let go of the old representation before the delete, or it could keep a
  // pointer to freed memory.
  if (myRep && myWorld)
    myWorld->RemoveRoad(myRep);
  delete myRep;
  myRep = aRep;
  myWorld = aRep ? aWorld : nullptr;
}

// The object is reached through the representation, so ask for it again after SetRep.
KR_MainObject* ImportedMesh::GetMainObject() const
{
  return myRep ? myRep->myMainObject : nullptr;
}

const KC_GrowingArray<KR_TemplateBone*>* ImportedMesh::GetMeshRecords() const
{
  return myModel ? &myModel->myBones : nullptr;
}

void ImportedMesh::SetSelected(bool aSelectedFlag)
{
  if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
    ZavedFacade::GetInstance()->GetDispatcher()->NotifyTerrainExtensionSelected(aSelectedFlag ? this : nullptr);
}

KR_Mesh* ImportedMesh::GetMesh() const
{
  for (int i = 0; myModel && i < myModel->GetNumBones(); ++i)
    if (myModel->GetBone(i).myMesh)
      return myModel->GetBone(i).myMesh;
  return nullptr;
}

void ImportedMesh::RestoreVertices()
{
  KR_Mesh* locMesh = GetMesh();
  uint8_t* locVerts = locMesh ? locMesh->GetVerts() : nullptr;
  const int locBytes = locMesh ? locMesh->myNumTotalVerts * locMesh->myVertexSize : 0;
  // Copies only when the mesh still has exactly as many bytes as were saved; otherwise the memcpy
  // would overrun one of the two buffers. This changes the vertices in memory, and RelayOut brings
  // them to the drawn buffers.
  if (!locVerts || locBytes != myOriginalVertices.Count())
    return;
  KR_RenderLock locLock;
  memcpy(locVerts, myOriginalVertices.GetBuffer(), size_t(locBytes));
}

void ImportedMesh::RelayOut()
{
  KR_RenderLock locLock;
  for (int i = 0; myModel && i < myModel->GetNumBones(); ++i)
  {
    KR_Mesh* locMesh = myModel->GetBone(i).myMesh;
    if (!locMesh || locMesh->myNumTotalVerts == 0 || !locMesh->GetVerts())
      continue;
    // Noted before ReleaseBuffers, since a release may clear the very pointers tested here. Only a
    // mesh that was already placed is prepared again.
    const bool locPlaced = locMesh->myVertexShader && (locMesh->myMeshBuffer || locMesh->myDeviceVertices);
    if (locPlaced)
      locMesh->ReleaseBuffers();
    // The shader's converted copy is made again from the vertices as they
    // are now.
    delete[] locMesh->myVertexBufferVerts;
    locMesh->myVertexBufferVerts = nullptr;
    if (locPlaced && !locMesh->Prepare())
      KC_ERROR("The road model mesh %s of %s cannot be placed for drawing again", locMesh->myName.GetString(),
               myModelFile.GetString());
  }
}

void ImportedMesh::SetZWriteAndStatic(bool aZWrite, bool aStatic)
{
  myZWrite = aZWrite;
  myStatic = aStatic;
  locMarkModified();
}

void ImportedMesh::GetZWriteAndStatic(bool& aZWrite, bool& aStatic) const
{
  aZWrite = myZWrite;
  aStatic = myStatic;
}

void ImportedMesh::SetRenderToGround(bool aValue)
{
  myRenderToGround = aValue;
  locMarkModified();
}

// Without anApplyFlag only the name is stored, with no shading and no modified mark. A caller can
// set one mask this way and let the other setter shade with both in a single pass.
void ImportedMesh::SetAlphaMaskFile(const char* aFileName, bool anApplyFlag)
{
  myAlphaMaskFile = aFileName ? aFileName : "";
  if (!anApplyFlag)
    return;
  ApplyRoadMasksOnImported();
  locMarkModified();
}

void ImportedMesh::SetBrightnessMaskFile(const char* aFileName, bool anApplyFlag)
{
  myBrightnessMaskFile = aFileName ? aFileName : "";
  if (!anApplyFlag)
    return;
  ApplyRoadMasksOnImported();
  locMarkModified();
}

// An unset file gives null without a warning, a failed load gives null with one; the caller
// deletes the image it gets. myMasksApplied is set before loading, so it becomes true even if the
// image cannot be read.
KC_Image* ImportedMesh::LoadMask(const KC_String& aFile, const char* aWhat, int anOperation)
{
  if (!locIsSet(aFile))
    return nullptr;
  myMasksApplied = true;
  KC_Image* locImage = KC_ImageFactory::GetInstance() ? KC_Image::Load(aFile) : nullptr;
  if (locImage)
    return locImage;
  KC_String locText;
  locText.Format("Out of memory when created %s mask for imported road %s", aWhat, myName.GetString());
  KC_ERROR("%s", locText.GetString());
  ZavedAddWarning(1, anOperation, 2, 2, locText, true);
  return nullptr;
}

bool ImportedMesh::ShadeMesh(KR_Mesh& aMesh, const KC_Image* anAlpha, const KC_Image* aBrightness) const
{
  const uint32_t locFormat = aMesh.myVertexFormat;
  const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locFormat);
  // GetVerts is asked only when there are vertices. An empty mesh with the right format therefore
  // passes, and the loop has nothing to do.
  uint8_t* locVerts = aMesh.myNumTotalVerts > 0 ? aMesh.GetVerts() : nullptr;
  if (!KR_Vertex::HasPosition(locFormat) || locDiffuse < 0 || KR_Vertex::GetNumUVs(locFormat) < 1 ||
      (aMesh.myNumTotalVerts > 0 && !locVerts))
  {
    KC_ERROR("Incorrect vertex, diffuse offset or uv coodrinate in road mesh.");
    ZavedAddError(1, 44, 1, 1, "Incorrect vertex, diffuse offset or uv coodrinate in road mesh.", true);
    return false;
  }
  float locWidth = 0.0f, locDepth = 0.0f;
  locWorldSize(locWidth, locDepth);
  for (int i = 0; i < aMesh.myNumTotalVerts; ++i)
  {
    uint8_t* locVertex = locVerts + size_t(i) * size_t(aMesh.myVertexSize);
    // The position is read from the start of the vertex, through memcpy because a byte buffer
    // promises no float alignment.
    float p[3];
    memcpy(p, locVertex, sizeof(p));
    // In a 1536-unit world a vertex at x 100, z 200 gives px 1436 and pz 200, and a 512 x 512 mask
    // is then read at pixel (478, 66). The clamp lets a vertex outside the world take an edge
    // pixel.
    float px = float(int(locWidth - p[0]));
    float pz = float(int(p[2]));
    px = px < 0.0f ? 0.0f : (px > locWidth ? locWidth : px);
    pz = pz < 0.0f ? 0.0f : (pz > locDepth ? locDepth : pz);
    const uint32_t a = locSample(anAlpha, px, pz, locWidth, locDepth);
    const uint32_t b = locSample(aBrightness, px, pz, locWidth, locDepth);
    // Alpha fills the top byte and brightness the other three: a = 128 and b = 64 give 0x80404040.
    // The old colour is replaced, not multiplied, so shading again does not darken the road
    // further.
    const uint32_t locColour = (a << 24) | (b << 16) | (b << 8) | b;
    memcpy(locVertex + locDiffuse, &locColour, 4);
  }
  return true;
}

bool ImportedMesh::ApplyRoadMasksOnImported()
{
  if (!myAffectedByMasks)
    return true;
  // Both images are read before the lock is taken, so file access does not lengthen the time it is
  // held.
  KC_Image* locAlpha = LoadMask(myAlphaMaskFile, "alpha", 42);
  KC_Image* locBrightness = LoadMask(myBrightnessMaskFile, "brightness", 44);
  bool locOk = true;
  {
    KR_RenderLock locLock;
    for (int i = 0; locOk && myModel && i < myModel->GetNumBones(); ++i)
      if (KR_Mesh* locMesh = myModel->GetBone(i).myMesh)
        locOk = ShadeMesh(*locMesh, locAlpha, locBrightness);
    // Runs even when a mesh has failed, because the meshes before it are already recoloured.
    RelayOut();
  }
  delete locAlpha;
  delete locBrightness;
  return locOk;
}

VelmType* ImportedMesh::AddToSpecMeshes(VelmType* aSpecMeshes, VelmType* aPrototype, const char* aModel) const
{
  VelmType* locEntry = aSpecMeshes && aPrototype ? aPrototype->Instantiate(myName) : nullptr;
  // An entry that the list refuses still belongs to this method and is deleted here; the caller
  // must not delete one that was added.
  if (!locEntry || !aSpecMeshes->AddMember(locEntry))
  {
    KC_ERROR("Cannot add the spec mesh entry of imported road %s", myName.GetString());
    delete locEntry;
    return nullptr;
  }
  static const char* const locZeros[] = {"myPosition.myX", "myPosition.myY", "myPosition.myZ", "myDirection.x",
                                         "myDirection.z"};
  if (VelmType* locModel = locEntry->FindMember("myModel"))
    locModel->Assign(aModel ? aModel : myModelFile.GetString());
  for (const char* locMember : locZeros)
    if (VelmType* locValue = locEntry->FindMember(locMember))
      locValue->Assign("0");
  if (VelmType* locSpec = locEntry->FindMember("mySpecData"))
    locSpec->SetValueInt(mySpecData);
  return locEntry;
}

KC_String ImportedMeshSaveName(const char* aName, bool aZWrite, bool aStatic)
{
  KC_String locName(aName ? aName : "");
  const int locDot = locName.ReverseFind('.');
  if (locDot >= 0)
    locName = locName.Left(locDot);
  // Repeats until a pass cuts nothing, which handles either order. "bridge_static_zwrite.krb"
  // loses "_zwrite" in the first pass and "_static" in the second; with only aZWrite set the
  // result is "bridge_zwrite.krb".
  for (bool locCut = true; locCut;)
  {
    locCut = false;
    for (const char* locSuffix : {"_static", "_zwrite"})
    {
      const int n = int(strlen(locSuffix));
      if (locName.GetLength() >= n && strcmp(locName.GetString() + locName.GetLength() - n, locSuffix) == 0)
      {
        locName = locName.Left(locName.GetLength() - n);
        locCut = true;
      }
    }
  }
  if (aZWrite)
    locName += "_zwrite";
  if (aStatic)
    locName += "_static";
  locName += ".krb";
  return locName;
}

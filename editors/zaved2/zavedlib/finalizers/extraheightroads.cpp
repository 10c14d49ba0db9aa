/*
 * Turns a map editor's roads into placed objects that can be hit by vertical casts. Collect wraps
 * each usable road slot mesh in a one-bone model and places it, then places the locked, imported
 * and intersection models; every object enters through Add, which keeps object, name and ground
 * box at the same index. Split may then swap simple objects for smaller pieces, which go through
 * Add again and so get tighter boxes. CastDown uses the box to reject a point cheaply before it
 * tests triangles. The set owns the objects, while models are shared through reference counts.
 */
#include "extraheightroads.h"

#include "importedmesh.h"
#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "road.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "za3d_largeobjectsplitter.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
  // Names of the one-bone models made from road meshes are unique per
  // process: the template cache refuses a name twice.
  std::atomic<int> locModelCounter{0};

  // Builds the matrix for row vectors: the axes are rows 0 to 2 and the position is row 3. With a
  // yaw of 90 degrees and a scale of 2, c is 0 and s is 2, so the model point (1, 0, 0) lands 2
  // units towards negative z from aPosition. Returns null when the model is refused; otherwise the
  // caller owns the object.
  KR_MainObject* locPlace(KR_TemplateObject* aModel, const KC_Vector3f& aPosition, float aYaw, float aScale)
  {
    KR_MainObject* locObject = new KR_MainObject();
    if (!locObject->SetTemplate(aModel))
    {
      delete locObject;
      return nullptr;
    }
    const float c = std::cos(aYaw) * aScale, s = std::sin(aYaw) * aScale;
    locObject->myMatrix = KC_Matrix44::Identity();
    locObject->myMatrix(0, 0) = c;
    locObject->myMatrix(0, 2) = -s;
    locObject->myMatrix(1, 1) = aScale;
    locObject->myMatrix(2, 0) = s;
    locObject->myMatrix(2, 2) = c;
    locObject->myMatrix(3, 0) = aPosition.x;
    locObject->myMatrix(3, 1) = aPosition.y;
    locObject->myMatrix(3, 2) = aPosition.z;
    locObject->Update(0);
    locObject->CalcRadius();
    return locObject;
  }

  // A model of one bone that shares the road slot's mesh.
  KR_TemplateObject* locSlotModel(const KR_TemplateBone& aSlotBone, int aSlot)
  {
    KC_String locName;
    // The counter's old value goes into the name, so the first model made, for slot 3, is
    // "_ZAVEXTRAHEIGHT_ROAD3_0_". A failed creation uses up its number too.
    locName.Format("_ZAVEXTRAHEIGHT_ROAD%d_%d_", aSlot, locModelCounter.fetch_add(1));
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(locName);
    if (!locModel)
    {
      KC_ERROR("Could not make a model of road slot %d for the extra heightmap", aSlot);
      return nullptr;
    }
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->CopySettings(aSlotBone);
    KR_BoneState* locState = new KR_BoneState();
    if (aSlotBone.myStates.Count() > 0)
      locState->CopySettings(*aSlotBone.myStates[0]);
    // CastDown skips bones that are not visible, so a hidden state copied from the slot must not
    // carry over.
    locState->myVisible = true;
    locBone->myStates.Add(locState);
    // The mesh is shared, not copied: two bones now point at it, hence the extra reference.
    locBone->myMesh = aSlotBone.myMesh;
    locBone->myMesh->AddRef();
    locModel->myBones.Add(locBone);
    locModel->myRadius = aSlotBone.myMesh->myRadius;
    return locModel;
  }

  // Gives up one reference per model; entries may be null, as a failed cut can leave gaps.
  void locReleaseAll(KC_GrowingArray<KR_TemplateObject*>& someTemplates)
  {
    for (int i = 0; i < someTemplates.Count(); ++i)
      if (someTemplates[i])
        someTemplates[i]->Release();
    someTemplates.RemoveAll();
  }
}

ExtraHeightRoadSet::~ExtraHeightRoadSet()
{
  for (int i = 0; i < myObjects.Count(); ++i)
    delete myObjects[i];
  myObjects.RemoveAll();
}

void ExtraHeightRoadSet::Add(KR_MainObject* anObject, const char* aName)
{
  // Callers pass locPlace's result straight in, so a failed placement ends here without touching
  // any of the three arrays.
  if (!anObject)
    return;
  myObjects.Add(anObject);
  myNames.Add(KC_String(aName ? aName : ""));
  // The box is taken once, from the object's present matrix. An object must therefore stand in its
  // final place before it is added.
  myBoxes.Add(GroundBox(*anObject));
}

// The x and z extent of every vertex of the object's meshes in the world;
// an object with skinned or unreadable meshes covers everything.
ExtraHeightRoadSet::Box ExtraHeightRoadSet::GroundBox(KR_MainObject& anObject)
{
  // Starts inside out, so the first vertex sets all four sides. An object without vertices keeps
  // this box, and CastDown rejects every ordinary point against it.
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  const Box locAll{-1e30f, -1e30f, 1e30f, 1e30f};
  // Adopted objects do not pass through locPlace, so the update is repeated before the bone
  // matrices are read.
  anObject.Update(0);
  for (int i = 0; i < anObject.GetNumBones(); ++i)
  {
    const KR_Mesh* locMesh = anObject.GetChildMesh(i);
    if (!locMesh)
      continue;
    if (anObject.GetChildBoneGroupId(i) >= 0 || !locMesh->myVerts)
      return locAll;
    const KC_Matrix44& m = anObject.GetBoneMatrix(i);
    for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
    {
      float p[3];
      // The position is taken from the first 12 bytes of each vertex. Copying it out avoids
      // relying on the alignment of the vertex buffer.
      memcpy(p, locMesh->myVerts + size_t(v) * size_t(locMesh->myVertexSize), sizeof(p));
      const float x = p[0] * m(0, 0) + p[1] * m(1, 0) + p[2] * m(2, 0) + m(3, 0);
      const float z = p[0] * m(0, 2) + p[1] * m(1, 2) + p[2] * m(2, 2) + m(3, 2);
      b.myMinX = x < b.myMinX ? x : b.myMinX;
      b.myMaxX = x > b.myMaxX ? x : b.myMaxX;
      b.myMinZ = z < b.myMinZ ? z : b.myMinZ;
      b.myMaxZ = z > b.myMaxZ ? z : b.myMaxZ;
    }
  }
  return b;
}

// Looks through all visible meshes and keeps the greatest height: with hits at 25 and 40 the
// answer is 40. aHitY is written just on a hit, so it keeps the caller's value when the result is
// false. anIndex must be below Count().
bool ExtraHeightRoadSet::CastDown(int anIndex, float anX, float aZ, float aTop, float& aHitY) const
{
  const Box& b = myBoxes[anIndex];
  // The margin of 0.01 keeps points on the rim from being lost to rounding.
  if (anX < b.myMinX - 0.01f || anX > b.myMaxX + 0.01f || aZ < b.myMinZ - 0.01f || aZ > b.myMaxZ + 0.01f)
    return false;
  KR_MainObject& locObject = *myObjects[anIndex];
  const KC_Vector3f locStart(anX, aTop, aZ), locEnd(anX, 0.0f, aZ);
  bool locAny = false;
  for (int i = 0; i < locObject.GetNumBones(); ++i)
  {
    const KR_Mesh* locMesh = locObject.GetChildMesh(i);
    if (!locMesh || !locMesh->myVerts || !locMesh->myIndices || locMesh->myNumTotalIndices < 3 ||
        !locObject.IsChildVisible(i))
      continue;
    KC_Vector3f locHit, locNormal;
    bool locHitFlag = false;
    // The two tests take the segment differently: the object test wants start and delta, the
    // triangle test start and end.
    if (locObject.GetChildBoneGroupId(i) >= 0)
      locHitFlag = KR_MathUtil::LineVsMainObject(locObject, locStart, locEnd - locStart, false, locHit, locNormal);
    else
      locHitFlag = KR_MathUtil::LineVsTriangleList(locStart, locEnd, locMesh->myVerts, locMesh->myVertexSize,
                                                   locMesh->myIndices, locMesh->myNumTotalIndices,
                                                   &locObject.GetBoneMatrix(i), false, locHit, locNormal);
    // The first hit is taken without comparing, because aHitY may hold anything on entry.
    if (locHitFlag && (!locAny || locHit.y > aHitY))
      aHitY = locHit.y;
    locAny = locAny || locHitFlag;
  }
  return locAny;
}

// Nothing is cleared first: objects adopted earlier stay, and a second call would add every road
// again.
void ExtraHeightRoadSet::Collect(const RoadEditor& anEditor)
{
  AddRoadMeshes(anEditor);
  for (int i = 0; i < anEditor.GetNumLockedRoadMeshes(); ++i)
    if (ImportedMesh* locMesh = anEditor.GetLockedRoadMesh(i))
      AddModel(locMesh->GetModel(), locMesh->GetModel() ? locMesh->GetModel()->myName.GetString() : "");
  for (int i = 0; i < anEditor.GetNumImportedRoads(); ++i)
    if (ImportedMesh* locMesh = anEditor.GetImportedRoad(i))
      AddModel(locMesh->GetModel(), locMesh->GetModel() ? locMesh->GetModel()->myName.GetString() : "");
  AddIntersections(anEditor);
}

void ExtraHeightRoadSet::AddRoadMeshes(const RoadEditor& anEditor)
{
  const RoadRenderObject* locMeshes = anEditor.GetRenderObject();
  for (int i = 0; locMeshes && i < anEditor.GetNumRoads(); ++i)
  {
    const int locSlot = anEditor.GetRoadSlot(anEditor.GetRoad(i));
    const KR_TemplateBone* locBone = locMeshes->GetSlotBone(locSlot);
    // Slots that are switched off or have less than one triangle give no object, so object indices
    // do not match road indices.
    if (!locBone || !locBone->myMesh || !locMeshes->IsSlotOn(locSlot) || locBone->myMesh->myNumTotalIndices < 3)
      continue;
    KR_TemplateObject* locModel = locSlotModel(*locBone, locSlot);
    if (!locModel)
      continue;
    // Placed at the origin without turn or scale, because the mesh's vertices are used as world
    // positions.
    Add(locPlace(locModel, KC_Vector3f(0, 0, 0), 0.0f, 1.0f), "");
    // Drops the reference from creation; from here the model lives through the placed object. If
    // placing failed, this lets go of the model.
    locModel->Release();
  }
}

void ExtraHeightRoadSet::AddModel(KR_TemplateObject* aModel, const char* aName)
{
  if (aModel)
    Add(locPlace(aModel, KC_Vector3f(0, 0, 0), 0.0f, 1.0f), aName);
}

void ExtraHeightRoadSet::AddIntersections(const RoadEditor& anEditor)
{
  for (int i = 0; i < anEditor.GetNumIntersections(); ++i)
  {
    const RoadIntersection* locIntersection = anEditor.GetIntersection(i);
    // The model stays the intersection's, so unlike a road's slot model it is not released here.
    // Intersections may share one model, each with its own placed object.
    KR_TemplateObject* locModel = locIntersection ? locIntersection->GetModel() : nullptr;
    if (locModel)
      Add(locPlace(locModel, locIntersection->GetPosition(), locIntersection->GetYaw(), locIntersection->GetScale()),
          locModel->myName.GetString());
  }
}

// Builds the new list beside the old one, as SplitObject still reads myObjects and myNames by
// index. Objects with several bones move over whole without being logged or counted.
int ExtraHeightRoadSet::Split()
{
  KC_GrowingArray<KR_MainObject*> locObjects(myObjects.Count() * 8 + 1, 16);
  KC_GrowingArray<KC_String> locNames(myObjects.Count() * 8 + 1, 16);
  int locWhole = 0;
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    KR_TemplateObject* locModel = myObjects[i]->GetTemplate();
    if (locModel && locModel->GetNumBones() <= 1 && SplitObject(i, locObjects, locNames))
    {
      // The pieces replace this object. Its pointer stays in myObjects until the arrays are
      // emptied below, so nothing may use that entry in between.
      delete myObjects[i];
      continue;
    }
    if (locModel && locModel->GetNumBones() <= 1)
    {
      KC_ERROR("The road model '%s' could not be cut into pieces: it is cast against whole",
               locModel->myName.GetString());
      ++locWhole;
    }
    locObjects.Add(myObjects[i]);
    locNames.Add(myNames[i]);
  }
  // Emptying the array does not delete the objects; those kept whole are already in locObjects and
  // are added back with the pieces.
  myObjects.RemoveAll();
  myNames.RemoveAll();
  myBoxes.RemoveAll();
  for (int i = 0; i < locObjects.Count(); ++i)
    Add(locObjects[i], locNames[i]);
  return locWhole;
}

// Appends the pieces of object anIndex; false (nothing appended) when the
// cut fails or gives no piece.
bool ExtraHeightRoadSet::SplitObject(int anIndex, KC_GrowingArray<KR_MainObject*>& someObjects,
                                     KC_GrowingArray<KC_String>& someNames)
{
  KC_GrowingArray<KR_TemplateObject*> locPieces(64, 16);
  KC_GrowingArray<KC_Vector3f> locPositions(64, 16);
  KC_GrowingArray<ZA3D_LargeObjectSplitter::Cell> locCells(64, 16);
  ZA3D_LargeObjectSplitter locSplitter;
  // With 8 cells over 1536 units, a piece spans 192 units per side.
  bool locOk = locSplitter.Split(myObjects[anIndex], locPieces, locPositions, locCells, 0.0f, 0.0f,
                                 SPLIT_WORLD_SIZE, SPLIT_CELLS, false) &&
               locPieces.Count() > 0;
  // All pieces are checked before the first is placed, since the next loop reads bone 0 of each.
  for (int i = 0; locOk && i < locPieces.Count(); ++i)
    locOk = locPieces[i] && locPieces[i]->GetNumBones() > 0;
  KC_GrowingArray<KR_MainObject*> locMade(locPieces.Count() + 1, 16);
  for (int i = 0; locOk && i < locPieces.Count(); ++i)
  {
    // Compared as a square, 1e15 stands for about 31.6 million units, far beyond the map's 1536.
    locPieces[i]->myBones[0]->myMaxDistanceSquared = PIECE_SWITCH_DISTANCE;
    // Just the position is applied, so any turn or scale of the source object has to be in the
    // piece's vertices already.
    KR_MainObject* locPiece = locPlace(locPieces[i], locPositions[i], 0.0f, 1.0f);
    locOk = locPiece != nullptr;
    if (locPiece)
      locMade.Add(locPiece);
  }
  // Runs on success and failure alike, and after placing, so that each placed piece already holds
  // its model.
  locReleaseAll(locPieces);
  if (!locOk)
  {
    for (int i = 0; i < locMade.Count(); ++i)
      delete locMade[i];
    return false;
  }
  // The caller's lists are touched only once every piece is placed, which keeps a failure from
  // leaving half a road behind.
  for (int i = 0; i < locMade.Count(); ++i)
  {
    someObjects.Add(locMade[i]);
    someNames.Add(myNames[anIndex]);
  }
  return true;
}

/*
 * Turns engine meshes into LightWave objects by three routes: placed instances, the bones of one
 * model, and a height map. All fill an LwoObject with one layer per exported mesh and save it
 * last, so a refused mesh stops the export before a file is opened. The height map route builds a
 * temporary model and passes it through the model route. Points are added in vertex order, which
 * lets mesh indices serve as point numbers unchanged.
 */
#include "edc_modelexporters.h"

#include "edc_lwoobject.h"
#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

#include <cstring>

#define EDC_NOT_TRIANGLES_MESSAGE \
  "Bone mesh: %s in  model: %s was marked for export but was not built by only triangular polygons."

namespace
{
  // Rotates about the model's own origin first and moves afterwards; the other order would swing
  // the position around too.
  KC_Vector3f locPlace(const KC_Vector3f& aPoint, const KC_Matrix33& anOrientation, const KC_Vector3f& aPosition)
  {
    return aPoint * anOrientation + aPosition;
  }

  // A layer number is 16 bits wide in the file.
  bool locCheckLayerCount(const LwoObject& anObject, const char* aFileName)
  {
    // Numbers run from 0 to 0xFFFF, so 0x10000 layers would still fit but are refused. The callers
    // cast their numbers to 16 bits while filling and rely on this check before Save.
    if (anObject.myLayers.Count() < 0x10000)
      return true;
    KC_ERROR("Could not export %s: %d layers, more than a file numbers", aFileName, anObject.myLayers.Count());
    return false;
  }

  // The points of every vertex of aMesh, placed when both are given.
  void locAddPoints(LwoLayer& aLayer, const KR_Mesh& aMesh, const KC_Vector3f* aPosition,
                    const KC_Matrix33* anOrientation)
  {
    aLayer.myPoints.Reserve(aMesh.myNumTotalVerts);
    // Vertices that no polygon uses are added too: leaving one out would shift every later point
    // against the indices and texture coordinates.
    for (int v = 0; v < aMesh.myNumTotalVerts; ++v)
    {
      KC_Vector3f locPoint;
      aMesh.GetVertexPosition(v, locPoint);
      // A position without an orientation, or the reverse, is ignored and the point stays in model
      // space.
      if (aPosition && anOrientation)
        locPoint = locPlace(locPoint, *anOrientation, *aPosition);
      aLayer.myPoints.Add(locPoint);
    }
  }

  // The first texture coordinates of every vertex as the map "UV Map %u".
  void locAddTexCoords(LwoLayer& aLayer, KR_Mesh& aMesh, unsigned int aNumber)
  {
    // A negative offset means that the vertex format has no such member. The layer then keeps an
    // empty, unnamed map, as it does when the vertex is too short for two floats at that offset.
    const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, aMesh.myVertexFormat);
    const uint8_t* locVerts = locOffset >= 0 ? aMesh.GetVerts() : nullptr;
    if (!locVerts || aMesh.myVertexSize < locOffset + 8)
      return;
    aLayer.myTexCoords.myName.Format("UV Map %u", aNumber);
    aLayer.myTexCoords.myEntries.Reserve(aMesh.myNumTotalVerts);
    for (int v = 0; v < aMesh.myNumTotalVerts; ++v)
    {
      LwoTexCoord locEntry;
      locEntry.myPoint = (uint32_t)v;
      memcpy(&locEntry.myU, locVerts + (size_t)v * aMesh.myVertexSize + locOffset, 4);
      memcpy(&locEntry.myV, locVerts + (size_t)v * aMesh.myVertexSize + locOffset + 4, 4);
      aLayer.myTexCoords.myEntries.Add(locEntry);
    }
  }

  // Blocks count 0x80 + w * s in their ordinals: s is 16 up to 8 blocks and
  // halves with each doubling of the count, down to 1.
  int locOrdinalStep(int aNumBlocks)
  {
    // Keeps the last ordinal within a byte: 8 blocks end at 0x80 + 7 * 16 = 0xF0, 9 blocks use
    // step 8 and end at 0xC0, and 128 blocks use step 1 and end at 0xFF.
    int locStep = 16;
    for (int locLimit = 8; aNumBlocks > locLimit && locStep > 1; locLimit *= 2)
      locStep /= 2;
    return locStep;
  }

  // Stages of kinds 0, 3 and 4 get neither clip nor block. Of the rest, kind 2 goes to the "SPEC"
  // channel and the others to "COLR".
  bool locIsTextureKind(int aKind) { return aKind != 0 && aKind != 3 && aKind != 4; }

  // A clip index no other clip of the object has: 2n + w + 1 as long as that
  // is free, else the next above all given.
  uint32_t locClipIndex(const LwoObject& anObject, uint32_t aWanted)
  {
    // Bones with more than two textures run into the next bone's numbers. If bone 0 took 1, 2 and
    // 3, bone 1 wants 3 and gets 4, then wants 4 and gets 5.
    uint32_t locHighest = 0;
    bool locTaken = false;
    for (const LwoClip& locClip : anObject.myClips)
    {
      locTaken = locTaken || locClip.myIndex == aWanted;
      locHighest = locClip.myIndex > locHighest ? locClip.myIndex : locHighest;
    }
    return locTaken ? locHighest + 1 : aWanted;
  }

  // The clips and blocks of one bone's texture stages of the kinds given.
  void locAddTextureBlocks(LwoObject& anObject, LwoSurface& aSurface, const KR_TemplateBone& aBone,
                           unsigned int aNumber, const int* someStageKinds, int aStageKindCount)
  {
    // A bone whose first stage has no name gets no blocks at all, even when later stages have
    // names.
    if (!someStageKinds || aStageKindCount <= 0 || aBone.myDefaultTextures.Count() == 0 ||
        aBone.myDefaultTextures[0].myNames.Count() == 0)
      return;
    // The ordinal holds one byte: at most 128 blocks.
    const int locStages = aBone.myDefaultTextures.Count() < aStageKindCount ? aBone.myDefaultTextures.Count()
                                                                             : aStageKindCount;
    // Counted before any block is made, because the ordinal step depends on the total. The loop
    // below must skip the same stages.
    int locNumBlocks = 0;
    for (int j = 0; j < locStages; ++j)
      if (locIsTextureKind(someStageKinds[j]) && aBone.myDefaultTextures[j].myNames.Count() > 0 && locNumBlocks < 128)
        ++locNumBlocks;
    const int locStep = locOrdinalStep(locNumBlocks);
    int w = 0;
    for (int j = 0; j < locStages && w < locNumBlocks; ++j)
    {
      if (!locIsTextureKind(someStageKinds[j]) || aBone.myDefaultTextures[j].myNames.Count() == 0)
        continue;
      LwoClip locClip;
      // The block refers to the clip by this index, not by its place in myClips, so the index must
      // be settled before both are added.
      locClip.myIndex = locClipIndex(anObject, 2 * aNumber + (unsigned int)w + 1);
      locClip.myFileName.Format("%s.tga", aBone.myDefaultTextures[j].myNames[0].GetString());
      locClip.mySize = 0;
      anObject.myClips.Add(locClip);

      LwoBlock locBlock;
      // Goes through an unsigned byte because the values start at 0x80, beyond the positive range
      // of a signed char.
      locBlock.myOrdinal = (char)(uint8_t)(0x80 + w * locStep);
      memcpy(locBlock.myChannel, someStageKinds[j] == 2 ? "SPEC" : "COLR", 5);
      locBlock.myTextureSize[0] = locBlock.myTextureSize[1] = locBlock.myTextureSize[2] = 1.0f;
      locBlock.myClip = locClip.myIndex;
      locBlock.myTexCoordMapName.Format("UV Map %u", aNumber);
      locBlock.mySize = 0;
      aSurface.myBlocks.Add(locBlock);
      ++w;
    }
  }

  // The polygons of a triangle list: triangles, or in quad mode each two
  // triangles as one quad where they share an edge.
  void locAddPolygons(LwoLayer& aLayer, const KR_Mesh& aMesh, bool aQuadsFlag)
  {
    const int locCount = aMesh.myNumTotalIndices;
    const uint16_t* locIndices = aMesh.myIndices;
    aLayer.myPolygons.myQuadsFlag = aQuadsFlag;
    int i = 0;
    if (aQuadsFlag)
    {
      // Pairs go by position in the list: triangles 0 and 1, then 2 and 3. Neighbours that fall
      // into different pairs are not joined. With 15 indices two pairs are taken and the loop
      // below adds the last triangle from index 12.
      for (; i + 6 <= locCount; i += 6)
      {
        const uint32_t locPair[6] = {locIndices[i],     locIndices[i + 1], locIndices[i + 2],
                                     locIndices[i + 3], locIndices[i + 4], locIndices[i + 5]};
        aLayer.myPolygons.AddTrianglePair(locPair);
      }
    }
    for (; i + 3 <= locCount; i += 3)
      aLayer.myPolygons.AddTriangle(locIndices[i], locIndices[i + 1], locIndices[i + 2]);
  }
}

// Writes geometry only, without tags, surfaces or texture coordinates. Null entries and instances
// without a usable mesh are skipped; if nothing is left, a file without layers is still saved.
bool EDC_ModelExporters::ExportLWOs(const char* aFileName, EDC_ExportRep* const* someReps, unsigned int aCount)
{
  LwoObject locObject;
  for (unsigned int r = 0; r < aCount; ++r)
  {
    const EDC_ExportRep* locRep = someReps ? someReps[r] : nullptr;
    const KR_TemplateObject* locTemplate = locRep ? locRep->GetTemplateObject() : nullptr;
    const KR_Mesh* locMesh = nullptr;
    // Stops at the first bone that has a mesh; the meshes of later bones are not exported.
    for (int b = 0; locTemplate && b < locTemplate->GetNumBones() && !locMesh; ++b)
      locMesh = locTemplate->GetBone(b).myMesh;
    if (!locMesh)
      continue;
    if (locMesh->myNumTotalIndices % 3 != 0)
    {
      KC_ERROR(EDC_NOT_TRIANGLES_MESSAGE, locMesh->myName.GetString(), locMesh->mySourceFile.GetString());
      return false;
    }
    if (locMesh->myNumTotalIndices == 0 || !locMesh->myIndices)
      continue;

    KC_Matrix33 locOrientation;
    locRep->GetOrientation(locOrientation);
    const KC_Vector3f locPosition = locRep->GetPosition();
    // Taken from the layers made so far rather than from r, so skipped instances leave no gaps in
    // the numbers.
    const unsigned int locNumber = (unsigned int)locObject.myLayers.Count();
    LwoLayer& locLayer = locObject.AddLayer();
    locLayer.myNumber = (uint16_t)locNumber;
    locLayer.myName.Format("Object %u", locNumber);
    locAddPoints(locLayer, *locMesh, &locPosition, &locOrientation);
    locAddPolygons(locLayer, *locMesh, false);
  }
  if (!locCheckLayerCount(locObject, aFileName))
    return false;
  return locObject.Save(aFileName, true);
}

// One number n ties together the layer, tag, surface and UV map of a bone. It counts exported
// bones, not all bones: if bone 1 of three is hidden, bone 2 gets n = 1.
bool EDC_ModelExporters::ExportTemplateObjectLWO(const char* aFileName, KR_TemplateObject* aTemplate,
                                                 const int* someStageKinds, int aStageKindCount,
                                                 const KC_Vector3f* aPosition, const KC_Matrix33* anOrientation,
                                                 bool aQuadsFlag)
{
  if (!aTemplate)
  {
    KC_ERROR("Could not export %s: no model given", aFileName);
    return false;
  }
  LwoObject locObject;
  unsigned int n = 0;
  for (int b = 0; b < aTemplate->GetNumBones(); ++b)
  {
    const KR_TemplateBone& locBone = aTemplate->GetBone(b);
    KR_Mesh* locMesh = locBone.myMesh;
    if (!locMesh)
      continue;
    if (locMesh->myNumTotalIndices % 3 != 0)
    {
      KC_ERROR(EDC_NOT_TRIANGLES_MESSAGE, locMesh->myName.GetString(), aTemplate->myName.GetString());
      return false;
    }
    // Visibility is read from the first state alone, and a bone without states counts as hidden.
    if (locMesh->myNumTotalIndices == 0 || !locMesh->myIndices || locBone.myStates.Count() == 0 ||
        !locBone.myStates[0]->myVisible)
      continue;

    KC_String locTag;
    locTag.Format("Surface %u", n);
    // Added once per exported bone, so the tag stands at position n, the value its polygons carry
    // below.
    locObject.myTags.Add(locTag);

    LwoLayer& locLayer = locObject.AddLayer();
    locLayer.myNumber = (uint16_t)n;
    locLayer.myName.Format("Layer %u", n);
    locAddPoints(locLayer, *locMesh, aPosition, anOrientation);
    locAddPolygons(locLayer, *locMesh, aQuadsFlag);
    if (locBone.myDefaultTextures.Count() > 0)
      locAddTexCoords(locLayer, *locMesh, n);
    // Must follow locAddPolygons: in quad mode the number of polygons is known only after the
    // pairs are merged.
    locLayer.myPolygonTags.Reserve(locLayer.myPolygons.Count());
    for (int p = 0; p < locLayer.myPolygons.Count(); ++p)
      locLayer.myPolygonTags.Add(LwoPolygonTag{(uint32_t)p, (uint16_t)n});

    LwoSurface locSurface;
    // The surface has the same name as the tag, and that is how the polygons find it.
    locSurface.myName = locTag;
    locAddTextureBlocks(locObject, locSurface, locBone, n, someStageKinds, aStageKindCount);
    locObject.mySurfaces.Add(locSurface);
    ++n;
  }
  if (!locCheckLayerCount(locObject, aFileName))
    return false;
  // A file that cannot be opened is not logged here; the caller sees only false.
  return locObject.Save(aFileName, false);
}

// The map must hold HEIGHTMAP_SIZE * HEIGHTMAP_SIZE heights. The model and its meshes have fixed
// names, so the export is refused while one of them is in use.
bool EDC_ModelExporters::ExportHeightmapLWO(const char* aFileName, const unsigned short* someHeights)
{
  if (!someHeights)
  {
    KC_ERROR("Could not export %s: no height map given", aFileName);
    return false;
  }
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory("_LWOHeightmapTemplateObject_");
  if (!locTemplate)
  {
    KC_ERROR("Could not export %s: the height map's model is in use", aFileName);
    return false;
  }
  const int locTilePoints = TILE_POINTS;
  const int locTileCells = TILE_POINTS - 1;
  const int locNumVerts = locTilePoints * locTilePoints;
  const int locNumIndices = locTileCells * locTileCells * 6;
  for (int b = 0; b < TILES_PER_SIDE * TILES_PER_SIDE; ++b)
  {
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName.Format("Tile%d", b);
    KR_BoneState* locState = new KR_BoneState();
    // Needed because ExportTemplateObjectLWO skips bones without a visible first state.
    locState->myVisible = true;
    locBone->myStates.Add(locState);
    locTemplate->myBones.Add(locBone);

    KC_String locMeshName;
    locMeshName.Format("_LWOHeightmapMesh%u_", (unsigned int)b);
    KR_Mesh* locMesh = KR_Mesh::Create(locMeshName);
    if (!locMesh)
    {
      KC_ERROR("Could not export %s: the mesh %s is in use", aFileName, locMeshName.GetString());
      // Each exit after the model was created has to release it, or its fixed name could stay in
      // use for the next export.
      locTemplate->Release();
      return false;
    }
    locBone->myMesh = locMesh;

    const int c = b % TILES_PER_SIDE;
    const int r = b / TILES_PER_SIDE;
    float* locVerts = new float[size_t(locNumVerts) * 3];
    for (int i = 0; i < locTilePoints; ++i)
    {
      for (int j = 0; j < locTilePoints; ++j)
      {
        // Flips the map: z = 0 takes its last row. Adjacent tiles repeat their common border, as
        // the last point of one tile has the same row or column as the first of the next. The row
        // stays in range only while HEIGHTMAP_SIZE is at least locTileCells * TILES_PER_SIDE + 1.
        const int locRow = (HEIGHTMAP_SIZE - 1) - (locTileCells * r + i);
        const int locColumn = locTileCells * c + j;
        float* locVertex = locVerts + size_t(locTilePoints * i + j) * 3;
        locVertex[0] = float(locTileCells * c + j) * 3.0f;
        // 512 height steps make one unit, so a stored 768 becomes 1.5; grid points lie 3 units
        // apart.
        locVertex[1] = float(someHeights[locRow * HEIGHTMAP_SIZE + locColumn]) * (1.0f / 512.0f);
        locVertex[2] = float(locTileCells * r + i) * 3.0f;
      }
    }
    uint16_t* locIndices = new uint16_t[locNumIndices];
    int k = 0;
    for (int i = 0; i < locTileCells; ++i)
    {
      for (int j = 0; j < locTileCells; ++j)
      {
        const uint16_t f = uint16_t(locTilePoints * i + j);
        // Two triangles that share the diagonal from f to f + 66. The literals mean one row on
        // (65) and one row and one column on (66), which is right only for TILE_POINTS of 65; a
        // tile then has 4225 points, well within 16 bits.
        const uint16_t locCell[6] = {f, uint16_t(f + 66), uint16_t(f + 1), f, uint16_t(f + 65), uint16_t(f + 66)};
        memcpy(locIndices + k, locCell, sizeof(locCell));
        k += 6;
      }
    }
    uint8_t* locBytes = new uint8_t[size_t(locNumVerts) * 12];
    memcpy(locBytes, locVerts, size_t(locNumVerts) * 12);
    delete[] locVerts;
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ;
    locMesh->myVertexSize = 12;
    // Both arrays are handed over here and not deleted afterwards, unlike locVerts, which was only
    // the source of the copy. The 12 bytes per vertex are three floats.
    locMesh->SetGeometry(locBytes, locNumVerts, locIndices, locNumIndices, nullptr, 0);
  }
  // No stages, placement or quads: the points already lie where they belong, and each cell stays
  // two triangles.
  const bool locResult = ExportTemplateObjectLWO(aFileName, locTemplate, nullptr, 0, nullptr, nullptr, false);
  locTemplate->Release();
  return locResult;
}

// The template meshes and the surround height map they are shaped from: the
// height image scaled, the play area pasted mirrored in the centre and faded
// into its border, then every template vertex sampled from the result and
// the shared tile edges stitched.
#include "surroundeditor.h"

#include "edc_primitives.h"
#include "groundtexturegenerationtool.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_matrix33.h"
#include "kr_math.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
  enum
  {
    OPERATION_HEIGHTMAP = 41,
    REASON_IMAGE_LOAD = 84,
    REASON_BITMAP = 86,
    SOLUTION_FREE_MEMORY = 2,
  };
  constexpr int locSide = SurroundEditor::HEIGHTMAP_SIDE;
  constexpr int locTile = SurroundEditor::TILE_SAMPLES;
  constexpr float locSeamTolerance = 0.01f;

  // Keeps a row or column within 0..1538.
  int locClampIndex(int aValue)
  {
    return aValue < 0 ? 0 : (aValue > locSide - 1 ? locSide - 1 : aValue);
  }

  // The negated test also sends NaN to 0. The limits come before the cast because converting a
  // float outside the 16-bit range is undefined; what remains is truncated, so 1.9 becomes 1.
  uint16_t locToSample(float aValue)
  {
    if (!(aValue > 0.0f))
      return 0;
    return aValue >= 65535.0f ? 65535 : (uint16_t)aValue;
  }

  // The weight of one band sample and the map height it fades towards; false
  // for samples that keep their value (inside the block, past the corners'
  // radius).
  bool locBandWeight(int i, int j, int c, const uint16_t* aMap, float& aWeight, float& aTarget)
  {
    // i and j count from the corner of the window that encloses the band, c is the band's width,
    // and the pasted block covers c..d-1 in both directions.
    const int d = c + locTile;
    auto S = [aMap](int r, int k) { return (float)aMap[r * locTile + k]; };
    // A band of one sample has no fade: it takes the map's border heights.
    auto locRamp = [c](int aStep) { return c > 1 ? (float)aStep / (float)(c - 1) : 1.0f; };
    // The block splits the window into nine parts: the block itself, four side strips and four
    // corner squares.
    const bool locRowInside = i >= c && i < d;
    const bool locColumnInside = j >= c && j < d;
    if (locRowInside && locColumnInside)
      return false;
    if (locColumnInside)
    {
      // The target is the nearest border sample of the map. Columns are reversed as in PasteMap: j
      // = c meets map column 512 and j = d - 1 meets column 0.
      aTarget = i < c ? S(0, 512 - (j - c)) : S(512, 512 - (j - c));
      // The weight is the map's share, 1 right next to the block. With c = 4 the strip before the
      // block runs 0, 1/3, 2/3, 1 and the strip after it 1, 0.75, 0.5, 0.25.
      aWeight = i < c ? locRamp(i) : 1.0f - (float)(i - d) / (float)c;
      return true;
    }
    if (locRowInside)
    {
      // Rows are not mirrored, so i - c is the map row directly; the low side meets map column 512
      // because of the mirroring.
      aTarget = j < c ? S(i - c, 512) : S(i - c, 0);
      aWeight = j < c ? locRamp(j) : 1.0f - (float)(j - d) / (float)c;
      return true;
    }
    // Corner squares fade radially from the block's nearest corner.
    const int a = i < c ? c - 1 - i : i - d;
    // a and b are the steps away from the block, 0 for the sample touching its corner.
    const int b = j < c ? c - 1 - j : j - d;
    // With c = 4, a = b = 2 gives sqrt(8), truncated to 2, and a weight of 1 - 2/3 = 1/3. At a = b
    // = 3 the distance truncates to 4 and the sample keeps its own height, which rounds the band's
    // corners.
    const int g = (int)std::sqrt((float)(a * a + b * b));
    if (g >= c)
      return false;
    aTarget = S(i < c ? 0 : 512, j < c ? 512 : 0);
    // A band of one sample would divide by zero here, so it takes the full map height.
    aWeight = c > 1 ? 1.0f - (float)g / (float)(c - 1) : 1.0f;
    return true;
  }

  // The first float of vertex anIndex: its position.
  float* locVertexAt(uint8_t* someVerts, const KR_Mesh& aMesh, int anIndex)
  {
    return reinterpret_cast<float*>(someVerts + (size_t)anIndex * (size_t)aMesh.myVertexSize);
  }
}

// The modifier acts in place on the raw samples: at 2, a sample of 40000 would be 80000 and is
// held at 65535.
void SurroundEditor::ApplyHeightModifier(uint16_t* someSamples, int aCount, float aModifier)
{
  if (aModifier == 1.0f)
    return;
  for (int i = 0; i < aCount; ++i)
    someSamples[i] = locToSample((float)someSamples[i] * aModifier);
}

// Map sample (r, k) lands at row 513 + r, column 1025 - k, so (0, 0) goes to (513, 1025) and (0,
// 512) to (513, 513).
void SurroundEditor::PasteMap(uint16_t* aSurround, const uint16_t* aMap)
{
  for (int r = 0; r < locTile; ++r)
    for (int k = 0; k < locTile; ++k)
      aSurround[(size_t)(locTile + r) * locSide + locTile + (locTile - 1 - k)] = aMap[r * locTile + k];
}

void SurroundEditor::BlendTransitionBand(uint16_t* aSurround, const uint16_t* aMap, float aLength)
{
  // Truncation decides the width: 0.01 x 513 = 5.13 gives a band of 5 samples, and lengths under
  // 1/513 give none. A length of 1 gives c = 513, whose window of 513 + 2 x 513 = 1539 samples
  // fills the whole map and is the widest that fits.
  const int c = (int)(aLength * (float)locTile);
  if (c <= 0)
    return;
  const int locFirst = locTile - c;
  const int locWidth = locTile + 2 * c;
  for (int i = 0; i < locWidth; ++i)
  {
    uint16_t* locRow = aSurround + (size_t)(locFirst + i) * locSide + locFirst;
    for (int j = 0; j < locWidth; ++j)
    {
      float t = 0.0f;
      float m = 0.0f;
      // Each sample is blended from its own old value and from aMap, never from a neighbour, so
      // the order of the loops does not matter.
      if (locBandWeight(i, j, c, aMap, t, m))
        locRow[j] = locToSample((1.0f - t) * (float)locRow[j] + t * m);
    }
  }
}

// For slot 0 at x = -1536, z = 1536 both bases are 2 x 513 = 1026. A vertex at x = 0 reads column
// 1026 + 512 = 1538 and one at x = 1536 reads column 1026, since columns run against x. THIRD lies
// slightly above 1/3, so multiples of 3 do not truncate to the sample below. The slot's y plays no
// part.
float SurroundEditor::SampleVertexHeight(const uint16_t* aHeightMap, const KC_Vector3f& aSlotPosition, float anX,
                                         float aZ)
{
  const int locColumnBase = (int)((1.0f - aSlotPosition.x / TILE_SIZE) * (float)locTile);
  const int locRowBase = (int)(aSlotPosition.z / TILE_SIZE + 1.0f) * locTile;
  const int locColumn = locClampIndex((int)((float)locColumnBase + (TILE_SIZE - anX) * THIRD));
  const int locRow = locClampIndex((int)((float)locRowBase + aZ * THIRD));
  return (float)aHeightMap[(size_t)locRow * locSide + locColumn] / (float)HEIGHT_SCALE;
}

// Every tile has 513 samples of its own, so two tiles meeting at one world edge read neighbouring
// columns or rows there. Slot 0 reads column 1026 at x = 1536 while slot 1 reads 1025 at its x =
// 0; the table gives slot 0 the neighbour's 1025. Edges towards the play area and on the outside
// are not rewritten, which is why slot 2 has no entry.
bool SurroundEditor::GetSeamSample(int aSlot, int anEdge, int aK, int& aRowOut, int& aColumnOut)
{
  if (aK < 0 || aK >= locTile)
    return false;
  // Per slot: the source of its x = 1536 edge and of its z = 1536 edge as
  // {row base, row step, column base, column step}; all zero: not rewritten.
  static const int locSources[NUM_SLOTS][2][4] = {
    {{1026, 1, 1025, 0}, {0, 0, 0, 0}},    // 0
    {{1026, 1, 512, 0}, {0, 0, 0, 0}},     // 1
    {{0, 0, 0, 0}, {0, 0, 0, 0}},          // 2
    {{0, 0, 0, 0}, {1026, 0, 1538, -1}},   // 3
    {{0, 0, 0, 0}, {1026, 0, 512, -1}},    // 4
    {{0, 1, 1025, 0}, {513, 0, 1538, -1}}, // 5
    {{0, 1, 512, 0}, {0, 0, 0, 0}},        // 6
    {{0, 0, 0, 0}, {513, 0, 512, -1}},     // 7
  };
  if (aSlot < 0 || aSlot >= NUM_SLOTS || anEdge < 0 || anEdge > 1)
    return false;
  const int* s = locSources[aSlot][anEdge];
  if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0)
    return false;
  // aK counts 3-unit steps along the edge. Slot 3's edge z = 1536 at aK = 100 reads row 1026,
  // column 1538 - 100 = 1438, the sample slot 0 uses at its z = 0.
  aRowOut = s[0] + s[1] * aK;
  aColumnOut = s[2] + s[3] * aK;
  return true;
}

// The caller owns the returned image. No member is changed, so a failure leaves the current height
// map as it was.
KC_Image* SurroundEditor::BuildHeightMap()
{
  const KC_String locFile = GetMetadataText("mySurrMeshFile");
  if (locFile == VelmType::ourEmptyValueText)
    return nullptr;
  KC_Image* locImage = KC_Image::Load(locFile, 16, locSide, locSide);
  // The size must match exactly, because the steps below and the copy in UpdateSurroundMeshes
  // assume 1539 x 1539 samples.
  if (!locImage || locImage->GetWidth() != (unsigned)locSide || locImage->GetHeight() != (unsigned)locSide)
  {
    delete locImage;
    KC_ERROR("Failed to load the surround height image %s", locFile.GetString());
    ZavedAddError(0, OPERATION_HEIGHTMAP, REASON_IMAGE_LOAD, SOLUTION_FREE_MEMORY, locFile, true);
    return nullptr;
  }
  uint16_t* locSamples = reinterpret_cast<uint16_t*>(locImage->GetData());
  // Scaling comes before the paste; the other way round the modifier would also change the play
  // area's heights.
  ApplyHeightModifier(locSamples, locSide * locSide, GetMetadataFloat("mySurrMeshHeightModifier", 1.0f));
  // Without map heights the image keeps its own centre and gets no transition band.
  const uint16_t* locMap = myWorld ? myWorld->GetHeightSamples() : nullptr;
  if (locMap)
  {
    PasteMap(locSamples, locMap);
    BlendTransitionBand(locSamples, locMap, GetMetadataFloat("mySurrMeshTransitionLength", 0.0f));
  }
  return locImage;
}

KC_Image* SurroundEditor::GetHeightMapImage() const
{
  KC_Image* locImage = KC_Image::CreateImage(16, locSide, locSide, myHeightMap);
  if (!locImage)
  {
    KC_ERROR("No memory for a %d x %d image of the surround heights", locSide, locSide);
    ZavedAddError(0, OPERATION_HEIGHTMAP, REASON_BITMAP, SOLUTION_FREE_MEMORY, nullptr, true);
  }
  return locImage;
}

// Both receivers get the address of the member array, which the destructor later takes back.
void SurroundEditor::PublishHeightMap()
{
  EDC_SetSurroundHeightmap(myHeightMap);
  if (ZavedMaskMaker* locMaskMaker = ZavedMaskMaker::GetInstance())
    locMaskMaker->SetSurroundHeights(myHeightMap, locSide);
}

// The new meshes still have their template shape; the heights are applied by ReshapeTemplateMesh.
// After a failure the slots from the failing one on are null.
bool SurroundEditor::CreateTemplateMeshes()
{
  DeleteTemplateMeshes();
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    const KC_String locFile = VelmType::StripQuotes(ZavedConfig::GetZavedPath(GetTemplateMember(locSlot)));
    SY3D_Rep* locMesh = myWorld && !locFile.IsEmpty()
                          ? myWorld->CreateSurroundMesh(locFile, GetSlotPosition(locSlot, myMeshHeight),
                                                        KC_Matrix33::Identity())
                          : nullptr;
    if (!locMesh)
    {
      KC_ERROR("Failed to create surround mesh: %s", locFile.GetString());
      return false;
    }
    myTemplateMeshes[locSlot] = locMesh;
  }
  // Freshly created meshes carry no reduction, so the next update need not create them again.
  myLodsBuiltFlag = false;
  return true;
}

void SurroundEditor::HideTemplateMeshes()
{
  for (SY3D_Rep* locMesh : myTemplateMeshes)
    if (locMesh)
      locMesh->Hide();
}

// The checks go from cheap to costly: no height image hides the templates and counts as success in
// either mode, imported mode stops next, and only template mode rebuilds the height map.
bool SurroundEditor::UpdateSurroundMeshes(bool aStitchFlag)
{
  if (ZavedFacade* locFacade = ZavedFacade::GetInstance())
    if (GroundTextureGenerationTool* locTool = locFacade->GetGroundTextureGenerationTool())
      locTool->SetHeightmapMeshDirty(true, true);
  if (GetMetadataText("mySurrMeshFile") == VelmType::ourEmptyValueText)
  {
    HideTemplateMeshes();
    return true;
  }
  if (myImportedFlag)
    return true;
  KC_Image* locImage = BuildHeightMap();
  if (!locImage)
    return false;
  // The sizes agree because BuildHeightMap rejects an image of other dimensions.
  memcpy(myHeightMap, locImage->GetData(), sizeof(myHeightMap));
  delete locImage;
  PublishHeightMap();
  // Reduced meshes are replaced by full template grids, so that the new heights are sampled at
  // every grid vertex.
  if (myLodsBuiltFlag && !CreateTemplateMeshes())
    return false;
  bool locOk = true;
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    // The call stands before && so that the remaining slots are still reshaped after one has
    // failed.
    locOk = ReshapeTemplateMesh(locSlot, aStitchFlag) && locOk;
    // Meshes hidden while there was no height image show again.
    if (myTemplateMeshes[locSlot])
      myTemplateMeshes[locSlot]->Show(false);
  }
  return locOk;
}

bool SurroundEditor::ReshapeTemplateMesh(int aSlot, bool aStitchFlag)
{
  SY3D_Rep* locRep = myTemplateMeshes[aSlot];
  KR_TemplateObject* locTemplate =
    locRep && locRep->myMainObject ? locRep->myMainObject->GetTemplate() : nullptr;
  KR_Mesh* locMesh = locTemplate && locTemplate->GetNumBones() > 0 ? locTemplate->GetBone(0).myMesh : nullptr;
  if (!locMesh)
  {
    KC_ERROR("Surround mesh %d has no mesh in its first bone", aSlot);
    return false;
  }
  // Held until the method returns, covering the release, the rewriting of the vertices and the new
  // placement.
  KR_RenderLock locLock;
  // Remembers whether the mesh was in a buffer, so that a mesh that was not placed before is not
  // placed by the reshaping.
  const bool locPlaced = locMesh->myMeshBuffer != nullptr;
  if (locPlaced)
    locMesh->ReleaseBuffers();
  uint8_t* locVerts = locMesh->GetVerts();
  if (!locVerts || !KR_Vertex::HasPosition(locMesh->myVertexFormat))
  {
    KC_ERROR("Surround mesh %d has no vertex positions to shape", aSlot);
    return false;
  }
  const KC_Vector3f locPosition = GetSlotPosition(aSlot, myMeshHeight);
  for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
  {
    float* p = locVertexAt(locVerts, *locMesh, v);
    // Only y is replaced; x and z are the template's grid and select the sample.
    p[1] = SampleVertexHeight(myHeightMap, locPosition, p[0], p[2]);
  }
  // Stitching overwrites sampled heights, so it follows the loop above and precedes the normals,
  // which must see the final positions.
  if (aStitchFlag)
    StitchSeams(aSlot, *locMesh);
  RecomputeNormals(*locMesh);
  // Placing the mesh again lays out its buffer group with the new vertices.
  if (locPlaced && !locMesh->Prepare())
  {
    KC_ERROR("Cannot place surround mesh %d again", aSlot);
    return false;
  }
  return true;
}

void SurroundEditor::StitchSeams(int aSlot, KR_Mesh& aMesh) const
{
  uint8_t* locVerts = aMesh.GetVerts();
  for (int locEdge = 0; locEdge < 2 && locVerts; ++locEdge)
  {
    int r = 0;
    int c = 0;
    // Step 0 is used only to ask whether this edge is rewritten at all; r and c are filled again
    // for each vertex below.
    if (!GetSeamSample(aSlot, locEdge, 0, r, c))
      continue;
    // Along the edge x = 1536 the seam runs in z, along z = 1536 in x; the
    // first vertex at each step is rewritten.
    std::vector<bool> locDone(locTile, false);
    for (int v = 0; v < aMesh.myNumTotalVerts; ++v)
    {
      float* p = locVertexAt(locVerts, aMesh, v);
      const float locAcross = locEdge == 0 ? p[0] : p[2];
      const float locAlong = locEdge == 0 ? p[2] : p[0];
      if (std::fabs(locAcross - TILE_SIZE) > locSeamTolerance)
        continue;
      // Template vertices are expected every 3 units, so 1536 gives k = 512, the last step. In
      // slot 0 a vertex at x = 1536, z = 300 has k = 100 and takes row 1126, column 1025. Vertices
      // off the 3-unit steps keep their sampled height.
      const int k = (int)std::lround(locAlong / 3.0f);
      if (k < 0 || k >= locTile || locDone[k] || std::fabs(locAlong - 3.0f * (float)k) > locSeamTolerance)
        continue;
      locDone[k] = true;
      GetSeamSample(aSlot, locEdge, k, r, c);
      // Slot 5 has both edges rewritten, so its corner at x = z = 1536 is written twice and the
      // second edge decides: row 513, column 1026.
      p[1] = (float)myHeightMap[(size_t)r * locSide + c] / (float)HEIGHT_SCALE;
    }
  }
}

// Sums the face normals at each vertex and scales the sum to length 1. Sums are kept per vertex
// index, so separate vertices at one position, and the edges of neighbouring tiles, do not share
// normals.
void SurroundEditor::RecomputeNormals(KR_Mesh& aMesh)
{
  const int locNormal = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aMesh.myVertexFormat);
  uint8_t* locVerts = aMesh.GetVerts();
  // A format without normals is no error; the mesh simply keeps none.
  if (locNormal < 0 || !locVerts || !aMesh.myIndices)
    return;
  std::vector<KC_Vector3f> locSums((size_t)aMesh.myNumTotalVerts, KC_Vector3f(0.0f, 0.0f, 0.0f));
  auto locPoint = [&](int anIndex) {
    const float* p = locVertexAt(locVerts, aMesh, anIndex);
    return KC_Vector3f(p[0], p[1], p[2]);
  };
  // The indices are read as a plain triangle list; one or two left over at the end are ignored.
  for (int t = 0; t + 2 < aMesh.myNumTotalIndices; t += 3)
  {
    const int a = aMesh.myIndices[t];
    const int b = aMesh.myIndices[t + 1];
    const int c = aMesh.myIndices[t + 2];
    // Skips triangles that point past the vertex array, which would otherwise read and add outside
    // it.
    if (a >= aMesh.myNumTotalVerts || b >= aMesh.myNumTotalVerts || c >= aMesh.myNumTotalVerts)
      continue;
    KC_Vector3f locNormalOfFace;
    KR_MathUtil::GetTriangleNormal(locNormalOfFace, locPoint(a), locPoint(b), locPoint(c));
    locSums[(size_t)a] += locNormalOfFace;
    locSums[(size_t)b] += locNormalOfFace;
    locSums[(size_t)c] += locNormalOfFace;
  }
  for (int v = 0; v < aMesh.myNumTotalVerts; ++v)
  {
    KC_Vector3f& n = locSums[(size_t)v];
    const float locLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A vertex without triangles, or whose normals cancel out, has length 0 and is written as a
    // zero normal instead of being divided by zero.
    if (locLength > 0.0f)
      n = KC_Vector3f(n.x / locLength, n.y / locLength, n.z / locLength);
    float* locOut = reinterpret_cast<float*>(locVerts + (size_t)v * (size_t)aMesh.myVertexSize + locNormal);
    locOut[0] = n.x;
    locOut[1] = n.y;
    locOut[2] = n.z;
  }
}

bool SurroundEditor::SetSurroundMeshFile(const char* aPath)
{
  const KC_String locPrevious = GetMetadataText("mySurrMeshFile");
  // A null or empty path is stored as the empty value text, so the update then hides the templates
  // and succeeds.
  if (!SetMetadataText("mySurrMeshFile", aPath && aPath[0] ? aPath : VelmType::ourEmptyValueText))
    return false;
  if (UpdateSurroundMeshes(true))
    return true;
  // Puts back the metadata text only, without another update. In imported mode this point is not
  // reached, since the update succeeds there without opening the image.
  SetMetadataText("mySurrMeshFile", locPrevious);
  return false;
}

bool SurroundEditor::SetTransitionLength(float aLength)
{
  // The upper limit keeps the band within the tiles: at 1 it is 513 samples wide, exactly one tile
  // on each side.
  const float locLength = aLength < 0.0f ? 0.0f : (aLength > 1.0f ? 1.0f : aLength);
  KC_String locText;
  // Nine significant digits are enough to read the same float back from the text.
  locText.Format("%.9g", locLength);
  SetMetadataText("mySurrMeshTransitionLength", locText);
  return UpdateSurroundMeshes(true);
}

bool SurroundEditor::SetHeightModifier(float aModifier)
{
  // At 0 the image is flattened to height 0, yet the play area keeps its heights because it is
  // pasted afterwards. At 10, samples from 6554 up reach the limit of 65535, a world height of
  // about 128.
  const float locModifier = aModifier < 0.0f ? 0.0f : (aModifier > 10.0f ? 10.0f : aModifier);
  KC_String locText;
  locText.Format("%.9g", locModifier);
  SetMetadataText("mySurrMeshHeightModifier", locText);
  return UpdateSurroundMeshes(true);
}

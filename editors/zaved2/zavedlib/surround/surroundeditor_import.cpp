// Surround meshes imported from model files, and their height maps: loaded
// from the slot's saved file, or traced from the mesh by vertical rays.
#include "surroundeditor.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_matrix33.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "surroundeditor_parts.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
  // Problem codes of an import.
  enum
  {
    // The three prefixes are the operation, reason and solution arguments of ZavedAddError and
    // ZavedAddWarning, in that order. The numbers are passed on as they are, so they must not be
    // renumbered here alone.
    OP_IMPORT = 39,
    R_GENERIC = 1,
    R_OUT_OF_MEMORY = 2,
    R_COPY = 44,
    R_SAVE_FILE = 46,
    R_TRACE = 79,
    R_NO_HEIGHTMAP_BONE = 81,
    S_BATCH = 1,
    S_MEMORY = 2,
    S_DISK = 4,
    S_CHECK_MESH = 15,
    S_ONE_HEIGHTMAP_BONE = 17,
  };

  const int locSide = SurroundEditor::TILE_SAMPLES;
  // Rays start this high above the mesh's ground and end at its ground.
  const float locRayTop = 300.0f;

  // Row and column of the tile's first sample in the surround height map.
  int locFirstRow(const KC_Vector3f& aSlotPosition)
  {
    // The row grows with z: a slot at z = -TILE_SIZE starts at row 0 and a slot at z = 0 starts at
    // row locSide.
    return int((aSlotPosition.z / SurroundEditor::TILE_SIZE + 1.0f) * float(locSide));
  }

  // Columns run against x, unlike rows with z: a slot at x = TILE_SIZE starts at column 0, one at
  // x = 0 at column locSide and one at x = -TILE_SIZE at column 2 * locSide.
  int locFirstColumn(const KC_Vector3f& aSlotPosition)
  {
    return int((1.0f - aSlotPosition.x / SurroundEditor::TILE_SIZE) * float(locSide));
  }

  // Scales a height to 16 bits and drops the fraction: a scaled 12.9 becomes 12, -4 becomes 0 and
  // 70000 becomes 65535. The range is tested before the cast because converting a float outside
  // the range of uint16_t is undefined.
  uint16_t locToSample(float aHeight)
  {
    const float locValue = aHeight * float(SurroundEditor::HEIGHT_SCALE);
    // Heights above the sample range are kept at its top, not wrapped; a
    // hit that is not a number is no height.
    return !(locValue > 0.0f) ? 0 : locValue >= 65535.0f ? 65535 : uint16_t(locValue);
  }

  // Vertical rays against one triangle list. The triangles are sorted into
  // square buckets of samples by the boxes they cover on the ground, in
  // their own order, so that every ray tests the triangles it can meet in
  // the order of the whole list and gives the same hit as the whole list.
  class VerticalRayTracer
  {
  public:
    // The division rounds up, so that a tile whose side is no multiple of BUCKET still has a
    // bucket for its last samples.
    enum { BUCKET = 16, BUCKETS = (SurroundEditor::TILE_SAMPLES + BUCKET - 1) / BUCKET };

    // The tracer keeps the pointer to the vertices, which must outlive it, but copies the indices
    // into its buckets. A trailing group of fewer than three indices is ignored.
    VerticalRayTracer(const uint8_t* someVertices, int aStride, int aNumVertices, const uint16_t* someIndices,
                      int anIndexCount)
      : myVertices(someVertices), myStride(aStride), myBuckets(BUCKETS * BUCKETS)
    {
      for (int t = 0; t + 2 < anIndexCount; t += 3)
      {
        // One index past the vertices drops the whole triangle, since Position does no bounds
        // check of its own.
        if (someIndices[t] >= aNumVertices || someIndices[t + 1] >= aNumVertices || someIndices[t + 2] >= aNumVertices)
          continue;
        // The box covers x and z only, because a vertical ray meets a triangle or misses it
        // whatever the heights of its corners.
        float locMin[2] = {1e30f, 1e30f}, locMax[2] = {-1e30f, -1e30f};
        for (int c = 0; c < 3; ++c)
        {
          const float* p = Position(someIndices[t + c]);
          locMin[0] = std::min(locMin[0], p[0]), locMax[0] = std::max(locMax[0], p[0]);
          locMin[1] = std::min(locMin[1], p[2]), locMax[1] = std::max(locMax[1], p[2]);
        }
        AddTriangle(someIndices + t, locMin, locMax);
      }
    }

    // The highest hit of the ray down through the sample (row, column).
    bool Cast(int aRow, int aColumn, KC_Vector3f& aHitOut) const
    {
      // The bucket comes from the sample numbers while the ray uses mesh units, 3 to a sample: row
      // 20, column 35 looks in bucket row 1, column 2 and casts at x = 105, z = 60. The row and
      // column must lie inside the tile, as they are not checked.
      const std::vector<uint16_t>& locBucket = myBuckets[(aRow / BUCKET) * BUCKETS + aColumn / BUCKET];
      if (locBucket.empty())
        return false;
      const float x = float(aColumn) * 3.0f, z = float(aRow) * 3.0f;
      KC_Vector3f locNormal;
      // The ray is in the mesh's own space, without the slot's position, which TraceRays adds when
      // it places the hit in the surround height map. The normal is required by the call and then
      // dropped.
      return KR_MathUtil::LineVsTriangleList(KC_Vector3f(x, locRayTop, z), KC_Vector3f(x, 0.0f, z), myVertices,
                                             myStride, locBucket.data(), int(locBucket.size()), nullptr, false,
                                             aHitOut, locNormal);
    }

  private:
    const float* Position(int anIndex) const
    {
      return reinterpret_cast<const float*>(myVertices + size_t(anIndex) * size_t(myStride));
    }

    static int BucketOf(float aCoordinate, bool anUpperFlag)
    {
      // A margin of a tenth of a sample keeps rays on a box's edge inside it.
      const float locSample = (aCoordinate + (anUpperFlag ? 0.3f : -0.3f)) / 3.0f;
      // With 48 units to a bucket, a box from x = 48.1 to x = 100 gives samples 15.9 and 33.4, so
      // buckets 0 to 2. Bucket 0 is included only through the margin, which costs a few needless
      // tests but loses no hit.
      const int locBucket = locSample <= 0.0f ? 0 : int(locSample) / BUCKET;
      return std::min(locBucket, int(BUCKETS) - 1);
    }

    void AddTriangle(const uint16_t* someCorners, const float (&aMin)[2], const float (&aMax)[2])
    {
      // BucketOf moves coordinates outside the tile to the edge buckets, so without this test
      // far-off triangles would pile up there and slow down the rays along the edge.
      if (!(aMax[0] >= -1.0f && aMax[1] >= -1.0f && aMin[0] <= 1537.0f && aMin[1] <= 1537.0f))
        return;
      // A triangle is appended to each bucket its box touches, as three indices in a row.
      // Appending is what keeps the list's order within a bucket, and the z-major index must match
      // the one in Cast.
      for (int bz = BucketOf(aMin[1], false); bz <= BucketOf(aMax[1], true); ++bz)
        for (int bx = BucketOf(aMin[0], false); bx <= BucketOf(aMax[0], true); ++bx)
          myBuckets[bz * BUCKETS + bx].insert(myBuckets[bz * BUCKETS + bx].end(), someCorners, someCorners + 3);
    }

    const uint8_t* myVertices;
    int myStride;
    std::vector<std::vector<uint16_t>> myBuckets;
  };

  // Each call needs a matching locStopProgress. The dispatcher is started even when there is no
  // progress object to set up.
  void locStartProgress(EDC_IProgress* aProgress)
  {
    if (GuiDispatcher* locDispatcher = SurroundDispatcher())
      locDispatcher->StartProgress();
    if (!aProgress)
      return;
    // Both ranges are the number of sample rows. TraceRays steps only the subtask, once a row, and
    // locStopProgress then moves the task straight to its end.
    aProgress->SetTaskRange(locSide);
    aProgress->SetTaskText("Importing surround mesh...");
    aProgress->SetSubTaskRange(locSide);
    aProgress->SetSubTaskText("Generating surround mesh heightmap...");
  }

  void locStopProgress(EDC_IProgress* aProgress)
  {
    if (aProgress)
      aProgress->SetTaskPos(locSide);
    if (GuiDispatcher* locDispatcher = SurroundDispatcher())
      locDispatcher->StopProgress();
  }

  // Logs aLog when there is one, then raises the problem with aText, which may be null. The log
  // text goes through "%s" so that a percent sign in a file name is not read as a format.
  void locError(int aReason, int aSolution, const char* aLog, const char* aText = nullptr)
  {
    if (aLog)
      KC_ERROR("%s", aLog);
    ZavedAddError(0, OP_IMPORT, aReason, aSolution, aText, true);
  }

  // A folder that is not known is an empty string, which SurroundIsInsideFolder refuses, so with
  // neither folder known no file is accepted.
  bool locIsMapFile(ZavedWorld* aWorld, const char* aPath)
  {
    return SurroundIsInsideFolder(aPath, SurroundMapFolder(aWorld)) ||
           SurroundIsInsideFolder(aPath, SurroundContentFolder());
  }

  // The element of aList whose member aMember has the text aValue; null when none.
  VelmType* locFindElement(VelmType* aList, const char* aMember, const char* aValue)
  {
    // The first match wins if several elements carry the same value. Null elements are passed
    // over, and an element without the member reads as empty text.
    for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
    {
      VelmType* locElement = aList->GetMember(i);
      if (locElement && SurroundMemberText(locElement, aMember) == aValue)
        return locElement;
    }
    return nullptr;
  }
}

// Looks only at the first name of the first default texture of each bone, ignoring case, and
// returns the first bone whose name contains "surrmeshtexture". Returns -1 when there is none or
// when the mesh has no template.
int SurroundEditor::FindHeightMapBone(SY3D_Rep* aMesh)
{
  KR_TemplateObject* locTemplate = aMesh && aMesh->myMainObject ? aMesh->myMainObject->GetTemplate() : nullptr;
  for (int b = 0; locTemplate && b < locTemplate->GetNumBones(); ++b)
  {
    const KR_TemplateBone& locBone = locTemplate->GetBone(b);
    if (locBone.myDefaultTextures.Count() == 0 || locBone.myDefaultTextures[0].myNames.Count() == 0)
      continue;
    KC_String locName = locBone.myDefaultTextures[0].myNames[0];
    locName.MakeLower();
    if (strstr(locName.GetString(), "surrmeshtexture"))
      return b;
  }
  return -1;
}

// Replaces the slot's imported mesh, fills the slot's part of the surround height map from the
// saved file or by tracing, and switches the surround to imported mode. aHeightMapFile may be
// null, empty or "<empty>" to ask for a trace. On false, the problem has been logged.
bool SurroundEditor::ImportSurroundMesh(const char* aPath, int aSlot, bool aCopyFlag, const char* aHeightMapFile,
                                        int aBone)
{
  if (ZavedProblemHandler* locProblems = ZavedProblemHandler::GetInstance())
    locProblems->ClearCapturedMessages();
  if (aSlot < 0 || aSlot >= NUM_SLOTS || !aPath || !aPath[0] || !myWorld)
  {
    KC_ERROR("Cannot import surround mesh '%s' into slot %d", aPath ? aPath : "", aSlot);
    return false;
  }
  const KC_Vector3f locPosition = GetSlotPosition(aSlot, myMeshHeight);
  // The old mesh goes before the new one is copied or created, so a failure in either step leaves
  // the slot without its former mesh.
  if (myImportedSlots[aSlot].myMesh)
    ResetImportedSlot(aSlot);
  KC_String locMeshPath(aPath);
  if (aCopyFlag)
  {
    // A path that already names the content folder's file is not copied onto itself. The
    // comparison ignores case.
    const KC_String locCopy = SurroundFileInFolder(SurroundContentFolder(), aPath, false);
    if (KC_StrCmpNoCase(locCopy, aPath) != 0 && !KF_File::Copy(aPath, locCopy))
    {
      KC_String locText;
      locText.Format("Failed to copy surround mesh krb: %s to tool cache.", aPath);
      KC_ERROR("%s", locText.GetString());
      ZavedAddWarning(0, OP_IMPORT, R_COPY, S_DISK, locText);
      return false;
    }
    locMeshPath = locCopy;
  }
  SY3D_Rep* locMesh = myWorld->CreateSurroundMesh(locMeshPath, locPosition, KC_Matrix33::Identity());
  if (!locMesh)
  {
    KC_String locText;
    locText.Format("Failed to create surround mesh from KRB: %s", locMeshPath.GetString());
    locError(R_GENERIC, S_CHECK_MESH, locText);
    return false;
  }
  // Only the change from template to imported surround clears the whole height map. Later imports
  // must keep the heights of the other slots, so they write just their own tile.
  const bool locFirstImport = !myImportedFlag;
  if (locFirstImport)
    memset(myHeightMap, 0, sizeof(myHeightMap));
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  // The slot takes the mesh before its heights are made, because TraceImportedHeightMap reads it
  // from the slot and ResetImportedSlot must find it there after a failure.
  locSlot.myMesh = locMesh;
  locSlot.myMeshPath = locMeshPath;
  const bool locReload = !SurroundIsUnset(aHeightMapFile);
  // A saved height map without its bone number takes the bone the trace
  // would have found.
  const int locBone = aBone >= 0 || !locReload ? aBone : FindHeightMapBone(locMesh);
  // A saved file is loaded only when a bone is known too. With a file, aBone = -1 and the marked
  // texture on bone 4, the file is loaded for bone 4; with no file the mesh is traced, and a bone
  // passed in is searched for anew. A file that fails to load is not replaced by a trace.
  const bool locOk = locReload && locBone >= 0 ? LoadImportedHeightMap(aSlot, aHeightMapFile, locPosition)
                                               : TraceImportedHeightMap(aSlot, -1, locPosition);
  if (!locOk)
  {
    // A failed import leaves the slot empty, and a failed first import the
    // template surround as it was.
    ResetImportedSlot(aSlot);
    if (locFirstImport)
      UpdateSurroundMeshes(true);
    return false;
  }
  // LoadImportedHeightMap does not learn the bone, so it is stored here; a trace stores its own.
  if (locReload && locBone >= 0)
    locSlot.myHeightMapBone = locBone;
  // The mode is switched last, when the slot has both mesh and heights, because SetImportedMode
  // shows the mesh and rebuilds the surround.
  PublishHeightMap();
  SetImportedMode(true);
  return true;
}

// Accepts only a 16-bit image of exactly locSide by locSide samples, since the copy below reads
// that many without further checks. Nothing in the slot or the height map changes when the image
// is refused.
bool SurroundEditor::LoadImportedHeightMap(int aSlot, const char* aFile, const KC_Vector3f& aSlotPosition)
{
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(aFile, 16, locSide, locSide));
  if (!locImage || locImage->GetWidth() != unsigned(locSide) || locImage->GetHeight() != unsigned(locSide) ||
      locImage->GetBitDepth() != 16)
  {
    KC_String locText;
    locText.Format("Cannot load the surround mesh heightmap %s", aFile);
    locError(R_OUT_OF_MEMORY, S_MEMORY, "Failed to allocate memory for imported surround mesh heightmap.", locText);
    return false;
  }
  const uint16_t* locSamples = reinterpret_cast<const uint16_t*>(locImage->GetData());
  const int locRow = locFirstRow(aSlotPosition), locColumn = locFirstColumn(aSlotPosition);
  // Rows are copied in order but columns are mirrored, because the map's columns grow as x falls
  // while the file's samples grow with x. TraceRays mirrors its hits in the same way.
  for (int r = 0; r < locSide; ++r)
    for (int x = 0; x < locSide; ++x)
      myHeightMap[(locRow + r) * HEIGHTMAP_SIDE + locColumn + 512 - x] = locSamples[r * locSide + x];
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  locSlot.myHeightMapPath = aFile;
  // The heights have just come from this file, so there is nothing to save or to copy.
  locSlot.myMustSaveFlag = locSlot.myTextureChangedFlag = locSlot.myDetailChangedFlag = false;
  locSlot.myHeightMapMustBeCopiedFlag = false;
  return true;
}

// Finds the height map's bone, casts the rays and saves the result under the slot's own name. A
// negative aBone means that the bone is searched for. The slot's fields are set before the save,
// so a caller that gets false has to reset the slot, as ImportSurroundMesh does.
bool SurroundEditor::TraceImportedHeightMap(int aSlot, int aBone, const KC_Vector3f& aSlotPosition)
{
  if (!SurroundIsMapLoaded())
  {
    locError(R_TRACE, S_BATCH, "Failed to generate surround heightmap: no map is loaded",
             "Operation not allowed on batch");
    return false;
  }
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  const int locBone = aBone >= 0 ? aBone : FindHeightMapBone(locSlot.myMesh);
  KR_TemplateBone* locSource = SurroundGetBone(locSlot.myMesh, locBone);
  if (!locSource)
  {
    locError(R_NO_HEIGHTMAP_BONE, S_ONE_HEIGHTMAP_BONE, "Failed to find surround mesh heightmap bone");
    return false;
  }
  // The trailing parentheses zero the samples, which TraceRays relies on for rays that hit
  // nothing. The nothrow form returns null on failure, which the test below needs.
  std::unique_ptr<uint16_t[]> locSamples(new (std::nothrow) uint16_t[size_t(locSide) * size_t(locSide)]());
  if (!locSamples)
  {
    locError(R_OUT_OF_MEMORY, S_MEMORY, "Failed to allocate memory for generated surround mesh heightmap");
    return false;
  }
  EDC_IProgress* locProgress = SurroundProgress();
  // There must be no return between here and locStopProgress, or the dispatcher's progress would
  // stay started.
  locStartProgress(locProgress);
  TraceRays(locSource->myMesh, aSlotPosition, locSamples.get(), locProgress);
  KC_String locPath;
  // The name depends on the slot alone, for example surrmesh_heightmap_3.raw for slot 3, so a new
  // trace of a slot writes to the same file.
  locPath.Format("%s/surrmesh_heightmap_%u.raw", SurroundContentFolder().GetString(), unsigned(aSlot));
  locSlot.myHeightMapPath = locPath;
  locSlot.myMustSaveFlag = locSlot.myTextureChangedFlag = locSlot.myDetailChangedFlag = false;
  // Unlike a loaded file, a traced one lies in the generated-content folder and is marked as still
  // to be copied.
  locSlot.myHeightMapMustBeCopiedFlag = true;
  locSlot.myHeightMapBone = locBone;
  const bool locSaved = SaveTracedHeightMap(locSamples.get(), locPath);
  locStopProgress(locProgress);
  return locSaved;
}

// Writes every hit twice: to someSamples in the order of the rays, for the saved file, and
// mirrored in x to the surround height map. someSamples must hold locSide * locSide zeroed values.
void SurroundEditor::TraceRays(KR_Mesh* aMesh, const KC_Vector3f& aSlotPosition, uint16_t* someSamples,
                               EDC_IProgress* aProgress)
{
  const uint8_t* locVertices = aMesh ? aMesh->GetVerts() : nullptr;
  // Positions are read as three floats, so a vertex needs at least 12 bytes. A mesh refused here
  // reports no error: the samples stay zero and the height map stays as it was.
  if (!locVertices || !aMesh->myIndices || aMesh->myVertexSize < 12)
    return;
  int locFirst = 0, locCount = aMesh->myNumTotalIndices;
  // Only the first level of detail is traced, with its range cut to the index list: of 900
  // indices, a level that starts at 600 and claims 600 gets 300.
  if (aMesh->myLods && aMesh->myNumLods > 0)
  {
    locFirst = int(std::min<uint32_t>(aMesh->myLods[0].myFirstIndex, uint32_t(locCount)));
    locCount = int(std::min<uint32_t>(aMesh->myLods[0].myNumIndices, uint32_t(locCount - locFirst)));
  }
  const VerticalRayTracer locTracer(locVertices, aMesh->myVertexSize, aMesh->myNumTotalVerts,
                                    aMesh->myIndices + locFirst, locCount);
  const float locColumnBase = (1.0f - aSlotPosition.x / TILE_SIZE) * float(locSide);
  const float locRowBase = (aSlotPosition.z / TILE_SIZE + 1.0f) * float(locSide);
  for (int r = 0; r < locSide; ++r)
  {
    for (int i = 0; i < locSide; ++i)
    {
      KC_Vector3f locHit;
      // A miss leaves the sample at 0 and the cell of the surround height map unchanged.
      if (!locTracer.Cast(r, i, locHit))
        continue;
      const uint16_t locSample = locToSample(locHit.y);
      someSamples[r * locSide + i] = locSample;
      const int locColumn = int(locColumnBase + (TILE_SIZE - locHit.x) * THIRD);
      const int locRow = int(locRowBase + locHit.z * THIRD);
      // A hit that falls outside the surround height map is left out of it but keeps its place in
      // the slot's own samples.
      if (locRow >= 0 && locRow < HEIGHTMAP_SIDE && locColumn >= 0 && locColumn < HEIGHTMAP_SIDE)
        myHeightMap[locRow * HEIGHTMAP_SIDE + locColumn] = locSample;
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
}

// Wraps the samples in a 16-bit image and writes it to aPath, creating the folder first. Both
// failures are reported here, so callers need only pass the result on.
bool SurroundEditor::SaveTracedHeightMap(const uint16_t* someSamples, const char* aPath)
{
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(16, locSide, locSide, someSamples));
  if (!locImage)
  {
    locError(R_OUT_OF_MEMORY, S_MEMORY, "Failed to allocate memory for save of generated surround mesh heightmap");
    return false;
  }
  KF_File::CreateDirectoryForFile(aPath);
  if (!locImage->Save(aPath))
  {
    KC_String locText;
    locText.Format("Failed to save generated surround mesh heightmap to %s", aPath);
    locError(R_SAVE_FILE, S_DISK, locText, locText);
    return false;
  }
  return true;
}

// Shows one set of meshes, hides the other, and records the mode in the member and in the map's
// metadata. The result is that of the rebuild alone; a metadata member that cannot be set is only
// logged.
bool SurroundEditor::SetImportedMode(bool anImportedFlag)
{
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    SY3D_Rep* locShown = anImportedFlag ? myImportedSlots[locSlot].myMesh : myTemplateMeshes[locSlot];
    SY3D_Rep* locHidden = anImportedFlag ? myTemplateMeshes[locSlot] : myImportedSlots[locSlot].myMesh;
    if (locShown)
      locShown->Show(false);
    if (locHidden)
      locHidden->Hide();
  }
  if (GuiDispatcher* locDispatcher = SurroundDispatcher())
  {
    if (anImportedFlag)
      locDispatcher->NotifySurroundMeshesRebuilt();
    else
      locDispatcher->NotifySurroundMeshesChanged();
  }
  // The mode is stored before the rebuild, so that UpdateSurroundMeshes already runs under the new
  // one.
  myImportedFlag = anImportedFlag;
  SurroundSetMember(SurroundMetadata(myWorld), "mySurroundMeshesImported", anImportedFlag ? "1" : "0");
  return UpdateSurroundMeshes(true);
}

bool SurroundEditor::RemoveImportedMeshes()
{
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
    ResetImportedSlot(locSlot);
  SetImportedMode(false);
  return true;
}

// Imports again the meshes that the map's data names. A slot that fails does not stop the others
// but makes the result false; a surround that is not in imported mode has nothing to load and
// counts as success.
bool SurroundEditor::LoadImportedSurroundMeshes()
{
  if (!myImportedFlag)
    return true;
  VelmType* locSpecMeshes = SurroundMapData(myWorld) ? SurroundMapData(myWorld)->FindMember("mySpecMeshes") : nullptr;
  VelmType* locMetadata = SurroundMetadata(myWorld);
  VelmType* locRecords = locMetadata ? locMetadata->FindMember("myImportedSurroundMeshes") : nullptr;
  bool locOk = true;
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    KC_String locName;
    locName.Format("mySurroundMesh%d", locSlot);
    VelmType* locEntry = locSpecMeshes ? locSpecMeshes->FindMember(locName) : nullptr;
    // Slots without an entry, or with one of another type, are skipped without counting as
    // failures.
    if (!locEntry || SurroundMemberText(locEntry, "myType") != SURROUND_MESH_TYPE)
      continue;
    KC_String locNumber;
    locNumber.Format("%d", locSlot);
    VelmType* locRecord = locFindElement(locRecords, "myNumber", locNumber);
    // Without a record the height map is "<empty>" and the bone -1, which makes ImportSurroundMesh
    // trace the mesh.
    const KC_String locHeightMap = locRecord ? SurroundMemberText(locRecord, "myHeightMap") : KC_String("<empty>");
    VelmType* locBoneMember = locRecord ? locRecord->FindMember("myBoneNbrContainingHeightMapData") : nullptr;
    const int locBone = locBoneMember ? locBoneMember->GetValueInt() : -1;
    const KC_String locModel = SurroundMemberText(locEntry, "myModel");
    // The map's records name files of the map or of the generated content.
    if (!locIsMapFile(myWorld, locModel) || (!SurroundIsUnset(locHeightMap) && !locIsMapFile(myWorld, locHeightMap)))
    {
      KC_ERROR("Could not load imported surround mesh '%s': it and its height map '%s' must lie in the map folder "
               "or the generated-content folder",
               locModel.GetString(), locHeightMap.GetString());
      ResetImportedSlot(locSlot);
      locOk = false;
      continue;
    }
    // The files are used where they lie, without a copy. As myImportedFlag is already set, the
    // import does not clear the heights of the slots loaded before it.
    if (!ImportSurroundMesh(locModel, locSlot, false, locHeightMap, locBone))
    {
      KC_ERROR("Could not load imported surround mesh '%s'", locModel.GetString());
      locOk = false;
      continue;
    }
    if (GuiDispatcher* locDispatcher = SurroundDispatcher())
      locDispatcher->NotifySurroundMeshesLoaded(locSlot);
    MarkLayerMasksDirty();
  }
  return locOk;
}

// Sets both flags on each layer that the metadata lists. A layer that lacks one of them is logged
// by SurroundSetMember and the rest are still marked.
void SurroundEditor::MarkLayerMasksDirty()
{
  VelmType* locMetadata = SurroundMetadata(myWorld);
  VelmType* locLayers = locMetadata ? locMetadata->FindMember("myLayers") : nullptr;
  for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
    if (VelmType* locLayer = locLayers->GetMember(i))
    {
      SurroundSetMember(locLayer, "myGeneratedMaskDirtyFlag", "TRUE");
      SurroundSetMember(locLayer, "myGeneratedSurroundMaskDirtyFlag", "TRUE");
    }
}

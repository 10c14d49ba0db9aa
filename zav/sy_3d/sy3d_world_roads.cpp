// Road reps: a road model becomes one rep, or one rep per piece of an 8 x 8
// grid over the map, each described by a road entry in the list of its layer.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "sy3d_memoryscope.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "za3d_largeobjectsplitter.h"

namespace
{
  // The grid is 8 cells on a side, so a road is cut into at most 64 pieces. ROAD_COLOR_MEMBER
  // serves twice in SplitRoad: as the bit tested in the vertex format and as the member asked for
  // when that bit is missing.
  enum { ROAD_CELLS = 8, ROAD_MESH_FLAG = 0x4000, ROAD_COLOR_MEMBER = 0x10 };
  // Stored as a squared distance: the root of 1e15 is about 31.6 million units, so a switch
  // distance this large lies far beyond a map.
  const float locNeverSwitch = 1e15f;

  bool locContainsNoCase(const char* aText, const char* aPart)
  {
    return aText && KC_StrFindNoCase(aText, aPart) != nullptr;
  }

  // The renderer's extra mesh flags for the length of a road load.
  class ExtraMeshFlagsScope
  {
  public:
    // The flags are added to those already set, so a flag from an enclosing scope stays on for the
    // load.
    explicit ExtraMeshFlagsScope(uint32_t someFlags) : mySaved(KR_Mesh::ourExtraFlags)
    {
      KR_Mesh::ourExtraFlags = mySaved | someFlags;
    }
    // Restoring in the destructor also covers the early return that CreateRoad takes inside the
    // scope.
    ~ExtraMeshFlagsScope() { KR_Mesh::ourExtraFlags = mySaved; }
    // Copying is barred because a second destructor would write the saved flags back at some later
    // moment.
    ExtraMeshFlagsScope(const ExtraMeshFlagsScope&) = delete;
    ExtraMeshFlagsScope& operator=(const ExtraMeshFlagsScope&) = delete;

  private:
    uint32_t mySaved;
  };
}

// Layer 0 goes to the base list, 2 to the two-layer list and any other value to the overlays; the
// entry also joins myRoadEntries, which keeps plain order of creation. Depth writers go in at
// index 0, so the latest of them comes first: adding A (depth), B, then C (depth) gives C, A, B.
void SY3D_World::AddRoadEntry(RoadEntry* anEntry, int aLayer)
{
  KC_GrowingArray<RoadEntry*>& locList =
    aLayer == 0 ? myBaseLayerRoads : (aLayer == 2 ? myTwoLayerRoads : myOverlayRoads);
  // A road that writes depth is drawn before the others of its list.
  if (anEntry->myWritesDepth)
    locList.InsertItemAtIndex(0, anEntry);
  else
    locList.Add(anEntry);
  myRoadEntries.Add(anEntry);
}

// Takes ownership of anObject and deletes it on each way out, since the pieces replace it. The
// result is the rep of the last piece, or null on failure; the other reps are reached through
// their road entries.
SY3D_Rep* SY3D_World::SplitRoad(KR_MainObject* anObject, int aLayer, bool aWritesDepth, bool aStatic)
{
  KR_TemplateObject* locSource = anObject->GetTemplate();
  KR_Mesh* locMesh = locSource->GetBone(0).myMesh;
  // A mesh without the colour member gets one with white as its value. This has to happen before
  // the split, which works from this mesh.
  if (locMesh && !(locMesh->myVertexFormat & ROAD_COLOR_MEMBER))
  {
    const uint32_t locWhite = 0xFFFFFFFFu;
    locMesh->AddVertexMember(ROAD_COLOR_MEMBER, &locWhite);
  }
  const SYCO_Map* locMap = GetGameMap();
  // A height map has one gap fewer than it has samples: 513 samples span 512 spacings, so each of
  // the 8 cells is 64 spacings wide. Without a map the size passed on is 0.
  const float locSize = locMap ? float(locMap->GetHeightMapSize().x - 1) * SYCO_Map::SAMPLE_SPACING : 0.0f;
  KC_GrowingArray<KR_TemplateObject*> locTemplates(64, 16);
  KC_GrowingArray<KC_Vector3f> locPositions(64, 16);
  KC_GrowingArray<ZA3D_LargeObjectSplitter::Cell> locCells(64, 16);
  ZA3D_LargeObjectSplitter locSplitter;
  const bool locSplit =
    locSplitter.Split(anObject, locTemplates, locPositions, locCells, 0.0f, 0.0f, locSize, ROAD_CELLS, false);
  // The result counts only if the splitter reports success, gives at least one piece and leaves no
  // null among them; otherwise the whole road is given up.
  bool locComplete = locSplit && locTemplates.Count() > 0;
  for (int i = 0; i < locTemplates.Count(); ++i)
    if (!locTemplates[i])
      locComplete = false;
  if (!locComplete)
  {
    for (int i = 0; i < locTemplates.Count(); ++i)
      if (locTemplates[i])
        locTemplates[i]->Release();
    // The name is read through the object's template, so the message has to come before the
    // delete.
    KC_ERROR("TECHTEAM: SY3D_World::CreateRoad failed to split road mesh for \"%s\"",
             locSource->myName.GetString());
    delete anObject;
    return nullptr;
  }
  SY3D_Rep* locLast = nullptr;
  for (int i = 0; i < locTemplates.Count(); ++i)
  {
    KR_TemplateObject* locPiece = locTemplates[i];
    KR_TemplateBone& locBone = *locPiece->myBones[0];
    locBone.myMaxDistanceSquared = locNeverSwitch;
    if (aStatic)
    {
      // The words are appended, so whatever definition the bone already has stays in front of
      // them.
      locBone.mySurfaceDefinition += ",NODISTFADE,NOMASK";
      locBone.myHasSurfaceDefinition = true;
    }
    KR_MainObject* locObject = BindModel(locPiece, locPositions[i], KC_Matrix33::Identity());
    // The reference from the splitter is given back whether or not the bind worked; from here on
    // the piece is reached through its object.
    locPiece->Release();
    if (!locObject)
    {
      // Starts at i + 1 because the pieces up to and including i have already given up their
      // reference.
      for (int j = i + 1; j < locTemplates.Count(); ++j)
        locTemplates[j]->Release();
      KC_ERROR("REZUVID: CreateRoad(): a piece of road %s could not be bound", locSource->myName.GetString());
      delete anObject;
      return nullptr;
    }
    SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_ROAD);
    locRep->myMainObject = locObject;
    RoadEntry* locEntry = new RoadEntry();
    locEntry->myRep = locRep;
    locEntry->myCellX = locCells[i].myColumn;
    locEntry->myCellZ = locCells[i].myRow;
    locEntry->myVisibleFlag = true;
    locEntry->myWritesDepth = aWritesDepth;
    locEntry->myAlwaysVisibleFlag = aStatic;
    AddRoadEntry(locEntry, aLayer);
    locLast = locRep;
  }
  delete anObject;
  return locLast;
}

// Loads the template, picks the layer from the surface of its first mesh, binds the model, then
// either makes one entry for the whole road or hands the object to SplitRoad. Null comes back when
// a step fails.
SY3D_Rep* SY3D_World::CreateRoad(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                                 const KC_Matrix33& aRotation, bool aWhole)
{
  const char* locName = someParams.myModelName ? someParams.myModelName : "";
  SY3D_RenderErrorScope locErrors("REZUVID", locName);
  SY3D_MemoryScope locMemory(&myRoadMeshMemory, &myRoadTextureMemory);
  KC_ASSERT(someParams.myZAVSpecialMeshVariable1 != -1);
  // Both options are read from the model name in any letter case, and one name can carry both.
  const bool locZWrite = locContainsNoCase(locName, "ZWRITE");
  const bool locStatic = locContainsNoCase(locName, "_STATIC");
  KR_TemplateObject* locTemplate = nullptr;
  {
    // The flags must be set while the template loads and are put back at the closing brace, before
    // any other work on it.
    ExtraMeshFlagsScope locFlags(ROAD_MESH_FLAG);
    if (!locName[0])
      return nullptr;
    locTemplate = KR_TemplateObject::GetTemplate(locName);
  }
  if (!locTemplate)
    return nullptr;
  const KR_Mesh* locMesh = locTemplate->GetNumBones() > 0 ? locTemplate->GetBone(0).myMesh : nullptr;
  // A whole road without a mesh passes this test but still ends below: its surface name is then
  // empty and matches neither road surface.
  if (!aWhole && (!locMesh || locMesh->myNumTotalVerts == 0))
  {
    KC_ERROR("REZUVID: No geometry in KRB %s.", locName);
    locTemplate->Release();
    return nullptr;
  }
  // The layer by the first mesh's surface; the layer selector 0 marks a
  // base-layer road of the roads surface.
  int locLayer = -1;
  const char* locSurface = locMesh ? locMesh->mySurfaceName.GetString() : "";
  if (KC_StrCmpNoCase(locSurface, "surfaces/roads.sur") == 0)
    locLayer = someParams.myZAVSpecialMeshVariable1 == 0 ? 0 : 1;
  else if (KC_StrCmpNoCase(locSurface, "surfaces/roads2layers.sur") == 0)
    locLayer = 2;
  if (locLayer < 0)
  {
    KC_ERROR("REZUVID: CreateRoad(): Road %s doesn't have surface roads.sur or roads2layers.sur!", locName);
    locTemplate->Release();
    return nullptr;
  }
  // Two-layer roads write depth whatever their name says, so each new one goes to the front of its
  // list.
  const bool locWritesDepth = locZWrite || locLayer == 2;
  KR_MainObject* locObject = BindModel(locTemplate, aPosition, aRotation);
  locTemplate->Release();
  if (!locObject)
    return nullptr;
  if (!aWhole)
    return SplitRoad(locObject, locLayer, locWritesDepth, locStatic);

  KR_TemplateObject* locBound = locObject->GetTemplate();
  // A whole road may have several bones, so each one gets the distance, where a split piece needs
  // it on bone 0 only.
  for (int i = 0; i < locBound->GetNumBones(); ++i)
    locBound->myBones[i]->myMaxDistanceSquared = locNeverSwitch;
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_ROAD);
  locRep->myMainObject = locObject;
  // Object and template get the same fixed radius in place of the model's own. The cell indices of
  // the entry below are not set, as a whole road belongs to no single cell.
  locObject->myRadius = 3000.0f;
  locBound->myRadius = 3000.0f;
  RoadEntry* locEntry = new RoadEntry();
  locEntry->myRep = locRep;
  locEntry->myVisibleFlag = true;
  locEntry->myWritesDepth = locWritesDepth;
  locEntry->myAlwaysVisibleFlag = locStatic;
  AddRoadEntry(locEntry, locLayer);
  return locRep;
}

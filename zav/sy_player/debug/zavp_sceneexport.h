// The "ExportScene" debug tool: the user picks a centre point and then a
// rectangular area of the running map with the mouse, and the part of the
// scene inside it is written as LightWave files into the documents folder's
// "Export/<name>/": one LWO2 object per building, prop and road in the area,
// the terrain of the area as one object, the six sky cube faces, an
// information text and an LWS scene that loads them all under five null
// objects. The client player creates the exporter from its console command,
// steps it every frame and deletes it once it is done.
#pragma once

#include "kc_growingarray.h"
#include "kc_hybridarray.h"
#include "kc_matrix33.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;
class SYCO_Map;
class SYP_BuildingContainer;
class SYP_CameraManager;
class SYP_Building;
class ZAVP_Prop;
class ZAVP_PropContainer;
class ZAVP_SpecMeshContainer;

class ZAVP_SceneExport
{
public:
  static constexpr int DEFAULT_CUBEMAP_SIZE = 1024;
  static constexpr float DEFAULT_CUBEMAP_GROUND_HEIGHT = 4.0f;
  static constexpr float PICK_LENGTH = 3000.0f;
  static constexpr float AREA_HALF_HEIGHT = 1000.0f;
  static constexpr float DONE_DELAY = 2.0f;
  // The landscape's indices are 16-bit.
  static constexpr int MAX_LANDSCAPE_SAMPLES = 65536;

  // The world the exporter reads; a null entry is looked up (the map's and
  // the cursor's process-wide instances, the local player's camera and
  // buildings) or left out (props and roads, which their owners hand in).
  struct Sources
  {
    SYCO_Map* myMap;
    SYP_BuildingContainer* myBuildings;
    ZAVP_PropContainer* myProps;
    ZAVP_SpecMeshContainer* myRoads;
    SYP_CameraManager* myCamera;
  };
  static Sources ourSources;
  // The mouse in client pixels and this frame's left and right clicks
  // (null: the client cursor). False when there is no mouse.
  static bool (*ourReadMouse)(float (&aPixelsOut)[2], bool& aLeftClickOut, bool& aRightClickOut);
  // The picking ray through a point in client pixels (null: the current
  // camera's).
  static bool (*ourPickRay)(const float (&aPixels)[2], KC_Vector3f& aFromOut, KC_Vector3f& aDirectionOut);

  // One folder name: not empty, no separators, no drive colon, no "..".
  static bool IsFolderName(const char* aName);

  // The client player's console entry ends here: it starts the exporter for
  // a checked name and steps it each frame (true once it is done and gone).
  static bool StartForPlayer(const char* aName);
  static bool StepForPlayer(const char* aName);
  // The player that started the export goes: so does the export, which
  // holds its buildings and props.
  static void EndForPlayer();
  static ZAVP_SceneExport* GetRunning() { return ourRunning; }

  explicit ZAVP_SceneExport(const char* aName);
  ~ZAVP_SceneExport();
  ZAVP_SceneExport(const ZAVP_SceneExport&) = delete;
  ZAVP_SceneExport& operator=(const ZAVP_SceneExport&) = delete;

  void Update();
  bool IsDone() const { return myDoneFlag; }
  bool HasFailed() const { return myFailedFlag; }
  const char* GetStatusText() const { return myStatusText.GetString(); }
  const char* GetExportFolder() const { return myExportFolder.GetString(); }
  const KC_Vector3f& GetCentre() const { return myCentre; }
  const KC_Vector3f& GetHalfExtents() const { return myHalfExtents; }
  int GetNumSelectedBuildings() const { return mySelectedBuildings.Count(); }
  int GetNumSelectedProps() const { return mySelectedProps.Count(); }

  // x and z intervals of the two boxes overlap, edges included.
  static bool BoxesOverlap2D(const KC_Vector3f& aMinA, const KC_Vector3f& aMaxA, const KC_Vector3f& aMinB,
                             const KC_Vector3f& aMaxB);
  // The point's squared x-z distance to the box is at most aRadius².
  static bool CircleTouchesBox(const KC_Vector3f& aPoint, float aRadius, const KC_Vector3f& aMin,
                               const KC_Vector3f& aMax);
  // Quad a, b, c, d: (a, b, c) and (a, c, d), each moved by anOffset.
  static void QuadToTriangles(uint16_t* someIndicesOut, int a, int b, int c, int d, int anOffset);
  // The file name part of a model: after the last '/' or '\', cut at its
  // first ':' or '.'.
  static KC_String ModelBaseName(const char* aModelFile);
  // The running number of the object files, one for every export.
  static int ourObjectCounter;

private:
  struct WrittenObject
  {
    KC_String myFile;  // relative to the export folder
    int myLayers;
  };

  void DrawPanel();
  void DrawCentreMark(bool aCircleFlag);
  void UpdateChoosingCentre();
  void UpdateChoosingArea();
  void UpdateExporting();
  void DrawLine(uint32_t aColor, const char* aText);
  bool PickGroundPoint(bool& aLeftClickOut, bool& aRightClickOut);
  void SelectBuildings();
  void Export();
  bool WriteInformation();
  void ExportLandscape();
  void ExportRoads();
  void CollectTrees();
  void ExportModel(const KR_MainObject* anObject, const char* aModelFile, const char* aFolder);
  bool WriteScene();
  void Fail(const char* aStatus);
  SYCO_Map* GetMap() const;
  SYP_BuildingContainer* GetBuildings() const;

  KC_HybridArray<SYP_Building*, 32> mySelectedBuildings;
  KC_HybridArray<ZAVP_Prop*, 32> mySelectedProps;
  KC_GrowingArray<KC_Vector3f> myTreePositions;
  KC_GrowingArray<WrittenObject> myWrittenObjects;
  KC_String myName;
  KC_String myStatusText;
  KC_String myExportFolder;  // ends in a separator
  float myExportTime;
  KC_Vector3f myPicked;
  KC_Vector3f myCentre;
  KC_Vector3f myHalfExtents;
  KC_Vector3f myMinimum;
  KC_Vector3f myMaximum;
  int myTextRow;
  bool myCentreChosenFlag;
  bool myAreaChosenFlag;
  bool myDoneFlag;
  bool myFailedFlag;
  int myCubeMapSize;
  float myCubeMapGroundHeight;

  static ZAVP_SceneExport* ourRunning;
};

/*
 * Lets the player pick a centre and an area of the running map with the mouse and writes that area
 * out as a scene with its models. StartForPlayer creates the one running export, and StepForPlayer
 * then drives Update, which moves through choosing the centre, choosing the area and exporting,
 * guided by flags and a timer. Export fills lists of written objects and tree positions, and
 * WriteScene turns these into the scene file, so it has to run last. Models, landscape and trees
 * are placed relative to the chosen centre. A failure or a cancel goes through the same closing
 * stage, so its message stays on the panel for a while before the export ends.
 */
#include "zavp_sceneexport.h"

#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_consolevariable.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_savelwo.h"
#include "kr_templateobject.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_cameramanager.h"
#include "syp_cursor.h"
#include "syp_player.h"
#include "za3d_speedtreeforest.h"
#include "za3d_speedtreewrapper.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "zavp_root.h"
#include "zavp_specmeshcontainer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// Null entries have different effects: the map, the buildings and the camera fall back to the
// game's own objects, while null props or roads mean that none are exported.
ZAVP_SceneExport::Sources ZAVP_SceneExport::ourSources = {nullptr, nullptr, nullptr, nullptr, nullptr};
// When set, these two hooks replace the cursor and the camera ray in PickGroundPoint. The mouse
// hook delivers pixels, not screen fractions.
bool (*ZAVP_SceneExport::ourReadMouse)(float (&)[2], bool&, bool&) = nullptr;
bool (*ZAVP_SceneExport::ourPickRay)(const float (&)[2], KC_Vector3f&, KC_Vector3f&) = nullptr;
int ZAVP_SceneExport::ourObjectCounter = 0;
// The constructor fills this when it is null and the destructor clears it when it points to the
// dying object, so deleting through it leaves null behind.
ZAVP_SceneExport* ZAVP_SceneExport::ourRunning = nullptr;

namespace
{
  // The parent folder stands first so that it exists before its children are made. The export
  // steps spell these paths out again, so a renamed folder must be changed there too, and in
  // WriteScene, which finds an object's parent by folder name.
  const char* const locSubFolders[] = {"Exportscene", "Exportscene/Buildings", "Exportscene/Props",
                                       "Exportscene/Skybox", "Exportscene/Roads"};

  SYP_Player* locLocalPlayer() { return dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }

  // The fallback of 1024 x 768 keeps both sizes above zero, because callers divide by them.
  void locScreenSize(float& aWidthOut, float& aHeightOut)
  {
    const SY3D_Render* locRender = SY3D_Render::GetInstance();
    aWidthOut = locRender && locRender->GetScreenWidth() > 0 ? float(locRender->GetScreenWidth()) : 1024.0f;
    aHeightOut = locRender && locRender->GetScreenHeight() > 0 ? float(locRender->GetScreenHeight()) : 768.0f;
  }

  // The cursor gives fractions of the screen. They are scaled to pixels here and divided by the
  // same size again in PickGroundPoint, so that this function and the mouse hook speak the same
  // unit.
  bool locCursorMouse(float (&aPixelsOut)[2], bool& aLeftClickOut, bool& aRightClickOut)
  {
    const SYP_Cursor* locCursor = SYP_Cursor::GetInstance();
    if (!locCursor)
      return false;
    float w = 0.0f, h = 0.0f;
    locScreenSize(w, h);
    aPixelsOut[0] = locCursor->GetX() * w;
    aPixelsOut[1] = locCursor->GetY() * h;
    aLeftClickOut = locCursor->WasButtonPressed(0);
    aRightClickOut = locCursor->WasButtonPressed(1);
    return true;
  }

  // Lines of the text files end in CR LF.
  void locLine(std::string& aText, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void locLine(std::string& aText, const char* aFormat, ...)
  {
    // A line longer than 1023 characters is cut off, but it still gets its line end.
    char locBuffer[1024];
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(locBuffer, sizeof(locBuffer), aFormat, locArgs);
    va_end(locArgs);
    aText += locBuffer;
    aText += "\r\n";
  }

  bool locWriteText(const std::string& aPath, const std::string& aText)
  {
    // Binary mode keeps the C library from changing the CR LF pairs already in the text.
    FILE* locFile = fopen(aPath.c_str(), "wb");
    if (!locFile)
      return false;
    const bool locOk = fwrite(aText.data(), 1, aText.size(), locFile) == aText.size();
    // The close comes first in the condition so that the file is closed even after a short write.
    // Its result counts as well, since buffered data may fail to reach the disk only then.
    return fclose(locFile) == 0 && locOk;
  }

  // One channel of an envelope with a single key at aValue.
  void locChannel(std::string& aText, int aChannel, const char* aValue)
  {
    // The value comes in as text, so that constants such as "0" and "1" are written exactly as
    // given.
    locLine(aText, "Channel %d", aChannel);
    locLine(aText, "{ Envelope");
    locLine(aText, "  1");
    locLine(aText, "  Key %s 0 0 0 0 0 0 0 0", aValue);
    locLine(aText, "  Behaviors 1 1");
    locLine(aText, "}");
  }

  // Position keys, rotation 0, scale 1; an empty line after it.
  void locMotion(std::string& aText, const KC_Vector3f& aPosition)
  {
    locLine(aText, "ShowObject 6 3");
    locLine(aText, "SchematicPosition 0 0");
    locLine(aText, "ObjectMotion");
    locLine(aText, "NumChannels 9");
    for (int c = 0; c < 9; ++c)
    {
      // Channels 0 to 2 are the position, 3 to 5 the rotation and 6 to 8 the scale. A position of
      // (12.5, 0, -3) gives "12.500000", "0", "-3.000000", then three times "0" and three times
      // "1". The buffer holds even the largest float in this form, which needs 47 characters.
      char locValue[64] = "0";
      if (c < 3 && aPosition[c] != 0.0f)
        snprintf(locValue, sizeof(locValue), "%f", aPosition[c]);
      else if (c >= 6)
        strcpy(locValue, "1");
      locChannel(aText, c, locValue);
    }
    locLine(aText, "%s", "");
  }

  // aCount must equal the "NumChannels" number in the text written just before, and someKeys must
  // hold at least that many entries.
  void locChannels(std::string& aText, const char* const* someKeys, int aCount)
  {
    for (int c = 0; c < aCount; ++c)
      locChannel(aText, c, someKeys[c]);
  }

  // The fixed tail of the scene file is split where channels are inserted: this part ends with the
  // light's channel count, the next one with the camera's. WriteScene puts the pieces together in
  // that order.
  const char* const locClosingStart =
    "AmbientColor 1 1 1\r\nAmbientIntensity 0.05\r\n\r\n"
    "AddLight\r\nLightName Light\r\nShowLight 1 5\r\nSchematicPosition -0.500000 0.250000\r\nLightMotion\r\n"
    "NumChannels 9\r\n";
  // Nine keys, as announced by the "NumChannels 9" that ends locClosingStart: position, rotation
  // in radians (0.78539813 is 45 degrees) and scale.
  const char* const locLightKeys[] = {"-2", "2", "-2", "0.78539813", "0.61086524", "0", "1", "1", "1"};
  const char* const locLightEnd =
    "\r\nLightColor 1 1 1\r\nLightIntensity 1\r\nAffectCaustics 1\r\nLightType 0\r\nShadowType 1\r\n"
    "ShadowColor 0 0 0\r\n\r\n"
    "AddCamera\r\nCameraName Camera\r\nShowCamera 1 2\r\nSchematicPosition -0.500000 0.750000\r\nCameraMotion\r\n"
    "NumChannels 6\r\n";
  // Six keys to match "NumChannels 6": position and rotation, without a scale.
  const char* const locCameraKeys[] = {"-0.75686264", "24.159998", "-153.84", "0", "0", "0"};
  const char* const locCameraEnd =
    "\r\nZoomFactor 3.2\r\nResolutionMultiplier 1.0\r\nFrameSize 640 480\r\nPixelAspect 1\r\n"
    "MaskPosition 0 0 640 480\r\nMotionBlur 0\r\nFieldRendering 0\r\n\r\n"
    "ApertureHeight 0.015\r\nAntialiasing 0\r\nAntiAliasingLevel -1\r\nReconstructionFilter 0\r\n"
    "AdaptiveSampling 0\r\n\r\n"
    "SolidBackdrop 1\r\nBackdropColor 0 0 0\r\nZenithColor 0 0.1569 0.3137\r\nSkyColor 0.4706 0.7059 0.9412\r\n"
    "GroundColor 0.1961 0.1569 0.1176\r\nNadirColor 0.3922 0.3137 0.2353\r\nFogType 0\r\nDitherIntensity 1\r\n"
    "AnimatedDither 0\r\n\r\n"
    "RenderMode 2\r\nRayTraceEffects 0\r\nDepthBufferAA 0\r\nRayRecursionLimit 16\r\nRayTraceOptimization 1\r\n"
    "DataOverlayLabel  \r\nSaveRGB 0\r\nSaveAlpha 0\r\n\r\n"
    "ViewConfiguration 0\r\nDefineView 0\r\nViewType 7\r\nViewAimpoint 0 0 0\r\n"
    "ViewRotation 27.00001 18.09999 0\r\nViewZoomFactor 30.69643\r\n\r\n"
    "GridNumber 10\r\nGridSize 1000\r\nNearClipDistance 0.1\r\nCameraViewBG 0\r\nShowMotionPath 1\r\n"
    "ShowFogRadius 0\r\nShowFogEffect 1\r\nShowSafeAreas 0\r\nShowFieldChart 0\r\nOverlayColor_fv 0 0 0\r\n\r\n"
    "CurrentObject 0\r\nCurrentLight 0\r\nCurrentCamera 0\r\nGraphEditorData\r\n{ GraphEd_Favorites\r\n}\r\n"
    "{ GE_Expression_Lib\r\n  1\r\n}\r\nImageEditorData\r\nNumberOfClips 0\r\n\r\n";

  // The half extents of a box turned by the rows of anOrientation.
  KC_Vector3f locTurnedExtents(const KC_Matrix33& anOrientation, const KC_Vector3f& aHalf)
  {
    // Absolute values add up the farthest reach of the box's corners along each world axis. Half
    // extents of (10, 5, 10) turned by 45 degrees about y become about (14.1, 5, 14.1), so the
    // result encloses the turned box and is usually larger than it.
    KC_Vector3f locOut(0, 0, 0);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        locOut[c] += std::fabs(anOrientation(r, c)) * aHalf[r];
    return locOut;
  }

  // The box is centred on the building's position. SelectBuildings and WriteInformation both use
  // it, so the file lists the same boxes that decided the selection.
  void locBuildingBox(const SYP_Building& aBuilding, KC_Vector3f& aPositionOut, KC_Vector3f& anExtentsOut)
  {
    const float* locSize = aBuilding.GetSize();
    const KC_Vector3f locHalf(0.5f * locSize[0], 0.5f * locSize[1], 0.5f * locSize[2]);
    aPositionOut = *aBuilding.GetPosition();
    anExtentsOut = locTurnedExtents(*aBuilding.GetOrientation(), locHalf);
  }

  // Gives "" when the model, its object or the template is missing, so callers can use the result
  // as a string without a test.
  const char* locModelFile(const SY3D_Rep* aRep)
  {
    const KR_MainObject* locObject = aRep ? aRep->myMainObject : nullptr;
    const KR_TemplateObject* locTemplate = locObject ? locObject->GetTemplate() : nullptr;
    return locTemplate ? locTemplate->myName.GetString() : "";
  }
}

// Keeps the export inside its base folder: separators, a colon and ".." are refused, the last one
// even within a name, so "a..b" fails while "a.b" passes.
bool ZAVP_SceneExport::IsFolderName(const char* aName)
{
  if (!aName || !aName[0] || strstr(aName, ".."))
    return false;
  return strpbrk(aName, "/\\:") == nullptr;
}

bool ZAVP_SceneExport::StartForPlayer(const char* aName)
{
  // Just one export runs at a time, and a second start leaves the first one untouched. True means
  // that an export was started; a folder that can't be made shows up later as an error on the
  // panel.
  if (ourRunning || !IsFolderName(aName))
    return false;
  ourRunning = new ZAVP_SceneExport(aName);
  return true;
}

void ZAVP_SceneExport::EndForPlayer()
{
  // Deleting null does nothing, so this may be called without a running export. The destructor
  // resets ourRunning.
  delete ourRunning;
}

// Meant to be called repeatedly until it returns true, which means finished or nothing to do. A
// finished export is deleted here, so pointers to it must not be kept across the call.
bool ZAVP_SceneExport::StepForPlayer(const char*)
{
  if (!ourRunning)
    return true;
  ourRunning->Update();
  if (!ourRunning->IsDone())
    return false;
  delete ourRunning;
  return true;
}

// A failed folder does not stop the construction. The object is complete with myFailedFlag set,
// and Update shows the error and then ends it.
ZAVP_SceneExport::ZAVP_SceneExport(const char* aName)
  : myTreePositions(256, 256), myWrittenObjects(64, 64), myName(aName), myExportTime(-1.0f), myPicked(0, 0, 0),
    myCentre(0, 0, 0), myHalfExtents(0, AREA_HALF_HEIGHT, 0), myMinimum(0, 0, 0), myMaximum(0, 0, 0), myTextRow(0),
    myCentreChosenFlag(false), myAreaChosenFlag(false), myDoneFlag(false), myFailedFlag(false),
    myCubeMapSize(DEFAULT_CUBEMAP_SIZE), myCubeMapGroundHeight(DEFAULT_CUBEMAP_GROUND_HEIGHT)
{
  if (!ourRunning)
    ourRunning = this;
  // The name is one folder inside "Export"; anything else stays outside it.
  KC_String locBase;
  const bool locKnown = KC_SystemPaths::GetUserDocumentsPath(locBase, "Export");
  std::string locFolder = locBase.GetString();
  if (!locFolder.empty() && locFolder.back() != '/')
    locFolder += '/';
  locFolder += aName ? aName : "";
  // Both separators become '/', since later code appends file names with forward slashes and
  // relies on the folder ending in one.
  for (char& c : locFolder)
    if (c == '\\')
      c = '/';
  if (locFolder.back() != '/')
    locFolder += '/';
  myExportFolder = locFolder.c_str();
  // The order of the tests matters: an unknown base path or a refused name ends the condition
  // before CreatePath can make a folder from it.
  if (!locKnown || !IsFolderName(aName) ||
      (!KF_File::IsDirectory(locFolder.c_str()) && !KF_File::CreatePath(locFolder.c_str())))
    Fail("Bad directory!");
  else
    for (const char* locSub : locSubFolders)
      if (!KF_File::CreatePath((locFolder + locSub + "/").c_str()))
        Fail("Bad directory!");
  const int locReadWrite = KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE;
  // The console gets the addresses of members, so the destructor has to remove both variables
  // before the object's memory goes away. Values changed while the user is still choosing take
  // effect, because Export reads them when it runs.
  SY3D_Console::AddIntVariable("ExportScene_CubeMapSize", &myCubeMapSize, locReadWrite);
  SY3D_Console::AddFloatVariable("ExportScene_CubeMapGroundHeight", &myCubeMapGroundHeight, locReadWrite);
}

ZAVP_SceneExport::~ZAVP_SceneExport()
{
  SY3D_Console::Remove("ExportScene_CubeMapSize");
  SY3D_Console::Remove("ExportScene_CubeMapGroundHeight");
  if (ourRunning == this)
    ourRunning = nullptr;
}

void ZAVP_SceneExport::Fail(const char* aStatus)
{
  // A cancel is told from an error by its exact text, so the string here and the one in
  // UpdateChoosingCentre must stay the same. A cancel is not logged, but it ends the export the
  // same way.
  if (strcmp(aStatus, "Cancelled by user.") != 0)
    KC_ERROR("ZAVP_SceneExport: export \"%s\" to %s failed: %s", myName.GetString(), myExportFolder.GetString(),
             aStatus);
  myFailedFlag = true;
  myStatusText = aStatus;
}

SYCO_Map* ZAVP_SceneExport::GetMap() const
{
  return ourSources.myMap ? ourSources.myMap : SYCO_Map::GetInstance();
}

SYP_BuildingContainer* ZAVP_SceneExport::GetBuildings() const
{
  if (ourSources.myBuildings)
    return ourSources.myBuildings;
  SYP_Player* locPlayer = locLocalPlayer();
  return locPlayer ? &locPlayer->GetBuildingContainer() : nullptr;
}

bool ZAVP_SceneExport::BoxesOverlap2D(const KC_Vector3f& aMinA, const KC_Vector3f& aMaxA, const KC_Vector3f& aMinB,
                                      const KC_Vector3f& aMaxB)
{
  // Height is ignored, and boxes that merely share an edge count as overlapping.
  return aMinA.x <= aMaxB.x && aMinB.x <= aMaxA.x && aMinA.z <= aMaxB.z && aMinB.z <= aMaxA.z;
}

bool ZAVP_SceneExport::CircleTouchesBox(const KC_Vector3f& aPoint, float aRadius, const KC_Vector3f& aMin,
                                        const KC_Vector3f& aMax)
{
  // dx and dz are the distances from the point to the box, 0 where it lies within the box's range.
  // With 3 beyond in x and 4 beyond in z the square is 25, so a radius of 5 just touches. Height
  // plays no part.
  const float dx = aPoint.x < aMin.x ? aMin.x - aPoint.x : (aPoint.x > aMax.x ? aPoint.x - aMax.x : 0.0f);
  const float dz = aPoint.z < aMin.z ? aMin.z - aPoint.z : (aPoint.z > aMax.z ? aPoint.z - aMax.z : 0.0f);
  return dx * dx + dz * dz <= aRadius * aRadius;
}

void ZAVP_SceneExport::QuadToTriangles(uint16_t* someIndicesOut, int a, int b, int c, int d, int anOffset)
{
  // The quad is cut along the diagonal from a to c. Corners 0, 1, 2, 3 with offset 4 give 4, 5, 6
  // and 4, 6, 7. The sums must fit into 16 bits.
  const int locOrder[6] = {a, b, c, a, c, d};
  for (int i = 0; i < 6; ++i)
    someIndicesOut[i] = uint16_t(locOrder[i] + anOffset);
}

KC_String ZAVP_SceneExport::ModelBaseName(const char* aModelFile)
{
  // The folders first: a dot in a folder's name does not end the file's.
  std::string locName = aModelFile ? aModelFile : "";
  const size_t locSlash = locName.find_last_of("/\\");
  if (locSlash != std::string::npos)
    locName = locName.substr(locSlash + 1);
  // Cuts at the first dot or colon, not the last: "models/house.v2.mrb" gives "house". A null or
  // empty name gives "".
  const size_t locCut = locName.find_first_of(":.");
  if (locCut != std::string::npos)
    locName.resize(locCut);
  return KC_String(locName.c_str());
}

// ---- The panel and the picking ----------------------------------------------------------------

void ZAVP_SceneExport::DrawPanel()
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!locRender)
    return;
  float w = 0.0f, h = 0.0f;
  locScreenSize(w, h);
  // The bitmaps are single pixels stretched over the panel. They are static so that the pointers
  // handed to the renderer stay valid after this function returns. The fill is one pixel smaller
  // on each side, which leaves the outline visible.
  static const uint32_t locOutline = 0xFF666666u, locFill = 0xBF444444u;
  locRender->AddScreenBitmap({&locOutline, 1, 1}, {0.3f, 0.8f, 0.7f, 0.86f});
  locRender->AddScreenBitmap({&locFill, 1, 1}, {0.3f + 1.0f / w, 0.8f + 1.0f / h, 0.7f - 1.0f / w, 0.86f - 1.0f / h});
}

void ZAVP_SceneExport::DrawLine(uint32_t aColor, const char* aText)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (locRender)
  {
    float w = 0.0f, h = 0.0f;
    locScreenSize(w, h);
    const float locRowHeight = 14.0f;
    // Rows are 14 pixels apart and start 2 pixels inside the panel, so row 2 lies 30 pixels below
    // its top. Update sets the row back to 0 each time.
    const float locPosition[2] = {0.3f + 2.0f / w, 0.8f + (2.0f + locRowHeight * float(myTextRow)) / h};
    // The text goes through "%s" because a folder name may contain a percent sign.
    locRender->DrawScreenText(aColor, locPosition, "%s", aText);
  }
  ++myTextRow;
}

// False means that there is no mouse to read. True does not promise a hit: the clicks are reported
// either way, and myPicked is changed only by a ray that meets the ground.
bool ZAVP_SceneExport::PickGroundPoint(bool& aLeftClickOut, bool& aRightClickOut)
{
  aLeftClickOut = aRightClickOut = false;
  float locPixels[2] = {0.0f, 0.0f};
  if (!(ourReadMouse ? ourReadMouse : locCursorMouse)(locPixels, aLeftClickOut, aRightClickOut))
    return false;
  KC_Vector3f locFrom, locDirection;
  bool locRay = false;
  if (ourPickRay)
    locRay = ourPickRay(locPixels, locFrom, locDirection);
  else
  {
    SYP_CameraManager* locCamera = ourSources.myCamera;
    if (!locCamera && locLocalPlayer())
      locCamera = locLocalPlayer()->GetCamera();
    if (locCamera && locCamera->HasCurrentCamera())
    {
      float w = 0.0f, h = 0.0f;
      locScreenSize(w, h);
      const float locScreen[2] = {locPixels[0] / w, locPixels[1] / h};
      locCamera->GetCurrentCameraPosition(locFrom);
      locCamera->ScreenToWorldDirection(locDirection, locScreen);
      locRay = true;
    }
  }
  const SYCO_Map* locMap = GetMap();
  KC_Vector3f locHit;
  // On a miss, for instance when pointing at the sky, the last point stays, so the centre or area
  // does not jump away.
  if (locRay && locMap && locMap->IntersectGround(locFrom, locFrom + locDirection * PICK_LENGTH, locHit, true))
    myPicked = locHit;
  return true;
}

void ZAVP_SceneExport::SelectBuildings()
{
  // The selection follows the area as it is dragged: each frame anew.
  mySelectedBuildings.RemoveAll();
  const SYP_BuildingContainer* locBuildings = GetBuildings();
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  for (int i = 0; locBuildings && i < locBuildings->GetNumBuildings(); ++i)
  {
    SYP_Building* locBuilding = locBuildings->GetBuilding(i);
    if (!locBuilding)
      continue;
    KC_Vector3f locPosition, locExtents;
    locBuildingBox(*locBuilding, locPosition, locExtents);
    // Uses myMinimum and myMaximum, so UpdateChoosingArea has to set them before it calls this.
    if (!BoxesOverlap2D(locPosition - locExtents, locPosition + locExtents, myMinimum, myMaximum))
      continue;
    if (locRender)
      locRender->DrawAABox(locPosition - locExtents, locPosition + locExtents, 0x0f007fffu, true);
    mySelectedBuildings.Add(locBuilding);
  }
}

void ZAVP_SceneExport::Update()
{
  myTextRow = 0;
  DrawPanel();
  if (myFailedFlag)
  {
    // Marking both choices as made sends a failed export straight to UpdateExporting, which skips
    // the writing and only runs the closing delay.
    myCentreChosenFlag = myAreaChosenFlag = true;
    if (myExportTime < -1.0f)
      myExportTime = -1.0f;
    DrawLine(0xFFFF0000u, "Error");
  }
  if (!myCentreChosenFlag)
    UpdateChoosingCentre();
  else if (!myAreaChosenFlag)
    UpdateChoosingArea();
  else
    UpdateExporting();
  // Drawn after the step because the step may have just replaced the status text.
  DrawLine(0xFFFFFF00u, myStatusText.GetString());
}

void ZAVP_SceneExport::DrawCentreMark(bool aCircleFlag)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!locRender)
    return;
  SY3D_Render::DrawLine(myCentre, myCentre + KC_Vector3f(0, 25, 0), 0xFFFFFFFFu, 1.0f);
  // The absolute sine makes the circle bounce between the ground and the line's top, 25 units up.
  if (aCircleFlag)
    locRender->DrawCircle(myCentre.x, myCentre.y + std::fabs(std::sin(KI_Time::ourCurrentTime)) * 25.0f, myCentre.z,
                          5.0f, 0.5f, 0xFFFFFFFFu, 16, true);
}

void ZAVP_SceneExport::UpdateChoosingCentre()
{
  DrawLine(0xFFFFFFFFu, "Select center point:");
  DrawLine(0xFFFFFFFFu, "Click with the mouse anywhere in the world.");
  DrawLine(0xFFFFFFFFu, "Right-click to cancel.");
  bool locLeft = false, locRight = false;
  PickGroundPoint(locLeft, locRight);
  // The centre follows the mouse each frame. A left click merely stops this, so the point shown in
  // that frame is the one kept.
  myCentre = myPicked;
  DrawCentreMark(true);
  myStatusText.Format("%f, %f, %f", myCentre.x, myCentre.y, myCentre.z);
  if (locLeft)
    myCentreChosenFlag = true;
  else if (locRight)
    Fail("Cancelled by user.");
}

void ZAVP_SceneExport::UpdateChoosingArea()
{
  DrawLine(0xFFFFFFFFu, "Select area by clicking the mouse.");
  DrawLine(0xFFFFFFFFu, "Right-click to reselect center point.");
  bool locLeft = false, locRight = false;
  PickGroundPoint(locLeft, locRight);
  // The picked point is one corner and the area is mirrored about the centre. With the centre at x
  // 100, z 200 and a pick at x 130, z 180, the half extents are 30 and 20, and the area runs from
  // 70 to 130 and from 180 to 220. The height range is fixed.
  myHalfExtents = KC_Vector3f(std::fabs(myPicked.x - myCentre.x), AREA_HALF_HEIGHT, std::fabs(myPicked.z - myCentre.z));
  myMinimum = myCentre - myHalfExtents;
  myMaximum = myCentre + myHalfExtents;
  myStatusText.Format("(%f, %f, %f) - (%f, %f)", myCentre.x, myCentre.y, myCentre.z, myHalfExtents.x, myHalfExtents.z);
  DrawCentreMark(false);
  if (SY3D_Render* locRender = SY3D_Render::GetInstance())
    locRender->DrawAABox(myMinimum, myMaximum, 0xffff7f00u, true);
  // Runs before the click is looked at, so the selection that Export uses matches the area of the
  // clicked frame.
  SelectBuildings();
  if (locLeft)
  {
    myAreaChosenFlag = true;
    // A negative time tells UpdateExporting that the export has not begun.
    myExportTime = -1.0f;
  }
  else if (locRight)
    myCentreChosenFlag = false;
}

void ZAVP_SceneExport::UpdateExporting()
{
  if (!myFailedFlag)
  {
    myStatusText = myExportFolder;
    DrawLine(0xFFFFFFFFu, "Exporting to");
    DrawLine(0xFFFFFFFFu, myExportFolder.GetString());
  }
  // myExportTime doubles as the stage: negative means not begun, 0.001 means the panel has been
  // shown once, and from 0.01 on it is the time at which the export ran. The time is set after a
  // failure too, so the error stays visible until DONE_DELAY has passed.
  const float locNow = KI_Time::ourCurrentTime;
  // One more panel frame before the export, which holds up the frame.
  if (myExportTime < 0.0f)
    myExportTime = 0.001f;
  else if (myExportTime < 0.01f)
  {
    if (!myFailedFlag)
      Export();
    myExportTime = locNow;
  }
  else if (locNow > myExportTime + DONE_DELAY)
    myDoneFlag = true;
  else if (SY3D_Render* locRender = SY3D_Render::GetInstance())
  {
    static const uint32_t locBar = 0x7f00ff00u;
    const float locLeft = 0.3f + 0.4f * 0.05f;
    // The bar starts with no width at 0.32 of the screen and grows with the time since the export:
    // after one second it reaches 0.5, after two 0.68.
    const float locRight = 0.3f + 0.4f * (0.05f + 0.45f * (locNow - myExportTime));
    locRender->AddScreenBitmap({&locBar, 1, 1}, {locLeft, 0.8f + 0.06f * 0.9f, locRight, 0.8f + 0.06f * 0.95f});
  }
}

// ---- The export -------------------------------------------------------------------------------

void ZAVP_SceneExport::Export()
{
  // The small text file comes first, so a folder that can't be written to ends the export before
  // the costly steps.
  if (!WriteInformation())
  {
    Fail("Couldn't write info file.");
    return;
  }
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  // The sky is seen from above the chosen centre, raised by the console variable's height.
  const KC_Vector3f locEye(myCentre.x, myCentre.y + myCubeMapGroundHeight, myCentre.z);
  const std::string locSky = std::string(myExportFolder.GetString()) + "Exportscene/Skybox/skybox";
  // Six TGA faces; a DDS cube map is not part of the export.
  if (!locRender || !locRender->RenderCubemap(locSky.c_str(), locEye, myCubeMapSize, myCubeMapSize, true, 0))
  {
    Fail("Failed writing cubemap.");
    return;
  }
  ExportLandscape();
  ExportRoads();
  CollectTrees();
  // Each selected building gets a file of its own, even when several share a model, because the
  // saved geometry carries its place in the world.
  for (int i = 0; i < mySelectedBuildings.Count(); ++i)
  {
    const SY3D_Rep* locModel = mySelectedBuildings[i]->GetModel();
    ExportModel(locModel ? locModel->myMainObject : nullptr, locModelFile(locModel), "Exportscene/Buildings/");
  }
  mySelectedProps.RemoveAll();
  const ZAVP_PropContainer* locProps = ourSources.myProps;
  for (int i = 0; locProps && i < locProps->GetNumFixedProps(); ++i)
  {
    ZAVP_Prop* locProp = locProps->GetFixedProp(i);
    // Props are tested as circles by their radius, unlike buildings, which use their turned boxes.
    // A prop standing outside the area is taken when its circle reaches in.
    if (locProp && CircleTouchesBox(*locProp->GetPosition(), locProp->GetRadius(), myMinimum, myMaximum))
      mySelectedProps.Add(locProp);
  }
  for (int i = 0; i < mySelectedProps.Count(); ++i)
  {
    const SY3D_Rep* locVisual = mySelectedProps[i]->GetVisual();
    ExportModel(locVisual ? locVisual->myMainObject : nullptr, locModelFile(locVisual), "Exportscene/Props/");
  }
  // Needs the complete lists of objects and trees, so any new export step belongs above this line.
  if (!WriteScene())
    Fail("Couldn't write scene file.");
}

bool ZAVP_SceneExport::WriteInformation()
{
  std::string locText;
  locLine(locText, "Position: %f %f %f", myCentre.x, myCentre.y, myCentre.z);
  locLine(locText, "Extents: %f %f %f", myHalfExtents.x, myHalfExtents.y, myHalfExtents.z);
  locLine(locText, "Buildings");
  locLine(locText, "{");
  for (int i = 0; i < mySelectedBuildings.Count(); ++i)
  {
    // Positions here are world coordinates, not relative to the centre as in the models. The
    // second triple holds half extents.
    KC_Vector3f p, e;
    locBuildingBox(*mySelectedBuildings[i], p, e);
    locLine(locText, "\t%s (%f, %f, %f) (%f, %f, %f)", locModelFile(mySelectedBuildings[i]->GetModel()), p.x, p.y, p.z,
            e.x, e.y, e.z);
  }
  locLine(locText, "}");
  return locWriteText(std::string(myExportFolder.GetString()) + "information.txt", locText);
}

void ZAVP_SceneExport::ExportModel(const KR_MainObject* anObject, const char* aModelFile, const char* aFolder)
{
  char locNumber[16];
  // The number keeps files of the same model apart, as in "house_007.lwo". The counter is static
  // and not reset here, so it runs on into the next export. It also advances when there is no
  // object to save.
  snprintf(locNumber, sizeof(locNumber), "_%03d", ourObjectCounter++);
  const std::string locFile = std::string(aFolder) + ModelBaseName(aModelFile).GetString() + locNumber + ".lwo";
  KC_Matrix44 locTransform = KC_Matrix44::Identity();
  // Moves the chosen centre to the origin, in line with the landscape, the roads and the trees.
  locTransform.SetTranslation(KC_Vector3f(-myCentre.x, -myCentre.y, -myCentre.z));
  int locLayers = 0;
  if (anObject)
    KR_SaveAsLwo(anObject, locTransform, (std::string(myExportFolder.GetString()) + locFile).c_str(), &locLayers);
  // With no object or a negative count the entry gets 0 layers, and WriteScene then writes no item
  // for it.
  if (locLayers < 0)
    locLayers = 0;
  myWrittenObjects.Add({KC_String(locFile.c_str()), locLayers});
}

void ZAVP_SceneExport::ExportLandscape()
{
  const SYCO_Map* locMap = GetMap();
  const uint16_t* locHeights = locMap ? locMap->GetHeightMap() : nullptr;
  if (!locHeights)
    return;
  const SYCO_Map::SizeI locSize = locMap->GetHeightMapSize();
  // The area is clamped to the map's samples; no sample outside it is read.
  auto locClamp = [](int aValue, int aLimit) { return aValue < 0 ? 0 : (aValue >= aLimit ? aLimit - 1 : aValue); };
  // Rounding down before clamping puts negative coordinates on the sample to their left instead of
  // pulling them towards 0.
  const int c0 = locClamp(int(std::floor(myMinimum.x / SYCO_Map::SAMPLE_SPACING)), locSize.x);
  const int c1 = locClamp(int(std::floor(myMaximum.x / SYCO_Map::SAMPLE_SPACING)), locSize.x);
  const int r0 = locClamp(int(std::floor(myMinimum.z / SYCO_Map::SAMPLE_SPACING)), locSize.z);
  const int r1 = locClamp(int(std::floor(myMaximum.z / SYCO_Map::SAMPLE_SPACING)), locSize.z);
  // Both ends are included, so n and m count samples, not cells. Fewer than two in a direction
  // leave no cell to build.
  const int n = c1 - c0 + 1, m = r1 - r0 + 1;
  // 16-bit indices: a larger area is refused rather than wrapped.
  if (locSize.x <= 0 || locSize.z <= 0 || n < 2 || m < 2)
    return;
  if (n * m > MAX_LANDSCAPE_SAMPLES)
  {
    KC_ERROR("ZAVP_SceneExport: the area holds %d x %d height samples, more than %d; no landscape written", n, m,
             MAX_LANDSCAPE_SAMPLES);
    return;
  }
  // 12 bytes per vertex are three floats, which must agree with myVertexSize below.
  uint8_t* locVerts = new uint8_t[size_t(n) * size_t(m) * 12];
  float* locOut = reinterpret_cast<float*>(locVerts);
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c)
    {
      const int locColumn = c0 + c, locRow = r0 + r;
      *locOut++ = SYCO_Map::SAMPLE_SPACING * float(locColumn) - myCentre.x;
      *locOut++ = float(locHeights[locRow * locSize.x + locColumn]) * SYCO_Map::HEIGHT_SCALE - myCentre.y;
      *locOut++ = SYCO_Map::SAMPLE_SPACING * float(locRow) - myCentre.z;
    }
  // Two triangles per cell: 3 x 3 samples make 4 cells and 24 indices.
  const int locNumIndices = 6 * (n - 1) * (m - 1);
  uint16_t* locIndices = new uint16_t[locNumIndices];
  uint16_t* locIndex = locIndices;
  for (int r = 0; r + 1 < m; ++r)
    for (int c = 0; c + 1 < n; ++c)
    {
      // a is the cell's first corner, a + 1 the next column and a + n the next row. For 2 x 2
      // samples the indices are 0, 2, 1 and 1, 2, 3.
      const int a = r * n + c;
      // (a, a + n, a + 1) and (a + 1, a + n, a + n + 1).
      const int locCell[6] = {a, a + n, a + 1, a + 1, a + n, a + n + 1};
      for (int k = 0; k < 6; ++k)
        *locIndex++ = uint16_t(locCell[k]);
    }
  KR_MeshLod* locLod = new KR_MeshLod[1]();
  locLod->myNumVerts = uint32_t(n * m);
  locLod->myNumIndices = uint32_t(locNumIndices);
  KR_Mesh locMesh;
  locMesh.myName = "CreateTempMesh_tempMesh";
  locMesh.mySurfaceName = "INTERNAL_SOLID";
  locMesh.myVertexShaderName = "NORMAL_MESH";
  locMesh.myVertexSize = 12;
  locMesh.SetGeometry(locVerts, n * m, locIndices, locNumIndices, locLod, 1);
  const std::string locFile = "Exportscene/Landscape.lwo";
  // Identity, because the vertices were already written relative to the centre; a second
  // translation would move the landscape away from the models.
  KR_SaveMeshAsLwo(&locMesh, KC_Matrix44::Identity(), (std::string(myExportFolder.GetString()) + locFile).c_str());
  myWrittenObjects.Add({KC_String(locFile.c_str()), 1});
}

void ZAVP_SceneExport::ExportRoads()
{
  const ZAVP_SpecMeshContainer* locRoads = ourSources.myRoads;
  KC_Matrix44 locTransform = KC_Matrix44::Identity();
  locTransform.SetTranslation(KC_Vector3f(-myCentre.x, -myCentre.y, -myCentre.z));
  // Every mesh the world draws the roads with (a road cut over the world's
  // cells is many), numbered among themselves; no surround meshes.
  for (int i = 0; locRoads && i < locRoads->GetNumRoadMeshes(); ++i)
  {
    const SY3D_Rep* locRoad = locRoads->GetRoadMesh(i);
    if (!locRoad || !locRoad->myMainObject)
      continue;
    const float locRadius = locRoad->GetBoundingRadius();
    const KC_Vector3f d = locRoad->GetPosition() - myCentre;
    const float locReach =
      locRadius * locRadius + myHalfExtents.x * myHalfExtents.x + myHalfExtents.z * myHalfExtents.z;
    if (locReach <= d.x * d.x + d.y * d.y + d.z * d.z)
      continue;
    char locFile[64];
    // The number is the mesh's index in the container, so skipped roads leave gaps: if meshes 0
    // and 2 are taken, the files are Road_000 and Road_002.
    snprintf(locFile, sizeof(locFile), "Exportscene/Roads/Road_%03d.lwo", i);
    int locLayers = 0;
    KR_SaveAsLwo(locRoad->myMainObject, locTransform, (std::string(myExportFolder.GetString()) + locFile).c_str(),
                 &locLayers);
    myWrittenObjects.Add({KC_String(locFile), 1});
  }
}

void ZAVP_SceneExport::CollectTrees()
{
  myTreePositions.RemoveAll();
  const ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  for (int f = 0; locTrees && f < locTrees->myForests.Count(); ++f)
  {
    const ZA3D_SpeedTreeForest* locForest = locTrees->myForests[f];
    for (int i = 0; locForest && i < locForest->GetObjectCount(); ++i)
    {
      // Each type's master comes before its instances: the instances only.
      const ZA3D_SpeedTreeObject* locTree = locForest->GetObject(i);
      if (!locTree || !locTree->myInstanceFlag)
        continue;
      KC_Vector3f p;
      locTree->GetPosition(p, false);
      p = p - myCentre;
      // The position is already relative to the centre, so it can be compared with the half
      // extents directly. A tree exactly on the border is left out. The same relative value later
      // becomes the item's position in the scene.
      if (std::fabs(p.x) < myHalfExtents.x && std::fabs(p.z) < myHalfExtents.z)
        myTreePositions.Add(p);
    }
  }
}

bool ZAVP_SceneExport::WriteScene()
{
  std::string t;
  for (const char* locHeader : {"LWSC", "3", "", "RenderRangeType 0", "FirstFrame 1", "LastFrame 60", "FrameStep 1",
                                "RenderRangeArbitrary 1-60", "PreviewFirstFrame 0", "PreviewLastFrame 60",
                                "PreviewFrameStep 1", "CurrentFrame 0", "FramesPerSecond 30"})
    locLine(t, "%s", locHeader);
  // The order fixes the parent numbers used below: 10000000 plus the index here, so "Buildings" is
  // 10000001 and "Trees" 10000004. These must stay the first five objects of the file, and a new
  // group belongs at the end.
  const char* const locNulls[] = {"Exportscene", "Buildings", "Props", "Roads", "Trees"};
  for (int i = 0; i < 5; ++i)
  {
    locLine(t, "AddNullObject %s", locNulls[i]);
    locMotion(t, KC_Vector3f(0, 0, 0));
    // The first null object is the root and has no parent; the other four hang below it.
    if (i > 0)
      locLine(t, "ParentItem 10000000");
    locLine(t, "ShadowOptions 7");
    locLine(t, "%s", "");
    locLine(t, "AmbientColor 1 1 1");
    locLine(t, "AmbientIntensity 0.05");
    locLine(t, "%s", "");
  }
  for (int i = 0; i < myWrittenObjects.Count(); ++i)
  {
    const WrittenObject& o = myWrittenObjects[i];
    const char* locFile = o.myFile.GetString();
    // The group is read from the folder in the file name. What matches none of them, such as the
    // landscape, hangs directly below the root.
    const char* locParent = "10000000";
    if (strstr(locFile, "Buildings/"))
      locParent = "10000001";
    else if (strstr(locFile, "Props/"))
      locParent = "10000002";
    else if (strstr(locFile, "Roads/"))
      locParent = "10000003";
    // Layers count from 1. A building saved with two layers gives two items that load the same
    // file.
    for (int l = 1; l <= o.myLayers; ++l)
    {
      locLine(t, "%s", "");
      locLine(t, "LoadObjectLayer %d %s", l, locFile);
      // The position is zero because the offset from the centre is already part of the saved
      // geometry.
      locMotion(t, KC_Vector3f(0, 0, 0));
      locLine(t, "ParentItem %s", locParent);
      locLine(t, "ShadowOptions 7");
    }
  }
  for (int i = 0; i < myTreePositions.Count(); ++i)
  {
    locLine(t, "%s", "");
    // The trees share one object file name and differ only in their position.
    locLine(t, "LoadObjectLayer 1 %s", "tree.lwo");
    locMotion(t, myTreePositions[i]);
    locLine(t, "ParentItem 10000004");
    locLine(t, "ShadowOptions 7");
  }
  t += locClosingStart;
  locChannels(t, locLightKeys, 9);
  t += locLightEnd;
  locChannels(t, locCameraKeys, 6);
  t += locCameraEnd;
  return locWriteText(std::string(myExportFolder.GetString()) + myName.GetString() + ".lws", t);
}

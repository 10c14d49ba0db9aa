/*
 * Keeps the settings of the overview image in step with the open map's option record and turns
 * them into one render request. LoadData has to run first: it finds the record and reads the
 * members, and from then on each change is written straight back, so there is no separate save
 * step. Without a record the setters still change the state in memory, they just store nothing.
 * OnGenerate reads the state held here, not the record, and brackets the rendering with the
 * dispatcher's progress display.
 */
#include "cdlgtopdownraytracer.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"
#include "zavedpropertymapsmaker.h"

#include <algorithm>
#include <cstring>

namespace
{
  // Side of the map's grid of splits; marked areas are measured in these units, 0 to 8.
  const int SPLITS = 8;
}

// myChecks runs parallel to this table: CheckIndex finds the row of a control id and the same
// index holds the box's state. The second column is the member looked up in the option record, so
// it must match the record's spelling.
const CDlgTopDownRaytracer::Check CDlgTopDownRaytracer::CHECKS[CHECK_COUNT] = {
  {IDC_PROPS, "myIncludePropsFlag", "Include props"},
  {IDC_CUTOUTS, "myIncludeCutoutsFlag", "Include cutouts"},
  {IDC_SPEEDTREES, "myIncludeSpeedtreesFlag", "Include speed trees"},
  {IDC_ROADS, "myIncludeRoadsFlag", "Include roads"},
  {IDC_WATER, "myIncludeWaterFlag", "Include water"},
  {IDC_PERIMETER, "myIncludePerimeterPointsFlag", "Include perimeter points (Common div. only)"},
  {IDC_TEXTURES, "myShowTexturesFlag", "Show textures"},
};
const char* const CDlgTopDownRaytracer::PERSIST_NAME = "TopDownRaytracerDlg";
const char* const CDlgTopDownRaytracer::FILE_FILTER = "TGA Files (*.tga)|*.tga||";
const char* const CDlgTopDownRaytracer::PROGRESS_TEXT = "Generating top down raytrace map...";
const char* const CDlgTopDownRaytracer::NO_FILE_TEXT =
  "No file to assigned for generation of top down raytrace map. Please assign a file.";
const char* const CDlgTopDownRaytracer::FAILED_TEXT = "Failed to generate top down raytrace map!";

CDlgTopDownRaytracer::CDlgTopDownRaytracer()
{
  // OnGenerate calls this without testing it, so a replacement must be a callable function and not
  // an empty one.
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

// The labels go with GetImageSize: index 1 reads 2048x2048 and 1 << 11 is 2048. An index outside 0
// to 3 takes the nearest label.
const char* CDlgTopDownRaytracer::GetResolutionLabel(int anIndex)
{
  static const char* const locLabels[] = {"1024x1024", "2048x2048", "4096x4096", "8192x8192"};
  return locLabels[std::clamp(anIndex, 0, 3)];
}

// Each edge becomes 8 minus the opposite edge, which keeps left below right: a span from 1 to 3
// turns into one from 5 to 7. The assert refuses an empty rectangle and one that leaves the grid,
// and it wants bottom to be the smaller number of the vertical pair.
SplitRect CDlgTopDownRaytracer::MirrorRect(const SplitRect& aRect)
{
  const SplitRect locRect = {SPLITS - aRect.right, SPLITS - aRect.bottom, SPLITS - aRect.left, SPLITS - aRect.top};
  KC_ASSERT(locRect.left < locRect.right && locRect.bottom < locRect.top && locRect.bottom >= 0 &&
            locRect.left >= 0 && locRect.top <= SPLITS && locRect.right <= SPLITS);
  return locRect;
}

int CDlgTopDownRaytracer::CheckIndex(int anId) const
{
  for (int i = 0; i < CHECK_COUNT; ++i)
    if (CHECKS[i].myId == anId)
      return i;
  return -1;
}

// An id that isn't in the table counts as unchecked.
bool CDlgTopDownRaytracer::IsChecked(int anId) const
{
  const int i = CheckIndex(anId);
  return i >= 0 && myChecks[i];
}

// The record belongs to the map's data and is only pointed to, so it is looked up again on each
// call. With no map open, or no such record in it, the folder is taken over but boxes, quality and
// path keep their earlier values.
void CDlgTopDownRaytracer::LoadData(const char* aProgramFolder)
{
  VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
  myOptions = locMapData ? locMapData->FindMember("myRaycastOptions") : nullptr;
  myOutputFolder = aProgramFolder ? aProgramFolder : "";
  if (!myOptions)
    return;
  for (int i = 0; i < CHECK_COUNT; ++i)
  {
    // A box is off when its member is absent or reads exactly FALSE, with or without quotes; any
    // other value turns it on.
    VelmType* locMember = myOptions->FindMember(CHECKS[i].myMember);
    myChecks[i] = locMember && strcmp(VelmType::StripQuotes(locMember->GetValue()), "FALSE") != 0;
  }
  // Cut-outs belong to props: not shown without them (the box stays enabled).
  if (!IsChecked(IDC_PROPS))
    myChecks[CheckIndex(IDC_CUTOUTS)] = false;
  myCutoutsEnabledFlag = true;
  VelmType* locQuality = myOptions->FindMember("myGeneratedMapQuality");
  // An absent member means 0, the smallest image, and a stored 9 would become 3.
  myQuality = std::clamp(locQuality ? locQuality->GetValueInt() : 0, 0, 3);
  VelmType* locPath = myOptions->FindMember("myGeneratedMapPath");
  myPath = locPath ? VelmType::StripQuotes(locPath->GetValue()) : KC_String();
}

// Does nothing when there is no record or the record lacks the member; a member is never created
// here.
void CDlgTopDownRaytracer::WriteFlag(const char* aMember, bool aFlag)
{
  if (VelmType* locMember = myOptions ? myOptions->FindMember(aMember) : nullptr)
    locMember->Assign(aFlag ? "TRUE" : "FALSE");
}

// The props box also drives the cut-outs box, in both directions, while only the member of the box
// that was clicked is written. Ids outside the table are ignored, which lets the window pass on
// any click it has no other use for.
void CDlgTopDownRaytracer::OnCheck(int anId, bool aCheckFlag)
{
  const int i = CheckIndex(anId);
  if (i < 0)
    return;
  myChecks[i] = aCheckFlag;
  if (anId == IDC_PROPS)
  {
    // The cut-outs box follows, but its own member is left as it is.
    myCutoutsEnabledFlag = aCheckFlag;
    myChecks[CheckIndex(IDC_CUTOUTS)] = aCheckFlag;
  }
  WriteFlag(CHECKS[i].myMember, aCheckFlag);
}

// Clamped before it is stored, since the quality later becomes a shift count in GetImageSize.
void CDlgTopDownRaytracer::OnQualityMoved(int aPosition)
{
  myQuality = std::clamp(aPosition, 0, 3);
  if (VelmType* locMember = myOptions ? myOptions->FindMember("myGeneratedMapQuality") : nullptr)
    locMember->SetValueInt(myQuality);
}

// The folder is the part before the last slash or backslash: "maps/out/top.tga" gives "maps/out",
// and a bare file name gives an empty folder. A cancelled box arrives as an empty path and changes
// nothing.
void CDlgTopDownRaytracer::OnBrowse(const char* aPath)
{
  if (!aPath || !*aPath)
    return;
  const char* locEnd = nullptr;
  for (const char* c = aPath; *c; ++c)
    if (*c == '/' || *c == '\\')
      locEnd = c;
  myOutputFolder = locEnd ? KC_String(aPath, int(locEnd - aPath)) : KC_String();
  myPath = aPath;
  if (VelmType* locMember = myOptions ? myOptions->FindMember("myGeneratedMapPath") : nullptr)
    locMember->Assign(aPath);
}

// StartProgress and StopProgress form a pair, so the failure branches report and fall through to
// the end instead of returning early.
bool CDlgTopDownRaytracer::OnGenerate()
{
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  GuiDispatcher* locDispatcher = locFacade ? locFacade->GetDispatcher() : nullptr;
  if (locDispatcher)
    locDispatcher->StartProgress();
  EDC_IProgress* locProgress = locFacade ? locFacade->GetProgress() : nullptr;
  if (locProgress)
  {
    locProgress->SetMainRange(100);
    locProgress->SetMainText(PROGRESS_TEXT);
    locProgress->SetMainPos(10);
  }
  // The whole grid is the starting value, and it is what gets rendered when there is no facade to
  // ask for the marked tiles.
  ZavedTileRect locMarked{0, 0, SPLITS, SPLITS};
  if (locFacade)
    locFacade->GetMarkedTilesRectangle(locMarked);
  TopDownMapOptions locOptions;
  locOptions.rect = MirrorRect(SplitRect{locMarked.left, locMarked.top, locMarked.right, locMarked.bottom});
  locOptions.width = locOptions.height = GetImageSize(myQuality);
  locOptions.treeSizeFactor = -1.0f;
  // Buildings have no box of their own and follow the props box.
  locOptions.props = locOptions.buildings = IsChecked(IDC_PROPS);
  locOptions.speedTrees = IsChecked(IDC_SPEEDTREES);
  locOptions.roads = IsChecked(IDC_ROADS);
  locOptions.water = IsChecked(IDC_WATER);
  locOptions.cutOuts = IsChecked(IDC_CUTOUTS);
  locOptions.perimeterPoints = IsChecked(IDC_PERIMETER);
  locOptions.textured = IsChecked(IDC_TEXTURES);
  locOptions.treeColour = 0xFFFFFFFFu;

  bool locWritten = false;
  // A record may hold the text "<empty>" in place of a path; it counts as no file, like an empty
  // string.
  if (myPath.IsEmpty() || myPath == "<empty>")
    myShowError(NO_FILE_TEXT, "Error");
  else if (ZavedMaskMaker::SaveTopDownMap(myPath, locOptions))
  {
    locWritten = true;
    if (locProgress)
      locProgress->SetMainPos(100);
  }
  else
  {
    KC_ERROR("The top-down map %s could not be made", myPath.GetString());
    myShowError(FAILED_TEXT, "Error");
  }
  if (locDispatcher)
    locDispatcher->StopProgress();
  return locWritten;
}

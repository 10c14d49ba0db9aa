/*
 * Lets the user mark splits of an 8 by 8 map grid with the mouse and generates ground textures for
 * the marked ones. Mouse events turn a picked ground point into a split rectangle, store it in
 * mySelection and post events; Draw shows that selection or the tile resolutions. Execute hands a
 * copy of the selection to GenerateTextures, which runs the play area, then the surround, then
 * property maps and border smoothing, and stops at the first failure or cancel. Rectangles are
 * half-open, ordered left, top, right, bottom with bottom below top, and split indices run against
 * the world axes.
 */
#include "groundtexturegenerationtool.h"

#include "edc_iprogress.h"
#include "groundtexturelayers.h"
#include "guidispatcher.h"
#include "heightmapmesh.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_renderlock.h"
#include "landscapeshader.h"
#include "mapeditor.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cstring>
#include <memory>

using namespace GroundTextureLayers;

namespace
{
  // Eight of these make 1539 units, the full map width including the last three units that SplitAt
  // gives to the edge split.
  const float locDrawnSplitSize = 192.375f;
  const int locEventMaskPage = 78;
  const int locEventGroundTextureMap = 79;
  const int locEventTileResolution = 81;

  // Does nothing without a dispatcher, so callers can pass the result of Dispatcher() unchecked.
  void locPost(GuiDispatcher* aDispatcher, int anEvent)
  {
    if (aDispatcher)
      aDispatcher->Post(ZavedEventType(anEvent), 0);
  }

  // The view's flag of a ground texture generation at work.
  void locSetGenerationFlag(bool aFlag)
  {
    if (ZavedRender* locRender = ZavedRender::GetZavedInstance())
      locRender->SetGenerationFlag(aFlag);
  }

  // The tile resolution of split (x, y): 512, 1024 or 2048.
  int locSplitResolution(int x, int y)
  {
    VelmType* locTiles = Find(MapData(), "myMapTiles");
    // Tiles are stored from the far corner backwards: split (0, 0) is tile 63, split (7, 7) is
    // tile 0, and split (2, 3) is 63 - 2 - 24 = 37. With x and y in 0..7 the index cannot be
    // negative, so just the upper end is tested.
    const int t = 63 - x - 8 * y;
    VelmType* locTile = locTiles && t < locTiles->GetNumMembers() ? locTiles->GetMember(t) : nullptr;
    const int r = Int(locTile, "myMaxResolution", 1024);
    // Any other stored value counts as 1024, so GeneratePlayArea can rely on each split matching
    // exactly one of its three resolutions.
    return r == 512 || r == 2048 ? r : 1024;
  }
}

Tool* GroundTextureGenerationTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                          EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<GroundTextureGenerationTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

// The shader is allocated without exceptions, so a failed allocation shows up as a null pointer,
// which Init reports. The console variable is registered in Init, not here.
GroundTextureGenerationTool::GroundTextureGenerationTool(ZavedRender* aRenderer, ZavedWorld* aWorld,
                                                         EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myDisplayMode(0)
  , myIsDraggingFlag(false)
  , myDragStartSplits{0, 0, 0, 0}
  , mySideSplatQuality(2)
  , myLandscapeShader(new (std::nothrow) LandscapeShader())
  , myHeightmapMesh(nullptr)
  , mySurroundHeightmapMesh(nullptr)
  , myHeightmapMeshDirtyFlag(true)
  , mySurroundHeightmapMeshDirtyFlag(true)
  , myRoadMask(nullptr)
  , myConsoleVariableFlag(false)
  , myTypeManager(nullptr)
{
  memset(mySelection, 0, sizeof(mySelection));
}

namespace
{
  // The console variable of that name stores into aValue.
  bool locIsOurVariable(const char* aName, const int* aValue)
  {
    KR_Console* locConsole = SY3D_Console::GetConsole();
    KR_ConsoleVariable* locVariable = locConsole ? locConsole->FindVariable(aName) : nullptr;
    // Compares addresses, not values: two tools can hold the same quality, but just one of them
    // owns the registered variable.
    return locVariable && locVariable->myValue == aValue;
  }
}

// The console holds the address of mySideSplatQuality, so a registration that is still ours must
// go before the member does. If a newer tool has taken the name over, the address differs and its
// registration stays.
GroundTextureGenerationTool::~GroundTextureGenerationTool()
{
  // The facade makes the next map's tool before it deletes this one: only
  // our own registration goes.
  if (myConsoleVariableFlag && locIsOurVariable("SideSplatQuality", &mySideSplatQuality))
    SY3D_Console::Remove("SideSplatQuality");
  delete myHeightmapMesh;
  delete mySurroundHeightmapMesh;
  delete myLandscapeShader;
  delete myRoadMask;
}

// Can be called again on the same tool: the drag state and the side splat quality are reset, while
// the console variable is registered once per tool.
bool GroundTextureGenerationTool::Init(VelmType* aToolConfig)
{
  myIsDraggingFlag = false;
  myDragStartSplits = SplitRect{0, 0, 0, 0};
  if (!Tool::Init(aToolConfig))
    return false;
  if (!myLandscapeShader)
  {
    KC_ERROR("The ground texture generation tool could not make its landscape shader");
    return false;
  }
  mySideSplatQuality = 2;
  if (!myConsoleVariableFlag)
  {
    // A tool made for the previous map hands the variable over.
    SY3D_Console::Remove("SideSplatQuality");
    // The name is removed first because an earlier tool may still hold it. From here on the
    // address belongs to this tool, which is what the earlier tool's destructor checks before it
    // removes anything.
    SY3D_Console::AddIntVariable("SideSplatQuality", &mySideSplatQuality, 0);
    myConsoleVariableFlag = true;
  }
  return true;
}

// Null when there is no facade, and callers must test for it; generation then runs without
// progress display.
EDC_IProgress* GroundTextureGenerationTool::Progress() const
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr;
}

GuiDispatcher* GroundTextureGenerationTool::Dispatcher() const
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
}

// Without a progress object nothing can be cancelled, so the answer is false.
bool GroundTextureGenerationTool::IsCancelled() const
{
  const EDC_IProgress* p = Progress();
  return p && p->myCancelFlag;
}

// ---- Selection ---------------------------------------------------------------------------

SplitRect GroundTextureGenerationTool::SplitAt(float anX, float aZ)
{
  // A point on the last three units of the map (1536 <= x < 1539) lies past
  // the 192-unit splits: it belongs to the edge split.
  int x = 7 - (int)anX / 192, z = 7 - (int)aZ / 192;
  x = x < 0 ? 0 : x > 7 ? 7 : x;
  z = z < 0 ? 0 : z > 7 ? 7 : z;
  return SplitRect{x, z + 1, x + 1, z};
}

SplitRect GroundTextureGenerationTool::BoundingRect(const GroundSplitGrid& aGrid)
{
  // Starts inside out, so the first marked split replaces all four sides. If nothing is marked,
  // left stays 8 and right 0, and the whole map is returned instead of an empty rectangle.
  SplitRect r = {8, 0, 0, 8};
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (aGrid[x][y])
        r = SplitRect{x < r.left ? x : r.left, y + 1 > r.top ? y + 1 : r.top, x + 1 > r.right ? x + 1 : r.right,
                      y < r.bottom ? y : r.bottom};
  return r.left < r.right ? r : ZavedPropertyMapsMaker::WHOLE_MAP;
}

// Cuts the marked splits into rectangles that do not overlap, greedily and not necessarily in the
// smallest number. The grid is used up: it is all zero on return, so callers pass a copy. Results
// are appended to anOut. Each pass clears at least one split, which is what ends the outer loop.
void GroundTextureGenerationTool::DecomposeIntoRects(GroundSplitGrid& aGrid, KC_GrowingArray<SplitRect>& anOut)
{
  for (;;)
  {
    int x0 = -1, y0 = -1;
    // Finds the first marked split by lowest x, then lowest y; the x0 < 0 tests leave both loops
    // at the first hit.
    for (int x = 0; x < 8 && x0 < 0; ++x)
      for (int y = 0; y < 8 && x0 < 0; ++y)
        if (aGrid[x][y])
        {
          x0 = x;
          y0 = y;
        }
    if (x0 < 0)
      return;
    int x1 = x0, y1 = y0;
    // Grows along x first, then adds rows along y as long as the full width is marked. With (0,0),
    // (1,0) and (0,1) marked, the first rectangle is {0, 1, 2, 0}, because (1,1) is missing from
    // the next row; the second pass gives {0, 2, 1, 1}.
    while (x1 + 1 < 8 && aGrid[x1 + 1][y0])
      ++x1;
    for (bool locFull = true; locFull && y1 + 1 < 8;)
    {
      for (int x = x0; x <= x1 && locFull; ++x)
        locFull = aGrid[x][y1 + 1] != 0;
      if (locFull)
        ++y1;
    }
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
      {
        KC_ASSERT(aGrid[x][y]);
        aGrid[x][y] = 0;
      }
    // x1 and y1 are the last splits inside, hence the + 1 for the half-open right and top.
    anOut.Add(SplitRect{x0, y1 + 1, x1 + 1, y0});
  }
}

KC_String GroundTextureGenerationTool::GetModeStatusText(const GroundSplitGrid& aGrid, int aQuality)
{
  const SplitRect r = BoundingRect(aGrid);
  // Texels per split at this quality: 64 at 0, 256 at 2, 1024 at 4. Values outside 0..4 are
  // clamped here for display, whereas Execute refuses them.
  const unsigned h = 1024u >> (4 - (aQuality < 0 ? 0 : aQuality > 4 ? 4 : aQuality));
  int locCount = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      locCount += aGrid[x][y] != 0;
  KC_String locTile("N/A");
  // A single split gets the same number as in locSplitResolution, since top is y + 1 and right is
  // x + 1. Split (2, 3) is {2, 4, 3, 3}, so 72 - 32 - 3 = 37.
  if (locCount == 1)
    locTile.Format("Proctex%u", (unsigned)(72 - 8 * r.top - r.right));
  KC_String locText;
  // Rows are flipped so that the text counts from the top. Split (2, 3) at quality 2 reads
  // 512,1024 -> 768,1280 (256x256).
  locText.Format("Texture generation mode: %u,%u -> %u,%u (%ux%u). Generated texture: %s", r.left * h,
                 (8 - r.top) * h, r.right * h, (8 - r.bottom) * h, (r.right - r.left) * h, (r.top - r.bottom) * h,
                 locTile.GetString());
  return locText;
}

void GroundTextureGenerationTool::SetSelection(const GroundSplitGrid& aGrid)
{
  memcpy(mySelection, aGrid, sizeof(mySelection));
}

// Replaces the selection rather than adding to it; parts of the rectangle outside the grid are
// dropped.
void GroundTextureGenerationTool::SelectRect(const SplitRect& aRect)
{
  memset(mySelection, 0, sizeof(mySelection));
  for (int x = aRect.left; x < aRect.right; ++x)
    for (int y = aRect.bottom; y < aRect.top; ++y)
      if (x >= 0 && x < 8 && y >= 0 && y < 8)
        mySelection[x][y] = 1;
}

void GroundTextureGenerationTool::ShowGenerationModeStatus()
{
  if (Dispatcher())
    Dispatcher()->SetStatusText(GetModeStatusText(mySelection, myOperations.myTextureQuality).GetString());
}

// Shared by button release and mouse leave. The mask page event is posted once here, at the end of
// a drag, and not for each move.
void GroundTextureGenerationTool::EndDrag()
{
  myIsDraggingFlag = false;
  locPost(Dispatcher(), locEventMaskPage);
}

// Starts a drag just in display mode 0 and when the ground pick hits the map. The tests are
// ordered so that no pick is made in another mode or during a drag.
bool GroundTextureGenerationTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool, bool, bool)
{
  KC_Vector3f locHit;
  if (myDisplayMode != 0 || myIsDraggingFlag ||
      ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locHit) != ZavedGroundPick::HIT_MAP)
    return false;
  // Kept as the anchor for the whole drag; OnMouseMove builds each new selection from it.
  myDragStartSplits = SplitAt(locHit.x, locHit.z);
  SelectRect(myDragStartSplits);
  myIsDraggingFlag = true;
  locPost(Dispatcher(), locEventGroundTextureMap);
  ShowGenerationModeStatus();
  return false;
}

bool GroundTextureGenerationTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag,
                                              bool anAltFlag)
{
  KC_Vector3f locHit;
  if (myIsDraggingFlag &&
      ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locHit) == ZavedGroundPick::HIT_MAP)
  {
    const SplitRect p = SplitAt(locHit.x, locHit.z), s = myDragStartSplits;
    // The selection is the smallest rectangle around the anchor and the split under the cursor,
    // rebuilt on each move, so it shrinks again when the cursor returns. Anchor {6, 3, 7, 2} and
    // cursor split {4, 6, 5, 5} give {4, 6, 7, 2}, which is 12 splits. A move that misses the map
    // keeps the last selection.
    const SplitRect locDragged = {p.left < s.left ? p.left : s.left, p.top > s.top ? p.top : s.top,
                                  p.right > s.right ? p.right : s.right, p.bottom < s.bottom ? p.bottom : s.bottom};
    KC_ASSERT(locDragged.left >= 0 && locDragged.bottom >= 0 && locDragged.right <= 8 && locDragged.top <= 8);
    KC_ASSERT(locDragged.left <= locDragged.right && locDragged.bottom <= locDragged.top);
    SelectRect(locDragged);
    locPost(Dispatcher(), locEventGroundTextureMap);
    ShowGenerationModeStatus();
  }
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool GroundTextureGenerationTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  if (myIsDraggingFlag)
    EndDrag();
  return false;
}

// A release outside the view may not reach the tool. Without ending the drag here the flag could
// stay set, and OnLeftButtonDown would refuse to start another.
bool GroundTextureGenerationTool::OnMouseLeave()
{
  if (myIsDraggingFlag)
    EndDrag();
  return Tool::OnMouseLeave();
}

bool GroundTextureGenerationTool::ToolSelected()
{
  if (Dispatcher())
  {
    Dispatcher()->ShowDialog(9);
    Dispatcher()->ShowDialog(10);
  }
  // Runs with or without a dispatcher, as it does not depend on the dialogs.
  GroundTextureMasks::UpdateInfoMaps();
  return Tool::ToolSelected();
}

bool GroundTextureGenerationTool::ToolDeselected()
{
  if (Dispatcher())
  {
    Dispatcher()->HideDialog(9);
    Dispatcher()->HideDialog(10);
  }
  return Tool::ToolDeselected();
}

// Appends four floats per edge: x and z of the start, then x and z of the end. Edges between two
// selected splits are left out, so one lone split gives 4 edges and 16 floats, and two neighbours
// give 6 edges and 24 floats.
void GroundTextureGenerationTool::GetOutline(KC_GrowingArray<float>& anOut) const
{
  const float S = locDrawnSplitSize;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
    {
      if (!mySelection[x][y])
        continue;
      const float x0 = (float)(7 - x) * S, x1 = (float)(8 - x) * S, z0 = (float)(7 - y) * S, z1 = (float)(8 - y) * S;
      const float locEdges[4][4] = {{x1, z0, x1, z1}, {x0, z0, x0, z1}, {x0, z1, x1, z1}, {x0, z0, x1, z0}};
      // Must keep the order of locEdges. Because indices run against the world axes, the edge at
      // the larger world x (x1) faces split x - 1, and the edge at the larger z (z1) faces split y
      // + 1 only if the pairs are read in this order.
      const bool locOpen[4] = {x == 0 || !mySelection[x - 1][y], x == 7 || !mySelection[x + 1][y],
                               y == 0 || !mySelection[x][y - 1], y == 7 || !mySelection[x][y + 1]};
      for (int e = 0; e < 4; ++e)
        if (locOpen[e])
          for (int c = 0; c < 4; ++c)
            anOut.Add(locEdges[e][c]);
    }
}

namespace
{
  const uint32_t locOutlineColour = 0xA0FFFFFFu;
  const float locOutlineWidth = 2.5f;
  const uint32_t locHighResolutionColour = 0x20FF0000u, locLowResolutionColour = 0x200000FFu;
  const float locResolutionQuadLift = 20.0f;
}

// Display modes other than 0 and 1 add nothing of their own; the base class draws in every mode.
void GroundTextureGenerationTool::Draw()
{
  if (SY3D_Render* locRender = SY3D_Render::GetInstance())
  {
    if (myDisplayMode == 0)
      DrawSelectionOutline(*locRender);
    else if (myDisplayMode == 1)
      DrawResolutionView(*locRender);
  }
  Tool::Draw();
}

void GroundTextureGenerationTool::DrawSelectionOutline(SY3D_Render& aRender) const
{
  KC_GrowingArray<float> locEdges(0, 64, false);
  GetOutline(locEdges);
  for (int e = 0; e + 3 < locEdges.Count(); e += 4)
    aRender.DrawLineOnGround(KC_Vector3f(locEdges[e], 0.0f, locEdges[e + 1]),
                             KC_Vector3f(locEdges[e + 2], 0.0f, locEdges[e + 3]), locOutlineWidth, locOutlineColour,
                             false, nullptr, false);
}

// Splits not at 1024 are covered by 8 x 8 quads a little above the ground:
// red for 2048, blue for 512.
void GroundTextureGenerationTool::DrawResolutionView(SY3D_Render& aRender) const
{
  const float S = locDrawnSplitSize, q = S / 8.0f;
  // Samples the ground height at each corner, so the small quads follow the terrain where one
  // large quad would cut through hills. Without a world the ground counts as height 0.
  auto Corner = [&](float x, float z)
  { return KC_Vector3f(x, (myWorld ? myWorld->GetHeight(x, z) : 0.0f) + locResolutionQuadLift, z); };
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
    {
      const int r = locSplitResolution(x, y);
      if (r == 1024)
        continue;
      const uint32_t c = r == 2048 ? locHighResolutionColour : locLowResolutionColour;
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
        {
          const float x0 = (float)(7 - x) * S + (float)i * q, z0 = (float)(7 - y) * S + (float)j * q;
          aRender.DrawQuad(Corner(x0, z0), Corner(x0 + q, z0), Corner(x0 + q, z0 + q), Corner(x0, z0 + q), c, false);
        }
    }
}

// ---- Generation ---------------------------------------------------------------------------

bool GroundTextureGenerationTool::Execute()
{
  if (myOperations.myTextureQuality < 0 || myOperations.myTextureQuality > 4)
  {
    KC_ERROR("Texture quality %d is outside 0..4; nothing is generated", myOperations.myTextureQuality);
    return false;
  }
  // The run gets its own copy, so a later change of mySelection cannot alter what is being
  // generated.
  GroundSplitGrid locGrid;
  memcpy(locGrid, mySelection, sizeof(locGrid));
  return GenerateTextures(locGrid, myOperations);
}

// Sorts the marked splits by tile resolution and cuts each group into rectangles, because
// GenerateTexturesInRect takes a single resolution per call. Layer masks and soft shading are
// prepared once, before the first rectangle.
bool GroundTextureGenerationTool::GeneratePlayArea(const GroundSplitGrid& aGrid,
                                                   const GroundTextureGenerationOperations& someOperations)
{
  if (Progress())
    Progress()->SetMainText("Splatting playfield textures");
  static const int locResolutions[3] = {2048, 512, 1024};
  KC_GrowingArray<SplitRect> locRects[3] = {KC_GrowingArray<SplitRect>(0, 8, false),
                                            KC_GrowingArray<SplitRect>(0, 8, false),
                                            KC_GrowingArray<SplitRect>(0, 8, false)};
  int locTotal = 0;
  for (int r = 0; r < 3; ++r)
  {
    GroundSplitGrid locGrid;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y)
        locGrid[x][y] = aGrid[x][y] && locSplitResolution(x, y) == locResolutions[r];
    DecomposeIntoRects(locGrid, locRects[r]);
    locTotal += locRects[r].Count();
  }
  if (Progress())
  {
    Progress()->SetMainText("Splatting playfield tiles");
    // Counts rectangles before any halving in GenerateTexturesInRect; the main bar advances once
    // per entry here, however many pieces it is made in.
    Progress()->SetMainRange(locTotal);
  }
  GroundTextureGenerationOperations locPlay = someOperations;
  // The surround has its own pass, so its flag is cleared in a copy to keep the shared stages and
  // the progress count to the play area.
  locPlay.mySurroundFlag = false;
  if (!GenerateLayerMasks(locPlay))
  {
    KC_ERROR("Failed to generate all layer masks");
    AddSubMessage(OP_SPLATTING, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    return false;
  }
  if (!SetupSoftShading(locPlay))
  {
    KC_ERROR("Failed to shade textures.");
    AddSubMessage(OP_SPLATTING, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    return false;
  }
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < locRects[r].Count(); ++i)
    {
      if (!GenerateTexturesInRect(locRects[r][i], locPlay, locResolutions[r]))
        return false;
      if (Progress())
        Progress()->StepMain();
    }
  return true;
}

// Handles the bounds as one rectangle at 1024. With the playfield flag cleared,
// GenerateTexturesInRect does not halve it.
bool GroundTextureGenerationTool::GenerateSurround(const SplitRect& aBounds,
                                                   const GroundTextureGenerationOperations& someOperations)
{
  GroundTextureGenerationOperations locSurround = someOperations;
  locSurround.mySurroundFlag = true;
  locSurround.myPlayfieldFlag = false;
  if (Progress())
  {
    Progress()->SetMainText("Splatting surround tiles");
    Progress()->SetMainRange(1);
  }
  if (!GenerateLayerMasks(locSurround))
  {
    KC_ERROR("Failed to generate all layer masks");
    AddSubMessage(OP_SPLATTING, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    return false;
  }
  if (!GenerateTexturesInRect(aBounds, locSurround, 1024))
    return false;
  if (Progress())
    Progress()->StepMain();
  return true;
}

// Runs once after all rectangles. A cancel is honoured after the property maps; after that the
// materials are reloaded and cancelling is switched off before the borders are smoothed.
bool GroundTextureGenerationTool::FinishGeneration(const SplitRect& aBounds,
                                                   const GroundTextureGenerationOperations& someOperations)
{
  if (!GeneratePropertyMaps(aBounds, someOperations))
  {
    KC_ERROR("Failed to generate property maps.");
    AddSubMessage(OP_SPLATTING, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
    return false;
  }
  if (IsCancelled())
    return false;
  if (someOperations.myMaterialsFlag)
  {
    if (Progress())
    {
      Progress()->SetSubTaskRange(1);
      Progress()->SetSubTaskText("Reloading material maps...");
      Progress()->SetSubTaskPos(0);
    }
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    if (locWorld)
      locWorld->ReloadMapTextures();
    if (Progress())
      Progress()->StepSubTask();
  }
  if (Progress())
    Progress()->SetCancelable(false);
  // Border smoothing is limited to playfield runs whose bounds cover the full map; smaller runs
  // end successfully without it.
  const bool locWhole = aBounds.left == 0 && aBounds.bottom == 0 && aBounds.right == 8 && aBounds.top == 8;
  if (someOperations.myPlayfieldFlag && locWhole)
  {
    if (Progress())
      Progress()->SetSubTaskText("Smoothing borders on textures and material maps");
    if (!SmoothMaterialMapBorders(someOperations.myMaterialsFlag))
    {
      KC_ERROR("Failed to smoothen borders on textures or material maps");
      AddSubMessage(OP_SPLATTING, REASON_EARLIER, SOLUTION_EARLIER, nullptr);
      return false;
    }
  }
  return true;
}

bool GroundTextureGenerationTool::GenerateTextures(const GroundSplitGrid& aGrid,
                                                   const GroundTextureGenerationOperations& someOperations)
{
  // Execute passes myOperations by reference, so the copy keeps the options fixed for the whole
  // run.
  const GroundTextureGenerationOperations locOperations = someOperations;
  const SplitRect locBounds = BoundingRect(aGrid);
  // Short-circuit order matters: a pass that is not wanted counts as done, and a failed or
  // cancelled one skips everything after it.
  const bool locOk = (!locOperations.myPlayfieldFlag || GeneratePlayArea(aGrid, locOperations)) &&
                     (!locOperations.mySurroundFlag || GenerateSurround(locBounds, locOperations)) &&
                     FinishGeneration(locBounds, locOperations);
  // Reached on success, failure and cancel alike, so the view's flag does not stay set after a
  // run.
  locSetGenerationFlag(false);
  return locOk;
}

void GroundTextureGenerationTool::SetupRectProgress(const GroundTextureGenerationOperations& o)
{
  EDC_IProgress* p = Progress();
  if (!p)
    return;
  p->SetTaskRange(1);
  p->SetSubTaskRange(1);
  const int D = CountLayers(o.myPlayfieldFlag, o.mySurroundFlag, 1);
  const int T = CountLayers(o.myPlayfieldFlag, o.mySurroundFlag, 2);
  // One step per counted layer, one per lightbake pass, and two more with materials. For a
  // playfield run with textures, lightbake and materials, D = 3 and T = 5 would give 5 + 1 + 3 + 2
  // = 11, and 9 without materials.
  p->SetTaskRange((o.myTextureFlag ? T : 0) + (o.myLightbakeFlag && o.mySurroundFlag ? 1 : 0) +
                  (o.myLightbakeFlag && o.myPlayfieldFlag ? 1 : 0) + D + 2 - (o.myMaterialsFlag ? 0 : 2));
  p->SetTaskPos(0);
  p->SetTaskText(o.myOperationName.GetString());
  // Set again for each rectangle, as FinishGeneration of an earlier run leaves cancelling off.
  p->SetCancelable(true);
}

// Runs the stages in table order and stops at the first that fails. Failure is logged and added as
// a sub message; a cancel also returns false but logs nothing.
bool GroundTextureGenerationTool::RunRectStages(const SplitRect& aRect,
                                                const GroundTextureGenerationOperations& someOperations,
                                                int aResolution)
{
  struct Stage
  {
    bool (*myRun)(GroundTextureGenerationTool&, const SplitRect&, const GroundTextureGenerationOperations&, int);
    const char* myText;
    const char* mySubText;
    // Not set for the cutout stage, whose cancel is picked up after the low resolution map, nor
    // for saving: once the tiles are saved the rectangle counts as done.
    bool myCancelCheck;
  };
  static const Stage locStages[] = {
    {[](GroundTextureGenerationTool& t, const SplitRect& r, const GroundTextureGenerationOperations& o, int R)
     { return t.BlendTextures(r, R, o); }, "Failed to blend textures.", "Failed to blend textures", true},
    {[](GroundTextureGenerationTool& t, const SplitRect& r, const GroundTextureGenerationOperations& o, int R)
     { return t.ShadeTextures(r, o, R); }, "Failed to shade textures.", nullptr, true},
    {[](GroundTextureGenerationTool& t, const SplitRect& r, const GroundTextureGenerationOperations& o, int)
     { return t.ApplyCutoutAlpha(r, o); }, "Failed to apply cutout alpha to selected splits.", nullptr, false},
    {[](GroundTextureGenerationTool& t, const SplitRect& r, const GroundTextureGenerationOperations& o, int)
     { return t.GenerateTextureMapLowRes(r, o); }, "Failed to generate texture map low res.", nullptr, true},
    {[](GroundTextureGenerationTool& t, const SplitRect& r, const GroundTextureGenerationOperations& o, int R)
     { return t.SaveAndReloadTextures(r, o, R); }, "Failed to save and reload generated textures", nullptr, false},
  };
  for (const Stage& s : locStages)
  {
    if (!s.myRun(*this, aRect, someOperations, aResolution))
    {
      KC_ERROR("%s", s.myText);
      AddSubMessage(OP_SPLATTING, REASON_EARLIER, SOLUTION_EARLIER, s.mySubText ? s.mySubText : s.myText);
      return false;
    }
    if (s.myCancelCheck && IsCancelled())
      return false;
  }
  return true;
}

// Makes one rectangle from shadow maps to saved tiles. Large playfield rectangles are first halved
// by rows, and each half passes through all the steps with its own task progress.
bool GroundTextureGenerationTool::GenerateTexturesInRect(const SplitRect& aRect,
                                                         const GroundTextureGenerationOperations& someOperations,
                                                         int aResolution)
{
  if (someOperations.myPlayfieldFlag && (aRect.right - aRect.left) * (aRect.top - aRect.bottom) > MAX_BLEND_SPLITS)
  {
    // {0, 8, 8, 0} becomes {0, 4, 8, 0} and {0, 8, 8, 4}; the halves share row border 4 without
    // overlapping. A single row cannot be halved further, so MAX_BLEND_SPLITS must be at least 8,
    // the widest row, for the recursion to end.
    const int locMid = (aRect.bottom + aRect.top) / 2;
    const bool locLower = GenerateTexturesInRect(SplitRect{aRect.left, locMid, aRect.right, aRect.bottom},
                                                 someOperations, aResolution);
    return locLower && GenerateTexturesInRect(SplitRect{aRect.left, aRect.top, aRect.right, locMid}, someOperations,
                                              aResolution);
  }
  const double locStart = Seconds();
  SetupRectProgress(someOperations);
  // Set while the rectangle is made; a failure or cancel clears it, success
  // leaves it to the end of GenerateTextures.
  locSetGenerationFlag(true);
  if (someOperations.myPlayfieldFlag)
    RecalculateShadowMap(aRect, true, someOperations, aResolution);
  if (someOperations.mySurroundFlag)
    RecalculateShadowMap(aRect, false, someOperations, aResolution);
  // Checked before the tiles let go of their textures, so a cancel during the shadow maps leaves
  // them in place.
  if (IsCancelled())
  {
    locSetGenerationFlag(false);
    return false;
  }
  // The tiles about to be rewritten let go of their textures.
  MapEditor* locMapEditor = MapEditor::GetInstance();
  if (locMapEditor && someOperations.myPlayfieldFlag && someOperations.mySaveTilesFlag &&
      (someOperations.myTextureFlag || someOperations.myLightbakeFlag))
    locMapEditor->ReleaseTileTextures(aRect.left, 8 - aRect.top, aRect.right - aRect.left, aRect.top - aRect.bottom);
  if (!RunRectStages(aRect, someOperations, aResolution))
  {
    locSetGenerationFlag(false);
    return false;
  }
  if (Progress())
    Progress()->StepTask();
  locPost(Dispatcher(), locEventTileResolution);
  locPost(Dispatcher(), locEventGroundTextureMap);
  if (someOperations.myShowResultFlag)
    ShowResult(someOperations);
  KC_DEBUG("Generate Textures: %.2fs", Seconds() - locStart);
  return true;
}

void GroundTextureGenerationTool::ShowResult(const GroundTextureGenerationOperations& someOperations)
{
  // Opening an image in the system's viewer is the user interface's; the
  // headless editor logs what it would show.
  const char* locImage =
    Text(Metadata(), someOperations.myLightbakeFlag ? "myGeneratedShadedMap" : "myGeneratedBlendedMap");
  KC_DEBUG("Generated texture to show: %s (no image viewer in this session)", locImage);
}

// Replaces the texture of one split with an image, resized to that split's own tile resolution.
// The image goes through a file in the temp folder, because SaveTextureSplits takes a path.
void GroundTextureGenerationTool::ImportSplitTexture(const KC_Image& anImage, int aColumn, int aRow)
{
  if (aColumn < 0 || aColumn > 7 || aRow < 0 || aRow > 7)
  {
    KC_ERROR("Split %d, %d is not on the map; nothing is imported", aColumn, aRow);
    return;
  }
  // The tile files and the map's textures change under the view's feet.
  KR_RenderLock locLock;
  const int c = locSplitResolution(aColumn, aRow);
  std::unique_ptr<KC_Image> locCopy(anImage.CreateResizedImage(c, c, true, false));
  KC_String locPath;
  // Column and row are part of the name, so imports for different splits do not overwrite each
  // other's file.
  locPath.Format("%s/ImportedSplit%dy%d.tga", TempFolder().GetString(), aColumn, aRow);
  if (!locCopy || !locCopy->Save(locPath.GetString()))
  {
    KC_ERROR("Could not save the imported split texture to %s", locPath.GetString());
    return;
  }
  GroundTextureGenerationOperations o;
  o.myTextureQuality = 4;
  SaveTextureSplits(SplitRect{aColumn, aRow + 1, aColumn + 1, aRow}, locPath.GetString(), true, o, c, true);
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (locWorld)
    locWorld->ReloadTiles(aColumn, 7 - aRow, aColumn + 1, 8 - aRow);
  locPost(Dispatcher(), locEventTileResolution);
}

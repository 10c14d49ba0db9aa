/*
 * Handles the mouse, the undo data and the drawing that ground brush tools share. Mouse events
 * place or turn the current brush and mark when a stroke is on; ExecuteStrokeStep runs the tool
 * through the command manager with a running step count. For undo, a memento keeps the heights
 * from the map's first sample up to the brush's far corner, which WasNoOp compares with the map
 * and Undo copies back. The brush and the managers come from the facade, and most methods cope
 * with its absence.
 */
#include "generalbrushtool.h"

#include "commandmanager.h"
#include "groundbrush.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "memento.h"
#include "sy3d_render.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  const int locBrushDialog = 1;
  const int locBrushListDialog = 9;
  const uint32_t locTurnLineColor = 0xff64ff64u;

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  // False when there is no facade, when the option is unknown and when it is switched off.
  bool locOption(const char* aKey)
  {
    bool locValue = false;
    return ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOption(aKey, locValue) && locValue;
  }
}

GeneralBrushTool::GeneralBrushTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myBrushPosition(0.0f, 0.0f, 0.0f)
  , myPressPoint(0.0f, 0.0f, 0.0f)
  , myBrushTurnPoint(0.0f, 0.0f, 0.0f)
  , myAltFlag(false)
  , myCtrlFlag(false)
  , myShiftFlag(false)
  , myBrushTurnFlag(false)
  , myShiftAtTurnFlag(false)
  , myStrokeFlag(false)
  , myStrokeCount(1)
{
}

GroundBrush* GeneralBrushTool::GetBrush()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetCurrentBrush() : nullptr;
}

bool GeneralBrushTool::ExecuteWithCount(int aCount)
{
  CommandManager* locManager = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetCommandManager() : nullptr;
  if (!locManager)
  {
    KC_ERROR("Could not apply tool %d: there is no command manager", GetToolId());
    return false;
  }
  return locManager->ExecuteTool(GetToolId(), aCount);
}

// Only a step that was kept advances the count, so after a refused step the next try uses the same
// number. Releasing the button sets it back to 1.
bool GeneralBrushTool::ExecuteStrokeStep()
{
  const bool locKept = ExecuteWithCount(myStrokeCount);
  if (locKept)
    ++myStrokeCount;
  return locKept;
}

void GeneralBrushTool::RebuildWater()
{
  if (myWorld && locOption("myRecalculateWaterFlag"))
    myWorld->RegenerateWaterMesh(nullptr);
}

// Copies the heights as one run from sample 0, row by row, up to the given last column and row. On
// a map 513 samples wide, column 10 of row 2 gives 2 * 513 + 10 = 1036 heights. Null when there
// are no heights or no memory.
HeightmapMemento* GeneralBrushTool::MakeMemento(float aLastX, float aLastZ, const char* aCaller)
{
  int w = 0, h = 0;
  const uint16_t* locHeights = GroundBrush::GetHeights(myWorld, w, h);
  if (!locHeights)
    return nullptr;
  const float cx = aLastX < 0.0f ? 0.0f : (aLastX > (float)w ? (float)w : aLastX);
  const float cz = aLastZ < 0.0f ? 0.0f : (aLastZ > (float)h ? (float)h : aLastZ);
  long long n = (long long)w * Brush::RoundToSample(cz) + Brush::RoundToSample(cx);
  // The clamped corner can still lie one row past the end, as a row equal to h gives w * h plus
  // the column; the count is cut back to the whole map.
  n = n > (long long)w * h ? (long long)w * h : n;
  HeightmapMemento* locMemento = new (std::nothrow) HeightmapMemento(this, (int)n);
  if (!locMemento || !locMemento->AllocateHeights())
  {
    KC_ERROR("%s(), line %d : %s", aCaller, __LINE__, "Failed to create memento");
    // Covers both failures: deleting null does nothing, and a memento whose heights could not be
    // allocated is freed. Clearing myMemento keeps Undo from using an older one.
    delete locMemento;
    myMemento = nullptr;
    return nullptr;
  }
  std::memcpy(locMemento->myHeights, locHeights, sizeof(uint16_t) * (size_t)n);
  myMemento = locMemento;
  return locMemento;
}

Memento* GeneralBrushTool::CreateMemento()
{
  GroundBrush* locBrush = GetBrush();
  if (!locBrush)
    return nullptr;
  // World positions are divided by 3 to get samples: x = 30 is sample 10, and a brush 9 wide then
  // reaches to 10 + 5 = 15.
  const float px = myBrushPosition.x * (1.0f / 3.0f), pz = myBrushPosition.z * (1.0f / 3.0f);
  return MakeMemento(px + (float)(locBrush->GetWidth() + 1) * 0.5f, pz + (float)(locBrush->GetHeight() + 1) * 0.5f,
                     "GeneralBrushTool::CreateMemento");
}

bool GeneralBrushTool::WasNoOp()
{
  HeightmapMemento* locMemento = dynamic_cast<HeightmapMemento*>(myMemento);
  int w = 0, h = 0;
  const uint16_t* locHeights = GroundBrush::GetHeights(myWorld, w, h);
  // With nothing to compare, the step counts as having changed nothing.
  if (!locMemento || !locHeights || !locMemento->myHeights)
    return true;
  // Only the run kept in the memento is compared; changes beyond it would go unnoticed, so the
  // memento has to reach past everything the tool touches.
  return std::memcmp(locMemento->myHeights, locHeights, sizeof(uint16_t) * (size_t)locMemento->myNrOfHeights) == 0;
}

bool GeneralBrushTool::Undo()
{
  HeightmapMemento* locMemento = dynamic_cast<HeightmapMemento*>(myMemento);
  int w = 0, h = 0;
  uint16_t* locHeights = GroundBrush::GetHeights(myWorld, w, h);
  // A memento with more heights than the current map is refused, since the copy would write past
  // the end of the map's heights.
  if (!locMemento || !locMemento->myHeights || !locHeights || locMemento->myNrOfHeights > w * h)
    return false;
  std::memcpy(locHeights, locMemento->myHeights, sizeof(uint16_t) * (size_t)locMemento->myNrOfHeights);
  // The heights must be back in place first, as terrain, water and brush are all refreshed from
  // the restored map.
  myWorld->RefreshTerrain(false);
  RebuildWater();
  if (GroundBrush* locBrush = GetBrush())
    locBrush->RefreshAround(myWorld, myBrushPosition);
  return true;
}

void GeneralBrushTool::Draw()
{
  Tool::Draw();
  if (myOrbitFlag || myCameraMoveFlag)
    return;
  if (GroundBrush* locBrush = GetBrush())
    locBrush->Draw(myWorld);
  // Both ends are raised by 1 so that the line stands clear of the ground.
  if (myBrushTurnFlag)
    SY3D_Render::DrawLine(myPressPoint + KC_Vector3f(0.0f, 1.0f, 0.0f), myBrushTurnPoint + KC_Vector3f(0.0f, 1.0f, 0.0f),
                          locTurnLineColor, 0.5f);
}

bool GeneralBrushTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myShiftFlag = aShiftFlag;
  myCtrlFlag = aCtrlFlag;
  myAltFlag = anAltFlag;
  KC_Vector3f locGround;
  const ZavedGroundPick::Hit locHit = ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locGround);
  GroundBrush* locBrush = GetBrush();
  if (locHit != ZavedGroundPick::HIT_NONE)
  {
    myBrushPosition = locGround;
    // During a turn the brush stays where it is and follows the mouse only in its heading, and any
    // hit will do. Outside a turn the brush moves only on a hit on the map itself.
    if (myBrushTurnFlag)
    {
      myBrushTurnPoint = locGround;
      myShiftAtTurnFlag = aShiftFlag;
      KC_Vector3f d = locGround - myPressPoint;
      d.y = 0.0f;
      // The heading is measured from +z towards +x: a drag along +x gives 90 degrees, and one
      // along -x gives -90, which the next line turns into 270. Without any movement it is 0.
      float locHeading = d.Length() > 0.0f ? std::atan2(d.x, d.z) : 0.0f;
      locHeading = locHeading < 0.0f ? locHeading + 6.2831855f : locHeading;
      if (locBrush)
        locBrush->SetRotation(aCtrlFlag ? 0.0f : locHeading * (180.0f / 3.1415927f));
    }
    else if (locHit == ZavedGroundPick::HIT_MAP && locBrush)
      locBrush->SetPosition(locGround);
  }
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

// True only when a stroke begins, which takes a hit on the map, a brush and neither Ctrl nor Alt.
// Alt starts a turn, Ctrl and Alt together reset the rotation, and Ctrl alone takes the height
// under the mouse as the target height.
bool GeneralBrushTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myShiftFlag = aShiftFlag;
  myCtrlFlag = aCtrlFlag;
  myAltFlag = anAltFlag;
  // A press during a turn must not move the press point, from which the heading is measured.
  if (myBrushTurnFlag)
    return false;
  KC_Vector3f locGround;
  if (ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, locGround) != ZavedGroundPick::HIT_MAP)
    return false;
  myBrushPosition = locGround;
  myPressPoint = locGround;
  GroundBrush* locBrush = GetBrush();
  if (anAltFlag)
  {
    if (aCtrlFlag && locBrush)
      locBrush->SetRotation(0.0f);
    else if (!aCtrlFlag)
      myBrushTurnFlag = true;
    return false;
  }
  if (!aCtrlFlag)
  {
    if (!locBrush)
      return false;
    myStrokeFlag = true;
    locBrush->SetPosition(locGround);
    return true;
  }
  if (ZavedFacade::HasInstance())
  {
    ZavedFacade::GetInstance()->SetTargetHeight(myWorld->GetHeight(locGround.x, locGround.z));
    if (GuiDispatcher* locGui = locDispatcher())
      locGui->NotifyTargetHeightChanged();
  }
  return false;
}

bool GeneralBrushTool::OnLeftButtonUp(const KC_Vector2f&, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // Tested before the flag is cleared below: turning the brush changes no heights, so the water
  // can stay as it is. Rebuilding on release spares doing it at each step of a stroke.
  if (!myBrushTurnFlag)
    RebuildWater();
  myShiftFlag = aShiftFlag;
  myCtrlFlag = aCtrlFlag;
  myAltFlag = anAltFlag;
  myStrokeCount = 1;
  myStrokeFlag = false;
  myBrushTurnFlag = false;
  return false;
}

bool GeneralBrushTool::ToolSelected()
{
  if (GuiDispatcher* locGui = locDispatcher())
    locGui->ShowDialog(locBrushDialog);
  return Tool::ToolSelected();
}

bool GeneralBrushTool::ToolDeselected()
{
  if (GuiDispatcher* locGui = locDispatcher())
  {
    locGui->HideDialog(locBrushDialog);
    locGui->RefreshDialog(locBrushListDialog);
  }
  return Tool::ToolDeselected();
}

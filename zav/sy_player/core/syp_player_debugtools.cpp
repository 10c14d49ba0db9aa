// The player's debug overlays with "dev": the map drawers around the ground
// point under the cursor (the debug menu picks the overlay), the sound-usage
// overlay, the on-screen debug lines through the log, and the debug menu's
// own drawing, in the order of the pre-render step.
#include "syp_player.h"

#include "kg_guidrawer.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "sy3d_render.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syp_debugmenu.h"
#include "syp_log.h"
#include "syp_mapdrawercontainer.h"
#include "zavp_camposdebuginfohandler.h"
#include "zavp_fencecontainer.h"
#include "zavp_propcontainer.h"
#include "zavp_soundusagedrawer.h"
#include "zek.h"

#include <cstring>
#include <string>

namespace
{
  enum
  {
    TOGGLE_DEBUG_INFO = 15,
    TOGGLE_SOUND_USAGE = 28,
    KEY_MAP_DRAWERS = 52,
  };
}

bool SYP_Player::CreateMapDrawers()
{
  if (!myDevFlag || myMapDrawers)
    return true;
  // "map.tga" lies beside the map's files.
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const char* locMapFile = locMission && locMission->GetMissionFile() ? locMission->GetMissionFile() : "";
  const char* locSlash = strrchr(locMapFile, '/');
  const std::string locFolder(locMapFile, locSlash ? (size_t)(locSlash - locMapFile + 1) : 0);
  myMapDrawers = new SYP_MapDrawerContainer();
  if (!myMapDrawers->Init((locFolder + "map.tga").c_str()))
    return false;
  // The forest outline's surface, as the in-world interface draws forest borders.
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locBorder = locData ? locData->GetMember("myForestBorder", 0) : nullptr;
  const char* locTexture =
    locBorder && locBorder->GetMember("myTexture", 0) ? locBorder->GetMemberValue("myTexture", 0) : nullptr;
  if (locTexture && locTexture[0])
    myMapDrawers->MakeForestBorderSurface(locTexture);
  if (!SYP_Log::GetCurrent() && KG_GuiDrawer::GetInstance())
    myOwnLog = SYP_Log::Create("");
  return true;
}

void SYP_Player::UpdateMapDrawers()
{
  if (!myDevFlag || !myMapDrawers)
    return;
  KC_Vector3f locPoint;
  if (GetMouseWorldPoint(locPoint))
  {
    const float locPosition[3] = {locPoint.x, locPoint.y, locPoint.z};
    myMapDrawers->SetPosition(locPosition);
  }
  KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locKeys = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  if (locKeys && locKeys->WasPressed(KEY_MAP_DRAWERS))
    myMapDrawers->OnKeyPressed();
  if (myDebugMenu)
    myMapDrawers->UpdateMode(*myDebugMenu);
}

void SYP_Player::DestroyMapDrawers()
{
  delete myMapDrawers;
  myMapDrawers = nullptr;
  delete myOwnLog;
  myOwnLog = nullptr;
}

void SYP_Player::DrawDebugTools()
{
  if (!myDevFlag)
    return;
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (myMapDrawers && locRender)
    myMapDrawers->Draw(locRender);
  SYP_Log* locLog = SYP_Log::GetCurrent();
  const bool locMenuOn = myDebugMenu && myDebugMenu->IsShown();
  if (myDebugMenu && (myDebugDrawFlag || locMenuOn) && myDebugMenu->IsOn(TOGGLE_DEBUG_INFO))
  {
    DrawDebugInfo();
    // One line under another from the middle of the screen.
    if (locLog)
    {
      float locRect[4] = {0.5f, 0.5f, 1.5f, 1.5f};
      const std::string locText(myDebugInfoText.GetString());
      size_t locStart = 0;
      while (locStart <= locText.size())
      {
        const size_t locEnd = locText.find('\n', locStart);
        const std::string locLine = locText.substr(locStart, locEnd == std::string::npos ? std::string::npos
                                                                                        : locEnd - locStart);
        locLog->DrawText(locRect, locLine.c_str(), 0xFFFFFFFFu);
        locRect[1] += locLog->GetLineHeight();
        locRect[3] += locLog->GetLineHeight();
        if (locEnd == std::string::npos)
          break;
        locStart = locEnd + 1;
      }
    }
  }
  // World objects (z95): the fences' and the props' debug views.
  if (myDebugMenu && (myDebugDrawFlag || locMenuOn) && myDebugMenu->IsOn(SYP_DebugMenu::TOGGLE_FENCES) && myFences)
    myFences->DrawDebugInfo();
  // The buildings' collision boxes, and as their extra information the
  // names of their models.
  if (myDebugMenu && (myDebugDrawFlag || locMenuOn) && myDebugMenu->IsOn(SYP_DebugMenu::TOGGLE_BUILDINGS))
    myBuildingContainer.DrawDebugBoxes();
  if (myDebugMenu && (myDebugDrawFlag || locMenuOn) && myDebugMenu->IsOn(SYP_DebugMenu::TOGGLE_BUILDING_INFO))
    myBuildingContainer.DrawDebugNames();
  if (myDebugMenu && (myDebugDrawAllFlag || locMenuOn) && myDebugMenu->IsOn(SYP_DebugMenu::TOGGLE_PROPS) && myProps)
    myProps->DrawDebugInfo();
  if (myDebugMenu && (myDebugDrawAllFlag || locMenuOn) && myDebugMenu->IsOn(TOGGLE_SOUND_USAGE) && locRender)
    ZAVP_SoundUsageDrawer::Draw(locRender, KG_GuiDrawer::GetInstance());
  if (myLosCheatFlag && locLog)
  {
    const float locRect[4] = {0.5f, 0.0f, 1.5f, 1.0f};
    locLog->DrawText(locRect, "LOS Cheat enabled!", 0xFFFFFFFFu);
  }
  if (myDebugMenu)
    myDebugMenu->Draw();
}

bool SYP_Player::IsEditingCameraReport() const
{
  const ZAVP_CamPosDebugInfoHandler* locReports =
    dynamic_cast<const ZAVP_CamPosDebugInfoHandler*>(GetGuiHandler("CamPosDebugInfo"));
  return locReports && locReports->IsEditingComment();
}

/*
 * Carries the open map through new, open and save, and asks before changes are dropped, while the
 * facade does the loading and saving. Saves from OnFileSave and OnFileSaveAs go through
 * OnSaveDocument, which settles the modified flag by the result. An empty map name in the facade
 * means there is no map to save. SetTitle and SetModifiedFlag have the app update its title.
 */
#include "czaveddoc.h"

#include "cdlggeneralprogress.h"
#include "cdlgsavemapas.h"
#include "czavedapp.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_staticstring.h"
#include "kf_file.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedshellbox.h"

void CZAVEdDoc::SetModifiedFlag(bool aFlag)
{
  if (aFlag)
    KC_DEBUG("the map is modified");
  // The view reports changes on every step of a drag, so the title is updated only when the flag
  // really flips.
  if (myModifiedFlag == aFlag)
    return;
  myModifiedFlag = aFlag;
  CZAVEdApp::GetInstance()->UpdateTitle();
}

void CZAVEdDoc::SetTitle(const char* aTitle)
{
  myTitle = aTitle ? aTitle : "";
  CZAVEdApp::GetInstance()->UpdateTitle();
}

KC_String CZAVEdDoc::MapNameOfPath() const
{
  return KF_File::RemoveExtension(KF_File::GetFileName(myPathName));
}

void CZAVEdDoc::SetPathName(const char* aPath, bool anAddToRecentFlag)
{
  myPathName = aPath ? aPath : "";
  if (anAddToRecentFlag && !myPathName.IsEmpty() && CZAVEdApp::GetInstance())
    CZAVEdApp::GetInstance()->AddToRecentFileList(myPathName);
}

bool CZAVEdDoc::OnNewDocument()
{
  // Set directly, since SetTitle on either path below updates the app's title anyway.
  myModifiedFlag = false;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  if (locFacade->GetMapName().IsEmpty())
  {
    myPathName.MakeEmpty();
    SetTitle("Untitled");
    return true;
  }
  // A map lives in a folder of its own name: "maps" and "arena" give maps/arena/arena.velm, from
  // which MapNameOfPath gets "arena" back.
  KC_StaticString<520> locPath("%s/%s/%s.velm", locFacade->GetMapsFolder().GetString(),
                               locFacade->GetMapName().GetString(), locFacade->GetMapName().GetString());
  SetPathName(locPath.GetString(), true);
  SetTitle(locFacade->GetMapName());
  return true;
}

bool CZAVEdDoc::OnOpenDocument(const char* aPath)
{
  CDlgGeneralProgress locProgress;
  locProgress.SetBarCount(2);
  const KC_String locPath(aPath);
  const bool locLoaded = CZAVEdApp::GetInstance()->RunAction(
    locProgress, [&]() { return ZavedFacade::GetInstance()->LoadMission(locPath, false); });
  if (!locLoaded)
  {
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return false;
  }
  ZavedFacade::GetInstance()->GetDispatcher()->Post(ZE_DOCUMENT_OPENED, 0);
  // Reached only after a successful load; a failed one leaves flag, path and title as they were.
  myModifiedFlag = false;
  SetPathName(aPath, true);
  SetTitle(ZavedFacade::GetInstance()->GetMapName());
  return true;
}

bool CZAVEdDoc::OnSaveDocument(const char* aPath)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  // A new map is saved before the facade counts it as open.
  if (locFacade->GetMapName().IsEmpty() || !aPath || !aPath[0])
  {
    KC_ERROR("CZAVEdDoc::OnSaveDocument: no map is open, nothing saved to %s", aPath ? aPath : "");
    return false;
  }
  bool locSaved = false;
  {
    ZavedWaitCursor locWait("Saving...");
    if (myShowProgressFlag)
      locFacade->GetDispatcher()->Post(ZE_START_PROGRESS, 0);
    locSaved = locFacade->SaveMission(aPath);
    // Posted whatever SaveMission returned, so a failed save also ends the progress it started.
    if (myShowProgressFlag)
      locFacade->GetDispatcher()->Post(ZE_STOP_PROGRESS, 0);
  }
  if (locSaved)
  {
    SetModifiedFlag(false);
    return true;
  }
  KC_ERROR("the map could not be saved to %s; it stays modified", aPath);
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  // Raised even if the map was unmodified before, so SaveModified will ask about it.
  SetModifiedFlag(true);
  return false;
}

bool CZAVEdDoc::OnFileSave()
{
  if (myPathName.IsEmpty())
    return OnFileSaveAs();
  return OnSaveDocument(myPathName);
}

bool CZAVEdDoc::OnFileSaveAs()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  if (locFacade->GetMapName().IsEmpty())
  {
    ZavedShellBox("There is no map to save: create or open one first.", "Save Map As", UI_BOX_OK | UI_BOX_WARNING);
    return false;
  }
  CDlgSaveMapAs locDialog(MapNameOfPath());
  if (!locDialog.DoModal())
    return false;
  const KC_String locName = locDialog.GetName();
  if (locName.IsEmpty())
    return false;
  if (locName != locFacade->GetMapName())
  {
    // A refused name returns before title and path change, so the document keeps its old identity.
    if (!locFacade->SetMapName(locName))
    {
      ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
      return false;
    }
    SetTitle(locName);
    // Path and title change before the save; if that fails, the next OnFileSave still goes to the
    // new path.
    myPathName = KC_StaticString<520>("%s/%s/%s.velm", locFacade->GetMapsFolder().GetString(), locName.GetString(),
                                      locName.GetString()).GetString();
  }
  return OnSaveDocument(myPathName);
}

bool CZAVEdDoc::SaveModified()
{
  if (!myModifiedFlag || ZavedFacade::GetInstance()->GetMapName().IsEmpty())
    return true;
  KC_StaticString<300> locText("Save changes to %s", myPathName.IsEmpty() ? "Untitled" : MapNameOfPath().GetString());
  switch (ZavedShellBox(locText.GetString(), "ZAVEd", UI_BOX_YES_NO_CANCEL | UI_BOX_WARNING))
  {
    // A failed save or a cancelled Save Map As also comes back as false.
    case UI_ANSWER_YES: return OnFileSave();
    case UI_ANSWER_NO: return true;
    default: return false;
  }
}

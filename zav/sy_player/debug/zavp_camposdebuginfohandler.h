// The testers' camera reports of a map ("camposdebuginfo"): each report keeps
// a camera position and orientation with a comment and a fixed flag. They
// live in the map's metadata folder as "CameraPosDebugInfo.velm", which the
// page uploads to and downloads from a shared folder (with a dated backup of
// the shared copy it replaces). Without the option every step is inert.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "kg_handler.h"

class KG_Button;
class KG_CheckBox;
class KG_TextLabel;
class KG_TextList;
class VelmNameSpace;
class VelmType;
class Zek;

class ZAVP_CamPosDebugInfoHandler : public KG_Handler
{
public:
  // What the handler needs of the game: the current camera and the player's
  // client messages. The default one goes to the client player.
  class Services
  {
  public:
    virtual ~Services() {}
    // False without a current camera.
    virtual bool GetCamera(KC_Vector3f& aPosition, float& aHeading, float& aPitch);
    virtual void SetCamera(const KC_Vector3f& aPosition, float aHeading, float aPitch);
    virtual void PostClientMessage(const KC_LocChar* aText);
    virtual void SetHudHasMouse();
    // Seconds since 1970 (UTC) for the backup names.
    virtual int64_t GetUnixTime();
    // The map value "myGroundedMetaData" and a text of the global game data
    // ("" when missing).
    virtual KC_String GetMetaDataFile();
    virtual KC_String GetGameDataText(const char* aName);
  };
  static Services* ourServices;  // null: the default

  static const char* const ourFileName;  // "CameraPosDebugInfo.velm"

  // Null (the handler deleted) when Init fails.
  static ZAVP_CamPosDebugInfoHandler* Create(KG_Manager* aManager, const char* aPageName, const Zek* aTextRoot);
  ~ZAVP_CamPosDebugInfoHandler() override;

  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }

  unsigned GetNumReports() const;
  VelmType* GetReport(unsigned aReportNum) const;
  VelmType* GetCurrentReport() const;
  int GetReportIndex(const VelmType* aReport) const;
  int GetCurrentIndex() const { return myCurrentIndex; }
  bool IsEditingComment() const;
  bool IsShowingFixed() const { return myShowFixedFlag; }
  bool IsShowingPending() const { return myShowPendingFlag; }

  void AddReport();
  void JumpToReport();
  void ShowReport(int aReportNum);
  void StoreComment();
  bool Init();
  bool LoadVelm();
  bool PersistVelm();
  bool UploadVelm();
  bool DownloadVelm();

  // The stored form of a comment: line feeds as backslash and "n", "//" as
  // two backslashes and '"' as backslash and apostrophe (a quote at the
  // value's end would be taken for the closing one). Shown back as stored.
  static KC_String EscapeComment(const char* aText);
  // "<folder>/CameraPosDebugInfo <asctime's first 19 characters>.velm" of
  // the UTC time, the time's colons written as points.
  static KC_String GetBackupPath(const char* aBackupFolder, int64_t aUnixTime);
  // Copies the local file into the shared folder (made when missing) under
  // its file name, first copying a file already there into "Backups" under
  // the time's backup name. The editor's submit goes the same way.
  static bool UploadWithBackup(const KC_String& aLocal, const KC_String& aSharedFolder, const char* aFileName,
                               int64_t aUnixTime);
  // The local file, and the shared folder of the map ("" when the metadata
  // folder gives no name to upload under).
  KC_String GetLocalPath() const;
  KC_String GetSharedFolder() const;

private:
  ZAVP_CamPosDebugInfoHandler(KG_Manager* aManager, const char* aPageName, const Zek* aTextRoot);
  bool BindWidgets();
  bool IsListed(VelmType* aReport) const;
  VelmType* GetReportList() const;
  void ShowIndex(int anIndex);
  void SetLabel(int aFirst, int aSecond);
  void ShowFailure(const char* aTextName);
  KC_String GetMetaDataFolder() const;
  void SetStatus(class KG_Widget* aWidget, int aStatus);

  const Zek* myTextRoot;
  VelmNameSpace* myDocument;
  VelmType* myPrototype;
  VelmType* myReportList;
  int myCurrentIndex;
  bool myShowFixedFlag;
  bool myShowPendingFlag;
  bool myCommentEditedFlag;
  bool myWidgetsBoundFlag;
  bool myEnabledFlag;

  KG_TextList* myComment;
  KG_TextLabel* myReportNr;
  KG_CheckBox* myFixed;
  KG_Button* myGotoFirst;
  KG_Button* myGotoPrev;
  KG_Button* myGotoNext;
  KG_Button* myGotoLast;
  KG_Button* myNew;
  KG_Button* myClose;
  KG_Button* myConfirmFixed;
  KG_Button* myUpload;
  KG_Button* myDownload;
  KG_Button* myOperationFailed;
  KG_CheckBox* myShowFixed;
  KG_CheckBox* myShowPending;
};

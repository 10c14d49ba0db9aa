/*
 * Keeps a list of camera positions with a comment each, shows them one at a time on a GUI page and
 * stores them in a file that can be exchanged with a shared folder. Init loads the list into
 * myDocument, Activate binds the widgets, and HandleEvent turns clicks into changes of the list,
 * the filters or the shown report. myCurrentIndex counts only reports the two filter flags list,
 * so its meaning shifts with them. Typed text stays in the comment widget until StoreComment
 * copies it into the current report, which has to happen before index, filters or list change.
 */
#include "zavp_camposdebuginfohandler.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syp_cameramanager.h"
#include "syp_player.h"
#include "syp_uihandler.h"
#include "syp_zavcamera.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmpersister.h"
#include "velmtype.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstring>
#include <ctime>
#include <string>

// An installed object replaces the default services. Nothing here deletes it, so whoever installs
// it keeps it alive while a handler can call it.
ZAVP_CamPosDebugInfoHandler::Services* ZAVP_CamPosDebugInfoHandler::ourServices = nullptr;
const char* const ZAVP_CamPosDebugInfoHandler::ourFileName = "CameraPosDebugInfo.velm";

namespace
{
  const char* const locOption = "camposdebuginfo";
  const char* const locListName = "myCameraPosDebugInfoList";
  const char* const locDamagedSuffix = ".damaged";

  enum
  {
    STATUS_ENABLED = 0,
    STATUS_DISABLED = 1,
    STATUS_HIDDEN = 2,
  };

  ZAVP_CamPosDebugInfoHandler::Services& locServices()
  {
    static ZAVP_CamPosDebugInfoHandler::Services locDefault;
    return ZAVP_CamPosDebugInfoHandler::ourServices ? *ZAVP_CamPosDebugInfoHandler::ourServices : locDefault;
  }

// Macros, not functions, so that __func__ and __LINE__ name the place that logs.
#define locError KC_Debug::InternalPosTracer(2, "ZAVP_CamPosDebugInfoHandler", __func__, __LINE__)
#define locDebug KC_Debug::InternalPosTracer(0, "ZAVP_CamPosDebugInfoHandler", __func__, __LINE__)

  // A member by dotted path ("myPos.myX").
  VelmType* locMember(VelmType* anInstance, const char* aPath)
  {
    // Takes one name per turn: "myPos.myX" finds myPos first, then myX inside it. A null instance
    // or a name that is not found ends the walk with null, so callers test the result once.
    VelmType* locAt = anInstance;
    std::string locRest(aPath);
    while (locAt && !locRest.empty())
    {
      const size_t locDot = locRest.find('.');
      locAt = locAt->FindMember(locRest.substr(0, locDot).c_str());
      locRest = locDot == std::string::npos ? std::string() : locRest.substr(locDot + 1);
    }
    return locAt;
  }

  float locFloat(VelmType* aReport, const char* aPath)
  {
    VelmType* m = locMember(aReport, aPath);
    return m ? m->GetValueFloat() : 0.0f;
  }

  bool locIsFixed(VelmType* aReport)
  {
    // Only the value 1 counts as fixed; a null report or a missing member counts as pending.
    VelmType* m = locMember(aReport, "myConsideredToBeFixedFlag");
    return m && m->GetValueInt() == 1;
  }

  KC_String locZavDataText(const char* aName);

  // aFormat from data with up to two integers in place of its first two
  // "%d"; nothing else in it is read as a format.
  KC_Str<KC_LocChar> locFillNumbers(const KC_LocChar* aFormat, int aFirst, int aSecond)
  {
    KC_Str<KC_LocChar> locOut;
    int locUsed = 0;
    // With 2 and 5, "%d/%d" becomes "2/5", and "100%%" becomes "100%". A third "%d" is copied as
    // it stands, and a null format gives an empty string.
    for (const KC_LocChar* p = aFormat ? aFormat : u""; *p; ++p)
    {
      if (p[0] == '%' && p[1] == '%')
      {
        locOut += '%';
        ++p;
      }
      else if (locUsed < 2 && p[0] == '%' && p[1] == 'd')
      {
        locOut += std::to_string(locUsed++ == 0 ? aFirst : aSecond).c_str();
        ++p;
      }
      else
        locOut += KC_Str<KC_LocChar>(p, 1);
    }
    return locOut;
  }

  // A folder and every missing parent; an existing one is fine.
  bool locCreateFolder(const KC_String& aFolder)
  {
    if (KF_File::IsDirectory(aFolder))
      return true;
    // Success is judged by the folder being there afterwards, so CreatePath's own result is not
    // looked at.
    KF_File::CreatePath(aFolder + "/");
    return KF_File::IsDirectory(aFolder);
  }
}

// ---- Services ----------------------------------------------------------------------------------

namespace
{
  SYP_ZavCamera* locPlayerCamera()
  {
    // dynamic_cast of a null pointer gives null, so a missing player, camera manager or current
    // camera all end in the one null result that the callers test.
    SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
    SYP_CameraManager* locCameras = locPlayer ? locPlayer->GetCamera() : nullptr;
    return locCameras && locCameras->HasCurrentCamera() ? locCameras->GetCurrentCamera() : nullptr;
  }
}

bool ZAVP_CamPosDebugInfoHandler::Services::GetCamera(KC_Vector3f& aPosition, float& aHeading, float& aPitch)
{
  SYP_ZavCamera* locCamera = locPlayerCamera();
  if (!locCamera)
    return false;
  // Orientation element 0 is the pitch and element 1 the heading, the reverse of the parameter
  // order; SetCamera packs its angles the same way. On failure the three outputs are left
  // untouched, and AddReport relies on that for its zero defaults.
  aPosition = *locCamera->GetPosition();
  aPitch = locCamera->GetOrientation()[0];
  aHeading = locCamera->GetOrientation()[1];
  return true;
}

void ZAVP_CamPosDebugInfoHandler::Services::SetCamera(const KC_Vector3f& aPosition, float aHeading, float aPitch)
{
  if (SYP_ZavCamera* locCamera = locPlayerCamera())
  {
    const float locAngles[2] = {aPitch, aHeading};
    locCamera->SetPositionAndAngles(aPosition, locAngles);
  }
}

void ZAVP_CamPosDebugInfoHandler::Services::PostClientMessage(const KC_LocChar* aText)
{
  SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
  if (locPlayer && aText)
    locPlayer->PostClientMessage(KC_String(aText).GetString(), true);
}

void ZAVP_CamPosDebugInfoHandler::Services::SetHudHasMouse()
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetInputConsumed(true);
}

int64_t ZAVP_CamPosDebugInfoHandler::Services::GetUnixTime() { return (int64_t)time(nullptr); }

KC_String ZAVP_CamPosDebugInfoHandler::Services::GetMetaDataFile()
{
  const char* locValue = ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetMapValue("myGroundedMetaData") : nullptr;
  return VelmType::StripQuotes(locValue ? locValue : "");
}

KC_String ZAVP_CamPosDebugInfoHandler::Services::GetGameDataText(const char* aName)
{
  // The directory is asked for its data only if it exists. A missing value becomes an empty
  // string, which GetSharedFolder tests for.
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const char* locValue = locData ? locData->GetMemberValue(aName, 2) : nullptr;
  return KC_String(locValue ? locValue : "");
}

namespace
{
  KC_String locZavDataText(const char* aName) { return locServices().GetGameDataText(aName); }
}

// ---- Making and ending -------------------------------------------------------------------------

ZAVP_CamPosDebugInfoHandler::ZAVP_CamPosDebugInfoHandler(KG_Manager* aManager, const char* aPageName,
                                                         const Zek* aTextRoot)
  : KG_Handler(aManager, aPageName),
    myTextRoot(aTextRoot),
    myDocument(new VelmNameSpace),
    myPrototype(nullptr),
    myReportList(nullptr),
    myCurrentIndex(-1),
    myShowFixedFlag(false),
    myShowPendingFlag(true),
    myCommentEditedFlag(false),
    myWidgetsBoundFlag(false),
    myEnabledFlag(false),
    myComment(nullptr),
    myReportNr(nullptr),
    myFixed(nullptr),
    myGotoFirst(nullptr),
    myGotoPrev(nullptr),
    myGotoNext(nullptr),
    myGotoLast(nullptr),
    myNew(nullptr),
    myClose(nullptr),
    myConfirmFixed(nullptr),
    myUpload(nullptr),
    myDownload(nullptr),
    myOperationFailed(nullptr),
    myShowFixed(nullptr),
    myShowPending(nullptr)
{
}

// Init runs after the constructor so that a failure can be returned as null. Without the
// command-line option Init succeeds with myEnabledFlag false: the caller gets a handler that
// refuses to activate and saves nothing when it ends.
ZAVP_CamPosDebugInfoHandler* ZAVP_CamPosDebugInfoHandler::Create(KG_Manager* aManager, const char* aPageName,
                                                                 const Zek* aTextRoot)
{
  ZAVP_CamPosDebugInfoHandler* locHandler = new ZAVP_CamPosDebugInfoHandler(aManager, aPageName, aTextRoot);
  if (!locHandler->Init())
  {
    delete locHandler;
    return nullptr;
  }
  return locHandler;
}

ZAVP_CamPosDebugInfoHandler::~ZAVP_CamPosDebugInfoHandler()
{
  // Text still in the comment widget has to reach the report before the file is written. A
  // disabled handler writes nothing, and Init uses that to keep a file it could not move aside
  // from being overwritten.
  if (myEnabledFlag)
  {
    StoreComment();
    PersistVelm();
  }
  // The prototype is the handler's own clone. myReportList is not deleted here because it belongs
  // to myDocument and goes with it.
  delete myPrototype;
  delete myDocument;
}

// ---- Paths -------------------------------------------------------------------------------------

KC_String ZAVP_CamPosDebugInfoHandler::GetMetaDataFolder() const
{
  // Backslashes become '/' and trailing slashes go, so that GetSharedFolder can take what follows
  // the last '/' as the folder's name. The length test keeps a lone "/" as it is.
  KC_String locFolder = KF_File::GetPath(locServices().GetMetaDataFile());
  locFolder.Replace('\\', '/');
  while (locFolder.GetLength() > 1 && locFolder[locFolder.GetLength() - 1] == '/')
    locFolder = locFolder.Left(locFolder.GetLength() - 1);
  return locFolder;
}

KC_String ZAVP_CamPosDebugInfoHandler::GetLocalPath() const
{
  KC_String locPath;
  locPath.Format("%s/%s", GetMetaDataFolder().GetString(), ourFileName);
  return locPath;
}

KC_String ZAVP_CamPosDebugInfoHandler::GetSharedFolder() const
{
  // Only the metadata folder's own name is taken into the upload folder:
  // a map value with ".." or a root of its own leads nowhere else.
  const KC_String locFolder = GetMetaDataFolder();
  // With the metadata folder "data/maps/forest" the name is "forest", and an upload path of
  // "up/shared/" then gives "up/shared/forest". An empty result means there is no shared folder,
  // and upload and download both stop on it.
  const int locSlash = locFolder.ReverseFind('/');
  const KC_String locName = locSlash >= 0 ? locFolder.Mid(locSlash + 1) : locFolder;
  if (locName.IsEmpty() || locName == "." || locName == ".." || locName.FindChar(':') >= 0)
    return KC_String();
  KC_String locUpload(locZavDataText("myCamPosDebugUploadPath"));
  locUpload.Replace('\\', '/');
  while (locUpload.GetLength() > 1 && locUpload[locUpload.GetLength() - 1] == '/')
    locUpload = locUpload.Left(locUpload.GetLength() - 1);
  if (locUpload.IsEmpty())
    return KC_String();
  KC_String locPath;
  locPath.Format("%s/%s", locUpload.GetString(), locName.GetString());
  return locPath;
}

// Builds the backup's name from the time in UTC, so it does not depend on the machine's time zone.
// Time 0 gives "Thu Jan  1 00:00:00 1970"; the first 19 characters end after the seconds, which
// leaves out the year, and the file becomes "CameraPosDebugInfo Thu Jan  1 00.00.00.velm".
KC_String ZAVP_CamPosDebugInfoHandler::GetBackupPath(const char* aBackupFolder, int64_t aUnixTime)
{
  const time_t locTime = (time_t)aUnixTime;
  struct tm locUtc;
  gmtime_r(&locTime, &locUtc);
  // asctime's form, "Www Mmm dd hh:mm:ss yyyy", in its fixed English names
  // whatever the locale.
  static const char* const locDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const locMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  KC_String locText;
  locText.Format("%s %s %2d %02d:%02d:%02d %d", locDays[locUtc.tm_wday % 7], locMonths[locUtc.tm_mon % 12],
                 locUtc.tm_mday, locUtc.tm_hour, locUtc.tm_min, locUtc.tm_sec, locUtc.tm_year + 1900);
  KC_String locStamp = locText.Left(19);
  // Colons are no file-name characters on every file system the shared
  // folder may live on; the folder's own path keeps its colons.
  locStamp.Replace(':', '.');
  KC_String locPath;
  locPath.Format("%s/CameraPosDebugInfo %s.velm", aBackupFolder ? aBackupFolder : "", locStamp.GetString());
  return locPath;
}

// Works in two passes. First a line break becomes a backslash and an n; then each pair of slashes
// becomes two backslashes, and each double quote a backslash and an apostrophe. Of three slashes
// in a row the third stays as it is. Backslashes already in the text pass through unchanged, and
// null gives an empty string.
KC_String ZAVP_CamPosDebugInfoHandler::EscapeComment(const char* aText)
{
  std::string locOut;
  for (const char* p = aText ? aText : ""; *p; ++p)
  {
    if (*p == '\n')
      locOut += "\\n";
    else
      locOut += *p;
  }
  std::string locSlashes;
  for (size_t i = 0; i < locOut.size(); ++i)
  {
    if (locOut[i] == '/' && i + 1 < locOut.size() && locOut[i + 1] == '/')
    {
      locSlashes += "\\\\";
      ++i;
    }
    else if (locOut[i] == '"')
      locSlashes += "\\'";
    else
      locSlashes += locOut[i];
  }
  return KC_String(locSlashes.c_str());
}

// ---- Reports -----------------------------------------------------------------------------------

VelmType* ZAVP_CamPosDebugInfoHandler::GetReportList() const { return myReportList; }

bool ZAVP_CamPosDebugInfoHandler::IsListed(VelmType* aReport) const
{
  const bool locFixed = locIsFixed(aReport);
  return (myShowFixedFlag && locFixed) || (myShowPendingFlag && !locFixed);
}

unsigned ZAVP_CamPosDebugInfoHandler::GetNumReports() const
{
  if (!myReportList)
    return 0;
  unsigned n = 0;
  // Nothing is cached: the count follows the filter flags and the reports' own state on each call.
  for (int i = 0; i < myReportList->GetNumMembers(); ++i)
    n += IsListed(myReportList->GetMember(i)) ? 1u : 0u;
  return n;
}

VelmType* ZAVP_CamPosDebugInfoHandler::GetReport(unsigned aReportNum) const
{
  KC_ASSERT((unsigned)aReportNum < GetNumReports());
  if (!myReportList)
    return nullptr;
  unsigned n = 0;
  for (int i = 0; i < myReportList->GetNumMembers(); ++i)
  {
    VelmType* locReport = myReportList->GetMember(i);
    // n moves on only for listed reports, because && stops at an unlisted one. With the members
    // pending, fixed, pending and only pending ones shown, report 1 is the third member.
    if (IsListed(locReport) && n++ == aReportNum)
      return locReport;
  }
  return nullptr;
}

VelmType* ZAVP_CamPosDebugInfoHandler::GetCurrentReport() const
{
  // The range is tested before GetReport, which asserts on an index that is too large. An index
  // left over from a longer list gives null.
  return myCurrentIndex >= 0 && (unsigned)myCurrentIndex < GetNumReports() ? GetReport((unsigned)myCurrentIndex)
                                                                           : nullptr;
}

// The reverse of GetReport, by pointer and not by content. -1 also comes back for a report that
// exists but is hidden by the filters, and ShowIndex turns that into the first listed one.
int ZAVP_CamPosDebugInfoHandler::GetReportIndex(const VelmType* aReport) const
{
  if (!aReport || !myReportList)
    return -1;
  int n = 0;
  for (int i = 0; i < myReportList->GetNumMembers(); ++i)
  {
    VelmType* locReport = myReportList->GetMember(i);
    if (!IsListed(locReport))
      continue;
    if (locReport == aReport)
      return n;
    ++n;
  }
  return -1;
}

bool ZAVP_CamPosDebugInfoHandler::IsEditingComment() const
{
  return myComment && myManager && myManager->IsGuiActive(GetId()) && myManager->GetFocusWidget() == myComment &&
         myComment->GetSelectedIndex() >= 0;
}

// ---- Files -------------------------------------------------------------------------------------

bool ZAVP_CamPosDebugInfoHandler::Init()
{
  if (!KC_CommandLine::IsPresent(locOption))
    return true;
  const KC_String locTypeFile = locZavDataText("myCamPosDebugInfoVelmtypeFile");
  VelmPersister locPersister;
  if (!locPersister.Open(locTypeFile))
  {
    locError("Failed to open camera debug info velmtype file %s", locTypeFile.GetString());
    return false;
  }
  VelmType* locPrototype = locPersister.CreateInstance("CameraPosDebugInfo", "myCameraPosDebugInfo");
  if (!locPrototype)
  {
    locError("Failed to create camera pos debug info prototype");
    return false;
  }
  // The handler keeps a clone of its own, since locPersister ends with this function. AddReport
  // clones it again for each new report.
  myPrototype = locPrototype->Clone();
  KC_ASSERT(myPrototype && "myDebugCamPrototype");
  if (!myPrototype)
    return false;
  myEnabledFlag = true;
  // LoadVelm also returns false when there is no file yet, so the FileExists test below separates
  // a first start from a file that cannot be used. A file that compiles but lacks the list is
  // moved aside as well.
  if (LoadVelm())
    return true;

  // A local file that does not compile is kept aside for the tester; the
  // empty list that follows would otherwise overwrite it at exit.
  const KC_String locLocal = GetLocalPath();
  if (KF_File::FileExists(locLocal))
  {
    const KC_String locAside = locLocal + locDamagedSuffix;
    // One damaged copy is kept at a time; an earlier one is deleted to free its name for the move.
    if (KF_File::FileExists(locAside))
      KF_File::Delete(locAside);
    if (!KF_File::Move(locLocal, locAside))
    {
      locError("Could not move the damaged camera position debug info file '%s' aside to '%s'", locLocal.GetString(),
               locAside.GetString());
      // Cleared before returning false, because Create then deletes the handler, and the
      // destructor of an enabled one would write the file. The prototype pointer is nulled because
      // that destructor deletes it too.
      myEnabledFlag = false;
      delete myPrototype;
      myPrototype = nullptr;
      return false;
    }
    locError("The camera position debug info file '%s' is damaged; it is kept as '%s' and the reports start empty",
             locLocal.GetString(), locAside.GetString());
    KC_Str<KC_LocChar> locMessage(("Damaged camera reports kept as " + std::string(locAside.GetString())).c_str());
    locServices().PostClientMessage(locMessage.GetString());
  }

  VelmType* locList = locPersister.CreateInstance("CameraPosDebugInfoList", locListName);
  if (!locList)
  {
    locError("Failed to create camera pos debug info list prototype");
    myEnabledFlag = false;
    delete myPrototype;
    myPrototype = nullptr;
    return false;
  }
  VelmType* locListClone = locList->Clone();
  KC_ASSERT(locListClone && "infolistPrototype");
  myDocument->Clear();
  myDocument->AddInclude(locTypeFile);
  // Once added, the clone belongs to the document. If it is refused it is deleted here, and the
  // lookup below then finds no list and ends Init as a failure; deleting a null clone does
  // nothing.
  if (!locListClone || !myDocument->AddInstance(locListClone))
    delete locListClone;
  myReportList = myDocument->FindInstance(locListName, false);
  if (!myReportList)
  {
    locError("Invalid camera position debug velm - could not find instance myCameraPosDebugInfoList");
    myEnabledFlag = false;
    delete myPrototype;
    myPrototype = nullptr;
    return false;
  }
  return true;
}

bool ZAVP_CamPosDebugInfoHandler::LoadVelm()
{
  const KC_String locPath = GetLocalPath();
  if (!KF_File::FileExists(locPath))
    return false;
  // The file is compiled into a separate namespace and merged only once the list has been found in
  // it. Until then myDocument is untouched, so a failed load after a download leaves the current
  // reports usable.
  VelmNameSpace locCompiled;
  if (!VelmCompiler::Compile(locCompiled, locPath, nullptr, nullptr))
  {
    locDebug("Failed to compile camera pos debug info '%s'", locPath.GetString());
    return false;
  }
  if (!locCompiled.FindInstance(locListName, false))
  {
    locError("Invalid camera position debug velm '%s' - could not find instance myCameraPosDebugInfoList",
             locPath.GetString());
    return false;
  }
  // Pointers into the old document must not be used after Clear: myReportList is looked up again
  // here, and HandleEvent drops the report pointer it holds.
  myDocument->Clear();
  myDocument->Merge(locCompiled);
  myReportList = myDocument->FindInstance(locListName, false);
  KC_ASSERT(myReportList && "myInstanceList");
  return myReportList != nullptr;
}

bool ZAVP_CamPosDebugInfoHandler::PersistVelm()
{
  // An empty document has nothing to save and counts as success; an existing file is not touched.
  if (myDocument->GetNumInstances() == 0)
    return true;
  const KC_String locPath = GetLocalPath();
  if (!KF_File::CreateDirectoryForFile(locPath) && !KF_File::IsDirectory(KF_File::GetPath(locPath)))
  {
    locError("Failed to create directory for camera debug info list ('%s')", locPath.GetString());
    return false;
  }
  if (!myDocument->Save(locPath))
  {
    locError("Failed to save camera debug info list ('%s')", locPath.GetString());
    return false;
  }
  return true;
}

bool ZAVP_CamPosDebugInfoHandler::DownloadVelm()
{
  const KC_String locFolder = GetMetaDataFolder();
  if (!locCreateFolder(locFolder))
  {
    locError("Failed to create destination directory '%s' for camera position debug info", locFolder.GetString());
    return false;
  }
  const KC_String locSharedFolder = GetSharedFolder();
  if (locSharedFolder.IsEmpty())
  {
    locError("No upload folder for the camera position debug info of '%s'", locFolder.GetString());
    return false;
  }
  const KC_String locShared = locSharedFolder + "/" + ourFileName;
  const KC_String locLocal = GetLocalPath();
  // A missing file on the server is not a failure here, and the local file stays as it was.
  if (!KF_File::FileExists(locShared))
  {
    locDebug("No camera position debug info file '%s' on server", locShared.GetString());
    return true;
  }
  // The shared file replaces the local one. The reports in memory do not change until the caller
  // runs LoadVelm.
  if (!KF_File::Copy(locShared, locLocal))
  {
    locError("Could not copy camera position debug info file '%s' to '%s'", locShared.GetString(),
             locLocal.GetString());
    return false;
  }
  locDebug("Successfully copied camera position debug info file '%s' to '%s'", locShared.GetString(),
           locLocal.GetString());
  return true;
}

bool ZAVP_CamPosDebugInfoHandler::UploadVelm()
{
  // The order matters: the typed text goes into the document, the document into the local file,
  // and that file is what gets copied. Leaving out a step would upload an older state.
  StoreComment();
  if (!PersistVelm())
    return false;
  const KC_String locSharedFolder = GetSharedFolder();
  if (locSharedFolder.IsEmpty())
  {
    locError("No upload folder for the camera position debug info of '%s'", GetMetaDataFolder().GetString());
    return false;
  }
  return UploadWithBackup(GetLocalPath(), locSharedFolder, ourFileName, locServices().GetUnixTime());
}

bool ZAVP_CamPosDebugInfoHandler::UploadWithBackup(const KC_String& aLocal, const KC_String& aSharedFolder,
                                                   const char* aFileName, int64_t aUnixTime)
{
  if (!locCreateFolder(aSharedFolder))
  {
    locError("Failed to create destination directory '%s' for camera position debug info", aSharedFolder.GetString());
    return false;
  }
  const KC_String locShared = aSharedFolder + "/" + aFileName;
  // The first upload has nothing to back up. Later ones copy the shared file first, and a failed
  // backup returns before that file is overwritten.
  if (KF_File::FileExists(locShared))
  {
    const KC_String locBackupFolder = aSharedFolder + "/Backups";
    if (!locCreateFolder(locBackupFolder))
    {
      locError("Failed to create backup directory '%s' for camera position debug info",
               locBackupFolder.GetString());
      return false;
    }
    const KC_String locBackup = GetBackupPath(locBackupFolder, aUnixTime);
    if (!KF_File::Copy(locShared, locBackup))
    {
      locError("Could not copy camera position debug info file '%s' to '%s'", locShared.GetString(),
               locBackup.GetString());
      return false;
    }
    locDebug("Successfully backed up camera position debug info file '%s' to '%s'", locShared.GetString(),
             locBackup.GetString());
  }
  if (!KF_File::Copy(aLocal, locShared))
  {
    locError("Could not copy camera position debug info file '%s' to '%s'", aLocal.GetString(),
             locShared.GetString());
    return false;
  }
  locDebug("Successfully copied camera position debug info file '%s' to '%s'", aLocal.GetString(),
           locShared.GetString());
  return true;
}

// ---- Page --------------------------------------------------------------------------------------

void ZAVP_CamPosDebugInfoHandler::SetStatus(KG_Widget* aWidget, int aStatus)
{
  if (aWidget)
    aWidget->SetStatus(aStatus);
}

bool ZAVP_CamPosDebugInfoHandler::BindWidgets()
{
  KG_Gui* locGui = myGui ? myGui : (myManager ? myManager->GetGui(GetId()) : nullptr);
  if (!locGui)
    return false;
  auto Find = [locGui](const char* aName) { return locGui->GetBaseWidget(aName, false); };
  KG_TextList* locComment = dynamic_cast<KG_TextList*>(Find("myTextList_Comment"));
  KG_TextLabel* locReportNr = dynamic_cast<KG_TextLabel*>(Find("myTextLabel_ReportNr"));
  KG_CheckBox* locFixed = dynamic_cast<KG_CheckBox*>(Find("myCheckBox_Fixed"));
  KG_CheckBox* locShowFixed = dynamic_cast<KG_CheckBox*>(Find("myCheckBox_ShowFixed"));
  KG_CheckBox* locShowPending = dynamic_cast<KG_CheckBox*>(Find("myCheckBox_ShowPending"));
  const char* const locButtonNames[10] = {"myButton_GotoFirst", "myButton_GotoPrev",  "myButton_GotoNext",
                                          "myButton_GotoLast",  "myButton_New",       "myButton_Close",
                                          "myButton_ConfirmFixed", "myButton_Upload", "myButton_Download",
                                          "myButton_OperationFailed"};
  KG_Button* locButtons[10];
  bool locAll = locComment && locReportNr && locFixed && locShowFixed && locShowPending;
  // The cast stands to the left of &&, so each entry is filled even after an earlier one failed. A
  // widget that is missing or of another type makes the cast null.
  for (int i = 0; i < 10; ++i)
    locAll = (locButtons[i] = dynamic_cast<KG_Button*>(Find(locButtonNames[i]))) != nullptr && locAll;
  if (!locAll)
    return false;
  // Members are set only when all widgets were found, so HandleEvent can use them without null
  // tests. The indices follow the order of locButtonNames, and both have to change together.
  myComment = locComment;
  myReportNr = locReportNr;
  myFixed = locFixed;
  myShowFixed = locShowFixed;
  myShowPending = locShowPending;
  myGotoFirst = locButtons[0];
  myGotoPrev = locButtons[1];
  myGotoNext = locButtons[2];
  myGotoLast = locButtons[3];
  myNew = locButtons[4];
  myClose = locButtons[5];
  myConfirmFixed = locButtons[6];
  myUpload = locButtons[7];
  myDownload = locButtons[8];
  myOperationFailed = locButtons[9];
  return true;
}

// The widgets are bound once, at the first activation that finds them all; a failed lookup refuses
// the page, and the next activation tries again. Each successful activation hides an old failure
// message, redraws the current report and moves the camera to it.
bool ZAVP_CamPosDebugInfoHandler::Activate()
{
  if (!myEnabledFlag)
    return false;
  if (!myWidgetsBoundFlag)
  {
    if (!BindWidgets())
      return false;
    SetStatus(myUpload, STATUS_ENABLED);
    SetStatus(myDownload, STATUS_ENABLED);
    ShowReport(GetNumReports() > 0 ? 0 : -1);
    myWidgetsBoundFlag = true;
  }
  SetStatus(myOperationFailed, STATUS_HIDDEN);
  ShowReport(myCurrentIndex);
  JumpToReport();
  return true;
}

bool ZAVP_CamPosDebugInfoHandler::Deactivate()
{
  // The typed text is copied into the report before the page goes, and the focus is released only
  // if the comment box holds it.
  StoreComment();
  if (myComment && myManager && myManager->GetFocusWidget() == myComment)
    myManager->ClearFocusWidget(myComment);
  return true;
}

void ZAVP_CamPosDebugInfoHandler::SetLabel(int aFirst, int aSecond)
{
  if (!myReportNr)
    return;
  // A missing text falls back to "%d/%d", so the second of five reports reads "2/5".
  const KC_LocChar* locFormat =
    myTextRoot ? myTextRoot->GetMemberValueLocString("myStatus.myCamPosDebugInfoReport", 2) : nullptr;
  const KC_Str<KC_LocChar> locText = locFillNumbers(locFormat ? locFormat : u"%d/%d", aFirst, aSecond);
  myReportNr->SetText(locText.GetString());
}

// Redraws the page for a number among the listed reports and makes that report the current one.
// Too large a number is cut to the last: with five listed, 5 becomes 4; with none listed the
// result is -1, the empty page. The comment box is cleared, so callers run StoreComment first if
// the typed text is to be kept.
void ZAVP_CamPosDebugInfoHandler::ShowReport(int aReportNum)
{
  const int locListed = (int)GetNumReports();
  if (aReportNum >= locListed)
    aReportNum = locListed - 1;
  if (myComment)
  {
    myComment->Clear();
    if (aReportNum < 0 && myManager && myManager->GetFocusWidget() == myComment)
      myManager->ClearFocusWidget(myComment);
  }
  if (aReportNum < 0)
  {
    SetLabel(0, 0);
    for (KG_Widget* w : {(KG_Widget*)myGotoFirst, (KG_Widget*)myGotoPrev, (KG_Widget*)myGotoNext,
                         (KG_Widget*)myGotoLast, (KG_Widget*)myFixed, (KG_Widget*)myConfirmFixed})
      SetStatus(w, STATUS_DISABLED);
    // The filter boxes stay usable when reports exist but are all hidden; disabled, they could not
    // bring the hidden ones back.
    const bool locAny = myReportList && myReportList->GetNumMembers() > 0;
    SetStatus(myShowFixed, locAny ? STATUS_ENABLED : STATUS_DISABLED);
    SetStatus(myShowPending, locAny ? STATUS_ENABLED : STATUS_DISABLED);
  }
  else
  {
    VelmType* locReport = GetReport((unsigned)aReportNum);
    if (myComment)
    {
      VelmType* locText = locMember(locReport, "myDescription");
      const KC_String locStored = VelmType::StripQuotes(locText ? locText->GetValue() : "");
      myComment->AddRow(KC_Str<KC_LocChar>(locStored.GetString()).GetString(), 0, 0xFFFFFFFFu);
    }
    SetLabel(aReportNum + 1, locListed);
    // Of three reports, number 0 disables first and previous, number 2 disables next and last, and
    // number 1 leaves all four enabled.
    SetStatus(myGotoFirst, aReportNum < 1 ? STATUS_DISABLED : STATUS_ENABLED);
    SetStatus(myGotoPrev, aReportNum < 1 ? STATUS_DISABLED : STATUS_ENABLED);
    SetStatus(myGotoNext, aReportNum >= locListed - 1 ? STATUS_DISABLED : STATUS_ENABLED);
    SetStatus(myGotoLast, aReportNum >= locListed - 1 ? STATUS_DISABLED : STATUS_ENABLED);
    const bool locFixed = locIsFixed(locReport);
    SetStatus(myFixed, STATUS_ENABLED);
    if (myFixed)
      myFixed->SetChecked(locFixed);
    // Confirming deletes the report, so the button is offered only for one marked as fixed.
    SetStatus(myConfirmFixed, locFixed ? STATUS_ENABLED : STATUS_DISABLED);
    SetStatus(myShowFixed, STATUS_ENABLED);
    SetStatus(myShowPending, STATUS_ENABLED);
    if (myShowFixed)
      myShowFixed->SetChecked(myShowFixedFlag);
    if (myShowPending)
      myShowPending->SetChecked(myShowPendingFlag);
  }
  myCurrentIndex = aReportNum;
}

void ZAVP_CamPosDebugInfoHandler::JumpToReport()
{
  VelmType* locReport = GetCurrentReport();
  if (!locReport)
    return;
  const KC_Vector3f locPosition(locFloat(locReport, "myPos.myX"), locFloat(locReport, "myPos.myY"),
                                locFloat(locReport, "myPos.myZ"));
  // myOri.x holds the heading and myOri.z the pitch, as AddReport writes them. Changing one side
  // alone would turn the camera the wrong way for stored reports.
  locServices().SetCamera(locPosition, locFloat(locReport, "myOri.x"), locFloat(locReport, "myOri.z"));
}

// Writes row 0 of the comment box into the report that myCurrentIndex names at this moment.
// Callers therefore run it before they change the index, a filter flag or the list; run later, it
// could put the text into another report.
void ZAVP_CamPosDebugInfoHandler::StoreComment()
{
  if (!myCommentEditedFlag)
    return;
  // Cleared before the tests below, so an edit without a report or a row is given up and not tried
  // again later.
  myCommentEditedFlag = false;
  VelmType* locReport = GetCurrentReport();
  if (!locReport || !myComment || myComment->GetNumRows() < 1)
    return;
  KC_Str<KC_LocChar> locRow;
  if (!myComment->GetRowText(0, locRow))
    return;
  const KC_String locStored = EscapeComment(KC_String(locRow.GetString()).GetString());
  // An empty text is stored as one blank, the same value a new report starts with.
  if (VelmType* locText = locMember(locReport, "myDescription"))
    locText->Assign(locStored.IsEmpty() ? " " : locStored.GetString());
}

void ZAVP_CamPosDebugInfoHandler::AddReport()
{
  if (!myEnabledFlag || !myReportList)
    return;
  StoreComment();
  KC_ASSERT(myPrototype && "prototype");
  VelmType* locReport = myPrototype ? myPrototype->Clone() : nullptr;
  if (!locReport)
    return;
  // GetCamera leaves these zeros in place when there is no camera, so the report is still made, at
  // the origin.
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  float locHeading = 0.0f, locPitch = 0.0f;
  locServices().GetCamera(locPosition, locHeading, locPitch);
  const struct
  {
    const char* myPath;
    float myValue;
  } locValues[] = {{"myPos.myX", locPosition.x}, {"myPos.myY", locPosition.y}, {"myPos.myZ", locPosition.z},
                   {"myOri.x", locHeading},      {"myOri.z", locPitch}};
  for (const auto& v : locValues)
    if (VelmType* m = locMember(locReport, v.myPath))
      m->SetValueFloat(v.myValue);
  if (VelmType* m = locMember(locReport, "myDescription"))
    m->Assign(" ");
  if (!myReportList->AddMember(locReport))
  {
    locError("Failed to add a camera position debug report");
    delete locReport;
    return;
  }
  // The pending filter is switched on first, as the count below could otherwise leave out the new
  // report. The last listed report is then taken to be the new one, which relies on AddMember
  // adding at the end and on the prototype not being marked as fixed.
  myShowPendingFlag = true;
  myCurrentIndex = (int)GetNumReports() - 1;
  // Marks the text as edited without waiting for a selection event, so the next StoreComment takes
  // over what is in the box.
  myCommentEditedFlag = true;
  if (myManager && myManager->IsGuiActive(GetId()))
    ShowReport(myCurrentIndex);
  else if (myManager)
    myManager->ActivateGui(GetId(), KG_NOTAGUI);
  if (myComment && myManager)
  {
    myManager->SetFocusWidget(myComment);
    myComment->SetSelected(0);
  }
  const KC_LocChar* locAdded =
    myTextRoot ? myTextRoot->GetMemberValueLocString("myStatus.myCamPosDebugInfoAdded", 2) : nullptr;
  locServices().PostClientMessage(locAdded ? locAdded : u"Camera position debug report added");
}

void ZAVP_CamPosDebugInfoHandler::ShowIndex(int anIndex)
{
  myCurrentIndex = anIndex;
  // -1 from GetReportIndex means the report is hidden now, and the first listed one takes its
  // place. With none listed, -1 stays and ShowReport shows the empty page.
  if (myCurrentIndex < 0 && GetNumReports() > 0)
    myCurrentIndex = 0;
  ShowReport(myCurrentIndex);
}

void ZAVP_CamPosDebugInfoHandler::ShowFailure(const char* aTextName)
{
  if (!myOperationFailed)
    return;
  const KC_LocChar* locText = myTextRoot ? myTextRoot->GetMemberValueLocString(aTextName, 2) : nullptr;
  // If the text is not found, its name is shown instead, so the failure can still be told apart.
  myOperationFailed->SetText(locText ? locText : KC_Str<KC_LocChar>(aTextName).GetString());
  myOperationFailed->SetStatus(STATUS_ENABLED);
}

bool ZAVP_CamPosDebugInfoHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myWidgetsBoundFlag)
    return false;
  locServices().SetHudHasMouse();
  // Taken before anything changes; the end of the function compares it with the report that is
  // current then.
  VelmType* locWas = GetCurrentReport();
  const int locId = anEvent->myWidgetId;
  const bool locClick = (anEvent->myFlags & KG_EVENT_VALUE_CHANGED) != 0;
  const bool locPress = (anEvent->myFlags & KG_EVENT_BUTTON_PRESSED) != 0;

  // The check boxes react only to a value change without the press flag, while the buttons further
  // down take either form.
  if (locClick && !locPress)
  {
    if (locId == myFixed->GetId() && locWas)
    {
      StoreComment();
      if (VelmType* m = locMember(locWas, "myConsideredToBeFixedFlag"))
        m->SetValueInt(myFixed->IsChecked() ? 1 : 0);
      // Ticking the box while only pending reports are listed hides this report: GetReportIndex
      // gives -1 and the page moves to the first listed one. If the report is still listed, its
      // index is unchanged.
      ShowIndex(GetReportIndex(locWas));
    }
    else if (locId == myShowFixed->GetId() || locId == myShowPending->GetId())
    {
      // Has to come before the flags change, since the same index may name another report
      // afterwards.
      StoreComment();
      if (locId == myShowFixed->GetId())
        myShowFixedFlag = myShowFixed->IsChecked();
      else
        myShowPendingFlag = myShowPending->IsChecked();
      ShowIndex(GetReportIndex(locWas));
    }
  }
  if (locClick)
  {
    if (locId == myConfirmFixed->GetId() && locWas)
    {
      const int locOld = myCurrentIndex;
      myReportList->DeleteMember(locWas);
      // The report is gone, so its pointer is dropped and not compared at the end. After report 3
      // is deleted report 2 is shown; after report 0, ShowIndex turns -1 into the new first one.
      locWas = nullptr;
      ShowIndex(locOld - 1);
    }
    else if (locId == myGotoFirst->GetId() || locId == myGotoPrev->GetId() || locId == myGotoNext->GetId() ||
             locId == myGotoLast->GetId())
    {
      StoreComment();
      int n = 0;
      if (locId == myGotoPrev->GetId())
        n = myCurrentIndex - 1;
      else if (locId == myGotoNext->GetId())
        n = myCurrentIndex + 1;
      else if (locId == myGotoLast->GetId())
        n = (int)GetNumReports() - 1;
      ShowReport(n);
    }
    else if (locId == myNew->GetId())
      AddReport();
    else if (locId == myOperationFailed->GetId())
      myOperationFailed->SetStatus(STATUS_HIDDEN);
    else if (locId == myUpload->GetId())
    {
      if (!UploadVelm())
      {
        locError("Failed to upload camera debug info to server");
        ShowFailure("myErrors.myCamPosDebugInfoUploadFailed");
      }
    }
    else if (locId == myDownload->GetId())
    {
      if (!DownloadVelm())
      {
        locError("Failed to download camera debug info from server");
        ShowFailure("myErrors.myCamPosDebugInfoDownloadFailed");
      }
      else if (!LoadVelm())
      {
        locError("The downloaded camera debug info file is corrupted");
        ShowFailure("myErrors.myCamPosDebugInfoDownloadCorrupted");
        // The reports stay as they were, and so does their file.
        PersistVelm();
      }
      else
      {
        locWas = nullptr;
        ShowReport(GetNumReports() > 0 ? 0 : -1);
        JumpToReport();
      }
    }
  }
  // Only marks the text as edited; it is read from the box at the next StoreComment.
  if (anEvent->myFlags & KG_EVENT_SELECTION_CHANGED)
    myCommentEditedFlag = true;
  // Compares reports, not indices: after a filter change one report can have another index, and
  // one index can mean another report.
  if (GetCurrentReport() != locWas)
    JumpToReport();
  return true;
}

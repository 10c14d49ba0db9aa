#include "deploymentareamaskscommand.h"

#include "commandmanager.h"
#include "edc_primitives.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_string.h"
#include "km_angleutils.h"
#include "missionstats.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  // "Deployment area mask generation."; "Consequence of earlier problems",
  // "Failed to load image file.", "Failed to save image file."; "Earlier
  // error messages might give a solution.", "Verify that file exists.",
  // "Check so your hard drive is not full or not read only for target."
  enum
  {
    OPERATION_DEPLOYMENT_MASKS = 27,
    REASON_EARLIER = 1,
    REASON_LOAD_IMAGE = 84,
    REASON_SAVE_IMAGE = 85,
    SOLUTION_EARLIER = 10,
    SOLUTION_VERIFY_FILE = 5,
    SOLUTION_CHECK_DISK = 4,
  };
  const int PATHFINDING_COMMAND = 20;

  typedef std::unique_ptr<KC_Image> ImagePtr;

  struct Point2
  {
    float x, z;
  };

  const char* Temp() { return ZavedConfig::GetInstance()->GetTempContentCreationDir(); }

  KC_String Text(VelmType* anInstance, const char* aMember)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  float Number(VelmType* anInstance, const char* aMember)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  DeploymentAreaMasksCommand::Area PlayableArea(ZavedCommandWorld* aWorld)
  {
    float r[4];
    aWorld->GetPlayableArea(r);
    return DeploymentAreaMasksCommand::Area{r[0], r[1], r[2], r[3]};
  }

  DeploymentAreaMasksCommand::Area CommandPointArea(ZavedCommandWorld* aWorld, void* aPoint)
  {
    float r[4];
    aWorld->GetCommandPointArea(aPoint, r);
    return DeploymentAreaMasksCommand::Area{r[0], r[1], r[2], r[3]};
  }

  float SquaredDistance(const Point2& a, const Point2& b)
  {
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
  }

  KC_String FilePart(const char* aPath)
  {
    KC_String locFile(aPath);
    locFile.Replace('\\', '/');
    const int locSlash = locFile.ReverseFind('/');
    return locSlash >= 0 ? locFile.Mid(locSlash + 1) : locFile;
  }

  // A vector of the samples, normalised when long enough, else zero.
  Point2 Normalised(float anX, float aZ)
  {
    const float locSquared = anX * anX + aZ * aZ;
    if (locSquared <= 0.00001f)
      return Point2{0.0f, 0.0f};
    const float locLength = sqrtf(locSquared);
    return Point2{anX / locLength, aZ / locLength};
  }
}

DeploymentAreaMasksCommand::DeploymentAreaMasksCommand(EDC_ShortcutConfig* aShortcutConfig)
  : ZavedPlainCommand(aShortcutConfig), myFillColour{255, 255, 255, 255}
{
}

// ---- Helpers -------------------------------------------------------------------------------

int DeploymentAreaMasksCommand::ToPixel(float aWorld)
{
  return int(aWorld * 0.33333334f);
}

void DeploymentAreaMasksCommand::SubtractMask(KC_Image& aMask, const KC_Image& aBlocking)
{
  const unsigned locWidth = std::min(aMask.GetWidth(), aBlocking.GetWidth());
  const unsigned locHeight = std::min(aMask.GetHeight(), aBlocking.GetHeight());
  const int locChannels = aMask.GetChannels();
  for (unsigned y = 0; y < locHeight; ++y)
  {
    for (unsigned x = 0; x < locWidth; ++x)
    {
      unsigned char* p = aMask.GetPixel(x, y);
      const int v = int(p[locChannels > 1 ? 1 : 0]) - int(aBlocking.GetPixelByte(x, y));
      for (int k = 0; k < locChannels; ++k)
        p[k] = uint8_t(v > 0 ? v : 0);
    }
  }
}

KC_Image* DeploymentAreaMasksCommand::MakeBlockingImage(const char* aPathfindingMap)
{
  ImagePtr locImage(KC_Image::Load(aPathfindingMap, 8));
  if (locImage)
  {
    unsigned char* locData = locImage->GetData();
    for (int i = 0; i < locImage->GetDataSize(); ++i)
      locData[i] = uint8_t(255 - locData[i]);
    const unsigned char locKey = 0;
    for (int p = 0; p < 2; ++p)
      locImage->GrowColorKey(true, &locKey, -1, -1, -1, -1, 1, true);
    locImage->FlipHorizontal();
  }
  else
  {
    locImage.reset(KC_Image::CreateImage(8, MASK_SIZE, MASK_SIZE));
    if (!locImage)
      return nullptr;
    locImage->Fill(0);
  }
  if ((locImage->GetWidth() != MASK_SIZE || locImage->GetHeight() != MASK_SIZE) &&
      !locImage->Resize(MASK_SIZE, MASK_SIZE, false, false))
    return nullptr;
  return locImage.release();
}

int DeploymentAreaMasksCommand::GetDeploymentOrientation(VelmType* aMissionStats)
{
  return Text(aMissionStats, "myDeploymentZoneOrientation") == "Horizontal" ? 0 : 1;
}

DeploymentAreaMasksCommand::Area DeploymentAreaMasksCommand::GetStartingArea(const Area& aPlayable,
                                                                             VelmType* aMissionStats, int aTeam)
{
  const float locSize = 0.01f * Number(aMissionStats, aTeam == 1 ? "myDeploymentZoneStartingSizeTeam1"
                                                                  : "myDeploymentZoneStartingSizeTeam2");
  Area a = aPlayable;
  if (GetDeploymentOrientation(aMissionStats) == 1)
  {
    const float locDepth = locSize * (aPlayable.myX1 - aPlayable.myX0);
    if (aTeam == 1)
      a.myX0 = aPlayable.myX1 - locDepth;
    else
      a.myX1 = aPlayable.myX0 + locDepth;
  }
  else
  {
    const float locDepth = locSize * (aPlayable.myZ1 - aPlayable.myZ0);
    if (aTeam == 1)
      a.myZ1 = aPlayable.myZ0 + locDepth;
    else
      a.myZ0 = aPlayable.myZ1 - locDepth;
  }
  return a;
}

KC_Image* DeploymentAreaMasksCommand::NewMask(const char* aFor)
{
  KC_Image* locMask = KC_Image::CreateImage(32, MASK_SIZE, MASK_SIZE);
  if (!locMask)
  {
    KC_ERROR("DeploymentAreaMasksCommand: Failed to create deployment area mask image for %s", aFor);
    return nullptr;
  }
  locMask->Fill(0);
  return locMask;
}

bool DeploymentAreaMasksCommand::SaveMask(KC_Image& aMask, const char* aPath)
{
  aMask.FlipHorizontal();
  if (aMask.Save(aPath, -1, SAVED_SIZE, SAVED_SIZE))
    return true;
  KC_ERROR("The deployment area mask %s could not be saved", aPath);
  return false;
}

void DeploymentAreaMasksCommand::FillArea(KC_Image& aMask, const Area& anArea) const
{
  const int x0 = ToPixel(anArea.myX0);
  const int z0 = ToPixel(anArea.myZ0);
  aMask.FillRectangle(x0, z0, ToPixel(anArea.myX1) - x0, ToPixel(anArea.myZ1) - z0, myFillColour, 1.0f);
}

bool DeploymentAreaMasksCommand::SetMember(VelmType* anInstance, const char* aMember, const char* aValue) const
{
  VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
  if (locMember && locMember->Assign(aValue))
    return true;
  KC_ERROR("The deployment area masks could not set %s to %s", aMember, aValue);
  return false;
}

void DeploymentAreaMasksCommand::ReportSubError(const char* aText)
{
  KC_ERROR("%s", aText);
  ZavedAddError(1, OPERATION_DEPLOYMENT_MASKS, REASON_EARLIER, SOLUTION_EARLIER, aText);
}

// ---- Generation ------------------------------------------------------------------------------

bool DeploymentAreaMasksCommand::GenerateDeploymentAreaMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locStats = locWorld->GetMissionStats() ? locWorld->GetMissionStats()->GetVelmInstance() : nullptr;
  const Area locPlayable = PlayableArea(locWorld);
  for (int locTeam = 1; locTeam <= 2; ++locTeam)
  {
    KC_String locFor;
    locFor.Format("team %d", locTeam);
    ImagePtr locMask(NewMask(locFor));
    if (!locMask)
      return false;
    FillArea(*locMask, GetStartingArea(locPlayable, locStats, locTeam));
    SubtractMask(*locMask, aBlocking);
    KC_String locPath;
    locPath.Format("%s/team%d_starting_deployment_area_mask.tga", Temp(), locTeam);
    if (!SaveMask(*locMask, locPath))
      return false;
    KC_String locMember;
    locMember.Format("myStartingDeploymentAreaMaskTeam%d", locTeam);
    SetMember(locStats, locMember, locPath);
  }
  return true;
}

bool DeploymentAreaMasksCommand::GenerateTugOfWarMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locStats = locWorld->GetMissionStats() ? locWorld->GetMissionStats()->GetVelmInstance() : nullptr;
  const int locOrientation = GetDeploymentOrientation(locStats);
  const Area locPlayable = PlayableArea(locWorld);
  const Area locTeam1 = GetStartingArea(locPlayable, locStats, 1);
  const Area locTeam2 = GetStartingArea(locPlayable, locStats, 2);

  KC_GrowingArray<void*> locPoints(16, 16, false);
  locWorld->GetCommandPoints(locPoints);
  // Along the front: by x across, by z along; equal positions keep their order.
  std::stable_sort(locPoints.begin(), locPoints.end(), [&](void* a, void* b) {
    const KC_Vector3f pa = locWorld->GetInstancePosition(a);
    const KC_Vector3f pb = locWorld->GetInstancePosition(b);
    return locOrientation == 1 ? pa.x < pb.x : pa.z < pb.z;
  });
  const int n = locPoints.Count();
  for (int k = 0; k < n; ++k)
  {
    VelmType* locVelm = locWorld->GetInstanceVelm(locPoints[k]);
    KC_String locPath;
    locPath.Format("%s/%s_deployment_area_mask.tga", Temp(), locVelm->GetName());
    SetMember(locVelm, "myDeploymentAreaMask", locPath);
    const Area a = CommandPointArea(locWorld, locPoints[k]);
    const Area locPrevious = k > 0 ? CommandPointArea(locWorld, locPoints[k - 1]) : a;
    const Area locNext = k + 1 < n ? CommandPointArea(locWorld, locPoints[k + 1]) : a;
    Area b = locPlayable;
    if (locOrientation == 1)
    {
      b.myX1 = k + 1 < n ? 0.5f * (a.myX1 + locNext.myX0) : locTeam1.myX0;
      b.myX0 = k > 0 ? 0.5f * (locPrevious.myX1 + a.myX0) : locTeam2.myX1;
      if (b.myX0 > b.myX1)
        std::swap(b.myX0, b.myX1);
    }
    else
    {
      b.myZ1 = k + 1 < n ? 0.5f * (a.myZ1 + locNext.myZ0) : locTeam2.myZ0;
      b.myZ0 = k > 0 ? 0.5f * (locPrevious.myZ1 + a.myZ0) : locTeam1.myZ1;
      if (b.myZ0 > b.myZ1)
        std::swap(b.myZ0, b.myZ1);
    }
    ImagePtr locMask(NewMask(locVelm->GetName()));
    if (!locMask)
      return false;
    FillArea(*locMask, b);
    SubtractMask(*locMask, aBlocking);
    if (!SaveMask(*locMask, locPath))
      return false;
  }
  if (!GenerateDeploymentAreaMasks(aBlocking))
  {
    ReportSubError("Failed to generate deployment area masks");
    return false;
  }
  return true;
}

bool DeploymentAreaMasksCommand::GenerateAssaultMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locStats = locWorld->GetMissionStats() ? locWorld->GetMissionStats()->GetVelmInstance() : nullptr;
  VelmType* locMetadata = locWorld->GetMetadataVelm();
  const Point2 locTeam1{Number(locMetadata, "myTeam1AssaultDeployPoint.x"),
                        Number(locMetadata, "myTeam1AssaultDeployPoint.z")};
  const Point2 locTeam2{Number(locMetadata, "myTeam2AssaultDeployPoint.x"),
                        Number(locMetadata, "myTeam2AssaultDeployPoint.z")};
  KC_GrowingArray<void*> locPoints(16, 16, false);
  locWorld->GetCommandPoints(locPoints);
  std::stable_sort(locPoints.begin(), locPoints.end(), [&](void* a, void* b) {
    return Number(locWorld->GetInstanceVelm(a), "myAssaultCaptureOrder") <
           Number(locWorld->GetInstanceVelm(b), "myAssaultCaptureOrder");
  });
  KC_GrowingArray<Point2> locTargets(16, 16, false);
  for (void* locPoint : locPoints)
  {
    const KC_Vector3f p = locWorld->GetInstancePosition(locPoint);
    locTargets.Add(Point2{p.x, p.z});
  }

  // The corridor's centre line from team 2 through the command points to team 1.
  EDC_PrimitiveSpline locSpline(3, 10, 5.0f, 2.5f, true);
  auto locAdd = [&](const Point2& p) {
    EDC_SplineControlPoint locControl;
    locControl.myX = p.x;
    locControl.myZ = p.z;
    locSpline.AddControlPoint(locControl, true);
  };
  locAdd(locTeam2);
  for (const Point2& p : locTargets)
    locAdd(p);
  locAdd(locTeam1);
  locSpline.SetResolution(20);
  locSpline.SetClampedFlag(true);
  locSpline.Update();
  const int locCount = locSpline.GetNrOfSamples();
  const KC_Vector3f* locSamples = locSpline.GetSamples();
  if (locCount < 2 || !locSamples)
  {
    KC_ERROR("The assault corridor has no samples");
    return false;
  }

  // Its two edges, half the configured width to each side.
  const float h = Number(locMetadata, "myAssaultDeploySplineWidth") / 2.0f;
  KC_GrowingArray<Point2> locRight(locCount, 16, false);
  KC_GrowingArray<Point2> locLeft(locCount, 16, false);
  for (int k = 0; k < locCount; ++k)
  {
    Point2 f{0.0f, 0.0f}, b{0.0f, 0.0f};
    if (k + 1 < locCount)
      f = Normalised(locSamples[k].x - locSamples[k + 1].x, locSamples[k].z - locSamples[k + 1].z);
    if (k > 0)
      b = Normalised(locSamples[k - 1].x - locSamples[k].x, locSamples[k - 1].z - locSamples[k].z);
    const Point2 d = Normalised(f.x + b.x, f.z + b.z);
    const float t = KM_AngleUtils::VectorToAngle(KC_Vector3f(d.x, 0.0f, d.z));
    const float x = locSamples[k].x;
    const float z = locSamples[k].z;
    locRight.Add(Point2{x + h * cosf(t), z - h * sinf(t)});
    locLeft.Add(Point2{x - h * cosf(t), z + h * sinf(t)});
  }
  auto locSegment = [&](KC_Image& aMask, int k) {
    const Point2 &r0 = locRight[k], &r1 = locRight[k + 1], &l0 = locLeft[k], &l1 = locLeft[k + 1];
    aMask.FillTriangle(ToPixel(r0.x), ToPixel(r0.z), ToPixel(r1.x), ToPixel(r1.z), ToPixel(l0.x), ToPixel(l0.z),
                       myFillColour, 1.0f);
    aMask.FillTriangle(ToPixel(l0.x), ToPixel(l0.z), ToPixel(l1.x), ToPixel(l1.z), ToPixel(r1.x), ToPixel(r1.z),
                       myFillColour, 1.0f);
  };
  const int r = int(Number(locMetadata, "myAssaultDeploySplineWidth") * 0.16666667f);
  auto locSample = [&](int k) { return Point2{locSamples[k].x, locSamples[k].z}; };

  // Team 2 holds the corridor up to where it is nearer the first command
  // point than its own deploy point.
  int k = 0;
  ImagePtr locMask(NewMask("team 2"));
  if (!locMask)
    return false;
  for (int s = 0; s < locCount - 1; ++s)
  {
    if (locTargets.Count() > 0 && SquaredDistance(locSample(s), locTeam2) > SquaredDistance(locSample(s), locTargets[0]))
    {
      k = s;
      break;
    }
    locSegment(*locMask, s);
  }
  locMask->FillCircle(ToPixel(locSamples[0].x), ToPixel(locSamples[0].z), r, myFillColour, 1.0f);
  SubtractMask(*locMask, aBlocking);
  KC_String locPath;
  locPath.Format("%s/team2_starting_deployment_area_mask.tga", Temp());
  SetMember(locStats, "myStartingDeploymentAreaMaskTeam2", locPath);
  if (!SaveMask(*locMask, locPath))
    return false;

  // Each command point the piece after it, up to where the next target is nearer.
  for (int j = 0; j < locTargets.Count(); ++j)
  {
    VelmType* locVelm = locWorld->GetInstanceVelm(locPoints[j]);
    locMask.reset(NewMask(locVelm->GetName()));
    if (!locMask)
      return false;
    locPath.Format("%s/%s_deployment_area_mask.tga", Temp(), locVelm->GetName());
    SetMember(locVelm, "myDeploymentAreaMask", locPath);
    const Point2 locNextTarget = j + 1 < locTargets.Count() ? locTargets[j + 1] : locTeam1;
    for (int s = k; s < locCount - 1; ++s)
    {
      if (SquaredDistance(locSample(s), locTargets[j]) > SquaredDistance(locSample(s), locNextTarget))
      {
        k = s;
        break;
      }
      locSegment(*locMask, s);
    }
    SubtractMask(*locMask, aBlocking);
    if (!SaveMask(*locMask, locPath))
      return false;
  }

  // Team 1 the rest.
  locMask.reset(NewMask("team 1"));
  if (!locMask)
    return false;
  for (int s = k; s < locCount - 1; ++s)
    locSegment(*locMask, s);
  locMask->FillCircle(ToPixel(locSamples[locCount - 1].x), ToPixel(locSamples[locCount - 1].z), r, myFillColour, 1.0f);
  SubtractMask(*locMask, aBlocking);
  locPath.Format("%s/team1_starting_deployment_area_mask.tga", Temp());
  SetMember(locStats, "myStartingDeploymentAreaMaskTeam1", locPath);
  return SaveMask(*locMask, locPath);
}

// ---- Import ----------------------------------------------------------------------------------

bool DeploymentAreaMasksCommand::ImportImage(const KC_Image& aBlocking, const char* aSource, const char* aDestination,
                                             VelmType* aMember)
{
  KC_String locText;
  locText.Format("Failed to import deploy mask %s", aSource);
  ImagePtr locImage(KC_Image::Load(aSource));
  if (!locImage)
  {
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_DEPLOYMENT_MASKS, REASON_LOAD_IMAGE, SOLUTION_VERIFY_FILE, locText);
    return false;
  }
  const bool locSaved = locImage->Resize(MASK_SIZE, MASK_SIZE, false, false) && locImage->ConvertBitDepth(32) &&
                        locImage->FlipHorizontal() && (SubtractMask(*locImage, aBlocking), locImage->FlipHorizontal()) &&
                        locImage->Save(aDestination, -1, SAVED_SIZE, SAVED_SIZE);
  if (!locSaved)
  {
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_DEPLOYMENT_MASKS, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText);
    return false;
  }
  if (!aMember || !aMember->Assign(aDestination))
  {
    KC_ERROR("The imported deploy mask %s has no member to name it", aDestination);
    return false;
  }
  return true;
}

bool DeploymentAreaMasksCommand::ImportStartingMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locStats = locWorld->GetMissionStats() ? locWorld->GetMissionStats()->GetVelmInstance() : nullptr;
  for (int locTeam = 1; locTeam <= 2; ++locTeam)
  {
    KC_String locMember;
    locMember.Format("myStartingDeploymentAreaMaskTeam%d", locTeam);
    KC_String locDestination;
    locDestination.Format("%s/team%d_starting_deployment_area_mask.tga", Temp(), locTeam);
    ImportImage(aBlocking, Text(locWorld->GetMetadataVelm(), locMember), locDestination,
                locStats ? locStats->FindMember(locMember) : nullptr);
  }
  return true;
}

bool DeploymentAreaMasksCommand::ImportCommandPointMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locSources = locWorld->GetMetadataVelm() ? locWorld->GetMetadataVelm()->FindMember(
                                                         "myCommandPointDeploymentAreaMasks")
                                                     : nullptr;
  KC_GrowingArray<void*> locPoints(16, 16, false);
  locWorld->GetCommandPoints(locPoints);
  for (void* locPoint : locPoints)
  {
    VelmType* locVelm = locWorld->GetInstanceVelm(locPoint);
    VelmType* locSource = locSources ? locSources->FindMember(locVelm->GetName()) : nullptr;
    if (!locSource)
      continue;
    KC_String locDestination;
    locDestination.Format("%s/%s_deployment_area_mask.tga", Temp(), locVelm->GetName());
    if (!ImportImage(aBlocking, Text(locSource, "myDeploymentAreaMask"), locDestination,
                     locVelm->FindMember("myDeploymentAreaMask")))
    {
      KC_String locText;
      locText.Format("Failed to import command point deployment area mask: %s", locDestination.GetString());
      ReportSubError(locText);
      return false;
    }
  }
  return true;
}

bool DeploymentAreaMasksCommand::ImportSinglePlayerMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locMetadata = locWorld->GetMetadataVelm();
  VelmType* locList = locMetadata ? locMetadata->FindMember("mySinglePlayerDeploymentAreaMasks") : nullptr;
  if (!locList || locList->GetNumMembers() == 0)
    return true;
  VelmType* locData = locWorld->GetSinglePlayerData();
  VelmType* locTargets =
    locData ? locData->FindMember("mySinglePlayerMissionStats.mySinglePlayerDeploymentAreaMask") : nullptr;
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = locList->GetMember(i);
    if (!locEntry)
      continue;
    const KC_String locSource = VelmType::StripQuotes(locEntry->GetValue());
    VelmType* locTarget = locTargets ? locTargets->FindMember(locEntry->GetName()) : nullptr;
    if (!locTarget && locTargets)
    {
      VelmType* locCopy = locEntry->Clone();
      if (locCopy && locTargets->AddMember(locCopy))
        locTarget = locCopy;
      else
        delete locCopy;
    }
    KC_String locDestination;
    locDestination.Format("%s/final_%s", Temp(), FilePart(locSource).GetString());
    if (!ImportImage(aBlocking, locSource, locDestination, locTarget))
    {
      KC_String locText;
      locText.Format("Failed to generate single player deployment area mask: %s", locSource.GetString());
      ReportSubError(locText);
      return false;
    }
  }
  return true;
}

// ---- The command -----------------------------------------------------------------------------

bool DeploymentAreaMasksCommand::Execute()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (!locWorld || !locWorld->GetMissionStats())
  {
    ZavedReportMissingWorld("DeploymentAreaMasksCommand");
    return false;
  }
  CommandManager* locManager = locFacade->GetCommandManager();
  locManager->Add(locManager->GetCommand(PATHFINDING_COMMAND), 1);
  KC_String locPathfinding;
  locPathfinding.Format("%s/completepathmap_deployzone.tga", Temp());
  ImagePtr locBlocking(MakeBlockingImage(locPathfinding));
  if (!locBlocking)
  {
    KC_ERROR("The deployment area masks cannot be made: no blocking image");
    return false;
  }
  const bool locImportFlag = Text(locWorld->GetMetadataVelm(), "myUseImportedDeploymentMasksFlag") == "TRUE";
  const KC_String locMode = locWorld->GetMissionStats()->GetGameMode();
  bool locResult = true;
  if (locMode == "Assault" || locMode == "TugOfWar")
  {
    if (locImportFlag)
      locResult = ImportStartingMasks(*locBlocking) && ImportCommandPointMasks(*locBlocking);
    else
      locResult = locMode == "Assault" ? GenerateAssaultMasks(*locBlocking) : GenerateTugOfWarMasks(*locBlocking);
  }
  else if (locMode == "Domination")
  {
    if (locImportFlag)
      locResult = ImportStartingMasks(*locBlocking);
    else if (!(locResult = GenerateDeploymentAreaMasks(*locBlocking)))
      ReportSubError("Failed to generate deployment area masks");
  }
  if (!locResult || !ImportSinglePlayerMasks(*locBlocking))
    return false;
  locBlocking->FlipHorizontal();
  KC_String locReference;
  locReference.Format("%s/topdownRef.tga", Temp());
  if (!locBlocking->Save(locReference, -1, MASK_SIZE, MASK_SIZE))
    KC_ERROR("The blocking reference %s could not be saved", locReference.GetString());
  locFacade->GetDispatcher()->Post(ZE_GAMEPLAY_REBUILD_ALL, 0);
  return true;
}

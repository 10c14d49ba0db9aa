/*
 * Makes the deployment area mask images for the teams and command points and writes their paths
 * into the mission data. Execute runs the pathfinding export, turns its map into a blocking image,
 * generates or imports masks according to the game mode, and then imports the single player ones.
 * A mask is filled in world coordinates scaled to pixels, has the blocking image subtracted and is
 * saved to the temporary content folder. In memory, masks and blocking image are mirrored against
 * their files, so the flips have to stay paired. Assault masks are pieces of a corridor along a
 * spline; the other generated masks are rectangles.
 */
#include "deploymentareamaskscommand.h"

#include "commandmanager.h"
#include "edc_primitives.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_string.h"
#include "kf_filename.h"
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
    REASON_INVALID_PATH = 73,
    SOLUTION_EARLIER = 10,
    SOLUTION_VERIFY_FILE = 5,
    SOLUTION_CHECK_DISK = 4,
    SOLUTION_CHECK_DETAILS = 15,
  };
  // Must stay the number under which CommandManager::GetCommand returns the pathfinding export.
  const int PATHFINDING_COMMAND = 20;

  // Owns the image, so the many early returns below free it without further code.
  typedef std::unique_ptr<KC_Image> ImagePtr;

  struct Point2
  {
    float x, z;
  };

  const char* Temp() { return ZavedConfig::GetInstance()->GetTempContentCreationDir(); }

  // A missing instance or member gives an empty text, so callers need no null checks. The quotes
  // are removed so that a value can be compared directly with a word such as TRUE.
  KC_String Text(VelmType* anInstance, const char* aMember)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // Missing data counts as 0, which leads to a starting strip without depth or a corridor without
  // width instead of an error.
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

  // The mask of a command point is named after its instance. A name that is
  // no bare file name would put the mask outside the folder: that point
  // gets no mask, with an error naming it.
  bool CommandPointMaskPath(VelmType* aCommandPoint, KC_String& aPathOut)
  {
    const char* locName = aCommandPoint ? aCommandPoint->GetName() : "";
    // Null means the name can be used. Otherwise the text describes the fault and completes the
    // sentence formatted below.
    if (const char* locFault = KF_GetFileNameFault(locName))
    {
      KC_String locText;
      locText.Format("The command point '%s' gets no deployment area mask: its name %s", locName, locFault);
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, OPERATION_DEPLOYMENT_MASKS, REASON_INVALID_PATH, SOLUTION_CHECK_DETAILS, locText);
      return false;
    }
    aPathOut.Format("%s/%s_deployment_area_mask.tga", Temp(), locName);
    return true;
  }

  // Backslashes become slashes first, so that one search finds the last separator of either kind:
  // maps\intro\a.tga gives a.tga. A path without a separator comes back whole.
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
    // The limit applies to the squared length, so vectors shorter than about 0.0032 count as zero.
    // This keeps two samples at the same place from causing a division by zero.
    if (locSquared <= 0.00001f)
      return Point2{0.0f, 0.0f};
    const float locLength = sqrtf(locSquared);
    return Point2{anX / locLength, aZ / locLength};
  }
}

// The fill has the highest value in each channel, so a blocking byte of 255 brings a filled pixel
// to exactly 0 and a blocking byte of 0 leaves it at 255.
DeploymentAreaMasksCommand::DeploymentAreaMasksCommand(EDC_ShortcutConfig* aShortcutConfig)
  : ZavedPlainCommand(aShortcutConfig), myFillColour{255, 255, 255, 255}
{
}

// ---- Helpers -------------------------------------------------------------------------------

int DeploymentAreaMasksCommand::ToPixel(float aWorld)
{
  // One pixel covers three world units, and the cast cuts towards zero: 100 becomes 33 and 200
  // becomes 66.
  return int(aWorld * 0.33333334f);
}

// Works only on the region both images share, so where the blocking image is smaller the rest of
// the mask stays as it was.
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
      // One channel stands for the pixel, the second where there is more than one, and the result
      // goes to every channel. It is clamped because 100 - 255 = -155 would otherwise wrap round
      // to 101 in a byte.
      const int v = int(p[locChannels > 1 ? 1 : 0]) - int(aBlocking.GetPixelByte(x, y));
      for (int k = 0; k < locChannels; ++k)
        p[k] = uint8_t(v > 0 ? v : 0);
    }
  }
}

// Returns an 8-bit image of MASK_SIZE in which high values block. The caller owns it; null means
// it could not be created or resized.
KC_Image* DeploymentAreaMasksCommand::MakeBlockingImage(const char* aPathfindingMap)
{
  ImagePtr locImage(KC_Image::Load(aPathfindingMap, 8));
  if (locImage)
  {
    unsigned char* locData = locImage->GetData();
    // After the inversion a 255 of the map is 0 and takes nothing from a mask, while a 0 of the
    // map is 255 and clears it.
    for (int i = 0; i < locImage->GetDataSize(); ++i)
      locData[i] = uint8_t(255 - locData[i]);
    const unsigned char locKey = 0;
    // The key 0 refers to the inverted values, so this step has to follow the inversion.
    for (int p = 0; p < 2; ++p)
      locImage->GrowColorKey(true, &locKey, -1, -1, -1, -1, 1, true);
    // Brings the map into the orientation in which the masks are drawn. SaveMask and Execute flip
    // back before they write a file.
    locImage->FlipHorizontal();
  }
  else
  {
    // When the map cannot be loaded, an image of zeros takes its place: it blocks nothing, and the
    // masks are still made.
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
  // 1 places the teams along x, 0 along z. Any text other than "Horizontal" gives 1, as does a
  // missing member.
  return Text(aMissionStats, "myDeploymentZoneOrientation") == "Horizontal" ? 0 : 1;
}

DeploymentAreaMasksCommand::Area DeploymentAreaMasksCommand::GetStartingArea(const Area& aPlayable,
                                                                             VelmType* aMissionStats, int aTeam)
{
  // The size is stored as a percentage of the playable extent. With x from 0 to 1500 and a size of
  // 20 the depth is 300, so in orientation 1 team 1 gets 1200 to 1500 and team 2 gets 0 to 300.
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
    // Along z the ends are the other way round: team 1 starts at the low end here but at the high
    // end along x. GenerateTugOfWarMasks depends on this when it picks the outermost borders.
    if (aTeam == 1)
      a.myZ1 = aPlayable.myZ0 + locDepth;
    else
      a.myZ0 = aPlayable.myZ1 - locDepth;
  }
  return a;
}

// The caller owns the mask, which starts at zero throughout so that only filled parts count. aFor
// serves the error message alone.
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
  // This flips the caller's image in place, so filling and subtracting have to be finished before
  // the call.
  aMask.FlipHorizontal();
  if (aMask.Save(aPath, -1, SAVED_SIZE, SAVED_SIZE))
    return true;
  KC_ERROR("The deployment area mask %s could not be saved", aPath);
  return false;
}

void DeploymentAreaMasksCommand::FillArea(KC_Image& aMask, const Area& anArea) const
{
  // The size is taken from corners already cut to pixels, so that neighbouring areas meet: 0 to
  // 100 starts at 0 with width 33, and 100 to 200 starts at 33.
  const int x0 = ToPixel(anArea.myX0);
  const int z0 = ToPixel(anArea.myZ0);
  aMask.FillRectangle(x0, z0, ToPixel(anArea.myX1) - x0, ToPixel(anArea.myZ1) - z0, myFillColour, 1.0f);
}

bool DeploymentAreaMasksCommand::SetMember(VelmType* anInstance, const char* aMember, const char* aValue) const
{
  VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
  // A failure is logged below, but the generating methods do not act on the result, so the mask
  // file is written all the same.
  if (locMember && locMember->Assign(aValue))
    return true;
  KC_ERROR("The deployment area masks could not set %s to %s", aMember, aValue);
  return false;
}

// For failures whose cause has been reported already; the entry refers the user to the earlier
// messages.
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
    // Has to come before SaveMask, which flips the mask so that it no longer lines up with
    // aBlocking.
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
    // Sorting along the axis on which the teams face each other makes entries k - 1 and k + 1 the
    // neighbours whose borders are needed below.
    const KC_Vector3f pa = locWorld->GetInstancePosition(a);
    const KC_Vector3f pb = locWorld->GetInstancePosition(b);
    return locOrientation == 1 ? pa.x < pb.x : pa.z < pb.z;
  });
  const int n = locPoints.Count();
  for (int k = 0; k < n; ++k)
  {
    VelmType* locVelm = locWorld->GetInstanceVelm(locPoints[k]);
    KC_String locPath;
    // A rejected name ends the whole generation, before the starting masks are made.
    if (!CommandPointMaskPath(locVelm, locPath))
      return false;
    SetMember(locVelm, "myDeploymentAreaMask", locPath);
    const Area a = CommandPointArea(locWorld, locPoints[k]);
    const Area locPrevious = k > 0 ? CommandPointArea(locWorld, locPoints[k - 1]) : a;
    const Area locNext = k + 1 < n ? CommandPointArea(locWorld, locPoints[k + 1]) : a;
    Area b = locPlayable;
    if (locOrientation == 1)
    {
      // Borders lie halfway between the facing edges of two neighbours, or at a starting strip at
      // either end. With x from 0 to 1500, strips of 300 and points covering 400 to 500 and 700 to
      // 800, the shared border is 0.5 * (500 + 700) = 600. The first point gets 300 to 600 and the
      // second 600 to 1200, both over the full z extent.
      b.myX1 = k + 1 < n ? 0.5f * (a.myX1 + locNext.myX0) : locTeam1.myX0;
      b.myX0 = k > 0 ? 0.5f * (locPrevious.myX1 + a.myX0) : locTeam2.myX1;
      // Points lying inside a starting strip can reverse the borders. With strips of 300 and
      // points at 50 to 100 and 150 to 200, the first gets 300 and 125; the swap makes that 125 to
      // 300 and keeps the width from going negative.
      if (b.myX0 > b.myX1)
        std::swap(b.myX0, b.myX1);
    }
    else
    {
      // The same along z, where team 1 holds the low end: the last border comes from team 2's
      // strip and the first from team 1's.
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
  // The starting strips are the same as in Domination. Without command points they are the only
  // masks made.
  if (!GenerateDeploymentAreaMasks(aBlocking))
  {
    ReportSubError("Failed to generate deployment area masks");
    return false;
  }
  return true;
}

// The assault corridor: its centre line from team 2 through the command
// points in capture order to team 1, sampled, and its two edges.
struct DeploymentAreaMasksCommand::Corridor
{
  // The positions are in world units, while myEndRadius is in pixels. myRight and myLeft hold one
  // point per sample, under the sample's index.
  Point2 myTeam1, myTeam2;
  KC_GrowingArray<Point2> myTargets{16, 16, false};
  KC_GrowingArray<Point2> mySamples{16, 16, false};
  KC_GrowingArray<Point2> myRight{16, 16, false};
  KC_GrowingArray<Point2> myLeft{16, 16, false};
  int myEndRadius = 0;
};

namespace
{
  // The command points in capture order (equal orders keep their order),
  // and their ground positions.
  void CollectAssaultTargets(ZavedCommandWorld* aWorld, KC_GrowingArray<void*>& somePoints,
                             KC_GrowingArray<Point2>& someTargets)
  {
    aWorld->GetCommandPoints(somePoints);
    // A point without the member counts as order 0. Targets are added in the sorted order, so
    // index j names the same command point in both arrays, which SaveAssaultCommandPointMasks
    // relies on.
    std::stable_sort(somePoints.begin(), somePoints.end(), [&](void* a, void* b) {
      return Number(aWorld->GetInstanceVelm(a), "myAssaultCaptureOrder") <
             Number(aWorld->GetInstanceVelm(b), "myAssaultCaptureOrder");
    });
    for (void* locPoint : somePoints)
    {
      const KC_Vector3f p = aWorld->GetInstancePosition(locPoint);
      someTargets.Add(Point2{p.x, p.z});
    }
  }

  // The corridor's centre line from team 2 through the targets to team 1;
  // false (and the error logged) when the spline gives fewer than two samples.
  bool SampleCentreLine(const Point2& aTeam2, const KC_GrowingArray<Point2>& someTargets, const Point2& aTeam1,
                        KC_GrowingArray<Point2>& someSamples)
  {
    EDC_PrimitiveSpline locSpline(3, 10, 5.0f, 2.5f, true);
    auto locAdd = [&](const Point2& p) {
      EDC_SplineControlPoint locControl;
      locControl.myX = p.x;
      locControl.myZ = p.z;
      locSpline.AddControlPoint(locControl, true);
    };
    // The order of adding gives the line its direction: the first sample is team 2's end and the
    // last is team 1's, and the end circles are drawn there.
    locAdd(aTeam2);
    for (const Point2& p : someTargets)
      locAdd(p);
    locAdd(aTeam1);
    locSpline.SetResolution(20);
    locSpline.SetClampedFlag(true);
    locSpline.Update();
    const int locCount = locSpline.GetNrOfSamples();
    const KC_Vector3f* locSamples = locSpline.GetSamples();
    // The corridor is filled between neighbouring samples, so a single sample would give no
    // segment at all.
    if (locCount < 2 || !locSamples)
    {
      KC_ERROR("The assault corridor has no samples");
      return false;
    }
    for (int k = 0; k < locCount; ++k)
      someSamples.Add(Point2{locSamples[k].x, locSamples[k].z});
    return true;
  }

  // The corridor's two edges, aHalfWidth to each side of the centre line,
  // across the mean of the directions to the neighbouring samples.
  void BuildCorridorEdges(const KC_GrowingArray<Point2>& someSamples, float aHalfWidth,
                          KC_GrowingArray<Point2>& someRight, KC_GrowingArray<Point2>& someLeft)
  {
    const int locCount = someSamples.Count();
    const float h = aHalfWidth;
    for (int k = 0; k < locCount; ++k)
    {
      // Both directions point back towards team 2's end. The first and last sample have only one
      // neighbour, so the other direction stays zero and does not affect the sum.
      Point2 f{0.0f, 0.0f}, b{0.0f, 0.0f};
      if (k + 1 < locCount)
        f = Normalised(someSamples[k].x - someSamples[k + 1].x, someSamples[k].z - someSamples[k + 1].z);
      if (k > 0)
        b = Normalised(someSamples[k - 1].x - someSamples[k].x, someSamples[k - 1].z - someSamples[k].z);
      // Taking the mean gives the two segments that meet at a sample the same edge points, so the
      // corridor stays joined in a bend.
      const Point2 d = Normalised(f.x + b.x, f.z + b.z);
      const float t = KM_AngleUtils::VectorToAngle(KC_Vector3f(d.x, 0.0f, d.z));
      const float x = someSamples[k].x;
      const float z = someSamples[k].z;
      // The offset (cos t, -sin t) is at right angles to (sin t, cos t), the direction of an angle
      // measured from the z axis. With t = 0 and h = 30 the edges lie at x + 30 and x - 30, with z
      // unchanged.
      someRight.Add(Point2{x + h * cosf(t), z - h * sinf(t)});
      someLeft.Add(Point2{x - h * cosf(t), z + h * sinf(t)});
    }
  }

  // The corridor between samples k and k + 1, as two triangles.
  void FillCorridorSegment(KC_Image& aMask, const DeploymentAreaMasksCommand::Corridor& aCorridor, int k,
                           const uint8_t* aColour)
  {
    typedef DeploymentAreaMasksCommand D;
    const Point2 &r0 = aCorridor.myRight[k], &r1 = aCorridor.myRight[k + 1];
    const Point2 &l0 = aCorridor.myLeft[k], &l1 = aCorridor.myLeft[k + 1];
    // The two triangles share the diagonal from r1 to l0 and together cover the four-sided piece.
    // Sample k + 1 has to exist, so k may be at most the sample count minus 2.
    aMask.FillTriangle(D::ToPixel(r0.x), D::ToPixel(r0.z), D::ToPixel(r1.x), D::ToPixel(r1.z), D::ToPixel(l0.x),
                       D::ToPixel(l0.z), aColour, 1.0f);
    aMask.FillTriangle(D::ToPixel(l0.x), D::ToPixel(l0.z), D::ToPixel(l1.x), D::ToPixel(l1.z), D::ToPixel(r1.x),
                       D::ToPixel(r1.z), aColour, 1.0f);
  }

  // Fills the corridor's segments from aFirst on while they are no nearer
  // aNext than anOwn (all of them when there is no aNext); the sample where
  // it stopped, or aFirst when it ran to the end.
  int FillCorridorUntilNearer(KC_Image& aMask, const DeploymentAreaMasksCommand::Corridor& aCorridor, int aFirst,
                              const Point2& anOwn, const Point2* aNext, const uint8_t* aColour)
  {
    // With samples at x = 0, 10, 20, 30, 40 and 50, anOwn at 0 and aNext at 50, sample 2 compares
    // 400 with 900 and is filled, while sample 3 compares 900 with 400 and stops. Segments 0 to 2
    // are drawn and 3 is returned. At equal distance the segment still goes to anOwn.
    for (int s = aFirst; s < aCorridor.mySamples.Count() - 1; ++s)
    {
      if (aNext && SquaredDistance(aCorridor.mySamples[s], anOwn) > SquaredDistance(aCorridor.mySamples[s], *aNext))
        return s;
      FillCorridorSegment(aMask, aCorridor, s, aColour);
    }
    return aFirst;
  }
}

// Team 2 holds the corridor up to where it is nearer the first command point
// than its own deploy point; the sample where that is, in aNext.
bool DeploymentAreaMasksCommand::SaveAssaultTeam2Mask(const KC_Image& aBlocking, const Corridor& aCorridor,
                                                      VelmType* aStats, int& aNext) const
{
  ImagePtr locMask(NewMask("team 2"));
  if (!locMask)
    return false;
  // Without command points this is null, nothing stops the fill, and team 2's mask covers the
  // corridor to its far end.
  const Point2* locFirstTarget = aCorridor.myTargets.Count() > 0 ? &aCorridor.myTargets[0] : nullptr;
  aNext = FillCorridorUntilNearer(*locMask, aCorridor, 0, aCorridor.myTeam2, locFirstTarget, myFillColour);
  const Point2& locStart = aCorridor.mySamples[0];
  // The corridor is cut off straight at its first sample; a circle with half the corridor's width
  // as radius rounds that end.
  locMask->FillCircle(ToPixel(locStart.x), ToPixel(locStart.z), aCorridor.myEndRadius, myFillColour, 1.0f);
  SubtractMask(*locMask, aBlocking);
  KC_String locPath;
  locPath.Format("%s/team2_starting_deployment_area_mask.tga", Temp());
  SetMember(aStats, "myStartingDeploymentAreaMaskTeam2", locPath);
  return SaveMask(*locMask, locPath);
}

// Each command point the piece after it, up to where the next target is
// nearer; the sample after the last piece, in aNext.
bool DeploymentAreaMasksCommand::SaveAssaultCommandPointMasks(const KC_Image& aBlocking, const Corridor& aCorridor,
                                                              const KC_GrowingArray<void*>& somePoints,
                                                              int& aNext) const
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  const KC_GrowingArray<Point2>& locTargets = aCorridor.myTargets;
  for (int j = 0; j < locTargets.Count(); ++j)
  {
    VelmType* locVelm = locWorld->GetInstanceVelm(somePoints[j]);
    ImagePtr locMask(NewMask(locVelm->GetName()));
    if (!locMask)
      return false;
    KC_String locPath;
    if (!CommandPointMaskPath(locVelm, locPath))
      return false;
    SetMember(locVelm, "myDeploymentAreaMask", locPath);
    // The last command point has no successor, so its piece ends where team 1's deploy point
    // becomes nearer.
    const Point2 locNextTarget = j + 1 < locTargets.Count() ? locTargets[j + 1] : aCorridor.myTeam1;
    // aNext is both the start and the result, so a piece begins at the sample handed over by the
    // one before. The loop therefore has to follow the capture order.
    aNext = FillCorridorUntilNearer(*locMask, aCorridor, aNext, locTargets[j], &locNextTarget, myFillColour);
    SubtractMask(*locMask, aBlocking);
    if (!SaveMask(*locMask, locPath))
      return false;
  }
  return true;
}

// Team 1 the rest of the corridor from aFirst on.
bool DeploymentAreaMasksCommand::SaveAssaultTeam1Mask(const KC_Image& aBlocking, const Corridor& aCorridor,
                                                      VelmType* aStats, int aFirst) const
{
  ImagePtr locMask(NewMask("team 1"));
  if (!locMask)
    return false;
  // With null for the next target the fill runs to the last segment, and the returned sample is of
  // no further use.
  FillCorridorUntilNearer(*locMask, aCorridor, aFirst, aCorridor.myTeam1, nullptr, myFillColour);
  const Point2& locEnd = aCorridor.mySamples[aCorridor.mySamples.Count() - 1];
  locMask->FillCircle(ToPixel(locEnd.x), ToPixel(locEnd.z), aCorridor.myEndRadius, myFillColour, 1.0f);
  SubtractMask(*locMask, aBlocking);
  KC_String locPath;
  locPath.Format("%s/team1_starting_deployment_area_mask.tga", Temp());
  SetMember(aStats, "myStartingDeploymentAreaMaskTeam1", locPath);
  return SaveMask(*locMask, locPath);
}

bool DeploymentAreaMasksCommand::GenerateAssaultMasks(const KC_Image& aBlocking)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  VelmType* locStats = locWorld->GetMissionStats() ? locWorld->GetMissionStats()->GetVelmInstance() : nullptr;
  VelmType* locMetadata = locWorld->GetMetadataVelm();
  Corridor locCorridor;
  locCorridor.myTeam1 = Point2{Number(locMetadata, "myTeam1AssaultDeployPoint.x"),
                               Number(locMetadata, "myTeam1AssaultDeployPoint.z")};
  locCorridor.myTeam2 = Point2{Number(locMetadata, "myTeam2AssaultDeployPoint.x"),
                               Number(locMetadata, "myTeam2AssaultDeployPoint.z")};
  KC_GrowingArray<void*> locPoints(16, 16, false);
  // Fills locPoints and myTargets together; both are needed later, one for the instances and one
  // for the distances.
  CollectAssaultTargets(locWorld, locPoints, locCorridor.myTargets);
  if (!SampleCentreLine(locCorridor.myTeam2, locCorridor.myTargets, locCorridor.myTeam1, locCorridor.mySamples))
    return false;
  // The edges take half the width in world units, since ToPixel is applied only when the segments
  // are drawn.
  BuildCorridorEdges(locCorridor.mySamples, Number(locMetadata, "myAssaultDeploySplineWidth") / 2.0f,
                     locCorridor.myRight, locCorridor.myLeft);
  // Half the width at three units per pixel is a sixth of the width: 60 gives a radius of 10
  // pixels.
  locCorridor.myEndRadius = int(Number(locMetadata, "myAssaultDeploySplineWidth") * 0.16666667f);

  int locNext = 0;
  // The order matters, because each step leaves in locNext the sample at which the following one
  // starts. The && evaluates from left to right and stops at the first failure.
  return SaveAssaultTeam2Mask(aBlocking, locCorridor, locStats, locNext) &&
         SaveAssaultCommandPointMasks(aBlocking, locCorridor, locPoints, locNext) &&
         SaveAssaultTeam1Mask(aBlocking, locCorridor, locStats, locNext);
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
  // The image is first brought to the size of aBlocking and to 32 bits, then flipped for the
  // subtraction and flipped back for the file. SubtractMask returns nothing, so the comma lets the
  // second flip supply the value for the chain. A failure in any step ends the chain and is
  // reported below.
  const bool locSaved = locImage->Resize(MASK_SIZE, MASK_SIZE, false, false) && locImage->ConvertBitDepth(32) &&
                        locImage->FlipHorizontal() && (SubtractMask(*locImage, aBlocking), locImage->FlipHorizontal()) &&
                        locImage->Save(aDestination, -1, SAVED_SIZE, SAVED_SIZE);
  if (!locSaved)
  {
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_DEPLOYMENT_MASKS, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText);
    return false;
  }
  // The member is set only once the file exists. Without a member the result is false, although
  // the file has been written.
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
    // A team whose import fails has its error reported by ImportImage; the loop goes on to the
    // other team and the method still returns true.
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
    KC_String locDestination;
    // Checked before the source is looked up, so an unusable name ends the import even for a point
    // that has no mask to import.
    if (!CommandPointMaskPath(locVelm, locDestination))
      return false;
    VelmType* locSource = locSources ? locSources->FindMember(locVelm->GetName()) : nullptr;
    // A point without an imported mask is no error: its member keeps the value it had.
    if (!locSource)
      continue;
    // Unlike in ImportStartingMasks, a failed image stops the import here.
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
  // A missing or empty list is the normal case of a map without such masks and counts as success.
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
    // Entries are matched by name. One that the mission data does not have yet is copied there, so
    // that ImportImage has a member to write the path to.
    if (!locTarget && locTargets)
    {
      VelmType* locCopy = locEntry->Clone();
      // Once AddMember has succeeded the copy belongs to the list; if it fails the copy is still
      // owned here and is deleted.
      if (locCopy && locTargets->AddMember(locCopy))
        locTarget = locCopy;
      else
        delete locCopy;
    }
    KC_String locDestination;
    // Only the file name of the source is kept: a source of maps/a.tga is written as final_a.tga
    // in the temporary folder.
    locDestination.Format("%s/final_%s", Temp(), FilePart(locSource).GetString());
    // If the mission data has no target list, locTarget is null and ImportImage returns false,
    // which ends the loop with an error.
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
  // The methods called below use the current world without checking it again, so this test has to
  // come first.
  if (!locWorld || !locWorld->GetMissionStats())
  {
    ZavedReportMissingWorld("DeploymentAreaMasksCommand");
    return false;
  }
  CommandManager* locManager = locFacade->GetCommandManager();
  // The pathfinding export runs before its map is loaded below. Its result is not tested, because
  // MakeBlockingImage copes with a map that cannot be loaded.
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
  // These two modes have masks for command points as well as starting masks. Modes not named here
  // keep locResult true and go straight to the single player masks.
  if (locMode == "Assault" || locMode == "TugOfWar")
  {
    if (locImportFlag)
      locResult = ImportStartingMasks(*locBlocking) && ImportCommandPointMasks(*locBlocking);
    else
      locResult = locMode == "Assault" ? GenerateAssaultMasks(*locBlocking) : GenerateTugOfWarMasks(*locBlocking);
  }
  else if (locMode == "Domination")
  {
    // Domination has starting masks only, so the command points are not visited.
    if (locImportFlag)
      locResult = ImportStartingMasks(*locBlocking);
    else if (!(locResult = GenerateDeploymentAreaMasks(*locBlocking)))
      ReportSubError("Failed to generate deployment area masks");
  }
  // The single player masks are tried in every game mode, but only when the step before succeeded.
  if (!locResult || !ImportSinglePlayerMasks(*locBlocking))
    return false;
  // Flipped back to file orientation for saving. This must stay after the last mask, since the
  // subtractions need the flipped image.
  locBlocking->FlipHorizontal();
  KC_String locReference;
  locReference.Format("%s/topdownRef.tga", Temp());
  // The reference image is an extra: failing to save it is logged, and the command still succeeds.
  if (!locBlocking->Save(locReference, -1, MASK_SIZE, MASK_SIZE))
    KC_ERROR("The blocking reference %s could not be saved", locReference.GetString());
  // Posted only after success, when the new paths are already in the mission data.
  locFacade->GetDispatcher()->Post(ZE_GAMEPLAY_REBUILD_ALL, 0);
  return true;
}

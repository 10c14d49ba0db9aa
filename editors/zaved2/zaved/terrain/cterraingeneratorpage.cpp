/*
 * Holds the pages of terrain pass settings as lists of controls kept apart from any window. A
 * page's constructor lists its controls, LoadPass fills them from a TerrainGenerationPass, and
 * StorePass parses, scales and checks them before writing the page's block back. LoadPass has to
 * come first, because myData also carries values without a control here, such as the blend factor
 * and the clear flag. At the first bad value StorePass leaves through Refuse, and the pass stays
 * as it was.
 */
#include "cterraingeneratorpage.h"

#include "kc_debug.h"
#include "ui_dialogs.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
  // The blanks of the C locale, listed here so that parsing does not depend on the locale in use.
  bool locIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

  // The page's value scaled to its text's units; single precision, as stored.
  float locScaled(int aTyped, float aFactor) { return float(aTyped) * aFactor; }
}

const char* const CTerrainGeneratorPage::ERROR_CAPTION = "Invalid value";

CTerrainGeneratorPage::CTerrainGeneratorPage()
{
  // Refuse calls this hook without testing it, so a replacement must be callable.
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

// Skips blanks, takes one optional sign and reads digits up to the first other character: " 12abc"
// gives 12, and text without digits gives 0. No error is reported, so the callers' range checks
// decide what is accepted.
int CTerrainGeneratorPage::ParseInt(const char* aText)
{
  const char* c = aText ? aText : "";
  while (locIsBlank(*c))
    ++c;
  bool locNegative = false;
  if (*c == '+' || *c == '-')
    locNegative = *c++ == '-';
  long long locValue = 0;
  // The running value is capped at 2147483648, one above INT_MAX. That keeps a long row of digits
  // from overflowing, yet leaves enough for INT_MIN once the sign is applied.
  for (; *c >= '0' && *c <= '9'; ++c)
    locValue = std::min(locValue * 10 + (*c - '0'), (long long)INT_MAX + 1);
  locValue = locNegative ? -locValue : locValue;
  // "2147483648" ends as INT_MAX here, while "-2147483648" keeps its exact value.
  return int(std::clamp(locValue, (long long)INT_MIN, (long long)INT_MAX));
}

// Reads a decimal number with a point whatever the locale, and ignores text after it: "1.5x" gives
// 1.5. Blanks and a plus sign are skipped by hand because std::from_chars accepts neither.
double CTerrainGeneratorPage::ParseDouble(const char* aText)
{
  const char* c = aText ? aText : "";
  while (locIsBlank(*c))
    ++c;
  bool locNegative = false;
  // std::from_chars takes a minus sign itself. If the first sign of "--5" were removed here, the
  // rest would read as -5 and be negated to 5; left in place, the text fails to parse and gives 0.
  if (*c == '+' || (*c == '-' && c[1] != '-'))
  {
    locNegative = *c == '-';
    ++c;
  }
  double locValue = 0.0;
  const char* locEnd = c;
  while (*locEnd)
    ++locEnd;
  // Text that is no number and a value outside the range of double, such as "1e999", both end as
  // 0.
  if (std::from_chars(c, locEnd, locValue, std::chars_format::general).ec != std::errc())
    return 0.0;
  return locNegative ? -locValue : locValue;
}

KC_String CTerrainGeneratorPage::FormatInt(long long aValue)
{
  // The longest long long needs 20 characters and the terminator, so 32 is enough.
  char locText[32];
  std::snprintf(locText, sizeof(locText), "%lld", aValue);
  return KC_String(locText);
}

// The counterpart of locScaled: a stored fraction becomes the whole number shown in the box.
// Rounding matters, because 0.29f is slightly below 0.29; times 100 it would be cut to 28, while
// lround gives 29.
KC_String CTerrainGeneratorPage::FormatScaled(float aValue, int aScale)
{
  return FormatInt((long long)std::lround(double(aValue) * aScale));
}

// Returns the stored control so that the caller can finish setting it up, as the filter page does
// with its slider ranges. Finish with one reference before adding the next control, since a
// growing container may move its elements.
CTerrainGeneratorPage::Control& CTerrainGeneratorPage::AddControl(int anId, int aKind, const char* aLabel)
{
  Control locControl;
  locControl.myId = anId;
  locControl.myKind = aKind;
  locControl.myLabel = aLabel;
  myControls.push_back(locControl);
  return myControls.back();
}

// A linear search that returns the first match, so an id should be used once per page. Null means
// the page has no such control; the accessors below turn that into a default or do nothing.
const CTerrainGeneratorPage::Control* CTerrainGeneratorPage::FindControl(int anId) const
{
  for (const Control& c : myControls)
    if (c.myId == anId)
      return &c;
  return nullptr;
}

CTerrainGeneratorPage::Control* CTerrainGeneratorPage::FindControl(int anId)
{
  for (Control& c : myControls)
    if (c.myId == anId)
      return &c;
  return nullptr;
}

void CTerrainGeneratorPage::SetText(int anId, const char* aText)
{
  // An id the page does not have is ignored, and a null text is stored as an empty one.
  if (Control* c = FindControl(anId))
    c->myText = aText ? aText : "";
}

// The pointer leads into the control's own text, so use it before the next SetText on the same id.
const char* CTerrainGeneratorPage::GetText(int anId) const
{
  const Control* c = FindControl(anId);
  return c ? c->myText.GetString() : "";
}

// Positions outside the control's range are pulled to its nearest end, so the range must be set
// before the position.
void CTerrainGeneratorPage::SetPosition(int anId, int aPosition)
{
  if (Control* c = FindControl(anId))
    c->myPosition = std::clamp(aPosition, c->myMinimum, c->myMaximum);
}

// An unknown id also gives 0, which cannot be told from a real position of 0.
int CTerrainGeneratorPage::GetPosition(int anId) const
{
  const Control* c = FindControl(anId);
  return c ? c->myPosition : 0;
}

void CTerrainGeneratorPage::SetChecked(int anId, bool aCheckFlag)
{
  if (Control* c = FindControl(anId))
    c->myCheckedFlag = aCheckFlag;
}

bool CTerrainGeneratorPage::IsChecked(int anId) const
{
  const Control* c = FindControl(anId);
  return c && c->myCheckedFlag;
}

bool CTerrainGeneratorPage::IsEnabled(int anId) const
{
  const Control* c = FindControl(anId);
  return c && c->myEnabledFlag;
}

// Logs the problem under the page's name, shows it, and returns false so that a StorePass can
// leave with one return statement.
bool CTerrainGeneratorPage::Refuse(const char* aText)
{
  KC_ERROR("%s: %s", GetName().GetString(), aText);
  myShowError(aText, ERROR_CAPTION);
  return false;
}

// ---- Fault formation -------------------------------------------------------------

CFaultFormationPage::CFaultFormationPage()
{
  // The ranges in the labels are display text; the limits that count are those in StorePass, so
  // change both together.
  AddControl(IDC_ITERATIONS, KIND_EDIT, "Number of iterations (1-4096)");
  AddControl(IDC_MIN_DELTA, KIND_EDIT, "Iteration 0 height (0-255)");
  AddControl(IDC_MAX_DELTA, KIND_EDIT, "Iteration N height (0-255)");
  AddControl(IDC_FILTER, KIND_EDIT, "FIR filter value (0-100)");
  AddControl(IDC_FILTER_ITERATIONS, KIND_EDIT, "Iterations between filters (0-4096)");
}

const char* CFaultFormationPage::GetDescription() const
{
  return "This algorithm creates a number of random lines trough the landscape and adds an offset value to the "
         "heightmap on one side of the line.\n\n"
         "The resulting heightfield is then filtered through a FIR filter a number of times.\n\n"
         "A good number to start with is 64 iterations, any height values, a filter value around 50 and 2 - 4 on "
         "the number of iterations between filter passes.\n\n"
         "The algorithm is great for building a base landscape in the first pass. Then in subsequent passes, "
         "features are added to the landscape using other algorithms and filters.";
}

// The blend factor and the clear flag are taken from the pass itself and replace the copies inside
// the data block. The other pages load theirs in the same way, and StorePass later writes them
// back with the block.
void CFaultFormationPage::LoadPass(const TerrainGenerationPass& aPass)
{
  myData = aPass.myFaultData;
  myData.myBlendFactor = aPass.myBlendFactor;
  myData.myClearFlag = aPass.myClearHeightmapFlag;
  // The unsigned count is shown as signed, so 4294967295 would appear as -1.
  SetText(IDC_ITERATIONS, FormatInt(int32_t(myData.myIterations)));
  SetText(IDC_MIN_DELTA, FormatInt(myData.myMinDelta));
  SetText(IDC_MAX_DELTA, FormatInt(myData.myMaxDelta));
  // Shown in percent: 0.5 appears as 50.
  SetText(IDC_FILTER, FormatScaled(myData.myFilterValue, 100));
  SetText(IDC_FILTER_ITERATIONS, FormatInt(int32_t(myData.myFilterIterations)));
}

// Checks the fields one at a time, in an order that decides which message appears when several are
// wrong. Accepted values go into myData at once, so after a refusal the page may hold some new
// values while aPass has none.
bool CFaultFormationPage::StorePass(TerrainGenerationPass& aPass)
{
  const int locFilterIterations = ParseInt(GetText(IDC_FILTER_ITERATIONS));
  // The cast folds both limits into one test: -1 becomes 4294967295 and fails as too large.
  if (unsigned(locFilterIterations) > 4096u)
    return Refuse("Invalid number of filter iterations!");
  myData.myFilterIterations = uint32_t(locFilterIterations);
  // Percent to fraction: 50 gives 0.5, and 100 rounds to exactly 1.0 in single precision, so the
  // upper limit passes.
  const float locFilter = locScaled(ParseInt(GetText(IDC_FILTER)), 0.01f);
  if (locFilter < 0.0f || locFilter > 1.0f)
    return Refuse("Invalid filter value!");
  myData.myFilterValue = locFilter;
  const int locMax = ParseInt(GetText(IDC_MAX_DELTA));
  if (locMax < 0 || locMax > 255)
    return Refuse("Invalid iteration n value!");
  // The cast to one byte loses nothing after the range check above.
  myData.myMaxDelta = uint8_t(locMax);
  const int locMin = ParseInt(GetText(IDC_MIN_DELTA));
  if (locMin < 0 || locMin > 255)
    return Refuse("Invalid iteration 0 value!");
  myData.myMinDelta = uint8_t(locMin);
  const int locIterations = ParseInt(GetText(IDC_ITERATIONS));
  if (unsigned(locIterations) < 1u || unsigned(locIterations) > 4096u)
    return Refuse("Invalid number of iterations value!");
  myData.myIterations = uint32_t(locIterations);
  // Reached once all fields have passed, so the pass gets the whole block or nothing.
  aPass.myFaultData = myData;
  return true;
}

// ---- Filter bank -------------------------------------------------------------------

CFilterPage::CFilterPage()
{
  // The sliders hold negated values because the minimum position is at the top: moving up makes
  // the stored value larger. LoadPass and StorePass both change the sign, and must keep doing so
  // together.
  Control& locLevel = AddControl(IDC_LEVEL, KIND_SLIDER, "Amount");
  locLevel.myMinimum = -32768;
  locLevel.myMaximum = 32767;
  Control& locSlope = AddControl(IDC_SLOPE, KIND_SLIDER, "Slope");
  // In tenths: positions -90 to -10 stand for 9.0 down to 1.0.
  locSlope.myMinimum = -90;
  locSlope.myMaximum = -10;
  Control& locCenter = AddControl(IDC_CENTER, KIND_SLIDER, "Center");
  // Covers the values 1 to 65535, which fit 16 unsigned bits and leave out zero.
  locCenter.myMinimum = -65535;
  locCenter.myMaximum = -1;
  Control& locSmooth = AddControl(IDC_SMOOTH, KIND_SLIDER, "Percent");
  locSmooth.myMinimum = -100;
  locSmooth.myMaximum = 0;
  AddControl(IDC_AUTO_CENTER, KIND_CHECK, "Auto center");
  AddControl(IDC_INVERT, KIND_CHECK, "Invert heightfield");
  AddControl(IDC_MULTIPLIER, KIND_EDIT, "Heighmap multiplier:");
}

void CFilterPage::LoadPass(const TerrainGenerationPass& aPass)
{
  myData = aPass.myFilterData;
  myData.myBlendFactor = aPass.myBlendFactor;
  myData.myClearFlag = aPass.myClearHeightmapFlag;
  // Widened to int before negating, since -(-32768) does not fit 16 bits. That level gives 32768,
  // SetPosition limits it to 32767, and storing it again yields -32767.
  SetPosition(IDC_LEVEL, -int(myData.myLevelValue));
  // Rounded, not cut: 1.9f times -10 is just short of -19 and would otherwise land on -18.
  SetPosition(IDC_SLOPE, int(std::lround(double(myData.myExtensionValue) * -10.0)));
  // A center of 0 is pulled to position -1 by the slider's range and would be stored as 1.
  SetPosition(IDC_CENTER, -int(myData.myCenterValue));
  SetPosition(IDC_SMOOTH, int(std::lround(double(myData.myFilterValue) * -100.0)));
  SetChecked(IDC_AUTO_CENTER, myData.myAutoFindCenterFlag);
  SetChecked(IDC_INVERT, myData.myInvertFlag);
  char locText[64];
  // Always written with a decimal point and six decimals, as ParseDouble expects: 1.5 becomes
  // "1.500000". One byte is held back because std::to_chars writes no terminator, and the next
  // statement adds it.
  const std::to_chars_result locEnd =
    std::to_chars(locText, locText + sizeof(locText) - 1, myData.myMultiplier, std::chars_format::fixed, 6);
  *locEnd.ptr = 0;
  SetText(IDC_MULTIPLIER, locText);
  // Setting the check box from code does not run the command handler, so it is called here to
  // bring the center slider's enabled state in line.
  OnCommand(IDC_AUTO_CENTER);
}

// The center slider is enabled while auto center is off. It is used without a null test because
// the constructor adds it. A disabled slider keeps its position, and StorePass still stores it.
void CFilterPage::OnCommand(int aControlId)
{
  if (aControlId == IDC_AUTO_CENTER)
    FindControl(IDC_CENTER)->myEnabledFlag = !IsChecked(IDC_AUTO_CENTER);
}

bool CFilterPage::StorePass(TerrainGenerationPass& aPass)
{
  // The top of the level slider (-32768) has no 16-bit negation: it stores
  // the largest level.
  myData.myLevelValue = int16_t(std::min(-GetPosition(IDC_LEVEL), 32767));
  // Position -25 gives 2.5. The slider's ends come out as exactly 9.0 and 1.0 in single precision,
  // so both pass the check below.
  const float locExtension = float(-GetPosition(IDC_SLOPE)) * 0.1f;
  if (locExtension < 1.0f || locExtension > 9.0f)
    return Refuse("Invalid extension value!");
  myData.myExtensionValue = locExtension;
  // Zero lies outside the slider's range, so SetPosition cannot produce it.
  const int locCenter = -GetPosition(IDC_CENTER);
  if (locCenter == 0)
    return Refuse("Invalid center value!");
  myData.myCenterValue = uint16_t(locCenter);
  // Position -35 gives 0.35, the reverse of the scaling in LoadPass.
  const float locSmooth = float(-GetPosition(IDC_SMOOTH)) * 0.01f;
  if (locSmooth < 0.0f || locSmooth > 1.0f)
    return Refuse("Invalid smoothness value!");
  myData.myFilterValue = locSmooth;
  myData.myMultiplier = float(ParseDouble(GetText(IDC_MULTIPLIER)));
  myData.myAutoFindCenterFlag = IsChecked(IDC_AUTO_CENTER);
  myData.myInvertFlag = IsChecked(IDC_INVERT);
  aPass.myFilterData = myData;
  return true;
}

// ---- Fluid simulation -----------------------------------------------------------------

CFluidSimulationPage::CFluidSimulationPage()
{
  AddControl(IDC_ITERATIONS, KIND_EDIT, "Iterations (1-8192)");
  AddControl(IDC_TIME_STEP, KIND_EDIT, "Timestep (1-100)");
  AddControl(IDC_NODE_DISTANCE, KIND_EDIT, "Node distance (1-500)");
  AddControl(IDC_VISCOSITY, KIND_EDIT, "Fluid viscocity (1-500)");
  AddControl(IDC_SPEED, KIND_EDIT, "Wave speed (0-500)");
}

const char* CFluidSimulationPage::GetDescription() const
{
  return "Use the fluid simulation algorithm to create rolling desert dune landscapes or grassy hills.\n\n"
         "This algorithms results can be very unpredictable, but for a nice standard desert map, you can use "
         "1000 iterations, a timestep of 33, node distance of 10 and fluid viscosity and wavespeed of 100.";
}

void CFluidSimulationPage::LoadPass(const TerrainGenerationPass& aPass)
{
  myData = aPass.myFluidSimulationData;
  myData.myBlendFactor = aPass.myBlendFactor;
  myData.myClearFlag = aPass.myClearHeightmapFlag;
  SetText(IDC_ITERATIONS, FormatInt(int32_t(myData.myIterations)));
  // Shown in thousandths: a time step of 0.033 appears as 33.
  SetText(IDC_TIME_STEP, FormatScaled(myData.myTimeStep, 1000));
  SetText(IDC_NODE_DISTANCE, FormatInt(myData.myNodeDistance));
  SetText(IDC_VISCOSITY, FormatInt(myData.myViscosity));
  SetText(IDC_SPEED, FormatInt(myData.mySpeed));
}

// Works like the fault formation page: values collect in myData, and aPass is written after the
// last check.
bool CFluidSimulationPage::StorePass(TerrainGenerationPass& aPass)
{
  const int locIterations = ParseInt(GetText(IDC_ITERATIONS));
  if (unsigned(locIterations) < 1u || unsigned(locIterations) > 8192u)
    return Refuse("Invalid number of iterations value!");
  myData.myIterations = uint32_t(locIterations);
  // An entry of 1 gives 0.001f and 100 rounds to 0.1f, so both ends are accepted, while 0 and 101
  // are refused.
  const float locTimeStep = locScaled(ParseInt(GetText(IDC_TIME_STEP)), 0.001f);
  if (locTimeStep < 0.001f || locTimeStep > 0.1f)
    return Refuse("Invalid timestep value!");
  myData.myTimeStep = locTimeStep;
  const int locDistance = ParseInt(GetText(IDC_NODE_DISTANCE));
  if (locDistance < 1 || locDistance > 500)
    return Refuse("Invalid node distance value!");
  myData.myNodeDistance = locDistance;
  const int locViscosity = ParseInt(GetText(IDC_VISCOSITY));
  if (locViscosity < 1 || locViscosity > 500)
    return Refuse("Invalid fluid viscosity value!");
  myData.myViscosity = locViscosity;
  const int locSpeed = ParseInt(GetText(IDC_SPEED));
  if (locSpeed < 1 || locSpeed > 500)
    return Refuse("Invalid wave speed value!");
  myData.mySpeed = locSpeed;
  aPass.myFluidSimulationData = myData;
  return true;
}

// ---- Midpoint displacement -----------------------------------------------------------

CMidpointDisplacementPage::CMidpointDisplacementPage()
{
  AddControl(IDC_ROUGHNESS, KIND_EDIT, "Smooth value (0-500)");
}

const char* CMidpointDisplacementPage::GetDescription() const
{
  return "The midpoint displacement algoritm simulates a gelogical process called uplift.\n\n"
         "A roughness value of 100 gives a nice smooth basic landscape.\n\n"
         "Use lower settings for a more chaotic heightmap, or to blend with other algorithms to make a rougher "
         "surface.";
}

void CMidpointDisplacementPage::LoadPass(const TerrainGenerationPass& aPass)
{
  myData = aPass.myMidpointDisplacementData;
  myData.myBlendFactor = aPass.myBlendFactor;
  myData.myClearFlag = aPass.myClearHeightmapFlag;
  // A roughness of 1.0 is shown as 100.
  SetText(IDC_ROUGHNESS, FormatScaled(myData.myRoughness, 100));
}

bool CMidpointDisplacementPage::StorePass(TerrainGenerationPass& aPass)
{
  // Entries 0 to 500 give 0.0 to 5.0, so unlike the percentages on other pages this value may pass
  // 1.
  const float locRoughness = locScaled(ParseInt(GetText(IDC_ROUGHNESS)), 0.01f);
  if (locRoughness < 0.0f || locRoughness > 5.0f)
    return Refuse("Invalid roughness value!");
  myData.myRoughness = locRoughness;
  aPass.myMidpointDisplacementData = myData;
  return true;
}

// ---- Particle deposition -------------------------------------------------------------

CParticleDepositionPage::CParticleDepositionPage()
{
  AddControl(IDC_PILES, KIND_EDIT, "Number of piles (1-8192)");
  AddControl(IDC_WALKING_PEAK, KIND_EDIT, "Walking peak value (0-8192)");
  AddControl(IDC_MIN_PARTICLES, KIND_EDIT, "Min particles per pile (1-65536)");
  AddControl(IDC_MAX_PARTICLES, KIND_EDIT, "Max particles per pile (1-65536)");
  AddControl(IDC_CALDERA, KIND_EDIT, "Caldera percentage (0-100)");
  AddControl(IDC_SMOOTHNESS, KIND_EDIT, "Smoothness percentage (0-100)");
}

const char* CParticleDepositionPage::GetDescription() const
{
  return "The particle deposition algorithm simulates a lava flow by dropping particles and moving them to any "
         "lower adjacent positions."
         "\n\n"
         "The algorithm can also create calderas by inverting the heightmap over a certain height.\n\n"
         "Try a setting of 32 piles, with a walking peak value of 2 iterations before moving. Set the number of "
         "particles dropped to between 512 and 32000, "
         "and if you want craters on top of the hills, set the caldera percentage to 20 - 30 percent. Use a "
         "smoothness value of 20 to even out the rough edges.";
}

void CParticleDepositionPage::LoadPass(const TerrainGenerationPass& aPass)
{
  myData = aPass.myParticleDepositionData;
  myData.myBlendFactor = aPass.myBlendFactor;
  myData.myClearFlag = aPass.myClearHeightmapFlag;
  SetText(IDC_PILES, FormatInt(myData.myPiles));
  // Stored unsigned but shown as signed, like the iteration counts on the other pages.
  SetText(IDC_WALKING_PEAK, FormatInt(int32_t(myData.myWalkingPeakInterval)));
  SetText(IDC_MIN_PARTICLES, FormatInt(myData.myMinParticles));
  SetText(IDC_MAX_PARTICLES, FormatInt(myData.myMaxParticles));
  SetText(IDC_CALDERA, FormatScaled(myData.myCalderaFraction, 100));
  SetText(IDC_SMOOTHNESS, FormatScaled(myData.myFilterValue, 100));
}

// The order of checks differs from the order of the controls: smoothness comes second here
// although it is listed last, so its message appears before those for the particle counts.
bool CParticleDepositionPage::StorePass(TerrainGenerationPass& aPass)
{
  const int locPiles = ParseInt(GetText(IDC_PILES));
  if (locPiles < 1 || locPiles > 8192)
    return Refuse("Invalid number of piles value!");
  myData.myPiles = locPiles;
  const float locFilter = locScaled(ParseInt(GetText(IDC_SMOOTHNESS)), 0.01f);
  if (locFilter < 0.0f || locFilter > 1.0f)
    return Refuse("Invalid filter value!");
  myData.myFilterValue = locFilter;
  const int locWalking = ParseInt(GetText(IDC_WALKING_PEAK));
  // Zero is accepted here, unlike for the piles and the particle counts.
  if (locWalking < 0 || locWalking > 8192)
    return Refuse("Invalid walking peak value!");
  myData.myWalkingPeakInterval = uint32_t(locWalking);
  const int locMin = ParseInt(GetText(IDC_MIN_PARTICLES));
  // The upper limit 65536 needs 17 bits; a 16-bit field would turn it into 0.
  if (locMin < 1 || locMin > 65536)
    return Refuse("Invalid min number of particles value!");
  myData.myMinParticles = locMin;
  const int locMax = ParseInt(GetText(IDC_MAX_PARTICLES));
  if (locMax < 1 || locMax > 65536)
    return Refuse("Invalid max number of particles value!");
  myData.myMaxParticles = locMax;
  // An entry of 25 gives a fraction of 0.25.
  const float locCaldera = locScaled(ParseInt(GetText(IDC_CALDERA)), 0.01f);
  if (locCaldera < 0.0f || locCaldera > 1.0f)
    return Refuse("CParticleDepositionPage::Generate() : Invalid caldera percentage value!");
  myData.myCalderaFraction = locCaldera;
  aPass.myParticleDepositionData = myData;
  return true;
}

// ---- Perlin noise -------------------------------------------------------------------------

CPerlinNoisePage::CPerlinNoisePage()
{
  AddControl(IDC_HALVING_STEPS, KIND_EDIT, "Halving steps (0-20)");
  AddControl(IDC_START_FREQUENCY, KIND_EDIT, "Start frequency (0-2000)");
  AddControl(IDC_RIDGED, KIND_CHECK, "Ridged perlin noise");
  AddControl(IDC_MULTI, KIND_CHECK, "Multi level perlin noise");
}

const char* CPerlinNoisePage::GetDescription() const
{
  return "This algorithm combines several layers of noise. The start frequency is the frequency of the first "
         "layer\n\n"
         "Each layer will then double the frequency but halving the amplitude of the applied noise.\n\n"
         "A good number to start with is 10 halving steps, and 2 is start frequency\n\n"
         "If ridged perlin noise is checked the result will have more ridges.";
}

void CPerlinNoisePage::LoadPass(const TerrainGenerationPass& aPass)
{
  myData = aPass.myPerlinNoiseData;
  myData.myBlendFactor = aPass.myBlendFactor;
  myData.myClearFlag = aPass.myClearHeightmapFlag;
  SetText(IDC_HALVING_STEPS, FormatInt(myData.myHalvingSteps));
  SetText(IDC_START_FREQUENCY, FormatInt(myData.myStartFrequency));
  SetChecked(IDC_RIDGED, myData.myRidgedFlag);
  SetChecked(IDC_MULTI, myData.myMultiFlag);
}

// Zero passes for both numbers, and so does a box without digits, since ParseInt gives 0 for it.
bool CPerlinNoisePage::StorePass(TerrainGenerationPass& aPass)
{
  const int locHalving = ParseInt(GetText(IDC_HALVING_STEPS));
  if (locHalving < 0 || locHalving > 20)
    return Refuse("Invalid number of halving steps!");
  myData.myHalvingSteps = locHalving;
  const int locFrequency = ParseInt(GetText(IDC_START_FREQUENCY));
  if (locFrequency < 0 || locFrequency > 2000)
    return Refuse("Invalid start frequency!");
  myData.myStartFrequency = locFrequency;
  // The check boxes have no invalid state. They are read after the last check, so a refusal leaves
  // both flags in myData as LoadPass set them.
  myData.myRidgedFlag = IsChecked(IDC_RIDGED);
  myData.myMultiFlag = IsChecked(IDC_MULTI);
  aPass.myPerlinNoiseData = myData;
  return true;
}

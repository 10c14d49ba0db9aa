// The pages of the terrain generator's pass editor: one per algorithm, each
// showing and editing its parameter block of a pass, checking the typed
// values when the editor accepts the pass, and explaining the algorithm. The
// pages keep their controls' contents here (texts, slider positions, check
// states); the window mirrors them. They compute nothing: the terrain
// generation tool runs the passes.
#pragma once

#include "kc_string.h"
#include "terraingenerationpass.h"

#include <functional>
#include <vector>

class CTerrainGeneratorPage
{
public:
  enum ControlKind
  {
    KIND_EDIT,
    KIND_SLIDER, // vertical, inverted: the top end is the range's maximum
    KIND_CHECK,
  };
  struct Control
  {
    int myId;
    int myKind;
    const char* myLabel;
    KC_String myText;
    int myMinimum = 0;
    int myMaximum = 0;
    int myPosition = 0;
    bool myCheckedFlag = false;
    bool myEnabledFlag = true;
  };
  // The static text that explains the algorithm (all pages but the filter bank).
  static constexpr int IDC_DESCRIPTION = 1542;
  static const char* const ERROR_CAPTION;

  virtual ~CTerrainGeneratorPage() = default;

  virtual KC_String GetName() const = 0;
  virtual int GetGeneratorType() const = 0;
  virtual bool SupportsClearHeightmap() const = 0;
  virtual bool SupportsBlendFactor() const = 0;
  // The page's block taken from the pass, with the pass's own opacity and
  // clear flag, and shown.
  virtual void LoadPass(const TerrainGenerationPass& aPass) = 0;
  // The controls read and checked; the block copied into the pass, or the
  // first bad value's message box, the pass untouched and false.
  virtual bool StorePass(TerrainGenerationPass& aPass) = 0;
  virtual int GetDialogId() const = 0;
  // A check box clicked (the window has set its new state).
  virtual void OnCommand(int aControlId) {}
  virtual const char* GetDescription() const { return ""; }

  const std::vector<Control>& GetControls() const { return myControls; }
  // Null when the page has no such control.
  const Control* FindControl(int anId) const;
  void SetText(int anId, const char* aText);
  const char* GetText(int anId) const;
  // Clamped to the slider's range, as a trackbar does.
  void SetPosition(int anId, int aPosition);
  int GetPosition(int anId) const;
  void SetChecked(int anId, bool aCheckFlag);
  bool IsChecked(int anId) const;
  bool IsEnabled(int anId) const;

  // The message box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowError;

  // The C library's atoi and atof, in the C locale whatever the desktop's.
  static int ParseInt(const char* aText);
  static double ParseDouble(const char* aText);
  // A fraction shown as the whole number of its parts (100 or 1000): rounded
  // half away from zero, "%d".
  static KC_String FormatScaled(float aValue, int aScale);
  static KC_String FormatInt(long long aValue);

protected:
  CTerrainGeneratorPage();
  Control& AddControl(int anId, int aKind, const char* aLabel);
  Control* FindControl(int anId);
  // The message box and false.
  bool Refuse(const char* aText);

private:
  std::vector<Control> myControls;
};

class CFaultFormationPage : public CTerrainGeneratorPage
{
public:
  enum { IDC_ITERATIONS = 1679, IDC_MIN_DELTA = 1665, IDC_MAX_DELTA = 1689, IDC_FILTER = 1702, IDC_FILTER_ITERATIONS = 1711 };
  CFaultFormationPage();
  KC_String GetName() const override { return "Fault formation"; }
  int GetGeneratorType() const override { return TerrainGenerationPass::FAULT_FORMATION; }
  bool SupportsClearHeightmap() const override { return true; }
  bool SupportsBlendFactor() const override { return true; }
  void LoadPass(const TerrainGenerationPass& aPass) override;
  bool StorePass(TerrainGenerationPass& aPass) override;
  int GetDialogId() const override { return 1068; }
  const char* GetDescription() const override;

private:
  FaultFormationParameters myData;
};

class CFilterPage : public CTerrainGeneratorPage
{
public:
  enum { IDC_LEVEL = 1964, IDC_SLOPE = 1966, IDC_CENTER = 1968, IDC_SMOOTH = 1970, IDC_AUTO_CENTER = 1558,
         IDC_INVERT = 2329, IDC_MULTIPLIER = 1668 };
  CFilterPage();
  KC_String GetName() const override { return "Filter bank"; }
  int GetGeneratorType() const override { return TerrainGenerationPass::FILTER_BANK; }
  bool SupportsClearHeightmap() const override { return false; }
  bool SupportsBlendFactor() const override { return false; }
  void LoadPass(const TerrainGenerationPass& aPass) override;
  bool StorePass(TerrainGenerationPass& aPass) override;
  int GetDialogId() const override { return 1073; }
  void OnCommand(int aControlId) override;

private:
  FilterParameters myData;
};

class CFluidSimulationPage : public CTerrainGeneratorPage
{
public:
  enum { IDC_ITERATIONS = 1679, IDC_TIME_STEP = 1554, IDC_NODE_DISTANCE = 1555, IDC_VISCOSITY = 1556, IDC_SPEED = 1557 };
  CFluidSimulationPage();
  KC_String GetName() const override { return "Fluid simulation"; }
  int GetGeneratorType() const override { return TerrainGenerationPass::FLUID_SIMULATION; }
  bool SupportsClearHeightmap() const override { return true; }
  bool SupportsBlendFactor() const override { return true; }
  void LoadPass(const TerrainGenerationPass& aPass) override;
  bool StorePass(TerrainGenerationPass& aPass) override;
  int GetDialogId() const override { return 1072; }
  const char* GetDescription() const override;

private:
  FluidSimulationParameters myData;
};

class CMidpointDisplacementPage : public CTerrainGeneratorPage
{
public:
  enum { IDC_ROUGHNESS = 1547 };
  CMidpointDisplacementPage();
  KC_String GetName() const override { return "Midpoint displacement"; }
  int GetGeneratorType() const override { return TerrainGenerationPass::MIDPOINT_DISPLACEMENT; }
  bool SupportsClearHeightmap() const override { return true; }
  bool SupportsBlendFactor() const override { return true; }
  void LoadPass(const TerrainGenerationPass& aPass) override;
  bool StorePass(TerrainGenerationPass& aPass) override;
  int GetDialogId() const override { return 1070; }
  const char* GetDescription() const override;

private:
  MidpointDisplacementParameters myData;
};

class CParticleDepositionPage : public CTerrainGeneratorPage
{
public:
  enum { IDC_PILES = 1549, IDC_WALKING_PEAK = 1550, IDC_MIN_PARTICLES = 1551, IDC_MAX_PARTICLES = 1552,
         IDC_CALDERA = 1553, IDC_SMOOTHNESS = 1690 };
  CParticleDepositionPage();
  KC_String GetName() const override { return "Particle deposition"; }
  int GetGeneratorType() const override { return TerrainGenerationPass::PARTICLE_DEPOSITION; }
  bool SupportsClearHeightmap() const override { return true; }
  bool SupportsBlendFactor() const override { return true; }
  void LoadPass(const TerrainGenerationPass& aPass) override;
  bool StorePass(TerrainGenerationPass& aPass) override;
  int GetDialogId() const override { return 1071; }
  const char* GetDescription() const override;

private:
  ParticleDepositionParameters myData;
};

class CPerlinNoisePage : public CTerrainGeneratorPage
{
public:
  enum { IDC_START_FREQUENCY = 1564, IDC_HALVING_STEPS = 1565, IDC_RIDGED = 1566, IDC_MULTI = 2330 };
  CPerlinNoisePage();
  KC_String GetName() const override { return "Perlin Noise"; }
  int GetGeneratorType() const override { return TerrainGenerationPass::PERLIN_NOISE; }
  bool SupportsClearHeightmap() const override { return false; }
  bool SupportsBlendFactor() const override { return true; }
  void LoadPass(const TerrainGenerationPass& aPass) override;
  bool StorePass(TerrainGenerationPass& aPass) override;
  int GetDialogId() const override { return 1228; }
  const char* GetDescription() const override;

private:
  PerlinNoiseParameters myData;
};

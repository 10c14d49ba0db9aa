// What the terrain generation tests share: a progress display that records
// its bars and can ask to cancel after a number of steps, and starting
// fields made from a formula.
#pragma once

#include "zav_silentprogress.h"

#include <cstdint>
#include <string>
#include <vector>

class TerrainTestProgress : public ZavSilentProgress
{
public:
  void SetTaskRange(int aMax) override { myTaskRange = aMax; }
  void StepTask() override { Step(); }
  void SetTaskText(const char* aText) override { myTexts.push_back(aText ? aText : ""); }
  void SetSubTaskRange(int aMax) override { mySubTaskRange = aMax; }
  void StepSubTask() override { Step(); }
  void SetSubTaskText(const char* aText) override { myTexts.push_back(aText ? aText : ""); }

  // After this many steps of any bar the cancel flag goes up (-1: never).
  int myCancelAfter = -1;
  int mySteps = 0;
  int myTaskRange = 0;
  int mySubTaskRange = 0;
  std::vector<std::string> myTexts;

private:
  void Step()
  {
    ++mySteps;
    if (myCancelAfter >= 0 && mySteps >= myCancelAfter)
      myCancelFlag = true;
  }
};

// A rolling field with every height in use: smooth waves plus a fine
// hash, so that no generator sees a flat start.
inline std::vector<uint16_t> TerrainTestField(int aSide)
{
  std::vector<uint16_t> locField((size_t)aSide * aSide);
  for (int z = 0; z < aSide; ++z)
    for (int x = 0; x < aSide; ++x)
    {
      const uint32_t locHash = (uint32_t)(x * 73856093u) ^ (uint32_t)(z * 19349663u);
      const int v = 20000 + (x * 23 + z * 11) % 20000 + (int)(locHash % 4000u);
      locField[(size_t)z * aSide + x] = (uint16_t)v;
    }
  return locField;
}

// The Velm classes of one generation pass: the six generators' settings
// and the pass record "TerrainGenerationPass".
inline const char* TerrainGenerationPassTypes()
{
  return R"(CLASS FaultData
{
	NUMBER myNumberOfIterations 4
	NUMBER myMinDelta 2
	NUMBER myMaxDelta 20
	DECIMAL myFilterValue 0.25
	NUMBER myFilterIterations 2
}
CLASS FilterData
{
	DECIMAL myExtensionValue 1
	DECIMAL myFilterValue 0
	NUMBER myCenterValue 100
	TEXT myAutoFindCenterFlag FALSE
	NUMBER myLevelValue -5
	TEXT myInvertHeightfieldFlag FALSE
	DECIMAL myHeightfieldmultiplier 1
}
CLASS FluidData
{
	NUMBER myNumberOfIterations 3
	NUMBER mySpeed 1
	NUMBER myNodeDistance 2
	NUMBER myFluidViscosity 1
	DECIMAL myTimeStep 0.5
}
CLASS MidpointData
{
	DECIMAL myRoughnessValue 1
}
CLASS ParticleData
{
	NUMBER myNumberOfPiles 2
	NUMBER myWalkingPeakValue 3
	NUMBER myMinNumberOfParticles 10
	NUMBER myMaxNumberOfParticles 20
	DECIMAL myCalderaPercentage 0.25
	DECIMAL myFilterValue 0.5
}
CLASS PerlinData
{
	NUMBER myHalvingSteps 1
	NUMBER myStartFrequency 8
	TEXT myIsRidgedPerlin TRUE
	TEXT myIsMultiPerlin FALSE
}
CLASS TerrainGenerationPass
{
	FaultData myFaultData
	FilterData myFilterData
	FluidData myFluidSimulationData
	MidpointData myMidpointDisplacementData
	ParticleData myParticleDepositionData
	PerlinData myPerlinNoiseData
	NUMBER myBlendFactor 100
	TEXT myClearHeightmapFlag FALSE
	NUMBER myActivePass 0
}
)";
}

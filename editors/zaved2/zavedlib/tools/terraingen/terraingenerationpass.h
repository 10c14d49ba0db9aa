// One pass of the terrain generation stack: the parameters of all six
// generators, of which the active one runs, and the pass's own blend factor
// and clear flag (copied into every set when the pass is read). A plain
// record that the dialog, the facade and the tool copy by value.
#pragma once

#include "terraingenerator.h"

struct TerrainGenerationPass
{
  enum
  {
    FAULT_FORMATION = 0,
    FILTER_BANK = 1,
    FLUID_SIMULATION = 2,
    MIDPOINT_DISPLACEMENT = 3,
    PARTICLE_DEPOSITION = 4,
    PERLIN_NOISE = 5,
  };

  FaultFormationParameters myFaultData;
  FilterParameters myFilterData;
  FluidSimulationParameters myFluidSimulationData;
  MidpointDisplacementParameters myMidpointDisplacementData;
  ParticleDepositionParameters myParticleDepositionData;
  PerlinNoiseParameters myPerlinNoiseData;
  // Percent.
  int32_t myBlendFactor = 100;
  bool myClearHeightmapFlag = false;
  int32_t myActivePass = FAULT_FORMATION;
};

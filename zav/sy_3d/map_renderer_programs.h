// The terrain's eight vertex programs as source text, their vertex-element
// tables and the constant-register layout they share with the frame render.
// Creating them on the renderer is MapRenderer::CreateD3DShaders; which
// program draws what is the frame render's choice.
#pragma once

struct KR_VertexElementEntry;

namespace MapRendererPrograms
{
  // In the order MapRenderer creates them.
  enum Program
  {
    PROGRAM_LOWEND = 0,           // "MapRendererHLSL"
    PROGRAM_LOWEND_EDITORS,       // "MapLowendEditorsHLSL"
    PROGRAM_HIGHEND,              // "MapHighendHLSL"
    PROGRAM_HIGHEND_EDITORS,      // "MapHighendEditorsHLSL"
    PROGRAM_BAMLOD_DEPTH,         // "BamLodDepthTextureHLSL"
    PROGRAM_TEXTURED_EXPLOSIONS,  // "MapTexturedExplosionsHLSL"
    PROGRAM_MEGAMAP,              // "MapRendererMegamap"
    PROGRAM_DEPLOY_ZONE,          // "MapDeployZoneHLSL"
    NUM_PROGRAMS
  };

  enum Layout
  {
    LAYOUT_LOWEND = 0,        // 40-byte stream 0, light word in stream 1
    LAYOUT_LOWEND_EDITOR,     // 44-byte single stream
    LAYOUT_HIGHEND,           // 28-byte stream 0, light word in stream 1
    LAYOUT_HIGHEND_EDITOR,    // 32-byte single stream
    LAYOUT_DEPTH,             // 20-byte single stream
    NUM_LAYOUTS
  };

  // The registers every program but the depth program declares.
  enum Register
  {
    REG_WORLD_TO_CAMERA = 0,   // 4 registers
    REG_PROJECTION = 4,        // 4 registers
    REG_FOG_CONSTANTS = 8,
    REG_LIGHT_VECTOR = 9,
    REG_CAMERA_POS = 10,
    REG_NEAR_FAR_PLANES = 11,
    REG_UV_SCALARS_C12 = 12,
    REG_UV_SCALARS_C13 = 13,
    REG_PLAYFIELD = 14,
    REG_FOG_CONSTANTS2 = 15,
    REG_DETAIL3_Y_MAPPING = 16,
    REG_DETAIL3_X_MAPPING = 17,
    REG_DETAIL3_Z_MAPPING = 18,
    REG_DETAILS3_TILE_FACTOR = 19,
    REG_DETAIL_STRENGTH_FADE = 20,
    REG_EXPLOSION_FADE = 21,
    REG_EXPLOSION_DATA = 22,
    REG_EXPLOSION_UVS = 23,    // 2 registers per explosion slot
    NUM_EXPLOSION_SLOTS = 10,
    NUM_REGISTERS = REG_EXPLOSION_UVS + 2 * NUM_EXPLOSION_SLOTS,
  };
  static_assert(NUM_REGISTERS == 43, "the frame render uploads 43 registers");

  // The depth program's own registers.
  enum DepthRegister
  {
    DEPTH_REG_CONSTANTS = 0,
    DEPTH_REG_PROJECTION = 3,
    DEPTH_REG_WORLD_TO_CAMERA = 7,
    DEPTH_NUM_REGISTERS = 11,
  };

  const char* GetName(Program aProgram);
  // The whole text the custom-shader service receives, header line first.
  const char* GetSource(Program aProgram);
  // The element table, ended by a stream-255 entry.
  const KR_VertexElementEntry* GetLayout(Layout aLayout);
  // Entries including the end entry, times 16.
  int GetLayoutBytes(Layout aLayout);
  // The table a program is created with in a landscape mode (0 to 3): the
  // megamap program takes the one of the mode's tile program.
  Layout GetProgramLayout(Program aProgram, int aMode);
}

// Making the terrain's vertex programs on the renderer; the texts and tables
// are in map_renderer_programs.cpp.
#include "map_renderer.h"

#include "kc_debug.h"
#include "kr_customshader.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "map_renderer_programs.h"

namespace
{
  // The field of each program, in the order they are made.
  KR_CustomShader** locField(MapRenderer& aRenderer, MapRendererPrograms::Program aProgram)
  {
    // The result is the address of the field, so one lookup serves both deleting the old program
    // and storing a new one. A value outside the enumeration falls to the deployment-zone field.
    switch (aProgram)
    {
    case MapRendererPrograms::PROGRAM_LOWEND:
      return &aRenderer.myMapRendererShader;
    case MapRendererPrograms::PROGRAM_LOWEND_EDITORS:
      return &aRenderer.myLowendEditorsShader;
    case MapRendererPrograms::PROGRAM_HIGHEND:
      return &aRenderer.myHighendShader;
    case MapRendererPrograms::PROGRAM_HIGHEND_EDITORS:
      return &aRenderer.myHighendEditorsShader;
    case MapRendererPrograms::PROGRAM_BAMLOD_DEPTH:
      return &aRenderer.myBamLodDepthShader;
    case MapRendererPrograms::PROGRAM_TEXTURED_EXPLOSIONS:
      return &aRenderer.myTexturedExplosionsShader;
    case MapRendererPrograms::PROGRAM_MEGAMAP:
      return &aRenderer.myMegamapShader;
    case MapRendererPrograms::PROGRAM_DEPLOY_ZONE:
    default:
      return &aRenderer.myDeployZoneShader;
    }
  }
}

void MapRenderer::DeleteD3DShaders()
{
  // Each field is nulled after its delete, so this can run twice in a row. CreateD3DShaders relies
  // on that, calling it before the first program and again after a failure.
  for (int p = 0; p < MapRendererPrograms::NUM_PROGRAMS; ++p)
  {
    KR_CustomShader** locShader = locField(*this, MapRendererPrograms::Program(p));
    delete *locShader;
    *locShader = nullptr;
  }
}

bool MapRenderer::CreateD3DShaders()
{
  DeleteD3DShaders();
  bool locOk = true;
  // The first program that fails ends the loop, and the ones already made are then deleted below.
  for (int p = 0; p < MapRendererPrograms::NUM_PROGRAMS && locOk; ++p)
  {
    const MapRendererPrograms::Program locProgram = MapRendererPrograms::Program(p);
    if (locProgram == MapRendererPrograms::PROGRAM_TEXTURED_EXPLOSIONS)
    {
      // The depth texture's surface comes between the depth program and the
      // explosions; a missing file leaves it empty.
      delete myDepthTexSurfaceInstance;
      myDepthTexSurfaceInstance = KR_Surface::GetInstanceByName("surfaces/depthtex.sur", 0, nullptr);
      // Skipping the explosions program is no failure: its field stays null from DeleteD3DShaders
      // and locOk stays true. Code that uses the field has to allow for null.
      if (myMode != MODE_HIGHEND || !HasVertexShader2())
        continue;
    }
    // The pointer goes into its field before Init runs, so that a program whose Init fails is
    // still found and deleted by DeleteD3DShaders.
    KR_CustomShader* locShader = KR_CustomShader::Create();
    *locField(*this, locProgram) = locShader;
    const MapRendererPrograms::Layout locLayout = MapRendererPrograms::GetProgramLayout(locProgram, myMode);
    locOk = locShader && locShader->Init(MapRendererPrograms::GetName(locProgram),
                                         MapRendererPrograms::GetSource(locProgram),
                                         MapRendererPrograms::GetLayout(locLayout),
                                         MapRendererPrograms::GetLayoutBytes(locLayout), true);
  }
  if (locOk)
    return true;
  // All or nothing: after a failure no program field is left set, though the depth texture's
  // surface instance is not touched here.
  DeleteD3DShaders();
  KC_ERROR("TECHTEAM: MapRenderer::CreateD3DShaders failed!");
  return false;
}

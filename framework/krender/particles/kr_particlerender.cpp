#include "kr_particlerender.h"

#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

KR_ParticleRender::KR_ParticleRender(KR_Render& aRender)
  : myRender(aRender), myVariant(nullptr), myZFeatherPassFlag(false), myZFeatherFactor(1.0f), myDrawnRunCount(0),
    myDrawnEntryCount(0)
{
}

KR_ParticleRender::~KR_ParticleRender()
{
  ReleaseResources();
}

bool KR_ParticleRender::Setup()
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader)
    return false;
  if (myVariant)
    return true;
  KR_VertexShaderSetupData locSetup;
  locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
  myVariant = locShader->CreateVariant(locSetup);
  return myVariant != nullptr;
}

void KR_ParticleRender::ReleaseResources()
{
  if (myVariant && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myVariant);
  myVariant = nullptr;
}

void KR_ParticleRender::BeginScreenDraw()
{
  KR_Render::AssertRenderLockOwned();
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader && myVariant)
    locShader->SelectVariant(myVariant);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR_MIPPOINT;
  myRender.ApplyRenderStates(locStates, 0xFFFFFFEB);
}

void KR_ParticleRender::DrawTransparentRun(KR_TransparentEntry* const* someEntries, int aFirst, int aCount)
{
  ++myDrawnRunCount;
  myDrawnEntryCount += aCount;
}

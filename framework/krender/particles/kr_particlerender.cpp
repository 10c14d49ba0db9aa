#include "kr_particlerender.h"

#include "kc_misc.h"
#include "kr_genericparticleemitter.h"
#include "kr_particlebatch.h"
#include "kr_rendersettings.h"

#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

KR_ParticleRender::KR_ParticleRender(KR_Render& aRender)
  : myRender(aRender), myVariant(nullptr), myZFeatherPassFlag(false), myZFeatherFactor(1.0f), myDrawnRunCount(0),
    myDrawnEntryCount(0), myEmitRate(1.0f), myTargetCount(3500.0f), myDetailAnimSpeed(0.5f), myDetailDisabled(false),
    myDetailBlend{}, myDetailDirection{}
{
  for (auto& locOffsets : myDetailOffsets)
    for (float& locValue : locOffsets)
      locValue = float((KC_Rand() >> 7) & 255) / 256.0f;
}

KR_ParticleRender::~KR_ParticleRender()
{
  ReleaseResources();
}

bool KR_ParticleRender::Setup()
{
  myTargetCount = KR_ParticleBatch::GetTargetCount(myRender.GetSettings().myParticlesPerfSetting);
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

void KR_ParticleRender::UpdateFrame(float anElapsedTime)
{
  const KR_RenderSettings& locSettings = myRender.GetSettings();
  const int locActive = KR_GenericParticleEmittor::ourParticlesActive.exchange(0);
  myEmitRate = KR_ParticleBatch::ComputeEmitRate(locSettings.myGlobalParticleEmitRate, locActive, myTargetCount);
  KR_GenericParticleEmittor::ourEmitRate = myEmitRate;
  myDrawnRunCount = 0;
  myDrawnEntryCount = 0;
  if (locSettings.myParticlesPerfSetting < 1)
    myDetailDisabled = true;
  if (myDetailDisabled)
    return;
  const uint32_t locNewOffsets =
    KR_ParticleBatch::AnimateDetailLayers(myDetailBlend, myDetailDirection, myDetailAnimSpeed * anElapsedTime);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 2; ++k)
      if (locNewOffsets & (1u << (2 * i + k)))
      {
        // Bit 2i: offset B (the .z, .w pair), bit 2i + 1: offset A.
        float* locPair = myDetailOffsets[i] + (k == 0 ? 2 : 0);
        locPair[0] = float((KC_Rand() >> 7) & 255) / 256.0f;
        locPair[1] = float((KC_Rand() >> 7) & 255) / 256.0f;
      }
}

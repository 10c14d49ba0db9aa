// The cable container as the wires' renderer: distance fade and level of
// detail, the ribbon's vertex shader and lighting, the ribbons of the drawn
// pieces of a wire, and the sparks of broken wires. Random choices use the core's 15-bit generator (KC_Rand).
#include "sy3d_cablecontainer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_camera.h"
#include "kr_light.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surfaceinstance.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_deatheffect.h"
#include "sy3d_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
  const int PRIMITIVE_TRIANGLE_STRIP = 1;
  // UpdateVisibility and RenderWire share this limit, so a wire that the first rejects as faded is
  // also refused by the second. With the default settings (far 350, fade length 0.2) alpha drops
  // below 10 at about 347.3 units, a little before the far distance itself.
  const uint8_t MIN_DRAWN_ALPHA = 10;
  const float LEVEL_PER_UNIT = 0.006666667f; // one detail level per 150 units
  const int MAX_DETAIL_LEVEL = 3;
  // Every state group but stencil and colour write.
  const uint32_t RIBBON_STATE_MASK = (uint32_t)-21;
  const int BLEND_SOURCE_ALPHA = 5;
  const int BLEND_INVERSE_SOURCE_ALPHA = 6;
  // The ribbon's vertex: position, normal, colour, one coordinate set (89).
  const uint32_t RIBBON_VERTEX_FORMAT = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE |
                                        KR_VERTEXFLAG_UV1;
  static_assert(RIBBON_VERTEX_FORMAT == 89, "the ribbon's vertex format value");
  // The shader's diffuse code for a lit colour; the alpha comes from the vertex.
  const int DIFFUSE_LIT = 1;
  const int ALPHA_FROM_VERTEX = 1;
}

// ---- Vertex shader and lighting -----------------------------------------------------------------

void SY3D_CableContainer::FillRibbonSetup(KR_VertexShaderSetupData& aSetupOut)
{
  aSetupOut.Reset();
  aSetupOut.myVertexFormat = RIBBON_VERTEX_FORMAT;
  aSetupOut.myDiffuseRGB = DIFFUSE_LIT;
  aSetupOut.myDiffuseAlpha = ALPHA_FROM_VERTEX;
  aSetupOut.myNumTextureStages = 1;
  aSetupOut.myFogFlag = 1;
}

// Without a sun the light count, the light pointer, both colours and the shader variant all end up
// zero or null together, leaving ambient light alone. The sun is stored by pointer, so it must
// stay alive while this set-up is current.
void SY3D_CableContainer::FillRibbonLighting(const KR_View* aView, const KR_Light* aSun, KR_LightSetup& aLightingOut)
{
  aLightingOut = KR_LightSetup();
  // The mask drops the top byte of the packed colour and keeps the three colour bytes.
  aLightingOut.myAmbientColor = aView ? aView->myAmbientColor & 0xFFFFFF : 0;
  aLightingOut.myNumLights = aSun ? 1 : 0;
  aLightingOut.myLights[0] = aSun;
  aLightingOut.myLights[1] = nullptr;
  // The light's colour is read as three consecutive floats starting at x. The second light's row
  // is zeroed to match its null pointer.
  for (int j = 0; j < 3; ++j)
  {
    aLightingOut.myLightColors[0][j] = aSun ? (&aSun->myColor.x)[j] : 0.0f;
    aLightingOut.myLightColors[1][j] = 0.0f;
  }
  // One directional light: 1 * 2 / 2 + 0.
  aLightingOut.myLightShaderVariant = aSun ? 1 : 0;
  aLightingOut.myTerminator = -1;
}

// Called at each BeginRender, so the shader is made on the first pass that has a renderer and a
// default shader. A missing renderer is not recorded as a failure and the next pass tries again; a
// refused set-up sets the flag, which stops further tries and repeated log lines.
void SY3D_CableContainer::CreateVertexShader()
{
  if (myVertexShader || myVertexShaderFailedFlag)
    return;
  KR_VertexShader* locShader = KR_Render::GetInstance() ? KR_VertexShader::GetDefaultShader() : nullptr;
  if (!locShader)
    return;
  KR_VertexShaderSetupData locSetup;
  FillRibbonSetup(locSetup);
  myVertexShader = locShader->CreateVariant(locSetup);
  myVertexShaderFailedFlag = !myVertexShader;
  if (!myVertexShader)
    KC_ERROR("SY3D_CableContainer: the ribbon vertex shader (format %u) could not be made; wires are not drawn",
             locSetup.myVertexFormat);
}

// The pointer is dropped even when the default shader is already gone, because no one is left then
// to take the variant back. The failure flag stays as it is, so a refused set-up is not tried
// again after a release.
void SY3D_CableContainer::ReleaseVertexShader()
{
  if (myVertexShader && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myVertexShader);
  myVertexShader = nullptr;
}

const KR_View* SY3D_CableContainer::GetView() const
{
  return myViewOverride ? myViewOverride : KR_View::ourCurrentView;
}

// The shared shader state (bones, transform, lights) is filled in before Prepare is called, and
// the render states follow. DrawPiece relies on all of it and sets none of it again.
void SY3D_CableContainer::BeginRender()
{
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_View* locView = GetView();
  CreateVertexShader();
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  // Saved whether or not the ribbon shader can be used, so EndRender has a value to compare and
  // restore on either path.
  myPreviousLighting = KR_VertexShader::ourCurrentLightSetup;
  if (locRender && locShader && myVertexShader)
  {
    // Ribbon vertices are in world space: the object-to-camera matrix is the
    // view's own.
    locShader->SelectVariant(myVertexShader);
    // With a bone count above zero the current matrix is taken from the bone array instead of the
    // transform pointer, so a count left by a skinned mesh would misplace the ribbons.
    KR_VertexShader::ourNumBones = 0;
    KR_VertexShader::ourCurrentTransform = locView ? &locView->myViewMatrix : nullptr;
    const SY3D_World* locWorld = SY3D_World::GetInstance();
    FillRibbonLighting(locView, locWorld ? locWorld->mySunLight : nullptr, *myLighting);
    KR_VertexShader::ourCurrentLightSetup = myLighting;
    locShader->Prepare(nullptr);
  }
  if (locRender)
  {
    KR_RenderStates locStates;
    // Nothing is culled, so a ribbon shows whichever way its strip winds towards the camera.
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    // Source alpha against its inverse lets the fade alpha in the vertex colours blend a wire out
    // gradually.
    locStates.mySourceBlend = BLEND_SOURCE_ALPHA;
    locStates.myDestinationBlend = BLEND_INVERSE_SOURCE_ALPHA;
    locRender->ApplyRenderStates(locStates, RIBBON_STATE_MASK);
  }
  // No index of the material list equals -1, so the first wire of the pass sets its surface
  // instead of trusting what was drawn before.
  myCurrentMaterial = -1;
}

// The earlier light set-up goes back only if ours is still current; one that someone installed
// during the pass is left in place.
void SY3D_CableContainer::EndRender()
{
  if (KR_VertexShader::ourCurrentLightSetup == myLighting)
    KR_VertexShader::ourCurrentLightSetup = myPreviousLighting;
  myPreviousLighting = nullptr;
  myCurrentMaterial = -1;
}

// ---- Visibility -------------------------------------------------------------------------------

uint8_t SY3D_CableContainer::ComputeFadeAlpha(float aDistance, SY3D_CableSettings& s)
{
  s.myFadeLength = std::min(std::max(s.myFadeLength, 0.0f), 1.0f);
  float locFar = s.myFadeFarDistance;
  const float locStart = locFar - locFar * s.myFadeLength;
  if (locStart >= locFar)
  {
    locFar = locStart + 0.1f;
    s.myFadeFarDistance = locFar;
  }
  // The fade runs linearly from the start to the far distance. With far 350 and length 0.2 it
  // starts at 280: at 315 units t is 0.5 and alpha is 127, up to 280 it is 255, and from 350 on it
  // is 0.
  const float t = std::min(std::max((aDistance - locStart) / (locFar - locStart), 0.0f), 1.0f);
  return (uint8_t)((1.0f - t) * 255.0f);
}

// Truncation makes bands of 150 units: 200 units gives 1.33 and so level 1, and everything from
// 450 on is held at level 3. With the default far distance wires have faded out before that, so
// level 3 appears only with a larger one.
int8_t SY3D_CableContainer::GetDetailLevel(float aDistance)
{
  const int locLevel = (int)(aDistance * LEVEL_PER_UNIT);
  return (int8_t)std::min(std::max(locLevel, 0), MAX_DETAIL_LEVEL);
}

// Visibility is reset first, so each early return leaves the wire marked as hidden. A wire culled
// before the distance step keeps its previous myFadeAlpha, so visibility and not alpha tells
// whether it is in view.
int8_t SY3D_CableContainer::UpdateVisibility(ZA3D_VerletWire* aWire)
{
  aWire->myVisibility = -1;
  const KR_View* locView = GetView();
  if (!aWire->myRenderer || !locView)
    return -1;
  const KR_Camera& locCamera = locView->myCamera;
  const KC_Vector4f locClip = locView->myCullingViewProjection.Transform(
    KC_Vector4f(aWire->myCenter.x, aWire->myCenter.y, aWire->myCenter.z, 1.0f));
  // The bounding sphere is tested with its centre already in clip space. This comes before the
  // distance work, so wires out of view cost one transform and one test.
  if (locCamera.IsSphereOutside(locClip, aWire->myRadius))
    return -1;
  const float d = (aWire->myCenter - locCamera.myMatrix.GetTranslation()).Length();
  aWire->myFadeAlpha = ComputeFadeAlpha(d, mySettings);
  if (aWire->myFadeAlpha < MIN_DRAWN_ALPHA)
    return -1;
  aWire->myVisibility = GetDetailLevel(d);
  return aWire->myVisibility;
}

// ---- Pieces and ribbons -----------------------------------------------------------------------

// The left run grows from the first constraint and the right run from the
// last while consecutive constraints share their particle.
int SY3D_CableContainer::FindPieces(const ZA3D_VerletWire& aWire, Piece (&somePiecesOut)[2])
{
  const KC_GrowingArray<ZA3D_VerletConstraint>& c = aWire.myConstraints;
  const int n = c.Count();
  const int locLastParticle = aWire.myParticles.Count() - 1;
  if (n < 2)
    return 0;
  int locLeft = 1;
  while (locLeft < n && c[locLeft - 1].myB == c[locLeft].myA)
    ++locLeft;
  int locRight = 1;
  while (locRight < n && c[n - locRight - 1].myB == c[n - locRight].myA)
    ++locRight;
  // A run needs at least two constraints and has to start at the wire's own end. A single
  // constraint left at an end, or a stretch between two breaks, is therefore not drawn.
  const bool locLeftValid = locLeft >= 2 && c[0].myA == 0;
  const bool locRightValid = locRight >= 2 && c[n - 1].myB == locLastParticle;
  // An unbroken wire makes both runs the same, so it is returned here as one piece; going on would
  // draw it twice.
  if (locLeft == n && locRight == n && locLeftValid && locRightValid)
  {
    somePiecesOut[0] = {0, locLastParticle};
    return 1;
  }
  int locCount = 0;
  if (locLeftValid)
    somePiecesOut[locCount++] = {c[0].myA, c[locLeft - 1].myB};
  if (locRightValid)
    somePiecesOut[locCount++] = {c[n - locRight].myA, c[n - 1].myB};
  return locCount;
}

int SY3D_CableContainer::GetPieceVertexCount(const Piece& aPiece, int aStep)
{
  if (aPiece.myLast - aPiece.myFirst + 1 <= 1 || aStep < 1)
    return 0;
  // One pair of vertices for each stepped particle plus one for the last particle. Particles 0 to
  // 10 at step 3 give 9 / 3 + 2 = 5 pairs, which are 0, 3, 6, 9 and 10, and so 10 vertices.
  return ((aPiece.myLast - aPiece.myFirst - 1) / aStep + 2) * 2;
}

int SY3D_CableContainer::BuildPieceVertices(const ZA3D_VerletWire& aWire, const Piece& aPiece,
                                            const KC_Vector3f& aCameraPosition, const SY3D_CableSettings& s,
                                            uint32_t aColor, SY3D_CableVertex* someVerticesOut)
{
  // DrawPiece sizes its buffer with the same formula; the two must change together or the vertices
  // overrun it. A visibility of -1 counts as level 0.
  const int locStep = std::max((int)aWire.myVisibility, 0) + 1;
  const int locCount = GetPieceVertexCount(aPiece, locStep);
  if (locCount == 0)
    return 0;
  // The direction runs between the ends of the whole wire, not of the piece, so one side vector
  // serves every pair and both pieces of a broken wire.
  const KC_Vector3f locAlong = aWire.myParticles.GetLast().myPosition - aWire.myParticles[0].myPosition;
  // The cross product is perpendicular to the wire and to the line towards the camera, which turns
  // the ribbon's flat side to the viewer. It is scaled to myThickness and applied both ways, so a
  // setting of 0.05 gives a ribbon 0.1 wide.
  KC_Vector3f locSide = (aCameraPosition - aWire.myCenter).Cross(locAlong);
  const float locLength = locSide.Length();
  // The length is zero when the wire's ends coincide or the camera lies on its line. The ribbon
  // then collapses to no width instead of dividing by zero.
  locSide = locLength > 0.0f ? locSide * (s.myThickness / locLength) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  int w = 0;
  float v = 0.0f;
  auto locPair = [&](int aParticle) {
    const KC_Vector3f& p = aWire.myParticles[aParticle].myPosition;
    const KC_Vector3f locEdges[2] = {p - locSide, p + locSide};
    const float locU[2] = {0.05f, 0.95f};
    for (int e = 0; e < 2; ++e)
    {
      SY3D_CableVertex& o = someVerticesOut[w++];
      o.myPosition[0] = locEdges[e].x;
      o.myPosition[1] = locEdges[e].y;
      o.myPosition[2] = locEdges[e].z;
      o.myNormal[0] = 0.0f;
      o.myNormal[1] = 1.0f;
      o.myNormal[2] = 0.0f;
      o.myColor = aColor;
      o.myU = locU[e];
      o.myV = v;
    }
    // The texture advances per pair and not per distance, so it stretches as the step grows. Each
    // piece starts again at 0.
    v += s.myTextureTiling;
  };
  // The loop stops short of the last particle, which is added on its own, so the ribbon reaches
  // its end point at any step.
  for (int i = aPiece.myFirst; i < aPiece.myLast; i += locStep)
    locPair(i);
  locPair(aPiece.myLast);
  KC_ASSERT(w == locCount);
  return w;
}

// Detail levels 0 to 3 give black, red, green and blue; a level outside the table, such as -1,
// gives white.
uint32_t SY3D_CableContainer::GetDebugColor(int aLevel)
{
  static const uint32_t locColors[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                       0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  return aLevel >= 0 && aLevel < (int)(sizeof(locColors) / sizeof(locColors[0])) ? locColors[aLevel] : 0xFFFFFFFF;
}

void SY3D_CableContainer::DrawPiece(const ZA3D_VerletWire& aWire, const Piece& aPiece, uint32_t aColor)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_View* locView = GetView();
  const int locStep = std::max((int)aWire.myVisibility, 0) + 1;
  const int locCount = GetPieceVertexCount(aPiece, locStep);
  if (!locRender || !locView || locCount == 0 || !myVertexShader)
    return;
  std::vector<SY3D_CableVertex> locVertices((size_t)locCount);
  BuildPieceVertices(aWire, aPiece, locView->myCamera.myMatrix.GetTranslation(), mySettings, aColor,
                     locVertices.data());
  int locStart = 0;
  if (!locRender->FillDynamicVertexBuffer(locVertices.data(), locCount, (int)sizeof(SY3D_CableVertex), &locStart))
    return;
  locRender->DrawDynamicVertexBuffer(PRIMITIVE_TRIANGLE_STRIP, locCount);
}

void SY3D_CableContainer::RenderWire(ZA3D_VerletWire* aWire)
{
  if (!aWire || aWire->myFadeAlpha < MIN_DRAWN_ALPHA)
    return;
  // White with the fade alpha in the top byte, so the alpha carries the fade and the colour adds
  // no tint.
  const uint32_t locColor = ((uint32_t)aWire->myFadeAlpha << 24) | 0xFFFFFF;
  mySettings.myTrackAlpha = (int)locColor;
  KR_Render* locRender = KR_Render::GetInstance();
  const int m = aWire->myMaterial;
  if (m != myCurrentMaterial)
  {
    // An index past the end of the list falls back to material 0, and with an empty list no
    // surface is set at all.
    myCurrentMaterial = m < myMaterials.Count() ? m : 0;
    if (locRender && myCurrentMaterial < myMaterials.Count())
      locRender->SetSurface(myMaterials[myCurrentMaterial], 0xFFFFFFFF, -1.0f, -1);
  }
  // Comes after the material so that the flat debug colour replaces it for this wire.
  if (mySettings.myDebugColors && locRender)
    locRender->SetSurface(nullptr, GetDebugColor(aWire->myVisibility), -1.0f, -1);
  Piece locPieces[2];
  const int locNumPieces = FindPieces(*aWire, locPieces);
  for (int i = 0; i < locNumPieces; ++i)
    DrawPiece(*aWire, locPieces[i], locColor);
}

// ---- Sparks -----------------------------------------------------------------------------------

bool SY3D_CableContainer::CreateSpark(const SY3D_CreateInstanceData& aRequest)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  return locWorld && locWorld->CreateDeathEffect(aRequest);
}

// Without an effect or a variant this quietly does nothing, so the callbacks below need no test of
// their own.
void SY3D_CableContainer::StartSpark(const KC_Vector3f& aPosition)
{
  if (!mySparkEffect)
    return;
  const SY3D_DeathEffectInfo* locVariant = mySparkEffect->PickVariant();
  if (!locVariant)
    return;
  SY3D_CreateInstanceData locRequest;
  locRequest.myMatrix.SetTranslation(aPosition);
  locRequest.myDeathInfo = locVariant;
  locRequest.myLifeTimeMode = SY3D_CreateInstanceData::LIFE_OPTIONAL;
  CreateSpark(locRequest);
}

void SY3D_CableContainer::OnWireBroken(ZA3D_VerletWire* aWire, int aParticleIndex)
{
  if (!aWire->myCanSpark)
    return;
  // Cleared at the first break, so later breaks of the same wire neither spark nor refill the
  // energy that ground contacts use up.
  aWire->myCanSpark = false;
  aWire->mySparkEnergy = 1.0f;
  StartSpark(aWire->myParticles[aParticleIndex].myPosition);
}

void SY3D_CableContainer::OnGroundContact(ZA3D_VerletWire* aWire, int aParticleIndex)
{
  const int r1 = KC_Rand();
  // The random number is scaled to 0..1 and compared with a tenth of the energy, so at full energy
  // about one contact in ten sparks. Once the energy is negative the test always returns.
  if (r1 * (1.0f / 32767.0f) > aWire->mySparkEnergy * 0.1f)
    return;
  // Each spark costs between 0 and 0.1 (32767 * 0.000003051851), 0.05 on average, so a broken wire
  // gives about twenty ground sparks before its energy runs out.
  aWire->mySparkEnergy -= KC_Rand() * 0.000003051851f;
  StartSpark(aWire->myParticles[aParticleIndex].myPosition);
}

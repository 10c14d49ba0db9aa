// The forests' passes, the effect reps attached to trees and the tree shadow
// pass; for the editor the tree shadow images, the ground colours and global
// shadows of the trees, and billboard images turned into DDS files.
#include "za3d_speedtreeforest.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "za3d_maskrenderer.h"
#include "zavo_speedtree.h"

#include <cmath>
#include <cstring>

namespace
{
  // "SpeedTreeRender" values.
  enum
  {
    // Render() treats RENDER_BILLBOARDS and RENDER_BILLBOARDS_ONLY alike: both draw the billboards
    // and none of the 3D parts. RENDER_NOTHING also ends RenderShadows() before it touches any
    // render state.
    RENDER_NOTHING = 0,
    RENDER_ALL = 1,
    RENDER_BRANCHES = 2,
    RENDER_FRONDS = 3,
    RENDER_LEAVES = 4,
    RENDER_BILLBOARDS = 5,
    RENDER_BILLBOARDS_ONLY = 6
  };
  // Draw counters of myDrawCallStats.
  enum
  {
    DRAW_BRANCHES = 0,
    DRAW_FRONDS = 1,
    DRAW_LEAVES = 2,
    DRAW_BILLBOARDS = 3,
    DRAW_SHADOWS = 6
  };
  // One dynamic fill of billboards: 4096 vertices of 28 bytes.
  constexpr int locBillboardFillVertices = 4096;

  float locClamp01(float aValue) { return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue); }

  // Both bits are needed: the 3D bit without the billboard bit draws nothing. A tree with both
  // goes through the 3D loop of Render() and, unless it carries ZA3D_TREEFLAG_NO_BILLBOARDS,
  // through the billboard fill as well.
  bool locDrawnIn3D(uint32_t aFlags)
  {
    return (aFlags & ZA3D_TREEFRAME_DRAW_BILLBOARD) && (aFlags & ZA3D_TREEFRAME_DRAW_3D);
  }
}

// ---- Passes ------------------------------------------------------------------------------

void ZA3D_SpeedTree::RenderForests()
{
  for (int i = 0; i < myForests.Count(); ++i)
    myForests[i]->Render();
}

// Draws one forest in two stages: first all billboards, gathered into large fills, then tree by
// tree the fronds, leaves and branches. Which stages run depends on ourRender, and which trees
// take part on the frame flags in myTreeFlags, which must already be set for this frame and run
// parallel to myTrees.
void ZA3D_SpeedTreeForest::Render()
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  const int locMode = ZA3D_SpeedTree::ourRender;
  if (!myVisible || !locTrees || locMode == RENDER_NOTHING)
    return;
  const bool locReflection = locTrees->myRenderingReflection;
  // Billboards: the visible trees that keep billboards, in fills of 4096
  // vertices (1024 billboards); a type's instances follow each other, so the
  // textures change only between types.
  if (locMode == RENDER_ALL || locMode == RENDER_BILLBOARDS || locMode == RENDER_BILLBOARDS_ONLY)
  {
    // Drawn per type with its own side images (its top images in the
    // top-down mode), or with the composite map when it has none.
    static ZA3D_SpeedTreeBillboardVertex locFill[locBillboardFillVertices];
    // Static, so the buffer stays off the stack and is shared by all forests. Its contents matter
    // only between a fill and its flush, and two calls must not run at the same time.
    const bool locTopDown = locTrees->myTopDownMode;
    int locFilled = 0;
    KR_SurfaceInstance* locFillSurface = nullptr;
    // Draws what has been gathered with the surface it was gathered for, then empties the fill. An
    // empty fill is neither drawn nor counted, so the closing call is harmless when no tree had a
    // billboard. The last argument tells DrawBillboards whether the type's own images are in use
    // rather than the forest's composite map.
    auto locFlush = [&]() {
      if (locFilled == 0)
        return;
      locTrees->DrawBillboards(locFill, locFilled, locFillSurface, locFillSurface != mySurface);
      locTrees->CountDraw(DRAW_BILLBOARDS);
      locFilled = 0;
    };
    for (int i = 0; i < myTrees.Count(); ++i)
    {
      ZA3D_SpeedTreeObject* t = myTrees[i];
      if (!t || !(myTreeFlags[i] & ZA3D_TREEFRAME_DRAW_BILLBOARD) || (t->myFlags & ZA3D_TREEFLAG_NO_BILLBOARDS))
        continue;
      ZA3D_SpeedTreeTemplateData& d = *t->GetTemplateData();
      KR_SurfaceInstance* locOwn = locTopDown ? d.myBillboardTopSurface : d.myBillboardSurface;
      KR_SurfaceInstance* locSurface = locOwn ? locOwn : mySurface;
      // A tree has up to two billboards; FillBillboardVertices returns false for one that is not
      // to be drawn, and that one takes no room in the fill.
      for (int b = 0; b < 2; ++b)
      {
        ZA3D_SpeedTreeBillboardVertex locVertices[4];
        if (!d.FillBillboardVertices(t, locVertices, b))
          continue;
        // A billboard is never split over two fills: with 4092 vertices there is room for one
        // more, with 4096 the fill is drawn first. A change of surface also draws it, since one
        // draw can use only one surface.
        if (locFilled + 4 > locBillboardFillVertices || (locFilled > 0 && locSurface != locFillSurface))
          locFlush();
        // This must come after the flush, because locFlush reads locFillSurface by reference and
        // would otherwise draw the old vertices with the new tree's surface.
        locFillSurface = locSurface;
        memcpy(locFill + locFilled, locVertices, sizeof(locVertices));
        locFilled += 4;
      }
    }
    locFlush();
  }
  // The reflection shows trees as billboards only, so the 3D parts are left out whatever the mode.
  if (locReflection)
    return;
  for (int i = 0; i < myTrees.Count(); ++i)
  {
    ZA3D_SpeedTreeObject* t = myTrees[i];
    if (!t || !locDrawnIn3D(myTreeFlags[i]))
      continue;
    ZA3D_SpeedTreeTemplateData& d = *t->GetTemplateData();
    ZA3D_SpeedTree::LightRecord locSun = locTrees->GetSunRecord();
    // Each part sets its own ambient constant and lights before it draws. Both live in members
    // shared by all draws, so a part that left them out would be lit with the values of the part
    // before it.
    if (locMode == RENDER_ALL || locMode == RENDER_FRONDS)
    {
      locTrees->SetAmbientConstant(1.0f);
      locTrees->SetupSunLitVertexShader(locSun);
      d.RenderFronds(t, mySurface);
    }
    if (locMode == RENDER_ALL || locMode == RENDER_LEAVES)
    {
      locTrees->SetAmbientConstant(ZA3D_SpeedTree::ourLeafBranchAmbienceFactor);
      locTrees->SetupLitVertexShader(locSun, nullptr, nullptr);
      d.RenderLeaves(t);
    }
    if (locMode == RENDER_ALL || locMode == RENDER_BRANCHES)
    {
      locTrees->SetAmbientConstant(1.0f);
      locTrees->SetupLitVertexShader(locSun, nullptr, nullptr);
      d.RenderBranches(t);
    }
  }
}

// ---- Tree shadows ----------------------------------------------------------------------------

namespace
{
  // Blend factors and colour-write masks of the shadow passes.
  enum
  {
    // The values are those of Direct3D 9: D3DBLEND_ZERO, D3DBLEND_ONE and D3DBLEND_INVSRCCOLOR,
    // and for the write masks red 1, green 2 and blue 4, together 7, with alpha 8.
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_INVERSE_SOURCE_COLOUR = 4,
    WRITE_RGB = 7,
    WRITE_ALPHA = 8
  };

  // The forest's shadow program: the type's geometry in stream 0, the
  // tree's placement (position, scale) in stream 1, drawn in the shadow
  // colour with the texture's coverage.
  const char* const locShadowSource =
    "HLSL (vs_2_0, main)\n"
    "float4x4 myWorldToCamera : register(c0);\n"
    "float4x4 myProjection : register(c4);\n"
    "float4 myShadowColour : register(c8);\n"
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myPlacement : TEXCOORD2;\n"
    "};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oD0 : COLOR0;\n\tfloat2 oT0 : TEXCOORD0;\n};\n"
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 w = float4(vsin.myPos * vsin.myPlacement.w + vsin.myPlacement.xyz, 1);\n"
    "\tvsout.oPos = mul(mul(w, myWorldToCamera), myProjection);\n"
    "\tvsout.oD0 = myShadowColour;\n"
    "\tvsout.oT0 = vsin.myUV;\n"
    "\treturn vsout;\n"
    "}\n";
  // The rows must agree with VSINPUT in the program above: position and texture coordinates come
  // from stream 0, the placement from stream 1 as TEXCOORD2. The row with stream 255 ends the
  // list.
  const KR_VertexElementEntry locShadowElements[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                                     {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                                     {1, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 2},
                                                     {255, 0, 0, 0}};

  // A corner of the full-screen quads: pre-transformed position and colour.
  struct FullscreenVertex
  {
    float x, y, z, myRhw;
    uint32_t myColor;
  };
  // The struct's size is handed to PreparePrimitives as the vertex stride, so it has to match the
  // XYZRHW and DIFFUSE format exactly: four floats are 16 bytes, the colour 4 more.
  static_assert(sizeof(FullscreenVertex) == 20, "XYZRHW and one colour");
}

// Makes the program at the first call and keeps it in myShadowCustomShader. A failure is
// remembered too, so the error is logged once per forest and not every frame; from then on the
// call returns null. Callers must be ready for null and must not delete the result, which the
// forest keeps.
KR_CustomShader* ZA3D_SpeedTreeForest::GetShadowShader()
{
  if (myShadowCustomShader || myShadowShaderFailed)
    return myShadowCustomShader;
  KR_CustomShader* locShader = KR_Render::GetInstance() ? KR_CustomShader::Create() : nullptr;
  if (!locShader || !locShader->Init("TreeShadowShaderHLSL", locShadowSource, locShadowElements, 0, false))
  {
    KC_ERROR("TECHTEAM: Forest %s: the tree shadow program could not be made; its shadows are not drawn",
             myName.GetString());
    delete locShader;
    myShadowShaderFailed = true;
    return nullptr;
  }
  myShadowCustomShader = locShader;
  return locShader;
}

// Sets the states for the shadow draws, goes through the forests, and puts the states back.
// ApplyRenderStates is given only the groups that were changed, so a group altered here must also
// be reset at the end. During the reflection the forest loop is skipped, but the states and the
// full-screen pass still run.
void ZA3D_SpeedTree::RenderShadows()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (ourRender == RENDER_NOTHING || !locRender)
    return;
  locRender->BeginPerfEvent(0xFFFFFFFFu, "Speedtree Render Shadows");
  // Non-additive shadows only mark their pixels in the alpha, which the
  // full-screen pass turns into darkness; additive ones darken the colour
  // directly (destination times one minus the shadow colour).
  KR_RenderStates locStates;
  if (myNonAdditiveShadows)
  {
    locStates.myColorWriteMask = WRITE_ALPHA;
    locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_COLORWRITE);
  }
  else
  {
    locStates.myBlending = true;
    locStates.mySourceBlend = BLEND_ZERO;
    locStates.myDestinationBlend = BLEND_INVERSE_SOURCE_COLOUR;
    locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_BLEND);
  }
  locStates.myDepthBias = ourShadowZBias;
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_DEPTH);
  // The tree types build their shadow batches only for trees kept in world
  // cells; with every tree in the manager's one cell there are none, so a
  // forest binds its program and its two streams and draws nothing.
  for (int f = 0; f < myForests.Count() && !myRenderingReflection; ++f)
  {
    ZA3D_SpeedTreeForest* locForest = myForests[f];
    KR_CustomShader* locShader = locForest && locForest->myVisible ? locForest->GetShadowShader() : nullptr;
    if (!locShader)
      continue;
    locShader->Activate();
    locShader->Deactivate();
  }
  if (myNonAdditiveShadows)
  {
    RenderFullscreenShadowPass();
    // A new state object, so that only the write mask differs from the defaults. After the shadows
    // the colour is written again and the alpha stays masked off.
    KR_RenderStates locWrites;
    locWrites.myColorWriteMask = WRITE_RGB;
    locRender->ApplyRenderStates(locWrites, KR_RenderStates::GROUP_COLORWRITE);
  }
  // The depth bias back to none, and the surfaces' own blending again.
  locRender->ApplyRenderStates(KR_RenderStates(), KR_RenderStates::GROUP_DEPTH | KR_RenderStates::GROUP_BLEND);
  locRender->EndPerfEvent();
}

// Draws two quads over the whole viewport with the ShadowPass2 pass of the speedtree surface. The
// vertex shader variant and the surface are made at first use and kept. It returns without drawing
// when the renderer, the shader or the pass is missing, in each case before any shared state has
// been changed.
void ZA3D_SpeedTree::RenderFullscreenShadowPass()
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_VertexShader* locDefault = KR_VertexShader::GetDefaultShader();
  if (!locRender || !locDefault)
    return;
  if (!myFullscreenShadowVertexShader)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE;
    myFullscreenShadowVertexShader = locDefault->CreateVariant(locSetup);
    if (!myFullscreenShadowVertexShader)
    {
      KC_ERROR("TECHTEAM: No vertex shader for the full-screen tree shadow pass");
      return;
    }
  }
  // The pass index is looked up only when the surface is first fetched, so mySurface and
  // myShadowPass2Index belong together: code that replaces one must renew the other. An index
  // below zero means there is no such pass and ends the call.
  if (!mySurface)
  {
    KR_SurfaceTextureList locLists[3];
    for (KR_SurfaceTextureList& locList : locLists)
      locList.SetTextureName("surfaces/dummy");
    mySurface = KR_Surface::GetInstanceByName("surfaces/game/speedtree.sur", 3, locLists);
    myShadowPass2Index = mySurface && mySurface->mySurface ? mySurface->mySurface->GetPassIndex("ShadowPass2") : -1;
    if (myShadowPass2Index < 0)
      KC_ERROR("TECHTEAM: surfaces/game/speedtree.sur has no pass ShadowPass2; no full-screen tree shadows");
  }
  if (myShadowPass2Index < 0)
    return;
  // The corners of the viewport, moved by half a pixel so that texels and
  // pixels meet.
  const KR_View* locView = KR_View::ourCurrentView;
  const KR_RenderSettings& locSettings = locRender->GetSettings();
  float x0 = 0.0f, y0 = 0.0f, x1 = float(locSettings.myWidth), y1 = float(locSettings.myHeight);
  // Without a current view, or with an empty viewport, the quad covers the full size from the
  // render settings. A viewport of 800 by 600 at the origin gives corners from -0.5 to 799.5 and
  // from -0.5 to 599.5.
  if (locView && locView->myCamera.myViewportWidth > 0 && locView->myCamera.myViewportHeight > 0)
  {
    x0 = float(locView->myCamera.myViewportX);
    y0 = float(locView->myCamera.myViewportY);
    x1 = x0 + float(locView->myCamera.myViewportWidth);
    y1 = y0 + float(locView->myCamera.myViewportHeight);
  }
  x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
  const uint32_t c = 0xFFFFFFFFu;
  // Two triangles as a plain list, with the corners already in screen space. The depth of 0.5 has
  // no effect, as the depth test and depth writes are off for both draws.
  const FullscreenVertex locQuad[6] = {{x0, y0, 0.5f, 1.0f, c}, {x1, y0, 0.5f, 1.0f, c}, {x0, y1, 0.5f, 1.0f, c},
                                       {x1, y0, 0.5f, 1.0f, c}, {x1, y1, 0.5f, 1.0f, c}, {x0, y1, 0.5f, 1.0f, c}};
  // The pass changes the shared shader state; the callers' comes back.
  const KC_Matrix44* locTransform = KR_VertexShader::ourCurrentTransform;
  const KC_Matrix44* locProjection = KR_VertexShader::ourCurrentProjection;
  const KR_LightSetup* locLighting = KR_VertexShader::ourCurrentLightSetup;
  const int locBones = KR_VertexShader::ourNumBones;
  locDefault->SelectVariant(myFullscreenShadowVertexShader);
  // The vertices need no transform, so the current one is cleared before Prepare. The pointers and
  // the bone count saved above are put back at the end, or the next draw would run without its
  // matrix.
  KR_VertexShader::ourCurrentTransform = nullptr;
  KR_VertexShader::ourNumBones = 0;
  locDefault->Prepare(nullptr);
  locRender->SelectTexture(nullptr, 0);
  locRender->SetSurface(mySurface, 0xFFFFFFFFu, -1.0f, -1);
  locRender->SetSurface(mySurface, 0xFFFFFFFFu, -1.0f, myShadowPass2Index);
  // First the colour, darkened by the alpha the shadows left ...
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  locStates.myDepthWrite = false;
  locStates.myColorWriteMask = WRITE_RGB;
  // Applied after SetSurface, so that these values hold over any the surface has set.
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_CULL | KR_RenderStates::GROUP_DEPTH |
                                              KR_RenderStates::GROUP_COLORWRITE);
  if (locRender->PreparePrimitives(KR_DRAWTYPES_TRIANGLELIST, 6, int(sizeof(FullscreenVertex)), locQuad))
    locRender->DrawPreparedPrimitives();
  // ... then the alpha written back over the whole view.
  locStates.myColorWriteMask = WRITE_ALPHA;
  // One times source plus zero times destination replaces the alpha outright, so the marks the
  // shadows left do not stay in the target after this pass.
  locStates.myBlending = true;
  locStates.mySourceBlend = BLEND_ONE;
  locStates.myDestinationBlend = BLEND_ZERO;
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_COLORWRITE | KR_RenderStates::GROUP_BLEND);
  if (locRender->PreparePrimitives(KR_DRAWTYPES_TRIANGLELIST, 6, int(sizeof(FullscreenVertex)), locQuad))
    locRender->DrawPreparedPrimitives();
  locRender->SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, -1);
  // Only the culling goes back here. The write mask, depth and blend groups are reset by
  // RenderShadows() after this call, so another caller would have to do the same.
  locRender->ApplyRenderStates(KR_RenderStates(), KR_RenderStates::GROUP_CULL);
  KR_VertexShader::ourCurrentTransform = locTransform;
  KR_VertexShader::ourCurrentProjection = locProjection;
  KR_VertexShader::ourCurrentLightSetup = locLighting;
  KR_VertexShader::ourNumBones = locBones;
}

// Draws the effect reps of the trees in myTreesWithEffectReps. A tree takes part only if its type
// still has a parent forest and that forest's frame flags mark it as drawn; the billboard bit
// serves as the sign of visibility here, even for trees shown in 3D.
void ZA3D_SpeedTree::RenderEffectReps(uint32_t anAlpha, uint32_t someFlags)
{
  if (myRenderingReflection)
    return;
  for (int i = 0; i < myTreesWithEffectReps.Count(); ++i)
  {
    ZA3D_SpeedTreeObject* t = myTreesWithEffectReps[i];
    ZA3D_ISpeedTreeForest* locForest = t && t->myEffectReps && t->GetTemplateData()
                                         ? t->GetTemplateData()->myParentForest
                                         : nullptr;
    const uint32_t* locFlags = locForest ? locForest->GetTreeFrameFlags(t->myForestIndex) : nullptr;
    if (!locFlags || !(*locFlags & ZA3D_TREEFRAME_DRAW_BILLBOARD))
      continue;
    for (SY3D_Rep* locRep : t->myEffectReps->myReps)
    {
      if (!locRep || !(locRep->myFlags & SY3D_Rep::FLAG_SHOWN) || !locRep->myMainObject)
        continue;
      // The colour is overwritten on the rep's main object and not put back, so it keeps this
      // value after the pass. Update comes before Render so that the object is drawn in its state
      // for this frame.
      locRep->myMainObject->myColor = anAlpha;
      locRep->myMainObject->Update(int(someFlags));
      locRep->myMainObject->Render(int(someFlags));
    }
  }
}

void ZA3D_SpeedTree::SetAlphaReference(float aFade, float aBase)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // Fading raises the alpha reference from aBase to 255, so fewer and fewer texels pass. With a
  // base of 84 a fade of 1 gives 84, a fade of 0.5 gives 84 + 0.5 * 171 = 169.5, cut to 169, and a
  // fade of 0 gives 255.
  const int locReference = int(aBase + (1.0f - aFade) * (255.0f - aBase));
  if (locRender)
    locRender->SetAlphaReference(locReference);
}

// ---- Billboard constants ----------------------------------------------------------------------

void ZA3D_SpeedTree::GetBillboardConstants(const KC_Matrix44& aWorldToCamera, bool aTypeImagesFlag,
                                           KC_Vector4f someSlots[6])
{
  // The constants are built in the shared slots 1 to 6 and then copied out, slot 1 to index 0 and
  // slot 6 to index 5. The call therefore overwrites whatever ambient, sun or shadow colour was
  // set before it.
  SetOverbrightConstant();
  SetAmbientConstant(ourBBAmbienceFactor);
  SetSunColourConstant();
  SetSunDirectionConstant(aWorldToCamera);
  // Slot 5: the backlight, premultiplied; none seen from above.
  const KC_Vector3f locBack = myBacklightColour * myBacklightStrength;
  if (myTopDownMode)
    SetShaderConstant(5, 0.0f, 0.0f, 0.0f, 0.0f);
  else
    SetShaderConstant(5, locBack.x, locBack.y, locBack.z, myBacklightStrength);
  // Slot 6: the eight-view strip's column width, the view the camera's yaw
  // falls in and the weight of that view against the next one; a single
  // view (the whole image) without the strip. The camera looks along the
  // third column of its world-to-camera matrix.
  SetShaderConstant(6, 1.0f, 0.0f, 1.0f, 0.0f);
  // All three conditions are needed for the strip. Otherwise slot 6 keeps the values set just
  // above: width 1, start 0 and full weight, which selects the whole image.
  if (myHighQualityShaders && !myTopDownMode && aTypeImagesFlag)
  {
    const KC_Matrix44& v = aWorldToCamera;
    // atan2 gives -180 to 180 degrees; GetBillboardBlend wraps the negative half itself. The 0.125
    // below is one of eight equal columns.
    const float locYaw = std::atan2(v(0, 2), v(2, 2)) * 180.0f / 3.14159265f;
    float locBase = 0.0f, locBlend = 1.0f;
    GetBillboardBlend(locYaw, locBase, locBlend);
    SetShaderConstant(6, 0.125f, locBase, locBlend, 0.0f);
  }
  for (int i = 0; i < 6; ++i)
    someSlots[i] = myConstantSlots[i + 1];
}

// ---- Tree lighting constants ------------------------------------------------------------

void ZA3D_SpeedTree::SetShaderConstant(int aSlot, float x, float y, float z, float w)
{
  // A slot outside the range is ignored without an error, and GetShaderConstant answers such a
  // slot with zeros, so a wrong index shows only as missing light.
  if (aSlot >= 0 && aSlot < NUM_CONSTANT_SLOTS)
    myConstantSlots[aSlot] = KC_Vector4f(x, y, z, w);
}

KC_Vector4f ZA3D_SpeedTree::GetShaderConstant(int aSlot) const
{
  return aSlot >= 0 && aSlot < NUM_CONSTANT_SLOTS ? myConstantSlots[aSlot] : KC_Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

void ZA3D_SpeedTree::SetAmbientConstant(float aFactor)
{
  const KC_Vector3f& a = myAmbientColour;
  // A factor of exactly 1 passes the ambient colour on unclamped, so parts above 1 survive. Any
  // other factor scales and clamps to 0 to 1: an ambient red of 0.8 with factor 1.5 becomes 1.0,
  // not 1.2. SetShadowColourConstant writes the same slot, so the later of the two calls wins.
  if (aFactor == 1.0f)
    SetShaderConstant(1, a.x, a.y, a.z, 1.0f);
  else
    SetShaderConstant(1, locClamp01(a.x * aFactor), locClamp01(a.y * aFactor), locClamp01(a.z * aFactor),
                      locClamp01(aFactor));
}

void ZA3D_SpeedTree::SetShadowColourConstant()
{
  SetShaderConstant(1, myShadowColour.x, myShadowColour.y, myShadowColour.z, 1.0f);
}

void ZA3D_SpeedTree::SetOverbrightConstant()
{
  SetShaderConstant(2, myOverbright, myOverbright, myOverbright, myOverbright);
}

void ZA3D_SpeedTree::SetSunColourConstant()
{
  SetShaderConstant(3, mySunColour.x, mySunColour.y, mySunColour.z, 1.0f);
}

void ZA3D_SpeedTree::SetSunDirectionConstant(const KC_Matrix44& v)
{
  // The sun's direction turned into the camera's frame.
  const KC_Vector3f& s = mySunDirection;
  // A row vector times the upper 3 x 3 part of the matrix. The translation row is left out and w
  // is 0, because a direction must not move with the camera.
  SetShaderConstant(4, s.x * v(0, 0) + s.y * v(1, 0) + s.z * v(2, 0), s.x * v(0, 1) + s.y * v(1, 1) + s.z * v(2, 1),
                    s.x * v(0, 2) + s.y * v(1, 2) + s.z * v(2, 2), 0.0f);
}

// ---- The lights of a tree draw ---------------------------------------------------------

ZA3D_SpeedTree::LightRecord ZA3D_SpeedTree::GetSunRecord() const
{
  return LightRecord{mySunDirection, mySunColour, myOverbright};
}

// Fills myDrawLights for the next tree draw, with the sun first. Of aSun only the direction
// counts, since its colour and overbright are replaced by the manager's own values.
void ZA3D_SpeedTree::SetupLitVertexShader(const LightRecord& aSun, const LightRecord* aLight2,
                                          const LightRecord* aLight3)
{
  myDrawLights[0] = aSun;
  myDrawLights[0].myOverbright = myOverbright;
  myDrawLights[0].myColour = mySunColour;
  int n = 1;
  // A null light is skipped and the next one closes the gap: with only aLight3 given, it lands at
  // index 1 and the count is 2.
  for (const LightRecord* locExtra : {aLight2, aLight3})
    if (locExtra)
      myDrawLights[n++] = *locExtra;
  myDrawLightCount = n;
  // The mode follows from the number of lights alone: one light gives 1 + 0 = 1, two give 3 + 1 =
  // 4, three give 6 + 2 = 8.
  myDrawLightMode = n * (n + 1) / 2 + n - 1;
}

// Lights the draw from straight above with no overbright, in place of the sun's real direction.
// aSun is changed only for the inner call and is the caller's old record again on return, so
// Render() can use it for the leaves and branches afterwards.
void ZA3D_SpeedTree::SetupSunLitVertexShader(LightRecord& aSun)
{
  const LightRecord locSaved = aSun;
  aSun.myDirection = KC_Vector3f(0.0f, -1.0f, 0.0f);
  aSun.myOverbright = 0.0f;
  SetupLitVertexShader(aSun, nullptr, nullptr);
  // SetupLitVertexShader puts the manager's overbright back into the first light, so the zero has
  // to be written again after the call.
  myDrawLights[0].myOverbright = 0.0f;
  aSun = locSaved;
}

// ---- Eight-direction angles ----------------------------------------------------------------

namespace
{
  // Brings an angle into 0 up to but not including 360. The order of the loops matters: a tiny
  // negative angle plus 360 can round to exactly 360, which the second loop then turns into 0.
  float locWrapDegrees(float anAngle)
  {
    while (anAngle < 0.0f)
      anAngle += 360.0f;
    while (anAngle >= 360.0f)
      anAngle -= 360.0f;
    return anAngle;
  }

  // Expects a wrapped angle and gives the step 0 to 7, each 45 degrees wide and rounded down: 100
  // degrees gives 2.22, so step 2.
  int locStep(float anAngle) { return int(anAngle / 360.0f * 8.0f); }
}

// aBase is the left edge of the view's column in the strip, aBlend that view's weight, falling
// from 1 at the start of the step towards 0 at its end. For 100 degrees the base is 0.25 and the
// weight (0.375 - 0.2778) * 8 = 0.78.
void ZA3D_SpeedTree::GetBillboardBlend(float anAngle, float& aBase, float& aBlend)
{
  const float a = locWrapDegrees(anAngle);
  aBase = float(locStep(a)) * 0.125f;
  aBlend = (aBase + 0.125f - a / 360.0f) * 8.0f;
}

// Counts the columns from the right edge: 0 degrees gives 1.0, 100 degrees gives 0.75, and the
// last step gives 0.125, so the result is never 0.
float ZA3D_SpeedTree::GetBillboardColumn(float anAngle)
{
  return 1.0f - float(locStep(locWrapDegrees(anAngle))) * 0.125f;
}

// Rounds down to a multiple of 45 degrees, not to the nearest: 100 gives 90, and so does 134.
float ZA3D_SpeedTree::SnapHeading(float anAngle)
{
  return float(locStep(locWrapDegrees(anAngle))) * 0.125f * 360.0f;
}

// The larger side decides, and each limit belongs to the next size up: 7.9 gives 32, 8 gives 64,
// 16 gives 128 and 50 gives 256.
int ZA3D_SpeedTree::GetBillboardTextureSize(float aHeight, float aWidth)
{
  const float m = aHeight > aWidth ? aHeight : aWidth;
  const int s = m < 8.0f ? 32 : (m < 16.0f ? 64 : (m < 50.0f ? 128 : 256));
  KC_ASSERT_TEXT(s >= 32 && s <= 512, "rtSize >= 32 && rtSize <= 512");
  return s;
}

// ---- Editor images -------------------------------------------------------------------------

namespace
{
  // True when a path has a ".." part (it could leave the folder it names).
  bool locClimbsOut(const char* aPath)
  {
    // Goes through the parts between slashes of either kind. Only a part of exactly two dots
    // counts, so "maps/../x" is caught while "a..b" and "..." pass.
    for (const char* p = aPath; *p;)
    {
      const char* locEnd = p;
      while (*locEnd && *locEnd != '/' && *locEnd != '\\')
        ++locEnd;
      if (locEnd - p == 2 && p[0] == '.' && p[1] == '.')
        return true;
      p = *locEnd ? locEnd + 1 : locEnd;
    }
    return false;
  }
}

// Gives "maps/a/treeshadows/" for both "maps/a" and "maps/a/". A null or empty folder gives an
// empty string, which RenderTreeShadowImages takes as a reason to refuse.
KC_String ZA3D_SpeedTree::GetTreeShadowFolder(const char* aFolder)
{
  KC_String locFolder;
  if (!aFolder || !aFolder[0])
    return locFolder;
  locFolder = aFolder;
  const char locLast = aFolder[strlen(aFolder) - 1];
  if (locLast != '/' && locLast != '\\')
    locFolder += "/";
  locFolder += "treeshadows/";
  return locFolder;
}

bool ZA3D_SpeedTree::RenderTreeShadowImages(const char* aFolder)
{
  // The folder is emptied: it must be the map's own, never the root.
  const KC_String locTarget = GetTreeShadowFolder(aFolder);
  // The empty test must stay first: it covers a null aFolder, which strcmp and locClimbsOut could
  // not take.
  if (locTarget.IsEmpty() || strcmp(aFolder, "/") == 0 || strcmp(aFolder, "\\") == 0 || locClimbsOut(aFolder))
  {
    KC_ERROR("ZA3D_SpeedTree::RenderTreeShadowImages(\"%s\"): refused, the tree shadows go into a map folder",
             aFolder ? aFolder : "");
    return false;
  }
  const KC_Vector3f locSun =
      ClampSunDirection(KC_Vector3f(-mySunDirection.x, -mySunDirection.y, -mySunDirection.z));
  // Deleting the folder first clears out images of tree types that are no longer on the map.
  // Anything else kept in it is lost as well.
  if (KF_File::IsDirectory(locTarget))
    KF_File::DeleteDirectory(locTarget);
  KF_File::CreatePath(locTarget);
  // The editor mode holds for the whole loop, and FillShared is called after each change of it. An
  // early return added below would have to undo both.
  ourEditorRenderMode = 1;
  FillShared();
  for (int f = 0; f < myForests.Count(); ++f)
  {
    ZA3D_SpeedTreeForest& locForest = *myForests[f];
    for (int i = 0; i < locForest.myTrees.Count(); ++i)
    {
      ZA3D_SpeedTreeObject* t = locForest.myTrees[i];
      if (!t || t->myInstanceFlag || !(t->myFlags & ZAVO_SpeedTree::TreeFlag::SHADOW_RENDERED))
        continue;
      ZA3D_SpeedTreeTemplateData& d = *t->GetTemplateData();
      const char* locName = d.myFilename;
      const char* locSlash = strrchr(locName, '/');
      const char* locBack = strrchr(locName, '\\');
      // Takes the name after the last slash of either kind and drops four characters, a dot and a
      // three-letter extension: "trees/oak.spt" becomes "treeshadow_oak.tga". A name of four
      // characters or fewer leaves nothing between the prefix and ".tga".
      const char* locBase = locSlash > locBack ? locSlash + 1 : (locBack ? locBack + 1 : locName);
      const int locLength = int(strlen(locBase)) - 4;
      KC_String locFile(locTarget);
      locFile += "treeshadow_";
      locFile += KC_String(locBase, locLength > 0 ? locLength : 0);
      locFile += ".tga";
      d.RenderLoadTimeShadow(locSun, locFile);
      d.myRenderedShadowTexture = locFile;
    }
  }
  ourEditorRenderMode = 0;
  FillShared();
  return true;
}

namespace
{
  constexpr float locCanopyMinHeight = 7.5f;

  bool locCollect(ZA3D_SpeedTree& aTrees, ZA3D_MaskRenderer& aMask, float aMinHeight, float& aTallest)
  {
    bool locAny = false;
    for (int f = 0; f < aTrees.myForests.Count(); ++f)
    {
      ZA3D_SpeedTreeForest& locForest = *aTrees.myForests[f];
      if (!locForest.myVisible)
        continue;
      for (int i = 0; i < locForest.myTrees.Count(); ++i)
      {
        ZA3D_SpeedTreeObject* t = locForest.myTrees[i];
        // The limit itself is excluded, so with 7.5 a tree of exactly that height casts no canopy
        // shadow. It still receives shadow values of its own, because locShadeTree has no height
        // limit.
        if (!t || t->IsParked() || t->GetHeight(true) <= aMinHeight)
          continue;
        aMask.AddTree(t);
        aTallest = t->GetHeight(true) > aTallest ? t->GetHeight(true) : aTallest;
        locAny = true;
      }
    }
    return locAny;
  }

  // Terrain and canopy shadow towards the light from one start height.
  float locGlobalShadow(const SYCO_Map& aMap, const KC_Image& aCanopy, const ZA3D_SpeedTreeObject& aTree,
                        const KC_Vector3f& aLight, const KC_Vector3f& aSide, float aStart)
  {
    KC_Vector3f p;
    aTree.GetPosition(p, false);
    const float locHeight = aTree.GetHeight(true), locWidth = aTree.GetWidth(true);
    const SYCO_Map::SizeF locWorld = aMap.GetWorldSize();
    int locTerrainHits = 0;
    for (int k = 1; k <= 4; ++k)
    {
      // Four rays start in steps of a sixteenth of the tree's height above aStart. For a tree 16
      // high and a start of 0.5 they begin 1.5, 2.5, 3.5 and 4.5 above its position; each one that
      // meets the ground within 500 light vectors adds a quarter.
      const KC_Vector3f s(p.x, p.y + aStart + float(k) * locHeight / 16.0f, p.z);
      const KC_Vector3f e(s.x + 500.0f * aLight.x, s.y + 500.0f * aLight.y, s.z + 500.0f * aLight.z);
      KC_Vector3f locHit;
      if (aMap.IntersectGround(s, e, locHit, false))
        ++locTerrainHits;
    }
    const float t = float(locTerrainHits) * 0.25f;
    int locCanopyHits = 0;
    // The canopy is searched in steps of 3 light vectors, with more steps for taller trees: a
    // height of 10 gives 30 steps, and anything below about 5.7 gets the minimum of 16.
    const int locSteps = int(3.0f * locHeight) > 16 ? int(3.0f * locHeight) : 16;
    for (int o = 0; o < 2; ++o)
    {
      const float locOffset = o == 0 ? -0.4f * locWidth : 0.0f;
      for (int k = 1; k <= 4; ++k)
      {
        // The search starts one and a half tree widths towards the light, so that with slanting
        // light the tree's own crown in the canopy image is left behind.
        KC_Vector3f m(p.x + aSide.x * locOffset + aLight.x * 1.5f * locWidth,
                      p.y + aStart + float(k) * locHeight / 16.0f + aLight.y * 1.5f * locWidth,
                      p.z + aSide.z * locOffset + aLight.z * 1.5f * locWidth);
        for (int step = 0; step < locSteps; ++step)
        {
          // Canopy pixels are bytes, so nothing can lie above 255 and the line may end there. The
          // range tests must come before the casts below, since a negative value cannot be turned
          // into an unsigned index; they also keep a world of zero size from being divided by.
          if (m.y > 255.0f || m.x < 0.0f || m.z < 0.0f || m.x >= locWorld.x || m.z >= locWorld.z)
            break;
          const unsigned cx = unsigned(m.x / locWorld.x * float(aCanopy.GetWidth()));
          const unsigned cz = unsigned(m.z / locWorld.z * float(aCanopy.GetHeight()));
          if (cx < aCanopy.GetWidth() && cz < aCanopy.GetHeight() && float(*aCanopy.GetPixel(cx, cz)) > m.y)
          {
            ++locCanopyHits;
            break;
          }
          m = KC_Vector3f(m.x + aLight.x * 3.0f, m.y + aLight.y * 3.0f, m.z + aLight.z * 3.0f);
        }
      }
    }
    const float c = float(locCanopyHits) / 12.0f;
    // The stronger of the two shadows counts; they are not added, so a tree behind both a hill and
    // a crown is not darkened twice.
    return t > c ? t : c;
  }

  // Towards the map's first light (straight up without one), and
  // the level direction across it.
  void locLightFrame(const SYCO_Map& aMap, KC_Vector3f& aLight, KC_Vector3f& aSide)
  {
    KC_Vector3f L(0.0f, 1.0f, 0.0f);
    // The map stores the direction in which the light travels; the marches go the other way, hence
    // the signs.
    if (const SYCO_Map::Light* locLight = aMap.GetLight(0))
      L = KC_Vector3f(-locLight->myDirection.x, -locLight->myDirection.y, -locLight->myDirection.z);
    KC_Vector3f h(L.x, 0.0f, L.z);
    const float locH = std::sqrt(h.x * h.x + h.z * h.z);
    // A light straight overhead has no level part to normalise, so a fixed direction stands in. A
    // light vector of (0.6, 0.8, 0) gives h = (1, 0, 0) and the side (0, 0, 1).
    h = locH > 0.0f ? KC_Vector3f(h.x / locH, 0.0f, h.z / locH) : KC_Vector3f(0.0f, 0.0f, 1.0f);
    aLight = L;
    aSide = KC_Vector3f(-h.z, 0.0f, h.x);
  }

  // For one tree: its ground colour from the ground texture under it,
  // and on the map its two global shadow values (ground and top).
  void locShadeTree(ZA3D_SpeedTreeObject& aTree, const SYCO_Map& aMap, const KC_Image& aGround,
                    const KC_Image& aCanopy, const KC_Vector3f& aLight, const KC_Vector3f& aSide)
  {
    const SYCO_Map::SizeF locWorld = aMap.GetWorldSize();
    KC_Vector3f p;
    aTree.GetPosition(p, false);
    const float u = locWorld.x > 0.0f ? p.x / locWorld.x : 0.0f, v = locWorld.z > 0.0f ? p.z / locWorld.z : 0.0f;
    KC_ImageColor c;
    aGround.GetPixelAtUV(u, v, c, false);
    // The loaded 32-bit image keeps its bytes in the order of the file
    // (blue, green, red): byte 0 goes to bits 16 to 23.
    const uint8_t* locBytes = reinterpret_cast<const uint8_t*>(&c);
    aTree.myGroundColor = 0xFF000000u | (uint32_t(locBytes[0]) << 16) | (uint32_t(locBytes[1]) << 8) | locBytes[2];
    // A tree outside the map keeps the full alpha of 255 set above, meaning no ground shadow, and
    // its myTopShadowValue is left as it was.
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
      return;
    // The first value samples the lowest quarter of the tree, from half a unit up, the second its
    // top quarter, from 13/16 of the height to the full height.
    const float g0 = locGlobalShadow(aMap, aCanopy, aTree, aLight, aSide, 0.5f);
    const float g1 = locGlobalShadow(aMap, aCanopy, aTree, aLight, aSide, 0.75f * aTree.GetHeight(true));
    // The shadow is stored as light, 255 for none: a shadow of 0.25 gives 0.75 * 255 = 191.25,
    // stored as 191. The colour in the lower 24 bits is kept.
    aTree.myGroundColor = (aTree.myGroundColor & 0x00FFFFFFu) | (uint32_t(int((1.0f - g0) * 255.0f)) << 24);
    aTree.myTopShadowValue = uint8_t(int((1.0f - g1) * 255.0f));
  }

  // The deep-forest coverage image of the visible trees that are not
  // parked (each faded by its bottom shadow value), grown, shrunk, blurred
  // and saved; false (and the error logged) when it could not be made.
  bool locSaveDeepForest(const ZA3D_SpeedTree& aTrees, const char* aPath, int aNumExpand, int aNumContract,
                         int aNumBlurs, int aBoxSample)
  {
    ZA3D_MaskRenderer locCoverage;
    locCoverage.myFillValue = 255;
    locCoverage.myValueMode = ZA3D_MaskRenderer::VALUE_MASK;
    locCoverage.myMultiplyFlag = true;
    locCoverage.myTreeRadiusScale = 0.5f;
    for (int f = 0; f < aTrees.myForests.Count(); ++f)
    {
      ZA3D_SpeedTreeForest& locForest = *aTrees.myForests[f];
      if (!locForest.myVisible)
        continue;
      for (int i = 0; i < locForest.myTrees.Count(); ++i)
      {
        ZA3D_SpeedTreeObject* t = locForest.myTrees[i];
        if (!t || t->IsParked())
          continue;
        // myFade is borrowed to carry the shadow value into the mask and does not hold the tree's
        // real fade afterwards. CalcGroundColorAndGlobalShadows sets it to 1 again once the image
        // is saved.
        t->myFade = t->GetBottomShadowValue(false);
        locCoverage.AddTree(t);
      }
    }
    bool locOk = true;
    KC_Image* locImage = locCoverage.CreateMaskImage(1024, 1024, 0, 0, 513, 513, true, false, true, true);
    if (!locImage)
      locOk = false;
    else
    {
      const uint8_t locWhite = 255;
      // Growing first closes small gaps between crowns, and shrinking then takes the outer edge
      // back. The other order would wipe out single trees. A count of zero or less skips its step.
      if (aNumExpand > 0)
        locImage->GrowColorKey(true, &locWhite, -1, -1, -1, -1, aNumExpand, aBoxSample != 0);
      if (aNumContract > 0)
        locImage->GrowColorKey(false, &locWhite, -1, -1, -1, -1, aNumContract, aBoxSample != 0);
      if (aNumBlurs > 0)
        locImage->Blur(aNumBlurs);
      locOk = locImage->Save(aPath);
      delete locImage;
    }
    if (!locOk)
      KC_ERROR("Tree ground colours: the deep-forest image %s could not be made", aPath);
    return locOk;
  }
}

// Works in order: load the ground texture, draw the canopy heights of the visible forests, shade
// each tree from both, then write the deep-forest image if a path was given. The loaded and the
// created image belong to this function, so each exit after they exist has to delete them.
bool ZA3D_SpeedTree::CalcGroundColorAndGlobalShadows(const char* aGroundTexturePath, const char* aDeepForestPath,
                                                     int aNumExpand, int aNumContract, int aNumBlurs, int aBoxSample)
{
  KC_ASSERT_TEXT(KC_ImageFactory::GetInstance(), "KC_ImageFactory::GetInstance()");
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!KC_ImageFactory::GetInstance() || !locMap || !aGroundTexturePath || !aGroundTexturePath[0])
  {
    KC_ERROR("Tree ground colours: no %s", locMap ? "ground texture" : "map");
    return false;
  }
  KC_Image* locGround = KC_Image::Load(aGroundTexturePath, 32);
  if (!locGround)
  {
    KC_ERROR("Tree ground colours: ground texture %s could not be loaded", aGroundTexturePath);
    return false;
  }
  // Canopy heights (the height of each crown's top), 512 x 512.
  ZA3D_MaskRenderer locCanopyMask;
  locCanopyMask.myValueMode = ZA3D_MaskRenderer::VALUE_TOP_HEIGHT;
  float locTallest = 0.0f;
  // The canopy takes in every visible forest before the first tree is shaded, so trees also
  // receive shadow from forests other than their own.
  locCollect(*this, locCanopyMask, locCanopyMinHeight, locTallest);
  KC_Image* locCanopy = locCanopyMask.CreateMaskImage(512, 512, 0, 0, 513, 513, true, false, true, true);
  if (!locCanopy)
  {
    delete locGround;
    KC_ERROR("Tree ground colours: the canopy image could not be made");
    return false;
  }
  KC_Vector3f locLight, locSide;
  locLightFrame(*locMap, locLight, locSide);
  for (int f = 0; f < myForests.Count(); ++f)
  {
    ZA3D_SpeedTreeForest& locForest = *myForests[f];
    if (!locForest.myVisible)
      continue;
    for (int i = 0; i < locForest.myTrees.Count(); ++i)
    {
      ZA3D_SpeedTreeObject* t = locForest.myTrees[i];
      if (t && !t->IsParked())
        locShadeTree(*t, *locMap, *locGround, *locCanopy, locLight, locSide);
    }
  }
  delete locCanopy;
  delete locGround;
  // A null or empty path means that no deep-forest image is wanted and does not count as a
  // failure. The trees already have their colours and shadow values at this point, so they keep
  // them even when the image fails and the call returns false.
  if (aDeepForestPath && aDeepForestPath[0] &&
      !locSaveDeepForest(*this, aDeepForestPath, aNumExpand, aNumContract, aNumBlurs, aBoxSample))
    return false;
  for (int f = 0; f < myForests.Count(); ++f)
    for (int i = 0; i < myForests[f]->myTrees.Count(); ++i)
      if (myForests[f]->myTrees[i])
        myForests[f]->myTrees[i]->myFade = 1.0f;
  return true;
}

bool ZA3D_SpeedTree::ConvertBillboardToDDS(const char* anImagePath, int aKind)
{
  // Kinds 0 and 2 are colour images, the others normal maps.
  return ZA3D_SpeedTreeTemplateData::ConvertBillboardToDDS(anImagePath, aKind != 0 && aKind != 2);
}


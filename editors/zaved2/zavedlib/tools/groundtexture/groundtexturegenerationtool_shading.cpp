// The stages around the blend: the layer masks from the mask maker, the
// landscape shader's configuration files (lines ended by CR LF), the light
// bake, the shadow maps and the terrain cut-out alpha.
#include "groundtexturegenerationtool.h"

#include "edc_iprogress.h"
#include "groundtexturelayers.h"
#include "heightmapmesh.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_image.h"
#include "kf_file.h"
#include "landscapeshader.h"
#include "velmtype.h"
#include "zavedmaskmaker.h"

#include <cstdarg>
#include <memory>

using namespace GroundTextureLayers;

namespace
{
  typedef std::unique_ptr<KC_Image> ImagePtr;

  // The override mask of a layer, or null (with an error when it is named
  // but does not load).
  KC_Image* locLoadOverride(VelmType* aLayer)
  {
    // The caller owns the returned image. A layer without an override and one whose file fails to
    // load both give null; the recorded error is what tells them apart.
    if (!IsSet(aLayer, "myMaskOverride"))
      return nullptr;
    KC_Image* locOverride = KC_Image::Load(Text(aLayer, "myMaskOverride"), 8);
    if (!locOverride)
    {
      KC_String locText;
      locText.Format("Failed to load override mask :%s", Text(aLayer, "myMaskOverride"));
      Fail(OP_MASKS, REASON_LOAD_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
    }
    return locOverride;
  }

  // Makes, saves and registers one area's mask of layer i.
  bool locMakeLayerMask(VelmType* aLayer, int anIndex, bool aPlayAreaFlag, int aQuality, const KC_Image* anOverride)
  {
    // The quality goes to the surround mask alone; the play area mask is made without it.
    ImagePtr locMask(aPlayAreaFlag ? GroundTextureMasks::PlayAreaMask(aLayer, anOverride)
                                   : GroundTextureMasks::SurroundMask(aLayer, aQuality, anOverride));
    if (!locMask)
    {
      AddSubMessage(OP_MASKS, aPlayAreaFlag ? REASON_PLAY_MASK : REASON_SURROUND_MASK, SOLUTION_EARLIER, nullptr);
      return false;
    }
    KC_String locPath;
    // The index of the layer in the list names the file, so layer 2 gets SplattingMask2.tga and
    // SplattingMaskSurround2.tga. The two areas never overwrite each other, and the same layer
    // finds the same file on the next run.
    locPath.Format(aPlayAreaFlag ? "%s/SplattingMask%u.tga" : "%s/SplattingMaskSurround%u.tga",
                   TempFolder().GetString(), anIndex);
    if (!locMask->Save(locPath.GetString()))
    {
      KC_String locText;
      locText.Format(aPlayAreaFlag ? "Failed to save generated splatting mask tp path: %s"
                                   : "Failed to save generated surround splatting mask tp path: %s",
                     locPath.GetString());
      return Fail(OP_MASKS, REASON_SAVE_IMAGE, SOLUTION_CHECK_DISK, locText.GetString());
    }
    // The path is stored before the dirty flag is cleared. A mask that could not be made, saved or
    // registered stays dirty and is made again by the next generation.
    return Set(aLayer, aPlayAreaFlag ? "myGeneratedMask" : "myGeneratedSurroundMask", locPath.GetString()) &&
           Set(aLayer, aPlayAreaFlag ? "myGeneratedMaskDirtyFlag" : "myGeneratedSurroundMaskDirtyFlag", "FALSE");
  }
}

// Remakes just the masks that are marked dirty, for the areas asked for, and then the road mask. A
// layer has to be enabled as a whole and in the area concerned. Clean masks keep the file and path
// they have.
bool GroundTextureGenerationTool::GenerateLayerMasks(const GroundTextureGenerationOperations& someOperations)
{
  const int N = CountLayers(someOperations.myPlayfieldFlag, someOperations.mySurroundFlag, 1);
  VelmType* locLayers = Layers();
  int locNumber = 0;
  for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
  {
    VelmType* l = locLayers->GetMember(i);
    const bool locPlay = someOperations.myPlayfieldFlag && IsTrue(l, "myEnabledInPlayAreaFlag") &&
                         IsTrue(l, "myGeneratedMaskDirtyFlag");
    const bool locSurround = someOperations.mySurroundFlag && IsTrue(l, "myEnabledInSurroundFlag") &&
                             IsTrue(l, "myGeneratedSurroundMaskDirtyFlag");
    if (!IsTrue(l, "myEnabledFlag") || (!locPlay && !locSurround))
      continue;
    KC_String locText;
    // The number goes up once for each layer worked on, even when both of its masks are made.
    locText.Format("Generating mask (%u/%u)...", ++locNumber, N);
    if (Progress())
      Progress()->SetSubTaskText(locText.GetString());
    // Loaded once and lent to both masks of the layer; it is freed at the end of the round.
    ImagePtr locOverride(locLoadOverride(l));
    if (locPlay && !locMakeLayerMask(l, i, true, someOperations.myTextureQuality, locOverride.get()))
      return false;
    if (locSurround && !locMakeLayerMask(l, i, false, someOperations.myTextureQuality, locOverride.get()))
      return false;
    if (Progress())
    {
      Progress()->StepTask();
      Progress()->Update(0);
    }
    // A cancel answers true, so callers have to ask IsCancelled themselves. Masks finished so far
    // are saved and marked clean, and the road mask of the last run stays as it was.
    if (IsCancelled())
      return true;
  }
  if (Progress())
    Progress()->SetSubTaskText("Creating road mask");
  // The tool owns the road mask. The old one goes before the new one is made, and deleting null on
  // the first run is harmless.
  delete myRoadMask;
  myRoadMask = GroundTextureMasks::RoadMask(someOperations.myTextureQuality);
  return true;
}

// Runs the soft shadow calculation for the playfield, when either its texture or the light bake is
// asked for. In all other cases it succeeds without touching the shader or the stored path.
bool GroundTextureGenerationTool::SetupSoftShading(const GroundTextureGenerationOperations& someOperations)
{
  if (!someOperations.myPlayfieldFlag || (!someOperations.myTextureFlag && !someOperations.myLightbakeFlag))
    return true;
  if (Progress())
  {
    Progress()->SetCancelable(false);
    Progress()->SetSubTaskText("Setting up softsshading...");
    Progress()->SetCancelable(true);
  }
  // A missing shader counts as a failure like a failed calculation. The shader's resources are
  // freed before the result is tested, so both outcomes release them.
  const bool locOk = myLandscapeShader && myLandscapeShader->CalculateSoftShadows();
  if (myLandscapeShader)
    myLandscapeShader->FreeResources(false);
  if (!locOk)
  {
    KC_String locText;
    locText.Format("Failed to shade textures config file: %s (shading mode, playfield)", "soft shadows");
    return Fail(OP_BLENDING, REASON_SHADE, SOLUTION_DETAILS, locText.GetString());
  }
  if (Progress())
    Progress()->StepTask();
  // Stores the path of the file that the playfield configuration names as its output; see
  // locWriteShadows.
  return Set(Metadata(), "myGeneratedShadedMap", TempPath("ShadedMap.tga").GetString());
}

// ---- The configuration file -------------------------------------------------------------

namespace
{
  // Collects the lines; each ends in CR LF.
  struct ConfigText
  {
    KC_String myText;
    // The attribute lets the compiler check the arguments against the format. The indices are 2
    // and 3 because the hidden this pointer counts as argument 1.
    __attribute__((format(printf, 2, 3))) void Line(const char* aFormat, ...)
    {
      va_list locArgs;
      va_start(locArgs, aFormat);
      KC_String locLine;
      locLine.FormatV(aFormat, locArgs);
      va_end(locArgs);
      myText += locLine;
      myText += "\r\n";
    }
  };

  void locWriteLight(ConfigText& c)
  {
    VelmType* locSun = Find(Metadata(), "mySunSettings");
    VelmType* locEnv = Find(MapData(), "myEnvironment");
    // Directional colour, ambient colour and elevation each have their own override switch in the
    // sun settings, and those not overridden come from the map's environment. The direction has no
    // override and is read from the environment every time.
    const bool locDirOverride = Int(locSun, "myGroundOverrideDirCol") == 1;
    const bool locAmbOverride = Int(locSun, "myGroundOverrideAmbCol") == 1;
    VelmType* locLight = locDirOverride ? Find(locSun, "myGroundDirectionalColor")
                                        : Find(locEnv, "myDirectionalLight.myColor");
    VelmType* locAmbient = locAmbOverride ? Find(locSun, "myGroundAmbientColor") : Find(locEnv, "myLightAmbient");
    c.Line("lightRGB: (%u,%u,%u)", (unsigned)Int(locLight, "myR"), (unsigned)Int(locLight, "myG"),
           (unsigned)Int(locLight, "myB"));
    c.Line("ambienceRGB: (%u,%u,%u)", (unsigned)Int(locAmbient, "myR"), (unsigned)Int(locAmbient, "myG"),
           (unsigned)Int(locAmbient, "myB"));
    int locElevation = Int(locSun, "myGroundOverrideElevation") == 1 ? Int(locSun, "myGroundElevation")
                                                                      : Int(locEnv, "myDirectionalLight.myElevation");
    // An elevation of 0 is written as 1, so the shader never gets a sun lying exactly on the
    // horizon, whichever source the value came from.
    if (locElevation == 0)
      locElevation = 1;
    c.Line("lightVectorTerragen: (%i,%i)", Int(locEnv, "myDirectionalLight.myDirection"), locElevation);
  }

  void locWriteLayers(ConfigText& c, bool aPlayAreaFlag, bool aNormalMapsFlag, int aResolution, int aScale)
  {
    VelmType* locLayers = Layers();
    for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
    {
      VelmType* l = locLayers->GetMember(i);
      VelmType* s = l->FindMember("mySurface");
      const int d = GetSideSplattingDir(i);
      // Written for every layer, even a disabled one or one without a normal map, so it has to
      // stay ahead of the continue. Three layers of which one has a normal map give three of these
      // lines and one addNormalmap line.
      c.Line("addsplattingdirection: %d", d);
      // A normal map line needs all of these: normal maps wanted, the layer enabled as a whole and
      // in this area, a map named and its use switched on.
      if (!aNormalMapsFlag || !IsTrue(l, "myEnabledFlag") || !IsSet(s, "myNormalMap") ||
          !IsTrue(s, "myUseNormalMapFlag") ||
          !IsTrue(l, aPlayAreaFlag ? "myEnabledInPlayAreaFlag" : "myEnabledInSurroundFlag"))
        continue;
      const char* locMask = Text(l, aPlayAreaFlag ? "myGeneratedMask" : "myGeneratedSurroundMask");
      // The mask of this area must have been generated and registered by now, which is the work of
      // GenerateLayerMasks.
      KC_ASSERT(*locMask);
      // The scale grows with the resolution per split, measured against 1024, and shrinks with the
      // quality divisor. Resolution 1024, factor 2 and divisor 4 give 0.5. A surface without a
      // factor counts as 1.
      const float sx = (float)aResolution * Float(s, "myTextureXScaleFactor", 1.0f) / 1024.0f / (float)aScale;
      const float sy = (float)aResolution * Float(s, "myTextureYScaleFactor", 1.0f) / 1024.0f / (float)aScale;
      // The two formats differ in the digit after the scales, 1 for the play area and 0 for the
      // surround. The values after it are the tile flag, the splatting direction and a constant 0.
      c.Line(aPlayAreaFlag ? "addNormalmap: %s %s %f %f 1 %u %u %u" : "addNormalmap: %s %s %f %f 0 %u %u %u",
             Text(s, "myNormalMap"), locMask, sx, sy, IsTrue(s, "myTileTextureFlag") ? 1u : 0u, (unsigned)d, 0u);
    }
  }

  void locWriteShadows(ConfigText& c, bool aPlayAreaFlag, bool aShadowMapOnlyFlag)
  {
    VelmType* locSun = Find(Metadata(), "mySunSettings");
    // The detail is 0 when shadows are off. Its sign picks the size of the shadow map further
    // down: positive gives 1024, negative 512, and 0 gives 0.
    const int locDetail = Int(locSun, "myShadowDetail");
    if (locDetail != 0)
    {
      c.Line("shadowsMultiplyLightY: %f", Float(locSun, "myShadowStretch"));
      c.Line("penumbraFactor: %f", Float(locSun, "myShadowSoftness"));
    }
    else
    {
      // With shadows off, fixed values stand in for stretch and softness, so both lines are
      // present in every configuration.
      c.Line("shadowsMultiplyLightY: 10.0");
      c.Line("penumbraFactor: 0.333");
    }
    const KC_String f = TempFolder();
    c.Line(aPlayAreaFlag ? "outputFilename: %s/ShadedMap.tga" : "outputFilename: %s/ShadedMapSurround.tga",
           f.GetString());
    // A shadow pass names the shadow map as a file to write. A shading pass takes the stored one
    // as input instead, so the shadow map has to be rendered and registered before the shading.
    if (aShadowMapOnlyFlag)
    {
      c.Line("outputShadowMap: true");
      c.Line(aPlayAreaFlag ? "outputshadowmapfile: %s/ShadowMap.tga" : "outputshadowmapfile: %s/ShadowMapSurround.tga",
             f.GetString());
    }
    else
    {
      c.Line("outputShadowMap: false");
      VelmType* locWorld = Find(Metadata(), "myWorldMetadata");
      const char* locMember = aPlayAreaFlag ? "myGeneratedShadowMap" : "myGeneratedShadowSurroundMap";
      // The path sits in the world metadata if that record has the member, else in the metadata
      // itself. GenerateShadowMap picks the record by the same rule when it stores the path; the
      // two must stay alike, or the shading misses the map.
      VelmType* locHolder = Find(locWorld, locMember) ? locWorld : Metadata();
      // Without a stored shadow map the line is left out altogether instead of being written with
      // an empty path.
      if (IsSet(locHolder, locMember))
        c.Line("inputshadowmapfile: %s", Text(locHolder, locMember));
    }
    const unsigned locShadowSize = locDetail > 0 ? 1024u : locDetail < 0 ? 512u : 0u;
    c.Line("shadowmapwidth: %u", locShadowSize);
    c.Line("shadowmapheight: %u", locShadowSize);
    // Soft shadows are limited to the play area; for the surround the size is 0 even when they are
    // enabled.
    const unsigned locSoft = aPlayAreaFlag && IsTrue(locSun, "mySoftShadowsSettings.myEnabledFlag") ? 1024u : 0u;
    c.Line("softshadowmapwidth: %u", locSoft);
    c.Line("softshadowmapheight: %u", locSoft);
  }
}

bool GroundTextureGenerationTool::WriteLandscapeShaderConfig(const SplitRect& aRect, bool aPlayAreaFlag,
                                                             const char* aPath,
                                                             const GroundTextureGenerationOperations& someOperations,
                                                             int aResolution, bool aShadowMapOnlyFlag,
                                                             bool aNormalMapsFlag)
{
  // The divisor doubles with each step the quality drops below 4: quality 4 gives 1, quality 2
  // gives 4. A quality above 4 would make the shift count negative, which C++ leaves undefined.
  const int s = 1 << (4 - someOperations.myTextureQuality);
  // A shadow pass without shadows is refused before the file is touched. No error is recorded for
  // the user here; the callers do that when they get false.
  if (aShadowMapOnlyFlag && Int(Find(Metadata(), "mySunSettings"), "myShadowDetail") == 0)
  {
    KC_ERROR("A shadow map was asked for while shadows are off");
    return false;
  }
  ConfigText c;
  const bool locWhole = !aPlayAreaFlag || aShadowMapOnlyFlag;
  // The surround always gets 3072, and a shadow pass of the play area 8192. Shading the play area
  // depends on the splits: 8 splits at resolution 1024 with divisor 4 give 8 * 1024 / 4 = 2048,
  // and 2 splits give 512.
  const unsigned w = !aPlayAreaFlag ? 3072u : aShadowMapOnlyFlag ? 8192u : (unsigned)((aRect.right - aRect.left) * aResolution / s);
  const unsigned h = !aPlayAreaFlag ? 3072u : aShadowMapOnlyFlag ? 8192u : (unsigned)((aRect.top - aRect.bottom) * aResolution / s);
  c.Line("shademapWidth: %u", w);
  c.Line("shademapHeight: %u", h);
  // The surround and the shadow passes cover all splits from 0 to 8, whatever rectangle was passed
  // in. Only shading the play area is cut to the rectangle, in step with the size above.
  c.Line("selectedsplits: left(%u), right(%u), bottom(%u), top(%u)", locWhole ? 0u : (unsigned)aRect.left,
         locWhole ? 8u : (unsigned)aRect.right, locWhole ? 0u : (unsigned)aRect.bottom,
         locWhole ? 8u : (unsigned)aRect.top);
  locWriteLight(c);
  // Layers matter to the shading alone, so a shadow pass leaves them out.
  if (!aShadowMapOnlyFlag)
    locWriteLayers(c, aPlayAreaFlag, aNormalMapsFlag, aResolution, s);
  c.Line("shadeFunc: linear");
  locWriteShadows(c, aPlayAreaFlag, aShadowMapOnlyFlag);
  // The blended map of the area is what the shader lights, so the blending must have registered
  // its path before this is written.
  c.Line("groundTexture: %s", Text(Metadata(), aPlayAreaFlag ? "myGeneratedBlendedMap" : "myGeneratedBlendedSurroundMap"));
  c.Line("groundCombineBXf: true");
  c.Line("groundCombineFactor: %f", Float(Metadata(), "mySunSettings.myOverbrightFactor"));
  c.Line("groundCombineFactorCap: %f", Float(Metadata(), "mySunSettings.myOverbrightFactorCap"));
  KF_File locFile;
  // The text is complete before the file is opened and goes out in one write. Closing is tested as
  // well, since buffered data may fail to reach the disk only then. All three failures give the
  // same error.
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE) ||
      !locFile.Write(c.myText.GetString(), (uint32_t)c.myText.GetLength()) || !locFile.Close())
  {
    KC_String locText;
    locText.Format("Failed to open LandscapeShader config file: %s", aPath);
    return Fail(OP_SHADER_SETUP, REASON_OPEN_FILE, SOLUTION_CHECK_DISK, locText.GetString());
  }
  return true;
}

// ---- Shading and shadows ----------------------------------------------------------------

bool GroundTextureGenerationTool::RunShader(bool aPlayAreaFlag, const SplitRect& aRect,
                                            const GroundTextureGenerationOperations& someOperations, int aResolution)
{
  const char* locArea = aPlayAreaFlag ? "playfield" : "surround";
  // Cancelling is off while mesh, configuration and shader are set up, and comes back on just
  // before the render.
  if (Progress())
    Progress()->SetCancelable(false);
  if (!EnsureHeightmapMesh(aPlayAreaFlag))
    return Fail(OP_SHADER_SETUP, REASON_SHADER_SETUP, SOLUTION_CHECK_DISK,
                "Failed to generate landscape shader height map mesh");
  const KC_String locPath = TempPath(aPlayAreaFlag ? "LandscapeShader_Shade.cfg" : "LandscapeShader_ShadeSurround.cfg");
  KC_String locText;
  // The surround is written with a resolution of 1024 whatever the caller passed, so its normal
  // map scales depend on the factor and the quality alone. The last two arguments ask for a
  // shading pass with normal maps.
  if (!WriteLandscapeShaderConfig(aRect, aPlayAreaFlag, locPath.GetString(), someOperations,
                                  aPlayAreaFlag ? aResolution : 1024, false, true))
  {
    locText.Format("Failed to create LandscapeShader config file: %s (shading mode, %s)", locPath.GetString(), locArea);
    return Fail(OP_SHADING, REASON_SHADER_SETUP, SOLUTION_EARLIER, locText.GetString());
  }
  // The soft shadows of props and trees come from the mask maker's top-down
  // renders, under the sun settings of the map.
  if (myLandscapeShader)
    myLandscapeShader->SetSoftShadowsSource(&ZavedMaskMaker::SoftShadowsSourceForShader,
                                            Find(Metadata(), "mySunSettings"), TempFolder().GetString());
  // A missing shader is reported like a configuration that does not load. Past this test the
  // pointer is known to be set, so the render below uses it unchecked.
  if (!myLandscapeShader || !myLandscapeShader->LoadConfig(locPath.GetString()))
  {
    locText.Format("Failed to load LandscapeShader config file: %s (shading mode, %s)", locPath.GetString(), locArea);
    return Fail(OP_BLENDING, REASON_SHADER_SETUP, SOLUTION_DETAILS, locText.GetString());
  }
  if (Progress())
  {
    Progress()->SetSubTaskText(aPlayAreaFlag ? "Setting up shading..." : "Setting up shading for surround meshes...");
    Progress()->SetCancelable(true);
  }
  const bool locOk = myLandscapeShader->Render(aPlayAreaFlag ? myHeightmapMesh : mySurroundHeightmapMesh);
  // Freed before the result is looked at, so a cancelled or failed render releases the resources
  // too.
  myLandscapeShader->FreeResources(false);
  // A cancel is the user's choice, no failure to report.
  if (!locOk && IsCancelled())
    return false;
  if (!locOk)
  {
    locText.Format("Failed to shade textures config file: %s (shading mode, %s)", locPath.GetString(), locArea);
    return Fail(OP_BLENDING, REASON_SHADE, SOLUTION_DETAILS, locText.GetString());
  }
  if (Progress())
    Progress()->StepTask();
  // The path is registered after a successful render and has to match the outputFilename that
  // locWriteShadows put into the configuration.
  return Set(Metadata(), aPlayAreaFlag ? "myGeneratedShadedMap" : "myGeneratedShadedSurroundMap",
             TempPath(aPlayAreaFlag ? "ShadedMap.tga" : "ShadedMapSurround.tga").GetString());
}

// Shades the playfield first and then the surround, if there is one to blend. Without the light
// bake it succeeds at once. A failure or a cancel in the playfield keeps the surround from being
// started.
bool GroundTextureGenerationTool::ShadeTextures(const SplitRect& aRect,
                                                const GroundTextureGenerationOperations& someOperations,
                                                int aResolution)
{
  if (!someOperations.myLightbakeFlag)
    return true;
  if (someOperations.myPlayfieldFlag && !RunShader(true, aRect, someOperations, aResolution))
    return false;
  // The rectangle is passed for form's sake here: the configuration of the surround covers all
  // splits.
  if (someOperations.mySurroundFlag && HasSurroundToBlend(myWorld) && !RunShader(false, aRect, someOperations, 1024))
    return false;
  if (Progress())
    Progress()->Update(0);
  return true;
}

bool GroundTextureGenerationTool::GenerateShadowMap(const GroundTextureGenerationOperations& someOperations,
                                                    int aResolution, const SplitRect& aRect, bool aPlayAreaFlag,
                                                    bool aProgressFlag)
{
  // Shadow and shading passes have configuration files of their own, so neither overwrites the
  // other's.
  const KC_String locPath = TempPath(aPlayAreaFlag ? "LandscapeShader_Shadow.cfg" : "LandscapeShader_ShadowSurround.cfg");
  if (!EnsureHeightmapMesh(aPlayAreaFlag))
    return Fail(OP_SHADER_SETUP, REASON_SHADER_SETUP, SOLUTION_CHECK_DISK,
                "Failed to generate landscape shader height map mesh");
  KC_String locText;
  // Asks for a shadow pass without normal maps. With a shadow detail of 0 this fails, so callers
  // should check the detail first, as RecalculateShadowMap does.
  if (!WriteLandscapeShaderConfig(aRect, aPlayAreaFlag, locPath.GetString(), someOperations, aResolution, true, false))
  {
    locText.Format("Failed to create LandscapeShader config file: %s (for shadow map playfield)", locPath.GetString());
    return Fail(OP_SHADOW_MAP, REASON_SHADER_SETUP, SOLUTION_CHECK_DISK, locText.GetString());
  }
  // With progress the shader reports to the progress box and answers its
  // cancel; the box lives only as long as this call.
  if (myLandscapeShader)
    myLandscapeShader->SetProgress(aProgressFlag ? Progress() : nullptr);
  if (!myLandscapeShader || !myLandscapeShader->LoadConfig(locPath.GetString()))
  {
    if (myLandscapeShader)
      myLandscapeShader->SetProgress(nullptr);
    locText.Format("Failed to load LandscapeShader config file: %s (for shadow map playfield)", locPath.GetString());
    return Fail(OP_SHADOW_MAP, REASON_SHADER_SETUP, SOLUTION_DETAILS, locText.GetString());
  }
  // A cancelled render answers false: the stored path stays as it was.
  const bool locOk = myLandscapeShader->Render(aPlayAreaFlag ? myHeightmapMesh : mySurroundHeightmapMesh);
  // Resources and progress pointer are given up before the outcome is tested, so the shader keeps
  // no pointer to the box on any way out.
  myLandscapeShader->FreeResources(false);
  myLandscapeShader->SetProgress(nullptr);
  if (!locOk && IsCancelled())
    return false;
  if (!locOk)
  {
    AddError(OP_BLENDING, REASON_SHADE, SOLUTION_DETAILS, nullptr);
    return false;
  }
  // Stored in the record where locWriteShadows looks for the input of the next shading pass: the
  // world metadata if it has the member, else the metadata.
  VelmType* locWorld = Find(Metadata(), "myWorldMetadata");
  const char* locMember = aPlayAreaFlag ? "myGeneratedShadowMap" : "myGeneratedShadowSurroundMap";
  return Set(Find(locWorld, locMember) ? locWorld : Metadata(), locMember,
             TempPath(aPlayAreaFlag ? "ShadowMap.tga" : "ShadowMapSurround.tga").GetString());
}

// Renders the shadow map again when the heightmap mesh of the area is missing or dirty, since the
// shadows depend on the terrain. With a clean mesh the stored map still fits and the render is
// spared. The shading reads the stored path, so this belongs before ShadeTextures.
bool GroundTextureGenerationTool::RecalculateShadowMap(const SplitRect& aRect, bool aPlayAreaFlag,
                                                       const GroundTextureGenerationOperations& someOperations,
                                                       int aResolution)
{
  HeightmapMesh* locMesh = aPlayAreaFlag ? myHeightmapMesh : mySurroundHeightmapMesh;
  const bool locDirty = aPlayAreaFlag ? myHeightmapMeshDirtyFlag : mySurroundHeightmapMeshDirtyFlag;
  if (!someOperations.myLightbakeFlag || Int(Find(Metadata(), "mySunSettings"), "myShadowDetail") == 0 ||
      (locMesh && !locDirty))
    return true;
  if (Progress())
    Progress()->SetSubTaskText("Recalculating shadow map...");
  // The result is not passed on. The shadow map is rendered without progress reports, and if that
  // fails the stored path stays and the generation goes on with it.
  GenerateShadowMap(someOperations, aResolution, aRect, aPlayAreaFlag, false);
  return true;
}

bool GroundTextureGenerationTool::ApplyCutoutAlpha(const SplitRect& aRect,
                                                   const GroundTextureGenerationOperations& someOperations)
{
  const char* locMaskPath = Text(Metadata(), "myTerrainCutoutAlphaMask");
  // No mask set, or one that does not load, means there is nothing to cut out; the picture stays
  // as it is and the stage succeeds.
  ImagePtr locMask(IsSet(Metadata(), "myTerrainCutoutAlphaMask") ? KC_Image::Load(locMaskPath, 8) : nullptr);
  if (!locMask)
    return true;
  // Works on the last picture of the chain, the shaded map with a light bake and the blended map
  // without, and saves it over itself at the end.
  const char* locPath = Text(Metadata(), someOperations.myLightbakeFlag ? "myGeneratedShadedMap" : "myGeneratedBlendedMap");
  ImagePtr locImage(KC_Image::Load(locPath, 32));
  if (!locImage)
    return false;
  const float mW = (float)locMask->GetWidth(), mH = (float)locMask->GetHeight();
  // The mask spans all eight splits with its first row at the top, hence 8 - top. For a mask of
  // 1024 x 1024, left 2 gives x0 = 256, top 8 gives y0 = 0 and top 6 gives y0 = 256.
  const float x0 = (float)aRect.left * 0.125f * mW, y0 = (float)(8 - aRect.top) * 0.125f * mH;
  // Mask pixels per picture pixel. Two splits of a mask 1024 wide are 256 pixels; spread over a
  // picture 512 wide that makes a step of 0.5.
  const float step = (float)(aRect.right - aRect.left) * 0.125f * mW / (float)locImage->GetWidth();
  for (unsigned i = 0; i < locImage->GetHeight(); ++i)
    for (unsigned j = 0; j < locImage->GetWidth(); ++j)
    {
      // The product is cut to a whole mask pixel before the offset is added, so at a step of 0.5
      // the picture columns 0 and 1 read the same mask column.
      const int a = GroundBlend::SampleMask(*locMask, (float)(int)(step * (float)j) + x0, (float)(int)(step * (float)i) + y0);
      // The mask goes in inverted: a sample of 255 gives 0 and a sample of 0 gives 255. The other
      // three bytes of the pixel keep their values.
      locImage->GetPixel(j, i)[0] = (unsigned char)(255 - a);
    }
  return locImage->Save(locPath);
}

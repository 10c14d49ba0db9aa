// The render front end's console names, registered by its first setup in a
// fixed order, and the handlers the front end itself carries: statistics,
// video memory, the model list, the clock, the sun colour, transparency
// anti-aliasing, the world's sun and switches, bloom, sound, the debug
// texture. Commands whose subject is not there say so and fail.
#include "sy3d_render.h"

#include "kc_debug.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kg_binkmovie.h"
#include "kg_fontcache.h"
#include "kg_ttffontcollection.h"
#include "ki_time.h"
#include "ks2_file.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_genericparticleemitter.h"
#include "kr_mainobject.h"
#include "kr_particleemitter.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kr_rendersettings.h"
#include "kr_surface.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_texturepool.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "sy3d_console.h"
#include "sy3d_environment.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_renderstats.h"
#include "sy3d_world.h"
#include "sy3d_worldcommands.h"
#include "syco_missioninfo.h"
#include "za3d_bloom.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Runs through 0, 1 and 2: the console command steps it, while SetDX10Features sets it to 1 for on
// and 0 for off.
int SY3D_Render::ourTransparencyAAMode = 1;
// Holds the density that off took away. The start value of -1 means nothing has been kept yet, so
// an on that comes first leaves the environment's density alone.
float SY3D_Render::ourSavedCloudShadowDensity = -1.0f;

// Off keeps the environment's cloud-shadow density aside and clears it; on
// brings back a density kept above 0.
void SY3D_Render::SetDX10Features(bool anOnFlag)
{
  SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  // Both must be there before anything changes, so the renderer's switch, the transparency mode
  // and the cloud shadows move together or not at all.
  if (!locEnvironment || !locRender)
    return;
  locRender->SetDX10Features(anOnFlag);
  if (anOnFlag)
  {
    ourTransparencyAAMode = 1;
    // With a density of 0.4, off keeps 0.4 and writes 0, and the next on writes 0.4 back. A kept
    // value of 0 or -1 is passed over.
    if (ourSavedCloudShadowDensity > 0.0f)
      locEnvironment->myCloudShadowDensity = ourSavedCloudShadowDensity;
    return;
  }
  ourTransparencyAAMode = 0;
  // The copy has to come before the clearing below, or the density to bring back would be lost.
  ourSavedCloudShadowDensity = locEnvironment->myCloudShadowDensity;
  locEnvironment->myCloudShadowDensity = 0.0f;
}
// Red, green and blue from 0 to 1, white until SetSunRGB replaces it.
KC_Vector3f SY3D_Render::ourSunColor(1.0f, 1.0f, 1.0f);

namespace
{
  // Values of the table without an owner of their own in this tree.
  struct ConsoleValues
  {
    bool myMemTest = false;
    // The console variable KR_GPUSyncFrame is bound to the address of this field.
    uint32_t myGPUSyncFrame = 0;
    bool myExtraViewPort = false;
    int myExtraViewPortWidth = 0;
    int myExtraViewPortHeight = 0;
    // This and the four fields below are bound to the Ground.ObjectWreck names. Their initial
    // values here are the defaults those variables show.
    int myGroundGetYExpands = 0;
    int myGroundGetYBlurs = 0;
    bool myGroundWriteMaps = false;
    int myGroundTextureExpands = 1;
    int myGroundTextureBlurs = 2;
    // Copied from KR_Render::ourRenderType at registration; the console's RenderType is bound to
    // this copy.
    int myRenderType = 0;
    uint32_t myNumGPU = 1;
    bool myShowFPS = false;
  };
  // Made on the heap by the first registration and kept from then on, because the console is given
  // the addresses of its fields.
  ConsoleValues* locValues = nullptr;


  // The usual ending of a command that worked and has nothing to say. The buffer brings the
  // arguments in and takes the reply out, so it must be emptied or the arguments would stand there
  // as the reply.
  bool locEmpty(char* aBuffer)
  {
    aBuffer[0] = 0;
    return true;
  }

  // A command whose subject is not part of this program yet.
  bool locUnavailable(char* aBuffer)
  {
    // A handler that fails returns Reply's result negated, one that succeeds returns it as it is.
    // Either way the text lands in the buffer, so message and outcome are set in one statement.
    return !SY3D_RenderStats::Reply(aBuffer, "not available: nothing to act on");
  }

  // Steps the mode round a ring of three and answers with the new one. From the initial 1 the
  // replies are 2, 0, 1 and so on.
  bool locCycleTransparencyAA(char* aBuffer)
  {
    SY3D_Render::ourTransparencyAAMode = (SY3D_Render::ourTransparencyAAMode + 1) % 3;
    return SY3D_RenderStats::Reply(aBuffer, "Current mode: %d", SY3D_Render::ourTransparencyAAMode);
  }

  // "DX10Features [0|1]": the value sets the switch, none toggles it.
  bool locDX10Features(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    KR_Render* locRender = KR_Render::GetInstance();
    // SetDX10Features returns without a word when the environment or renderer is missing, so the
    // same condition is tested here to give the user an answer.
    if (!locFront || !locRender || !SY3D_Environment::GetInstance())
      return !SY3D_RenderStats::Reply(aBuffer, "not available: nothing to act on");
    int locValue = 0;
    // Text that does not begin with a number counts as no value and toggles. "0" gives off, and
    // any other number, such as 5 or -1, gives on.
    const bool locOn = sscanf(aBuffer, "%d", &locValue) == 1 ? locValue != 0 : !locRender->GetDX10Features();
    locFront->SetDX10Features(locOn);
    return locEmpty(aBuffer);
  }

  // The lower bound is 1, not 0: 0 becomes 1, 128 stays and 300 becomes 255.
  int locClampColor(int aValue) { return aValue < 1 ? 1 : (aValue > 255 ? 255 : aValue); }

  // Takes three whole numbers, limits them to 1 to 255 and stores them as fractions in
  // ourSunColor. It needs neither a world nor a front end, since the colour is static.
  bool locSetSunRGB(char* aBuffer)
  {
    int r = 255;
    int g = 255;
    int b = 255;
    // Fewer than three numbers leave the colour as it was. Too large or too small ones are not
    // refused but clamped below.
    if (sscanf(aBuffer, "%d %d %d", &r, &g, &b) != 3)
      return !SY3D_RenderStats::Reply(aBuffer, "usage: SetSunRGB 255 255 255");
    r = locClampColor(r);
    g = locClampColor(g);
    b = locClampColor(b);
    // Alpha is full, then red, green and blue follow downwards by a byte. An input of 255 128 0 is
    // clamped to 255 128 1 and packs to 0xFFFF8001.
    const uint32_t locPacked = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    // Takes the bytes out again and divides by 255, so the example above gives about 1.0, 0.502
    // and 0.004.
    SY3D_Render::ourSunColor = KC_Vector3f(float((locPacked >> 16) & 0xFF) / 255.0f,
                                           float((locPacked >> 8) & 0xFF) / 255.0f, float(locPacked & 0xFF) / 255.0f);
    return locEmpty(aBuffer);
  }

  // Shows the front end's own estimate, not a figure measured on the card.
  bool locVRAMStats(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    if (!locFront)
      return false;
    int64_t t, f, m, x, b;
    locFront->EstimateFreeVideoMemory(&t, &f, &m, &x, &b);
    // The division drops the fraction towards zero: 1.9 MB shows as 1mb. Free can be negative when
    // the estimates add up to more than the total.
    return SY3D_RenderStats::Reply(aBuffer, "VRAM: total: %lldmb, free: %lldmb, mesh: %lldmb, tex: %lldmb, framebuffer: %lldmb",
                    (long long)(t / 1048576), (long long)(f / 1048576), (long long)(m / 1048576),
                    (long long)(x / 1048576), (long long)(b / 1048576));
  }

  // Answers with the local date and time. The milliseconds are fetched because GetLocalTime hands
  // them out, but they are not printed.
  bool locTimeClock(char* aBuffer)
  {
    int y, mo, d, h, mi, s, ms;
    KI_Time::GetLocalTime(y, mo, d, h, mi, s, ms);
    char locParts[5][16];
    const int locValues5[5] = {mo, d, h, mi, s};
    // Values below 10 get a leading zero, so 9, 5 and 7 print as 09:05:07. The year is printed as
    // it comes.
    for (int i = 0; i < 5; ++i)
      snprintf(locParts[i], sizeof(locParts[i]), locValues5[i] >= 10 ? "%i" : "0%i", locValues5[i]);
    return SY3D_RenderStats::Reply(aBuffer, "%i-%s-%s %s:%s:%s", y, locParts[0], locParts[1], locParts[2], locParts[3], locParts[4]);
  }

  // Writes the cached model names, one to a line, into _modellist.txt in the current directory. An
  // argument limits the list to names that begin with it.
  bool locDumpModelList(char* aBuffer)
  {
    char locPrefix[256];
    // The argument is copied so that it can be changed to upper case without touching the buffer.
    // The comparison below is exact, so the prefix finds names whose beginning is in upper case.
    snprintf(locPrefix, sizeof(locPrefix), "%s", aBuffer);
    for (char* c = locPrefix; *c; ++c)
      if (*c >= 'a' && *c <= 'z')
        *c = char(*c - 32);
    // Opening for writing empties a list left by an earlier run, even if no name matches this
    // time.
    FILE* locFile = fopen("_modellist.txt", "w");
    if (!locFile)
    {
      KC_ERROR("The model list could not be written: \"_modellist.txt\" does not open");
      return !SY3D_RenderStats::Reply(aBuffer, "couldn't open _modellist.txt");
    }
    // Every loaded model, by name; with a prefix only those it begins.
    KC_GrowingArray<KC_String> locNames(64, 64);
    KR_TemplateObject::GetCachedNames(locNames);
    // With no argument the length is 0, and strncmp over 0 characters reports equality, so the
    // whole list is written without a separate case.
    const size_t locPrefixLength = strlen(locPrefix);
    bool locWritten = true;
    // One failed write keeps locWritten false to the end. The fprintf stands before the && so that
    // later names are still attempted.
    for (int i = 0; i < locNames.Count(); ++i)
      if (strncmp(locNames[i].GetString(), locPrefix, locPrefixLength) == 0)
        locWritten = fprintf(locFile, "%s\n", locNames[i].GetString()) > 0 && locWritten;
    // fclose stands first so the file is closed even after a failed write. Its result matters too,
    // because buffered text may reach the disk, and fail there, at this point.
    const bool locOk = fclose(locFile) == 0 && locWritten;
    if (!locOk)
      return !SY3D_RenderStats::Reply(aBuffer, "couldn't write _modellist.txt");
    return locEmpty(aBuffer);
  }

  // Succeeds whether or not a front end exists, since without one there is no texture to take
  // away.
  bool locDebugStopDrawTexture(char* aBuffer)
  {
    if (SY3D_Render::GetInstance())
      SY3D_Render::GetInstance()->ClearDebugTexture();
    return locEmpty(aBuffer);
  }
  bool locReloadAllModels(char* aBuffer) { return locEmpty(aBuffer); }
  // Textures are read again by way of the front end's ReloadSurfaces. Without a front end the
  // command does nothing and still succeeds.
  bool locReloadAllTextures(char* aBuffer)
  {
    if (SY3D_Render::GetInstance())
      SY3D_Render::GetInstance()->ReloadSurfaces();
    return locEmpty(aBuffer);
  }

  // The particle definitions read again in place, their emitters kept.
  bool locReloadPEs(char* aBuffer)
  {
    KR_ParticleEmittor::ReloadAll();
    return locEmpty(aBuffer);
  }

  // Every surface in list order, stopping at the first that fails.
  bool locReloadAllSurfaces(char* aBuffer)
  {
    if (!KR_Render::GetInstance())
      return !SY3D_RenderStats::Reply(aBuffer, "not available: nothing to act on");
    // The result is taken first and the buffer emptied after, so a failure here shows in the
    // return value and not in a text.
    const bool locOk = KR_Surface::ReloadAll();
    aBuffer[0] = 0;
    return locOk;
  }

  // The surface of that name (any case); false when none has it.
  bool locReloadSurface(char* aBuffer)
  {
    char locName[256];
    // The limit of 255 leaves room for the closing zero in locName. Reading stops at the first
    // blank, so a name containing one is cut there.
    if (sscanf(aBuffer, "%255s", locName) != 1 || !KR_Render::GetInstance())
      return !SY3D_RenderStats::Reply(aBuffer, "not available: nothing to act on");
    const bool locOk = KR_Surface::Reload(locName);
    aBuffer[0] = 0;
    return locOk;
  }

  // Prints its two lines straight to the console and leaves the reply empty. Without a renderer or
  // console it succeeds in silence.
  bool locSY3DVersion(char* aBuffer)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (!locRender || !SY3D_Console::Exists())
      return locEmpty(aBuffer);
    // The top bit of the SDK version marks the debug runtime and the other 31 bits are the number:
    // 0x80000020 prints as 32 (DEBUG).
    const int locSdk = locRender->GetSdkVersion();
    SY3D_Console::Printf("SY3D version %d.%04d, protocol %d. D3D version: %04x, SDK version: %d%s.", 86, 12, 118,
                         locRender->GetApiVersion(), locSdk & 0x7FFFFFFF, (locSdk & 0x80000000) ? " (DEBUG)" : "");
    // Date and time are those at which this source file was compiled, which can be older than the
    // program's last link.
    SY3D_Console::Printf("Built %s %s with g++ %d.%d", __DATE__, __TIME__, __GNUC__, __GNUC_MINOR__);
    return locEmpty(aBuffer);
  }

  bool locKRSettings(char* aBuffer)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (!locRender)
      return false;
    const KR_RenderSettings& s = locRender->GetSettings();
    // Arguments must keep the order of the labels, as nothing but position ties them together.
    // Switches are shown as 1 or 0, and the pair after lod is the object LOD factor followed by
    // the particle emit rate.
    return SY3D_RenderStats::Reply(aBuffer,
                    "res(%dx%d) vs(%d) sncFrm(%d) refR8(%d) ZFea(%d) fsaa(%d) ani(%d) texQ(%d) mmBias(%.1f) texF(%d) "
                    "lod(%.1f,%.1f)",
                    s.myWidth, s.myHeight, s.myVSync ? 1 : 0, s.myForceSyncFrame, s.myRefreshRate,
                    s.myZFeather ? 1 : 0, s.myFSAA, s.myAnisoFilteringValue, s.myTextureQuality, double(s.myMipBias),
                    s.myTextureFilterMethod, double(s.myGlobalLodFudgeValue), double(s.myGlobalParticleEmitRate));
  }

  // The reply is the same whether or not there was a front end with fades to clear.
  bool locStopFade(char* aBuffer)
  {
    if (SY3D_Render::GetInstance())
      SY3D_Render::GetInstance()->ClearFades();
    return SY3D_RenderStats::Reply(aBuffer, "fadestop.");
  }

  // Renders the current map's minimap background to a file whose path is built from the mission's
  // name. The front end comes in as user data, given as this when the command is registered.
  bool locMinimap(char* aBuffer, void* aUserData)
  {
    SY3D_Render* locFront = static_cast<SY3D_Render*>(aUserData);
    if (!locFront || !locFront->GetWorld())
      return locUnavailable(aBuffer);
    // The mission's name, wide text reduced to its low bytes.
    char locName[128] = "";
    const SYCO_MissionInfo* locMission = locFront->GetWorld()->GetMissionInfo();
    // Without a mission or a name locName stays empty, and the path is built from that.
    if (const KC_LocChar* locWide = locMission ? locMission->GetMissionName() : nullptr)
    {
      size_t n = 0;
      // Stops one short of the array's size, so at most 127 characters are taken and the closing
      // zero fits.
      for (; locWide[n] && n + 1 < sizeof(locName); ++n)
        locName[n] = char(locWide[n] & 0xFF);
      locName[n] = 0;
    }
    KC_String locPath;
    SY3D_Render::BuildMinimapPath(locName, locPath);
    if (!locFront->RenderMinimapBackground(locPath.GetString(), 256.0f))
      return !SY3D_RenderStats::Reply(aBuffer, "Error!");
    // Written directly instead of through Reply, which relies on the console passing a buffer of
    // at least BUFFER_SIZE bytes.
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "saved %s!", locPath.GetString());
    return true;
  }

  // Renders a cube map from the main camera's position into the named file, using one size for
  // both width and height.
  bool locRenderCubemap(char* aBuffer)
  {
    char locName[256];
    int locSize = 0;
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    // Both name and size are required, and the size must be from 1 to 4096. A size of 0 or 5000
    // gets the syntax line and nothing is rendered.
    if (sscanf(aBuffer, "%255s %d", locName, &locSize) != 2 || locSize <= 0 || locSize > 4096)
      return !SY3D_RenderStats::Reply(aBuffer, "syntax: RenderCubemap filename 256 sleepMs");
    const KC_Vector3f locPosition = locFront ? locFront->GetMainCamera().myMatrix.GetTranslation() : KC_Vector3f(0, 0, 0);
    // Without a front end the && ends before the call, so the origin chosen above is not used and
    // the answer is the error.
    const bool locOk = locFront && locFront->RenderCubemap(locName, locPosition, locSize, locSize, true, 0);
    SY3D_RenderStats::Reply(aBuffer, locOk ? "Done!" : "Error!");
    return locOk;
  }

  // ---- The world's commands --------------------------------------------------------------
  SY3D_World* locWorld()
  {
    // Asked anew by each command that needs it, so a world replaced or removed between two
    // commands is noticed. Callers must be ready for null.
    return SY3D_Render::GetInstance() ? SY3D_Render::GetInstance()->GetWorld() : nullptr;
  }

  bool locNoWorld(char* aBuffer) { return !SY3D_RenderStats::Reply(aBuffer, "no world"); }

  // 1 turns the wire frame on and post effects off; any other value, or none, turns the wire frame
  // off and deals with post effects from what was kept.
  bool locWireframe(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    SY3D_World* w = locWorld();
    if (!locFront || !w)
      return locNoWorld(aBuffer);
    int locValue = 0;
    sscanf(aBuffer, "%d", &locValue);
    if (locValue == 1)
    {
      // The flag must be read before it is cleared two lines down, since this copy is what off
      // brings back.
      locFront->myWireframeSavedPostFXFlag = w->myPostFXEnabled;
      locFront->myWireframeSavedFlag = true;
      w->myPostFXEnabled = false;
      locFront->SetWireframe(true);
    }
    else
    {
      // The kept value counts once myWireframeSavedFlag says that one was taken; until then the
      // result is false.
      w->myPostFXEnabled = locFront->myWireframeSavedFlag && locFront->myWireframeSavedPostFXFlag;
      locFront->SetWireframe(false);
    }
    return locEmpty(aBuffer);
  }

  bool locSetSunPlainColors(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    if (!w)
      return locNoWorld(aBuffer);
    w->SetSunPlainColors();
    return locEmpty(aBuffer);
  }

  // Sets the world's ambient sun colour from three whole numbers.
  bool locSetSunAMB(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    if (!w)
      return locNoWorld(aBuffer);
    int r = 0, g = 0, b = 0;
    // Values out of range are refused here, whereas SetSunRGB clamps them. 0 is allowed.
    if (sscanf(aBuffer, "%d %d %d", &r, &g, &b) != 3 || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
      return !SY3D_RenderStats::Reply(aBuffer, "usage: SetSunAMB 128 128 128 (each 0 to 255)");
    // Same layout as in SetSunRGB, with full alpha on top: 128 128 128 becomes 0xFF808080.
    w->SetSunAmbient(0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
    return locEmpty(aBuffer);
  }

  // Sets the direction when there is a world and three numbers. In every other case it answers
  // with the usage and the current direction and still succeeds, so typing it bare serves as a
  // query.
  bool locSetSunDir(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (w && sscanf(aBuffer, "%f %f %f", &x, &y, &z) == 3)
    {
      // Handed over as typed, with no scaling to unit length at this point.
      w->SetSunDirection(KC_Vector3f(x, y, z));
      return locEmpty(aBuffer);
    }
    // Without a world there is no direction to ask for, and zeros are shown.
    const KC_Vector3f locCurrent = w ? w->GetSunDirection() : KC_Vector3f(0.0f, 0.0f, 0.0f);
    return SY3D_RenderStats::Reply(aBuffer, "usage: SetSunDir 0.5 -0.5 0.0 (current sundir: (%.1f,%.1f,%.1f))", double(locCurrent.x),
                    double(locCurrent.y), double(locCurrent.z));
  }

  // A missing world or number changes nothing, and the command succeeds with an empty reply all
  // the same.
  bool locSetSunOverbright(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    float locValue = 0.0f;
    if (w && sscanf(aBuffer, "%f", &locValue) == 1)
      w->SetSunOverbright(locValue);
    return locEmpty(aBuffer);
  }

  // Sets the factor if a number is given, then reports it. Without a number it is a plain query.
  bool locSetShadowFactor(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    float locValue = 0.0f;
    if (w && sscanf(aBuffer, "%f", &locValue) == 1)
      w->SetShadowFactor(locValue);
    float locCurrent = 0.0f;
    // The value is read back from the world, so the reply shows what the world holds and not what
    // was typed.
    if (w && w->GetShadowFactor(&locCurrent))
      return SY3D_RenderStats::Reply(aBuffer, "Shadow factor = %f", double(locCurrent));
    return locEmpty(aBuffer);
  }

  // All three factors are needed; one number alone does not scale evenly but changes nothing.
  bool locSetUnitScale(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (w && sscanf(aBuffer, "%f %f %f", &x, &y, &z) == 3)
      w->SetUnitScale(x, y, z);
    return locEmpty(aBuffer);
  }

  // Turns the world's parts off or on together. The sense is reversed: 1 switches them off, and
  // any other value or none switches them on.
  bool locDisableAllSY3D(char* aBuffer)
  {
    SY3D_World* w = locWorld();
    if (!w)
      return locNoWorld(aBuffer);
    int locValue = 0;
    sscanf(aBuffer, "%d", &locValue);
    const bool locOn = locValue != 1;
    // Pointers to the world's own flags let one loop set them all. States chosen one by one
    // beforehand are overwritten, not remembered, so a new switch of this kind has to be added
    // here to be covered.
    bool* const locSwitches[] = {&w->myRenderReflection, &w->myRenderAutoprops,   &w->myRenderSkybox,
                                 &w->myRenderLandscape,  &w->myRenderWater,       &w->myRenderClouds,
                                 &w->myRenderUnits,      &w->myRenderProps,       &w->myRenderProjectiles,
                                 &w->myRenderTracks,     &w->myRenderDeathEffects, &w->myRoadsEnabled,
                                 &w->myShadowsEnable,          &w->myRenderTrees};
    for (bool* locSwitch : locSwitches)
      *locSwitch = locOn;
    return locEmpty(aBuffer);
  }

  bool locCameraPos(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    if (!locFront)
      return false;
    const KC_Matrix44& m = locFront->GetMainCamera().myMatrix;
    // The matrix keeps its translation in the fourth row, and y is the height.
    const float x = m.myM[3][0], y = m.myM[3][1], z = m.myM[3][2];
    float locGround = 0.0f;
    // The ground height is looked up under the camera. With the camera at 120 and the ground at
    // 45.5 the reply says 74.5 over ground; if the lookup writes nothing, the height is measured
    // from 0.
    SY3D_Render::GetGroundHeight(x, z, &locGround);
    return SY3D_RenderStats::Reply(aBuffer, "CameraPos: (%.1f,%.1f,%.1f) %.1f over ground", double(x), double(y), double(z),
                    double(y - locGround));
  }

  bool locCameraFov(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    if (!locFront)
      return false;
    // The camera holds its angle in radians, and the reply is in degrees: 1.0 shows as 57.295780.
    return SY3D_RenderStats::Reply(aBuffer, "CameraFov: %f", double(locFront->GetMainCamera().myFov) * 180.0 / M_PI);
  }

  bool locCameraHeading(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    if (!locFront)
      return false;
    // The heading of the forward axis (row 3), about the vertical.
    const KC_Matrix44& m = locFront->GetMainCamera().myMatrix;
    // Taking x before z puts 0 along +z and 90 along +x, with -90 along -x. The result lies
    // between -180 and 180.
    return SY3D_RenderStats::Reply(aBuffer, "CameraHeading: %f", atan2(double(m.myM[2][0]), double(m.myM[2][2])) * 180.0 / M_PI);
  }

  // ---- Bloom -------------------------------------------------------------------------------
  ZA3D_BloomManager* locBloom()
  {
    // Null without a front end or without a bloom manager. Each bloom command tests for it and
    // answers "no bloom".
    return SY3D_Render::GetInstance() ? SY3D_Render::GetInstance()->GetBloomManager() : nullptr;
  }

  // Changes to a named bloom setup over a time. A negative time does not fade but adds a timed
  // setup instead.
  bool locBloomFadeTo(char* aBuffer)
  {
    ZA3D_BloomManager* b = locBloom();
    if (!b)
      return !SY3D_RenderStats::Reply(aBuffer, "no bloom");
    char locName[256] = "";
    char locFile[256] = "";
    float locTime = 1.0f;
    // The name alone is enough. Testing for less than 1 also catches the negative result sscanf
    // gives for an empty line, and values not read keep the defaults set above.
    if (sscanf(aBuffer, "%255s %f %255s", locName, &locTime, locFile) < 1)
    {
      SY3D_Console::Printf("Arguments: setupName [fadeTime=1.0] [fileName]");
      aBuffer[0] = 0;
      return false;
    }
    // Demo and test are both ended first, so that neither goes on choosing setups beside the one
    // asked for.
    b->DisableDemo();
    b->DisableTest();
    if (locTime < 0.0f)
      b->AddTimedSetup(locFile, locName, 0.0f, 0.2f * fabsf(locTime), 0.0f, fabsf(locTime));
    else
      b->FadeTo(locFile, locName, locTime);
    return locEmpty(aBuffer);
  }

  // Like Bloom.FadeTo, but the setup is taken at once and there is no time among the arguments.
  bool locBloomSet(char* aBuffer)
  {
    ZA3D_BloomManager* b = locBloom();
    if (!b)
      return !SY3D_RenderStats::Reply(aBuffer, "no bloom");
    char locName[256] = "";
    char locFile[256] = "";
    if (sscanf(aBuffer, "%255s %255s", locName, locFile) < 1)
    {
      SY3D_Console::Printf("Arguments: setupName [fileName]");
      aBuffer[0] = 0;
      return false;
    }
    b->DisableDemo();
    b->DisableTest();
    b->SetSetup(locFile, locName);
    return locEmpty(aBuffer);
  }

  bool locBloomEnable(char* aBuffer)
  {
    ZA3D_BloomManager* b = locBloom();
    if (!b)
      return !SY3D_RenderStats::Reply(aBuffer, "no bloom");
    // Compares the whole argument with "0", so everything else enables bloom, an empty argument
    // included.
    b->SetEnabled(strcmp(aBuffer, "0") != 0);
    return locEmpty(aBuffer);
  }

  bool locBloomSave(char* aBuffer)
  {
    ZA3D_BloomManager* b = locBloom();
    if (!b)
      return !SY3D_RenderStats::Reply(aBuffer, "no bloom");
    char locFile[256];
    // The copy is needed because the failing reply below writes into aBuffer while it reads the
    // name. The whole argument is the name, blanks included, cut to 255 characters.
    snprintf(locFile, sizeof(locFile), "%s", aBuffer[0] ? aBuffer : "_saved_bloomsetup.ini");
    SY3D_Console::Printf("Saving bloom to '%s'", locFile);
    if (!b->Save(locFile))
    {
      KC_ERROR("The bloom setup could not be saved to \"%s\"", locFile);
      return !SY3D_RenderStats::Reply(aBuffer, "couldn't open %s", locFile);
    }
    return locEmpty(aBuffer);
  }

  // "0" ends the demo and anything else starts it on the manager's default file. The test is ended
  // in both cases, so the two do not run together.
  bool locBloomDemo(char* aBuffer)
  {
    ZA3D_BloomManager* b = locBloom();
    if (!b)
      return !SY3D_RenderStats::Reply(aBuffer, "no bloom");
    b->DisableTest();
    if (strcmp(aBuffer, "0") == 0)
      b->DisableDemo();
    else
      b->EnableDemo(b->GetDefaultFile());
    return locEmpty(aBuffer);
  }

  // Ends the demo, then ends, reloads or starts the test, depending on the argument.
  bool locBloomTest(char* aBuffer)
  {
    ZA3D_BloomManager* b = locBloom();
    // A missing manager and a missing argument share this exit, and b decides which message is
    // given.
    if (!b || !aBuffer[0])
      return !SY3D_RenderStats::Reply(aBuffer, b ? "Arguments: 0, 1, U or setupName [fileName]" : "no bloom");
    b->DisableDemo();
    // The whole argument is compared, and case counts: "u" is taken as a setup name. The three
    // reserved words must be tested before the last branch, which would accept them as names too.
    if (strcmp(aBuffer, "0") == 0)
      b->DisableTest();
    else if (strcmp(aBuffer, "U") == 0)
      b->ReloadTest(true);
    else if (strcmp(aBuffer, "1") == 0)
      b->EnableTest(b->GetDefaultFile(), SY3D_Render::GetInstance()->GetBloomSetupName());
    else
    {
      char locName[256] = "";
      char locFile[256] = "";
      sscanf(aBuffer, "%255s %255s", locName, locFile);
      // The name comes first on the line and the file second. Without a file the manager's default
      // one is used.
      b->EnableTest(locFile[0] ? locFile : b->GetDefaultFile(), locName);
    }
    return locEmpty(aBuffer);
  }

  // ---- Sound, fonts and the debug texture --------------------------------------------------
  bool locSoundDump(char* aBuffer)
  {
    KS2_File::DebugDumpFiles();
    return SY3D_RenderStats::Reply(aBuffer, "Debug dumping sound files");
  }

  bool locSoundStats(char* aBuffer)
  {
    KC_String locText;
    if (!KS2_File::SoundStats(locText))
      return !SY3D_RenderStats::Reply(aBuffer, "no sound statistics");
    // The text goes through "%s" so that a percent sign in it is printed and not read as a format.
    return SY3D_RenderStats::Reply(aBuffer, "%s", locText.GetString());
  }

  bool locFontStyle(char* aBuffer)
  {
    // The remainder of 3 must match the number of names below, because the new mode is used as
    // their index. From 0 the next reply is "light hint.", and after "full hint." it is
    // "autohint." again.
    KG_TTFFontCollection::ourHintMode = (KG_TTFFontCollection::ourHintMode + 1) % 3;
    // Glyphs already cached were made under the old mode, so they are thrown out to be made again.
    KG_FontCache::FlushCache();
    const char* const locNames[3] = {"autohint.", "light hint.", "full hint."};
    return SY3D_RenderStats::Reply(aBuffer, "%s", locNames[KG_TTFFontCollection::ourHintMode]);
  }

  bool locFlushFontCache(char* aBuffer)
  {
    KG_FontCache::FlushCache();
    return SY3D_RenderStats::Reply(aBuffer, "*flush*");
  }

  // Shows the named texture on screen; without a name it takes the current one away, as
  // DebugStopDrawTexture does.
  bool locDebugDrawTexture(char* aBuffer)
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    if (!locFront)
      return false;
    if (!aBuffer[0])
    {
      locFront->ClearDebugTexture();
      return SY3D_RenderStats::Reply(aBuffer, "DebugDrawTexture off");
    }
    char locName[256];
    // Copied because the reply for an unknown texture writes over aBuffer while it still needs the
    // name.
    snprintf(locName, sizeof(locName), "%s", aBuffer);
    if (!locFront->SetDebugTexture(locName))
      return !SY3D_RenderStats::Reply(aBuffer, "no texture %s", locName);
    return locEmpty(aBuffer);
  }
}

// Works out the memory picture in bytes from the card's size, the screen and the renderer's
// counts. All five pointers are written without a test, so none may be null. Returns true when the
// estimate exceeds the card's memory.
bool SY3D_Render::EstimateFreeVideoMemory(int64_t* aTotalOut, int64_t* aFreeOut, int64_t* aMeshOut,
                                          int64_t* aTextureOut, int64_t* aFrameBufferOut) const
{
  const int64_t locDisplayMB = SY3D_GetHardwareProfile().myDisplayMemoryMB;
  // A profile that reports 0 or less is treated as a 64 MB card. The arithmetic is in 64 bits, so
  // large cards do not overflow.
  const int64_t locTotal = (locDisplayMB > 0 ? locDisplayMB : 64) * 1048576;
  // Counts 8 bytes for each pixel, so 1024 by 768 comes to 6 MB. The sides are widened before they
  // are multiplied.
  int64_t locFrame = int64_t(myScreenWidth) * int64_t(myScreenHeight) * 8;
  if (KR_Render* locRender = KR_Render::GetInstance())
    if (locRender->GetSettings().myFSAA > 0)
      locFrame *= locRender->GetSettings().myFSAA;
  const SY3D_RenderStats::Memory locMemory = SY3D_RenderStats::GetRenderMemory();
  const int64_t locMesh = locMemory.myMeshBytes;
  const int64_t locTexture = locMemory.myTextureBytes;
  *aTotalOut = locTotal;
  *aMeshOut = locMesh;
  *aTextureOut = locTexture;
  *aFrameBufferOut = locFrame;
  *aFreeOut = locTotal - locMesh - locTexture - locFrame;
  // With 64 MB in total and 30, 40 and 6 MB in use, free is -12 MB and the result is true.
  return *aFreeOut < 0;
}

// Decides from the estimate whether memory is short and passes that on to textures, pools and
// particles.
void SY3D_Render::CheckVideoMemory()
{
  int64_t t, f, m, x, b;
  EstimateFreeVideoMemory(&t, &f, &m, &x, &b);
  // The two limits lie apart so the state does not flicker. On a 256 MB card 7 MB free sets it, 12
  // MB leaves it as it was and 17 MB clears it. A card under 128 MB does not set it at all.
  if (t >= 128 * 1048576LL && f < 8 * 1048576LL)
    myLowVideoMemoryFlag = true;
  else if (f > 16 * 1048576LL)
    myLowVideoMemoryFlag = false;
  else
    return;
  // Short of memory: unused textures go after the quick time, the pools
  // let idle textures go at once, and detail is dropped nearer.
  KR_Texture::SetQuickSwapOut(myLowVideoMemoryFlag);
  KR_TexturePool::ourLowMemory = myLowVideoMemoryFlag;
  // Written again whenever one of the two limits is passed, even if the flag did not change, so a
  // value set elsewhere is replaced.
  KR_GenericParticleEmittor::ourDetailDistanceRatio = myLowVideoMemoryFlag ? 16.0f : 64.0f;
}

// Fills the values the names are bound to, then registers the three groups.
void SY3D_Render::RegisterConsoleNames()
{
  // The three functions below use the renderer and locValues without a test, so they depend on the
  // checks made here.
  if (!SY3D_Console::Exists() || !KR_Render::GetInstance())
    return;
  // A second call keeps the same object, and addresses handed out earlier stay valid.
  if (!locValues)
    locValues = new ConsoleValues();
  ConsoleValues& v = *locValues;
  v.myMemTest = myMemTestFlag;
  v.myExtraViewPort = myExtraViewPortFlag;
  v.myExtraViewPortWidth = myExtraViewPortWidth;
  v.myExtraViewPortHeight = myExtraViewPortHeight;
  v.myShowFPS = myShowFPSFlag;
  v.myRenderType = KR_Render::ourRenderType;
  // The order matters: the last group runs the key binding files, and by then the names of the
  // first two groups are known.
  RegisterToolCommandNames();
  RegisterStatsAndSettingNames();
  RegisterParticleGroundAndDebugNames();
}

// The tools' commands: dumps, reloads, the sun's and the camera's settings, fonts and bloom.
void SY3D_Render::RegisterToolCommandNames()
{
  typedef SY3D_Console C;
  C::AddCommand("DumpKRBListToFile", &locDumpModelList, 0, nullptr);
  C::AddCommand("Dump_meshes", &SY3D_RenderStats::DumpMeshes, 0, nullptr);
  C::AddCommand("Dump_textures", &SY3D_RenderStats::DumpTextures, 0, nullptr);
  C::AddCommand("ReloadAllModels", &locReloadAllModels, 0, nullptr);
  C::AddCommand("ReloadPEs", &locReloadPEs, 0, nullptr);
  C::AddCommand("RenderCubemap", &locRenderCubemap, 0, nullptr);
  C::AddCommand("SetUnitScale", &locSetUnitScale, 0, nullptr);
  C::AddCommand("tempmemstats", &SY3D_RenderStats::TempMemStats, 0, nullptr);
  C::AddCommand("SY3DStopFade", &locStopFade, 0, nullptr);
  C::AddCommand("Wireframe", &locWireframe, 0, nullptr);
  // Bound to a member of this front end, so a change at the console acts on it directly, and the
  // front end must outlive the binding.
  C::AddBoolVariable("WireframeOverlay", &myWireframeOverlayFlag, 3);
  C::AddBoolVariable("MemTest", &myMemTestFlag, 3);
  C::AddCommand("Stats_MemTrackWriteSummary", &SY3D_RenderStats::MemTrackWriteSummary, 0, nullptr);
  C::AddCommand("Stats_ModelVertexUsage", &SY3D_RenderStats::ModelVertexUsage, 0, nullptr);
  C::AddCommand("SY3DVersion", &locSY3DVersion, 0, nullptr);
  C::AddCommand("3dstats", &SY3D_RenderStats::FrameStats, 0, nullptr);
  C::AddCommand("KR_NumConstUploads", &SY3D_RenderStats::ConstantUploads, 0, nullptr);
  C::AddCommand("3dstats2", &SY3D_RenderStats::ObjectStats, 0, nullptr);
  C::AddCommand("SetSunPlainColors", &locSetSunPlainColors, 0, nullptr);
  C::AddCommand("SetSunRGB", &locSetSunRGB, 0, nullptr);
  C::AddCommand("SetSunAMB", &locSetSunAMB, 0, nullptr);
  C::AddCommand("SetSunDir", &locSetSunDir, 0, nullptr);
  C::AddCommand("SetSunOverbright", &locSetSunOverbright, 0, nullptr);
  C::AddCommand("SetShadowFactor", &locSetShadowFactor, 0, nullptr);
  C::AddCommand("DisableAllSY3D", &locDisableAllSY3D, 0, nullptr);
  C::AddCommand("FontStyle", &locFontStyle, 0, nullptr);
  C::AddCommand("FlushFontCache", &locFlushFontCache, 0, nullptr);
  C::AddCommand("LimitLoddedUpdates", &SY3D_RenderStats::LimitLoddedUpdates, 0, nullptr);
  C::AddCommand("LimitLoddedPEUpdates", &SY3D_RenderStats::LimitLoddedPEUpdates, 0, nullptr);
  C::AddCommand("CameraPos", &locCameraPos, 0, nullptr);
  C::AddCommand("CameraFov", &locCameraFov, 0, nullptr);
  C::AddCommand("CameraHeading", &locCameraHeading, 0, nullptr);
  C::AddCommand("KR_Resize", &SY3D_RenderStats::Resize, 0, nullptr);
  C::AddCommand("ReloadAllSurfaces", &locReloadAllSurfaces, 0, nullptr);
  C::AddCommand("ReloadAllTextures", &locReloadAllTextures, 0, nullptr);
  C::AddCommand("ReloadSurface", &locReloadSurface, 1, nullptr);
  C::AddCommand("Bloom.FadeTo", &locBloomFadeTo, 0, nullptr);
  C::AddCommand("Bloom.Set", &locBloomSet, 0, nullptr);
  C::AddCommand("Bloom.Enable", &locBloomEnable, 0, nullptr);
  C::AddCommand("Bloom.Save", &locBloomSave, 0, nullptr);
  C::AddCommand("Bloom.Demo", &locBloomDemo, 0, nullptr);
  C::AddCommand("Bloom.Test", &locBloomTest, 0, nullptr);
}

// The statistics and the renderer's own settings, the extra view port and the memory state.
// The renderer's settings record stays where it is while it lives.
void SY3D_Render::RegisterStatsAndSettingNames()
{
  // Taken by reference because addresses of its fields are registered below; binding to a copy
  // would leave the renderer's settings untouched.
  KR_RenderSettings& locSettings = KR_Render::GetInstance()->GetStoredSettings();
  ConsoleValues& v = *locValues;
  typedef SY3D_Console C;
  C::AddCommand("RoadStats", &SY3D_WorldCommands::RoadStats, 0, nullptr);
  C::AddCommand("MiscFXMemoryStats", &SY3D_RenderStats::MiscFXMemoryStats, 0, nullptr);
  C::AddCommand("SY3DCycleTransparencyAA", &locCycleTransparencyAA, 0, nullptr);
  C::AddCommand("KR_BatchingStats", &SY3D_RenderStats::BatchingStats, 0, nullptr);
  C::AddCommand("KR_Settings", &locKRSettings, 0, nullptr);
  C::AddCommand("KR_InternalBufferSizes", &SY3D_RenderStats::InternalBufferSizes, 0, nullptr);
  C::AddCommand("KR_VRAMStats", &locVRAMStats, 0, nullptr);
  C::AddBoolVariable("KR_VRAMWarning", &myVRAMWarningFlag, 3);
  C::AddUIntVariable("KR_GPUSyncFrame", &v.myGPUSyncFrame, 3);
  C::AddCommand("SoundDump", &locSoundDump, 0, nullptr);
  C::AddCommand("SoundStats", &locSoundStats, 0, nullptr);
  C::AddBoolVariable("SDFSeekDebug", &KF_SDF::ourSeekDebug, 3);
  C::AddCommand("DebugDrawTexture", &locDebugDrawTexture, 0, nullptr);
  C::AddCommand("DebugStopDrawTexture", &locDebugStopDrawTexture, 0, nullptr);
  C::AddBoolVariable("ZFeather.On", &locSettings.myZFeather, 3);
  C::AddBoolVariable("DisableParticleSorting", &KR_GenericParticleEmittor::ourDisableSorting, 3);
  C::AddFloatVariable("KR_GlobalLodFudgeObjects", &locSettings.myGlobalLodFudgeValue, 3);
  C::AddFloatVariable("KR_GlobalParticleEmitRate", &locSettings.myGlobalParticleEmitRate, 3);
  C::AddBoolVariable("KR_ParticlesEnableTintColor", &KR_GenericParticleEmittor::ourEnableTintColor, 3);
  // These are static values of the texture class, so the binding does not hang on any one texture
  // or front end.
  C::AddIntVariable("KR_TextureSwapoutMs", &KR_Texture::ourSwapOutMs, 3);
  C::AddIntVariable("KR_TextureSwapoutQuickMs", &KR_Texture::ourSwapOutQuickMs, 3);
  C::AddIntVariable("KR_TextureLoadThreadDebugSleep", &KR_Texture::ourLoadThreadDebugSleepMs, 3);
  C::AddBoolVariable("ExtraViewPort", &myExtraViewPortFlag, 3);
  C::AddIntVariable("ExtraViewPortWidth", &myExtraViewPortWidth, 3);
  C::AddIntVariable("ExtraViewPortHeight", &myExtraViewPortHeight, 3);
  C::AddBoolVariable("ShowFPS", &myShowFPSFlag, 3);
  C::AddBoolVariable("Mem_DrawState", &myMemDrawStateFlag, 3);
  C::AddFloatVariable("Mem_UpdateStateTime", &myMemUpdateStateTime, 3);
  C::AddBoolVariable("Mem_SaveState", &myMemSaveStateFlag, 3);
  C::AddFloatVariable("Mem_SaveStateTime", &myMemSaveStateTime, 3);
}

// Registers the remaining names and runs the key binding files partway through.
void SY3D_Render::RegisterParticleGroundAndDebugNames()
{
  ConsoleValues& v = *locValues;
  typedef SY3D_Console C;
  // The particle renderer's own values (detail, merging, emission, the
  // relative light and the soft-edge scales), bound to it and to each one
  // made after it.
  KR_ParticleRender::BindConsoleVariables(SY3D_Console::GetConsole());
  C::AddIntVariable("ParticleAlphaLimit", &KR_GenericParticleEmittor::ourAlphaLimit, 3);
  C::AddFloatVariable("LodScaleBase", &KR_View::ourLodScaleBase, 3);
  // The front end travels with the command as user data, which locMinimap casts back to
  // SY3D_Render.
  C::AddCommandWithUserData("SY3DRenderMinimap", &locMinimap, this, 0, nullptr);
  // The key bindings: the program's file, then the user's own.
  if (KR_Console* locConsole = SY3D_Console::GetConsole())
  {
    // The user's file runs second, so where both set the same thing its lines have the last word.
    // If no documents path is found, the program's file stands alone.
    locConsole->ExecFile("zavkeybindings.txt");
    KC_String locUserFile;
    if (KC_SystemPaths::GetUserDocumentsPath(locUserFile, "zavkeybindings.txt"))
      locConsole->ExecFile(locUserFile.GetString());
  }
  C::AddIntVariable("Ground.ObjectWreckGetYModelExpands", &v.myGroundGetYExpands, 3);
  C::AddIntVariable("Ground.ObjectWreckGetYModelBlurs", &v.myGroundGetYBlurs, 3);
  C::AddBoolVariable("Ground.ObjectWreckDebugWriteMapsToDisk", &v.myGroundWriteMaps, 3);
  C::AddCommand("Ground.WriteGetYMap", &Map::WriteGetYMap, 0, nullptr);
  C::AddBoolVariable("Ground.DebugRigidMap", &Map::ourDebugRigidMap, 3);
  C::AddBoolVariable("Ground.DebugDarkMapUpdateAll", &Map::ourDebugDarkMapUpdateAll, 3);
  C::AddBoolVariable("Ground.DebugDarkMapUpdateEveryFrame", &Map::ourDebugDarkMapUpdateEveryFrame, 3);
  C::AddIntVariable("Ground.ObjectWreckTextureExpands", &v.myGroundTextureExpands, 3);
  C::AddIntVariable("Ground.ObjectWreckTextureBlurs", &v.myGroundTextureBlurs, 3);
  C::AddFloatVariable("Ground.ExplosionTextureBigRadius", &Map::ourExplosionTextureBigRadius, 3);
  C::AddFloatVariable("Ground.ExplosionTextureRadiusTooSmallForLod1Mesh", &Map::ourExplosionTextureRadiusTooSmallForLod1Mesh, 3);
  C::AddBoolVariable("Ground.RenderWreckPass", &MapRenderer::ourRenderWreckPass, 3);
  C::AddBoolVariable("Ground.RenderExplosionPasses", &MapRenderer::ourRenderExplosionPasses, 3);
  C::AddIntVariable("RenderType", &v.myRenderType, 3);
  // A command and not a bound variable, because the change has to pass through SetDX10Features to
  // carry the transparency mode and cloud shadows with it.
  C::AddCommand("DX10Features", &locDX10Features, 0, nullptr);
  C::AddUIntVariable("LargestParticleMem", &KR_GenericParticleEmittor::ourLargestMemUse, 3);
  C::AddStringVariable("LargestParticleName", &KR_GenericParticleEmittor::ourLargestMemUseName, 3);
  C::AddBoolVariable("LockCulling", &KR_Camera::ourCullingLocked, 3);
  C::AddUIntVariable("NumGPU", &v.myNumGPU, 3);
  C::AddFloatVariable("PerMeshCullingRadius", &KR_MainObject::ourPerMeshCullingRadius, 3);
  C::AddBoolVariable("KF_FileDisableZipDds", &KF_File::ourDisableZipDds, 3);
  C::AddBoolVariable("DebugBink", &KG_BinkMovie::ourDebugFlag, 3);
  C::AddCommand("Time.Clock", &locTimeClock, 0, nullptr);
}

/*
 * Keeps the list of active bloom setups, fades them against each other and draws their phases over
 * the 3D view. Setups are created from a file by name, owned by mySetups and deleted by Render
 * once their weight update reports the end. Each frame Render first lets the demo or test mode
 * change the list, then updates each setup and hands its phases to RenderPhase, which runs the
 * chain of colour, blur and copy passes. The demo and test state is static, so it is shared by all
 * managers and reset by the constructor.
 */
#include "za3d_bloom.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_xmlparser.h"
#include "kf_file.h"
#include "kr_render.h"
#include "ki_time.h"
#include "kr_view.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

KC_GrowingArray<KC_String> ZA3D_BloomManager::ourDemoList(4, 4);
float ZA3D_BloomManager::ourDemoTimer = 0.0f;
int ZA3D_BloomManager::ourDemoIndex = 0;
KC_String ZA3D_BloomManager::ourTestFile;
KC_String ZA3D_BloomManager::ourTestSetup;
int ZA3D_BloomManager::ourTestFrames = 0;

namespace
{
  constexpr float DEMO_SWITCH_TIME = 2.5f;
  constexpr float DEMO_FADE_TIME = 0.5f;
  constexpr int TEST_RELOAD_FRAMES = 5;

  // A name the file can hold as it is: the reader interprets no entity
  // references, so a quote, "<", "&" or a control character cannot be
  // written and read back.
  bool locIsWritableName(const char* aName)
  {
    // Read as unsigned char, since a plain char can be negative: bytes from 0x80 up, as in UTF-8
    // names, would then fall below 0x20 and be refused.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(aName); *c; ++c)
      if (*c == '"' || *c == '<' || *c == '&' || *c < 0x20 || *c == 0x7f)
        return false;
    return true;
  }

  void locAppend(KC_String& anOut, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void locAppend(KC_String& anOut, const char* aFormat, ...)
  {
    char locLine[512];
    va_list locArgs;
    va_start(locArgs, aFormat);
    // One call adds at most 511 characters and cuts the rest, so long output has to be split over
    // several calls, as BuildSaveText does line by line.
    vsnprintf(locLine, sizeof(locLine), aFormat, locArgs);
    va_end(locArgs);
    anOut += locLine;
  }
}

ZA3D_BloomManager::ZA3D_BloomManager(KR_Console* aConsole)
  : mySetups(4, 4), myRamps(4, 4), myPassSurfaces(4, 4), myBlurShader(nullptr), mySimpleShader(nullptr),
    myView(nullptr), myBlurTargets{nullptr, nullptr}, myMediumTarget(nullptr), myMediumWidth(0), myMediumHeight(0),
    myEnabledFlag(true), myDemoFlag(false), myTestFlag(false), myViewRect{0.0f, 0.0f, 1.0f, 1.0f},
    myMainTarget(nullptr), myMemory(0), myConstants{}, myConstantMask(0)
{
  ZA3D_BloomPhase::SetConsole(aConsole);
  ZA3D_BloomPhase::ResetCounter();
  ourDemoList.RemoveAll();
  ourDemoTimer = 0.0f;
  ourDemoIndex = 0;
  ourTestFile = "";
  ourTestSetup = "";
  ourTestFrames = 0;
}

ZA3D_BloomManager::~ZA3D_BloomManager()
{
  Release();
  ourDemoList.RemoveAll();
  ZA3D_BloomPhase::SetConsole(nullptr);
  myDefaultFile = "";
}

void ZA3D_BloomManager::SetDefaultFile(const char* aFileName)
{
  // The length is limited to 255 to leave room for the terminator in the 256 byte string. A null
  // name clears the default.
  myDefaultFile.Assign(aFileName ? aFileName : "", aFileName ? int(strnlen(aFileName, 255)) : 0);
}

void ZA3D_BloomManager::DeleteSetups()
{
  for (int i = 0; i < mySetups.Count(); ++i)
    delete mySetups[i];
  mySetups.RemoveAll();
}

// ---- Setups ------------------------------------------------------------------------------------

bool ZA3D_BloomManager::FadeTo(const char* aFileName, const char* aSetupName, float aTime)
{
  // The running setups get their fade-out duration before the new one joins the list, so the new
  // one is not faded out with them. This also holds when the creation below fails: the old setups
  // have been changed although the result is false. Setups with a forced fade-out keep their own
  // duration.
  for (int i = 0; i < mySetups.Count(); ++i)
    if (!mySetups[i]->HasForcedFadeOut())
      mySetups[i]->myFadeOutDuration = aTime;
  const char* locFile = aFileName && aFileName[0] ? aFileName : myDefaultFile.GetString();
  ZA3D_BloomSetup* locSetup = ZA3D_BloomSetup::Create(locFile, aSetupName);
  if (!locSetup)
    return false;
  locSetup->myFadeInTime = aTime;
  mySetups.Add(locSetup);
  return true;
}

// Treats the first list entry as the current setup, which is why the new one is inserted at index
// 0 and not appended. Other entries, such as those of AddTimedSetup, are left alone. An empty or
// null name fades the current setup out and puts nothing in its place.
void ZA3D_BloomManager::SwitchTo(const char* aFileName, const char* aSetupName, float aFadeOutTime,
                                 float anExtraDelay, float aFadeInTime)
{
  const char* locName = aSetupName ? aSetupName : "";
  if (mySetups.Count() > 0)
  {
    ZA3D_BloomSetup* locFront = mySetups[0];
    // Asking again for the current setup changes nothing, so a caller may repeat the same request
    // without restarting the fade.
    if (strcmp(locFront->myName.GetString(), locName) == 0)
      return;
    if (!locFront->HasForcedFadeOut())
      locFront->myFadeOutDuration = aFadeOutTime;
  }
  if (!locName[0])
    return;
  const char* locFile = aFileName && aFileName[0] ? aFileName : myDefaultFile.GetString();
  ZA3D_BloomSetup* locSetup = ZA3D_BloomSetup::Create(locFile, locName);
  if (!locSetup)
    return;
  // The new setup waits until the old one has had its fade-out time: with a fade-out of 1.0 and an
  // extra delay of 0.5 it starts after 1.5.
  locSetup->myDelay = aFadeOutTime + anExtraDelay;
  locSetup->myFadeInTime = aFadeInTime;
  mySetups.InsertItemAtIndex(0, locSetup);
}

bool ZA3D_BloomManager::AddTimedSetup(const char* aFileName, const char* aSetupName, float aDelay, float aFadeIn,
                                      float aHold, float aFadeOut)
{
  const char* locFile = aFileName && aFileName[0] ? aFileName : myDefaultFile.GetString();
  ZA3D_BloomSetup* locSetup = ZA3D_BloomSetup::Create(locFile, aSetupName);
  if (!locSetup)
    return false;
  locSetup->myDelay = aDelay;
  locSetup->myFadeInTime = aFadeIn;
  locSetup->myHoldTime = aHold;
  locSetup->myFadeOutTime = aFadeOut;
  mySetups.Add(locSetup);
  return true;
}

// Replaces all active setups at once, without a fade. The list stays empty when the creation
// fails. The returned setup still belongs to the manager, and a later SetSetup, RemoveSetup or
// Render may delete it.
ZA3D_BloomSetup* ZA3D_BloomManager::SetSetup(const char* aFileName, const char* aSetupName)
{
  DeleteSetups();
  const char* locFile = aFileName && aFileName[0] ? aFileName : myDefaultFile.GetString();
  ZA3D_BloomSetup* locSetup = ZA3D_BloomSetup::Create(locFile, aSetupName);
  if (locSetup)
    mySetups.Add(locSetup);
  return locSetup;
}

void ZA3D_BloomManager::RemoveSetup(const char* aSetupName)
{
  // Only the first setup of that name goes, at once and without a fade; a null name ends the loop
  // before its first step.
  for (int i = 0; aSetupName && i < mySetups.Count(); ++i)
    if (strcmp(mySetups[i]->myName.GetString(), aSetupName) == 0)
    {
      delete mySetups[i];
      mySetups.RemoveAtIndex(i);
      return;
    }
}

// ---- Demo and test modes -----------------------------------------------------------------------

void ZA3D_BloomManager::EnableDemo(const char* aFileName)
{
  // Both modes are switched off first, and the demo flag is set only at the end, so a file that
  // cannot be read leaves the demo off with an empty list.
  myTestFlag = false;
  myDemoFlag = false;
  ourDemoList.RemoveAll();
  ourDemoIndex = 0;
  ourDemoTimer = 0.0f;
  const char* locFile = aFileName && aFileName[0] ? aFileName : myDefaultFile.GetString();
  KC_XmlParser* locParser = ZA3D_BloomReadFile(locFile, "ZA3D_BloomManager::EnableDemo");
  if (!locParser)
    return;
  const KC_XmlElement* locRoot = locParser->GetRoot();
  for (int i = 0; i < locRoot->GetNumChildren(); ++i)
  {
    const KC_XmlElement* locSetup = locRoot->GetChild(i);
    if (!locSetup->GetName().Equals("setup"))
      continue;
    KC_String locName;
    locSetup->GetAttributeValue("name").GetString(locName);
    ourDemoList.Add(locName);
  }
  delete locParser;
  myDemoFlag = true;
}

void ZA3D_BloomManager::UpdateDemo()
{
  if (ourDemoList.Count() == 0)
    return;
  ourDemoTimer += KI_Time::ourElapsedTime;
  if (ourDemoTimer <= DEMO_SWITCH_TIME)
    return;
  ourDemoTimer = 0.0f;
  // The index moves on before it is used, so a list of three names is shown in the order 1, 2, 0,
  // 1. The empty list was ruled out above, which keeps the modulo from dividing by zero.
  ourDemoIndex = (ourDemoIndex + 1) % ourDemoList.Count();
  FadeTo(myDefaultFile.GetString(), ourDemoList[ourDemoIndex].GetString(), DEMO_FADE_TIME);
}

void ZA3D_BloomManager::DisableDemo()
{
  if (!myDemoFlag)
    return;
  myDemoFlag = false;
  ourDemoList.RemoveAll();
  // Removes every active setup, not just those the demo added. The early return above protects the
  // list when no demo is running.
  DeleteSetups();
}

void ZA3D_BloomManager::EnableTest(const char* aFileName, const char* aSetupName)
{
  ourTestFile = aFileName && aFileName[0] ? aFileName : myDefaultFile.GetString();
  ourTestSetup = aSetupName && aSetupName[0] ? aSetupName : "test";
  myTestFlag = true;
  myDemoFlag = false;
}

void ZA3D_BloomManager::ReloadTest(bool aNowFlag)
{
  // With aNowFlag set the counter is not touched and the reload happens at once. Otherwise five
  // calls only count and the sixth reloads, after which the count starts again.
  if (!aNowFlag && ++ourTestFrames <= TEST_RELOAD_FRAMES)
    return;
  ourTestFrames = 0;
  SetSetup(ourTestFile.GetString(), ourTestSetup.GetString());
}

// ---- Saving ------------------------------------------------------------------------------------

bool ZA3D_BloomManager::BuildSaveText(KC_String& anOut) const
{
  anOut = "<bloom myVersion=\"1\">\n";
  for (int s = 0; s < mySetups.Count(); ++s)
  {
    const ZA3D_BloomSetup& locSetup = *mySetups[s];
    if (!locIsWritableName(locSetup.myName.GetString()))
    {
      KC_ERROR("The bloom setup name \"%s\" holds a quote, '<', '&' or a control character and cannot be saved",
               locSetup.myName.GetString());
      return false;
    }
    locAppend(anOut, "\t<setup name=\"%s\">\n", locSetup.myName.GetString());
    for (int p = 0; p < locSetup.GetNumPhases(); ++p)
    {
      const ZA3D_BloomPhase& f = *locSetup.GetPhase(p);
      anOut += "\t\t<phase\n";
      locAppend(anOut, "\t\t\tmyEnable         = \"%d\"\n", f.myEnable ? 1 : 0);
      locAppend(anOut, "\t\t\tmyBloomType      = \"%s\"\n",
                f.myBloomType == ZA3D_BloomPhase::BLOOMTYPE_HIRES ? "HIRES" : "ZA3D_BLOOMTYPE_BLURRED");
      locAppend(anOut, "\t\t\tmyNumBlurPasses  = \"%d\"\n", f.myNumBlurPasses);
      locAppend(anOut, "\t\t\tmyBlurExtraPunch = \"%.3f\"\n", double(f.myBlurExtraPunch));
      const char* locMode = f.myBlurMode == ZA3D_BloomPhase::BLURMODE_BLEED_LIGHT
                              ? "BLEED_LIGHT"
                              : (f.myBlurMode == ZA3D_BloomPhase::BLURMODE_BLEED_DARK ? "BLEED_DARK" : "NORMAL_BLUR");
      locAppend(anOut, "\t\t\tmyBlurMode       = \"%s\"\n", locMode);
      locAppend(anOut, "\t\t\tmyBlurMasking    = \"%s\"\n", f.myBlurMasking ? "1" : "0");
      locAppend(anOut, "\t\t\tmyBlurMaskFactor = \"%.3f\"\n", double(f.myBlurMaskFactor));
      locAppend(anOut, "\t\t\tmyColorMode      = \"%s\"\n",
                f.myColorMode == ZA3D_BloomPhase::COLORMODE_RGB ? "RGB" : "DESATURATED");
      locAppend(anOut, "\t\t\tmySourceBlend    = \"%s\"\n", ZA3D_BloomPhase::GetBlendName(f.mySourceBlend));
      locAppend(anOut, "\t\t\tmyDestBlend      = \"%s\"\n", ZA3D_BloomPhase::GetBlendName(f.myDestBlend));
      locAppend(anOut, "\t\t\tmyColor          = \"%.3f %.3f %.3f %.3f\"\n", double(f.myColor[0]),
                double(f.myColor[1]), double(f.myColor[2]), double(f.myColor[3]));
      anOut += "\t\t>\n";
      if (f.myColorRampFlag)
      {
        const ZA3D_BloomColorRamp& r = f.myColorRamp;
        struct Member
        {
          const char* myLabel;
          const float* myValues;
        };
        anOut += "\t\t\t<colorramp\n";
        // The members are split in two tables because the integer invert flags are written between
        // them.
        const Member locFirst[] = {{"myCenter       ", r.myCenter}, {"myScale        ", r.myScale}};
        const Member locRest[] = {{"myExponent     ", r.myExponent},     {"myMinClampAt   ", r.myMinClampAt},
                                  {"myMinClampValue", r.myMinClampValue}, {"myMaxClampAt   ", r.myMaxClampAt},
                                  {"myMaxClampValue", r.myMaxClampValue}};
        for (const Member& m : locFirst)
          locAppend(anOut, "\t\t\t\t%s = \"%.3f %.3f %.3f\"\n", m.myLabel, double(m.myValues[0]),
                    double(m.myValues[1]), double(m.myValues[2]));
        locAppend(anOut, "\t\t\t\tmyInvertFlag    = \"%d %d %d\"\n", r.myInvertFlag[0], r.myInvertFlag[1],
                  r.myInvertFlag[2]);
        for (const Member& m : locRest)
          locAppend(anOut, "\t\t\t\t%s = \"%.3f %.3f %.3f\"\n", m.myLabel, double(m.myValues[0]),
                    double(m.myValues[1]), double(m.myValues[2]));
        anOut += "\t\t\t/>\n";
      }
      anOut += "\t\t</phase>\n";
    }
    anOut += "\t</setup>\n";
  }
  anOut += "</bloom>\n";
  return true;
}

bool ZA3D_BloomManager::Save(const char* aFileName) const
{
  KC_String locText;
  // The whole text is built before the file is opened for writing, so a name that cannot be saved
  // leaves an existing file untouched.
  if (!BuildSaveText(locText))
    return false;
  KF_File locFile;
  if (!aFileName || !locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    KC_ERROR("The bloom setups file %s cannot be opened for writing", aFileName ? aFileName : "");
    return false;
  }
  const bool locWritten = locFile.Write(locText.GetString(), uint32_t(locText.GetLength()));
  // The file is closed even after a failed write, and the result of closing counts too, since
  // buffered data may reach the disk only then.
  const bool locClosed = locFile.Close();
  if (!locWritten || !locClosed)
  {
    KC_ERROR("The bloom setups file %s could not be written", aFileName);
    return false;
  }
  return true;
}

// ---- The frame -----------------------------------------------------------------------------

void ZA3D_BloomManager::Render()
{
  // While disabled, the demo timer, the test counter and the setup weights stand still and go on
  // from there later.
  if (!myEnabledFlag)
    return;
  if (myDemoFlag)
    UpdateDemo();
  if (myTestFlag)
    ReloadTest(false);
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_View* locView = KR_View::ourCurrentView;
  if (locRender && locView)
  {
    // The view rectangle is kept as fractions of the screen: a viewport starting at 160 on a width
    // of 640 gives 0.25. Sizes of zero or less count as 1 to avoid a division by zero. Without a
    // renderer or view the last rectangle stays.
    const float W = float(locRender->GetSettings().myWidth > 0 ? locRender->GetSettings().myWidth : 1);
    const float H = float(locRender->GetSettings().myHeight > 0 ? locRender->GetSettings().myHeight : 1);
    const KR_Camera& c = locView->myCamera;
    myViewRect[0] = float(c.myViewportX) / W;
    myViewRect[1] = float(c.myViewportY) / H;
    myViewRect[2] = float(c.myViewportWidth) / W;
    myViewRect[3] = float(c.myViewportHeight) / H;
  }
  // The index advances only past a setup that stays; after a removal the next one has moved into
  // the same slot and would otherwise be skipped.
  for (int i = 0; i < mySetups.Count();)
  {
    ZA3D_BloomSetup* locSetup = mySetups[i];
    if (!locSetup->UpdateWeight())
    {
      delete locSetup;
      mySetups.RemoveAtIndex(i);
      continue;
    }
    for (int p = 0; p < locSetup->GetNumPhases(); ++p)
      RenderPhase(*locSetup->GetPhase(p), locSetup->myWeight);
    ++i;
  }
}

void ZA3D_BloomManager::RenderPhase(const ZA3D_BloomPhase& aPhase, float aWeight)
{
  if (!aPhase.myEnable || aWeight < 0.00001f)
    return;
  // A HIRES phase is one pass straight from the view into the main target, so its weight is
  // applied here and no small targets are needed.
  if (aPhase.myBloomType == ZA3D_BloomPhase::BLOOMTYPE_HIRES)
  {
    RenderColorPass(nullptr, SOURCE_3DVIEW, aPhase, false, aWeight, true, true);
    return;
  }
  if (aPhase.myBloomType != ZA3D_BloomPhase::BLOOMTYPE_BLURRED)
    return;
  CreateBlurTargets();
  if (aPhase.myBlurMasking)
    CreateMediumTarget();
  // A phase whose small targets could not be made would draw into the main
  // target: it is skipped.
  if (!myBlurTargets[0] || !myBlurTargets[1] || (aPhase.myBlurMasking && !myMediumTarget))
    return;
  static const float locWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (aPhase.myBlurMasking)
  {
    // The weight is 1.0 for the intermediate passes because the final copy applies it; using it
    // twice would turn 0.5 into 0.25.
    RenderColorPass(myMediumTarget, SOURCE_3DVIEW, aPhase, true, 1.0f, false, true);
    RenderMaskDownsample(myBlurTargets[0], SOURCE_MEDRES, ZA3D_BloomPhase::BLEND_ONE, ZA3D_BloomPhase::BLEND_ZERO,
                         locWhite, false, false);
  }
  else
    RenderColorPass(myBlurTargets[0], SOURCE_3DVIEW, aPhase, true, 1.0f, false, true);
  // Each round blurs sideways from target 0 into target 1 and then upright back into target 0. The
  // result thus ends in target 0 for any number of rounds, even none, and that is where the final
  // copy reads it.
  for (int i = 0; i < aPhase.myNumBlurPasses; ++i)
  {
    RenderBlurPass(myBlurTargets[1], SOURCE_BLOOM0, KERNEL_HORIZONTAL, aPhase.myBlurExtraPunch, aPhase.myBlurMode,
                   false, false);
    RenderBlurPass(myBlurTargets[0], SOURCE_BLOOM1, KERNEL_VERTICAL, aPhase.myBlurExtraPunch, aPhase.myBlurMode,
                   false, false);
  }
  // The fade scales only the alpha, so 0.8 at half weight becomes 0.4; how strongly this shows
  // depends on the blend modes of the phase.
  const float locColor[4] = {aPhase.myColor[0], aPhase.myColor[1], aPhase.myColor[2], aPhase.myColor[3] * aWeight};
  if (aPhase.myBlurMasking)
    RenderMaskedCopy(nullptr, SOURCE_BLOOM0, aPhase.mySourceBlend, aPhase.myDestBlend, locColor,
                     aPhase.myBlurMaskFactor, true, false);
  else
    RenderSimpleCopy(nullptr, SOURCE_BLOOM0, aPhase.mySourceBlend, aPhase.myDestBlend, locColor, true, false);
}

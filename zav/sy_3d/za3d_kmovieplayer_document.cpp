// Reading a presentation from its Zek document instance.
#include "za3d_kmovieplayer.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zek.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Turns one instance of a Zek document into a KMovieData and makes it the player's current
  // presentation. LoadPresentation opens the document, has locReadPage fill each page, then reads
  // the text sounds and the general settings. Absent optional members become empty text or zero,
  // and some zeros are then replaced by defaults. Subtitle lines become ordinary timed events of
  // their page. The player's old presentation is replaced only after the new one has been read
  // successfully, and the document is freed on success and failure alike.
  const int locSilent = 2;

  KC_String locText(const Zek* aNode, const char* aPath)
  {
    // A null node, an absent member and an empty value all give the same empty string, so callers
    // cannot tell them apart.
    const char* locValue = aNode ? aNode->GetMemberValue(aPath, locSilent) : nullptr;
    return KC_String(locValue ? locValue : "");
  }

  float locDecimal(const Zek* aNode, const char* aPath)
  {
    // The member is looked up first so that an absent one gives 0 without its value being asked
    // for. Callers treat 0 as "not set" where they have a default.
    return aNode && aNode->GetMember(aPath, locSilent) ? aNode->GetMemberValueFloat(aPath, locSilent) : 0.0f;
  }

  int locNumber(const Zek* aNode, const char* aPath)
  {
    return aNode && aNode->GetMember(aPath, locSilent) ? aNode->GetMemberValueInt(aPath, locSilent) : 0;
  }

  // "[start - end] text": the two times and the text after the first "] ";
  // false for a line of another form.
  bool locParseSubtitle(const KC_LocChar* aLine, float& aStart, float& anEnd, const KC_LocChar*& aText)
  {
    if (!aLine)
      return false;
    const KC_LocChar* locClose = nullptr;
    // The search stops at the first "] ", so a later one stays in the text: "[1 - 2] a] b" gives
    // "a] b". A line such as "[1 - 2]a", with no space after the bracket, is refused.
    for (const KC_LocChar* p = aLine; *p; ++p)
      if (p[0] == u']' && p[1] == u' ')
      {
        locClose = p;
        break;
      }
    if (!locClose)
      return false;
    // The times are plain ASCII: read them from a narrow copy.
    char locHead[128];
    int locLength = 0;
    // At most 127 characters are copied, up to and including the bracket. Characters outside ASCII
    // become '?' because a plain narrowing could turn them into digits: U+0131 would become '1'.
    for (const KC_LocChar* p = aLine; p <= locClose && locLength < (int)sizeof(locHead) - 1; ++p)
      locHead[locLength++] = *p < 128 ? (char)*p : '?';
    locHead[locLength] = 0;
    if (sscanf(locHead, "[%f - %f]", &aStart, &anEnd) != 2)
      return false;
    // Skips the bracket and the space. The result points into aLine, so it is valid only as long
    // as that line is.
    aText = locClose + 2;
    return true;
  }

  bool locReadPage(const Zek* aNode, KMoviePage& aPage, float aNearPlane, bool aSubtitlesFlag, int anIndex)
  {
    const Zek* locInMap = aNode->GetMember("myInMapData", locSilent);
    const Zek* locOutOfMap = aNode->GetMember("myOutOfMapData", locSilent);
    // Both records are required whatever myInMap says, since both halves of the page are filled
    // below. The test comes before the first write, so a refused page is left untouched.
    if (!locInMap || !locOutOfMap)
    {
      KC_ERROR("KMovie: page %d (%s) has no %s record", anIndex, locText(aNode, "myMovieFile").GetString(),
               !locInMap ? "myInMapData" : "myOutOfMapData");
      return false;
    }
    aPage.myMovieFile = locText(aNode, "myMovieFile");
    aPage.mySoundFile = locText(aNode, "mySoundFile");
    aPage.myMusicSoundFile = locText(aNode, "myMusicSoundFile");
    aPage.myEndPagePythonCall = locText(aNode, "myEndPagePythonCall");
    aPage.mySoundVolume = locDecimal(aNode, "mySoundVolume");
    aPage.myMusicSoundVolume = locDecimal(aNode, "myMusicSoundVolume");
    aPage.myTimeInSeconds = locDecimal(aNode, "myTimeInSeconds");
    aPage.myStartTimeOffset = locDecimal(aNode, "myStartTimeOffset");
    aPage.mySoundStartTimeOffset = locDecimal(aNode, "mySoundStartTimeOffset");
    aPage.myInMap = locNumber(aNode, "myInMap") != 0;

    if (const Zek* locEvents = aNode->GetMember("myEvents", locSilent))
      for (int i = 0; i < locEvents->GetNumMembers(); ++i)
      {
        const Zek* locEventNode = locEvents->GetMember((unsigned)i);
        KMovieEvent locEvent;
        locEvent.myType = locText(locEventNode, "myType");
        locEvent.myIndex = locNumber(locEventNode, "myIndex");
        locEvent.myTimeOffset = locDecimal(locEventNode, "myTimeOffset");
        locEvent.myParams = locText(locEventNode, "myParams");
        locEvent.myFile = locText(locEventNode, "myFile");
        // An event without localized text keeps the empty string it was made with.
        if (const KC_LocChar* locLoc = locEventNode->GetMemberValueLocString("myLocalizedText", locSilent))
          locEvent.myLocalizedText = locLoc;
        aPage.myEvents.Add(locEvent);
      }

    // With subtitles off the pointer is null, which ends the loop below before its first pass.
    const Zek* locSubTitles = aSubtitlesFlag ? aNode->GetMember("mySubTitles", locSilent) : nullptr;
    for (int i = 0; locSubTitles && i < locSubTitles->GetNumMembers(); ++i)
    {
      float locStart = 0.0f, locEnd = 0.0f;
      const KC_LocChar* locLine = nullptr;
      // A line that does not parse is dropped without a message, and the rest of the page still
      // loads.
      if (!locParseSubtitle(locSubTitles->GetMember((unsigned)i)->GetValueLocString(), locStart, locEnd, locLine))
        continue;
      KMovieEvent locEvent;
      locEvent.myType = "SubTitle";
      locEvent.myIndex = 0;
      locEvent.myTimeOffset = locStart;
      char locParams[64];
      // The end time has no field of its own in KMovieEvent, so both times travel in myParams. "[2
      // - 4.5] Hello" becomes an event at offset 2 with the params "2.000000 4.500000" and the
      // text "Hello".
      snprintf(locParams, sizeof(locParams), "%f %f", (double)locStart, (double)locEnd);
      locEvent.myParams = locParams;
      locEvent.myLocalizedText = locLine;
      // Subtitles are added after the page's own events and nothing is sorted here, so the array
      // is not necessarily in time order.
      aPage.myEvents.Add(locEvent);
    }

    aPage.myPosition = KC_Vector3f(locDecimal(locInMap, "myPosition.myX"), locDecimal(locInMap, "myPosition.myY"),
                                   locDecimal(locInMap, "myPosition.myZ"));
    aPage.myRotation = locDecimal(locInMap, "myRotation");
    aPage.myInMapNearPlane = locDecimal(locInMap, "myNearPlane");
    // Zero means "not set" and takes the host's near plane, as read once when the load began.
    if (aPage.myInMapNearPlane == 0.0f)
      aPage.myInMapNearPlane = aNearPlane;

    aPage.myBloomConfigFile = locText(locOutOfMap, "myBloomConfigFile");
    aPage.myBloomSetup = locText(locOutOfMap, "myBloomSetup");
    aPage.myEnvMap = locText(locOutOfMap, "myEnvMap");
    aPage.myForceShadows = locNumber(locOutOfMap, "myForceShadows") != 0;
    aPage.myOutOfMapNearPlane = locDecimal(locOutOfMap, "myNearPlane");
    // Out of the map the default is a fixed 0.2 and does not depend on the host.
    if (aPage.myOutOfMapNearPlane == 0.0f)
      aPage.myOutOfMapNearPlane = 0.2f;
    if (locOutOfMap->GetMember("mySideSpecLightParams", locSilent))
      aPage.mySideSpecLightParams = locText(locOutOfMap, "mySideSpecLightParams");
    aPage.myBackgroundColor[0] = locNumber(locOutOfMap, "myBackgroundColor.myR");
    aPage.myBackgroundColor[1] = locNumber(locOutOfMap, "myBackgroundColor.myG");
    aPage.myBackgroundColor[2] = locNumber(locOutOfMap, "myBackgroundColor.myB");
    aPage.myFogStart = locDecimal(locOutOfMap, "myFogSettings.myFogStart");
    aPage.myFogEnd = locDecimal(locOutOfMap, "myFogSettings.myFogEnd");
    aPage.myFogThreshold = locDecimal(locOutOfMap, "myFogSettings.myFogThreshold");
    aPage.myFogExponent = locDecimal(locOutOfMap, "myFogSettings.myFogExponent");
    // An end below 1, which includes an absent one read as 0, replaces start, end and exponent
    // together. With an end of 0.5 the fog runs from 10000 to 12000 with exponent 2, while the
    // threshold keeps the value read.
    if (aPage.myFogEnd < 1.0f)
    {
      aPage.myFogStart = 10000.0f;
      aPage.myFogEnd = 12000.0f;
      aPage.myFogExponent = 2.0f;
    }
    return true;
  }
}

bool ZA3D_KMoviePlayer::LoadPresentation(const char* aDocument, const char* anInstance)
{
  if (!aDocument || !aDocument[0] || !anInstance || !anInstance[0])
    return false;
  Zek* locDocument = Zek::Create(aDocument, false);
  if (!locDocument)
    return false;
  const Zek* locRoot = locDocument->GetMember(anInstance, locSilent);
  if (!locRoot)
  {
    KC_ERROR("KMovie: no presentation '%s' in %s", anInstance, aDocument);
    delete locDocument;
    return false;
  }
  KMovieData* locData = new KMovieData();
  const float locNearPlane = GetHost().GetNearPlane();
  const char* locSubtitles = GetHost().GetCutsceneSubtitles();
  // Only "ALL" loads subtitles; "INGAME_ONLY", "NONE" and null leave them out. The choice is fixed
  // at load time, so a changed option shows only after the next load.
  const bool locSubtitlesFlag = locSubtitles && strcmp(locSubtitles, "ALL") == 0;
  bool locOk = true;
  if (const Zek* locPages = locRoot->GetMember("myPresentation", locSilent))
    for (int i = 0; locOk && i < locPages->GetNumMembers(); ++i)
    {
      KMoviePage locPage;
      // The first page that fails ends the loop through locOk, and the pages already added are
      // discarded with locData below.
      locOk = locReadPage(locPages->GetMember((unsigned)i), locPage, locNearPlane, locSubtitlesFlag, i);
      if (locOk)
        locData->myPresentation.Add(locPage);
    }
  if (const Zek* locSounds = locRoot->GetMember("myTextSounds", locSilent))
    for (int i = 0; i < locSounds->GetNumMembers(); ++i)
    {
      const Zek* locNode = locSounds->GetMember((unsigned)i);
      KMovieTextSound locSound;
      locSound.myFile = locText(locNode, "myFile");
      locSound.myVolume = locDecimal(locNode, "myVolume");
      locData->myTextSounds.Add(locSound);
    }
  locData->myExtraTextureSuffix = locText(locRoot, "myExtraTextureSuffix");
  locData->myMusic = locText(locRoot, "myMusic");
  locData->myAspectRatio = locDecimal(locRoot, "myAspectRatio");
  // From here on locRoot and the nodes under it must not be used. Freeing the document before the
  // check serves both exits.
  delete locDocument;
  // The count is also zero when the instance has no myPresentation member at all.
  if (!locOk || locData->myPresentation.Count() == 0)
  {
    // A failed page has already been logged by locReadPage, so only the case without pages is
    // reported here.
    if (locOk)
      KC_ERROR("KMovie: presentation '%s' in %s has no pages", anInstance, aDocument);
    delete locData;
    return false;
  }
  // Reached only on success, so a failed load leaves the current presentation in place. Pointers
  // obtained earlier from GetMovie become invalid here. KMovieData has no destructor that frees
  // its KM_Movie, so this delete does not release a movie still attached to the old record.
  delete myMovie;
  myMovie = locData;
  return true;
}

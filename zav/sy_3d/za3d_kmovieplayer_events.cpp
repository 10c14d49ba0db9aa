// The timed events of a presentation page and the on-screen text lines some
// of them type out.
#include "za3d_kmovieplayer.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "km_movie.h"
#include "kr_light.h"
#include "ks2_sound.h"
#include "sy3d_render.h"
#include "syco_random.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
  // The line break of presentation texts.
  const KC_LocChar locLineBreak = 92;

  // Calls aLine(start, length) for each line of aText, empty ones included.
  template <typename F>
  void locForEachLine(const KC_Str<KC_LocChar, 0>& aText, F aLine)
  {
    // The index runs one past the last character so that the end of the text closes the last line;
    // that test comes first, so no character is read there. The characters A, B, 92, C give
    // aLine(0, 2) and aLine(3, 1). A text that ends in a break yields a last empty line, and an
    // empty text yields one call with (0, 0).
    const int locLength = aText.GetLength();
    const KC_LocChar* locChars = aText.GetString();
    int locStart = 0;
    for (int i = 0; i <= locLength; ++i)
      if (i == locLength || locChars[i] == locLineBreak)
      {
        aLine(locStart, i - locStart);
        locStart = i + 1;
      }
  }
}

// Runs the page's events whose time lies in [aFrom, aTo), in list order and not in time order.
// With each call starting where the last one ended, an event runs once: at 2.0 it is left out of
// the span 1.5 to 2.0 and taken by 2.0 to 2.5.
void ZA3D_KMoviePlayer::CheckEvents(int aPage, float aFrom, float aTo)
{
  if (!myMovie || aPage < 0 || aPage >= myMovie->myPresentation.Count())
    return;
  // By index: an event may add to the list (a preload) or end the presentation.
  for (int i = 0; myMovie && i < myMovie->myPresentation[aPage].myEvents.Count(); ++i)
  {
    const float locTime = myMovie->myPresentation[aPage].myEvents[i].myTimeOffset;
    if (aFrom <= locTime && locTime < aTo)
    {
      // A copy: the event may grow the list it lives in.
      KMovieEvent locEvent = myMovie->myPresentation[aPage].myEvents[i];
      RunEvent(locEvent);
    }
  }
}

// Goes from each light record to the movie's object for that light and compares the object's name,
// case included. The first match wins; -1 means no movie, no name or no such light, and callers
// must test for it before indexing myLightStates.
int ZA3D_KMoviePlayer::FindLightState(const char* aName) const
{
  if (!myMovie || !myMovie->myMovie || !aName)
    return -1;
  for (int i = 0; i < myLightStates.Count(); ++i)
  {
    const KM_MovieObject* locObject = myMovie->myMovie->FindLightObject(myLightStates[i].myLight);
    if (locObject && strcmp(locObject->myName, aName) == 0)
      return i;
  }
  return -1;
}

// Picks the action by the exact type name and parses the parameters per type. Numbers that a text
// leaves out keep the defaults set before sscanf. locType and locParams point into anEvent, so the
// event has to outlive the whole call, even when an action changes the page's event list.
void ZA3D_KMoviePlayer::RunEvent(KMovieEvent& anEvent)
{
  const char* locType = anEvent.myType.GetString();
  const char* locParams = anEvent.myParams.GetString();
  ZA3D_KMoviePlayerHost& locHost = GetHost();
  if (strcmp(locType, "SetLightStatus") == 0)
  {
    if (anEvent.myIndex >= myLightStates.Count() || anEvent.myParams.IsEmpty())
      return;
    char locName[256] = {0};
    int locOn = 0;
    // The name ends at the first blank. A name without a number still counts as parsed and leaves
    // locOn at 0, which switches the light off.
    if (sscanf(locParams, "%255s %d", locName, &locOn) < 1)
      return;
    const int locState = FindLightState(locName);
    if (locState < 0)
      return;
    // Switching off clears factor and colour on the light itself; the record keeps both values,
    // and switching on restores them from there.
    KMovieLightState& locRecord = myLightStates[locState];
    locRecord.myLight->myFactor = locOn ? locRecord.myIntensity : 0.0f;
    locRecord.myLight->myColor = locOn ? locRecord.myColor : KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
  else if (strcmp(locType, "PlaySound") == 0)
  {
    float locVolume = 1.0f;
    sscanf(locParams, "%f", &locVolume);
    PlaySound(anEvent.myFile, nullptr, 3, 0.0f, locVolume, false);
  }
  else if (strcmp(locType, "SetLightProjectionTexture") == 0)
  {
    // Here the whole parameter text is the light's name, unlike SetLightStatus, where a number
    // follows it.
    const int locState = FindLightState(locParams);
    if (locState >= 0 && myLightStates[locState].myLight->myType == KR_LIGHTTYPE_PROJECTED)
      myLightStates[locState].myLight->SetProjectedTexture(anEvent.myFile, 0x2001);
  }
  else if (strcmp(locType, "KillSound") == 0)
  {
    // The index stays put after a removal, since another sound then sits in that place; stepping
    // on would skip it.
    for (int i = 0; i < myEventSounds.Count();)
      if (myEventSounds[i].myFile == anEvent.myFile)
      {
        DestroySound(myEventSounds[i]);
        myEventSounds.RemoveAtIndex(i);
      }
      else
        ++i;
    // The page sound and the music are single slots, so they are destroyed in place rather than
    // removed from a list.
    if (myPageSound.myFile == anEvent.myFile)
      DestroySound(myPageSound);
    if (myMusicSound.myFile == anEvent.myFile)
      DestroySound(myMusicSound);
  }
  else if (strcmp(locType, "SideSpecLight") == 0)
  {
    // This writes into the movie's own page data, so the new parameters stay with the page after
    // the event is over.
    if (myMovie)
      myMovie->myPresentation[myCurrentPage].mySideSpecLightParams = anEvent.myParams;
  }
  else if (strcmp(locType, "Preload") == 0)
  {
    Preload(anEvent.myFile, locParams, true);
  }
  else if (strcmp(locType, "PythonCall") == 0)
  {
    if (!locHost.IsScriptRunning())
      KC_DEBUG("KMovie: no client script runs for the script call '%s'", locParams);
    else if (!locHost.CallScript(locParams))
      KC_ERROR("KMovie: the script call '%s' failed", locParams);
  }
  else if (strcmp(locType, "Fade") == 0)
  {
    int locIn = 0, locId = 0;
    float locTime = 0.0f, locRed = 0.0f, locGreen = 0.0f, locBlue = 0.0f;
    // Only the direction and the id are required; a shorter text fades with time 0 and colour 0.
    if (sscanf(locParams, "%d %d %f %f %f %f", &locIn, &locId, &locTime, &locRed, &locGreen, &locBlue) < 2)
      return;
    SY3D_Render* locRender = SY3D_Render::GetInstance();
    if (!locRender)
      return;
    if (locIn != 0)
    {
      // The colour parts are expected as 0 to 255 and packed with red highest: 255 128 0 becomes
      // 0xFF8000. PrintText takes its colour parts as 0 to 1 instead.
      const uint32_t locColor = ((uint32_t)(int)locRed * 256 + (uint32_t)(int)locGreen) * 256 + (uint32_t)(int)locBlue;
      locRender->FadeIn(locColor, locTime, 1, locId);
    }
    else
      locRender->FadeOut(locTime, locId);
  }
  else if (strcmp(locType, "PrintText") == 0 || strcmp(locType, "PrintTextNoSound") == 0)
  {
    AddTypedLines(anEvent, strcmp(locType, "PrintText") == 0);
  }
  else if (strcmp(locType, "SubTitle") == 0)
  {
    AddSubtitleLines(anEvent);
  }
  else if (strcmp(locType, "ToggleShadows") == 0)
  {
    int locValue = 0;
    sscanf(locParams, "%d", &locValue);
    // The event can turn shadows off, but turns them on only if mySavedShadowFlag is set. A
    // missing number reads as off.
    locHost.SetShadows(locValue != 0 && mySavedShadowFlag);
  }
  else
  {
    KC_ERROR("KMovie: Unknown event type '%s'", locType);
  }
}

// Turns one event into a text line per line of its localized text. Only the x and y position are
// required; colour, delay, times and font fall back to the defaults above the parse.
void ZA3D_KMoviePlayer::AddTypedLines(const KMovieEvent& anEvent, bool aSoundFlag)
{
  float locX = 0.0f, locY = 0.0f, locRed = 1.0f, locGreen = 1.0f, locBlue = 1.0f;
  float locDelay = 0.1f, locVisible = 10.0f, locFade = 1.0f;
  char locFont[128] = {0};
  if (sscanf(anEvent.myParams.GetString(), "%f %f %f %f %f %f %f %f %127s", &locX, &locY, &locRed, &locGreen,
             &locBlue, &locDelay, &locVisible, &locFade, locFont) < 2)
    return;
  int locFontIndex = 0;
  // A font given with a leading digit is taken as an index, otherwise as a name to look up. The
  // cast keeps isdigit defined for characters that are negative as plain char.
  if (isdigit((unsigned char)locFont[0]))
    locFontIndex = atoi(locFont);
  else if (KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance())
    locFontIndex = locDrawer->GetFontIndex(locFont);
  // Packs opaque alpha, red, green and blue from high to low byte, cutting off fractions: 1, 0.5,
  // 0 gives 0xFFFF7F00.
  const uint32_t locColor = 0xFF000000u | (uint32_t)(int)(255.0f * locRed) << 16 |
                            (uint32_t)(int)(255.0f * locGreen) << 8 | (uint32_t)(int)(255.0f * locBlue);
  const float locNow = KI_Time::ourCurrentTime;
  int locLineIndex = 0;
  locForEachLine(anEvent.myLocalizedText, [&](int aStart, int aLength) {
    KMovieTextLine locLine;
    locLine.myText = KC_Str<KC_LocChar, 0>(anEvent.myLocalizedText.GetString() + aStart, aLength);
    locLine.myPosition = KC_Vector2f(locX, locY + 0.02f * (float)locLineIndex);
    // Each line waits until the characters before it have had their time, breaks included. With a
    // delay of 0.1, a line starting at character 12 begins 1.2 seconds from now. Its visible time
    // counts from that start, so it includes the typing.
    locLine.myStartTime = locNow + (float)aStart * locDelay;
    locLine.myCharDelay = locDelay;
    locLine.myColor = locColor;
    locLine.myVisibleTime = locVisible;
    locLine.myFadeTime = locFade;
    locLine.myFont = locFontIndex;
    locLine.myTypedCount = 0;
    locLine.myTypingSoundFlag = aSoundFlag;
    myTextLines.Add(locLine);
    ++locLineIndex;
  });
}

// Adds centred lines that appear at once. Only the difference of the two parameters matters: 12
// and 15.5 show the text for 3.5 seconds from now, whenever the event runs.
void ZA3D_KMoviePlayer::AddSubtitleLines(const KMovieEvent& anEvent)
{
  float locStart = 0.0f, locEnd = 0.0f;
  if (sscanf(anEvent.myParams.GetString(), "%f %f", &locStart, &locEnd) < 2 || anEvent.myLocalizedText.IsEmpty())
    return;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const int locFont = locDrawer ? locDrawer->GetFontIndex("SubtitleFont") : 0;
  const float locLineHeight = locDrawer ? locDrawer->GetFontHeight((uint32_t)locFont) : 0.03f;
  const float locNow = KI_Time::ourCurrentTime;
  int locAdded = 0;
  locForEachLine(anEvent.myLocalizedText, [&](int aStart, int aLength) {
    const float locVisible = locEnd - locStart;
    // Empty lines are dropped and take no height, because locAdded counts only the lines that were
    // added.
    if (aLength <= 0 || locVisible <= 0.0f)
      return;
    const KC_LocChar* locChars = anEvent.myLocalizedText.GetString() + aStart;
    const float locWidth = locDrawer && locDrawer->GetFontCount() > 0
                             ? locDrawer->GetTextWidth((uint32_t)locFont, locChars, aLength)
                             : 0.0f;
    KMovieTextLine locLine;
    locLine.myText = KC_Str<KC_LocChar, 0>(locChars, aLength);
    // Half the measured width is taken off the screen's middle: a width of 0.3 starts at x = 0.35.
    // Without a font to measure, the width is 0 and the line starts at the middle.
    locLine.myPosition = KC_Vector2f(0.5f - locWidth / 2.0f, 0.8f + (float)locAdded * locLineHeight);
    locLine.myStartTime = locNow;
    locLine.myCharDelay = 0.00001f;
    locLine.myFadeTime = 0.00001f;
    locLine.myColor = 0xFFFFFFFF;
    locLine.myVisibleTime = locVisible;
    locLine.myFont = locFont;
    locLine.myTypingSoundFlag = false;
    myTextLines.Add(locLine);
    ++locAdded;
  });
}

// Drops lines whose visible and fade times have passed and plays the typing sounds. Lines that
// have not started yet are kept untouched.
void ZA3D_KMoviePlayer::UpdateTextLines()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = 0; i < myTextLines.Count();)
  {
    KMovieTextLine& locLine = myTextLines[i];
    if (locNow < locLine.myStartTime)
    {
      ++i;
      continue;
    }
    if (locNow > locLine.myStartTime + locLine.myVisibleTime + locLine.myFadeTime)
    {
      myTextLines.RemoveAtIndex(i);
      continue;
    }
    const int locLength = locLine.myText.GetLength();
    // The typed count follows from elapsed time, not from the number of updates: 0.35 seconds at a
    // delay of 0.1 gives 3 characters. RenderText repeats this formula, so the two must change
    // together to keep sound and picture in step.
    int locTyped = locLine.myCharDelay > 0.0f ? (int)((locNow - locLine.myStartTime) / locLine.myCharDelay) : locLength;
    if (locTyped > locLength)
      locTyped = locLength;
    if (locLine.myTypingSoundFlag && locLine.myTypedCount < locTyped && myMovie && myMovie->myTextSounds.Count() > 0)
    {
      // Storing the new count limits a line to one sound per update, however many characters have
      // come since the last one.
      locLine.myTypedCount = locTyped;
      // The game's generator: [0, 1) scaled, so every sound can be chosen.
      const int locCount = myMovie->myTextSounds.Count();
      int locIndex = (int)(SYCO_Random::GetFloat() * (float)locCount);
      if (locIndex >= locCount)
        locIndex = locCount - 1;
      const KMovieTextSound locSound = myMovie->myTextSounds[locIndex];
      PlaySound(locSound.myFile, nullptr, 3, 0.0f, locSound.myVolume, false);
    }
    ++i;
  }
}

void ZA3D_KMoviePlayer::RenderText()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myTextLines.Count() == 0)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int i = 0; i < myTextLines.Count(); ++i)
  {
    const KMovieTextLine& locLine = myTextLines[i];
    if (locNow < locLine.myStartTime)
      continue;
    // Before the visible time ends the result is above 1 and is clamped to full. With a fade of 2
    // seconds, one second past that end gives 0.5. The clamp at 0 covers lines that have expired
    // but are still in the list.
    float locAlpha = locLine.myFadeTime > 0.0f
                       ? 1.0f - (locNow - (locLine.myStartTime + locLine.myVisibleTime)) / locLine.myFadeTime
                       : 1.0f;
    locAlpha = locAlpha < 0.0f ? 0.0f : (locAlpha > 1.0f ? 1.0f : locAlpha);
    const int locLength = locLine.myText.GetLength();
    int locTyped = locLine.myCharDelay > 0.0f ? (int)((locNow - locLine.myStartTime) / locLine.myCharDelay) : locLength;
    if (locTyped > locLength)
      locTyped = locLength;
    if (locTyped <= 0)
      continue;
    // Only the typed part is copied and drawn; the stored text stays whole for the next frame.
    const KC_Str<KC_LocChar, 0> locShown(locLine.myText.GetString(), locTyped);
    const float locRect[4] = {locLine.myPosition.x, locLine.myPosition.y, 1.0f, 1.0f};
    locDrawer->DrawText(locLine.myFont, locRect, locShown.GetString(), locClip, locLine.myColor, locAlpha, true,
                        false);
  }
  locDrawer->Render();
}

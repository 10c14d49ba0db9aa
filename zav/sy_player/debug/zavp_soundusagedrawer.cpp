/*
 * Turns the state of the sound engine into text in two side-by-side panels: 3D sounds with their
 * budget groups on the left, 2D sounds on the right. Build reads the engine and fills two plain
 * lists, panels and positioned lines, without drawing; Draw calls it and passes the lists on to
 * the two drawers. Both lists are rebuilt on every call, so no layout survives from one Draw to
 * the next. Within Build, a Writer acts as the text cursor, and each line added moves it down one
 * step.
 */
#include "zavp_soundusagedrawer.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ks2_engine.h"
#include "ks2_file.h"
#include "ks2_sound.h"
#include "sy3d_render.h"

#include <cstdarg>
#include <cstdio>

namespace
{
  // Lines are laid out top-down; a format never sees a file name as format.
  struct Writer
  {
    // A reference to the caller's list, so the Writer must not outlive it.
    std::vector<ZAVP_SoundUsageDrawer::Line>& myLines;
    float myX;
    float myY;
    // The implicit this counts as argument 1, which makes the format argument 3 and the first
    // variable one argument 4.
    void Add(uint32_t aColor, const char* aFormat, ...) __attribute__((format(printf, 3, 4)))
    {
      // Text beyond 511 characters is cut; vsnprintf still terminates it.
      char locText[512];
      va_list locArgs;
      va_start(locArgs, aFormat);
      vsnprintf(locText, sizeof(locText), aFormat, locArgs);
      va_end(locArgs);
      myLines.push_back({myX, myY, aColor, KC_String(locText)});
      myY += ZAVP_SoundUsageDrawer::LINE_STEP;
    }
  };

  // Rounds down, so 2 of 3 gives 66, and a zero whole gives 0. The product is 64-bit because aPart
  // * 100 would overflow 32 bits from 42949673 on.
  uint32_t locPercent(uint32_t aPart, uint32_t aWhole) { return aWhole ? (uint32_t)((uint64_t)aPart * 100 / aWhole) : 0; }

  // The file of a budget entry, or null (logged) when the entry does not
  // name a file of a 3D sound's template.
  const KS2_File* locEntryFile(const KS2_BudgetEntry& anEntry)
  {
    const KS2_SoundTemplate* templ = anEntry.mySound ? anEntry.mySound->myTemplate : nullptr;
    if (!templ || !templ->myPositionControlFlag || anEntry.myFileIndex < 0 ||
        (uint32_t)anEntry.myFileIndex >= templ->myNumFiles)
    {
      KC_ERROR("ZAVP_SoundUsageDrawer: a budget entry without its 3D sound file was left out");
      return nullptr;
    }
    return templ->myFiles[anEntry.myFileIndex].myFile;
  }

  void locEntryLine(Writer& aWriter, const KS2_Engine& anEngine, const KS2_BudgetEntry& anEntry, uint32_t aColor)
  {
    const KS2_File* locFile = locEntryFile(anEntry);
    if (!locFile)
      return;
    // mySound needs no check here: locEntryFile returns a file only for an entry that has a sound.
    const float locDistance = anEngine.DistanceToListener(anEntry.mySound->myPosition);
    if (locFile->IsStreamed())
      aWriter.Add(aColor, "%s [%.1fm] [Streaming]", locFile->GetName().GetString(), (double)locDistance);
    else
      aWriter.Add(aColor, "%s [%.1fm]", locFile->GetName().GetString(), (double)locDistance);
  }
}

uint32_t ZAVP_SoundUsageDrawer::GetGroupColor(int aGroup)
{
  static const uint32_t locColors[] = {0xFF00FFFFu, 0xFF00B0FFu, 0xFF0070FFu, 0xFF0000FFu};
  return aGroup >= 0 && aGroup < 4 ? locColors[aGroup] : 0xFF000088u;
}

void ZAVP_SoundUsageDrawer::Build(std::vector<Panel>& somePanelsOut, std::vector<Line>& someLinesOut)
{
  // Cleared before the engine check, so without an engine the caller gets two empty lists, not
  // stale ones.
  somePanelsOut.clear();
  someLinesOut.clear();
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
    return;

  // ---- 3D panel ----
  somePanelsOut.push_back({{0.1f, 0.05f, 0.45f, 0.975f}});
  uint32_t locLoaded = 0, locLoadedSamples = 0;
  for (const KS2_SoundTemplate* t = KS2_Engine::GetFirstTemplate(); t; t = t->myNext)
    if (t->myPositionControlFlag)
    {
      ++locLoaded;
      locLoadedSamples += t->myNumFiles;
    }
  const KC_GrowingArray<KS2_Sound*>& locActive = locEngine->Get3DSounds();
  // Counted per sound, not per template: two active sounds sharing a template of 3 files add 6
  // here, but that template adds only 3 to the loaded samples.
  uint32_t locActiveSamples = 0;
  for (const KS2_Sound* locSound : locActive)
    locActiveSamples += locSound && locSound->myTemplate ? locSound->myTemplate->myNumFiles : 0;
  uint32_t locPlaying = 0, locMaximum = 0, locDiscarded = 0;
  // A missing group list counts as zero entries, yet its budget size still goes into the maximum.
  for (int g = 0; g < locEngine->GetNumBudgetGroups(); ++g)
  {
    locPlaying += locEngine->GetBudgetGroup(g) ? (uint32_t)locEngine->GetBudgetGroup(g)->Count() : 0;
    locDiscarded += locEngine->GetBumpedList(g) ? (uint32_t)locEngine->GetBumpedList(g)->Count() : 0;
    locMaximum += (uint32_t)locEngine->GetBudgetSize(g);
  }
  Writer w{someLinesOut, 0.1f, 0.05f};
  w.Add(YELLOW, "TOTAL LOADED 3D SOUNDS: %u. TOTAL ACTIVE 3D SOUNDS: %u", locLoaded, (uint32_t)locActive.Count());
  w.Add(YELLOW, "TOTAL LOADED 3D SAMPLES: %u. TOTAL ACTIVE 3D SAMPLES: %u", locLoadedSamples, locActiveSamples);
  w.Add(GREEN, "TOTAL PLAYING 3D SAMPLES IN BUDGET GROUPS: %u/%u [%u%%]", locPlaying, locMaximum,
        locPercent(locPlaying, locMaximum));
  w.Add(RED, "TOTAL DISCARDED 3D SAMPLES IN BUDGET GROUPS: %u", locDiscarded);
  w.myY += LINE_STEP;
  for (int g = 0; g < locEngine->GetNumBudgetGroups(); ++g)
  {
    const KC_GrowingArray<KS2_BudgetEntry>* locGroup = locEngine->GetBudgetGroup(g);
    const KC_GrowingArray<KS2_BudgetEntry>* locBumped = locEngine->GetBumpedList(g);
    // A null list gives a count of 0, which also keeps the loops below from dereferencing it.
    const uint32_t locGroupPlaying = locGroup ? (uint32_t)locGroup->Count() : 0;
    const uint32_t locGroupMaximum = (uint32_t)locEngine->GetBudgetSize(g);
    const uint32_t locGroupDiscarded = locBumped ? (uint32_t)locBumped->Count() : 0;
    const uint32_t locColor = GetGroupColor(g);
    w.Add(locColor, "SOUND BUDGET GROUP %u: %u/%u [%u%%]. Discarded: %u", (uint32_t)g, locGroupPlaying,
          locGroupMaximum, locPercent(locGroupPlaying, locGroupMaximum), locGroupDiscarded);
    // The Writer keeps its x between lines, so this must be undone after the entries or each later
    // group would start further right.
    w.myX += INDENT;
    for (uint32_t j = 0; j < locGroupPlaying; ++j)
      locEntryLine(w, *locEngine, (*locGroup)[(int)j], locColor);
    for (uint32_t j = 0; j < locGroupDiscarded; ++j)
      locEntryLine(w, *locEngine, (*locBumped)[(int)j], RED);
    w.myX -= INDENT;
    w.myY += LINE_STEP;
  }

  // ---- 2D panel ----
  somePanelsOut.push_back({{0.6f, 0.05f, 0.95f, 0.975f}});
  const KC_GrowingArray<KS2_Sound*>& locSounds2D = locEngine->Get2DSounds();
  // Appends to the same line list as the first Writer, but with its own cursor at the right
  // panel's corner.
  Writer w2{someLinesOut, 0.6f, 0.05f};
  w2.Add(GREEN, "TOTAL PLAYING 2D SOUNDS: %u", (uint32_t)locSounds2D.Count());
  w2.myY += LINE_STEP;
  w2.myX += INDENT;
  for (const KS2_Sound* locSound : locSounds2D)
  {
    const KS2_SoundTemplate* templ = locSound ? locSound->myTemplate : nullptr;
    // Sounds skipped here are still included in the heading's total, which is taken from the
    // unfiltered list.
    if (!templ || templ->myPositionControlFlag)
    {
      KC_ERROR("ZAVP_SoundUsageDrawer: a 2D sound without its 2D template was left out");
      continue;
    }
    // One line per template file, so a single sound with 3 files can give 3 lines.
    for (uint32_t f = 0; f < templ->myNumFiles; ++f)
    {
      const KS2_File* locFile = templ->myFiles[f].myFile;
      if (!locFile)
        continue;
      if (locFile->IsStreamed())
        w2.Add(ORANGE, "%s [Streaming]", locFile->GetName().GetString());
      else
        w2.Add(YELLOW, "%s", locFile->GetName().GetString());
    }
  }
}

void ZAVP_SoundUsageDrawer::Draw(SY3D_Render* aRender, KG_GuiDrawer* aDrawer)
{
  std::vector<Panel> locPanels;
  std::vector<Line> locLines;
  Build(locPanels, locLines);
  // The two drawers are checked separately; with either one null, the other's part is still drawn.
  if (aDrawer)
    for (const Panel& p : locPanels)
      aDrawer->DrawRect(p.myRect, 1.0f, PANEL_OUTLINE, PANEL_FILL);
  if (aRender)
    for (const Line& l : locLines)
    {
      const float locPosition[2] = {l.myX, l.myY};
      // The text is already formatted; going through "%s" keeps the '%' of a finished "[50%]" from
      // being read as a conversion.
      aRender->DrawScreenTextShadowed(l.myColor, SHADOW_COLOR, locPosition, "%s", l.myText.GetString());
    }
}

// The texture usage page of the console command "Dump_textures".
#include "kr_texturereport.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_renderd3d.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_texture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Relative to the folder the page is written to, the program's data folder.
KC_String KR_RenderD3D::ourTextureToolPath = "DDSTools/nvdxt2";
// Prefix for the .dds and .psd paths in the table. The lower-cased texture name is appended
// directly with no separator, so a root that names a folder has to end with its own slash.
KC_String KR_RenderD3D::ourTextureSourceRoot = "";
KC_String KR_RenderD3D::ourResizePicturePath = "DDSTools/misc/50Resize.png";

namespace
{
  // Set by SetReportMapPath and read by locMapName. The map name appears both in the page's file
  // name and in its heading, so the path has to be set before DumpTextureUsage runs.
  KC_String locMapPath;

  // Cuts the text to 63 characters. snprintf ends the copy with a zero even when it cuts, which
  // the string searches in Match depend on.
  void locCopyPattern(char (&aTarget)[64], const char* aText)
  {
    snprintf(aTarget, sizeof(aTarget), "%s", aText);
  }

  // Splits a line into at most two words separated by blanks or tabs.
  int locWords(const char* aLine, char (&aFirst)[256], char (&aSecond)[256])
  {
    // Both words are cleared first because sscanf leaves a target untouched when its word is
    // missing. A one-word line therefore gives an empty second word, and a blank line returns EOF,
    // which Load rejects with its "less than 1" test.
    aFirst[0] = aSecond[0] = 0;
    return sscanf(aLine, "%255s %255s", aFirst, aSecond);
  }
}

// Works in a single pass over the input, so the ampersands of the inserted entities are not
// escaped again. Null gives an empty string.
KC_String KR_EscapeHtml(const char* aText)
{
  KC_String locOut;
  for (const char* p = aText ? aText : ""; *p; ++p)
  {
    switch (*p)
    {
      case '&': locOut += "&amp;"; break;
      case '<': locOut += "&lt;"; break;
      case '>': locOut += "&gt;"; break;
      case '"': locOut += "&quot;"; break;
      case '\'': locOut += "&#39;"; break;
      default: locOut += *p; break;
    }
  }
  return locOut;
}

// Puts a backslash before backslashes and single quotes, so a path such as a\b keeps its separator
// when the script parses it. Text that goes into a script inside an HTML attribute needs this
// first and KR_EscapeHtml second.
KC_String KR_EscapeScriptString(const char* aText)
{
  KC_String locOut;
  for (const char* p = aText ? aText : ""; *p; ++p)
  {
    if (*p == '\\' || *p == '\'')
      locOut += '\\';
    // Control characters are dropped, since a raw line break would end the JavaScript string
    // literal. The cast matters where char is signed: without it bytes from 128 up would be
    // negative, count as below 32 and vanish from the name.
    if (static_cast<unsigned char>(*p) < 32)
      continue;
    locOut += *p;
  }
  return locOut;
}

// ---- Filter --------------------------------------------------------------------------------------

KR_TextureUsageFilter::KR_TextureUsageFilter()
  : myExcludes(0, 8, false), myIncludes(0, 8, false), myMinSide(0), myMaxSide(1000000)
{
  // An empty format means no format test. Together with the empty lists and the sides 0 to 1000000
  // the filter accepts textures of all names and formats until Load narrows it.
  myFormat[0] = 0;
}

// Scans for the line "profile" followed by the wanted name and applies the lines after it up to
// the next "profile" line, a "---" line or the end. For the profile "world", the lines "profile
// ui", "not x", "profile world", "not gui", "> 64", "profile fx" give one exclude, "gui", and a
// smallest side of 64.
void KR_TextureUsageFilter::Load(const char* aFileName, const char* aProfile)
{
  KF_File locFile;
  if (!aProfile || !*aProfile || !locFile.Open(aFileName, KF_File::OPEN_READ))
    return;
  bool locInProfile = false;
  char locLine[512];
  while (locFile.ReadLine(locLine, sizeof(locLine)))
  {
    char locFirst[256], locSecond[256];
    if (locWords(locLine, locFirst, locSecond) < 1)
      continue;
    // Ends the whole file, also when the wanted profile has not been reached yet.
    if (strcmp(locFirst, "---") == 0)
      return;
    if (strcmp(locFirst, "profile") == 0)
    {
      if (locInProfile)
        return;
      // Profile names are compared with case, unlike the keywords below.
      locInProfile = strcmp(locSecond, aProfile) == 0;
      if (locInProfile)
      {
        // The profile replaces pattern lists from an earlier Load. Format and side limits are not
        // reset here, so they keep their values unless the profile sets them.
        myExcludes.RemoveAll();
        myIncludes.RemoveAll();
      }
      continue;
    }
    if (!locInProfile)
      continue;
    // The second word is taken as a pattern before the keyword is known; the branches that need a
    // format or a number ignore it or read locSecond itself. The size limits need a blank after
    // the sign, as in "> 64", because the number is read from the second word.
    Pattern locPattern;
    locCopyPattern(locPattern.myText, locSecond);
    if (KC_StrCmpNoCase(locFirst, "not") == 0)
      myExcludes.Add(locPattern);
    else if (KC_StrCmpNoCase(locFirst, "include") == 0)
      myIncludes.Add(locPattern);
    else if (KC_StrFindNoCase(locFirst, "dxt") != nullptr)
      locCopyPattern(myFormat, locFirst);
    else if (locFirst[0] == '>')
      myMinSide = atoi(locSecond);
    else if (locFirst[0] == '<')
      myMaxSide = atoi(locSecond);
  }
}

// Excludes are tested first and win over includes: with "not gui" and "include textures", the name
// "textures/gui/button" is refused. Patterns match anywhere in the name.
bool KR_TextureUsageFilter::Match(const char* aTextureName, const char* aFormatName, int aWidth, int aHeight) const
{
  for (int i = 0; i < myExcludes.Count(); ++i)
    if (KC_StrFindNoCase(aTextureName, myExcludes[i].myText) != nullptr)
      return false;
  // Without includes all names that were not excluded pass; with at least one, a name has to
  // contain one of them.
  if (myIncludes.Count() > 0)
  {
    bool locIncluded = false;
    for (int i = 0; i < myIncludes.Count() && !locIncluded; ++i)
      locIncluded = KC_StrFindNoCase(aTextureName, myIncludes[i].myText) != nullptr;
    if (!locIncluded)
      return false;
  }
  // A bare "dxt" has three characters and so puts no limit on the format, while "dxt1" must equal
  // the texture's format name apart from case.
  if (strlen(myFormat) > 3 && KC_StrCmpNoCase(myFormat, aFormatName) != 0)
    return false;
  // Both limits are inclusive and both sides must fit. With a smallest side of 64, a 1024x32
  // texture is left out because of its height.
  return aWidth >= myMinSide && aWidth <= myMaxSide && aHeight >= myMinSide && aHeight <= myMaxSide;
}

// ---- The page ------------------------------------------------------------------------------------

void KR_RenderD3D::SetReportMapPath(const char* aPath)
{
  locMapPath = aPath ? aPath : "";
}

namespace
{
  // One table row in the making. It points to the texture without owning it, and its figures are
  // those read while gathering, so sorting and writing do not query the back end again.
  struct Entry
  {
    KR_Texture* myTexture;
    KR_RenderD3D::TextureReportInfo myInfo;
    bool mySwapped;
  };

  // The attribute lets the compiler check the arguments against the format string. It sits on a
  // separate declaration because GCC does not accept it in this place on a definition.
  bool locWrite(KF_File& aFile, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  bool locWrite(KF_File& aFile, const char* aFormat, ...)
  {
    char locBuffer[4096];
    va_list locArgs;
    va_start(locArgs, aFormat);
    // vsnprintf returns the length the full text would have had, which can exceed the buffer.
    const int locLength = vsnprintf(locBuffer, sizeof(locBuffer), aFormat, locArgs);
    va_end(locArgs);
    if (locLength < 0)
      return false;
    // Text beyond 4095 characters is cut, so the write does not read past locBuffer.
    return aFile.Write(locBuffer, uint32_t(locLength < int(sizeof(locBuffer)) ? locLength : int(sizeof(locBuffer)) - 1));
  }

  // Takes the first word that is neither "krb" nor "dds" as the profile: "dds world sortBySize"
  // gives "world". An empty result makes DumpTextureUsage skip loading a profile.
  KC_String locProfileName(const char* aParameters)
  {
    char locWord[256];
    const char* p = aParameters ? aParameters : "";
    int locUsed = 0;
    // %n stores how many characters were consumed, leading blanks included, which moves p to the
    // next word. It does not count as a conversion, so one word read returns 1.
    while (sscanf(p, "%255s%n", locWord, &locUsed) == 1)
    {
      if (KC_StrCmpNoCase(locWord, "krb") != 0 && KC_StrCmpNoCase(locWord, "dds") != 0)
        return KC_String(locWord);
      p += locUsed;
    }
    return KC_String("");
  }

  // Reduces the path to the bare map name: "maps/raid.zek" becomes "raid". The extension is
  // compared with case, and other names stay whole.
  KC_String locMapName()
  {
    KC_String locName = KF_File::GetFileName(locMapPath);
    const int locLength = locName.GetLength();
    if (locLength >= 4 && strcmp(static_cast<const char*>(locName) + locLength - 4, ".zek") == 0)
      locName = locName.Left(locLength - 4);
    return locName;
  }

  void locWriteHeader(KF_File& aFile)
  {
    const KC_String locTool = KR_EscapeHtml(KR_EscapeScriptString(KR_RenderD3D::ourTextureToolPath));
    // The text passes through locWrite as a format string, so a literal percent sign has to be
    // doubled: "80%%" reaches the page as "80%".
    locWrite(aFile, "<!DOCTYPE html>\n<html><head><title>Texture Dump</title>\n<style type=\"text/css\">\n"
                    "body { font-family: sans-serif; font-size: 80%%; }\ntr.one { background: #efefef; }\n"
                    "tr.two { background: #f8f8f8; }\na { color: #333; }\n</style>\n");
    locWrite(aFile, "<script type=\"text/javascript\">\nfunction ddsResizeDown(ddsFile, dxtLevel, numMips)\n{\n"
                    "  var shell = new ActiveXObject(\"WScript.Shell\");\n"
                    "  shell.Run('\"%s\" -rel_scale 0.5, 0.5 -file \"' + ddsFile + '\" -' + dxtLevel + "
                    "' -RescaleBox -quality_production -nmips ' + numMips + "
                    "' -sharpenMethod SharpenMedium -outsamedir -overwrite');\n}\n</script>\n</head><body>\n",
             static_cast<const char*>(locTool));
  }
  // The page's memory sums over the textures gathered.
  struct ReportTotals
  {
    // Includes the swapped textures, so mySwapped is a part of this sum. Low-resolution copies are
    // counted in myLowres alone.
    int64_t myTotal = 0;
    int64_t mySwapped = 0;
    int64_t myLowres = 0;
  };

  // The textures, loading the streamed-out ones for the page (they are
  // listed in someLoadedOut to be released after).
  void locGatherEntries(KR_RenderD3D& aRender, bool anOnlyNonSwapped, bool aSortBySize,
                        KC_GrowingArray<Entry>& someEntriesOut, KC_GrowingArray<KR_Texture*>& someLoadedOut,
                        ReportTotals& aTotalsOut)
  {
    for (KR_Texture* t = KR_Texture::GetFirstTexture(); t; t = t->GetNextTexture())
    {
      Entry locEntry{t, {0, 0, "none", 0}, false};
      // A texture counts as a low-resolution copy by its flag or by "_lowres" in its name. Such
      // copies add to their own sum and get no row, and they are not reloaded for the page.
      const bool locLowres = t->IsLowres() || strstr(t->GetName(), "_lowres") != nullptr;
      if (locLowres)
      {
        if (aRender.GetTextureReportInfo(t, locEntry.myInfo))
          aTotalsOut.myLowres += locEntry.myInfo.myMemoryBytes;
        continue;
      }
      if (!t->myRenderSpecificData)
      {
        // The flag is tested first, so nothing is reloaded when swapped textures are unwanted. The
        // data pointer is tested again after Reload because GetTextureReportInfo below needs the
        // data to exist.
        if (anOnlyNonSwapped || !t->Reload() || !t->myRenderSpecificData)
          continue;
        locEntry.mySwapped = true;
        // Recorded before the figures are read, so a texture whose figures cannot be read is still
        // on the list of those to release.
        someLoadedOut.Add(t);
      }
      if (!aRender.GetTextureReportInfo(t, locEntry.myInfo))
        continue;
      aTotalsOut.myTotal += locEntry.myInfo.myMemoryBytes;
      if (locEntry.mySwapped)
        aTotalsOut.mySwapped += locEntry.myInfo.myMemoryBytes;
      someEntriesOut.Add(locEntry);
    }
    // Largest first: sizes 10, 30, 20 become 30, 20, 10. Otherwise the rows keep the order of the
    // global texture list.
    if (aSortBySize)
    {
      // Bubble sort: a tie keeps the earlier order.
      for (int locEnd = someEntriesOut.Count(); locEnd > 1; --locEnd)
        for (int i = 0; i + 1 < locEnd; ++i)
          if (someEntriesOut[i].myInfo.myMemoryBytes < someEntriesOut[i + 1].myInfo.myMemoryBytes)
            std::swap(someEntriesOut[i], someEntriesOut[i + 1]);
    }
  }

  // The page's file name (map, short date, total) and the date as the
  // user's locale writes it.
  KC_String locReportFileName(int64_t aTotal, char (&aFullDateOut)[128])
  {
    char locDate[64];
    const time_t locNow = time(nullptr);
    struct tm locLocal;
    // The re-entrant form fills a local structure instead of the C library's shared one, which
    // another thread could overwrite.
    localtime_r(&locNow, &locLocal);
    strftime(locDate, sizeof(locDate), "%b%d-%H%M", &locLocal);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
    // "%c" can give a two-digit year in some locales, which is what the silenced warning is about.
    strftime(aFullDateOut, sizeof(aFullDateOut), "%c", &locLocal);
#pragma GCC diagnostic pop
    KC_String locFileName;
    locFileName.Format("tex_usage_%s_%s_%s.html", static_cast<const char*>(locMapName()), locDate,
                       static_cast<const char*>(KR_RenderD3D::FormatMemorySize(aTotal)));
    // Blanks, commas and colons can come from the map name or the formatted size. They become
    // underscores, as Windows does not allow a colon in a file name.
    locFileName.Replace(' ', '_');
    locFileName.Replace(',', '_');
    locFileName.Replace(':', '_');
    return locFileName;
  }

  // The figures above the table: sums, screen buffers and the estimate.
  void locWriteSummary(KF_File& aFile, const KR_RenderD3D& aRender, const ReportTotals& aTotals,
                       const char* aFullDate, const char* aParameters)
  {
    const KR_RenderSettings& locSettings = aRender.GetSettings();
    // Widened before multiplying so the sums below are done in 64 bits.
    const int64_t locPixels = int64_t(locSettings.myWidth) * locSettings.myHeight;
    const int64_t locBack = locPixels * (locSettings.myColorDepth / 8);
    // Settings other than 2 and 4 count as one sample. At 1280x1024 and 32 bits a buffer takes 5
    // MB, so 4 samples give 20 + 5 + 5 = 30 MB for back buffer, depth buffer and front buffer.
    const int64_t locSamples = locSettings.myFSAA == 2 || locSettings.myFSAA == 4 ? locSettings.myFSAA : 1;
    const int64_t locDepth = locPixels * 4;
    const int64_t locMesh = aRender.GetMeshBufferBytes();
    const auto locSize = [](int64_t aBytes) { return KR_RenderD3D::FormatMemorySize(aBytes); };
    locWriteHeader(aFile);
    locWrite(aFile, "<h3>Texture Dump</h3>\n");
    locWrite(aFile, "Texture usage for map: %s<br />\n", static_cast<const char*>(KR_EscapeHtml(locMapName())));
    locWrite(aFile, "Date: %s<br />\n", static_cast<const char*>(KR_EscapeHtml(aFullDate)));
    locWrite(aFile, "Total texture memory used:  %s<br />\n", static_cast<const char*>(locSize(aTotals.myTotal)));
    locWrite(aFile, "Current swapped out memory:  %s<br />\n", static_cast<const char*>(locSize(aTotals.mySwapped)));
    locWrite(aFile, "Total Lowrescopy texmem:  %s<br />\n", static_cast<const char*>(locSize(aTotals.myLowres)));
    locWrite(aFile, "Available texture mem D3D estimate:  UNKNOWN<br />\n");
    locWrite(aFile, "Mesh memory usage:  %s<br />\n", static_cast<const char*>(locSize(locMesh)));
    locWrite(aFile, "Front/backbuffer + zBuffer:  %s<br />\n",
             static_cast<const char*>(locSize(locBack * locSamples + locDepth + locBack)));
    locWrite(aFile, "<hr /><br />\n");
    // A signed difference from a fixed budget, so it drops below zero once the listed uses exceed
    // that budget.
    locWrite(aFile, "Estimaguess (512MB):  %s left.<br />\n",
             static_cast<const char*>(
               locSize(0x1F800000LL - locMesh - locDepth - locBack * locSamples - locBack - aTotals.myTotal)));
    locWrite(aFile, "Parameters: %s<br />\n", static_cast<const char*>(KR_EscapeHtml(aParameters)));
    // Leaves the table open. locWriteRows adds its rows and DumpTextureUsage writes the closing
    // tag, so the three have to run in this order.
    locWrite(aFile, "<br /><hr /><br /><table width='100%%'>\n");
  }

  // One texture's row: resize link, source link, format, levels, size and
  // the first loaded model using it.
  void locWriteRow(KF_File& aFile, const Entry& e, int anIndex, const KC_String& aName, int aWidth, int aHeight,
                   bool aTagSwapped)
  {
    // The name becomes a command-line option of the resize tool, so an uncompressed texture asks
    // for dxt3 instead of passing "none".
    const char* locResizeFormat = strcmp(e.myInfo.myCompressionName, "none") == 0 ? "dxt3" : e.myInfo.myCompressionName;
    KC_String locDdsPath = KR_RenderD3D::ourTextureSourceRoot;
    locDdsPath += aName;
    locDdsPath += ".dds";
    KC_String locPsdPath = KR_RenderD3D::ourTextureSourceRoot;
    locPsdPath += aName;
    locPsdPath += ".psd";
    // The first loaded model that uses the texture, as a link to its file.
    KC_String locTemplateLink = "-";
    const KC_String locTemplate = KR_TemplateObject::FindTextureUser(e.myTexture);
    if (!locTemplate.IsEmpty())
      locTemplateLink.Format("<a href=\"%s\">krb</a>", static_cast<const char*>(KR_EscapeHtml(locTemplate.GetString())));
    KC_String locShownName = aName;
    if (aTagSwapped && e.mySwapped)
      locShownName += " (swapped)";
    // The path in the resize link is escaped for the script first and for HTML second, because the
    // browser undoes them in the opposite order: it decodes the attribute, then parses the script.
    // The arguments must follow the placeholders, where the level count appears twice.
    locWrite(aFile,
             "<tr class=\"%s\"><td>%d</td><td align=\"right\">%dx%d</td>"
             "<td><a href=\"javascript:ddsResizeDown('%s', '%s', %d)\"><img src=\"%s\" alt=\"resize\" /></a></td>"
             "<td><a href=\"%s\">%s</a></td><td>%s</td><td>%d mips</td><td>%s</td><td>%s</td></tr>\n",
             (anIndex & 1) ? "one" : "two", int(anIndex), aWidth, aHeight,
             static_cast<const char*>(KR_EscapeHtml(KR_EscapeScriptString(locDdsPath))), locResizeFormat,
             e.myInfo.myLevelCount, static_cast<const char*>(KR_EscapeHtml(KR_RenderD3D::ourResizePicturePath)),
             static_cast<const char*>(KR_EscapeHtml(locPsdPath)), static_cast<const char*>(KR_EscapeHtml(locShownName)),
             e.myInfo.myCompressionName, e.myInfo.myLevelCount,
             static_cast<const char*>(KR_RenderD3D::FormatMemorySize(e.myInfo.myMemoryBytes)),
             locTemplateLink.GetString());
  }

  // The table's rows the filter lets through, a blank row between folders;
  // returns how many were shown.
  int locWriteRows(KF_File& aFile, const KC_GrowingArray<Entry>& someEntries, const KR_TextureUsageFilter& aFilter,
                   bool aDdsOnly, bool aTagSwapped)
  {
    int locShown = 0;
    KC_String locPreviousFolder;
    for (int i = 0; i < someEntries.Count(); ++i)
    {
      const Entry& e = someEntries[i];
      // With the "DDS" parameter, textures whose memory size equals their compressed size are left
      // out.
      if (aDdsOnly && e.myInfo.myMemoryBytes == e.myInfo.myCompressedBytes)
        continue;
      const int locWidth = e.myTexture->GetAllocatedWidth(), locHeight = e.myTexture->GetAllocatedHeight();
      if (!aFilter.Match(e.myTexture->GetName(), e.myInfo.myCompressionName, locWidth, locHeight))
        continue;
      // The lower-cased copy serves display and folder comparison; the filter above got the name
      // as stored.
      KC_String locName = e.myTexture->GetName();
      locName.MakeLower();
      // Compares with the folder of the last row shown, not of the last entry. After
      // "textures/world/a", "textures/ui/b" gets a blank row before it, while
      // "textures/world/sub/c" does not, since its name still contains "textures/world".
      if (locShown > 0 && !strstr(locName, locPreviousFolder))
        locWrite(aFile, "<tr><td>&nbsp;</td></tr>\n");
      const int locSlash = locName.ReverseFind('/');
      locPreviousFolder = locSlash >= 0 ? locName.Left(locSlash) : KC_String("");
      ++locShown;
      // Passes the position in the gathered list, so row numbers have gaps where textures were
      // filtered out, and the stripe colour follows that number too.
      locWriteRow(aFile, e, i, locName, locWidth, locHeight, aTagSwapped);
    }
    return locShown;
  }
}

// Gathers the textures first, then writes summary, rows and totals to a new page. Returns false
// without a Direct3D 9 or 10 renderer or when the page cannot be opened or closed, and aResult is
// filled on success alone.
bool KR_RenderD3D::DumpTextureUsage(const char* aParameters, char* aResult, int aResultSize)
{
  // Taken before the renderer is fetched and held until return, as the texture list, the reloads
  // and the releases all happen below.
  KR_RenderLock locLock;
  KR_RenderD3D* locRender = static_cast<KR_RenderD3D*>(GetInstance());
  if (!locRender || (ourRenderType != RENDERTYPE_D3D9 && ourRenderType != RENDERTYPE_D3D10))
    return false;
  const char* locParameters = aParameters ? aParameters : "";
  // The switches are searched for anywhere in the parameter text, so their order does not matter
  // to these tests.
  const bool locDdsOnly = KC_StrFindNoCase(locParameters, "DDS") != nullptr;
  const bool locTagSwapped = KC_StrFindNoCase(locParameters, "tagSwapped") != nullptr;
  const bool locOnlyNonSwapped = KC_StrFindNoCase(locParameters, "onlyNonSwapped") != nullptr;
  const bool locSortBySize = KC_StrFindNoCase(locParameters, "sortBySize") != nullptr;
  KR_TextureUsageFilter locFilter;
  const KC_String locProfile = locProfileName(locParameters);
  if (locProfile.GetLength() > 0)
    locFilter.Load("tex_usage.cfg", locProfile);

  KC_GrowingArray<Entry> locEntries(256, 256);
  KC_GrowingArray<KR_Texture*> locLoadedForReport(16, 16);
  ReportTotals locTotals;
  locGatherEntries(*locRender, locOnlyNonSwapped, locSortBySize, locEntries, locLoadedForReport, locTotals);

  char locFullDate[128];
  // The file name contains the total, so gathering has to come before opening the file.
  const KC_String locFileName = locReportFileName(locTotals.myTotal, locFullDate);
  KF_File locFile;
  if (!locFile.Open(locFileName, KF_File::OPEN_WRITE))
  {
    KC_ERROR("TECHTEAM: The texture usage page %s cannot be written", static_cast<const char*>(locFileName));
    return false;
  }
  locWriteSummary(locFile, *locRender, locTotals, locFullDate, locParameters);
  const int locShown = locWriteRows(locFile, locEntries, locFilter, locDdsOnly, locTagSwapped);
  locWrite(locFile, "</table>\n");
  // Counts the gathered textures before the filter; low-resolution copies are not among them.
  locWrite(locFile, "Total: <b>%d</b> textures.<br />\n", locEntries.Count());
  locWrite(locFile, "Shown: <b>%d</b> textures.<br />\n", locShown);
  locWrite(locFile, "</body></html>\n");
  const bool locClosed = locFile.Close();
  // Done after the rows are written, because they still read sizes and names from these textures.
  for (KR_Texture* t : locLoadedForReport)
    locRender->ReleaseTextureData(t);
  if (!locClosed)
  {
    KC_ERROR("TECHTEAM: The texture usage page %s cannot be written", static_cast<const char*>(locFileName));
    return false;
  }
  if (aResult && aResultSize > 0)
    snprintf(aResult, size_t(aResultSize), "All textures written to %s", static_cast<const char*>(locFileName));
  return true;
}

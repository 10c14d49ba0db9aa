/*
 * Converts speed-tree forests between parsed Zek records, plain document structs and the text of a
 * .velm file, and saves that text together with its compiled .zek. ReadForest fills a forest
 * struct from a record and numbers its trees; the writing functions use those numbers as block
 * names. A caller builds one text buffer by calling WriteHeader, then WriteForest for each forest,
 * then WriteFooter, since the header opens a brace that only the footer closes. SaveAndCompile
 * takes the finished buffer and replaces the files on disk only after the new text has compiled.
 * Failures are logged and reported as false.
 */
#include "za3d_speedtreeforest_document.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "velmtozek.h"
#include "zek.h"

#include <cstdarg>
#include <cstring>

// ---- Text ------------------------------------------------------------------------------

void ZA3D_SpeedTreeDocumentText::Append(const char* someBytes, int aCount)
{
  // Lets Line pass an empty result through, which then adds just the line end.
  if (aCount <= 0)
    return;
  // Doubling room: a large forest is millions of bytes of lines.
  const int locWanted = myBytes.Count() + aCount;
  // Reserving twice the need makes growth rare, so the copying stays in proportion to the final
  // size. With 1000 bytes held and a capacity of 1000, adding 24 more reserves 2048.
  if (locWanted > myBytes.GetCapacity())
    myBytes.Reserve(locWanted * 2);
  myBytes.Add(someBytes, aCount);
}

// Formats into a stack buffer and falls back to the heap for longer lines, which relies on
// KC_VFormat returning the full length even when the output was cut. It adds its own "\r\n", so a
// format that ends in "\n" leaves an extra line break in the text.
void ZA3D_SpeedTreeDocumentText::Line(const char* aFormat, ...)
{
  char locBuffer[1024];
  va_list locArgs;
  va_start(locArgs, aFormat);
  const int locLength = KC_VFormat(locBuffer, int(sizeof(locBuffer)), aFormat, locArgs);
  va_end(locArgs);
  // A negative length means the formatting failed; nothing is appended then, not even the line
  // end.
  if (locLength < 0)
    return;
  // The terminating zero needs a place too, so 1023 characters still fit and 1024 are already cut.
  if (locLength < int(sizeof(locBuffer)))
    Append(locBuffer, locLength);
  else
  {
    char* locLong = new char[size_t(locLength) + 1];
    // The first pass has used up the argument list, so it must be started again before the second
    // one.
    va_start(locArgs, aFormat);
    KC_VFormat(locLong, locLength + 1, aFormat, locArgs);
    va_end(locArgs);
    Append(locLong, locLength);
    delete[] locLong;
  }
  Append("\r\n", 2);
}

// ---- Values ----------------------------------------------------------------------------

KC_String ZA3D_SpeedTreeDocument::FormatPositionNumber(float aValue)
{
  // Large enough for any float: the longest has a sign, 39 digits, a point and 6 decimals, 47
  // characters in all.
  char locText[64];
  KC_SFormat(locText, int(sizeof(locText)), "%f", double(aValue));
  int locLength = int(strlen(locText));
  // Drops the last zero only while another zero stands before it, so one zero can remain:
  // 12.500000 becomes 12.50 and 3.000000 becomes 3.0. The decimal point stops the loop, so the
  // zeros of 100 are never cut.
  while (locLength >= 2 && locText[locLength - 1] == '0' && locText[locLength - 2] == '0')
    locText[--locLength] = 0;
  return KC_String(locText);
}

namespace
{
  // An empty text gives false here, so both callers deal with the empty case themselves.
  bool locNeedsQuotes(const char* aText)
  {
    return aText[0] == '"' || strchr(aText, ' ') || strchr(aText, '\t');
  }

  KC_String locQuoted(const char* aText)
  {
    KC_String locOut("\"");
    locOut += aText;
    locOut += "\"";
    return locOut;
  }

  // A value written as it is, except that an empty one is written as a pair
  // of double quotes and one with blanks between them: a bare name followed
  // by nothing would read as a block, and words would rename the member.
  KC_String locAsIs(const char* aText)
  {
    if (!aText[0] || locNeedsQuotes(aText))
      return locQuoted(aText);
    return KC_String(aText);
  }
}

// Null and empty are both written as the word <empty>, unlike in locAsIs, which writes a pair of
// quotes. Text with a blank or tab is quoted, so that it stays one value.
KC_String ZA3D_SpeedTreeDocument::TextValue(const char* aText)
{
  if (!aText || !aText[0])
    return KC_String("<empty>");
  if (locNeedsQuotes(aText))
    return locQuoted(aText);
  return KC_String(aText);
}

// ---- Reading ---------------------------------------------------------------------------

namespace
{
  // A missing member reads as an empty string, so callers never have to handle null. Where missing
  // and empty must be told apart, locHas is used.
  const char* locText(const Zek* aNode, const char* aName)
  {
    const char* locValue = aNode->GetMemberValue(aName, 2);
    return locValue ? locValue : "";
  }

  bool locHas(const Zek* aNode, const char* aName)
  {
    return aNode->GetMember(aName, 2) != nullptr;
  }

  // Tells locReadPlacement which optional members to read. One set is worked out for each tree
  // type and then used for all its instances.
  struct PresenceSwitches
  {
    bool myHeading = false, myGroundColor = false, myShadowValues = false, mySeed = false;
  };

  // The position is always read, while a member that is switched off gets a fixed default: heading
  // 0, white ground colour, full shadow values and seed 0. Each field is assigned in either case,
  // so nothing from an earlier read survives.
  void locReadPlacement(const Zek* aNode, const PresenceSwitches& someSwitches, ZA3D_SpeedTreeDocumentPlacement& anOut)
  {
    anOut.myX = aNode->GetMemberValueFloat("myX", 2);
    anOut.myY = aNode->GetMemberValueFloat("myY", 2);
    anOut.myZ = aNode->GetMemberValueFloat("myZ", 2);
    anOut.myHeading = someSwitches.myHeading ? aNode->GetMemberValueFloat("myHeading", 2) : 0.0f;
    // Values come in as signed integers; the mask keeps the low 24 bits, so -1 turns into
    // 0xFFFFFF, the same as the default. The shadow values are cut to 16 bits in the same way.
    anOut.myGroundColor =
        someSwitches.myGroundColor ? uint32_t(aNode->GetMemberValueInt("myGroundColor", 2)) & 0xFFFFFFu : 0xFFFFFFu;
    anOut.myShadowValues =
        someSwitches.myShadowValues ? uint32_t(aNode->GetMemberValueInt("myShadowValues", 2)) & 0xFFFFu : 0xFFFFu;
    anOut.myHasSeed = someSwitches.mySeed;
    anOut.mySeed = someSwitches.mySeed ? uint32_t(aNode->GetMemberValueInt("mySeed", 2)) : 0u;
  }

  // Reads optional members in groups, where one member stands for its whole group. Where a group
  // is absent, its fields keep the values the struct was created with.
  void locReadEffects(const Zek* aRecord, ZA3D_SpeedTreeDocumentType& t)
  {
    // myBurnModel decides for all three models: a record that has only myExplodeModel gets none of
    // them read.
    if (locHas(aRecord, "myBurnModel"))
    {
      t.myBurnModel = locText(aRecord, "myBurnModel");
      t.myPushOverModel = locText(aRecord, "myPushOverModel");
      t.myExplodeModel = locText(aRecord, "myExplodeModel");
    }
    if (const Zek* locBird = aRecord->GetMember("myBirdEffect", 2))
    {
      t.myBirdFilename = locText(locBird, "myBirdFilename");
      t.myBirdDistanceToUnit = locBird->GetMemberValueFloat("myDistanceToUnit", 2);
      t.myBirdOffsetPercOfTreeHeight = locBird->GetMemberValueFloat("myOffsetPercOfTreeHeight", 2);
      t.myBirdFadeTime = locBird->GetMemberValueFloat("myFadeTime", 2);
    }
    t.myRenderedShadowTexture = locText(aRecord, "myRenderedShadowTexture");
    // The same rule for the billboards: without myBBSideTexture the other five names aren't read
    // either.
    if (locHas(aRecord, "myBBSideTexture"))
    {
      t.myBBSideTexture = locText(aRecord, "myBBSideTexture");
      t.myBBSideTextureMulti = locText(aRecord, "myBBSideTextureMulti");
      t.myBBSideNormalmap = locText(aRecord, "myBBSideNormalmap");
      t.myBBSideNormalmapMulti = locText(aRecord, "myBBSideNormalmapMulti");
      t.myBBTopTexture = locText(aRecord, "myBBTopTexture");
      t.myBBTopNormalmap = locText(aRecord, "myBBTopNormalmap");
    }
    t.mySpecialOptions = locText(aRecord, "mySpecialOptions");
  }

  // Reads the members shared by both kinds of list, then branches. A tree set entry has no place
  // in the world and is done after its two extra values; a map entry also needs a position and may
  // have instances. On false the caller throws the half-filled type away.
  bool locReadType(const Zek* aRecord, bool aTreeSetMode, ZA3D_SpeedTreeDocumentType& t)
  {
    t.myFilename = locText(aRecord, "myFilename");
    t.myBranchTexture = locText(aRecord, "myBranchTexture");
    t.mySize = aRecord->GetMemberValueFloat("mySize", 2);
    t.mySizeVariance = aRecord->GetMemberValueFloat("mySizeVariance", 2);
    t.myLodNear = aRecord->GetMemberValueFloat("myLodNear", 2);
    t.myLodFar = aRecord->GetMemberValueFloat("myLodFar", 2);
    t.myTreeHeight = aRecord->GetMemberValueFloat("myTreeHeight", 2);
    locReadEffects(aRecord, t);
    if (aTreeSetMode)
    {
      t.myShadowType = aRecord->GetMemberValueInt("myShadowType", 2);
      // Presence is stored apart from the number, so that a radius that was given can be told from
      // one that was not.
      t.myHasGetYRadius = locHas(aRecord, "myZAVEdGetYRadius");
      t.myZAVEdGetYRadius = aRecord->GetMemberValueFloat("myZAVEdGetYRadius", 2);
      return true;
    }
    const Zek* locPosition = aRecord->GetMember("myPosition", 2);
    if (!locPosition)
    {
      KC_ERROR("Tree type '%s' of a map forest has no myPosition", t.myFilename.GetString());
      return false;
    }
    PresenceSwitches locAll;
    locAll.myHeading = locAll.myGroundColor = locAll.myShadowValues = locAll.mySeed = true;
    locReadPlacement(locPosition, locAll, t.myPosition);
    // The master's own members decide which instance members are read.
    PresenceSwitches locSwitches;
    // Instances follow the master even against their own data: if the master has no myHeading,
    // each instance gets heading 0, including one that carries a heading itself.
    locSwitches.myHeading = locHas(locPosition, "myHeading");
    locSwitches.myGroundColor = locHas(locPosition, "myGroundColor");
    locSwitches.myShadowValues = locHas(locPosition, "myShadowValues");
    locSwitches.mySeed = locHas(locPosition, "mySeed");
    // The master is read with the seed switched off, which leaves its myHasSeed false; its seed
    // number is then filled in separately below. The instances still use the unchanged switches.
    PresenceSwitches locMaster = locSwitches;
    locMaster.mySeed = false;
    locReadPlacement(locPosition, locMaster, t.myPosition);
    t.myPosition.mySeed = uint32_t(locPosition->GetMemberValueInt("mySeed", 2));
    const Zek* locInstances = aRecord->GetMember("myInstancePositions", 2);
    const int locCount = locInstances ? locInstances->GetNumMembers() : 0;
    // Too many instances reject the whole type instead of cutting the list, so no forest is loaded
    // with part of a type. The check comes before the loop, so nothing has been added yet.
    if (locCount > ZA3D_SpeedTreeDocument::MAX_INSTANCES_PER_TYPE)
    {
      KC_ERROR("Tree type '%s' has %d instances, more than the %d a type may have", t.myFilename.GetString(), locCount,
               int(ZA3D_SpeedTreeDocument::MAX_INSTANCES_PER_TYPE));
      return false;
    }
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locEntry = locInstances->GetMember(unsigned(i));
      if (!locEntry)
        continue;
      ZA3D_SpeedTreeDocumentPlacement locPlacement;
      locReadPlacement(locEntry, locSwitches, locPlacement);
      t.myInstances.Add(locPlacement);
    }
    return true;
  }
}

// Only a missing record makes this fail. A tree type that can't be read is logged and left out,
// and the result is still true, so true doesn't promise that every type arrived. Types are added
// to those already in anOut, so pass a fresh struct.
bool ZA3D_SpeedTreeDocument::ReadForest(const Zek* aRecord, const char* aName, bool aTreeSetMode,
                                        ZA3D_SpeedTreeDocumentForest& anOut)
{
  if (!aRecord)
  {
    KC_ERROR("Cannot read forest '%s': no forest record", aName ? aName : "");
    return false;
  }
  anOut.myName = aName ? aName : "";
  anOut.myPackedFiles = locText(aRecord, "myPackedFiles");
  anOut.myCompositeMap = locText(aRecord, "myCompositeMap");
  anOut.myCompositeNormalmap = locText(aRecord, "myCompositeNormalmap");
  anOut.myCompositeShadowmap = locText(aRecord, "myCompositeShadowmap");
  anOut.myHasTreeStub = locHas(aRecord, "myTreeStubKRB");
  if (anOut.myHasTreeStub)
  {
    anOut.myTreeStubKRB = locText(aRecord, "myTreeStubKRB");
    anOut.myTreeStubBurnedKRB = locText(aRecord, "myTreeStubBurnedKRB");
  }
  anOut.myBillboardTextures = locText(aRecord, "myBillboardTextures");
  // Tree sets and map forests keep their types under different member names. A missing list counts
  // as empty and gives a forest without types.
  const Zek* locList = aRecord->GetMember(aTreeSetMode ? "mySpeedTreeTypes" : "mySpeedTrees", 2);
  const int locCount = locList ? locList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locRecord = locList->GetMember(unsigned(i));
    if (!locRecord)
      continue;
    ZA3D_SpeedTreeDocumentType* locType = new ZA3D_SpeedTreeDocumentType;
    // The new type has one owner at any time: it is deleted here when reading fails, and otherwise
    // its pointer goes into the forest's list.
    if (!locReadType(locRecord, aTreeSetMode, *locType))
    {
      delete locType;
      continue;
    }
    anOut.myTypes.Add(locType);
  }
  // Places in the forest's tree list as the forest will make them: each
  // master followed by its instances.
  int locIndex = 0;
  // Numbering waits until all types are read, so rejected ones leave no gaps. Two masters with two
  // instances and one instance get 0 with 1 and 2, then 3 with 4.
  for (int i = 0; i < anOut.myTypes.Count(); ++i)
  {
    ZA3D_SpeedTreeDocumentType& t = *anOut.myTypes[i];
    t.myIndex = t.myPosition.myIndex = locIndex++;
    for (int k = 0; k < t.myInstances.Count(); ++k)
      t.myInstances[k].myIndex = locIndex++;
  }
  return true;
}

// ---- Writing ---------------------------------------------------------------------------

void ZA3D_SpeedTreeDocument::WriteHeader(ZA3D_SpeedTreeDocumentText& aText)
{
  aText.Line("INCLUDE velm/speedtree.velmtype");
  // Line adds "\r\n" after the "\n", so each of these two calls produces two line breaks.
  aText.Line("\n");
  aText.Line("\n");
  aText.Line("SpeedTreeForestList mySpeedTreeForests");
  // Stays open for the forests that follow; WriteFooter closes it.
  aText.Line("{");
}

namespace
{
  // Writes all the optional members, including those that were only defaults when read; a missing
  // ground colour comes out as 16777215. Since masters are written this way too, reading the text
  // again finds each member on the master, and so the instance values are read as well.
  void locWritePlacement(ZA3D_SpeedTreeDocumentText& aText, const char* anIndent,
                         const ZA3D_SpeedTreeDocumentPlacement& p)
  {
    using namespace ZA3D_SpeedTreeDocument;
    aText.Line("%smyX %s", anIndent, FormatPositionNumber(p.myX).GetString());
    aText.Line("%smyY %s", anIndent, FormatPositionNumber(p.myY).GetString());
    aText.Line("%smyZ %s", anIndent, FormatPositionNumber(p.myZ).GetString());
    aText.Line("%smyShadowValues %d", anIndent, int(p.myShadowValues));
    aText.Line("%smyHeading %f", anIndent, double(p.myHeading));
    aText.Line("%smyGroundColor %d", anIndent, int(p.myGroundColor & 0xFFFFFFu));
    // Written unsigned because a seed may use all 32 bits; as a signed number the upper half would
    // come out negative.
    aText.Line("%smySeed %u", anIndent, p.mySeed);
  }

  // The block is named after the index from ReadForest, which keeps names unique within a forest.
  // The order and nesting are fixed, and each brace opened here is closed here.
  void locWriteType(ZA3D_SpeedTreeDocumentText& aText, const ZA3D_SpeedTreeDocumentType& t)
  {
    using namespace ZA3D_SpeedTreeDocument;
    aText.Line("\t\t\tSpeedTree mySpeedTree%d", t.myIndex);
    aText.Line("\t\t\t{");
    aText.Line("\t\t\t\tmyFilename %s", locAsIs(t.myFilename).GetString());
    aText.Line("\t\t\t\tmyBranchTexture %s", TextValue(t.myBranchTexture).GetString());
    // The seed at type level is always 1; the seeds of the single trees are written with their
    // placements.
    aText.Line("\t\t\t\tmySeed %d", 1);
    aText.Line("\t\t\t\tmySize %f", double(t.mySize));
    aText.Line("\t\t\t\tmySizeVariance %f", double(t.mySizeVariance));
    aText.Line("\t\t\t\tmyLodNear %f", double(t.myLodNear));
    aText.Line("\t\t\t\tmyLodFar %f", double(t.myLodFar));
    aText.Line("\t\t\t\tmyBurnModel %s", TextValue(t.myBurnModel).GetString());
    aText.Line("\t\t\t\tmyPushOverModel %s", TextValue(t.myPushOverModel).GetString());
    aText.Line("\t\t\t\tmyExplodeModel %s", TextValue(t.myExplodeModel).GetString());
    aText.Line("\t\t\t\tmyBirdEffect");
    aText.Line("\t\t\t\t{");
    aText.Line("\t\t\t\t\tmyBirdFilename %s", TextValue(t.myBirdFilename).GetString());
    aText.Line("\t\t\t\t\tmyDistanceToUnit %f", double(t.myBirdDistanceToUnit));
    aText.Line("\t\t\t\t\tmyOffsetPercOfTreeHeight %f", double(t.myBirdOffsetPercOfTreeHeight));
    aText.Line("\t\t\t\t\tmyFadeTime %f", double(t.myBirdFadeTime));
    aText.Line("\t\t\t\t}");
    aText.Line("\t\t\t\tmyRenderedShadowTexture %s", TextValue(t.myRenderedShadowTexture).GetString());
    aText.Line("\t\t\t\tmyBBSideTexture %s", TextValue(t.myBBSideTexture).GetString());
    aText.Line("\t\t\t\tmyBBSideTextureMulti %s", TextValue(t.myBBSideTextureMulti).GetString());
    aText.Line("\t\t\t\tmyBBSideNormalmap %s", TextValue(t.myBBSideNormalmap).GetString());
    aText.Line("\t\t\t\tmyBBSideNormalmapMulti %s", TextValue(t.myBBSideNormalmapMulti).GetString());
    aText.Line("\t\t\t\tmyBBTopTexture %s", TextValue(t.myBBTopTexture).GetString());
    aText.Line("\t\t\t\tmyBBTopNormalmap %s", TextValue(t.myBBTopNormalmap).GetString());
    aText.Line("\t\t\t\tmyTreeHeight %f", double(t.myTreeHeight));
    // Options always go between double quotes ("windfactor=0.5 lodscale=2").
    if (!t.mySpecialOptions.IsEmpty())
      aText.Line("\t\t\t\tmySpecialOptions \"%s\"", t.mySpecialOptions.GetString());
    else
      aText.Line("\t\t\t\tmySpecialOptions %s", "<empty>");
    aText.Line("\t\t\t\tmyPosition");
    aText.Line("\t\t\t\t{");
    locWritePlacement(aText, "\t\t\t\t\t", t.myPosition);
    aText.Line("\t\t\t\t}");
    aText.Line("\t\t\t\tmyInstancePositions");
    aText.Line("\t\t\t\t{");
    for (int i = 0; i < t.myInstances.Count(); ++i)
    {
      // Instances share one numbering with the masters, so the first instance of mySpeedTree3 is
      // myPos4.
      aText.Line("\t\t\t\t\tPos myPos%d", t.myInstances[i].myIndex);
      aText.Line("\t\t\t\t\t{");
      locWritePlacement(aText, "\t\t\t\t\t\t", t.myInstances[i]);
      aText.Line("\t\t\t\t\t}");
    }
    aText.Line("\t\t\t\t}");
    aText.Line("\t\t\t}\n");
  }
}

// Can be called several times on the same text, between header and footer. An empty myCompositeMap
// or myCompositeNormalmap is written as a pair of quotes, while the other empty values become
// <empty>.
void ZA3D_SpeedTreeDocument::WriteForest(ZA3D_SpeedTreeDocumentText& aText, const ZA3D_SpeedTreeDocumentForest& f)
{
  aText.Line("\tSpeedTreeForest %s", f.myName.GetString());
  aText.Line("\t{");
  aText.Line("\t\tmyPackedFiles %s", TextValue(f.myPackedFiles).GetString());
  aText.Line("\t\tmyCompositeMap %s", locAsIs(f.myCompositeMap).GetString());
  aText.Line("\t\tmyCompositeNormalmap %s", locAsIs(f.myCompositeNormalmap).GetString());
  aText.Line("\t\tmyCompositeShadowmap %s", TextValue(f.myCompositeShadowmap).GetString());
  aText.Line("\t\tmyTreeStubKRB %s", TextValue(f.myTreeStubKRB).GetString());
  aText.Line("\t\tmyTreeStubBurnedKRB %s", TextValue(f.myTreeStubBurnedKRB).GetString());
  aText.Line("\t\tmySpeedTrees");
  aText.Line("\t\t{");
  for (int i = 0; i < f.myTypes.Count(); ++i)
    locWriteType(aText, *f.myTypes[i]);
  aText.Line("\t\t}\n");
  aText.Line("\t}");
}

void ZA3D_SpeedTreeDocument::WriteFooter(ZA3D_SpeedTreeDocumentText& aText)
{
  // Matches the brace from WriteHeader, so call it exactly once, after the last forest.
  aText.Line("}");
}

// ---- Saving ----------------------------------------------------------------------------

namespace
{
  // Adds to the path as it stands, so the path must come without an extension: "maps/a" gives
  // "maps/a.velm" and "maps/a_saving.velm".
  KC_String locName(const char* aPath, const char* aSuffix)
  {
    KC_String locOut(aPath);
    locOut += aSuffix;
    return locOut;
  }

  // Checks first, so the error paths can call it for each temporary file without knowing which of
  // them were created.
  void locRemove(const KC_String& aPath)
  {
    if (KF_File::FileExists(aPath))
      KF_File::Delete(aPath);
  }
}

// Works on "_saving" files beside the real ones, so a failed write or compile leaves the old pair
// as it was. aPath has no extension, and aWhat only names the operation in the error messages.
bool ZA3D_SpeedTreeDocument::SaveAndCompile(const char* aPath, const ZA3D_SpeedTreeDocumentText& aText,
                                            const char* aWhat)
{
  const KC_String locVelm = locName(aPath, ".velm"), locZek = locName(aPath, ".zek");
  const KC_String locNewVelm = locName(aPath, "_saving.velm"), locNewZek = locName(aPath, "_saving.zek");
  const KC_String locNewHash = locName(aPath, "_saving.hash");
  KF_File::CreateDirectoryForFile(locVelm);
  {
    KF_File locFile;
    if (!locFile.Open(locNewVelm, KF_File::OPEN_WRITE))
    {
      KC_ERROR("%s(%s) Couldn't write to file", aWhat, locVelm.GetString());
      return false;
    }
    const bool locWritten = locFile.Write(aText.GetData(), uint32_t(aText.GetSize()));
    // Close comes first in the condition so that it runs even after a failed write. The other way
    // round, the file would still be open when locRemove tries to delete it.
    if (!locFile.Close() || !locWritten)
    {
      KC_ERROR("%s(%s) Couldn't write to file", aWhat, locVelm.GetString());
      locRemove(locNewVelm);
      return false;
    }
  }
  if (!VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNewVelm, locNewZek))
  {
    KC_ERROR("%s ERROR: Compiling to ZEK failed", aWhat);
    locRemove(locNewVelm);
    locRemove(locNewZek);
    locRemove(locNewHash);
    return false;
  }
  // Both are complete: renames within the folder replace the old files.
  if (!KF_File::Move(locNewZek, locZek) || !KF_File::Move(locNewVelm, locVelm))
  {
    KC_ERROR("%s(%s) Couldn't replace the old files", aWhat, locVelm.GetString());
    locRemove(locNewVelm);
    locRemove(locNewZek);
    locRemove(locNewHash);
    return false;
  }
  // The hash file is optional: it is moved only if the compile step left one, and the result of
  // the move doesn't affect the return value.
  if (KF_File::FileExists(locNewHash))
    KF_File::Move(locNewHash, locName(aPath, ".hash"));
  return true;
}

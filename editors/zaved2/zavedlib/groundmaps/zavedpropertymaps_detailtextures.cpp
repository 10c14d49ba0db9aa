// The detail textures: the map's base detail textures, each moved to a mean
// of about 128 and mirrored, packed into the channels of three textures, and
// the surround meshes' blend of the first five.
#include "zavedpropertymapsmaker.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedpropertymaps_parts.h"
#include "zavedproblemhandler.h"

#include <cstring>

using namespace ZavedPropertyMapsParts;

namespace
{
  enum
  {
    OPERATION_DETAIL_TEXTURE = 58,
    OPERATION_SURROUND_DETAIL_TEXTURE = 59,
    REASON_OUT_OF_MEMORY = 2,
    REASON_OPEN_FILE = 41,
    REASON_LOAD_IMAGE = 84,
    SOLUTION_FREE_MEMORY = 2,
    SOLUTION_VERIFY_FILE = 5,
    DETAIL_SIZE = 1024,
    DETAIL_COUNT = 9,
  };

  // One packed output texture. The ids from myFirstId to myLastId take its channels in order, so
  // the channel is the id minus myFirstId.
  struct DetailGroup
  {
    const char* myFile;
    int myBitDepth;
    const char* myFormat;
    const char* myMember;
    int myFirstId;
    int myLastId;
  };

  // The second group has two ids for three channels, so its last channel keeps the fill value 128.
  const DetailGroup locGroups[3] = {
    {"DetailTexture.dds", 24, "-24 u888", "myDetailTextureFile", 0, 2},
    {"DetailTexture2.dds", 24, "-24 u888", "myDetailTextureFile2", 3, 4},
    {"DetailTexture3_highend.dds", 32, "-32 u8888", "myDetailTextureFile3", 5, 8},
  };

  // Must agree with the id ranges in locGroups, or locFillGroup computes a wrong channel. The id
  // is not checked: anything above 8 lands in the last group.
  int locGroupOf(int anId)
  {
    return anId <= 2 ? 0 : (anId <= 4 ? 1 : 2);
  }

  // Null when the map has no metadata, no list or too few entries, which the callers treat like a
  // texture without a file. The id must not be negative.
  VelmType* locBaseDetail(int anId)
  {
    VelmType* locMeta = GetMetadata();
    VelmType* locList = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
    return locList && anId < locList->GetNumMembers() ? locList->GetMember(anId) : nullptr;
  }

  // aText, then the quoted or plain path when there is one.
  void locReport(int anOperation, int aReason, int aSolution, const char* aText, const char* aPath,
                 bool aQuoteFlag = false)
  {
    // A null aText stands for running out of memory: the log gets a fixed message and the problem
    // handler a null text.
    KC_String locText;
    if (aText && aPath)
      locText.Format(aQuoteFlag ? "%s'%s'" : "%s%s", aText, aPath);
    else if (aText)
      locText = aText;
    KC_ERROR("%s", aText ? locText.GetString() : "Out of memory for a detail texture");
    ZavedAddError(0, anOperation, aReason, aSolution, aText ? locText.GetString() : nullptr);
  }

  // A base detail texture loaded as 8 bits at 1024 x 1024; null after the
  // problem is recorded with aLoadFailure.
  KC_Image* locLoadBase(const char* aPath, int anOperation, const char* aLoadFailure, bool aQuoteFlag)
  {
    // Asking for the file first lets a missing file be recorded with another reason than an image
    // that does not load.
    if (!KF_File::GetFileInfo(aPath))
    {
      locReport(OPERATION_DETAIL_TEXTURE, REASON_OPEN_FILE, SOLUTION_VERIFY_FILE,
                "Failed to open detail texture file: ", aPath, true);
      return nullptr;
    }
    // The fixed size matters: NormaliseDetailSource refuses a source whose size differs from its
    // target.
    KC_Image* locImage = KC_Image::Load(aPath, 8, DETAIL_SIZE, DETAIL_SIZE);
    if (!locImage)
      locReport(anOperation, REASON_LOAD_IMAGE, SOLUTION_FREE_MEMORY, aLoadFailure, aPath, aQuoteFlag);
    return locImage;
  }

  KC_Image* locNewDetail(int aBitDepth, int anOperation)
  {
    KC_Image* locImage = KC_Image::CreateImage(aBitDepth, DETAIL_SIZE, DETAIL_SIZE);
    if (!locImage)
    {
      locReport(anOperation, REASON_OUT_OF_MEMORY, SOLUTION_FREE_MEMORY, nullptr, nullptr);
      return nullptr;
    }
    // 128 is the mean the sources are moved to, so a channel without a texture stays neutral.
    locImage->Fill(128);
    return locImage;
  }

  // Writes every base detail texture of ids aFirst..aLast that names a file
  // into its channel of the group's image.
  bool locFillGroup(KC_Image& anImage, int aFirst, int aLast, bool anIgnoreCaseFlag, const char* aLoadFailure,
                    bool aQuoteFlag)
  {
    for (int locId = aFirst; locId <= aLast; ++locId)
    {
      const char* locPath = Text(locBaseDetail(locId), "myImageFile");
      // An id without a file is no error; its channel keeps the 128 from locNewDetail.
      if (IsEmptyText(locPath, anIgnoreCaseFlag))
        continue;
      KC_Image* locSource = locLoadBase(locPath, OPERATION_DETAIL_TEXTURE, aLoadFailure, aQuoteFlag);
      if (!locSource)
        return false;
      // Id 7 is in the group that starts at 5, so it goes into channel 7 - 5 = 2.
      ZavedPropertyMapsMaker::NormaliseDetailSource(*locSource, anImage, locId - locGroups[locGroupOf(locId)].myFirstId);
      delete locSource;
    }
    return true;
  }

  // Falls back to the current directory when there is no configuration.
  KC_String locTempPath(const char* aName)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    KC_String locPath;
    locPath.Format("%s/%s", locConfig ? locConfig->GetTempContentCreationDir() : ".", aName);
    return locPath;
  }
}

// Adds one offset to every pixel, which moves the mean but keeps the contrast except where a value
// is clamped. Only aChannel of the target is written, so several sources can share one image.
void ZavedPropertyMapsMaker::NormaliseDetailSource(const KC_Image& aSource, KC_Image& aTarget, int aChannel)
{
  const unsigned locWidth = aSource.GetWidth();
  const unsigned locHeight = aSource.GetHeight();
  // A mismatch is logged and leaves the target as it was. The zero sizes must be refused because
  // the mean divides by the pixel count.
  if (aSource.GetBitDepth() != 8 || aTarget.GetWidth() != locWidth || aTarget.GetHeight() != locHeight ||
      aChannel < 0 || aChannel >= aTarget.GetChannels() || locWidth == 0 || locHeight == 0)
  {
    KC_ERROR("A detail source of %u x %u cannot go into channel %d of a %u x %u image", locWidth, locHeight, aChannel,
             aTarget.GetWidth(), aTarget.GetHeight());
    return;
  }
  // A float sum loses the low bits long before a million bytes; 64 bits do not.
  uint64_t locSum = 0;
  const unsigned char* locIn = aSource.GetData();
  const uint64_t locCount = (uint64_t)locWidth * locHeight;
  for (uint64_t n = 0; n < locCount; ++n)
    locSum += locIn[n];
  const double locMean = (double)locSum / (double)locCount;
  // The cast cuts towards zero, so the new mean is within one of 128 before clamping: a mean of
  // 100.4 gives 27 and ends at 127.4.
  const int e = (int)(128.0 - locMean);
  const int locChannels = aTarget.GetChannels();
  for (unsigned y = 0; y < locHeight; ++y)
    for (unsigned x = 0; x < locWidth; ++x)
    {
      // Mirrors each row: at a width of 1024, target column 0 takes source column 1023.
      const int v = (int)aSource.GetPixelByte(locWidth - 1 - x, y) + e;
      aTarget.GetData()[((uint64_t)y * locWidth + x) * locChannels + aChannel] =
        (unsigned char)(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

// Builds the whole texture that holds this id, not just its channel: id 4 also loads id 3. The
// caller owns the image. The three strings are optional and are set only on success.
bool ZavedPropertyMapsMaker::MakeDetailTexture(int aDetailTextureID, KC_Image** anOutImage, KC_String* anOutFile,
                                               KC_String* anOutFormat, KC_String* anOutMember)
{
  KC_ASSERT_TEXT(aDetailTextureID >= 0 && aDetailTextureID < 9, "aDetailTextureID >= 0 && aDetailTextureID < 9");
  *anOutImage = nullptr;
  const DetailGroup& locGroup = locGroups[locGroupOf(aDetailTextureID)];
  KC_Image* locImage = locNewDetail(locGroup.myBitDepth, OPERATION_DETAIL_TEXTURE);
  if (!locImage)
    return false;
  if (!locFillGroup(*locImage, locGroup.myFirstId, locGroup.myLastId, false,
                    "Failed to load source detail texture at path ", true))
  {
    delete locImage;
    return false;
  }
  *anOutImage = locImage;
  if (anOutFile)
    *anOutFile = locTempPath(locGroup.myFile);
  if (anOutFormat)
    *anOutFormat = locGroup.myFormat;
  if (anOutMember)
    *anOutMember = locGroup.myMember;
  return true;
}

// All three textures or none: after a failure every output is null.
bool ZavedPropertyMapsMaker::MakeDetailTextures(KC_Image** anOut1, KC_Image** anOut2, KC_Image** anOut3)
{
  KC_Image** locOuts[3] = {anOut1, anOut2, anOut3};
  bool locOk = true;
  // The loop goes on after a failed allocation to set the remaining outputs to null, since the
  // cleanup below deletes all three.
  for (int g = 0; g < 3; ++g)
  {
    *locOuts[g] = locOk ? locNewDetail(locGroups[g].myBitDepth, OPERATION_DETAIL_TEXTURE) : nullptr;
    locOk = locOk && *locOuts[g];
  }
  for (int g = 0; g < 3 && locOk; ++g)
    locOk = locFillGroup(**locOuts[g], locGroups[g].myFirstId, locGroups[g].myLastId, true, "Failed to load: ", false);
  if (!locOk)
    for (KC_Image** locOut : locOuts)
    {
      delete *locOut;
      *locOut = nullptr;
    }
  return locOk;
}

// Returns an image the caller owns, or null if a chosen texture fails to load.
KC_Image* ZavedPropertyMapsMaker::MakeSurroundDetailTexture()
{
  KC_Image* locOut = KC_Image::CreateImage(8, DETAIL_SIZE, DETAIL_SIZE);
  if (!locOut)
  {
    locReport(OPERATION_SURROUND_DETAIL_TEXTURE, REASON_OUT_OF_MEMORY, SOLUTION_FREE_MEMORY,
              "Allocation of memory for surround detail texture failed.", nullptr);
    return nullptr;
  }
  locOut->Fill(128);
  // The ids are gathered first because the blend divides by their number.
  int locIds[5];
  int n = 0;
  for (int locId = 0; locId < 5; ++locId)
  {
    VelmType* locBase = locBaseDetail(locId);
    if (!IsFalse(locBase, "myUseInSurrMeshFlag") && !IsEmptyText(Text(locBase, "myImageFile"), true))
      locIds[n++] = locId;
  }
  // With no chosen texture the loop does not run, so nothing is divided by zero and the result is
  // an even 128.
  for (int c = 0; c < n; ++c)
  {
    const char* locPath = Text(locBaseDetail(locIds[c]), "myImageFile");
    KC_Image* locSource = locLoadBase(locPath, OPERATION_SURROUND_DETAIL_TEXTURE,
                                      "Failed to load source detail texture: ", false);
    KC_Image* locPrepared = locSource ? KC_Image::CreateImage(8, DETAIL_SIZE, DETAIL_SIZE) : nullptr;
    // Covers both a failed load and a failed allocation; in the first case locSource is null and
    // deleting it does nothing.
    if (!locPrepared)
    {
      delete locSource;
      delete locOut;
      return nullptr;
    }
    NormaliseDetailSource(*locSource, *locPrepared, 0);
    unsigned char* locData = locOut->GetData();
    const unsigned char* locAdd = locPrepared->GetData();
    for (unsigned k = 0; k < (unsigned)DETAIL_SIZE * DETAIL_SIZE; ++k)
    {
      // Each texture adds its distance from 128 divided by n. With n = 2, values of 148 and 118
      // give 128 + 10 - 5 = 133. The division cuts towards zero, so a distance smaller than n is
      // lost.
      const int v = (int)locData[k] + ((int)locAdd[k] - 128) / n;
      locData[k] = (unsigned char)(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    delete locPrepared;
    delete locSource;
  }
  return locOut;
}

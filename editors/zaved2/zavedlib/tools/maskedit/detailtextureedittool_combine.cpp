// The combinations of generated detail maps with the painted override masks,
// and the storing of the generated maps as the non-overridden ones.
#include "detailtextureedittool.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cstring>

namespace
{
  const float locInv255 = 0.003921569f;

  // The ten override channels: image, working channel.
  const int locTen[10][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};

  // Holds pointers into the images, so writing through At changes the images themselves. At goes
  // through locTen: channel 3, for example, is byte 0 of the second image. The fourth byte of the
  // first two images belongs to no channel, so a high-end combination leaves it as it is.
  struct Pixels
  {
    unsigned char* myPixel[3];
    unsigned char& At(int anIndex) { return myPixel[locTen[anIndex][0]][locTen[anIndex][1]]; }
    int Sum()
    {
      int s = 0;
      for (int c = 0; c < 10; ++c)
        s += At(c);
      return s;
    }
  };

  Pixels locPixels(KC_Image* const (&someImages)[3], unsigned anX, unsigned aY)
  {
    return Pixels{{someImages[0]->GetPixel(anX, aY), someImages[1]->GetPixel(anX, aY), someImages[2]->GetPixel(anX, aY)}};
  }

  // Scales the channels down (integer parts) until their sum is at most 255.
  template <int N>
  int locScaleTo255(unsigned char* const (&someChannels)[N])
  {
    int s = 0;
    for (unsigned char* c : someChannels)
      s += *c;
    // Integer parts keep the new sum at or below 255 apart from float rounding, so one pass
    // normally does and the limit of 8 guarantees an end. Two channels of 255 give s = 510 and m =
    // 0.5, become 127 each, and 254 is returned, so the result can fall short of 255.
    for (int locPass = 0; s > 255 && locPass < 8; ++locPass)
    {
      const float m = 255.0f / (float)s;
      s = 0;
      for (unsigned char* c : someChannels)
      {
        *c = (unsigned char)(int)((float)*c * m);
        s += *c;
      }
    }
    return s;
  }

  // A working copy: converted, byte order reversed, resized; null (logged).
  KC_Image* locWorkingCopy(const KC_Image* anImage, int aBitDepth, unsigned aSize)
  {
    // The source stays unchanged and the caller must delete the copy. The depth is set before the
    // order is reversed, so that the reversal works on the pixel layout the combinations index.
    KC_Image* locCopy = anImage ? KC_Image::CreateImage(*anImage) : nullptr;
    if (!locCopy || !locCopy->ConvertBitDepth(aBitDepth))
    {
      KC_ERROR("Could not make a working copy of a detail map");
      delete locCopy;
      return nullptr;
    }
    locCopy->ReverseChannelOrder();
    if (!locCopy->Resize(aSize, aSize, false, false))
    {
      KC_ERROR("Could not bring a detail map to %u x %u", aSize, aSize);
      delete locCopy;
      return nullptr;
    }
    return locCopy;
  }

  // Turns a working result back into the result image's form and copies it in.
  bool locWriteBack(KC_Image* aWorking, KC_Image* aResult)
  {
    aWorking->ReverseChannelOrder();
    if (!aWorking->ConvertBitDepth((int)aResult->GetBitDepth()) ||
        !aWorking->Resize(aResult->GetWidth(), aResult->GetHeight(), false, false))
    {
      KC_ERROR("Could not turn a combined detail map back to %u bits", aResult->GetBitDepth());
      return false;
    }
    // The copy takes as many bytes as the result image holds, which is why depth and size are
    // matched first. Until here aResult is untouched, so a failed conversion leaves its old
    // pixels.
    memcpy(aResult->GetData(), aWorking->GetData(), (size_t)aResult->GetDataSize());
    return true;
  }

  void locClampRect(int& anX0, int& aY0, int& anX1, int& aY1, unsigned aWidth, unsigned aHeight)
  {
    // A span of -5 to 1030 on a width of 1024 becomes 0 to 1024. A rectangle wholly outside ends
    // with a start that is not below its end, and the loops of the callers then do nothing.
    anX0 = std::max(anX0, 0);
    aY0 = std::max(aY0, 0);
    anX1 = std::min(anX1, (int)aWidth);
    aY1 = std::min(aY1, (int)aHeight);
  }

  // Saves aMap as the content-creation folder's aFormat file of number n and
  // names it in the metadata member aMemberFormat; false (with a problem).
  bool locSaveAndName(const KC_Image* aMap, const char* aFileSuffix, const char* aMemberPrefix, int n)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    KC_String locPath, locMember;
    locPath.Format("%s/DetailMap%d%s", locConfig ? locConfig->GetTempContentCreationDir() : ".", n, aFileSuffix);
    locMember.Format("%s%d", aMemberPrefix, n);
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    VelmType* locMeta = locWorld ? locWorld->GetMetadataVelm() : nullptr;
    VelmType* locSlot = locMeta ? locMeta->FindMember(locMember.GetString()) : nullptr;
    if (!locSlot)
      KC_ERROR("The metadata has no member %s to name '%s'", locMember.GetString(), locPath.GetString());
    // The tests run from left to right, so no file is written when the map or the metadata member
    // is missing.
    if (!aMap || !locSlot || !aMap->Save(locPath.GetString()))
    {
      KC_String locText;
      locText.Format("Failed to store '%s' as %s", locPath.GetString(), locMember.GetString());
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, 51, 85, 4, locText.GetString());
      return false;
    }
    // Assigned only after the file has been written, so a failure leaves the earlier name in the
    // metadata.
    locSlot->Assign(locPath.GetString());
    return true;
  }
}

void DetailTextureEditTool::CombineHighend(KC_Image* const (&someGenerated)[3], KC_Image* const (&someOverrides)[3],
                                           KC_Image* const (&someResults)[3], int anX0, int aY0, int anX1, int aY1)
{
  // The first override mask alone limits the rectangle, so the other eight images must be at least
  // as large.
  const unsigned w = someOverrides[0]->GetWidth();
  const unsigned h = someOverrides[0]->GetHeight();
  locClampRect(anX0, aY0, anX1, aY1, w, h);
  for (int y = aY0; y < aY1; ++y)
    for (int x = anX0; x < anX1; ++x)
    {
      Pixels g = locPixels(someGenerated, (unsigned)x, (unsigned)y);
      Pixels o = locPixels(someOverrides, (unsigned)x, (unsigned)y);
      Pixels r = locPixels(someResults, (unsigned)x, (unsigned)y);
      // The painted sum pushes the generated weights back. At a sum of 0, k is 1 and the generated
      // values pass unchanged; at 255 or more they drop out and the painted values alone count.
      const int t = std::min(255, o.Sum());
      const float k = 1.0f - (float)t * locInv255;
      // The ten values are collected before the results are written, so the results may be the
      // same images as the generated maps.
      unsigned char locValues[10];
      for (int c = 0; c < 10; ++c)
        locValues[c] = (unsigned char)std::min(255, (int)((float)g.At(c) * k + (float)o.At(c)));
      unsigned char* locChannels[10];
      for (int c = 0; c < 10; ++c)
      {
        r.At(c) = locValues[c];
        locChannels[c] = &r.At(c);
      }
      const int s = locScaleTo255(locChannels);
      // Cut-off fractions can leave the sum short, so channel 3 takes the rest and the ten weights
      // add up to exactly 255. With s = 252 it gains 3; as it is itself part of s, it cannot pass
      // 255.
      if (s < 255)
        r.At(3) = (unsigned char)(r.At(3) + (255 - s));
    }
}

void DetailTextureEditTool::CombineLowend(KC_Image* const (&someGenerated)[2], KC_Image* const (&someOverrides)[2],
                                          KC_Image* const (&someResults)[2], int anX0, int aY0, int anX1, int aY1)
{
  locClampRect(anX0, aY0, anX1, aY1, someResults[0]->GetWidth(), someResults[0]->GetHeight());
  for (int y = aY0; y < aY1; ++y)
    for (int x = anX0; x < anX1; ++x)
    {
      const unsigned char* g1 = someGenerated[0]->GetPixel((unsigned)x, (unsigned)y);
      const unsigned char* g2 = someGenerated[1]->GetPixel((unsigned)x, (unsigned)y);
      const unsigned char* o1 = someOverrides[0]->GetPixel((unsigned)x, (unsigned)y);
      const unsigned char* o2 = someOverrides[1]->GetPixel((unsigned)x, (unsigned)y);
      // The five layers lie differently in the two sets. Bytes 0 to 3 of the first generated map
      // and byte 0 of the second pair with bytes 0 to 2 of the first mask and then bytes 2 and 1
      // of the second. Bytes 0 and 3 of the second mask take no part.
      const int t = std::min(255, o1[0] + o1[1] + o1[2] + o2[1] + o2[2]);
      const float k = 1.0f - (float)t / 255.0f;
      auto locMix = [k](unsigned char aG, unsigned char anO) {
        return (unsigned char)std::min(255, (int)((float)aG * k + (float)anO));
      };
      const unsigned char locR1[4] = {locMix(g1[0], o1[0]), locMix(g1[1], o1[1]), locMix(g1[2], o1[2]),
                                      locMix(g1[3], o2[2])};
      const unsigned char locR2 = locMix(g2[0], o2[1]);
      unsigned char* r1 = someResults[0]->GetPixel((unsigned)x, (unsigned)y);
      unsigned char* r2 = someResults[1]->GetPixel((unsigned)x, (unsigned)y);
      for (int c = 0; c < 4; ++c)
        r1[c] = locR1[c];
      r2[0] = locR2;
      unsigned char* const locChannels[5] = {&r1[0], &r1[1], &r1[2], &r1[3], &r2[0]};
      // The returned sum is not used: unlike in CombineHighend no layer is topped up, so the five
      // weights may add up to less than 255.
      locScaleTo255(locChannels);
    }
}

bool DetailTextureEditTool::UpdateHighendDetailMasks(KC_Image* const (&someGenerated)[3],
                                                     KC_Image* const (&someOverrides)[3],
                                                     KC_Image* const (&someResults)[3], int anX0, int aY0, int anX1,
                                                     int aY1, bool aSaveFlag)
{
  // Stored first, because the write-back below replaces the generated maps when they are also the
  // result maps.
  if (aSaveFlag)
    SaveNonOverriddenHighendMaps(someGenerated);
  // The null entries let the delete loop at the end run over all nine even when copying stops
  // early.
  KC_Image* locWork[9] = {};
  bool locOk = true;
  for (int i = 0; i < 9 && locOk; ++i)
  {
    // The results are copied in as well, so that pixels outside the rectangle come back with their
    // own content. The rectangle counts in the SIZE x SIZE working grid, whatever the size of the
    // images passed in.
    const KC_Image* locSource = i < 3 ? someGenerated[i] : (i < 6 ? someOverrides[i - 3] : someResults[i - 6]);
    locWork[i] = locWorkingCopy(locSource, 32, SIZE);
    locOk = locWork[i] != nullptr;
  }
  if (locOk)
  {
    CombineHighend({locWork[0], locWork[1], locWork[2]}, {locWork[3], locWork[4], locWork[5]},
                   {locWork[6], locWork[7], locWork[8]}, anX0, aY0, anX1, aY1);
    // Stops at the first failure; result maps written before it keep their new content.
    for (int i = 0; i < 3 && locOk; ++i)
      locOk = locWriteBack(locWork[6 + i], someResults[i]);
  }
  for (KC_Image* locImage : locWork)
    delete locImage;
  return locOk;
}

bool DetailTextureEditTool::UpdateLowendDetailMasks(KC_Image* const (&someGenerated)[2],
                                                    KC_Image* const (&someOverrides)[2],
                                                    KC_Image* const (&someResults)[2], int anX0, int aY0, int anX1,
                                                    int aY1, bool aSaveFlag)
{
  if (aSaveFlag)
    SaveNonOverriddenLowendMaps(someGenerated);
  const KC_Image* locSources[6] = {someGenerated[0], someGenerated[1], someOverrides[0],
                                   someOverrides[1], someResults[0],  someResults[1]};
  // One depth for each entry of locSources, in the same order. CombineLowend relies on them for
  // its byte indices.
  const int locDepths[6] = {32, 8, 24, 32, 32, 8};
  KC_Image* locWork[6] = {};
  bool locOk = true;
  for (int i = 0; i < 6 && locOk; ++i)
  {
    // The low-end rectangle counts in this 513 x 513 grid, not in the high-end one.
    locWork[i] = locWorkingCopy(locSources[i], locDepths[i], 513);
    locOk = locWork[i] != nullptr;
  }
  if (locOk)
  {
    CombineLowend({locWork[0], locWork[1]}, {locWork[2], locWork[3]}, {locWork[4], locWork[5]}, anX0, aY0, anX1, aY1);
    locOk = locWriteBack(locWork[4], someResults[0]) && locWriteBack(locWork[5], someResults[1]);
  }
  for (KC_Image* locImage : locWork)
    delete locImage;
  return locOk;
}

bool DetailTextureEditTool::SaveNonOverriddenHighendMaps(KC_Image* const (&someMaps)[3])
{
  // For n = 1 this writes DetailMap1_highend_non_overidden.tga and names it in
  // myNonOverriddenHighendDetailMask1. The first failure ends the loop, with the maps before it
  // already saved and named.
  for (int n = 1; n <= 3; ++n)
    if (!locSaveAndName(someMaps[n - 1], "_highend_non_overidden.tga",
                        "myNonOverriddenHighendDetailMask", n))
      return false;
  return true;
}

bool DetailTextureEditTool::SaveNonOverriddenLowendMaps(KC_Image* const (&someMaps)[2])
{
  // The shorter suffix keeps these files apart from the high-end ones, which share the folder and
  // the numbers.
  for (int n = 1; n <= 2; ++n)
    if (!locSaveAndName(someMaps[n - 1], "_non_overidden.tga", "myNonOverriddenDetailMask", n))
      return false;
  return true;
}

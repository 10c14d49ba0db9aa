// Feeds arbitrary bytes to the TGA, PSD and DDS readers, whole and (for TGA)
// as a rectangle taken from the first bytes. Every input must be refused or
// read without touching memory outside the input or the image.
#include "kc_commandline.h"
#include "kc_ddsloader.h"
#include "kc_image.h"
#include "kc_imagestream.h"
#include "kc_psdloader.h"
#include "kc_tgaloader.h"
#include "../zav_fuzzassert.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
  void Check(KC_Image* anImage)
  {
    std::unique_ptr<KC_Image> locImage(anImage);
    if (!locImage)
      return;
    // Touch every pixel so that a buffer shorter than its size shows up.
    volatile unsigned locSum = 0;
    const unsigned char* locData = locImage->GetData();
    for (int i = 0; i < locImage->GetDataSize(); i += 61)
      locSum = locSum + locData[i];
    if (locImage->GetDataSize() > 0)
      locSum = locSum + locData[locImage->GetDataSize() - 1];
  }
}

// Reports of bad files are expected by the thousand: they are silenced,
// which also spares the call stack each report would record.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* someData, size_t aSize)
{
  {
    KC_ImageMemoryStream locStream(someData, aSize);
    Check(KC_TGALoader::Decode(locStream));
  }
  if (aSize >= 4)
  {
    KC_ImageMemoryStream locStream(someData + 4, aSize - 4);
    Check(KC_TGALoader::Decode(locStream, someData[0] % 64, someData[1] % 64, someData[2] % 64, someData[3] % 64));
  }
  {
    KC_ImageMemoryStream locStream(someData, aSize);
    Check(KC_PSDLoader::Decode(locStream));
  }
  {
    KC_ImageMemoryStream locStream(someData, aSize);
    Check(KC_DDSLoader::Decode(locStream));
  }
  return 0;
}

/*
 * Decodes DDS files built in memory, then files written by ImageMagick, and compares pixels, sizes
 * and error codes. The in-memory cases start from a valid DXT header whose fields a test can spoil
 * one at a time, so that each failure has a single cause. The ImageMagick test runs a script that
 * leaves the pictures, two reference decodings of each and a manifest in a temporary folder, and
 * then walks that manifest. It needs both Pillow and ImageMagick and is skipped otherwise.
 */
#include "kc_ddsloader.h"

#include "kc_ddssaver.h"
#include "kc_dxtcodec.h"
#include "kc_image.h"
#include "kc_imagestream.h"
#include "kc_imagetestutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace kcimagetest;

namespace
{
  // Writes the value low byte first, as DDS stores it: 124 becomes 7C 00 00 00. The vector must
  // already reach anOffset + 4, as nothing grows it here.
  void PutU32(std::vector<uint8_t>& aFile, size_t anOffset, unsigned aValue)
  {
    for (int i = 0; i < 4; ++i)
      aFile[anOffset + i] = (uint8_t)(aValue >> (8 * i));
  }

  // A DXT header followed by aDataBytes bytes of blocks.
  std::vector<uint8_t> Dds(unsigned aWidth, unsigned aHeight, const char* aFourCC, size_t aDataBytes,
                           unsigned aFlags = 0x81007, unsigned aCaps = 0x1000)
  {
    // Fields not set below stay zero, among them the linear size at offset 20, so a file that
    // decodes also shows that the loader does not depend on that value.
    std::vector<uint8_t> locFile(128 + aDataBytes, 0);
    memcpy(locFile.data(), "DDS ", 4);
    PutU32(locFile, 4, 124);
    PutU32(locFile, 8, aFlags);
    PutU32(locFile, 12, aHeight);
    PutU32(locFile, 16, aWidth);
    PutU32(locFile, 76, 32);
    PutU32(locFile, 80, 4);
    memcpy(locFile.data() + 84, aFourCC, 4);
    PutU32(locFile, 108, aCaps);
    return locFile;
  }

  // The caller owns the decoded image; a rejected file gives a null pointer, with the reason left
  // in KC_DDSLoader::GetLastErrorCode().
  std::unique_ptr<KC_Image> Decode(const std::vector<uint8_t>& aFile)
  {
    KC_ImageMemoryStream locStream(aFile.data(), aFile.size());
    return std::unique_ptr<KC_Image>(KC_DDSLoader::Decode(locStream));
  }

  // DXT1, DXT3 and DXT5 files and an uncompressed one written by ImageMagick,
  // at a size of whole blocks and at one with partial edge blocks, each with
  // Pillow's and ImageMagick's readings of the file.
  const char* locFixtureScript = R"PY(
import os, subprocess, sys
from PIL import Image
out = sys.argv[1]
manifest = []
for (w, h) in ((32, 24), (30, 22)):
    im = Image.new('RGBA', (w, h))
    im.putdata([(255 * x // (w - 1), 255 * y // (h - 1), (x * y) % 256, 255 if (x // 4 + y // 4) % 3 else 40 + 5 * x)
                for y in range(h) for x in range(w)])
    src = os.path.join(out, 'src_%dx%d.png' % (w, h))
    im.save(src)
    for comp in ('dxt1', 'dxt3', 'dxt5', 'none'):
        name = 'im_%s_%dx%d.dds' % (comp, w, h)
        path = os.path.join(out, name)
        subprocess.check_call(['/usr/bin/convert', src, '-define', 'dds:compression=' + comp,
                               '-define', 'dds:mipmaps=0', path])
        back = Image.open(path)
        back.load()
        open(path + '.pil', 'wb').write(back.convert('RGBA').tobytes())
        subprocess.check_call(['/usr/bin/convert', path, '-depth', '8', 'rgba:' + path + '.im'])
        manifest.append('%s %d %d' % (name, w, h))
open(os.path.join(out, 'manifest.txt'), 'w').write('\n'.join(manifest) + '\n')
)PY";
}

TEST(KC_DDSLoader, DecodesTheFirstLevelTopRowFirst)
{
  // 8 x 4 DXT1: a red block, then a blue one.
  std::vector<uint8_t> locFile = Dds(8, 4, "DXT1", 16);
  // Both endpoints of a block are equal and all its indices are 0, so each block has one flat
  // colour: 0xF800 is red in 5:6:5, 0x001F blue.
  const uint8_t locBlocks[16] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
  memcpy(locFile.data() + 128, locBlocks, 16);
  std::unique_ptr<KC_Image> locImage = Decode(locFile);
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(locImage->GetBitDepth(), 32u);
  // Pixel (3, 3) is the last of the first block and (4, 0) the first of the second, which pins
  // down the block order. Bytes are alpha, red, green, blue.
  EXPECT_EQ(0, memcmp(locImage->GetPixel(3, 3), "\xFF\xFF\x00\x00", 4));
  EXPECT_EQ(0, memcmp(locImage->GetPixel(4, 0), "\xFF\x00\x00\xFF", 4));
  // Mip levels after the first are ignored.
  locFile.resize(locFile.size() + 8, 0xCC);
  EXPECT_NE(Decode(locFile), nullptr);
}

TEST(KC_DDSLoader, BadFilesAreRejected)
{
  struct Case
  {
    const char* myWhat;
    std::vector<uint8_t> myFile;
    int myError;
  };
  // Expected codes are 2 for too little data, 3 for an unsupported header and 7 for too large a
  // picture. Sizes count whole blocks: 6 x 5 in DXT5 is 2 x 2 blocks of 16 bytes, so 63 bytes are
  // one short. The last two cases would fool 32-bit arithmetic: 65536 * 65536 wraps to 0, and
  // 0xFFFFFFFF + 3 wraps to 2, which gives no blocks. They must yield 7 and not 2, so the pixel
  // limit has to be tested before the data size.
  const Case locCases[] = {
    {"short header", std::vector<uint8_t>(127, 0), 2},
    {"DXT2", Dds(4, 4, "DXT2", 16), 3},
    {"no linear size flag", Dds(4, 4, "DXT1", 8, 0x1007), 3},
    {"no texture caps", Dds(4, 4, "DXT1", 8, 0x81007, 0x8), 3},
    {"blocks missing", Dds(8, 8, "DXT1", 31), 2},
    {"partial blocks count whole", Dds(6, 5, "DXT5", 63), 2},
    {"no blocks at all", Dds(4096, 4096, "DXT5", 0), 2},
    {"too many pixels", Dds(65536, 65536, "DXT1", 8), 7},
    {"huge sides", Dds(0xFFFFFFFF, 0xFFFFFFFF, "DXT1", 8), 7},
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(Decode(locCase.myFile), nullptr) << locCase.myWhat;
    // The code is shared by all decodes, so it is read before the next one can replace it.
    EXPECT_EQ(KC_DDSLoader::GetLastErrorCode(), locCase.myError) << locCase.myWhat;
  }
  // Exactly enough blocks, partial ones included, is fine.
  EXPECT_NE(Decode(Dds(6, 5, "DXT5", 64)), nullptr);
  // No pixels on one side means none at all, however long the other.
  std::unique_ptr<KC_Image> locEmpty = Decode(Dds(0, 0xFFFFFFFF, "DXT1", 0));
  ASSERT_NE(locEmpty, nullptr);
  EXPECT_EQ(locEmpty->GetWidth(), 0u);
  EXPECT_EQ(locEmpty->GetHeight(), 0u);
  EXPECT_NE(Decode(Dds(8, 8, "DXT1", 32)), nullptr);
  KC_DDSLoader locLoader;
  EXPECT_EQ(locLoader.Load("/nonexistent/a.dds", -1, -1, -1, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 1);
}

TEST(KC_DDSLoader, ReadsWhatImageMagickWrites)
{
  if (!HavePillow() || !HaveImageMagick())
    GTEST_SKIP() << "Pillow and ImageMagick are not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  ASSERT_EQ(RunPython(locDir.Path(), locFixtureScript, locDir.Path()), 0);
  std::ifstream locManifest(locDir.File("manifest.txt"));
  std::string locName;
  unsigned locWidth, locHeight;
  int locCount = 0;
  KC_DDSLoader locLoader;
  while (locManifest >> locName >> locWidth >> locHeight)
  {
    SCOPED_TRACE(locName);
    ++locCount;
    const std::string locPath = locDir.File(locName);
    std::unique_ptr<KC_Image> locImage(locLoader.Load(locPath.c_str(), -1, -1, -1, -1, -1, -1, -1));
    ASSERT_NE(locImage, nullptr) << locLoader.GetLastError();
    ASSERT_EQ(locImage->GetWidth(), locWidth);
    ASSERT_EQ(locImage->GetHeight(), locHeight);
    // Brings our alpha-first pixels into the red, green, blue, alpha order of the two reference
    // dumps.
    const std::vector<uint8_t> locOurs = ToRgba(*locImage);
    // Decoders round the interpolated colours and alphas differently by one.
    const int locTolerance = locName.find("none") != std::string::npos ? 0 : 1;
    EXPECT_LE(MaxDifference(locOurs, ReadAll(locPath + ".pil")), locTolerance) << "against Pillow";
    EXPECT_LE(MaxDifference(locOurs, ReadAll(locPath + ".im")), locTolerance) << "against ImageMagick";
  }
  // Two sizes times four compressions. Without this count an empty or cut manifest would let the
  // test pass with nothing compared.
  EXPECT_EQ(locCount, 8);
}

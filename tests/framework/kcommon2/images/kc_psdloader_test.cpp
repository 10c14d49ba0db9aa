/*
 * Builds Photoshop files in memory, decodes them and checks the pixels or the error code. Psd()
 * assembles a file from a Header whose defaults are valid, so a test changes what it needs and
 * passes the channel data along; Decode() runs the loader on the bytes without touching the disk.
 * The last test uses real files instead: a Python script writes them with ImageMagick and by hand,
 * and Pillow's reading of them is the expected result. The format stores whole colour planes one
 * after another, while the image holds interleaved pixels, and most checks rest on that
 * difference.
 */
#include "kc_psdloader.h"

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
  // The format is big-endian: 0x0102 becomes the bytes 1, 2. Bits above the low 16 are dropped.
  void Put16(std::vector<uint8_t>& aFile, unsigned aValue)
  {
    aFile.push_back((uint8_t)(aValue >> 8));
    aFile.push_back((uint8_t)aValue);
  }

  void Put32(std::vector<uint8_t>& aFile, unsigned aValue)
  {
    Put16(aFile, aValue >> 16);
    Put16(aFile, aValue & 0xFFFF);
  }

  // The defaults describe a valid picture of two pixels in three channels, which needs 2 * 3 = 6
  // bytes of raw planes.
  struct Header
  {
    unsigned myChannels = 3;
    unsigned myWidth = 2;
    unsigned myHeight = 1;
    unsigned myDepth = 8;
    unsigned myMode = 3;
    unsigned myVersion = 1;
    const char* mySignature = "8BPS";
  };

  // The header, three empty sections and the compression field.
  std::vector<uint8_t> Psd(const Header& aHeader, unsigned aCompression, const std::vector<uint8_t>& someData,
                           unsigned aResourceLength = 0)
  {
    // Copies exactly four characters, without the string's terminator.
    std::vector<uint8_t> locFile(aHeader.mySignature, aHeader.mySignature + 4);
    Put16(locFile, aHeader.myVersion);
    locFile.insert(locFile.end(), 6, 0);
    Put16(locFile, aHeader.myChannels);
    // Height comes before width in this format.
    Put32(locFile, aHeader.myHeight);
    Put32(locFile, aHeader.myWidth);
    Put16(locFile, aHeader.myDepth);
    Put16(locFile, aHeader.myMode);
    Put32(locFile, 0);
    // Writes the length as given but at most 64 bytes of filler. A length of 1000 therefore claims
    // more than the file holds, which the test of bad files uses; a small one such as 5 is filled
    // completely and has to be skipped.
    Put32(locFile, aResourceLength);
    locFile.insert(locFile.end(), std::min(aResourceLength, 64u), 0xAB);
    Put32(locFile, 0);
    Put16(locFile, aCompression);
    locFile.insert(locFile.end(), someData.begin(), someData.end());
    return locFile;
  }

  std::unique_ptr<KC_Image> Decode(const std::vector<uint8_t>& aFile)
  {
    // The stream reads from the caller's vector, which stays alive until decoding is done.
    KC_ImageMemoryStream locStream(aFile.data(), aFile.size());
    return std::unique_ptr<KC_Image>(KC_PSDLoader::Decode(locStream));
  }

  // The bytes in the image's own order, so a 32-bit image starts with alpha here, unlike the
  // output of ToRgba.
  std::vector<uint8_t> Bytes(const KC_Image& anImage)
  {
    return std::vector<uint8_t>(anImage.GetData(), anImage.GetData() + anImage.GetDataSize());
  }

  // Pictures written by ImageMagick (raw and PackBits channels, three and four
  // channels) and by hand (PackBits rows of long runs and literals, image
  // resources to skip), each with Pillow's reading as the expected pixels.
  const char* locFixtureScript = R"PY(
import os, random, struct, subprocess, sys
from PIL import Image
out = sys.argv[1]
random.seed(11)
W, H = 23, 9
manifest = []
def runs(n, channels):
    data = bytearray()
    while len(data) < n * channels:
        data += bytes(random.randrange(256) for _ in range(channels)) * random.choice([1, 1, 2, 5, 40, 200])
    return bytes(data[:n * channels])
def add(name):
    im = Image.open(os.path.join(out, name))
    im.load()
    mode = 'RGBA' if im.mode == 'RGBA' else 'RGB'
    open(os.path.join(out, name + '.px'), 'wb').write(im.convert(mode).tobytes())
    manifest.append('%s %s %d %d' % (name, mode, im.size[0], im.size[1]))
for mode, channels in (('RGB', 3), ('RGBA', 4)):
    Image.frombytes(mode, (W, H), runs(W * H, channels)).save(os.path.join(out, 'src_%s.png' % mode))
    for compress in ('None', 'RLE'):
        name = 'im_%s_%s.psd' % (mode, compress.lower())
        subprocess.check_call(['/usr/bin/convert', os.path.join(out, 'src_%s.png' % mode), '-depth', '8',
                               '-compress', compress, os.path.join(out, name)])
        add(name)
def packbits(data):
    res = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            res += bytes([(257 - run) & 0xFF, data[i]])
            i += run
        else:
            j = i
            while j < len(data) and j - i < 128 and not (j + 1 < len(data) and data[j + 1] == data[j]):
                j += 1
            j = max(j, i + 1)
            res += bytes([j - i - 1]) + data[i:j]
            i = j
    return bytes(res)
planes = runs(W * H * 3, 1)
rows = [packbits(planes[i * W:(i + 1) * W]) for i in range(3 * H)]
counts = [len(r) for r in rows]
stream = b''.join(rows)
header = b'8BPS' + struct.pack('>H6xHIIHH', 1, 3, H, W, 8, 3)
resources = b'8BIM' + b'\x00' * 20
body = struct.pack('>I', 0) + struct.pack('>I', len(resources)) + resources + struct.pack('>I', 0)
body += struct.pack('>H', 1) + b''.join(struct.pack('>H', c) for c in counts) + stream
open(os.path.join(out, 'hand_rle.psd'), 'wb').write(header + body)
add('hand_rle.psd')
open(os.path.join(out, 'manifest.txt'), 'w').write('\n'.join(manifest) + '\n')
)PY";
}

TEST(KC_PSDLoader, PlanesBecomePixels)
{
  Header locHeader;
  // Raw planes: red, green, blue of two pixels.
  std::unique_ptr<KC_Image> locRgb = Decode(Psd(locHeader, 0, {1, 2, 3, 4, 5, 6}, 5));
  ASSERT_NE(locRgb, nullptr);
  EXPECT_EQ(locRgb->GetBitDepth(), 24u);
  // The planes are 1 2, 3 4 and 5 6; the first pixel takes the first byte of each, giving 1 3 5.
  // The file also carries five resource bytes, an odd number, which must be skipped without
  // padding.
  EXPECT_EQ(Bytes(*locRgb), (std::vector<uint8_t>{1, 3, 5, 2, 4, 6}));
  // Four channels end up alpha first.
  locHeader.myChannels = 4;
  std::unique_ptr<KC_Image> locArgb = Decode(Psd(locHeader, 0, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_NE(locArgb, nullptr);
  // The fourth plane, 7 8, moves to the front of each pixel.
  EXPECT_EQ(Bytes(*locArgb), (std::vector<uint8_t>{7, 1, 3, 5, 8, 2, 4, 6}));
}

TEST(KC_PSDLoader, PackBitsPackets)
{
  Header locHeader;
  // 129 is one more than the 128 bytes that the longest packet can produce, so a complete picture
  // takes at least two packets.
  locHeader.myWidth = 43; // 129 bytes of planes
  struct Case
  {
    const char* myWhat;
    std::vector<uint8_t> myStream;
    // The expected first and last plane bytes. A last byte of 0 marks a stream that must be
    // refused.
    uint8_t myFirst, myLast;
  };
  // A control byte n from 0 to 127 announces n + 1 literal bytes, so 127 is followed by 128 of
  // them.
  std::vector<uint8_t> locLiteral = {127};
  for (int i = 0; i < 128; ++i)
    locLiteral.push_back((uint8_t)i);
  locLiteral.push_back(0x00); // one more literal byte
  locLiteral.push_back(99);
  // Keeps the 128-byte literal packet and replaces the final one with a run. Byte 128 is the last
  // place in the planes, and the run would write one byte beyond it.
  std::vector<uint8_t> locOverrun(locLiteral.begin(), locLiteral.end() - 2);
  locOverrun.push_back(0xFF); // -1: two bytes where one fits
  locOverrun.push_back(99);
  // A negative control byte -n repeats the next byte n + 1 times. In the first row 0xFE is -2 and
  // gives 3 fives, 0x83 is -125 and gives 126 sixes, together 129, while each 0x80 is skipped
  // without taking a byte after it. The stream that ends early yields 128 bytes, one too few.
  const Case locCases[] = {
    {"-128 is padding", {0x80, 0xFE, 5, 0x80, 0x83, 6, 0x80}, 5, 6},
    {"-127 repeats 128 times, then a literal byte", {0x81, 6, 0x00, 7}, 6, 7},
    {"literal packets", locLiteral, 0, 99},
    {"a run past the planes", locOverrun, 0, 0},
    {"a stream that ends early", {0x81, 9, 0x80}, 9, 0},
    {"a stream that cannot fill the planes", {0xFE, 9}, 9, 0},
  };
  for (const Case& locCase : locCases)
  {
    std::vector<uint8_t> locData;
    // One row in three channels needs three counts. The whole stream is booked on the first and
    // the others are 0, so the decoder has to treat the packets as one continuous stream that may
    // cross from plane to plane.
    Put16(locData, (unsigned)locCase.myStream.size());
    Put16(locData, 0);
    Put16(locData, 0);
    locData.insert(locData.end(), locCase.myStream.begin(), locCase.myStream.end());
    std::unique_ptr<KC_Image> locImage = Decode(Psd(locHeader, 1, locData));
    // The decoder returns null here, so the loop must move on before the pixel checks dereference
    // the image.
    if (locCase.myLast == 0)
    {
      // Channels that end before the picture does are a damaged file.
      EXPECT_EQ(locImage, nullptr) << locCase.myWhat;
      EXPECT_EQ(KC_PSDLoader::GetLastErrorCode(), 2) << locCase.myWhat;
      continue;
    }
    ASSERT_NE(locImage, nullptr) << locCase.myWhat;
    EXPECT_EQ(locImage->GetPixel(0, 0)[0], locCase.myFirst) << locCase.myWhat;  // red plane, byte 0
    EXPECT_EQ(locImage->GetPixel(42, 0)[2], locCase.myLast) << locCase.myWhat;  // blue plane, byte 128
  }
}

TEST(KC_PSDLoader, BadFilesAreRejected)
{
  struct Case
  {
    const char* myWhat;
    std::vector<uint8_t> myFile;
    int myError;
  };
  // Each header departs from the valid defaults in the one property under test, so the error
  // cannot come from something else.
  Header locCmyk, locDeep, locTwo, locFive, locWide, locHuge, locBadSig;
  locCmyk.myMode = 4;
  locDeep.myDepth = 16;
  locTwo.myChannels = 2;
  locFive.myChannels = 5;
  locWide.myVersion = 2;
  // 65536 * 65536 is 2 to the power of 32, which wraps to 0 in 32 bits; the size must be refused
  // and not pass as an empty picture.
  locHuge.myWidth = 65536;
  locHuge.myHeight = 65536;
  locBadSig.mySignature = "8BPX";
  // Promises 60000 bytes for the first row while no packet data follows.
  std::vector<uint8_t> locBadCounts;
  Put16(locBadCounts, 60000);
  Put16(locBadCounts, 0);
  Put16(locBadCounts, 0);
  // Code 2 stands for damaged or short data, 3 for a file of a kind the loader does not support,
  // and 7 for a picture that is too large. The header takes 26 bytes, so 25 is the longest input
  // that cannot hold one.
  const Case locCases[] = {
    {"25 bytes", std::vector<uint8_t>(25, 0), 2},
    {"signature", Psd(locBadSig, 0, {1, 2, 3, 4, 5, 6}), 2},
    {"CMYK", Psd(locCmyk, 0, {1, 2, 3, 4, 5, 6}), 3},
    {"16-bit channels", Psd(locDeep, 0, std::vector<uint8_t>(12, 0)), 3},
    {"two channels", Psd(locTwo, 0, {1, 2, 3, 4}), 3},
    {"five channels", Psd(locFive, 0, std::vector<uint8_t>(10, 0)), 3},
    {"version 2", Psd(locWide, 0, {1, 2, 3, 4, 5, 6}), 3},
    {"deflated planes", Psd(Header(), 2, {1, 2, 3, 4, 5, 6}), 3},
    {"section past the end", Psd(Header(), 0, {}, 1000), 2},
    {"truncated planes", Psd(Header(), 0, {1, 2, 3, 4, 5}), 2},
    {"truncated row counts", Psd(Header(), 1, {0, 1, 0}), 2},
    {"row counts past the end", Psd(Header(), 1, locBadCounts), 2},
    {"too many pixels", Psd(locHuge, 0, {1}), 7},
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(Decode(locCase.myFile), nullptr) << locCase.myWhat;
    // The code is static and describes the latest decode, so it is read before the next case runs.
    EXPECT_EQ(KC_PSDLoader::GetLastErrorCode(), locCase.myError) << locCase.myWhat;
  }
  // Load works on a path, so here the file itself is missing, which gives code 1.
  KC_PSDLoader locLoader;
  EXPECT_EQ(locLoader.Load("/nonexistent/a.psd", -1, -1, -1, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 1);
}

TEST(KC_PSDLoader, ReadsWhatOtherWritersWrite)
{
  // Both are needed: the script makes files with convert and reads them back with Pillow.
  if (!HavePillow() || !HaveImageMagick())
    GTEST_SKIP() << "Pillow and ImageMagick are not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  ASSERT_EQ(RunPython(locDir.Path(), locFixtureScript, locDir.Path()), 0);
  std::ifstream locManifest(locDir.File("manifest.txt"));
  std::string locName, locMode;
  unsigned locWidth, locHeight;
  int locCount = 0;
  KC_PSDLoader locLoader;
  // Each manifest line holds name, mode, width and height; the loop ends when a line can no longer
  // be read in full.
  while (locManifest >> locName >> locMode >> locWidth >> locHeight)
  {
    SCOPED_TRACE(locName);
    ++locCount;
    std::unique_ptr<KC_Image> locImage(locLoader.Load(locDir.File(locName).c_str(), -1, -1, -1, -1, -1, -1, -1));
    ASSERT_NE(locImage, nullptr) << locLoader.GetLastError();
    ASSERT_EQ(locImage->GetWidth(), locWidth);
    ASSERT_EQ(locImage->GetHeight(), locHeight);
    const std::vector<uint8_t> locExpected = ReadAll(locDir.File(locName + ".px"));
    // Pillow's RGBA puts alpha last, so a four-channel image goes through ToRgba first.
    // Three-channel pixels already have the same order.
    EXPECT_EQ(locMode == "RGBA" ? ToRgba(*locImage) : Bytes(*locImage), locExpected);
  }
  // Two modes times two compressions plus the handmade file. Without this count an empty manifest
  // would pass unnoticed.
  EXPECT_EQ(locCount, 5);
}

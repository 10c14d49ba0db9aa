/*
 * Checks the TGA reader and writer against hand-made bytes and against Pillow and ImageMagick.
 * Small cases are put together in memory by Tga and go through Decode, with the result code read
 * from the static GetLastErrorCode straight after the call. Larger cases come from a Python script
 * that writes the files, their expected pixels and a manifest, which ReadManifest turns into a
 * list for loading from disk. The saver tests go the other way: they inspect the header bytes, let
 * the other programs read the file and then load it again.
 */
#include "kc_tgaloader.h"

#include "kc_image.h"
#include "kc_imagestream.h"
#include "kc_imagetestutil.h"
#include "kc_tgasaver.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kcimagetest;

namespace
{
  // An 18-byte header followed by someData.
  std::vector<uint8_t> Tga(int aType, unsigned aWidth, unsigned aHeight, int aDepth, int aDescriptor,
                           const std::vector<uint8_t>& someData, int anIdLength = 0, int aMapType = 0,
                           int aMapLength = 0, int aMapBits = 0)
  {
    // Two-byte header fields are stored low byte first, so a width of 300 becomes 0x2C, 0x01. The
    // helper inserts no ID text or colour map: when a length for one is given, its bytes must
    // stand at the start of someData. That lets a test announce more than the file holds.
    const uint8_t locHeader[18] = {(uint8_t)anIdLength, (uint8_t)aMapType, (uint8_t)aType, 0, 0,
                                    (uint8_t)(aMapLength & 0xFF), (uint8_t)(aMapLength >> 8), (uint8_t)aMapBits,
                                    0, 0, 0, 0,
                                    (uint8_t)(aWidth & 0xFF), (uint8_t)(aWidth >> 8),
                                    (uint8_t)(aHeight & 0xFF), (uint8_t)(aHeight >> 8),
                                    (uint8_t)aDepth, (uint8_t)aDescriptor};
    std::vector<uint8_t> locFile(18 + someData.size());
    std::copy(locHeader, locHeader + 18, locFile.begin());
    std::copy(someData.begin(), someData.end(), locFile.begin() + 18);
    return locFile;
  }

  // With all four corners at -1 the whole picture is decoded. Otherwise (anX1, anY1) is exclusive,
  // so (0, 0, 1, 1) is a single pixel. The result is null when decoding fails.
  std::unique_ptr<KC_Image> Decode(const std::vector<uint8_t>& aFile, int anX0 = -1, int anY0 = -1, int anX1 = -1,
                                   int anY1 = -1)
  {
    // The stream is given the vector's address and size. A temporary passed in by the caller lives
    // until the full expression ends, which covers the whole decode.
    KC_ImageMemoryStream locStream(aFile.data(), aFile.size());
    return std::unique_ptr<KC_Image>(KC_TGALoader::Decode(locStream, anX0, anY0, anX1, anY1));
  }

  std::vector<uint8_t> Bytes(const KC_Image& anImage)
  {
    return std::vector<uint8_t>(anImage.GetData(), anImage.GetData() + anImage.GetDataSize());
  }

  // The image's pixels in the byte order of a Pillow mode.
  std::vector<uint8_t> AsMode(const KC_Image& anImage, const std::string& aMode)
  {
    // 32-bit images hold alpha first while Pillow's RGBA has it last, so this mode needs
    // reordering before the bytes can be compared.
    if (aMode == "RGBA")
      return ToRgba(anImage);
    return Bytes(anImage); // L, P (indices), RGB and our own 16-bit layout
  }

  // Generates the fixtures: files written by Pillow (and by ImageMagick when
  // present) and files written byte by byte for what neither writes (right
  // to left, 16-bit pixels, run-length packets that cross rows). Each comes
  // with its expected pixels and a manifest line "name mode width height".
  const char* locFixtureScript = R"PY(
import os, random, struct, subprocess, sys
from PIL import Image
out = sys.argv[1]
have_im = sys.argv[2] == '1'
random.seed(7)
W, H = 13, 7
manifest = []
def runs(n, channels):
    data = bytearray()
    while len(data) < n * channels:
        value = bytes(random.randrange(256) for _ in range(channels))
        data += value * random.choice([1, 1, 2, 3, 9, 20, 140])
    return bytes(data[:n * channels])
def add(name, mode, w, h, pixels):
    open(os.path.join(out, name + '.px'), 'wb').write(pixels)
    manifest.append('%s %s %d %d' % (name, mode, w, h))
def pil_fixtures():
    for mode, channels in (('L', 1), ('RGB', 3), ('RGBA', 4), ('P', 1)):
        im = Image.frombytes(mode, (W, H), runs(W * H, channels))
        if mode == 'P':
            im.putpalette(bytes(random.randrange(256) for _ in range(768)))
        for rle in (False, True):
            for top in (False, True):
                name = 'pil_%s_%s_%s.tga' % (mode, 'rle' if rle else 'raw', 'top' if top else 'bottom')
                opts = {'orientation': 1 if top else -1}
                if rle:
                    opts['compression'] = 'tga_rle'
                im.save(os.path.join(out, name), **opts)
                back = Image.open(os.path.join(out, name))
                back.load()
                add(name, mode, W, H, back.tobytes())
def hand_rle(name, w, h, descriptor, pixels_bgr, bytes_per_pixel):
    # Packets over the whole pixel stream, crossing row ends.
    data = bytearray()
    i, n = 0, w * h
    while i < n:
        px = pixels_bgr[i * bytes_per_pixel:(i + 1) * bytes_per_pixel]
        run = 1
        while i + run < n and run < 128 and pixels_bgr[(i + run) * bytes_per_pixel:(i + run + 1) * bytes_per_pixel] == px:
            run += 1
        if run > 1:
            data += bytes([0x80 | (run - 1)]) + px
            i += run
        else:
            count = min(128, n - i)
            data += bytes([count - 1]) + pixels_bgr[i * bytes_per_pixel:(i + count) * bytes_per_pixel]
            i += count
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 10, 0, 0, 0, 0, 0, w, h, bytes_per_pixel * 8, descriptor)
    open(os.path.join(out, name), 'wb').write(header + bytes(data))
def hand_fixtures():
    # Right-to-left rows, top-down (0x30) and bottom-up (0x10), with an ID text.
    picture = runs(W * H, 3)
    for descriptor in (0x30, 0x10):
        rows = [picture[y * W * 3:(y + 1) * W * 3] for y in range(H)]
        if descriptor == 0x10:
            rows.reverse()
        body = bytearray()
        for row in rows:
            for x in reversed(range(W)):
                r, g, b = row[3 * x:3 * x + 3]
                body += bytes([b, g, r])
        header = struct.pack('<BBBHHBHHHHBB', 5, 0, 2, 0, 0, 0, 0, 0, W, H, 24, descriptor)
        name = 'hand_rtl_%02x.tga' % descriptor
        open(os.path.join(out, name), 'wb').write(header + b'hello' + bytes(body))
        add(name, 'RGB', W, H, picture)
    # 16-bit pixels: little-endian A1R5G5B5 words; the image keeps them high byte first.
    words = [random.randrange(65536) for _ in range(W * H)]
    body = b''.join(struct.pack('<H', v) for v in words)
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, W, H, 16, 0x20)
    open(os.path.join(out, 'hand_16.tga'), 'wb').write(header + body)
    add('hand_16.tga', 'RAW16', W, H, b''.join(struct.pack('>H', v) for v in words))
    # A colour map of 15-bit entries in a true-colour file, which must be skipped.
    body = bytes(random.randrange(256) for _ in range(W * H * 3))
    header = struct.pack('<BBBHHBHHHHBB', 0, 1, 2, 0, 3, 15, 0, 0, W, H, 24, 0x20)
    open(os.path.join(out, 'hand_map15.tga'), 'wb').write(header + b'\x01\x02\x03\x04\x05\x06' + body)
    add('hand_map15.tga', 'RGB', W, H, b''.join(bytes([body[i + 2], body[i + 1], body[i]]) for i in range(0, len(body), 3)))
    # Run-length packets that cross rows, bottom-up and top-down, 24 and 32 bits.
    for bpp in (3, 4):
        stream = runs(W * H, bpp)
        for descriptor in (0x00, 0x20):
            name = 'hand_rle%d_%02x.tga' % (bpp * 8, descriptor)
            hand_rle(name, W, H, descriptor, stream, bpp)
            rows = [stream[y * W * bpp:(y + 1) * W * bpp] for y in range(H)]
            if descriptor == 0:
                rows.reverse()
            picture = bytearray()
            for row in rows:
                for x in range(W):
                    px = row[bpp * x:bpp * x + bpp]
                    picture += bytes([px[2], px[1], px[0]] + ([px[3]] if bpp == 4 else []))
            add(name, 'RGB' if bpp == 3 else 'RGBA', W, H, bytes(picture))
def magick_fixtures():
    im = Image.frombytes('RGBA', (W, H), runs(W * H, 4))
    im.save(os.path.join(out, 'src.png'))
    for compress in ('None', 'RLE'):
        name = 'im_rgba_%s.tga' % compress.lower()
        subprocess.check_call(['/usr/bin/convert', os.path.join(out, 'src.png'), '-compress', compress, os.path.join(out, name)])
        # ImageMagick stores the rows in the opposite order to the one its
        # header declares; the file is what it is, so Pillow's reading of it
        # is the reference.
        back = Image.open(os.path.join(out, name))
        back.load()
        add(name, 'RGBA', W, H, back.convert('RGBA').tobytes())
pil_fixtures()
hand_fixtures()
if have_im:
    magick_fixtures()
open(os.path.join(out, 'manifest.txt'), 'w').write('\n'.join(manifest) + '\n')
)PY";

  // One line of the manifest that the script writes. Fields are split at white space, so fixture
  // names must not contain any.
  struct Fixture
  {
    // Names the TGA file in the temporary folder; with ".px" added it names the file of expected
    // pixels.
    std::string myName;
    std::string myMode;
    unsigned myWidth;
    unsigned myHeight;
  };

  std::vector<Fixture> ReadManifest(const std::string& aPath)
  {
    std::vector<Fixture> locFixtures;
    std::ifstream locIn(aPath);
    Fixture locFixture;
    // Reading stops at the first line that does not parse. A manifest that cannot be opened gives
    // an empty list, which the caller catches by checking the number of fixtures.
    while (locIn >> locFixture.myName >> locFixture.myMode >> locFixture.myWidth >> locFixture.myHeight)
      locFixtures.push_back(locFixture);
    return locFixtures;
  }
}

TEST(KC_TGALoader, BottomUpRowsAndBlueGreenRedBytes)
{
  // 2 x 2 bottom-up, 24 bits: file row 0 is the picture's bottom row.
  const std::vector<uint8_t> locFile = Tga(2, 2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  std::unique_ptr<KC_Image> locImage = Decode(locFile);
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(KC_TGALoader::GetLastErrorCode(), 0);
  // Bytes 7 to 12 form the second file row, which is the top row of the picture. Its first pixel
  // is stored as blue 7, green 8, red 9 and comes out as 9, 8, 7.
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));

  // The rectangle is in picture coordinates: (0, 0, 1, 1) of a 4 x 4
  // bottom-up file is read from its last row.
  std::vector<uint8_t> locPixels(4 * 4);
  for (int i = 0; i < 16; ++i)
    locPixels[i] = (uint8_t)i;
  // Each pixel's value is its offset in the file, so the results show which file row was read.
  // Picture row y is file row 3 - y, and the top left pixel is therefore 3 * 4 = 12.
  const std::vector<uint8_t> locGrey = Tga(3, 4, 4, 8, 0, locPixels);
  std::unique_ptr<KC_Image> locCorner = Decode(locGrey, 0, 0, 1, 1);
  ASSERT_NE(locCorner, nullptr);
  EXPECT_EQ(Bytes(*locCorner), (std::vector<uint8_t>{12}));
  // Picture rows 1 and 2 are file rows 2 and 1. Columns 1 and 2 of those are 9, 10 and then 5, 6.
  std::unique_ptr<KC_Image> locMiddle = Decode(locGrey, 1, 1, 3, 3);
  EXPECT_EQ(Bytes(*locMiddle), (std::vector<uint8_t>{9, 10, 5, 6}));
  // A rectangle outside the picture is refused rather than read past the rows.
  EXPECT_EQ(Decode(locGrey, 3, 0, 6, 2), nullptr);
  EXPECT_EQ(KC_TGALoader::GetLastErrorCode(), 5);
}

TEST(KC_TGALoader, RunLengthPacketHeaders)
{
  struct Case
  {
    std::vector<uint8_t> myPackets;
    unsigned myPixels;
    std::vector<uint8_t> myExpected;
  };
  // The top bit of a packet header marks a run and the low seven bits hold the count less one.
  // 0x7F is thus the longest literal packet, 128 pixels that follow one by one.
  std::vector<uint8_t> locLiteral = {0x7F};
  std::vector<uint8_t> locLiteralExpected;
  for (int i = 0; i < 128; ++i)
  {
    locLiteral.push_back((uint8_t)i);
    locLiteralExpected.push_back((uint8_t)i);
  }
  // In the first case 0x80 is a run of one pixel and 0x00 a literal of one, the two smallest
  // packets. 0xFF is the longest run, 128 pixels. 0x81, 5 gives two fives before the run of one
  // six. In the last case 0x83 announces four pixels where the picture has room for two.
  const Case locCases[] = {
    {{0x80, 7, 0x00, 8}, 2, {7, 8}},
    {{0xFF, 3}, 128, std::vector<uint8_t>(128, 3)},
    {locLiteral, 128, locLiteralExpected},
    {{0x81, 5, 0x80, 6}, 3, {5, 5, 6}},
    {{0x83, 9}, 2, {9, 9}}, // a packet past the picture's end is cut
  };
  for (const Case& locCase : locCases)
  {
    // The picture is a single top-down row (descriptor 0x20), so the decoded bytes appear in
    // packet order.
    std::unique_ptr<KC_Image> locImage = Decode(Tga(11, locCase.myPixels, 1, 8, 0x20, locCase.myPackets));
    ASSERT_NE(locImage, nullptr);
    EXPECT_EQ(Bytes(*locImage), locCase.myExpected);
  }
}

TEST(KC_TGALoader, BadFilesAreRejected)
{
  struct Case
  {
    const char* myWhat;
    std::vector<uint8_t> myFile;
    int myError;
  };
  // The header announces 256 colour map entries of 24 bits, 768 bytes, but only 4 bytes follow it.
  std::vector<uint8_t> locTruncatedMap = Tga(1, 2, 2, 8, 0, {0, 1, 2, 3}, 0, 1, 256, 24);
  // Each file breaks one thing. The rows of a 4 x 4 picture at 24 bits take 48 bytes and get 47.
  // In the truncated packets 0x85 yields six pixels, then 0x02 promises three pixels, 9 bytes, and
  // one byte is left. The depth cases for types 1 and 2 carry enough pixel bytes, so a short file
  // is not what makes them fail.
  const Case locCases[] = {
    {"17 bytes", std::vector<uint8_t>(17, 0), 2},
    {"run-length depth 12", Tga(10, 2, 2, 12, 0, {0x83, 1, 2}), 6},
    {"type 0", Tga(0, 2, 2, 24, 0, {}), 3},
    {"type 2 at 8 bits", Tga(2, 2, 2, 8, 0, {1, 2, 3, 4}), 2},
    {"type 1 at 24 bits", Tga(1, 2, 2, 24, 0, std::vector<uint8_t>(12, 0)), 2},
    {"truncated rows", Tga(2, 4, 4, 24, 0, std::vector<uint8_t>(47, 0)), 2},
    {"colour map past the end", locTruncatedMap, 2},
    {"ID text past the end", Tga(2, 1, 1, 24, 0, {1, 2, 3}, 200), 2},
    {"truncated packets", Tga(10, 4, 4, 24, 0, {0x85, 1, 2, 3, 0x02, 1}), 2},
    {"too many pixels", Tga(3, 65535, 65535, 8, 0, {1}), 7},
    {"too many pixels in packets", Tga(11, 65535, 65535, 8, 0, {0xFF, 1}), 7},
    {"few bytes for many packets", Tga(11, 8000, 8000, 8, 0, {0xFF, 1, 0xFF, 1}), 2},
  };
  // 65535 x 65535 is about 4.29 billion pixels and is refused as too large with 7. 8000 x 8000 is
  // under that limit, but 64 million pixels need at least 500,000 packets of 128, so two packets
  // must give 2. The size check has to hold for packed files too, where the file length says
  // little about the picture's size.
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(Decode(locCase.myFile), nullptr) << locCase.myWhat;
    EXPECT_EQ(KC_TGALoader::GetLastErrorCode(), locCase.myError) << locCase.myWhat;
  }
  // A missing file.
  KC_TGALoader locLoader;
  EXPECT_EQ(locLoader.Load("/nonexistent/x.tga", -1, -1, -1, -1, -1, -1, -1), nullptr);
  EXPECT_EQ(locLoader.GetLastError(), 1);
}

TEST(KC_TGALoader, ReadsWhatOtherWritersWrite)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  // The script takes the output folder and then 1 or 0 for the ImageMagick fixtures. It seeds its
  // random numbers with a fixed value, so the pictures made by hand are repeatable for a given
  // Python.
  ASSERT_EQ(RunPython(locDir.Path(), locFixtureScript, locDir.Path() + (HaveImageMagick() ? " 1" : " 0")), 0);
  const std::vector<Fixture> locFixtures = ReadManifest(locDir.File("manifest.txt"));
  // Pillow contributes 4 modes x packed or not x 2 row orders = 16 files, and 8 more are written
  // by hand. ImageMagick adds 2 when it is present, so 24 is the minimum. Without this check a
  // short manifest would pass with little or nothing tested.
  ASSERT_GE(locFixtures.size(), 24u);
  KC_TGALoader locLoader;
  for (const Fixture& locFixture : locFixtures)
  {
    SCOPED_TRACE(locFixture.myName);
    const std::vector<uint8_t> locExpected = ReadAll(locDir.File(locFixture.myName + ".px"));
    // Depth, width and height stay at -1 because the file's own header supplies them.
    std::unique_ptr<KC_Image> locImage(
      locLoader.Load(locDir.File(locFixture.myName).c_str(), -1, -1, -1, -1, -1, -1, -1));
    ASSERT_NE(locImage, nullptr) << locLoader.GetLastError();
    ASSERT_EQ(locImage->GetWidth(), locFixture.myWidth);
    ASSERT_EQ(locImage->GetHeight(), locFixture.myHeight);
    // For the palette fixtures the expected bytes are indices, so the loader must return them as
    // they are and not look up colours.
    EXPECT_EQ(AsMode(*locImage, locFixture.myMode), locExpected);

    // Rectangles come out as the same part of the whole picture.
    static const unsigned locRects[2][4] = {{2, 1, 9, 5}, {0, 6, 13, 7}};
    for (const unsigned* locRect : locRects)
    {
      std::unique_ptr<KC_Image> locPart(locLoader.Load(locDir.File(locFixture.myName).c_str(), -1, -1, -1,
                                                       (int)locRect[0], (int)locRect[1], (int)locRect[2],
                                                       (int)locRect[3]));
      ASSERT_NE(locPart, nullptr);
      // CreateSubImage takes a size where Load takes the far corner: 2, 1, 9, 5 becomes 7 x 4
      // pixels at (2, 1).
      std::unique_ptr<KC_Image> locCut(
        locImage->CreateSubImage(locRect[0], locRect[1], locRect[2] - locRect[0], locRect[3] - locRect[1]));
      EXPECT_TRUE(SamePixels(*locPart, *locCut)) << locRect[0] << "," << locRect[1];
    }
  }
}

TEST(KC_TGASaver, WritesWhatOtherReadersRead)
{
  if (!HavePillow())
    GTEST_SKIP() << "Pillow is not installed (scripts/setup.sh)";
  ZavTempDir locDir;
  KC_TGASaver locSaver;
  for (int locDepth : {8, 16, 24, 32})
  {
    SCOPED_TRACE(locDepth);
    std::unique_ptr<KC_Image> locImage(MakePattern(locDepth, 11, 6, (uint32_t)locDepth));
    // The copy is taken before saving to show that Save leaves its source alone. The file needs
    // another byte and row order, and rearranging the caller's pixels in place would fail the
    // comparison below.
    std::unique_ptr<KC_Image> locBefore(KC_Image::CreateImage(*locImage));
    const std::string locPath = locDir.File("ours" + std::to_string(locDepth) + ".tga");
    ASSERT_TRUE(locSaver.Save(locPath.c_str(), *locImage, nullptr));
    EXPECT_TRUE(SamePixels(*locImage, *locBefore));

    const std::vector<uint8_t> locFile = ReadAll(locPath);
    // The file is the 18-byte header and unpadded pixels with nothing after them: at 24 bits 18 +
    // 198 = 216 bytes.
    ASSERT_EQ(locFile.size(), 18u + 11 * 6 * locDepth / 8);
    // Byte 2 is the picture type, 3 for grey and 2 for true colour. Byte 17 is the descriptor,
    // where 0 means bottom-up rows; it stays 0 at 32 bits too, so no alpha bits are declared
    // there.
    EXPECT_EQ(locFile[2], locDepth == 8 ? 3 : 2);
    EXPECT_EQ(locFile[17], 0);
    EXPECT_EQ(locFile[16], locDepth);

    ASSERT_EQ(RunPython(locDir.Path(), PillowDumpScript(), locPath + " " + locPath + ".rgba"), 0);
    std::vector<uint8_t> locExpected = ToRgba(*locImage);
    if (locDepth == 16)
    {
      // Pillow scales 5-bit fields by 255 / 31 and reads no alpha bit.
      for (size_t i = 0; i < locExpected.size(); i += 4)
      {
        // Shifting right by 3 recovers the 5-bit field from the 8-bit value, and the rest repeats
        // Pillow's whole-number scaling. A field of 16 becomes 16 * 255 / 31 = 131.
        for (int k = 0; k < 3; ++k)
          locExpected[i + k] = (uint8_t)((locExpected[i + k] >> 3) * 255 / 31);
        locExpected[i + 3] = 255;
      }
    }
    EXPECT_EQ(ReadAll(locPath + ".rgba"), locExpected);

    // And our own reader gives the image back.
    KC_TGALoader locLoader;
    std::unique_ptr<KC_Image> locBack(locLoader.Load(locPath.c_str(), -1, -1, -1, -1, -1, -1, -1));
    ASSERT_NE(locBack, nullptr);
    EXPECT_TRUE(SamePixels(*locBack, *locImage));
  }
  // ImageMagick is optional: without it this last part is left out, while the Pillow checks above
  // still count.
  if (HaveImageMagick())
  {
    std::unique_ptr<KC_Image> locImage(MakePattern(24, 9, 4, 3));
    const std::string locPath = locDir.File("magick.tga");
    ASSERT_TRUE(locSaver.Save(locPath.c_str(), *locImage, nullptr));
    // The rgb: output has no header, so the dump can be compared directly with the image's 9 x 4 x
    // 3 = 108 bytes.
    ASSERT_EQ(kcimagetest::Run(Convert() + " " + locPath + " -auto-orient -depth 8 rgb:" + locPath + ".rgb"), 0);
    EXPECT_EQ(ReadAll(locPath + ".rgb"), std::vector<uint8_t>(locImage->GetData(), locImage->GetData() + 9 * 4 * 3));
  }
}

TEST(KC_TGASaver, RawBuffersAndByteMaps)
{
  ZavTempDir locDir;
  const uint8_t locData[6] = {1, 2, 3, 4, 5, 6};
  // WriteFile stores the buffer as given, without swapping red and blue, so the caller must supply
  // the bytes in file order. With one row the row order plays no part.
  ASSERT_TRUE(KC_TGASaver::WriteFile(locDir.File("raw.tga").c_str(), 24, 2, 1, locData));
  std::vector<uint8_t> locFile = ReadAll(locDir.File("raw.tga"));
  ASSERT_EQ(locFile.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(locFile.begin() + 18, locFile.end()), std::vector<uint8_t>(locData, locData + 6));

  const uint8_t locMap[4] = {1, 2, 3, 0};
  ASSERT_TRUE(KC_TGASaver::SaveByteMap(locDir.File("map.tga").c_str(), 2, 2, locMap));
  KC_TGALoader locLoader;
  std::unique_ptr<KC_Image> locImage(locLoader.Load(locDir.File("map.tga").c_str(), -1, -1, -1, -1, -1, -1, -1));
  ASSERT_NE(locImage, nullptr);
  // The expected bytes are red, green, blue from the top row down: green and black, then red
  // twice.
  EXPECT_EQ(Bytes(*locImage), (std::vector<uint8_t>{0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0}));

  // Sizes a TGA header cannot hold are refused; a folder that cannot be
  // written is an error 1.
  std::unique_ptr<KC_Image> locWide(KC_Image::CreateImage(8, 70000, 1));
  KC_TGASaver locSaver;
  EXPECT_FALSE(locSaver.Save(locDir.File("wide.tga").c_str(), *locWide, nullptr));
  EXPECT_EQ(locSaver.GetLastError(), 3);
  EXPECT_FALSE(FileExists(locDir.File("wide.tga")));
  std::unique_ptr<KC_Image> locSmall(MakePattern(24, 2, 2));
  // An ordinary file stands where the path needs a folder. Opening a file below it fails whatever
  // rights the test runs with.
  ASSERT_TRUE(kcimagetest::WriteAll(locDir.File("file"), {1}));
  EXPECT_FALSE(locSaver.Save(locDir.File("file/below.tga").c_str(), *locSmall, nullptr));
  EXPECT_EQ(locSaver.GetLastError(), 1);
}

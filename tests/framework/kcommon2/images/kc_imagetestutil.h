// Helpers shared by the image tests: whole-file reads and writes through the
// standard library, deterministic test pictures, and running Python with
// Pillow or ImageMagick's convert as independent readers and writers.
#pragma once

#include "kc_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <filesystem>
#include <algorithm>
#include <vector>

namespace kcimagetest
{
  inline std::vector<uint8_t> ReadAll(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }

  inline bool WriteAll(const std::string& aPath, const std::vector<uint8_t>& someData)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut.write((const char*)someData.data(), (std::streamsize)someData.size());
    return (bool)locOut;
  }

  inline bool FileExists(const std::string& aPath)
  {
    std::error_code locError;
    return std::filesystem::exists(aPath, locError);
  }

  // The distribution's interpreter, which has Pillow, before whatever else
  // is on the path.
  inline std::string Python()
  {
    return FileExists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  }

  inline std::string Convert()
  {
    return FileExists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  }

  inline int Run(const std::string& aCommand)
  {
    // 0 when the command ran and exited with 0.
    return std::system((aCommand + " >/dev/null 2>&1").c_str()) == 0 ? 0 : 1;
  }

  inline bool HavePillow()
  {
    static const int locHave = Run(Python() + " -c \"import PIL.Image\"") == 0 ? 1 : 0;
    return locHave == 1;
  }

  inline bool HaveImageMagick()
  {
    static const int locHave = Run(Convert() + " -version") == 0 ? 1 : 0;
    return locHave == 1;
  }

  // Writes aScript to aFolder and runs it with the given arguments.
  inline int RunPython(const std::string& aFolder, const std::string& aScript, const std::string& someArguments = "")
  {
    const std::string locPath = aFolder + "/script.py";
    WriteAll(locPath, std::vector<uint8_t>(aScript.begin(), aScript.end()));
    return Run(Python() + " " + locPath + " " + someArguments);
  }

  // A picture whose channels vary independently and that is not symmetric.
  inline KC_Image* MakePattern(int aBitDepth, unsigned aWidth, unsigned aHeight, uint32_t aSeed = 1)
  {
    KC_Image* locImage = KC_Image::CreateImage(aBitDepth, aWidth, aHeight);
    if (!locImage)
      return nullptr;
    std::mt19937 locGen(aSeed);
    for (int i = 0; i < locImage->GetDataSize(); ++i)
      locImage->GetData()[i] = (uint8_t)(locGen() >> 24);
    return locImage;
  }

  // A smooth picture (gradients plus a soft bump), which DXT blocks
  // represent closely.
  inline KC_Image* MakeSmooth(unsigned aWidth, unsigned aHeight)
  {
    KC_Image* locImage = KC_Image::CreateImage(32, aWidth, aHeight);
    for (unsigned y = 0; y < aHeight; ++y)
    {
      for (unsigned x = 0; x < aWidth; ++x)
      {
        uint8_t* locPixel = locImage->GetPixel(x, y);
        locPixel[0] = (uint8_t)(255 * y / (aHeight > 1 ? aHeight - 1 : 1));
        locPixel[1] = (uint8_t)(255 * x / (aWidth > 1 ? aWidth - 1 : 1));
        locPixel[2] = (uint8_t)(128 + 100 * ((int)(x + y) % 64 - 32) / 64);
        locPixel[3] = (uint8_t)(255 - 255 * (x + y) / (aWidth + aHeight));
      }
    }
    return locImage;
  }

  inline bool SamePixels(const KC_Image& anA, const KC_Image& aB)
  {
    return anA.GetWidth() == aB.GetWidth() && anA.GetHeight() == aB.GetHeight() &&
           anA.GetBitDepth() == aB.GetBitDepth() &&
           std::equal(anA.GetData(), anA.GetData() + anA.GetDataSize(), aB.GetData());
  }

  // The image as rows of red, green, blue, alpha bytes (the order Pillow's
  // "RGBA" mode gives), from any depth.
  inline std::vector<uint8_t> ToRgba(const KC_Image& anImage)
  {
    std::vector<uint8_t> locOut;
    locOut.reserve((size_t)anImage.GetWidth() * anImage.GetHeight() * 4);
    for (unsigned y = 0; y < anImage.GetHeight(); ++y)
    {
      for (unsigned x = 0; x < anImage.GetWidth(); ++x)
      {
        const uint8_t* locPixel = anImage.GetPixel(x, y);
        uint8_t locRgba[4];
        switch (anImage.GetBitDepth())
        {
        case 8:
          locRgba[0] = locRgba[1] = locRgba[2] = locPixel[0];
          locRgba[3] = 255;
          break;
        case 16:
        {
          const unsigned locR5 = (locPixel[0] >> 2) & 31, locG5 = ((locPixel[0] & 3) << 3) | (locPixel[1] >> 5),
                         locB5 = locPixel[1] & 31;
          locRgba[0] = (uint8_t)(locR5 << 3);
          locRgba[1] = (uint8_t)(locG5 << 3);
          locRgba[2] = (uint8_t)(locB5 << 3);
          locRgba[3] = (locPixel[0] & 0x80) ? 255 : 0;
          break;
        }
        case 24:
          locRgba[0] = locPixel[0];
          locRgba[1] = locPixel[1];
          locRgba[2] = locPixel[2];
          locRgba[3] = 255;
          break;
        default:
          locRgba[0] = locPixel[1];
          locRgba[1] = locPixel[2];
          locRgba[2] = locPixel[3];
          locRgba[3] = locPixel[0];
          break;
        }
        locOut.insert(locOut.end(), locRgba, locRgba + 4);
      }
    }
    return locOut;
  }

  // The largest difference of any byte.
  inline int MaxDifference(const std::vector<uint8_t>& anA, const std::vector<uint8_t>& aB)
  {
    if (anA.size() != aB.size())
      return 1 << 20;
    int locMax = 0;
    for (size_t i = 0; i < anA.size(); ++i)
      locMax = std::max(locMax, std::abs((int)anA[i] - (int)aB[i]));
    return locMax;
  }

  inline double MeanDifference(const std::vector<uint8_t>& anA, const std::vector<uint8_t>& aB)
  {
    if (anA.size() != aB.size() || anA.empty())
      return 1e9;
    double locSum = 0;
    for (size_t i = 0; i < anA.size(); ++i)
      locSum += std::abs((int)anA[i] - (int)aB[i]);
    return locSum / (double)anA.size();
  }

  // The Python lines that open a picture with Pillow and write its pixels as
  // raw RGBA bytes: argv[1] is the picture, argv[2] the output.
  inline const char* PillowDumpScript()
  {
    return "import sys\n"
           "from PIL import Image\n"
           "im = Image.open(sys.argv[1])\n"
           "im.load()\n"
           "open(sys.argv[2], 'wb').write(im.convert('RGBA').tobytes())\n"
           "open(sys.argv[2] + '.size', 'w').write('%d %d %s' % (im.size[0], im.size[1], im.mode))\n";
  }
}

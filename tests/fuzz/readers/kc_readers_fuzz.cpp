// Fuzz target of the core and file-layer readers that have no target of
// their own. The first byte of an input picks the reader (its value modulo
// 5), the rest is the file: 0 an XML document, 1 a LightWave object (read
// raw, then whole, whose envelopes are then evaluated across and beyond
// their keys), 2 a registry store file (read back key by key, value by
// value), 3 an input recording
// (loaded, its devices created and every frame played into them), 4 the
// thumbnail cache's preview of a good source image (a damaged preview must
// still give the source's picture). A registry file is read through the store
// and, key by key, through KC_Registry, whose typed reads take every value as
// a string, an integer, a boolean and a double whatever its kind or size; it
// counts as refused when the store reports a problem with it.
#include "kc_commandline.h"
#include "kc_image.h"
#include "kc_registry.h"
#include "kc_imagefactory.h"
#include "kc_string.h"
#include "kc_thumbnailcache.h"
#include "kf_file.h"
#include "kc_xmlparser.h"
#include "ki_inputdevice.h"
#include "ki_inputrecording.h"
#include "kf_lwoobject.h"
#include "os_registrystore.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  std::string locFolder;

  std::string locWrite(const std::string& aName, const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locFolder + "/" + aName;
    FILE* locOut = fopen(locPath.c_str(), "wb");
    if (!locOut)
      abort();
    fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
    return locPath;
  }

  void locWalkXml(const KC_XmlElement* anElement, int aDepth)
  {
    if (!anElement || aDepth > 10000)
      return;
    anElement->GetName().Equals("a");
    anElement->GetContent().EqualsNoCase("b");
    for (int i = 0; i < anElement->GetNumAttributes(); ++i)
      anElement->GetAttribute(i).myValue.Equals("c");
    anElement->FindAttribute("name");
    anElement->FindChild("child");
    for (int i = 0; i < anElement->GetNumChildren(); ++i)
      locWalkXml(anElement->GetChild(i), aDepth + 1);
  }

  void locXml(const uint8_t* someData, size_t aSize)
  {
    char* locText = new char[aSize + 1];
    memcpy(locText, someData, aSize);
    locText[aSize] = 0;
    KC_XmlParser locParser;
    const bool locParsed = locParser.Parse(locText, (int)aSize, true);
    zavfuzz::Count("xml", locParsed);
    if (locParsed)
      locWalkXml(locParser.GetRoot(), 0);
  }

  void locLightWave(const uint8_t* someData, size_t aSize)
  {
    uint32_t locFailId = 0;
    int locFailPos = 0;
    // The raw reading (the footprint grids') over the same bytes first.
    KF_LwoObject* locRaw = KF_LoadLwoObjectFromMemory(someData, (uint32_t)aSize, &locFailId, &locFailPos, KF_LWO_READ_RAW);
    zavfuzz::Count("lightwave object, raw", locRaw != nullptr);
    KF_FreeLwoObject(locRaw);
    KF_LwoObject* locObject = KF_LoadLwoObjectFromMemory(someData, (uint32_t)aSize, &locFailId, &locFailPos);
    zavfuzz::Count("lightwave object", locObject != nullptr);
    if (!locObject)
      return;
    const float locTimes[] = { -100.0f, -1.0f, 0.0f, 0.25f, 1.0f, 3.5f, 1e6f };
    for (const KF_LwoEnvelope* locEnvelope = locObject->myEnvelopes; locEnvelope; locEnvelope = locEnvelope->myNext)
      for (float locTime : locTimes)
        KF_EvaluateLwoEnvelope(locEnvelope, locTime);
    KF_FreeLwoObject(locObject);
  }

  // The values of one key through the typed reads, every kind as every type.
  void locReadRegistryKey(const std::string& aPath)
  {
    // The typed reads need a path set (an empty one is the root, which has
    // none): a name that starts with a zero byte is no path to them either.
    KC_Registry locRegistry;
    if (!locRegistry.SetRootKey(KC_Registry::ROOT_CURRENT_USER) || aPath.c_str()[0] == 0 ||
        !locRegistry.SetPath(aPath.c_str(), false) || locRegistry.GetPath()[0] == 0)
      return;
    const int locValues = locRegistry.GetValueCount();
    for (int i = 0; i < locValues; ++i)
    {
      KC_String locName, locText;
      locRegistry.EnumValue(i, locName, locText);
    }
    for (int i = 0; i < locValues; ++i)
    {
      OS_RegistryValue locValue;
      if (!OS_RegistryStore::EnumValue(OS_REGISTRY_CURRENT_USER, aPath.c_str(), i, locValue))
        continue;
      const char* locName = locValue.myName.c_str();
      locRegistry.ValueExists(locName);
      locRegistry.GetValueSize(locName);
      locRegistry.GetValueType(locName);
      locRegistry.GetString(locName, "default").GetLength();
      locRegistry.GetInt(locName, 7);
      locRegistry.GetBool(locName, true);
      locRegistry.GetDouble(locName, 0.5);
    }
    KC_String locSubKey;
    for (int i = 0; locRegistry.EnumSubKey(i, locSubKey); ++i)
    {
    }
  }

  // A store may list a key among its own sub-keys (an empty or unusual name
  // that leads back to it), so the walk is bounded in depth and in keys: a
  // walk of every path would grow exponentially with the depth. Every key
  // walked is then read value by value through KC_Registry, each read looking
  // at the store's file again: a bound of thousands made a self-listing key
  // cost seconds per input, and the run tried a dozen inputs a second. A few
  // dozen keys reach every reader and every kind of value.
  const size_t locMaxWalkedKeys = 48;

  void locWalkRegistry(const std::string& aPath, int aDepth, std::vector<std::string>& someKeys)
  {
    if (aDepth > 16 || someKeys.size() >= locMaxWalkedKeys)
      return;
    someKeys.push_back(aPath);
    const int locValues = OS_RegistryStore::GetValueCount(OS_REGISTRY_CURRENT_USER, aPath.c_str());
    for (int i = 0; i < locValues; ++i)
    {
      OS_RegistryValue locValue;
      if (OS_RegistryStore::EnumValue(OS_REGISTRY_CURRENT_USER, aPath.c_str(), i, locValue))
        OS_RegistryStore::GetValue(OS_REGISTRY_CURRENT_USER, aPath.c_str(), locValue.myName.c_str(), locValue);
    }
    const int locKeys = OS_RegistryStore::GetSubKeyCount(OS_REGISTRY_CURRENT_USER, aPath.c_str());
    for (int i = 0; i < locKeys; ++i)
    {
      std::string locName;
      if (OS_RegistryStore::EnumSubKey(OS_REGISTRY_CURRENT_USER, aPath.c_str(), i, locName) && !locName.empty())
        locWalkRegistry(aPath.empty() ? locName : aPath + "\\" + locName, aDepth + 1, someKeys);
    }
  }

  void locRegistry(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = OS_RegistryStore::GetFilePath(OS_REGISTRY_CURRENT_USER);
    FILE* locOut = fopen(locPath.c_str(), "wb");
    if (!locOut)
      abort();
    fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
    OS_RegistryStore::Forget();
    std::vector<std::string> locKeys;
    locWalkRegistry("", 0, locKeys);
    // A file may name a key without the keys above it, which the walk from
    // the root does not reach: every "[path]" line of the file is walked too.
    const std::string locText((const char*)someData, aSize);
    for (size_t locStart = 0; locStart < locText.size();)
    {
      size_t locEnd = locText.find('\n', locStart);
      if (locEnd == std::string::npos)
        locEnd = locText.size();
      std::string locLine = locText.substr(locStart, locEnd - locStart);
      if (!locLine.empty() && locLine.back() == '\r')
        locLine.pop_back();
      if (locLine.size() > 2 && locLine.front() == '[' && locLine.back() == ']')
        locWalkRegistry(locLine.substr(1, locLine.size() - 2), 0, locKeys);
      locStart = locEnd + 1;
    }
    // KC_Registry logs and takes the store's problems: they are counted first.
    zavfuzz::Count("registry store", OS_RegistryStore::TakeProblem().empty());
    for (const std::string& locKey : locKeys)
      locReadRegistryKey(locKey);
  }

  void locRecording(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locWrite("fuzz.rec", someData, aSize);
    KI_InputReplay locReplay;
    const bool locLoaded = locReplay.Load(locPath.c_str());
    zavfuzz::Count("input recording", locLoaded);
    if (!locLoaded)
      return;
    std::vector<KI_InputDevice*> locDevices;
    for (uint32_t i = 0; i < locReplay.GetNumDevices(); ++i)
      if (KI_InputDevice* locDevice = locReplay.CreateDevice(i))
        locDevices.push_back(locDevice);
    while (locReplay.PlayFrame(locDevices.data(), (uint32_t)locDevices.size()))
    {
    }
    for (KI_InputDevice* locDevice : locDevices)
      delete locDevice;
  }
}

namespace
{
  std::string locThumbnailSource;

  // An 8 x 8 picture as an uncompressed 24-bit TGA file.
  std::string locWriteThumbnailSource()
  {
    uint8_t locFile[18 + 8 * 8 * 3] = {};
    locFile[2] = 2;
    locFile[12] = 8;
    locFile[14] = 8;
    locFile[16] = 24;
    for (int i = 18; i < (int)sizeof(locFile); ++i)
      locFile[i] = (uint8_t)(i * 37);
    return locWrite("source.tga", locFile, sizeof(locFile));
  }

  void locThumbnail(const uint8_t* someData, size_t aSize)
  {
    uint32_t locTimeStamp = 0, locSize = 0;
    KC_String locPreview;
    if (!KF_File::GetFileInfo(locThumbnailSource.c_str(), &locTimeStamp, &locSize) ||
        !KC_ThumbnailCache::BuildThumbnailPath(locPreview, locThumbnailSource.c_str(), locTimeStamp, locSize, -1, -1,
                                               -1) ||
        !KF_File::CreateDirectoryForFile(locPreview))
      abort();
    FILE* locOut = fopen(locPreview.GetString(), "wb");
    if (!locOut)
      abort();
    fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
    KC_Image* locImage = KC_ThumbnailCache::GetThumbnail(locThumbnailSource.c_str(), -1, -1, -1);
    zavfuzz::Count("thumbnail cache", locImage != nullptr);
    if (!locImage)
      abort(); // the source is good: a damaged preview must not lose it
    delete locImage;
  }
}

// Error reports of damaged files are expected by the thousand: they are
// silenced. Files are written to a folder of our own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  const char* locTemp = getenv("TMPDIR");
  locFolder = std::string(locTemp && *locTemp ? locTemp : "/tmp") + "/kc_readers_fuzz_" + std::to_string(getpid());
  const std::string locCommand = "mkdir -p '" + locFolder + "/registry'";
  if (system(locCommand.c_str()) != 0)
    abort();
  OS_RegistryStore::SetFolder((locFolder + "/registry").c_str());
  // The preview cache lives in the shared data folder: ours, here.
  setenv("XDG_DATA_HOME", locFolder.c_str(), 1);
  setenv("XDG_CACHE_HOME", locFolder.c_str(), 1);
  if (!KC_ImageFactory::Create() || !KC_ThumbnailCache::Init())
    abort();
  locThumbnailSource = locWriteThumbnailSource();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1)
    return 0;
  const uint8_t* locData = aData + 1;
  const size_t locSize = aSize - 1;
  switch (aData[0] % 5)
  {
  case 0: locXml(locData, locSize); break;
  case 1: locLightWave(locData, locSize); break;
  case 2: locRegistry(locData, locSize); break;
  case 3: locRecording(locData, locSize); break;
  default: locThumbnail(locData, locSize); break;
  }
  return 0;
}

/*
 * Keeps in memory what a device would hold: fills copy vertices and indices into test buffers,
 * draws copy those buffers into records, and texture preparation stores the levels and counts live
 * device textures. KR_TestEnvironment puts this renderer behind the factory together with the fake
 * clock, shader and surface hooks, and its destructor takes them out again. Clock values, hooks,
 * defines and the registered back end are shared by the whole process, so environments must not
 * overlap. The free functions run Python scripts, parse their output and write TGA files.
 */
#include "kr_testrender.h"

#include "kr_error.h"
#include "kr_frameclock.h"
#include "kr_indexbuffer.h"
#include "kr_renderfactory.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Tests move time by writing these two; each environment starts them again at 1000 and 0.
int KR_TestEnvironment::ourFakeTime = 1000;
int KR_TestEnvironment::ourFakeFrame = 0;

namespace
{
  // The create functions and Init make buffers of this class, which the static_casts in the fill
  // and draw functions rely on.
  class locTestVertexBuffer : public KR_VertexBuffer
  {
  public:
    locTestVertexBuffer(KR_Render& aRender, int aVertexCount, int aVertexSize)
      : KR_VertexBuffer(aRender, aVertexCount, aVertexSize, 0, 0, 0)
    {
    }
    std::vector<uint8_t> myData;
    int myCount = 0;
  };

  class locTestIndexBuffer : public KR_IndexBuffer
  {
  public:
    locTestIndexBuffer(KR_Render& aRender, int anIndexCount) : KR_IndexBuffer(aRender, anIndexCount, 0, 0, 0) {}
    std::vector<uint16_t> myData;
  };

  KR_Render* locCreateTestRender(const KR_RenderCreateOptions& someOptions, void* aWindowHandle)
  {
    return new KR_TestRender();
  }

  // Reads the static on each call, so a changed ourFakeTime counts from the next clock reading on.
  int locFakeTime() { return KR_TestEnvironment::ourFakeTime; }
  int locFakeFrame() { return KR_TestEnvironment::ourFakeFrame; }

  // Null gives an empty string. The cast to unsigned char matters because toupper is undefined for
  // negative char values.
  std::string locUpper(const char* aText)
  {
    std::string locResult(aText ? aText : "");
    for (char& locChar : locResult)
      locChar = (char)toupper((unsigned char)locChar);
    return locResult;
  }
}

// ---- Shader -------------------------------------------------------------------------------

KR_TestVertexShader::~KR_TestVertexShader()
{
  // The map owns its variants, so those not given back through ReleaseVariant are freed here.
  for (auto& locVariant : myVariants)
    delete locVariant.first;
}

KR_VertexShaderVariant* KR_TestVertexShader::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  KR_VertexShaderVariant* locVariant = new KR_VertexShaderVariant();
  // Stores a copy of the setup, so a test can look it up by variant after the caller's own is
  // gone.
  myVariants[locVariant] = aSetup;
  return locVariant;
}

void KR_TestVertexShader::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  // Deletes only what erase found in the map; a null, foreign or already released pointer does
  // nothing.
  if (myVariants.erase(aVariant))
    delete aVariant;
}

void KR_TestVertexShader::SelectVariant(KR_VertexShaderVariant* aVariant)
{
  // Just the pointer is kept: after ReleaseVariant it can still be compared but must not be
  // followed.
  mySelected.push_back(aVariant);
}

bool KR_TestVertexShader::Prepare(const KR_VertexShaderSetupData* aSetup)
{
  return true;
}

void KR_TestVertexShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  // Bone count and pass light are taken at the moment of the call, since later draws may run with
  // other values.
  myDrawn.push_back({aMesh, ourNumBones, ourCurrentPassLight != nullptr});
}

// ---- Renderer ---------------------------------------------------------------------------------

KR_TestRender::KR_TestRender()
  : myViewport{0, 0, 0, 0}, myClearCount(0), myDeviceTextures(0), myFailFills(false), myFailPrepare(false),
    myUpdateCount(0), myBoundTexture(nullptr), mySpecialLoadCount(0)
{
  ourRenderType = RENDERTYPE_DEVICELESS;
  // Fixed limits keep expected texture sizes the same on every machine; tests can change them
  // through Caps().
  myCaps.myMinTextureSize = 1;
  myCaps.myMaxTextureSize = 4096;
  myCaps.myMaxTextureAspectRatio = 8;
}

KR_TestRender::~KR_TestRender()
{
  delete myDynamicVertexBuffer;
  delete myDynamicIndexBuffer;
}

bool KR_TestRender::Init(const KR_RenderSettings& aSettings)
{
  myRenderSettings = aSettings;
  // Made only when missing, so a second Init keeps the same buffers. The vertex size starts at 0
  // and has to be set on the buffer before a fill, which computes its byte count from it.
  if (!myDynamicVertexBuffer)
    myDynamicVertexBuffer = new locTestVertexBuffer(*this, 0, 0);
  if (!myDynamicIndexBuffer)
    myDynamicIndexBuffer = new locTestIndexBuffer(*this, 0);
  return KR_Render::Init(aSettings);
}

bool KR_TestRender::FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                                     int* aStartVertexOut)
{
  if (myFailFills)
    return false;
  locTestVertexBuffer* locBuffer = static_cast<locTestVertexBuffer*>(aBuffer);
  // With the check on, 4 vertices of 24 bytes need 96 bytes and fail if the largest reservation
  // was 64.
  const size_t locBytes = (size_t)aVertexCount * (size_t)aBuffer->myVertexSize;
  if (myCheckReserve && locBytes > (size_t)myReservedVertexBytes)
    return false;
  // Each fill replaces the whole contents, which is why the start vertex handed back is 0.
  locBuffer->myData.assign(static_cast<const uint8_t*>(someVertices), static_cast<const uint8_t*>(someVertices) + locBytes);
  locBuffer->myCount = aVertexCount;
  if (aStartVertexOut)
    *aStartVertexOut = 0;
  return true;
}

bool KR_TestRender::FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                             const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                             int anIndexCount, int* aStartVertexOut)
{
  // Vertices go first; if they fail, the index buffer keeps its old contents.
  if (!FillVertexBuffer(aVertexBuffer, someVertices, aVertexCount, aStartVertexOut))
    return false;
  static_cast<locTestIndexBuffer*>(anIndexBuffer)->myData.assign(someIndices, someIndices + anIndexCount);
  return true;
}

void KR_TestRender::DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount)
{
  locTestVertexBuffer* locBuffer = static_cast<locTestVertexBuffer*>(someBuffers.myBuffers[0]);
  // Copies the bytes, so a later fill of the same buffer leaves this record alone. Only the first
  // buffer of the list is recorded, and the index list stays empty.
  myDraws.push_back({aDrawType, aVertexCount, KR_GetPrimitiveCount(aDrawType, aVertexCount, 0),
                     locBuffer->myVertexSize, locBuffer->myData, {}});
}

void KR_TestRender::DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                            int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg)
{
  locTestVertexBuffer* locBuffer = static_cast<locTestVertexBuffer*>(someBuffers.myBuffers[0]);
  // Takes the caller's primitive count as given and all indices in the buffer, not just those the
  // count would use.
  myDraws.push_back({aDrawType, aVertexCount, aPrimitiveCount, locBuffer->myVertexSize, locBuffer->myData,
                     static_cast<locTestIndexBuffer*>(anIndexBuffer)->myData});
}

KR_IndexBuffer* KR_TestRender::CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool)
{
  // Usage, format and pool have no meaning in memory and are ignored; the data stays empty until a
  // fill.
  return new locTestIndexBuffer(*this, anIndexCount);
}

KR_VertexBuffer* KR_TestRender::CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage, int aPool)
{
  return new locTestVertexBuffer(*this, aVertexCount, aVertexSize);
}

bool KR_TestRender::DumpScreenTemp(uint32_t* somePixels, bool aFlag)
{
  const size_t locCount = (size_t)myRenderSettings.myWidth * (size_t)myRenderSettings.myHeight;
  // The test has to supply exactly width x height pixels: at 4 x 2 that is 8. With another count
  // the call fails and somePixels is left untouched.
  if (myBackBuffer.size() != locCount)
    return false;
  memcpy(somePixels, myBackBuffer.data(), locCount * 4);
  return true;
}

void KR_TestRender::EndScene()
{
  // Each ended scene counts one frame and gives texture streaming a turn, so tests drive streaming
  // by ending scenes. ourFakeFrame does not move here.
  ++ourFrameCount;
  KR_Texture::StreamingUpdate();
}

bool KR_TestRender::PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind)
{
  if (myFailPrepare)
    return false;
  PreparedTexture locRecord;
  locRecord.myName = aTexture->GetName();
  locRecord.myWidth = aTexture->GetAllocatedWidth();
  locRecord.myHeight = aTexture->GetAllocatedHeight();
  locRecord.myKind = aFormatKind;
  int locWidth = locRecord.myWidth;
  int locHeight = locRecord.myHeight;
  // With a flag bit of 0x78000 set, the pixel count is 0: the level is recorded as empty and its
  // data is not read.
  const bool loc32Bit = !(aTexture->GetFlags() & 0x78000);
  // Sizes halve down to 1 on each side, so 8 x 2 records 16, 4, 2 and 1 pixels. The count is
  // tested before someLevels[0], so the array is not read when there are no levels.
  for (int i = 0; i < aLevelCount && someLevels[0]; ++i)
  {
    const uint32_t* locPixels = static_cast<const uint32_t*>(someLevels[i]);
    const size_t locCount = loc32Bit ? (size_t)locWidth * (size_t)locHeight : 0;
    locRecord.myLevels.emplace_back(locPixels, locPixels + locCount);
    locWidth = locWidth > 1 ? locWidth / 2 : 1;
    locHeight = locHeight > 1 ? locHeight / 2 : 1;
  }
  // A null first level means storage without contents; the record still shows the level count, as
  // empty levels.
  if (aLevelCount > 0 && !someLevels[0])
    locRecord.myLevels.resize((size_t)aLevelCount);
  myPrepared.push_back(locRecord);
  // Preparing a texture again first drops its old marker; otherwise the marker would leak and
  // myDeviceTextures would count the texture twice.
  ReleaseTextureData(aTexture);
  // A non-null pointer stands for device data. It has to be a heap int, because ReleaseTextureData
  // deletes it as one.
  aTexture->myRenderSpecificData = new int(1);
  ++myDeviceTextures;
  return true;
}

void KR_TestRender::ReleaseTextureData(KR_Texture* aTexture)
{
  // Makes a repeated release harmless to the count, which drops once per marker.
  if (!aTexture->myRenderSpecificData)
    return;
  delete static_cast<int*>(aTexture->myRenderSpecificData);
  aTexture->myRenderSpecificData = nullptr;
  --myDeviceTextures;
}

bool KR_TestRender::LoadSpecialTexture(KR_Texture* aTexture, const char* aName)
{
  // Recorded before the lookup, so misses appear here too, while mySpecialLoadCount counts the
  // hits.
  mySpecialRequests.push_back(aName);
  auto locFound = mySpecialTextures.find(locUpper(aName));
  if (locFound == mySpecialTextures.end())
    return false;
  ++mySpecialLoadCount;
  aTexture->SetSourceSize(locFound->second.first, locFound->second.second);
  // Zero and negative overrides mean full size. An override of 2 turns 256 x 64 into 64 x 16, and
  // a side shifted down to 0 is raised to 1.
  const int locQuality = aTexture->GetQualityOverride() > 0 ? aTexture->GetQualityOverride() : 0;
  aTexture->SetAllocatedSize(std::max(1, locFound->second.first >> locQuality),
                             std::max(1, locFound->second.second >> locQuality));
  aTexture->MarkStreamedIfEligible();
  ReleaseTextureData(aTexture);
  aTexture->myRenderSpecificData = new int(2);
  ++myDeviceTextures;
  return true;
}

void KR_TestRender::SelectTexture(KR_Texture* aTexture, int aStage)
{
  // Keeps the result of GetTextureToBind instead of the texture asked for. The stage is ignored,
  // so the last call on any stage wins.
  myBoundTexture = aTexture ? aTexture->GetTextureToBind() : nullptr;
}

bool KR_TestRender::SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg)
{
  myRenderTarget = aTarget;
  return true;
}

// ---- Environment ---------------------------------------------------------------------------

KR_TestEnvironment::KR_TestEnvironment(const KR_RenderSettings* someSettings)
{
  ourFakeTime = 1000;
  ourFakeFrame = 0;
  KR_FrameClock::SetTimeSource(&locFakeTime);
  KR_FrameClock::SetFrameNumberSource(&locFakeFrame);
  KR_Error::ResetForTest();
  // Has to come before the fake hooks go in, or the destructor would put the fakes back.
  mySavedHooks = KR_SurfaceHooks::Get();
  KR_TestInstallSurfaceHooks();
  KR_TestGlobalDefines().clear();
  // Exists before the renderer and is released after it, so the renderer has a NORMAL_MESH shader
  // for its whole life.
  myShader = new KR_TestVertexShader("NORMAL_MESH");
  KR_RenderFactory::RegisterBackEnd(0, &locCreateTestRender);
  KR_RenderCreateOptions locOptions;
  if (!KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0))
    ADD_FAILURE() << "the test renderer could not be created";
  KR_RenderSettings locSettings;
  if (someSettings)
    locSettings = *someSettings;
  // ADD_FAILURE does not stop the constructor, so a renderer that was not created has to be
  // skipped here.
  if (Render() && !Render()->Init(locSettings))
    ADD_FAILURE() << "the test renderer did not start";
}

KR_TestEnvironment::~KR_TestEnvironment()
{
  // The renderer goes first, while the shader, the clock and the fake hooks it worked with are
  // still in place.
  KR_Render::Destroy();
  KR_RenderFactory::RegisterBackEnd(0, nullptr);
  myShader->Release();
  KR_FrameClock::SetTimeSource(nullptr);
  KR_FrameClock::SetFrameNumberSource(nullptr);
  // These switches are static and would carry over into the next test; they return to fixed
  // values, whatever the test set.
  KR_Texture::SetStreamingEnabled(false);
  KR_Texture::SetStreamingThreshold(262144);
  KR_Texture::SetStreamingFrozen(false);
  KR_Texture::SetQuickSwapOut(false);
  KR_Texture::SetSuffix(0, nullptr);
  KR_Texture::SetSuffix(1, nullptr);
  KR_Texture::SetDefaultTextureName(nullptr);
  KR_Error::ResetForTest();
  KR_SurfaceHooks::Get() = mySavedHooks;
}

// ---- Surface hooks ----------------------------------------------------------------------------

std::set<std::string>& KR_TestGlobalDefines()
{
  static std::set<std::string> locDefines;
  return locDefines;
}

KR_SurfaceInstance* KR_TestMakeInstance(const char* aSurfaceName, KR_Texture* aTexture)
{
  if (aTexture)
    aTexture->AddRef();
  // The instance is really a KR_TestSurface behind a cast, so it must go only to the fake hooks
  // and KR_TestGetSurface. Its texture reference is given back in myDestroyInstance.
  return reinterpret_cast<KR_SurfaceInstance*>(new KR_TestSurface{aSurfaceName, aTexture, {}});
}

KR_TestSurface* KR_TestGetSurface(KR_SurfaceInstance* anInstance)
{
  return reinterpret_cast<KR_TestSurface*>(anInstance);
}

void KR_TestInstallSurfaceHooks()
{
  // Get returns the shared hooks by reference; those not assigned below keep what they held.
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  // Names are stored in upper case, so defines match in any case. Adding one twice still returns
  // true, while removing returns true only if it was there.
  locHooks.myAddGlobalDefine = [](const char* aName) {
    KR_TestGlobalDefines().insert(locUpper(aName));
    return true;
  };
  locHooks.myRemoveGlobalDefine = [](const char* aName) { return KR_TestGlobalDefines().erase(locUpper(aName)) > 0; };
  locHooks.myGetInstanceWithTexture = [](const char* aName, KR_Texture* aTexture) {
    return KR_TestMakeInstance(aName, aTexture);
  };
  locHooks.myDestroyInstance = [](KR_SurfaceInstance* anInstance) {
    KR_TestSurface* locSurface = KR_TestGetSurface(anInstance);
    if (locSurface->myTexture)
      locSurface->myTexture->Release();
    delete locSurface;
  };
  // Hands out the texture without adding a reference; a null instance gives null.
  locHooks.myGetFirstTexture = [](const KR_SurfaceInstance* anInstance) {
    return anInstance ? reinterpret_cast<const KR_TestSurface*>(anInstance)->myTexture : nullptr;
  };
  // Pass names match by exact case. A new instance has no passes, so each name gives -1 until a
  // test fills myPasses.
  locHooks.myFindPass = [](const KR_SurfaceInstance* anInstance, const char* aName) {
    const KR_TestSurface* locSurface = reinterpret_cast<const KR_TestSurface*>(anInstance);
    auto locFound = locSurface->myPasses.find(aName);
    return locFound == locSurface->myPasses.end() ? -1 : locFound->second;
  };
}

// ---- Python and files -----------------------------------------------------------------------

std::string KR_RunPython(const std::string& aScript)
{
  // The process id keeps test programs running at the same time from sharing files.
  const std::string locBase = (std::filesystem::temp_directory_path() / ("krpy_" + std::to_string(getpid()))).string();
  {
    // The inner block closes the stream, so the whole script is on disk before Python starts.
    std::ofstream locOut(locBase + ".py");
    locOut << aScript;
  }
  // Error output goes into the same file, so a traceback shows up in the failure message below.
  const std::string locCommand = "/usr/bin/python3 '" + locBase + ".py' > '" + locBase + ".out' 2>&1";
  const int locResult = std::system(locCommand.c_str());
  std::ifstream locIn(locBase + ".out");
  std::stringstream locText;
  locText << locIn.rdbuf();
  std::remove((locBase + ".py").c_str());
  std::remove((locBase + ".out").c_str());
  if (locResult != 0)
    ADD_FAILURE() << "python failed: " << locText.str();
  return locText.str();
}

std::vector<double> KR_ParseNumbers(const std::string& aText)
{
  std::vector<double> locNumbers;
  std::istringstream locIn(aText);
  std::string locWord;
  while (locIn >> locWord)
  {
    char* locEnd = nullptr;
    const double locValue = strtod(locWord.c_str(), &locEnd);
    // The whole word has to be a number: "a 1.5 2, 3e2" gives 1.5 and 300, as the comma rejects
    // "2,".
    if (locEnd && *locEnd == 0)
      locNumbers.push_back(locValue);
  }
  return locNumbers;
}

bool KR_WriteTga(const std::string& aPath, int aWidth, int aHeight, int aBitDepth, const std::vector<uint32_t>& somePixels)
{
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
  // Top-left origin (descriptor bit 5), alpha bits in the low nibble.
  const uint8_t locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(aWidth & 0xFF), uint8_t(aWidth >> 8),
                                 uint8_t(aHeight & 0xFF), uint8_t(aHeight >> 8), uint8_t(aBitDepth),
                                 uint8_t(0x20 | (aBitDepth == 32 ? 8 : 0))};
  locOut.write(reinterpret_cast<const char*>(locHeader), sizeof(locHeader));
  for (uint32_t locPixel : somePixels)
  {
    // Low byte first turns 0xAARRGGBB into the blue, green, red, alpha order of TGA; at 24 bits
    // the fourth byte, alpha, is left out.
    const uint8_t locBytes[4] = {uint8_t(locPixel), uint8_t(locPixel >> 8), uint8_t(locPixel >> 16),
                                 uint8_t(locPixel >> 24)};
    locOut.write(reinterpret_cast<const char*>(locBytes), aBitDepth / 8);
  }
  // The stream remembers errors, so a failed open is reported here as well.
  return (bool)locOut;
}

bool KR_TestRender::PrepareSurface(KR_Surface* aSurface)
{
  // Without myReadSurfaces even a null surface succeeds; with it, null or an unreadable file
  // fails.
  return !myReadSurfaces || (aSurface && KR_Surface::ReadSurfaceFile(*aSurface));
}

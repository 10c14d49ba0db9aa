// A small device-less renderer for the front end's tests: it keeps textures,
// buffers and draws in memory and records what the front end asked of it, so
// that tests can check sizes, levels, vertices and call order. Also a fake
// NORMAL_MESH shader, fake surface instances behind the surface hooks, a fake
// clock and a runner for Python cross-checks.
#pragma once

#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "kr_vertexshader.h"
#include "zav_debugcapture.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class KR_TestVertexShader : public KR_VertexShader
{
public:
  explicit KR_TestVertexShader(const char* aName = "NORMAL_MESH") : KR_VertexShader(aName, 0) {}
  ~KR_TestVertexShader() override;

  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  void SelectVariant(KR_VertexShaderVariant* aVariant) override;
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override;
  bool SupportsFeature(int aFeature) override { return false; }
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;

  struct DrawnMesh
  {
    KR_Mesh* myMesh;
    int myNumBones;
    bool myLightPass;
  };
  std::map<KR_VertexShaderVariant*, KR_VertexShaderSetupData> myVariants;
  std::vector<KR_VertexShaderVariant*> mySelected;
  std::vector<DrawnMesh> myDrawn;
};

class KR_TestRender : public KR_Render
{
public:
  KR_TestRender();
  ~KR_TestRender() override;

  static KR_TestRender* Get() { return static_cast<KR_TestRender*>(GetInstance()); }

  KR_RenderSettings& Settings() { return myRenderSettings; }
  KR_RenderCaps& Caps() { return myCaps; }

  // ---- Records ---------------------------------------------------------------------------
  struct PreparedTexture
  {
    std::string myName;
    int myWidth;
    int myHeight;
    int myKind;
    std::vector<std::vector<uint32_t>> myLevels;
  };
  struct Draw
  {
    int myDrawType;
    int myVertexCount;
    int myPrimitiveCount;
    int myVertexSize;
    std::vector<uint8_t> myVertices;
    std::vector<uint16_t> myIndices;
  };
  struct SurfaceCall
  {
    KR_SurfaceInstance* myInstance;
    uint32_t myColor;
    int myPass;
  };
  std::vector<PreparedTexture> myPrepared;
  std::vector<Draw> myDraws;
  std::vector<SurfaceCall> mySurfaceCalls;
  // A pixel shader constant as set, with how many surface selections came
  // before it (a selection may write the registers its surface uses).
  struct PixelConstant
  {
    int myIndex;
    float myValues[4];
    size_t mySurfaceCallsBefore;
  };
  std::vector<PixelConstant> myPixelConstants;
  std::vector<std::string> mySpecialRequests;
  std::vector<uint32_t> myAppliedMasks;
  KR_Rect myViewport;
  int myClearCount;
  int myDeviceTextures;
  // Names (upper case, without extension) LoadSpecialTexture accepts, with
  // their source sizes.
  std::map<std::string, std::pair<int, int>> mySpecialTextures;
  // Makes the dynamic-buffer fills fail.
  bool myFailFills;
  // The largest dynamic vertex buffer asked for; with the check on, fills
  // beyond it fail as a device's would.
  int myReservedVertexBytes = 0;
  bool myCheckReserve = false;
  bool myFailPrepare;
  bool myReadSurfaces = false;
  // What DumpScreenTemp delivers (width x height pixels).
  std::vector<uint32_t> myBackBuffer;

  // ---- Device operations ----------------------------------------------------------------
  void Shutdown() override {}
  void ReleaseBuffers() override {}
  bool RecreateBuffers() override { return true; }
  bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                        int* aStartVertexOut) override;
  bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                int anIndexCount, int* aStartVertexOut) override;
  bool Init(const KR_RenderSettings& aSettings) override;
  bool Update(int aFlags) override { return true; }
  bool Resize(int aWidth, int aHeight, int anArg3, int anArg4) override { return true; }
  bool DumpScreenTemp(uint32_t* somePixels, bool aFlag) override;
  bool BeginDraw(bool aFlag) override { return true; }
  void EndDraw() override {}
  bool BeginScene() override { return true; }
  void EndScene() override;
  void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) override
  {
    ++myClearCount;
  }
  bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) override;
  void ReleaseTextureData(KR_Texture* aTexture) override;
  bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) override;
  // Reads the surface's file as a device's back end does when
  // myReadSurfaces is set (its passes and default textures); else nothing.
  bool PrepareSurface(KR_Surface* aSurface) override;
  void ReleaseSurface(KR_Surface* aSurface) override {}
  bool PrepareSurfacePass(KR_SurfacePass* aPass) override { return true; }
  void ReleaseSurfacePass(KR_SurfacePass* aPass) override {}
  void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override
  {
    mySurfaceCalls.push_back({anInstance, aColor, aPassIndex});
  }
  void SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW) override
  {
    myPixelConstants.push_back({anIndex, {anX, aY, aZ, aW}, mySurfaceCalls.size()});
  }
  void SelectTexture(KR_Texture* aTexture, int aStage) override;
  // Locks fail unless myLockBuffer is given: then every lock hands it out
  // with myLockPitch, as a device would the memory of the locked level.
  bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) override
  {
    if (!myLockBuffer || myLockBuffer->empty() || !somePixelsOut)
      return false;
    ++myLockCount;
    myLockedTexture = aTexture;
    *somePixelsOut = myLockBuffer->data();
    if (aPitchOut)
      *aPitchOut = myLockPitch;
    return true;
  }
  void UnlockTexture(KR_Texture* aTexture) override
  {
    if (aTexture == myLockedTexture)
      ++myUnlockCount;
    myLockedTexture = nullptr;
  }
  std::vector<uint8_t>* myLockBuffer = nullptr;
  int myLockPitch = 0;
  int myLockCount = 0;
  int myUnlockCount = 0;
  KR_Texture* myLockedTexture = nullptr;
  void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) override { ++myUpdateCount; }
  void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) override
  {
    myAppliedMasks.push_back(aMask);
  }
  bool SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg) override;
  KR_IndexBuffer* CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool) override;
  void InitIndexBuffer(KR_IndexBuffer* aBuffer) override {}
  bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) override { return false; }
  void UnlockIndexBuffer(KR_IndexBuffer* aBuffer) override {}
  KR_VertexBuffer* CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage, int aPool) override;
  void InitVertexBuffer(KR_VertexBuffer* aBuffer) override {}
  bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount, uint32_t aFlags) override
  {
    return false;
  }
  void UnlockVertexBuffer(KR_VertexBuffer* aBuffer) override {}
  void DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount) override;
  void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                               int aVertexCount, int aPrimitiveCount, int anArg) override;
  void DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                    int aDrawType, int aStartVertex, int aVertexCount, int aStartIndex,
                                    int aPrimitiveCount, int anArg) override
  {
  }
  bool ReserveDynamicIndexBuffer(int anIndexCount) override { return true; }
  bool ReserveDynamicVertexBuffer(int aByteSize) override
  {
    if (aByteSize > myReservedVertexBytes)
      myReservedVertexBytes = aByteSize;
    return true;
  }
  int CreateOcclusionQuery() override { return -1; }
  void DestroyOcclusionQuery(int anIndex) override {}
  void BeginOcclusionQuery(int anIndex) override {}
  void EndOcclusionQuery(int anIndex) override {}
  int GetOcclusionQueryResult(int anIndex) override { return 0; }
  void SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth) override
  {
    myViewport = {anX, aY, aWidth, aHeight};
  }
  bool SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2) override { return false; }

  int myUpdateCount;
  // The texture SelectTexture bound last (null when none could be).
  KR_Texture* myBoundTexture;
  int mySpecialLoadCount;
};

// Creates the shader, registers and creates the test renderer and runs Init
// with the settings; Destroy reverses it. Also resets the clock, the error
// record, the surface hooks and the texture switches.
class KR_TestEnvironment
{
public:
  explicit KR_TestEnvironment(const KR_RenderSettings* someSettings = nullptr);
  ~KR_TestEnvironment();
  KR_TestRender* Render() const { return KR_TestRender::Get(); }
  KR_TestVertexShader* Shader() const { return myShader; }

  static int ourFakeTime;
  static int ourFakeFrame;

private:
  KR_TestVertexShader* myShader;
  // The surface hooks before the fake ones went in (the surface code's own,
  // installed when the program starts), put back at the end so that later
  // tests of the same process load real surfaces again.
  KR_SurfaceHooks mySavedHooks;
};

// Fake surface instances behind the surface hooks.
struct KR_TestSurface
{
  std::string mySurfaceName;
  KR_Texture* myTexture;
  std::map<std::string, int> myPasses;
};
void KR_TestInstallSurfaceHooks();
KR_SurfaceInstance* KR_TestMakeInstance(const char* aSurfaceName, KR_Texture* aTexture);
KR_TestSurface* KR_TestGetSurface(KR_SurfaceInstance* anInstance);
// The defines the fake global define list holds.
std::set<std::string>& KR_TestGlobalDefines();

// Runs a Python 3 script with numpy available; returns its standard output.
std::string KR_RunPython(const std::string& aScript);
// The numbers in a text, in order.
std::vector<double> KR_ParseNumbers(const std::string& aText);

// Writes an uncompressed TGA of 24 or 32 bits (pixels given as 0xAARRGGBB,
// top row first).
bool KR_WriteTga(const std::string& aPath, int aWidth, int aHeight, int aBitDepth, const std::vector<uint32_t>& somePixels);

// Collects the error lines (compact) and debug lines while alive.
using KR_TestLogCapture = ZavDebugCapture;

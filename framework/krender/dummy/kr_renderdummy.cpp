/*
 * Implements a renderer without a graphics device: it accepts the calls of a real back end, checks
 * their arguments, keeps the state they set and counts what they would cost, but draws nothing.
 * The factory reaches it through a registered creation function, which builds the single instance,
 * initialises it and reloads meshes, textures and surfaces that already exist. Settings changes
 * run through one cycle: clean, set up, then reload in a fixed order. Buffers own memory only
 * between lock and unlock, and its contents are thrown away. Draws pass range checks first and
 * then add to the statistics.
 */
#include "kr_renderdummy.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_expvariabletable.h"
#include "kr_framestats.h"
#include "kr_mesh.h"
#include "kr_renderfactory.h"
#include "kf_file.h"
#include "kr_surface.h"
#include "kr_renderlock.h"
#include "kr_surfacefilev1.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"

#include <cstring>

namespace
{
  // Only the window handle comes from the caller; someOptions is not read, and size and colour
  // depth are fixed. The caller gets null when Create refuses, for instance because a renderer
  // exists already.
  KR_Render* locCreateDummy(const KR_RenderCreateOptions& someOptions, void* aWindowHandle)
  {
    KR_RenderSettings locSettings;
    locSettings.myWindowHandle = aWindowHandle;
    locSettings.myWidth = 800;
    locSettings.myHeight = 600;
    locSettings.myColorDepth = 32;
    if (!KR_RenderDummy::Create(locSettings))
      return nullptr;
    return KR_Render::GetInstance();
  }

  // Index bytes a non-static index buffer uploads for aPrimitiveCount
  // primitives of aDrawType.
  // The flag of render-target textures.
  const uint32_t locRenderTargetFlag = 0x100;

  // What a texture holds of this renderer: the bytes its levels would take.
  struct locTextureData
  {
    // Kept so that a release subtracts exactly what was added, even if the texture's allocated
    // size has changed in between.
    int64_t myBytes;
  };
}

// ---- Buffers -------------------------------------------------------------------------------------

KR_IndexBufferDummy::KR_IndexBufferDummy(KR_Render& aRender, int anIndexCount, int aUsage, int aFormat, int aPool)
  : KR_IndexBuffer(aRender, anIndexCount, aUsage, aFormat, aPool),
    myData(nullptr),
    myIsStaticBufferFlag((aUsage & KR_BUFFERUSAGE_DYNAMIC) == 0)
{
}

KR_IndexBufferDummy::~KR_IndexBufferDummy()
{
  // Non-null only if the buffer dies while still locked; deleting null does nothing.
  delete[] myData;
}

// The size is multiplied as int here, so the product must already be known to fit.
// CreateVertexBuffer checks that before it constructs a buffer.
KR_VertexBufferDummy::KR_VertexBufferDummy(KR_Render& aRender, int aVertexCount, int aVertexSize, int aFormat,
                                           int aUsage, int aPool)
  : KR_VertexBuffer(aRender, aVertexCount, aVertexSize, aFormat, aUsage, aPool),
    myData(nullptr),
    mySize(aVertexCount * aVertexSize),
    myIsStaticBufferFlag((aUsage & KR_BUFFERUSAGE_DYNAMIC) == 0)
{
}

KR_VertexBufferDummy::~KR_VertexBufferDummy()
{
  delete[] myData;
}

// ---- Shaders -------------------------------------------------------------------------------------

KR_DummyVShader::~KR_DummyVShader()
{
}

// The setup data is not read, so each variant is an empty object. It stays allocated until it is
// handed to ReleaseVariant.
KR_VertexShaderVariant* KR_DummyVShader::CreateVariant(const KR_VertexShaderSetupData& aSetup)
{
  return new KR_VertexShaderVariant();
}

void KR_DummyVShader::ReleaseVariant(KR_VertexShaderVariant* aVariant)
{
  delete aVariant;
}

// Draws one level of detail from the mesh's own device buffers, so that mesh draws go through the
// same checks and counters as direct draws. A mesh without buffers or levels is skipped silently,
// and aDistance has no influence.
void KR_DummyVShader::DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aMesh || !aMesh->myDeviceVertices || !aMesh->myDeviceIndices || aMesh->myNumLods == 0 ||
      !aMesh->myLods)
    return;
  const int locLast = int(aMesh->myNumLods) - 1;
  // The selector is clamped to the existing levels: with three levels, -1 gives level 0 and 5
  // gives level 2. The test for zero levels above keeps locLast from being -1 here.
  const KR_MeshLod& locLod = aMesh->myLods[aLodSelector < 0 ? 0 : (aLodSelector > locLast ? locLast : aLodSelector)];
  KR_VertexBufferList locList = {{aMesh->myDeviceVertices, nullptr, nullptr, nullptr}, 1};
  // The level's cache misses travel as the last argument and end up as the count of transformed
  // vertices; a value of 0 is replaced there by the vertex count.
  locRender->DrawIndexedVertexBufferRange(locList, aMesh->myDeviceIndices, int(aMesh->myMeshIndexType),
                                          int(locLod.myFirstVert), int(locLod.myNumVerts), int(locLod.myFirstIndex),
                                          KR_GetPrimitiveCount(int(aMesh->myMeshIndexType), int(locLod.myNumIndices), 0),
                                          locLod.myCacheMisses);
}

// ---- Creation ------------------------------------------------------------------------------------

void KR_RenderDummy::Register()
{
  KR_RenderFactory::RegisterBackEnd(RENDERTYPE_DEVICELESS, &locCreateDummy);
}

// Returns false if a renderer exists or Init fails. Failures while reloading older resources are
// only logged, and the result is still true.
bool KR_RenderDummy::Create(const KR_RenderSettings& someSettings)
{
  if (ourInstance)
  {
    KC_ERROR("TECHTEAM: A renderer exists already; the dummy renderer is not created");
    return false;
  }
  KR_RenderDummy* locRender = new KR_RenderDummy();
  // Set before Init runs, so that code reached from Init or from the reloads below already finds
  // this renderer in ourInstance.
  ourInstance = locRender;
  // Paired with the Destroy call at the end of the destructor.
  KR_ExpVariableTable::Create();
  if (!locRender->Init(someSettings))
  {
    KC_ERROR("TECHTEAM: The dummy renderer could not be initialised");
    Destroy();
    return false;
  }
  locRender->SetupAdapterList();
  // Meshes, textures and surfaces made before this renderer existed get
  // its data now. A resource that cannot be read again is reported and the
  // renderer stays usable.
  KR_RenderLock locLock;
  // Each kind of resource drops its old device data before it is loaded again, because that data
  // may stem from a time without this renderer.
  KR_Mesh::ReleaseAll();
  if (!KR_Mesh::ReloadAll())
    KC_ERROR("TECHTEAM: The dummy renderer could not prepare every mesh");
  KR_Texture::ReleaseAllDeviceData();
  if (!KR_Texture::ReloadAll())
    KC_ERROR("TECHTEAM: The dummy renderer could not load every texture again");
  if (!KR_Surface::ReloadAll())
    KC_ERROR("TECHTEAM: The dummy renderer could not read every surface again");
  return true;
}

// The type test comes first, and the cast then turns a missing instance or one of another class
// into null. Callers must therefore expect null.
KR_RenderDummy* KR_RenderDummy::Get()
{
  // Tests put renderers of their own in the device-less slot: only a real
  // device-less renderer is one.
  return ourRenderType == RENDERTYPE_DEVICELESS ? dynamic_cast<KR_RenderDummy*>(ourInstance) : nullptr;
}

KR_RenderDummy::KR_RenderDummy()
  : myTextureMemory(0),
    myCurrentSurface(nullptr),
    myCurrentAlpha(0),
    myLockedTexture(nullptr),
    myStageTextures{},
    myAppliedGroups(0),
    myDrawBeganScene(false),
    myNormalMeshShader(nullptr),
    myGetYShader(nullptr)
{
  // This is what Get compares, so the type has to be set for as long as the instance is in use.
  ourRenderType = RENDERTYPE_DEVICELESS;
  ResetStatistics();
}

KR_RenderDummy::~KR_RenderDummy()
{
  // The base releases its shader instances first, while the shader lives.
  ReleaseInternalResources();
  // Must come before the buffers are destroyed, because it ends in ReleaseBuffers, which still
  // walks through them. Virtual calls made from a destructor reach this class's versions, not
  // those of a derived class.
  Clean();
  DestroyIndexBuffer(myDynamicIndexBuffer);
  myDynamicIndexBuffer = nullptr;
  DestroyVertexBuffer(myDynamicVertexBuffer);
  myDynamicVertexBuffer = nullptr;
  // Takes the head of the list each time, so the loop relies on a deleted buffer removing itself
  // from the list. The same holds for the vertex buffers below.
  while (myFirstIndexBuffer)
    DestroyIndexBuffer(myFirstIndexBuffer);
  while (myFirstVertexBuffer)
    DestroyVertexBuffer(myFirstVertexBuffer);
  if (myNormalMeshShader)
    myNormalMeshShader->Release();
  if (myGetYShader)
    myGetYShader->Release();
  // Frees the pixels of a texture lock that was not ended; otherwise the pointer is null.
  delete[] static_cast<uint8_t*>(myLockedTexture);
  KR_ExpVariableTable::Destroy();
}

void KR_RenderDummy::ResetStatistics()
{
  myStatistics = KR_DrawStatistics{0, 0, 0, 0, 0, 0, 0};
}

void KR_RenderDummy::SetupAdapterList()
{
  // Emptied first so that a repeated call does not list the adapter twice. The single mode matches
  // the size and depth that locCreateDummy asks for.
  myAdapterList.RemoveAll();
  KR_AdapterInfo locAdapter;
  locAdapter.myDescription = "DUMMY";
  KR_DisplayDevice locDevice;
  locDevice.myName = "DUMMY";
  locDevice.myModes.Add(KR_DisplayMode{800, 600, 32});
  locAdapter.myDisplayDevices.Add(locDevice);
  myAdapterList.Add(locAdapter);
}

// Runs at Init and again after every Clean in Update and Resize. The two shaders are made only
// once, since Clean leaves these pointers set and the destructor gives them up.
void KR_RenderDummy::SetupDevice()
{
  if (!myNormalMeshShader)
    myNormalMeshShader = new KR_DummyVShader("NORMAL_MESH");
  if (!myGetYShader)
    myGetYShader = new KR_DummyVShader("SYLVAN_GETY");
  // BeginScene and EndScene assert this rounding mode, so it is set again with each setup.
  KC_Misc::SetFloatRoundingTruncate();
}

// The same with or without a full clean: nothing of a window to destroy.
void KR_RenderDummy::Clean()
{
  KR_RenderLock locLock;
  // The callbacks hear of the release first, while the resources they may refer to still have
  // their data.
  CallResourceCallbacks(false);
  // Goes back to the screen before texture data is released, so that myRenderTarget does not keep
  // pointing at a texture whose data is gone.
  SetRenderTarget(nullptr, true, 0);
  KR_Mesh::ReleaseAll();
  KR_VertexShader::ReleaseAll();
  KR_Texture::ReleaseAllDeviceData();
  KR_Surface::ReleaseAllRenderData();
  // Buffer objects survive a clean, and this call frees nothing. Their contents are asked for
  // again by RecreateBuffers.
  ReleaseBuffers();
}

// Counterpart of Clean. The steps run in table order and the first failure ends the chain, so
// later steps are not tried and their resources stay released.
bool KR_RenderDummy::ReloadChain()
{
  struct Step
  {
    const char* myName;
    // A plain function pointer is enough because the lambdas capture nothing; the renderer is
    // passed in for the steps that need it.
    bool (*myReload)(KR_RenderDummy& aRender);
  };
  // The order matters: resource callbacks come last, when shaders, buffers, textures, surfaces and
  // meshes are all back. myName only serves the error message.
  static const Step locSteps[] = {
    {"vertex shaders", [](KR_RenderDummy&) { return KR_VertexShader::RecreateAll(); }},
    {"buffers", [](KR_RenderDummy& aRender) { return aRender.RecreateBuffers(); }},
    {"textures", [](KR_RenderDummy&) { return KR_Texture::ReloadAll(); }},
    {"surfaces", [](KR_RenderDummy&) { return KR_Surface::ReloadAll(); }},
    {"meshes", [](KR_RenderDummy&) { return KR_Mesh::ReloadAll(); }},
    {"resource callbacks", [](KR_RenderDummy& aRender) { return aRender.CallResourceCallbacks(true); }},
  };
  for (const Step& locStep : locSteps)
  {
    if (!locStep.myReload(*this))
    {
      KC_ERROR("TECHTEAM: The dummy renderer could not reload its %s", locStep.myName);
      return false;
    }
  }
  return true;
}

// ---- Life cycle ----------------------------------------------------------------------------------

bool KR_RenderDummy::Init(const KR_RenderSettings& aSettings)
{
  // Stored first, since the base Init below is given the stored copy and not the caller's object.
  myRenderSettings = aSettings;
  SetupDevice();
  if (!KR_Render::Init(myRenderSettings))
    return false;
  // Room for 65536 indices and 524288 bytes of vertices. No such memory is allocated here, only
  // the buffer objects that carry these limits.
  return ReserveDynamicIndexBuffer(65536) && ReserveDynamicVertexBuffer(524288);
}

void KR_RenderDummy::Shutdown()
{
  Clean();
}

// aFlags is not read: every update is a full clean and reload, and false means that one of the
// reload steps failed.
bool KR_RenderDummy::Update(int aFlags)
{
  KR_RenderLock locLock;
  Clean();
  SetupDevice();
  return ReloadChain();
}

bool KR_RenderDummy::Resize(int aWidth, int aHeight, int anX, int aY)
{
  KR_RenderLock locLock;
  // An unchanged size only moves the window, which spares the clean and reload of all resources.
  if (aWidth == myRenderSettings.myWidth && aHeight == myRenderSettings.myHeight)
  {
    myRenderSettings.myWindowX = anX;
    myRenderSettings.myWindowY = aY;
    return true;
  }
  // The old resources go before the settings change, and setup and reload then work with the new
  // size. The new values stay in place even if the reload fails.
  Clean();
  myRenderSettings.myWindowX = anX;
  myRenderSettings.myWindowY = aY;
  myRenderSettings.myWidth = aWidth;
  myRenderSettings.myHeight = aHeight;
  SetupDevice();
  return ReloadChain();
}

// Frees nothing, as buffers have memory only while locked. It asserts instead that no buffer is
// still locked at the time of a clean.
void KR_RenderDummy::ReleaseBuffers()
{
  KR_IndexBufferDummy* locIndexBuffer = static_cast<KR_IndexBufferDummy*>(myDynamicIndexBuffer);
  KR_VertexBufferDummy* locVertexBuffer = static_cast<KR_VertexBufferDummy*>(myDynamicVertexBuffer);
  KC_ASSERT(!locIndexBuffer || !locIndexBuffer->myData);
  KC_ASSERT(!locVertexBuffer || !locVertexBuffer->myData);
  for (KR_IndexBuffer* locBuffer = myFirstIndexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
    KC_ASSERT(!static_cast<KR_IndexBufferDummy*>(locBuffer)->myData);
  for (KR_VertexBuffer* locBuffer = myFirstVertexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
    KC_ASSERT(!static_cast<KR_VertexBufferDummy*>(locBuffer)->myData);
}

// Asks the owner of each buffer to fill it again, index buffers before vertex buffers. A buffer
// without a callback is passed over and counts as success; the first callback that fails stops the
// rest.
bool KR_RenderDummy::RecreateBuffers()
{
  for (KR_IndexBuffer* locBuffer = myFirstIndexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
    if (locBuffer->myReloadCallback && !locBuffer->myReloadCallback(locBuffer, locBuffer->myReloadUserData))
      return false;
  for (KR_VertexBuffer* locBuffer = myFirstVertexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
    if (locBuffer->myReloadCallback && !locBuffer->myReloadCallback(locBuffer, locBuffer->myReloadUserData))
      return false;
  return true;
}

bool KR_RenderDummy::DumpScreenTemp(uint32_t* somePixels, bool aFlag)
{
  if (!somePixels)
    return false;
  // The caller must provide one 32-bit pixel for each point of the current size; at 800 by 600
  // that is 1920000 bytes. Widening each factor to size_t keeps the product from overflowing int.
  memset(somePixels, 0, size_t(myRenderSettings.myWidth) * size_t(myRenderSettings.myHeight) * 4);
  return true;
}

bool KR_RenderDummy::SaveScreenshot(const char* aFileName, bool aSkipFlag, bool aReadFlag)
{
  // Without the skip flag the base class does the work. With it no image is written: only the
  // folder is made, and success means that the folder could be made.
  if (!aSkipFlag)
    return KR_Render::SaveScreenshot(aFileName, aSkipFlag, aReadFlag);
  if (!aFileName || !KF_File::CreateDirectoryForFile(aFileName))
  {
    KC_ERROR("Failed to save screenshot %s. Reason: %s", aFileName ? aFileName : "(none)",
             "its folder could not be made");
    return false;
  }
  return true;
}

bool KR_RenderDummy::BeginDraw(bool aFlag)
{
  // Remembered even when false, so that EndDraw leaves alone a scene that somebody else began with
  // BeginScene.
  myDrawBeganScene = aFlag;
  if (aFlag)
    return BeginScene();
  return true;
}

// Ends the scene that BeginDraw began.
void KR_RenderDummy::EndDraw()
{
  if (myDrawBeganScene)
    EndScene();
  myDrawBeganScene = false;
}

bool KR_RenderDummy::BeginScene()
{
  // Asserted at both ends of a frame, so that code which changes the rounding mode in between
  // shows up in the same frame.
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
  // Two counts are kept: ResetStatistics clears this one but does not touch ourFrameCount.
  ++myStatistics.myFrames;
  ++ourFrameCount;
  return true;
}

void KR_RenderDummy::EndScene()
{
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
  // Nothing is presented; the frame still ends with the streaming step.
  KR_Texture::StreamingUpdate();
}

// ---- Textures and surfaces -----------------------------------------------------------------------

bool KR_RenderDummy::PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind)
{
  KR_RenderLock locLock;
  if (!aTexture)
    return false;
  // A texture prepared again replaces its earlier data.
  ReleaseTextureData(aTexture);
  // Widened to 64 bits before multiplying. The allocated size must be set by now, because the
  // memory count is derived from it alone; the level pointers and the format are not read.
  const int64_t locPixels = int64_t(aTexture->GetAllocatedWidth()) * aTexture->GetAllocatedHeight();
  // Four bytes for each pixel, and a third more for a chain of smaller levels, hence 16 / 3. For
  // 256 by 256 that is 262144 bytes with one level and 349525 with several.
  const int64_t locBytes = aLevelCount > 1 ? locPixels * 16 / 3 : locPixels * 4;
  aTexture->myRenderSpecificData = new locTextureData{locBytes};
  myTextureMemory += locBytes;
  return true;
}

void KR_RenderDummy::ReleaseTextureData(KR_Texture* aTexture)
{
  KR_RenderLock locLock;
  if (!aTexture)
    return;
  // Done before looking at the data, so even a texture that was not prepared leaves its stages. As
  // PrepareTexture comes through here too, preparing a bound texture unbinds it.
  for (KR_Texture*& locBound : myStageTextures)
  {
    if (locBound == aTexture)
      locBound = nullptr;
  }
  locTextureData* locData = static_cast<locTextureData*>(aTexture->myRenderSpecificData);
  // A second release ends here, which keeps the memory count from being lowered twice.
  if (!locData)
    return;
  myTextureMemory -= locData->myBytes;
  delete locData;
  aTexture->myRenderSpecificData = nullptr;
}

void KR_RenderDummy::SelectTexture(KR_Texture* aTexture, int aStage)
{
  KR_RenderLock locLock;
  KC_ASSERT(aStage >= 0 && aStage < NUM_TEXTURE_STAGES);
  // Tested again after the assert, so that a bad stage does not write outside the array where the
  // assert lets execution continue.
  if (aStage < 0 || aStage >= NUM_TEXTURE_STAGES)
    return;
  // Every bind counts as a use, so that a texture drawn each frame is not
  // streamed out while it stays bound.
  myStageTextures[aStage] = aTexture ? aTexture->GetTextureToBind() : nullptr;
}

// A stage out of range gives null, just like an empty one. The result is what GetTextureToBind
// chose at the bind, which need not be the texture passed to SelectTexture.
KR_Texture* KR_RenderDummy::GetStageTexture(int aStage) const
{
  return aStage >= 0 && aStage < NUM_TEXTURE_STAGES ? myStageTextures[aStage] : nullptr;
}

void KR_RenderDummy::UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels)
{
  KR_RenderLock locLock;
  if (!aTexture || !aTexture->myRenderSpecificData)
  {
    KC_ERROR("Texture %s has no data of the renderer to update", aTexture ? aTexture->GetName() : "(none)");
    return;
  }
  // The whole texture goes up as 32-bit texels, as a device would take it.
  ++myStatistics.myTextureUpdates;
  // aPixels is not read; the cost depends on the allocated size alone. A 256 by 128 texture adds
  // 131072 bytes, and myTextureMemory stays as it is.
  myStatistics.myUploadedBytes += int64_t(aTexture->GetAllocatedWidth()) * aTexture->GetAllocatedHeight() * 4;
}

// Copies only the groups whose bit is set in aMask; the others keep what an earlier call applied.
// A new field in KR_RenderStates has to be added to its group here, or myAppliedStates will not
// follow it.
void KR_RenderDummy::ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask)
{
  KR_RenderLock locLock;
  KR_RenderStates& locTo = myAppliedStates;
  if (aMask & KR_RenderStates::GROUP_CULL)
    locTo.myCullMode = someStates.myCullMode;
  if (aMask & KR_RenderStates::GROUP_DEPTH)
  {
    locTo.myDepthTest = someStates.myDepthTest;
    locTo.myDepthFunction = someStates.myDepthFunction;
    locTo.myDepthWrite = someStates.myDepthWrite;
    locTo.myDepthBias = someStates.myDepthBias;
    locTo.mySlopeScaledDepthBias = someStates.mySlopeScaledDepthBias;
  }
  if (aMask & KR_RenderStates::GROUP_STENCIL)
  {
    locTo.myStencilEnable = someStates.myStencilEnable;
    locTo.myTwoSidedStencil = someStates.myTwoSidedStencil;
    locTo.myStencilFunction = someStates.myStencilFunction;
    locTo.myStencilReference = someStates.myStencilReference;
    locTo.myStencilReadMask = someStates.myStencilReadMask;
    locTo.myStencilWriteMask = someStates.myStencilWriteMask;
    locTo.myStencilPass = someStates.myStencilPass;
    locTo.myStencilFail = someStates.myStencilFail;
    locTo.myStencilDepthFail = someStates.myStencilDepthFail;
    locTo.myCCWStencilFunction = someStates.myCCWStencilFunction;
    locTo.myCCWStencilPass = someStates.myCCWStencilPass;
    locTo.myCCWStencilFail = someStates.myCCWStencilFail;
    locTo.myCCWStencilDepthFail = someStates.myCCWStencilDepthFail;
  }
  if (aMask & KR_RenderStates::GROUP_COLORWRITE)
    locTo.myColorWriteMask = someStates.myColorWriteMask;
  if (aMask & KR_RenderStates::GROUP_SAMPLERS)
  {
    for (int i = 0; i < KR_RenderStates::NUM_SAMPLERS; ++i)
      locTo.mySamplerAddressing[i] = someStates.mySamplerAddressing[i];
    locTo.myFilterMethod = someStates.myFilterMethod;
    locTo.myMipLodBias = someStates.myMipLodBias;
  }
  if (aMask & KR_RenderStates::GROUP_BLEND)
  {
    locTo.myBlending = someStates.myBlending;
    locTo.mySourceBlend = someStates.mySourceBlend;
    locTo.myDestinationBlend = someStates.myDestinationBlend;
    locTo.myD3D10SourceBlend = someStates.myD3D10SourceBlend;
    locTo.myD3D10DestinationBlend = someStates.myD3D10DestinationBlend;
    locTo.myUseD3D10BlendFlag = someStates.myUseD3D10BlendFlag;
  }
  // Collects the groups applied so far and is not reset here. Bits of aMask that belong to none of
  // the six groups are dropped.
  myAppliedGroups |= aMask & (KR_RenderStates::GROUP_CULL | KR_RenderStates::GROUP_DEPTH |
                              KR_RenderStates::GROUP_STENCIL | KR_RenderStates::GROUP_COLORWRITE |
                              KR_RenderStates::GROUP_SAMPLERS | KR_RenderStates::GROUP_BLEND);
}

bool KR_RenderDummy::ReadDdsHeader(const uint8_t* someBytes, uint32_t aSize, int aQuality, uint32_t aTextureFlags,
                                   KR_DdsHeaderInfo& anInfo)
{
  // The 128 bytes are the four of the signature and the 124 of the header. Every offset read below
  // lies within them, so no further size test is needed.
  if (!someBytes || aSize < 128 || memcmp(someBytes, "DDS ", 4) != 0)
    return false;
  // Offsets count from behind the signature, so locWord(12) reads bytes 16 to 19. Putting the
  // value together byte by byte works for any alignment and byte order of the machine.
  auto locWord = [someBytes](int anOffset) {
    const uint8_t* p = someBytes + 4 + anOffset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  const uint32_t locFlags = locWord(4);
  const int locHeight = int(locWord(8));
  const int locWidth = int(locWord(12));
  const uint32_t locMipCount = locWord(24);
  const uint32_t locFormatFlags = locWord(76);
  const uint32_t locFourCC = locWord(80);
  const uint32_t locCaps = locWord(104);
  // Every bit of the mask has to be set, not just one of them.
  if ((locFlags & 0x1007) != 0x1007)
    return false;
  // Stays 0 for an uncompressed file; the four-character code counts only if the format flags
  // announce it.
  int locCode = 0;
  if (locFormatFlags & 0x4)
  {
    if (locFourCC == 0x31545844)  // "DXT1"
      locCode = 1;
    else if (locFourCC == 0x33545844)
      locCode = 3;
    else if (locFourCC == 0x35545844)
      locCode = 5;
    else
      return false;
  }
  else if (!(locFormatFlags & 0x80000) && !(locFormatFlags & 0x40))
    return false;
  const bool locMipmapped = (locFlags & 0x20000) != 0;
  // A file with mip levels must have all the bits of 0x401008 set, which include the 0x1000 asked
  // of a file without.
  if ((locCaps & (locMipmapped ? 0x401008u : 0x1000u)) != (locMipmapped ? 0x401008u : 0x1000u))
    return false;
  // Accepts powers of two from 4 upwards: 256 halves down to 4 and passes, while 12 goes to 6 and
  // 3 and fails. Header sizes too large for int turn negative and fail the first test.
  auto locHalvesToFour = [](int aValue) {
    if (aValue < 4)
      return false;
    while (aValue > 4 && (aValue & 1) == 0)
      aValue >>= 1;
    return aValue == 4;
  };
  if (!locHalvesToFour(locWidth) || !locHalvesToFour(locHeight))
    return false;
  // A mip count of 0 or of 32 and more is taken as a single level, which also bounds the loop
  // below.
  const int locLevels = locMipmapped ? int(locMipCount > 0 && locMipCount < 32 ? locMipCount : 1) : 1;
  // A texture with one of these flags keeps all its levels, whatever aQuality says.
  const bool locKeepAll = (aTextureFlags & (0x80 | 0x2400)) != 0;
  // The result is written only after every check has passed, so a refused header leaves anInfo
  // untouched.
  anInfo = KR_DdsHeaderInfo{locWidth, locHeight, locCode, 0, 0, 0};
  int locLevelWidth = locWidth, locLevelHeight = locHeight;
  for (int i = 0; i < locLevels; ++i)
  {
    // aQuality is the number of large levels to leave out, but the last level is always kept. A
    // 256 by 256 file with 9 levels and quality 2 skips 256 and 128, starts at 64 by 64 and loads
    // 7 levels.
    if (i >= aQuality || i == locLevels - 1 || locKeepAll)
    {
      // The first level kept gives the size that the texture will be allocated with.
      if (anInfo.myLoadedLevels == 0)
        anInfo.myWidth = locLevelWidth, anInfo.myHeight = locLevelHeight;
      ++anInfo.myLoadedLevels;
    }
    // Compressed formats store blocks of 4 by 4 pixels, so their sizes stop at 4: 8, 4, 4.
    // Uncompressed levels go down to 1.
    const int locMinimum = locCode != 0 ? 4 : 1;
    locLevelWidth = locLevelWidth / 2 < locMinimum ? locMinimum : locLevelWidth / 2;
    locLevelHeight = locLevelHeight / 2 < locMinimum ? locMinimum : locLevelHeight / 2;
  }
  return true;
}

bool KR_RenderDummy::LoadSpecialTexture(KR_Texture* aTexture, const char* aName)
{
  // Only the header is read: nothing is drawn, but the sizes count.
  if (!aTexture || !aName || (aTexture->GetFlags() & 0x8))
    return false;
  KC_String locPath;
  locPath.Format("%s.dds", aName);
  KF_File locFile;
  uint8_t locHeader[128];
  // The size is tested before the read, so a file shorter than a header is refused. Up to the end
  // of the header check a failure leaves the texture unchanged.
  if (!locFile.Open(locPath, KF_File::OPEN_READ) || locFile.GetSize() < sizeof(locHeader) ||
      !locFile.Read(locHeader, sizeof(locHeader)))
    return false;
  KR_DdsHeaderInfo locInfo;
  if (!ReadDdsHeader(locHeader, sizeof(locHeader), myRenderSettings.myTextureQuality, aTexture->GetFlags(), locInfo))
    return false;
  // Both sizes have to be set before PrepareTexture, which computes the memory count from the
  // allocated one.
  aTexture->SetSourceSize(locInfo.mySourceWidth, locInfo.mySourceHeight);
  aTexture->SetAllocatedSize(locInfo.myWidth, locInfo.myHeight);
  aTexture->MarkStreamedIfEligible();
  // Uncompressed and DXT1 files hold no alpha worth blending; DXT3 and DXT5
  // files do.
  switch (locInfo.myFormatCode)
  {
    case 0:
      aTexture->SetAlphaMode(0);
      break;
    case 1:
      // Only mode 1 is taken back to 0 for DXT1; any other mode set by the caller is kept.
      if (aTexture->GetAlphaMode() == 1)
        aTexture->SetAlphaMode(0);
      break;
    default:
      aTexture->SetAlphaMode(1);
      break;
  }
  // Null levels are fine here because PrepareTexture does not read them; the level count decides
  // whether the chain's extra third is counted.
  return PrepareTexture(aTexture, nullptr, locInfo.myLoadedLevels, locInfo.myFormatCode);
}

bool KR_RenderDummy::PrepareSurface(KR_Surface* aSurface)
{
  if (!aSurface)
    return false;
  KR_RenderLock locLock;
  return KR_SurfaceFileV1::Read(*aSurface);
}

void KR_RenderDummy::ReleaseSurface(KR_Surface* aSurface)
{
  KR_RenderLock locLock;
  if (!aSurface)
    return;
  // Runs before the passes are released, so that the renderer does not go on holding one of them
  // as its current technique.
  ForgetSurfaceTechnique(aSurface);
  KC_ASSERT(!aSurface->myNormalPass || !aSurface->myNormalPass->myRenderSpecificData);
  KC_ASSERT(!aSurface->myFadePass || !aSurface->myFadePass->myRenderSpecificData);
  ReleaseSurfacePass(aSurface->myNormalPass);
  // One pass object may serve as both normal and fade pass, and must then be released only once.
  if (aSurface->myFadePass != aSurface->myNormalPass)
    ReleaseSurfacePass(aSurface->myFadePass);
  for (int i = 0; i < aSurface->myCustomPasses.Count(); ++i)
    ReleaseSurfacePass(aSurface->myCustomPasses[i]);
}

bool KR_RenderDummy::PrepareSurfacePass(KR_SurfacePass* aPass)
{
  if (!aPass)
    return false;
  // A comparison that always passes cannot reject a pixel, so the alpha test is needed only for
  // the other functions.
  aPass->myAlphaTestFlag = aPass->myAlphaFunc != KR_COMPAREMODE_ALWAYS;
  return true;
}

void KR_RenderDummy::ReleaseSurfacePass(KR_SurfacePass* aPass)
{
  // Nothing was built for the pass.
}

void KR_RenderDummy::SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference,
                                int aPassIndex)
{
  myCurrentSurface = anInstance;
  // Alpha is the top byte of the colour: 0x80FFFFFF gives 128.
  myCurrentAlpha = int(aColor >> 24);
  // The pass the surface would draw with, as the device back ends choose it.
  myCurrentTechnique = nullptr;
  // Instance and technique are set together, and a null instance clears both.
  myCurrentTechniqueInstance = anInstance;
  if (const KR_Surface* locSurface = anInstance ? anInstance->mySurface : nullptr)
  {
    // A pass index of 0 or more from the caller wins over the instance's own custom pass; a
    // negative one leaves the choice to the instance.
    const int locCustom = aPassIndex >= 0 ? aPassIndex : anInstance->myCustomPass;
    // A custom index beyond the list gives no technique at all rather than the normal pass.
    // Without a custom pass the alpha decides: 128 takes the fade pass if there is one, 255 the
    // normal pass.
    if (locCustom >= 0)
      myCurrentTechnique =
        locCustom < locSurface->myCustomPasses.Count() ? locSurface->myCustomPasses[locCustom] : nullptr;
    else
      myCurrentTechnique =
        (aColor >> 24) < 255 && locSurface->myFadePass ? locSurface->myFadePass : locSurface->myNormalPass;
  }
}

bool KR_RenderDummy::SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex)
{
  // A missing instance or an index outside the extra passes changes nothing. On success only
  // surface and alpha are recorded; the technique stays as SetSurface left it.
  if (!anInstance || anIndex < 0 || anIndex >= GetNumExtraPasses())
    return false;
  myCurrentSurface = anInstance;
  myCurrentAlpha = int(aColor >> 24);
  return true;
}

void KR_RenderDummy::ForgetSurfaceInstance(const KR_SurfaceInstance* anInstance)
{
  // Instances are held by plain pointer, so this must be called before one is deleted. The base
  // gets the same call for the pointers it keeps itself.
  if (myCurrentSurface == anInstance)
    myCurrentSurface = nullptr;
  KR_Render::ForgetSurfaceInstance(anInstance);
}

// There is one texture lock for the whole renderer, so a second lock fails until UnlockTexture is
// called, even for another texture. The pixels handed out are uninitialised and do not show the
// texture's contents.
bool KR_RenderDummy::LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel)
{
  KC_ASSERT(!myLockedTexture);
  if (myLockedTexture || !aTexture || !somePixelsOut)
    return false;
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  // Sized for the full allocated size whatever aMipLevel says, so smaller levels fit too. 64 by 32
  // gives 8192 bytes and a pitch of 256; a size of 0 or less counts as 1.
  myLockedTexture = new uint8_t[size_t(locWidth > 0 ? locWidth : 1) * size_t(locHeight > 0 ? locHeight : 1) * 4];
  *somePixelsOut = myLockedTexture;
  // The pitch is the byte length of one row of 32-bit pixels.
  if (aPitchOut)
    *aPitchOut = (locWidth > 0 ? locWidth : 1) * 4;
  return true;
}

void KR_RenderDummy::UnlockTexture(KR_Texture* aTexture)
{
  KC_ASSERT(myLockedTexture);
  delete[] static_cast<uint8_t*>(myLockedTexture);
  // Null marks the lock as free again. What was written is discarded, and aTexture is not compared
  // with the texture that was locked.
  myLockedTexture = nullptr;
}

bool KR_RenderDummy::SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg)
{
  // Only textures made as render targets are accepted; null stands for the screen.
  if (aTarget && !(aTarget->GetFlags() & locRenderTargetFlag))
    return false;
  if (aTarget == myRenderTarget)
    return true;
  // Without a device there is no depth buffer to keep or switch: a target
  // set without its depth buffer is taken like any other. The screen's
  // with depth forgets a texture's depth target.
  if (!aTarget && aSetDepthBufferAlsoFlag)
    myDepthTarget = nullptr;
  myRenderTarget = aTarget;
  myRenderTargetValue = anArg;
  return true;
}

// ---- Buffers -------------------------------------------------------------------------------------

KR_IndexBuffer* KR_RenderDummy::CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool)
{
  // A count of 0 is allowed and gives a buffer that admits only empty locks. The buffer lives
  // until DestroyIndexBuffer or the renderer's destructor deletes it.
  if (anIndexCount < 0)
    return nullptr;
  return new KR_IndexBufferDummy(*this, anIndexCount, aUsage, aFormat, aPool);
}

KR_VertexBuffer* KR_RenderDummy::CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage,
                                                    int aPool)
{
  // Multiplied in 64 bits because the constructor stores the product as int: 100000 vertices of
  // 32000 bytes would be 3200000000 and are refused.
  if (aVertexCount < 0 || aVertexSize <= 0 || int64_t(aVertexCount) * aVertexSize > 0x7FFFFFFF)
    return nullptr;
  return new KR_VertexBufferDummy(*this, aVertexCount, aVertexSize, aFormat, aUsage, aPool);
}

void KR_RenderDummy::DestroyIndexBuffer(KR_IndexBuffer* aBuffer)
{
  if (!aBuffer)
    return;
  // A buffer has to be unlocked before it is destroyed, as the pointer handed out by the lock dies
  // with it.
  KC_ASSERT(!static_cast<KR_IndexBufferDummy*>(aBuffer)->myData);
  delete aBuffer;
}

void KR_RenderDummy::DestroyVertexBuffer(KR_VertexBuffer* aBuffer)
{
  if (!aBuffer)
    return;
  KC_ASSERT(!static_cast<KR_VertexBufferDummy*>(aBuffer)->myData);
  delete aBuffer;
}

bool KR_RenderDummy::LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount)
{
  KR_IndexBufferDummy* locBuffer = static_cast<KR_IndexBufferDummy*>(aBuffer);
  if (!locBuffer || !aPointerOut)
    return false;
  // -1 means everything from aStart on: 100 indices and a start of 40 give 60. A start of 101
  // would give -1, which the range test below rejects.
  if (aCount == -1)
    aCount = locBuffer->myIndexCount - aStart;
  // The sum is formed in 64 bits, so a large start and count cannot wrap round and pass.
  const bool locInRange = aStart >= 0 && aCount >= 0 && int64_t(aStart) + aCount <= locBuffer->myIndexCount;
  KC_ASSERT(locInRange && "aStartIndex + aNumIndices <= (int) anIndexBuffer->myLength");
  KC_ASSERT(!locBuffer->myData);
  // myData also serves as the lock flag, so a buffer that is already locked is refused instead of
  // losing its memory.
  if (!locInRange || locBuffer->myData)
    return false;
  // Two bytes for each index, and one more so that an empty lock still asks for some memory: 60
  // indices take 121 bytes. The memory covers only the locked range, so its first entry stands for
  // index aStart.
  locBuffer->myData = new uint8_t[size_t(aCount) * 2 + 1];
  *aPointerOut = locBuffer->myData;
  return true;
}

void KR_RenderDummy::UnlockIndexBuffer(KR_IndexBuffer* aBuffer)
{
  // Dynamic buffers are locked and unlocked every frame by the particle
  // drawing, so the lock ends here whatever the buffer's kind.
  KR_IndexBufferDummy* locBuffer = static_cast<KR_IndexBufferDummy*>(aBuffer);
  KC_ASSERT(locBuffer && locBuffer->myData);
  if (!locBuffer)
    return;
  // What the caller wrote is dropped; uploads are counted at the draw, not here.
  delete[] locBuffer->myData;
  locBuffer->myData = nullptr;
}

// Follows the same rules as LockIndexBuffer, but in whole vertices. aFlags is not read.
bool KR_RenderDummy::LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                                      uint32_t aFlags)
{
  KR_VertexBufferDummy* locBuffer = static_cast<KR_VertexBufferDummy*>(aBuffer);
  if (!locBuffer || !aPointerOut)
    return false;
  const int locCapacity = locBuffer->GetCapacity();
  if (aCount == -1)
    aCount = locCapacity - aStart;
  const bool locInRange = aStart >= 0 && aCount >= 0 && int64_t(aStart) + aCount <= locCapacity;
  KC_ASSERT(locInRange && "aStartVertex + aNumVertices <= (int) (aVertexBuffer->mySize / aVertexBuffer->myVertexSize)");
  KC_ASSERT(!locBuffer->myData);
  if (!locInRange || locBuffer->myData)
    return false;
  // Ten vertices of 32 bytes take 321 bytes. The pointer returned stands for vertex aStart, not
  // for the start of the buffer.
  locBuffer->myData = new uint8_t[size_t(aCount) * size_t(locBuffer->myVertexSize) + 1];
  *aPointerOut = locBuffer->myData;
  return true;
}

void KR_RenderDummy::UnlockVertexBuffer(KR_VertexBuffer* aBuffer)
{
  KR_VertexBufferDummy* locBuffer = static_cast<KR_VertexBufferDummy*>(aBuffer);
  KC_ASSERT(locBuffer && locBuffer->myData);
  if (!locBuffer)
    return;
  delete[] locBuffer->myData;
  locBuffer->myData = nullptr;
}

// Checks that the vertices would fit and reports where they start, but does not read them. Only
// dynamic buffers are accepted, and the bytes are counted later by CountDraw.
bool KR_RenderDummy::FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                                      int* aStartVertexOut)
{
  KR_VertexBufferDummy* locBuffer = static_cast<KR_VertexBufferDummy*>(aBuffer);
  if (!locBuffer)
    return false;
  KC_ASSERT(!locBuffer->myIsStaticBufferFlag);
  const bool locFits = aVertexCount >= 0 && aVertexCount <= locBuffer->GetCapacity();
  KC_ASSERT(locFits && "aNumVertices <= aVertexBuffer->mySize / aVertexBuffer->myVertexSize");
  if (locBuffer->myIsStaticBufferFlag || !locFits)
    return false;
  // A fill replaces the whole contents, so it also ends a lock that is still open. For the same
  // reason the data starts at vertex 0 each time.
  delete[] locBuffer->myData;
  locBuffer->myData = nullptr;
  if (aStartVertexOut)
    *aStartVertexOut = 0;
  return true;
}

// The index buffer is checked and its lock ended first, and this stays so even if the vertex part
// then fails. Neither indices nor vertices are read.
bool KR_RenderDummy::FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                              const void* someVertices, int aVertexCount,
                                              const uint16_t* someIndices, int anIndexCount, int* aStartVertexOut)
{
  KR_IndexBufferDummy* locIndexBuffer = static_cast<KR_IndexBufferDummy*>(anIndexBuffer);
  if (!locIndexBuffer)
    return false;
  KC_ASSERT(!locIndexBuffer->myIsStaticBufferFlag);
  const bool locFits = anIndexCount >= 0 && anIndexCount <= locIndexBuffer->myIndexCount;
  KC_ASSERT(locFits && "aNumIndices <= anIndexBuffer->myLength");
  if (locIndexBuffer->myIsStaticBufferFlag || !locFits)
    return false;
  delete[] locIndexBuffer->myData;
  locIndexBuffer->myData = nullptr;
  return FillVertexBuffer(aVertexBuffer, someVertices, aVertexCount, aStartVertexOut);
}

bool KR_RenderDummy::ReserveDynamicIndexBuffer(int anIndexCount)
{
  if (anIndexCount < 0)
    return false;
  KR_IndexBufferDummy* locBuffer = static_cast<KR_IndexBufferDummy*>(myDynamicIndexBuffer);
  if (locBuffer)
  {
    KC_ASSERT(!locBuffer->myData);
    // Growing only raises the limit, as there is no memory to move while the buffer is unlocked.
    // From 65536, a request for 70000 raises it and one for 1000 leaves it; it does not shrink.
    if (locBuffer->myIndexCount < anIndexCount)
      locBuffer->myIndexCount = anIndexCount;
    return true;
  }
  myDynamicIndexBuffer = CreateIndexBuffer(anIndexCount, KR_BUFFERUSAGE_DYNAMIC, 0, 0);
  return myDynamicIndexBuffer != nullptr;
}

bool KR_RenderDummy::ReserveDynamicVertexBuffer(int aByteSize)
{
  if (aByteSize < 0)
    return false;
  KR_VertexBufferDummy* locBuffer = static_cast<KR_VertexBufferDummy*>(myDynamicVertexBuffer);
  if (locBuffer)
  {
    KC_ASSERT(!locBuffer->myData);
    if (locBuffer->mySize < aByteSize)
    {
      // The buffer is measured in vertices of one byte, so that count and size are the same
      // number. The three fields must change together, or range checks and lock sizes would
      // disagree.
      locBuffer->mySize = aByteSize;
      locBuffer->myVertexCount = aByteSize;
      locBuffer->myVertexSize = 1;
    }
    return true;
  }
  myDynamicVertexBuffer = CreateVertexBuffer(aByteSize, 1, 0, KR_BUFFERUSAGE_DYNAMIC, 0);
  return myDynamicVertexBuffer != nullptr;
}

// ---- Draws ---------------------------------------------------------------------------------------

bool KR_RenderDummy::CheckVertexRange(const KR_VertexBufferList& someBuffers, int aStartVertex, int aVertexCount)
{
  // The stream count is tested before the loop, which keeps it from reading beyond the list's
  // array.
  bool locValid = someBuffers.myCount >= 0 && someBuffers.myCount <= KR_VertexBufferList::MAX_STREAMS &&
                  aStartVertex >= 0 && aVertexCount >= 0;
  for (int i = 0; locValid && i < someBuffers.myCount; ++i)
  {
    KR_VertexBufferDummy* locBuffer = static_cast<KR_VertexBufferDummy*>(someBuffers.myBuffers[i]);
    if (!locBuffer)
    {
      locValid = false;
      break;
    }
    // A draw ends any lock of its buffers.
    delete[] locBuffer->myData;
    // Ended even when the draw is refused afterwards, so pointers from a lock must not be used
    // after a draw call.
    locBuffer->myData = nullptr;
    // The range has to fit every stream: start 90 with 20 vertices needs 110 and fails if one
    // buffer holds only 100.
    if (int64_t(aStartVertex) + aVertexCount > locBuffer->GetCapacity())
      locValid = false;
  }
  KC_ASSERT(locValid && "aStartVertex + aNumVerts <= aVertexBufferList[i]->mySize / aVertexBufferList[i]->myVertexSize");
  return locValid;
}

bool KR_RenderDummy::CheckIndexRange(KR_IndexBuffer* anIndexBuffer, int aDrawType, int aStartIndex,
                                     int aPrimitiveCount)
{
  KR_IndexBufferDummy* locBuffer = static_cast<KR_IndexBufferDummy*>(anIndexBuffer);
  if (locBuffer)
  {
    // As with vertex buffers, the lock ends before the draw is judged.
    delete[] locBuffer->myData;
    locBuffer->myData = nullptr;
  }
  const bool locTypeValid = aDrawType >= 0 && aDrawType < KR_DRAWTYPES_LINESTRIP;
  KC_ASSERT(locTypeValid && "aType < KR_DRAWTYPES_LINESTRIP");
  const int64_t locIndices = KR_GetIndexCount(aDrawType, aPrimitiveCount);
  // A missing index buffer makes the draw invalid. The primitives are first turned into indices,
  // and start plus indices must stay within the buffer: 30 indices from 80 on do not fit into 100.
  const bool locInRange = locBuffer && aStartIndex >= 0 && aPrimitiveCount >= 0 && locIndices >= 0 &&
                          aStartIndex + locIndices <= locBuffer->myIndexCount;
  KC_ASSERT(locInRange && "aStartIndex + indices of aNumPrimitives <= (int) anIndexBuffer->myLength");
  return locTypeValid && locInRange;
}

// Expects arguments that have passed the range checks: the stream buffers are used here without a
// null test.
void KR_RenderDummy::CountDraw(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                               int aVertexCount, int aPrimitiveCount, int aTransformed)
{
  for (int i = 0; i < someBuffers.myCount; ++i)
  {
    KR_VertexBufferDummy* locBuffer = static_cast<KR_VertexBufferDummy*>(someBuffers.myBuffers[i]);
    // Only dynamic buffers count as uploaded, since their contents would go to the device again
    // for the draw. 100 vertices of 32 bytes add 3200 bytes for each such stream.
    if (!locBuffer->myIsStaticBufferFlag)
      myStatistics.myUploadedBytes += int64_t(locBuffer->myVertexSize) * aVertexCount;
  }
  if (anIndexBuffer && !static_cast<KR_IndexBufferDummy*>(anIndexBuffer)->myIsStaticBufferFlag)
    myStatistics.myUploadedBytes += KR_FrameStats::IndexBytes(aDrawType, aPrimitiveCount);
  // The draw is reported twice: to the shared frame statistics here and to this renderer's own
  // counters below, which run on until ResetStatistics.
  KR_FrameStats::CountDraw<KR_VertexBufferDummy>(someBuffers, static_cast<KR_IndexBufferDummy*>(anIndexBuffer),
                                                 aDrawType, aVertexCount, aPrimitiveCount, aTransformed);
  ++myStatistics.myDrawCalls;
  myStatistics.myPrimitives += aPrimitiveCount;
  myStatistics.myVertices += aVertexCount;
  myStatistics.myTransformedVertices += aTransformed;
}

void KR_RenderDummy::DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount)
{
  if (!CheckVertexRange(someBuffers, 0, aVertexCount))
    return;
  const int locPrimitives = KR_GetPrimitiveCount(aDrawType, aVertexCount, 0);
  // A negative primitive count is taken as 0, yet the draw call and its vertices still count.
  // Without indices each vertex is transformed once, so the vertex count is passed again.
  CountDraw(someBuffers, nullptr, aDrawType, aVertexCount, locPrimitives > 0 ? locPrimitives : 0, aVertexCount);
}

void KR_RenderDummy::DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                             int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg)
{
  DrawIndexedVertexBufferRange(someBuffers, anIndexBuffer, aDrawType, 0, aVertexCount, 0, aPrimitiveCount, anArg);
}

void KR_RenderDummy::DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers,
                                                  KR_IndexBuffer* anIndexBuffer, int aDrawType, int aStartVertex,
                                                  int aVertexCount, int aStartIndex, int aPrimitiveCount, int anArg)
{
  // Both checks are run before either result is looked at. Joined by a short-circuiting test, a
  // bad vertex range would leave the index buffer locked.
  const bool locVerticesValid = CheckVertexRange(someBuffers, aStartVertex, aVertexCount);
  const bool locIndicesValid = CheckIndexRange(anIndexBuffer, aDrawType, aStartIndex, aPrimitiveCount);
  if (!locVerticesValid || !locIndicesValid)
    return;
  // A non-zero anArg is the number of vertices the device would transform, such as the cache
  // misses given by DrawMesh; 0 falls back to the vertex count.
  CountDraw(someBuffers, anIndexBuffer, aDrawType, aVertexCount, aPrimitiveCount, anArg != 0 ? anArg : aVertexCount);
}

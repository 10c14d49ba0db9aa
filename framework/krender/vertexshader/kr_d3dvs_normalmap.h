// The normal-map shader object ("NORMAL_MAP") without its device: the
// configurations meshes share behind counted handles, their release and
// rebuild around a device loss, and the per-draw constants handed to the
// device. The Direct3D back ends plug in through KR_D3DVS_NMBackEnd, which
// compiles a configuration's variants, binds a variant and uploads registers.
#pragma once

#include "kr_d3dvs_nmconfig.h"
#include "kr_d3dvs_nmconstants.h"
#include "kr_vertexshader.h"

#include "kc_growingarray.h"

#include <cstdint>

// One configuration: the set-up copy, its variants and the back end's layout.
struct KR_D3DVS_NMConfiguration
{
  KR_D3DVSNMConfigData myConfig;
  KR_D3DVS_NM_Variants myVariants;
  void* myVertexDeclaration = nullptr;
  // What meshes keep; myRenderSpecificData names the handle.
  KR_VertexShaderVariant myVariantObject;
};

struct KR_D3DVS_NMHandle
{
  int myRefCount;
  uint32_t mySerial;
  int myId;
  KR_D3DVS_NMConfiguration* myConfiguration;
};

// What a Direct3D back end does for the shader object.
class KR_D3DVS_NMBackEnd
{
public:
  virtual ~KR_D3DVS_NMBackEnd() = default;
  // Makes the layout and every variant's shader object (the variant records
  // are laid out already); false leaves nothing made.
  virtual bool CreateVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration) = 0;
  virtual void ReleaseVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration) = 0;
  // Binds the variant's shader object (the back end skips a repeat).
  virtual void SetShaderObject(const KR_D3DVS_NM_ShaderVariant& aVariant) = 0;
  // Sends aCount registers from aFirst.
  virtual void SetVertexShaderConstants(int aFirst, const float* someRegisters, int aCount) = 0;
};

class KR_D3DVS_Normalmap
{
public:
  explicit KR_D3DVS_Normalmap(KR_D3DVS_NMBackEnd& aBackEnd) : myBackEnd(aBackEnd) {}
  ~KR_D3DVS_Normalmap();

  KR_D3DVS_Normalmap(const KR_D3DVS_Normalmap&) = delete;
  KR_D3DVS_Normalmap& operator=(const KR_D3DVS_Normalmap&) = delete;

  // The handle of an equal configuration with one more reference, or a new
  // one made and compiled; null (list unchanged) when it cannot be made.
  KR_D3DVS_NMHandle* GetCompiledShader(const KR_D3DVSNMConfigData& aSetup);
  void ReleaseCompiledShader(KR_D3DVS_NMHandle* aHandle);

  // Device loss and restore: every configuration's shaders released, then
  // made again in list order (false at the first failure).
  void ReleaseDeviceObjects();
  bool ReloadDeviceObjects();

  // Makes the configuration current (another shader was active in between:
  // the caches are forgotten and c0 is sent again).
  void Activate(KR_D3DVS_NMHandle* aHandle, bool anotherShaderWasActive);
  // Binds the draw's variant and sends its registers; false when the draw
  // cannot use this shader (no variant, too many bones).
  bool SetConstants(const KR_D3DVSNMDrawInputs& anInputs, int aMaxConstants);

  int Count() const { return myHandles.Count(); }
  KR_D3DVS_NMHandle* Get(int anIndex) const { return myHandles[anIndex]; }
  const KR_D3DVS_NMConfiguration* GetCurrent() const { return myCurrent; }

private:
  KR_D3DVS_NMBackEnd& myBackEnd;
  KC_GrowingArray<KR_D3DVS_NMHandle*> myHandles{16, 16};
  KR_D3DVS_NMConfiguration* myCurrent = nullptr;
  bool myLastFogFlag = false;
  KR_D3DVS_NMConstantTable myConstants;
};

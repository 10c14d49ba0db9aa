// The sound engine's final mix for other code: one instance registers as a
// post-mix pipeline filter of the mixer and, while started, hands every
// mixed buffer (16-bit stereo frames) to ProcessMixedBuffer on the mixer's
// thread. The cinematic recorder derives from it; it needs the Miles engine.
#pragma once

#include <cstdint>

#include "kc_string.h"
#include "kt_mutex.h"

struct SND_Driver;

class KS2_PostmixProcess
{
public:
  // Registers the provider and reads the driver's output format. At most one instance.
  KS2_PostmixProcess();
  virtual ~KS2_PostmixProcess();
  KS2_PostmixProcess(const KS2_PostmixProcess&) = delete;
  KS2_PostmixProcess& operator=(const KS2_PostmixProcess&) = delete;

  // Called with the mixer's build buffer and its length in 4-byte frames, on
  // the mixer's thread with the instance's mutex held: must not block.
  virtual void ProcessMixedBuffer(int16_t* aBuffer, uint32_t aFrameCount) = 0;

  // Installs the filter on the engine's driver; false (logged) when it cannot.
  bool Start();
  void Stop();
  bool IsStarted();
  int GetOutputRate() const { return myOutputRate; }
  int GetOutputBits() const { return myOutputBits; }
  int GetOutputChannels() const { return myOutputChannels; }

  // The filter's entries as the mixer calls them.
  static int ProviderProperty(void* aContext, const char* aName, void* aValueOut);
  static int FilterStartup(void* aContext);
  static int FilterShutdown(void* aContext);
  static const char* FilterError(void* aContext);
  static void* FilterOpenDriver(void* aContext, SND_Driver* aDriver, int16_t* aBuildBuffer, uint32_t aBuildBytes);
  static void FilterCloseDriver(void* aState);
  static void FilterPremixProcess(void* aState);
  static void FilterPostmixProcess(void* aState, int16_t* aBuffer, uint32_t aBytes);

  static KS2_PostmixProcess* ourInstance;
  enum { PROCESSOR_STAGE = 3 };

private:
  struct DriverState
  {
    SND_Driver* myDriver;
    int16_t* myBuildBuffer;
    uint32_t myBuildBufferSize;
    KS2_PostmixProcess* myInstance;
  };

  KT_Mutex myMutex;
  uint32_t myProvider;
  DriverState* myDriverState;
  bool myFilterFlag;
  bool myStartedFlag;
  KC_Str<char, 0> myErrorText;
  int myOutputRate;
  int myOutputBits;
  int myOutputChannels;
  bool myIsOpen;
};

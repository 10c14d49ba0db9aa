/*
 * Wraps a Speex state, its bit buffer and its frame size in one heap object for each direction.
 * Creation picks the mode and asks the library for the frame size, so the size getters only read a
 * field. The codec state carries over from frame to frame while the bit buffer is refilled for
 * each, so one object serves one voice stream, with its frames in order.
 */
#include "spx_codec.h"

#include <fenv.h>
#include <speex/speex.h>

struct SPX_Encoder
{
  SpeexBits myBits;
  void* myState;
  int myFrameSize;
};

struct SPX_Decoder
{
  SpeexBits myBits;
  void* myState;
  int myFrameSize;
};

namespace
{
// Holds the floating-point environment with every exception masked.
class MaskedExceptions
{
public:
  // Saves the caller's environment and clears the exception flags; the destructor puts everything
  // back, so flags raised inside Speex never reach the caller.
  MaskedExceptions() { feholdexcept(&myEnvironment); }
  ~MaskedExceptions() { fesetenv(&myEnvironment); }

private:
  fenv_t myEnvironment;
};
}

SPX_Encoder* SPX_CreateEncoder(bool aWidebandFlag, int aQuality)
{
  MaskedExceptions locMask;
  void* locState = speex_encoder_init(aWidebandFlag ? &speex_wb_mode : &speex_nb_mode);
  if (!locState)
    return nullptr;
  SPX_Encoder* locEncoder = new SPX_Encoder;
  locEncoder->myState = locState;
  speex_bits_init(&locEncoder->myBits);
  speex_encoder_ctl(locState, SPEEX_SET_QUALITY, &aQuality);
  locEncoder->myFrameSize = 0;
  // The mode fixes this: 160 samples for narrowband, 320 for wideband, both 20 ms.
  speex_encoder_ctl(locState, SPEEX_GET_FRAME_SIZE, &locEncoder->myFrameSize);
  return locEncoder;
}

void SPX_DestroyEncoder(SPX_Encoder* anEncoder)
{
  if (!anEncoder)
    return;
  speex_bits_destroy(&anEncoder->myBits);
  speex_encoder_destroy(anEncoder->myState);
  delete anEncoder;
}

int SPX_GetEncoderFrameSize(SPX_Encoder* anEncoder) { return anEncoder->myFrameSize; }

int SPX_EncodeFrame(SPX_Encoder* anEncoder, float* aFrame, uint8_t* anOut, int aMaxBytes)
{
  MaskedExceptions locMask;
  speex_bits_reset(&anEncoder->myBits);
  // Speex may overwrite aFrame while encoding, so the caller must not reuse its samples
  // afterwards.
  speex_encode(anEncoder->myState, aFrame, &anEncoder->myBits);
  return speex_bits_write(&anEncoder->myBits, (char*)anOut, aMaxBytes);
}

SPX_Decoder* SPX_CreateDecoder(bool aWidebandFlag, bool anEnhancementFlag)
{
  MaskedExceptions locMask;
  void* locState = speex_decoder_init(aWidebandFlag ? &speex_wb_mode : &speex_nb_mode);
  if (!locState)
    return nullptr;
  SPX_Decoder* locDecoder = new SPX_Decoder;
  locDecoder->myState = locState;
  speex_bits_init(&locDecoder->myBits);
  locDecoder->myFrameSize = 0;
  speex_decoder_ctl(locState, SPEEX_GET_FRAME_SIZE, &locDecoder->myFrameSize);
  int locEnhancement = anEnhancementFlag ? 1 : 0;
  speex_decoder_ctl(locState, SPEEX_SET_ENH, &locEnhancement);
  return locDecoder;
}

void SPX_DestroyDecoder(SPX_Decoder* aDecoder)
{
  if (!aDecoder)
    return;
  speex_bits_destroy(&aDecoder->myBits);
  speex_decoder_destroy(aDecoder->myState);
  delete aDecoder;
}

int SPX_GetDecoderFrameSize(SPX_Decoder* aDecoder) { return aDecoder->myFrameSize; }

int SPX_DecodeFrame(SPX_Decoder* aDecoder, const uint8_t* someBits, int aLength, float* aFrameOut)
{
  MaskedExceptions locMask;
  // Replaces whatever the previous packet left in the buffer.
  speex_bits_read_from(&aDecoder->myBits, (const char*)someBits, aLength);
  return speex_decode(aDecoder->myState, &aDecoder->myBits, aFrameOut);
}

// Voice compression over Debian's libspeex: an encoder and a decoder state of
// one mode (narrowband 8 kHz or wideband 16 kHz) working on float frames.
// Every call runs with the floating-point exceptions masked and restores the
// caller's environment afterwards; the framing on the wire is the caller's.
#pragma once

#include <cstdint>

struct SPX_Encoder;
struct SPX_Decoder;

// Null when the library cannot make the state. aQuality is Speex's own 0 to 10.
SPX_Encoder* SPX_CreateEncoder(bool aWidebandFlag, int aQuality);
void SPX_DestroyEncoder(SPX_Encoder* anEncoder);
int SPX_GetEncoderFrameSize(SPX_Encoder* anEncoder);
// Encodes one frame (frame size samples, 16-bit range floats) into at most
// aMaxBytes; the bytes written (0 or less: nothing usable).
int SPX_EncodeFrame(SPX_Encoder* anEncoder, float* aFrame, uint8_t* anOut, int aMaxBytes);

SPX_Decoder* SPX_CreateDecoder(bool aWidebandFlag, bool anEnhancementFlag);
void SPX_DestroyDecoder(SPX_Decoder* aDecoder);
int SPX_GetDecoderFrameSize(SPX_Decoder* aDecoder);
// Decodes one frame's bits into frame size floats; 0 on success, -1 at the end
// of the stream, -2 for a corrupt stream.
int SPX_DecodeFrame(SPX_Decoder* aDecoder, const uint8_t* someBits, int aLength, float* aFrameOut);

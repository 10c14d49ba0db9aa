// Direct3D 9 index and vertex buffers: static buffers written once through
// the lock slots, dynamic buffers filled many times a frame as rings (append
// without overwrite, one discard per wrap); the draw slots and the mesh
// optimisers.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "gpu9_mesh.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kr_error.h"
#include "kr_framestats.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"

#include <algorithm>
#include <cstring>

namespace
{
  // Reports a failed vertex-buffer setup and a failed lock of either buffer kind. The recorded
  // line is the one in this helper, whoever called it, so the KC_ERROR text beside most calls is
  // what tells the callers apart.
  void locSetError17()
  {
    KR_Error::SetKRenderError2(KR_Error::VERTEX_BUFFER_FAILED, "kr_renderd3d9", __LINE__);
  }

  // Number of indices a draw of this type reads, or -1 for an unknown type, which the indexed
  // draws treat as not fitting. Ten triangles take 30 indices as a list but 12 as a strip or fan;
  // ten lines take 20 as a list and 11 as a strip. The 64-bit result keeps the multiplication from
  // overflowing before it is compared with the buffer length.
  int64_t locIndicesUsed(int aDrawType, int aPrimitiveCount)
  {
    switch (aDrawType)
    {
      case KR_DRAWTYPES_TRIANGLELIST: return int64_t(aPrimitiveCount) * 3;
      case KR_DRAWTYPES_TRIANGLESTRIP:
      case KR_DRAWTYPES_TRIANGLEFAN: return int64_t(aPrimitiveCount) + 2;
      case KR_DRAWTYPES_LINELIST: return int64_t(aPrimitiveCount) * 2;
      case KR_DRAWTYPES_LINESTRIP: return int64_t(aPrimitiveCount) + 1;
      default: return -1;
    }
  }

  // Direct3D 9 primitive types: 2 line list, 3 line strip, 4 triangle
  // list, 5 strip, 6 fan.
  int locPrimitiveType(int aDrawType)
  {
    switch (aDrawType)
    {
      case KR_DRAWTYPES_LINELIST: return 2;
      case KR_DRAWTYPES_LINESTRIP: return 3;
      case KR_DRAWTYPES_TRIANGLESTRIP: return 5;
      case KR_DRAWTYPES_TRIANGLEFAN: return 6;
      // Triangle lists land here along with unknown types; the draw methods turn unknown types
      // away before they ask for this number.
      default: return 4;
    }
  }
}

// ---- Buffer objects ------------------------------------------------------------------------------

D3D9IndexBuffer::D3D9IndexBuffer(KR_Render& aRender, int anIndexCount, bool aStaticFlag)
  : KR_IndexBuffer(aRender, anIndexCount, aStaticFlag ? 0 : KR_BUFFERUSAGE_DYNAMIC, 0, 0),
    myBuffer(nullptr),
    myIsStaticBufferFlag(aStaticFlag),
    myIBLockedFlag(false),
    myIBIndex(0),
    myMaxIndexUsed(0),
    myRequestedSize(0)
{
}

D3D9IndexBuffer::~D3D9IndexBuffer()
{
  Release();
}

// Can be called repeatedly: without a device buffer it returns at once, so the byte total is
// reduced once for each successful Setup. This also lets the destructor run after a failed Setup
// without touching the total.
void D3D9IndexBuffer::Release()
{
  if (!myBuffer)
    return;
  // A fill leaves its lock open until a draw, so the buffer may still be locked here; the lock is
  // closed while the device buffer still exists.
  if (myIBLockedFlag)
    Gpu9_UnlockBuffer(myBuffer);
  myIBLockedFlag = false;
  KR_RenderD3D::UntrackResource(myBuffer);
  Gpu9_ReleaseBuffer(myBuffer);
  myBuffer = nullptr;
  // Indices are 16-bit, hence two bytes each; this must mirror the amount Setup adds.
  KR_RenderD3D9::ourIndexBufferBytes -= int64_t(myIndexCount) * 2;
}

// Makes the device buffer and starts the ring at position 0. A buffer that already has one must be
// released first, because the creation overwrites myBuffer and the byte total grows again.
bool D3D9IndexBuffer::Setup()
{
  KR_RenderLock locLock;
  KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
  // Starting from a failure code sends a missing renderer or an empty buffer down the same error
  // path as a refused creation.
  Gpu9Result locResult = GPU9_INVALIDCALL;
  if (locRender && myIndexCount > 0)
  {
    locResult = Gpu9_CreateBuffer(locRender->GetDevice(), uint32_t(myIndexCount) * 2, true, !myIsStaticBufferFlag,
                                  &myBuffer);
    // Running out of video memory gets one more attempt; other failures are reported straight
    // away.
    if (locResult == GPU9_OUTOFVIDEOMEMORY)
      locResult = Gpu9_CreateBuffer(locRender->GetDevice(), uint32_t(myIndexCount) * 2, true,
                                    !myIsStaticBufferFlag, &myBuffer);
  }
  if (locResult != GPU9_OK)
  {
    KC_ERROR("CreateIndexBuffer failed with error: %d", int(locResult));
    KR_Error::SetKRenderError2(KR_Error::INDEX_BUFFER_FAILED, "kr_renderd3d9", __LINE__);
    return false;
  }
  KR_RenderD3D::TrackResource(myBuffer, "D3DIndexBuffer::Setup", __FILE__, __LINE__);
  KR_RenderD3D9::ourIndexBufferBytes += int64_t(myIndexCount) * 2;
  myIBIndex = 0;
  myMaxIndexUsed = 0;
  myRequestedSize = 0;
  return true;
}

D3D9VertexBuffer::D3D9VertexBuffer(KR_Render& aRender, int aByteSize, int aVertexSize, bool aStaticFlag)
  : KR_VertexBuffer(aRender, aVertexSize > 0 ? aByteSize / aVertexSize : 0, aVertexSize, 0,
                    aStaticFlag ? 0 : KR_BUFFERUSAGE_DYNAMIC, 0),
    myBuffer(nullptr),
    mySize(aByteSize),
    myIsStaticBufferFlag(aStaticFlag),
    myVBLockedFlag(false),
    myMemIndex(0),
    myMaxMemUsed(0),
    myRequestedSize(0)
{
}

D3D9VertexBuffer::~D3D9VertexBuffer()
{
  Release();
}

// Same order as for the index buffer: close an open lock, stop tracking, release, then take the
// bytes off the total. mySize is fixed at creation, so the amount equals what Setup added.
void D3D9VertexBuffer::Release()
{
  if (!myBuffer)
    return;
  if (myVBLockedFlag)
    Gpu9_UnlockBuffer(myBuffer);
  myVBLockedFlag = false;
  KR_RenderD3D::UntrackResource(myBuffer);
  Gpu9_ReleaseBuffer(myBuffer);
  myBuffer = nullptr;
  KR_RenderD3D9::ourVertexBufferBytes -= mySize;
}

// Works like the index buffer's Setup, with sizes in bytes: one retry when video memory runs out,
// and the ring position and usage counters cleared on success. Release must come first if a device
// buffer exists.
bool D3D9VertexBuffer::Setup()
{
  KR_RenderLock locLock;
  KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
  Gpu9Result locResult = GPU9_INVALIDCALL;
  if (locRender && mySize > 0)
  {
    locResult = Gpu9_CreateBuffer(locRender->GetDevice(), uint32_t(mySize), false, !myIsStaticBufferFlag, &myBuffer);
    if (locResult == GPU9_OUTOFVIDEOMEMORY)
      locResult = Gpu9_CreateBuffer(locRender->GetDevice(), uint32_t(mySize), false, !myIsStaticBufferFlag,
                                    &myBuffer);
  }
  if (locResult != GPU9_OK)
  {
    KC_ERROR("CreateVertexBuffer failed with error: %d", int(locResult));
    locSetError17();
    return false;
  }
  KR_RenderD3D::TrackResource(myBuffer, "D3DVertexBuffer::Setup", __FILE__, __LINE__);
  KR_RenderD3D9::ourVertexBufferBytes += mySize;
  myMemIndex = 0;
  myMaxMemUsed = 0;
  myRequestedSize = 0;
  return true;
}

// ---- Creation and the lists ----------------------------------------------------------------------

KR_IndexBuffer* KR_RenderD3D9::CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool)
{
  // The render lock is taken again inside Setup, so it has to be re-entrant. Without the dynamic
  // usage bit the buffer is static; format and pool are ignored. The caller gets either a buffer
  // with device memory behind it or null.
  KR_RenderLock locLock;
  if (anIndexCount <= 0)
    return nullptr;
  D3D9IndexBuffer* locBuffer = new D3D9IndexBuffer(*this, anIndexCount, (aUsage & KR_BUFFERUSAGE_DYNAMIC) == 0);
  if (!locBuffer->Setup())
  {
    // The destructor finds no device buffer, so deleting the half-made object leaves the byte
    // total alone.
    delete locBuffer;
    return nullptr;
  }
  return locBuffer;
}

KR_VertexBuffer* KR_RenderD3D9::CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage,
                                                   int aPool)
{
  KR_RenderLock locLock;
  // The product is checked in 64 bits because the size is kept in an int: 65536 vertices of 32768
  // bytes make 2147483648, one more than fits, and are refused.
  if (aVertexCount <= 0 || aVertexSize <= 0 || int64_t(aVertexCount) * aVertexSize > 0x7FFFFFFF)
    return nullptr;
  D3D9VertexBuffer* locBuffer =
    new D3D9VertexBuffer(*this, aVertexCount * aVertexSize, aVertexSize, (aUsage & KR_BUFFERUSAGE_DYNAMIC) == 0);
  if (!locBuffer->Setup())
  {
    delete locBuffer;
    return nullptr;
  }
  return locBuffer;
}

void KR_RenderD3D9::DestroyIndexBuffer(KR_IndexBuffer* aBuffer)
{
  if (!aBuffer)
    return;
  // Clears the device's index binding before the buffer goes, whichever index buffer is bound;
  // each indexed draw binds its own again.
  if (ourDevice)
    Gpu9_SetIndices(ourDevice, nullptr);
  delete aBuffer;
}

void KR_RenderD3D9::DestroyVertexBuffer(KR_VertexBuffer* aBuffer)
{
  if (!aBuffer)
    return;
  delete aBuffer;
}

void KR_RenderD3D9::ReleaseBuffers()
{
  // Drops the device memory of index and vertex buffers through the base class; RecreateBuffers is
  // the counterpart that makes it again.
  ReleaseDeviceBuffers<D3D9IndexBuffer, D3D9VertexBuffer>();
}

bool KR_RenderD3D9::RecreateBuffers()
{
  return ReloadAllVertexBuffers();
}

bool KR_RenderD3D9::ReloadAllVertexBuffers()
{
  // Handles index buffers too, in spite of the name; RecreateBuffers ends up here as well.
  return RecreateDeviceBuffers<D3D9IndexBuffer, D3D9VertexBuffer>();
}

bool KR_RenderD3D9::ReserveDynamicIndexBuffer(int anIndexCount)
{
  // The size here is a number of indices, while the vertex counterpart below takes bytes.
  return ReserveDeviceIndexBuffer<D3D9IndexBuffer>(anIndexCount, KR_BUFFERUSAGE_DYNAMIC);
}

bool KR_RenderD3D9::ReserveDynamicVertexBuffer(int aByteSize)
{
  return ReserveDeviceVertexBuffer<D3D9VertexBuffer>(aByteSize, KR_BUFFERUSAGE_DYNAMIC);
}

// ---- Locks ---------------------------------------------------------------------------------------

bool KR_RenderD3D9::LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount)
{
  // Opens a range for the caller to write, with start and count in indices. A count of -1 means
  // the rest of the buffer: start 100 in a buffer of 300 gives 200 indices, locked as 400 bytes
  // from byte 200. On failure the returned pointer is null and the buffer stays unlocked.
  D3D9IndexBuffer* b = static_cast<D3D9IndexBuffer*>(aBuffer);
  if (!b || !aPointerOut)
    return false;
  *aPointerOut = nullptr;
  if (aCount == -1)
    aCount = b->myIndexCount - aStart;
  // The sum is formed in 64 bits so that a huge count cannot wrap around and pass the test.
  const bool locInRange = aStart >= 0 && aCount > 0 && int64_t(aStart) + aCount <= b->myIndexCount;
  KC_ASSERT_TEXT(locInRange, "aStartIndex + aNumIndices <= (int) anIndexBuffer->myLength");
  KC_ASSERT_TEXT(!b->myIBLockedFlag, "!curIB->myIBLockedFlag");
  if (!locInRange || b->myIBLockedFlag)
    return false;
  // A dynamic buffer is discarded even when only part of it is locked, so its earlier contents
  // can't be relied on afterwards. A static one keeps what lies outside the range.
  const Gpu9Result locResult = Gpu9_LockBuffer(b->myBuffer, uint32_t(aStart) * 2, uint32_t(aCount) * 2,
                                               b->myIsStaticBufferFlag ? 0 : GPU9_LOCK_DISCARD, aPointerOut);
  if (locResult != GPU9_OK)
  {
    locSetError17();
    KC_ERROR("LockIndexBuffer failed to lock buffer (hr=%d)", int(locResult));
    *aPointerOut = nullptr;
    return false;
  }
  // Remembered so that the indexed draw can check that it reads no more than was locked.
  b->myRequestedSize = aCount;
  b->myIBLockedFlag = true;
  return true;
}

void KR_RenderD3D9::UnlockIndexBuffer(KR_IndexBuffer* aBuffer)
{
  D3D9IndexBuffer* b = static_cast<D3D9IndexBuffer*>(aBuffer);
  if (!b)
    return;
  // Unlocking a buffer that is not locked trips the assertion but sends nothing to the device.
  KC_ASSERT_TEXT(b->myIBLockedFlag, "curIB->myIBLockedFlag");
  if (b->myIBLockedFlag)
    Gpu9_UnlockBuffer(b->myBuffer);
  b->myIBLockedFlag = false;
}

bool KR_RenderD3D9::LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                                     uint32_t anAppendFlag)
{
  // Start and count are in vertices and -1 again means the rest. For dynamic buffers the append
  // flag decides whether the old contents survive; for static ones it has no effect.
  D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(aBuffer);
  if (!b || !aPointerOut)
    return false;
  *aPointerOut = nullptr;
  const int locCapacity = b->GetCapacity();
  if (aCount == -1)
    aCount = locCapacity - aStart;
  const bool locInRange = aStart >= 0 && aCount > 0 && int64_t(aStart) + aCount <= locCapacity;
  if (!locInRange)
    KC_ERROR("LockVertexBuffer called with wrong parameters, %d, %d, %d", aStart, aCount, locCapacity);
  KC_ASSERT_TEXT(locInRange,
                 "aStartVertex + aNumVertices <= (int) (aVertexBuffer->mySize / aVertexBuffer->myVertexSize)");
  KC_ASSERT_TEXT(!b->myVBLockedFlag, "!curVB->myVBLockedFlag");
  if (!locInRange || b->myVBLockedFlag)
    return false;
  uint32_t locFlags = 0;
  if (!b->myIsStaticBufferFlag)
  {
    // Appending without overwrite is a promise to leave alone the vertices the device may still be
    // reading. The first lock after BeginScene finds the flush value and discards even when
    // appending was asked for, which also brings the position back to 0 for the draws.
    if (anAppendFlag && b->myMemIndex != KR_D3D_VBIB_FLUSH_VALUE)
      locFlags = GPU9_LOCK_NOOVERWRITE;
    else
    {
      locFlags = GPU9_LOCK_DISCARD;
      b->myMemIndex = 0;
    }
  }
  const uint32_t locOffset = uint32_t(aStart) * uint32_t(b->myVertexSize);
  const uint32_t locSize = uint32_t(aCount) * uint32_t(b->myVertexSize);
  const Gpu9Result locResult = Gpu9_LockBuffer(b->myBuffer, locOffset, locSize, locFlags, aPointerOut);
  if (locResult != GPU9_OK)
  {
    locSetError17();
    KC_ERROR("LockVertexBuffer failed to lock buffer (hr=%d), %d, %d, %d", int(locResult), int(locOffset),
             int(locSize), int(locFlags));
    *aPointerOut = nullptr;
    return false;
  }
  b->myRequestedSize = int(locSize);
  b->myVBLockedFlag = true;
  return true;
}

void KR_RenderD3D9::UnlockVertexBuffer(KR_VertexBuffer* aBuffer)
{
  D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(aBuffer);
  if (!b)
    return;
  KC_ASSERT_TEXT(b->myVBLockedFlag, "curVB->myVBLockedFlag");
  if (b->myVBLockedFlag)
    Gpu9_UnlockBuffer(b->myBuffer);
  b->myVBLockedFlag = false;
}

// ---- Dynamic fills -------------------------------------------------------------------------------

bool KR_RenderD3D9::LockDynamicRange(D3D9VertexBuffer* b, int aVertexCount, void** aPointerOut)
{
  // Shared by both fills. It picks the next place in the ring and leaves it locked for writing;
  // the lock is closed later, by the draw that uses the vertices or by the next fill. A range
  // still open at this point was filled but never drawn.
  if (b->myVBLockedFlag)
    UnlockVertexBuffer(b);
  const int64_t locBytes = int64_t(aVertexCount) * b->myVertexSize;
  // NextRingFill moves myMemIndex to where this fill goes, using the bytes earlier draws consumed,
  // so the position must be read after this call and not before. True means the ring starts over
  // with a discard; false means the new range lies clear of data in use.
  const uint32_t locFlags = NextRingFill(b->myMemIndex, b->myMaxMemUsed, KR_D3D_VBIB_FLUSH_VALUE, b->mySize,
                                         b->myVertexSize, aVertexCount, 65535)
                              ? uint32_t(GPU9_LOCK_DISCARD)
                              : uint32_t(GPU9_LOCK_NOOVERWRITE);
  const Gpu9Result locResult =
    Gpu9_LockBuffer(b->myBuffer, uint32_t(b->myMemIndex), uint32_t(locBytes), locFlags, aPointerOut);
  if (locResult != GPU9_OK)
  {
    locSetError17();
    KC_ERROR("LockVertexBuffer failed to lock buffer (hr=%d), %d, %d, %d", int(locResult), b->myMemIndex,
             int(locBytes), int(locFlags));
    *aPointerOut = nullptr;
    return false;
  }
  // The draw compares its own size with this to catch reading past the filled range.
  b->myRequestedSize = int(locBytes);
  b->myVBLockedFlag = true;
  return true;
}

bool KR_RenderD3D9::FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                                     int* aStartVertexOut)
{
  // On success the buffer is still locked: CheckDrawStreams unlocks it when it is drawn. Static
  // buffers, counts of zero or less and fills larger than the whole buffer are refused.
  KR_RenderLock locLock;
  D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(aBuffer);
  if (!b || b->myVertexSize <= 0)
    return false;
  KC_ASSERT_TEXT(!b->myIsStaticBufferFlag, "!aVertexBuffer->myIsStaticBufferFlag");
  KC_ASSERT_TEXT(aVertexCount != 0, "aNumVertices");
  if (b->myIsStaticBufferFlag || aVertexCount <= 0 || aVertexCount > b->GetCapacity())
    return false;
  void* locPointer = nullptr;
  // A failed lock copies nothing and leaves the buffer unlocked.
  if (!LockDynamicRange(b, aVertexCount, &locPointer))
    return false;
  // Without source data the range is still reserved and its start reported, but its contents are
  // left unwritten.
  if (someVertices)
    memcpy(locPointer, someVertices, size_t(aVertexCount) * size_t(b->myVertexSize));
  // The byte position becomes a vertex number: 3200 bytes into a buffer of 32-byte vertices is
  // vertex 100.
  if (aStartVertexOut)
    *aStartVertexOut = b->myMemIndex / b->myVertexSize;
  return true;
}

bool KR_RenderD3D9::FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                             const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                             int anIndexCount, int* aStartVertexOut)
{
  // Fills both rings for one indexed draw and leaves both locked until that draw. The indices are
  // shifted to the place where the vertices landed, which is why the vertex range has to be chosen
  // first.
  KR_RenderLock locLock;
  D3D9VertexBuffer* vb = static_cast<D3D9VertexBuffer*>(aVertexBuffer);
  D3D9IndexBuffer* ib = static_cast<D3D9IndexBuffer*>(anIndexBuffer);
  if (!vb || !ib || vb->myVertexSize <= 0)
    return false;
  KC_ASSERT_TEXT(!vb->myIsStaticBufferFlag, "!aVertexBuffer->myIsStaticBufferFlag");
  KC_ASSERT_TEXT(!ib->myIsStaticBufferFlag, "!anIndexBuffer->myIsStaticBufferFlag");
  KC_ASSERT_TEXT(aVertexCount != 0, "aNumVertices");
  KC_ASSERT_TEXT(anIndexCount != 0, "aNumIndices");
  if (vb->myIsStaticBufferFlag || ib->myIsStaticBufferFlag || aVertexCount <= 0 || anIndexCount <= 0 ||
      aVertexCount > vb->GetCapacity() || anIndexCount > ib->myIndexCount)
    return false;
  // Closes an index fill that was never drawn; LockDynamicRange does the same for the vertices.
  if (ib->myIBLockedFlag)
    UnlockIndexBuffer(ib);
  void* locVertices = nullptr;
  if (!LockDynamicRange(vb, aVertexCount, &locVertices))
    return false;
  // The index ring counts in indices, so the element size is 1 and the limit is simply the
  // buffer's length.
  const uint32_t locFlags = NextRingFill(ib->myIBIndex, ib->myMaxIndexUsed, KR_D3D_VBIB_FLUSH_VALUE,
                                         ib->myIndexCount, 1, anIndexCount, ib->myIndexCount)
                              ? uint32_t(GPU9_LOCK_DISCARD)
                              : uint32_t(GPU9_LOCK_NOOVERWRITE);
  void* locIndices = nullptr;
  if (Gpu9_LockBuffer(ib->myBuffer, uint32_t(ib->myIBIndex) * 2, uint32_t(anIndexCount) * 2, locFlags,
                      &locIndices) != GPU9_OK)
  {
    locSetError17();
    // Either both buffers end up locked or neither does, so the vertex lock is given back when the
    // index lock fails.
    UnlockVertexBuffer(vb);
    return false;
  }
  const int locStart = vb->myMemIndex / vb->myVertexSize;
  if (someVertices)
    memcpy(locVertices, someVertices, size_t(aVertexCount) * size_t(vb->myVertexSize));
  if (someIndices)
  {
    // The caller's indices count from its first vertex.
    uint16_t* locOut = static_cast<uint16_t*>(locIndices);
    for (int i = 0; i < anIndexCount; ++i)
      locOut[i] = uint16_t(someIndices[i] + locStart);
  }
  ib->myRequestedSize = anIndexCount;
  ib->myIBLockedFlag = true;
  if (aStartVertexOut)
    *aStartVertexOut = locStart;
  return true;
}

// ---- Draws ---------------------------------------------------------------------------------------

bool KR_RenderD3D9::CheckDrawStreams(const KR_VertexBufferList& someBuffers, int aVertexCount)
{
  // Prepares the vertex streams of a draw: closes locks left by fills, records how much of each
  // was used, checks the sizes and binds the buffers. False means the caller must not draw.
  // aVertexCount is the number of vertices the draw needs from the start of the range, not a byte
  // size.
  if (!ourDevice || someBuffers.myCount < 0 || someBuffers.myCount > KR_VertexBufferList::MAX_STREAMS)
    return false;
  for (int i = 0; i < someBuffers.myCount; ++i)
  {
    D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(someBuffers.myBuffers[i]);
    if (!b)
      return false;
    // The device can't draw from a locked buffer. Usage is recorded only here, at the first draw
    // after a lock: filling 100 vertices of 32 bytes and drawing 60 records 1920 bytes, and the
    // next fill places itself by that figure.
    if (b->myVBLockedFlag)
    {
      UnlockVertexBuffer(b);
      KC_ASSERT_TEXT(int64_t(aVertexCount) * b->myVertexSize <= b->myRequestedSize,
                     "aNumVerts * aVertexBufferList[i]->myVertexSize <= curVB->myRequestedSize");
      if (aVertexCount * b->myVertexSize > b->myMaxMemUsed)
        b->myMaxMemUsed = aVertexCount * b->myVertexSize;
    }
    const bool locFits = aVertexCount <= b->GetCapacity();
    KC_ASSERT_TEXT(locFits, "aNumVerts <= aVertexBufferList[i]->mySize / aVertexBufferList[i]->myVertexSize");
    if (!locFits)
      return false;
    Gpu9_SetStreamSource(ourDevice, i, b->myBuffer, uint32_t(b->myVertexSize));
  }
  // Streams left from a draw with more buffers are unbound. If the last draw used three and this
  // one uses one, streams 1 and 2 are cleared.
  for (int i = someBuffers.myCount; i < myNumStreams; ++i)
    Gpu9_SetStreamSource(ourDevice, i, nullptr, 0);
  myNumStreams = someBuffers.myCount;
  return true;
}

void KR_RenderD3D9::DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount)
{
  // Draws without indices, starting at the vertex where stream 0 was last filled. The device
  // applies that one start vertex to all streams, so further streams have to hold their data at
  // the same vertex number.
  KC_ASSERT_TEXT(aDrawType >= 0 && aDrawType <= KR_DRAWTYPES_LINESTRIP, "aType <= KR_DRAWTYPES_LINESTRIP");
  if (aVertexCount <= 0 || aDrawType < 0 || aDrawType > KR_DRAWTYPES_LINESTRIP || someBuffers.myCount < 1 ||
      !CheckDrawStreams(someBuffers, aVertexCount))
    return;
  const D3D9VertexBuffer* b = static_cast<const D3D9VertexBuffer*>(someBuffers.myBuffers[0]);
  // A buffer not filled since BeginScene still has the flush value, which is no real position, so
  // it is drawn from its beginning.
  const int locFirst = b->myMemIndex == KR_D3D_VBIB_FLUSH_VALUE ? 0 : b->myMemIndex / b->myVertexSize;
  const int locPrimitives = KR_GetPrimitiveCount(aDrawType, aVertexCount, 0);
  if (locPrimitives > 0)
  {
    Gpu9_DrawPrimitive(ourDevice, locPrimitiveType(aDrawType), locFirst, locPrimitives);
    KR_FrameStats::CountDraw<D3D9VertexBuffer, D3D9IndexBuffer>(someBuffers, nullptr, aDrawType, aVertexCount,
                                                              locPrimitives, aVertexCount);
  }
}

void KR_RenderD3D9::DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                            int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg)
{
  // Draws from the current position of the index ring. Both locks are closed on the way, so the
  // usual order is one FillVertexAndIndexBuffer followed by this call.
  D3D9IndexBuffer* ib = static_cast<D3D9IndexBuffer*>(anIndexBuffer);
  if (aVertexCount <= 0 || !ib || someBuffers.myCount < 1)
    return;
  const int64_t locIndices = locIndicesUsed(aDrawType, aPrimitiveCount);
  const int locStart = ib->myIBIndex == KR_D3D_VBIB_FLUSH_VALUE ? 0 : ib->myIBIndex;
  // Checked before anything is unlocked or bound. An unknown draw type arrives as -1 and fails
  // here; otherwise the last index read must lie inside the buffer, so 30 indices from position
  // 280 don't fit in 300.
  const bool locFits = aPrimitiveCount < 1024 * 1024 * 10 && locIndices >= 0 &&
                       locStart + locIndices <= ib->myIndexCount;
  KC_ASSERT_TEXT(locFits, "(aNumTriangles < (1024*1024*10)) && indices of the primitives fit the index buffer");
  if (!locFits || !CheckDrawStreams(someBuffers, aVertexCount))
    return;
  if (ib->myIBLockedFlag)
  {
    // The indices consumed are recorded for the next fill, just as CheckDrawStreams does with
    // vertex bytes.
    UnlockIndexBuffer(ib);
    if (locIndices > ib->myMaxIndexUsed)
      ib->myMaxIndexUsed = int(locIndices);
    KC_ASSERT_TEXT(ib->myMaxIndexUsed <= ib->myRequestedSize, "curIB->myMaxIndexUsed <= curIB->myRequestedSize");
  }
  Gpu9_SetIndices(ourDevice, ib->myBuffer);
  const D3D9VertexBuffer* b = static_cast<const D3D9VertexBuffer*>(someBuffers.myBuffers[someBuffers.myCount - 1]);
  // Lowest vertex the indices refer to, taken from the last stream, where the plain draw takes
  // stream 0. It only tells the device which vertices to expect; the indices themselves already
  // contain the offset.
  const int locMinIndex = b->myMemIndex == KR_D3D_VBIB_FLUSH_VALUE ? 0 : b->myMemIndex / b->myVertexSize;
  if (aPrimitiveCount > 0)
  {
    Gpu9_DrawIndexedPrimitive(ourDevice, locPrimitiveType(aDrawType), 0, locMinIndex, aVertexCount, locStart,
                              aPrimitiveCount);
    KR_FrameStats::CountDraw<D3D9VertexBuffer>(someBuffers, ib, aDrawType, aVertexCount, aPrimitiveCount, anArg);
  }
}

void KR_RenderD3D9::DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers,
                                                 KR_IndexBuffer* anIndexBuffer, int aDrawType, int aStartVertex,
                                                 int aVertexCount, int aStartIndex, int aPrimitiveCount, int anArg)
{
  // Draws a part chosen by the caller: the start index and start vertex are used as given and the
  // ring positions are ignored.
  D3D9IndexBuffer* ib = static_cast<D3D9IndexBuffer*>(anIndexBuffer);
  KC_ASSERT_TEXT(aDrawType >= 0 && aDrawType < KR_DRAWTYPES_LINESTRIP, "aType < KR_DRAWTYPES_LINESTRIP");
  const int64_t locIndices = locIndicesUsed(aDrawType, aPrimitiveCount);
  const bool locFits = ib && aStartIndex >= 0 && locIndices >= 0 && aStartIndex + locIndices <= ib->myIndexCount;
  KC_ASSERT_TEXT(locFits, "aStartIndex + indices of aNumPrimitives <= (int) anIndexBuffer->myLength");
  // The streams must reach the end of the range, so start and count are added: vertices 50 to 149
  // need a buffer of at least 150.
  if (aVertexCount <= 0 || !locFits || aStartVertex < 0 || !CheckDrawStreams(someBuffers, aStartVertex + aVertexCount))
    return;
  if (ib->myIBLockedFlag)
  {
    UnlockIndexBuffer(ib);
    if (aDrawType <= KR_DRAWTYPES_TRIANGLEFAN && locIndices > ib->myMaxIndexUsed)
      ib->myMaxIndexUsed = int(locIndices);
  }
  Gpu9_SetIndices(ourDevice, ib->myBuffer);
  if (aPrimitiveCount > 0)
  {
    // The start vertex is passed as the lowest index expected, not as an offset, so the indices
    // must already count from the beginning of the vertex buffer.
    Gpu9_DrawIndexedPrimitive(ourDevice, locPrimitiveType(aDrawType), 0, aStartVertex, aVertexCount, aStartIndex,
                              aPrimitiveCount);
    KR_FrameStats::CountDraw<D3D9VertexBuffer>(someBuffers, ib, aDrawType, aVertexCount, aPrimitiveCount, anArg);
  }
}

// ---- Mesh optimisation ---------------------------------------------------------------------------

namespace
{
  // True when two triangles use the same three vertices in any order: such
  // lists are left alone, the optimiser would merge them.
  bool locHasDuplicateTriangles(const uint16_t* someIndices, int aFaceCount)
  {
    KC_GrowingArray<uint64_t> locKeys;
    locKeys.SetCount(aFaceCount);
    for (int f = 0; f < aFaceCount; ++f)
    {
      // Three swaps sort the corners, so (5, 2, 9) and (9, 5, 2) both become (2, 5, 9). Each
      // corner then gets its own 16 bits of the key, and two keys are equal exactly when the
      // triangles share their vertices.
      uint16_t a = someIndices[f * 3], b = someIndices[f * 3 + 1], c = someIndices[f * 3 + 2];
      if (a > b) std::swap(a, b);
      if (b > c) std::swap(b, c);
      if (a > b) std::swap(a, b);
      locKeys[f] = (uint64_t(a) << 32) | (uint64_t(b) << 16) | c;
    }
    // Sorting puts equal keys side by side, where one pass over neighbours finds them.
    std::sort(locKeys.begin(), locKeys.end());
    return std::adjacent_find(locKeys.begin(), locKeys.end()) != locKeys.end();
  }

  // Entry f of the remap names the old face that moves to place f: with 2, 0, 1 the first face
  // takes old indices 6 to 8. The copy is needed because writing in place would destroy faces
  // still to be moved. Corner order within a face is kept, and so is its winding.
  void locReorderFaces(uint16_t* someIndices, int aFaceCount, const KC_GrowingArray<uint32_t>& aRemap)
  {
    KC_GrowingArray<uint16_t> locOld;
    locOld.SetCount(aFaceCount * 3);
    memcpy(locOld.GetBuffer(), someIndices, size_t(aFaceCount) * 3 * sizeof(uint16_t));
    for (int f = 0; f < aFaceCount; ++f)
      for (int k = 0; k < 3; ++k)
        someIndices[f * 3 + k] = locOld[int(aRemap[f]) * 3 + k];
  }
}

bool KR_RenderD3D9::OptimizeMeshFaces(uint16_t* someIndices, int anIndexCount, int aVertexCount)
{
  // Changes only the order of the triangles. It returns true even when the list is empty, has
  // duplicates or the optimiser declines, leaving the indices as they were; indices beyond the
  // last full triangle are not touched.
  const int locFaces = anIndexCount / 3;
  if (!someIndices || locFaces <= 0 || locHasDuplicateTriangles(someIndices, locFaces))
    return true;
  KC_GrowingArray<uint32_t> locRemap;
  locRemap.SetCount(locFaces);
  if (Gpu9_OptimizeFaces(someIndices, locFaces, aVertexCount, locRemap.GetBuffer()))
    locReorderFaces(someIndices, locFaces, locRemap);
  return true;
}

bool KR_RenderD3D9::OptimizeMeshVertices(void* someVertices, int aVertexCount, int aVertexSize, uint16_t* someIndices,
                                         int anIndexCount)
{
  // Reorders faces first and vertices second, since the vertex order is worked out from the final
  // face order. It returns true in every case, and when the vertex step declines the mesh keeps
  // its new face order with the old vertices, which is still consistent.
  const int locFaces = anIndexCount / 3;
  if (!someIndices || !someVertices || locFaces <= 0 || aVertexSize <= 0 ||
      locHasDuplicateTriangles(someIndices, locFaces))
    return true;
  KC_GrowingArray<uint32_t> locFaceRemap;
  locFaceRemap.SetCount(locFaces);
  if (Gpu9_OptimizeFaces(someIndices, locFaces, aVertexCount, locFaceRemap.GetBuffer()))
    locReorderFaces(someIndices, locFaces, locFaceRemap);
  KC_GrowingArray<uint32_t> locRemap;
  locRemap.SetCount(aVertexCount);
  if (!Gpu9_OptimizeVertices(someIndices, locFaces, aVertexCount, locRemap.GetBuffer()))
    return true;
  uint8_t* locVertices = static_cast<uint8_t*>(someVertices);
  KC_GrowingArray<uint8_t> locOld;
  locOld.SetCount(aVertexCount * aVertexSize);
  // Vertices are gathered from a copy, because the destination overlaps places not yet read.
  memcpy(locOld.GetBuffer(), locVertices, size_t(aVertexCount) * size_t(aVertexSize));
  KC_GrowingArray<uint16_t> locInverse;
  locInverse.SetCount(aVertexCount);
  for (int v = 0; v < aVertexCount; ++v)
  {
    KC_ASSERT_TEXT(locRemap[v] < uint32_t(aVertexCount), "remapList[i] < aNumVertices");
    memcpy(locVertices + size_t(v) * size_t(aVertexSize), locOld.GetBuffer() + size_t(locRemap[v]) * size_t(aVertexSize),
           size_t(aVertexSize));
    // The remap goes from new place to old vertex, while the indices need the opposite. With a
    // remap of 2, 0, 1, old vertex 2 moves to place 0, so an index of 2 becomes 0. Each old vertex
    // in use must appear in the remap, or its inverse entry is never set.
    locInverse[int(locRemap[v])] = uint16_t(v);
  }
  // Runs only after the inverse table is complete, since a triangle may refer to any vertex.
  for (int i = 0; i < locFaces * 3; ++i)
    someIndices[i] = locInverse[someIndices[i]];
  return true;
}

// Direct3D 10 index and vertex buffers: static buffers written through a CPU
// copy and one update at unlock, dynamic buffers mapped and filled many
// times a frame as rings (append without overwrite, one discard per wrap);
// the stream bindings and the draw slots.
#include "kr_renderd3d10.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_d3d10statepool.h"
#include "kr_error.h"
#include "kr_framestats.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"

#include <cstring>

namespace
{
  void locSetError(int aCode)
  {
    KR_Error::SetKRenderError2(aCode, "kr_renderd3d10", __LINE__);
  }

  // Topologies: fans do not exist in Direct3D 10 (0: not drawable).
  uint32_t locTopology(int aDrawType)
  {
    switch (aDrawType)
    {
      case KR_DRAWTYPES_TRIANGLELIST: return GPU_TOPOLOGY_TRIANGLE_LIST;
      case KR_DRAWTYPES_TRIANGLESTRIP: return GPU_TOPOLOGY_TRIANGLE_STRIP;
      case KR_DRAWTYPES_LINELIST: return GPU_TOPOLOGY_LINE_LIST;
      case KR_DRAWTYPES_LINESTRIP: return GPU_TOPOLOGY_LINE_STRIP;
      default: return 0;
    }
  }

  // Returns 0 without a renderer, without a device, for a zero size or when both attempts fail.
  // Both Setup methods turn that 0 into an error code and a false result, so callers need to test
  // only the handle.
  GPU_Handle locCreateBuffer(uint32_t aSize, uint32_t aBindFlags, bool aStaticFlag)
  {
    KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
    GPU_Device* locDevice = locRender ? locRender->GetDevice() : nullptr;
    if (!locDevice || aSize == 0)
      return 0;
    // The usage decides how the buffer may be written later. Default usage has no CPU access and
    // is filled through UpdateSubresource; dynamic usage has CPU write access and is filled
    // through Map. The lock, finish and release paths all branch on the same static flag, so this
    // choice and those branches must stay in step.
    const GPU_BufferDesc locDesc{aSize, aStaticFlag ? uint32_t(GPU_USAGE_DEFAULT) : uint32_t(GPU_USAGE_DYNAMIC),
                                 aBindFlags, aStaticFlag ? 0u : uint32_t(GPU_CPU_ACCESS_WRITE)};
    GPU_Handle locBuffer = locDevice->CreateBuffer(locDesc, nullptr);
    // One more try: memory may have come free meanwhile.
    if (!locBuffer)
      locBuffer = locDevice->CreateBuffer(locDesc, nullptr);
    if (!locBuffer)
      KC_ERROR("TECHTEAM: A device buffer of %u bytes cannot be created: %s", aSize, locDevice->GetLastError().c_str());
    return locBuffer;
  }

  // Buffer objects reach the device through the renderer singleton, which may be gone when a
  // buffer is released. The result can therefore be null, and Release tests it before each device
  // call.
  GPU_Device* locDevice()
  {
    KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
    return locRender ? locRender->GetDevice() : nullptr;
  }
}

// ---- Buffer objects ------------------------------------------------------------------------------

D3D10IndexBuffer::D3D10IndexBuffer(KR_Render& aRender, int anIndexCount, bool aStaticFlag)
  : KR_IndexBuffer(aRender, anIndexCount, aStaticFlag ? 0 : KR_BUFFERUSAGE_DYNAMIC, 0, 0),
    myBuffer(0),
    myIsStaticBufferFlag(aStaticFlag),
    myIBMappedFlag(false),
    myIBIndex(0),
    myMaxIndexUsed(0),
    myRequestedSize(0),
    myTempBuffer(nullptr)
{
}

D3D10IndexBuffer::~D3D10IndexBuffer()
{
  Release();
}

// Can be called repeatedly: the handle is zeroed at the end and tested at the start, so the
// destructor does nothing after an earlier Release and the byte total is lowered once per
// successful Setup.
void D3D10IndexBuffer::Release()
{
  if (!myBuffer)
    return;
  if (myIBMappedFlag)
  {
    if (myIsStaticBufferFlag)
    {
      // An open lock on a static buffer exists only as this CPU copy. Dropping it discards the
      // written indices without uploading them.
      delete[] myTempBuffer;
      myTempBuffer = nullptr;
    }
    else if (GPU_Device* d = locDevice())
      d->Unmap(myBuffer, 0);
  }
  myIBMappedFlag = false;
  // The handle value is the key under which Setup registered the resource, so the entry is removed
  // before the handle is zeroed.
  KR_RenderD3D::UntrackResource(reinterpret_cast<void*>(uintptr_t(myBuffer)));
  if (GPU_Device* d = locDevice())
    d->Release(myBuffer);
  myBuffer = 0;
  // Subtracts exactly what Setup added, two bytes per index. This also happens when there is no
  // device left to release the buffer on.
  KR_RenderD3D10::ourIndexBufferBytes -= int64_t(myIndexCount) * 2;
}

// Serves both the first creation and the making again after Release, so the ring position, the
// consumed count and the mapped flag start from zero each time.
bool D3D10IndexBuffer::Setup()
{
  KR_RenderLock locLock;
  myIBIndex = 0;
  myMaxIndexUsed = 0;
  myIBMappedFlag = false;
  // Indices are 16 bits wide, so 600 indices need 1200 bytes. A count of zero or less skips the
  // device call and ends in the failure branch.
  myBuffer = myIndexCount > 0 ? locCreateBuffer(uint32_t(myIndexCount) * 2, GPU_BIND_INDEX_BUFFER,
                                                myIsStaticBufferFlag)
                              : 0;
  if (!myBuffer)
  {
    locSetError(KR_Error::INDEX_BUFFER_FAILED);
    return false;
  }
  KR_RenderD3D::TrackResource(reinterpret_cast<void*>(uintptr_t(myBuffer)), "D3DIndexBuffer::Setup", __FILE__,
                              __LINE__);
  KR_RenderD3D10::ourIndexBufferBytes += int64_t(myIndexCount) * 2;
  return true;
}

// The base class gets a count of whole vertices while mySize keeps the exact bytes. With 100 bytes
// and 24-byte vertices the count is 100 / 24 = 4, the same result GetCapacity gives, and the last
// 4 bytes are never handed out as a vertex.
D3D10VertexBuffer::D3D10VertexBuffer(KR_Render& aRender, int aByteSize, int aVertexSize, bool aStaticFlag)
  : KR_VertexBuffer(aRender, aVertexSize > 0 ? aByteSize / aVertexSize : 0, aVertexSize, 0,
                    aStaticFlag ? 0 : KR_BUFFERUSAGE_DYNAMIC, 0),
    myBuffer(0),
    mySize(aByteSize),
    myIsStaticBufferFlag(aStaticFlag),
    myVBMappedFlag(false),
    myMemIndex(0),
    myMemUsed(0),
    myRequestedSize(0),
    myTempBuffer(nullptr)
{
}

D3D10VertexBuffer::~D3D10VertexBuffer()
{
  Release();
}

// Follows the index buffer's Release: an open lock is ended first, then tracking, handle and byte
// total are undone. A static buffer's pending CPU copy is lost, while a dynamic buffer is unmapped
// before it is released.
void D3D10VertexBuffer::Release()
{
  if (!myBuffer)
    return;
  if (myVBMappedFlag)
  {
    if (myIsStaticBufferFlag)
    {
      delete[] myTempBuffer;
      myTempBuffer = nullptr;
    }
    else if (GPU_Device* d = locDevice())
      d->Unmap(myBuffer, 0);
  }
  myVBMappedFlag = false;
  KR_RenderD3D::UntrackResource(reinterpret_cast<void*>(uintptr_t(myBuffer)));
  if (GPU_Device* d = locDevice())
    d->Release(myBuffer);
  myBuffer = 0;
  // Setup adds the same mySize after a successful creation. Changing mySize between the two would
  // leave the total wrong.
  KR_RenderD3D10::ourVertexBufferBytes -= mySize;
}

bool D3D10VertexBuffer::Setup()
{
  KR_RenderLock locLock;
  myBuffer = mySize > 0 ? locCreateBuffer(uint32_t(mySize), GPU_BIND_VERTEX_BUFFER, myIsStaticBufferFlag) : 0;
  if (!myBuffer)
  {
    locSetError(KR_Error::VERTEX_BUFFER_FAILED);
    return false;
  }
  KR_RenderD3D::TrackResource(reinterpret_cast<void*>(uintptr_t(myBuffer)), "D3DVertexBuffer::Setup", __FILE__,
                              __LINE__);
  KR_RenderD3D10::ourVertexBufferBytes += mySize;
  return true;
}

// ---- Creation and the lists ----------------------------------------------------------------------

KR_IndexBuffer* KR_RenderD3D10::CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool)
{
  KR_RenderLock locLock;
  // The upper limit keeps the byte size within a signed int: 0x3FFFFFFF indices of two bytes are
  // 0x7FFFFFFE bytes.
  if (anIndexCount <= 0 || anIndexCount > 0x3FFFFFFF)
    return nullptr;
  // Without the dynamic usage bit the buffer becomes static. Format and pool have no influence
  // here.
  D3D10IndexBuffer* locBuffer = new D3D10IndexBuffer(*this, anIndexCount, (aUsage & KR_BUFFERUSAGE_DYNAMIC) == 0);
  if (!locBuffer->Setup())
  {
    // The failed object has no handle, so its destructor's Release returns at once and does not
    // lower a byte total that was never raised.
    delete locBuffer;
    return nullptr;
  }
  return locBuffer;
}

KR_VertexBuffer* KR_RenderD3D10::CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage,
                                                    int aPool)
{
  KR_RenderLock locLock;
  // The product is formed in 64 bits before the limit test, so it cannot wrap. For example, 65536
  // vertices of 32768 bytes make 2147483648, one above 0x7FFFFFFF, and are refused; the int
  // product passed to the constructor below is then known to fit.
  if (aVertexCount <= 0 || aVertexSize <= 0 || int64_t(aVertexCount) * aVertexSize > 0x7FFFFFFF)
    return nullptr;
  D3D10VertexBuffer* locBuffer =
    new D3D10VertexBuffer(*this, aVertexCount * aVertexSize, aVertexSize, (aUsage & KR_BUFFERUSAGE_DYNAMIC) == 0);
  if (!locBuffer->Setup())
  {
    delete locBuffer;
    return nullptr;
  }
  return locBuffer;
}

void KR_RenderD3D10::DestroyIndexBuffer(KR_IndexBuffer* aBuffer)
{
  KR_RenderLock locLock;
  if (!aBuffer)
    return;
  // The cache must forget the handle while the object still holds it, because the destructor
  // zeroes myBuffer. A stale entry would make a later buffer with an equal handle look already
  // bound, and the indexed draw would skip SetIndexBuffer.
  if (ourDeviceState.myIndexBuffer == static_cast<D3D10IndexBuffer*>(aBuffer)->myBuffer)
    ourDeviceState.myIndexBuffer = 0;
  delete aBuffer;
}

void KR_RenderD3D10::DestroyVertexBuffer(KR_VertexBuffer* aBuffer)
{
  KR_RenderLock locLock;
  if (!aBuffer)
    return;
  const GPU_Handle locHandle = static_cast<D3D10VertexBuffer*>(aBuffer)->myBuffer;
  // One buffer can be bound to several streams, so the loop does not stop at the first match.
  // Zeroing the entry makes BindStreams see a difference at the next use of that slot and send the
  // bindings again.
  for (GPU_Handle& locBound : ourDeviceState.myVertexBuffers)
    if (locHandle && locBound == locHandle)
      locBound = 0;
  delete aBuffer;
}

void KR_RenderD3D10::ReleaseBuffers()
{
  ReleaseDeviceBuffers<D3D10IndexBuffer, D3D10VertexBuffer>();
}

bool KR_RenderD3D10::RecreateBuffers()
{
  return ReloadAllVertexBuffers();
}

bool KR_RenderD3D10::ReloadAllVertexBuffers()
{
  // Index buffers are covered as well as vertex buffers: both types go to the template, just as
  // ReleaseBuffers passes both.
  return RecreateDeviceBuffers<D3D10IndexBuffer, D3D10VertexBuffer>();
}

bool KR_RenderD3D10::ReserveDynamicIndexBuffer(int anIndexCount)
{
  return ReserveDeviceIndexBuffer<D3D10IndexBuffer>(anIndexCount, KR_BUFFERUSAGE_DYNAMIC);
}

bool KR_RenderD3D10::ReserveDynamicVertexBuffer(int aByteSize)
{
  return ReserveDeviceVertexBuffer<D3D10VertexBuffer>(aByteSize, KR_BUFFERUSAGE_DYNAMIC);
}

// ---- Locks ---------------------------------------------------------------------------------------

bool KR_RenderD3D10::LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount)
{
  // The cast is unchecked, so a buffer passed here must have been made by this renderer. A null
  // pointer stays null and is caught by the next test.
  D3D10IndexBuffer* b = static_cast<D3D10IndexBuffer*>(aBuffer);
  if (!b || !aPointerOut)
    return false;
  *aPointerOut = nullptr;
  // A count of -1 means the whole buffer, not the rest after aStart. With 600 indices, -1 and a
  // start of 10 ask for 610 and are refused.
  if (aCount == -1)
    aCount = b->myIndexCount;
  const bool locInRange = aStart >= 0 && aCount > 0 && int64_t(aStart) + aCount <= b->myIndexCount;
  KC_ASSERT_TEXT(locInRange, "aStartIndex + aNumIndices <= (int) anIndexBuffer->myLength");
  KC_ASSERT_TEXT(!b->myIBMappedFlag, "!curIB->myIBMappedFlag");
  // Repeats the asserted conditions so that the lock is still refused when execution continues
  // after a failed assertion. The output pointer is already null by then.
  if (!locInRange || b->myIBMappedFlag || !b->myBuffer || !ourDevice)
    return false;
  if (b->myIsStaticBufferFlag)
  {
    KC_ASSERT_TEXT(aStart == 0, "aStartIndex == 0");
    // The copy spans the whole buffer and starts zeroed, because the unlock uploads all of it. The
    // current device contents are not read back, so whatever the caller does not write arrives as
    // zero.
    b->myTempBuffer = new uint8_t[size_t(b->myIndexCount) * 2]();
    *aPointerOut = b->myTempBuffer + size_t(aStart) * 2;
  }
  else
  {
    GPU_Mapped locMapped{};
    // A dynamic index lock always discards: the old contents are gone for the CPU, while the GPU
    // can finish draws that still read them.
    if (!ourDevice->Map(b->myBuffer, 0, GPU_MAP_WRITE_DISCARD, &locMapped) || !locMapped.myData)
    {
      locSetError(KR_Error::VERTEX_BUFFER_FAILED);
      KC_ERROR("LockIndexBuffer failed to map the buffer: %s", ourDevice->GetLastError().c_str());
      return false;
    }
    *aPointerOut = static_cast<uint8_t*>(locMapped.myData) + size_t(aStart) * 2;
  }
  // The discard restarts the ring, so the draws must count their first index from 0 again.
  b->myIBIndex = 0;
  b->myRequestedSize = aCount;
  b->myIBMappedFlag = true;
  return true;
}

// Ends a lock or fill without touching the consumed count. The callers do that themselves, because
// an unlock counts the requested size and a draw counts the indices it uses.
void KR_RenderD3D10::FinishIndexBuffer(D3D10IndexBuffer* b)
{
  if (b->myIsStaticBufferFlag)
  {
    KC_ASSERT_TEXT(b->myTempBuffer, "curIB->myTempBuffer");
    // The upload covers the full buffer whatever range was locked, which is why the CPU copy is
    // allocated at full size.
    if (b->myTempBuffer && ourDevice)
      ourDevice->UpdateSubresource(b->myBuffer, 0, nullptr, b->myTempBuffer, uint32_t(b->myIndexCount) * 2,
                                   uint32_t(b->myIndexCount) * 2);
    delete[] b->myTempBuffer;
    b->myTempBuffer = nullptr;
  }
  else if (ourDevice)
    ourDevice->Unmap(b->myBuffer, 0);
  b->myIBMappedFlag = false;
}

void KR_RenderD3D10::UnlockIndexBuffer(KR_IndexBuffer* aBuffer)
{
  D3D10IndexBuffer* b = static_cast<D3D10IndexBuffer*>(aBuffer);
  if (!b)
    return;
  KC_ASSERT_TEXT(b->myIBMappedFlag, "curIB->myIBMappedFlag");
  if (!b->myIBMappedFlag)
    return;
  FinishIndexBuffer(b);
  // An explicit unlock counts the whole locked range as consumed, since no draw has reported a
  // size yet. Locking 600 indices when the count stands at 100 raises it to 600; a smaller range
  // leaves it alone. Static buffers have no ring and skip this.
  if (!b->myIsStaticBufferFlag && b->myRequestedSize > b->myMaxIndexUsed)
    b->myMaxIndexUsed = b->myRequestedSize;
}

bool KR_RenderD3D10::LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                                      uint32_t anAppendFlag)
{
  D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(aBuffer);
  if (!b || !aPointerOut)
    return false;
  *aPointerOut = nullptr;
  const int locCapacity = b->GetCapacity();
  if (aCount == -1)
    aCount = locCapacity;
  const bool locInRange = aStart >= 0 && aCount > 0 && int64_t(aStart) + aCount <= locCapacity;
  KC_ASSERT_TEXT(locInRange,
                 "aStartVertex + aNumVertices <= (int) (aVertexBuffer->mySize / aVertexBuffer->myVertexSize)");
  KC_ASSERT_TEXT(!b->myVBMappedFlag, "!curVB->myVBMappedFlag");
  if (!locInRange || b->myVBMappedFlag || !b->myBuffer || !ourDevice)
    return false;
  if (b->myIsStaticBufferFlag)
  {
    KC_ASSERT_TEXT(aStart == 0, "aStartVertex == 0");
    // As with static index buffers, this is a zeroed copy of the full size, and the unlock
    // replaces the complete device contents with it.
    b->myTempBuffer = new uint8_t[size_t(b->mySize)]();
    *aPointerOut = b->myTempBuffer + size_t(aStart) * size_t(b->myVertexSize);
  }
  else
  {
    // Mapping without overwrite keeps the existing contents and is a promise to Direct3D not to
    // write where the GPU may still be reading. The caller keeps that promise through its choice
    // of aStart, which counts from the beginning of the buffer.
    uint32_t locMapType = GPU_MAP_WRITE_NO_OVERWRITE;
    // A lock that does not append, or the first one after the flush value was given, starts over
    // at 0 with a discard. The flush value is only a marker and must never serve as a byte offset.
    if (!anAppendFlag || b->myMemIndex == KR_D3D10_VBIB_FLUSH_VALUE)
    {
      b->myMemIndex = 0;
      locMapType = GPU_MAP_WRITE_DISCARD;
    }
    GPU_Mapped locMapped{};
    if (!ourDevice->Map(b->myBuffer, 0, locMapType, &locMapped) || !locMapped.myData)
    {
      locSetError(KR_Error::VERTEX_BUFFER_FAILED);
      KC_ERROR("LockVertexBuffer failed to map the buffer: %s", ourDevice->GetLastError().c_str());
      return false;
    }
    *aPointerOut = static_cast<uint8_t*>(locMapped.myData) + size_t(aStart) * size_t(b->myVertexSize);
  }
  // Kept in bytes, unlike the index buffer's count. BindStreams compares it with the size of the
  // draw.
  b->myRequestedSize = aCount * b->myVertexSize;
  b->myVBMappedFlag = true;
  return true;
}

void KR_RenderD3D10::FinishVertexBuffer(D3D10VertexBuffer* b)
{
  if (b->myIsStaticBufferFlag)
  {
    KC_ASSERT_TEXT(b->myTempBuffer, "curVB->myTempBuffer");
    if (b->myTempBuffer && ourDevice)
      ourDevice->UpdateSubresource(b->myBuffer, 0, nullptr, b->myTempBuffer, uint32_t(b->mySize), uint32_t(b->mySize));
    delete[] b->myTempBuffer;
    b->myTempBuffer = nullptr;
  }
  else if (ourDevice)
    ourDevice->Unmap(b->myBuffer, 0);
  b->myVBMappedFlag = false;
}

void KR_RenderD3D10::UnlockVertexBuffer(KR_VertexBuffer* aBuffer)
{
  D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(aBuffer);
  if (!b)
    return;
  KC_ASSERT_TEXT(b->myVBMappedFlag, "curVB->myVBMappedFlag");
  if (!b->myVBMappedFlag)
    return;
  FinishVertexBuffer(b);
  // The consumed size only grows here: locking 100 vertices of 24 bytes makes it at least 2400.
  if (!b->myIsStaticBufferFlag && b->myRequestedSize > b->myMemUsed)
    b->myMemUsed = b->myRequestedSize;
}

// ---- Dynamic fills -------------------------------------------------------------------------------

bool KR_RenderD3D10::MapDynamicVertices(D3D10VertexBuffer* b, int aVertexCount, void** aPointerOut)
{
  *aPointerOut = nullptr;
  // A fill that no draw has used yet is still mapped, and a mapped buffer must be unmapped before
  // it can be mapped again.
  if (b->myVBMappedFlag)
    FinishVertexBuffer(b);
  // Both callers have checked the count against the capacity, so the bytes are at most mySize and
  // the later conversion to int loses nothing.
  const int64_t locBytes = int64_t(aVertexCount) * b->myVertexSize;
  // The vertex ring works in bytes, with the vertex size as its step. The result picks the map
  // type, and the write position is read only after this call.
  const uint32_t locMapType = NextRingFill(b->myMemIndex, b->myMemUsed, KR_D3D10_VBIB_FLUSH_VALUE, b->mySize,
                                           b->myVertexSize, aVertexCount, 65535)
                                ? uint32_t(GPU_MAP_WRITE_DISCARD)
                                : uint32_t(GPU_MAP_WRITE_NO_OVERWRITE);
  GPU_Mapped locMapped{};
  // The tests run from left to right, so Map is reached only with a device and a buffer. A map
  // that succeeds but yields no memory counts as a failure too.
  if (!ourDevice || !b->myBuffer || !ourDevice->Map(b->myBuffer, 0, locMapType, &locMapped) || !locMapped.myData)
  {
    locSetError(KR_Error::VERTEX_BUFFER_FAILED);
    KC_ERROR("The dynamic vertex buffer cannot be mapped: %s", ourDevice ? ourDevice->GetLastError().c_str() : "no device");
    return false;
  }
  *aPointerOut = static_cast<uint8_t*>(locMapped.myData) + b->myMemIndex;
  b->myRequestedSize = int(locBytes);
  b->myVBMappedFlag = true;
  return true;
}

// On success the buffer stays mapped. The next draw unmaps it in BindStreams, or the next fill
// does so, and the caller needs no unlock of its own.
bool KR_RenderD3D10::FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                                      int* aStartVertexOut)
{
  KR_RenderLock locLock;
  D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(aBuffer);
  if (!b || b->myVertexSize <= 0)
    return false;
  KC_ASSERT_TEXT(!b->myIsStaticBufferFlag, "!aVertexBuffer->myIsStaticBufferFlag");
  KC_ASSERT_TEXT(aVertexCount != 0, "aNumVertices");
  // A static buffer has no CPU-mapped storage and cannot be filled this way. A fill larger than
  // the capacity would not fit even after a discard.
  if (b->myIsStaticBufferFlag || aVertexCount <= 0 || aVertexCount > b->GetCapacity())
    return false;
  void* locPointer = nullptr;
  // A failed map copies nothing and leaves the buffer unmapped.
  if (!MapDynamicVertices(b, aVertexCount, &locPointer))
    return false;
  if (someVertices)
    memcpy(locPointer, someVertices, size_t(aVertexCount) * size_t(b->myVertexSize));
  // The draws bind the buffer at the write position.
  if (aStartVertexOut)
    *aStartVertexOut = 0;
  return true;
}

bool KR_RenderD3D10::FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                              const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                              int anIndexCount, int* aStartVertexOut)
{
  KR_RenderLock locLock;
  D3D10VertexBuffer* vb = static_cast<D3D10VertexBuffer*>(aVertexBuffer);
  D3D10IndexBuffer* ib = static_cast<D3D10IndexBuffer*>(anIndexBuffer);
  if (!vb || !ib || vb->myVertexSize <= 0)
    return false;
  KC_ASSERT_TEXT(!vb->myIsStaticBufferFlag, "!aVertexBuffer->myIsStaticBufferFlag");
  KC_ASSERT_TEXT(!ib->myIsStaticBufferFlag, "!anIndexBuffer->myIsStaticBufferFlag");
  KC_ASSERT_TEXT(aVertexCount != 0, "aNumVertices");
  KC_ASSERT_TEXT(anIndexCount != 0, "aNumIndices");
  if (vb->myIsStaticBufferFlag || ib->myIsStaticBufferFlag || aVertexCount <= 0 || anIndexCount <= 0 ||
      aVertexCount > vb->GetCapacity() || anIndexCount > ib->myIndexCount)
    return false;
  // As for vertices, an index fill that was never drawn is closed before the buffer is mapped
  // again.
  if (ib->myIBMappedFlag)
    FinishIndexBuffer(ib);
  // The index ring counts in indices with a step of 1, and the write below turns the position into
  // bytes. It wraps independently of the vertex ring, so one buffer may discard while the other
  // appends.
  const uint32_t locMapType = NextRingFill(ib->myIBIndex, ib->myMaxIndexUsed, KR_D3D10_VBIB_FLUSH_VALUE,
                                           ib->myIndexCount, 1, anIndexCount, ib->myIndexCount)
                                ? uint32_t(GPU_MAP_WRITE_DISCARD)
                                : uint32_t(GPU_MAP_WRITE_NO_OVERWRITE);
  void* locVertices = nullptr;
  if (!MapDynamicVertices(vb, aVertexCount, &locVertices))
    return false;
  GPU_Mapped locMapped{};
  // The device needs no test here because MapDynamicVertices has already failed without one.
  if (!ib->myBuffer || !ourDevice->Map(ib->myBuffer, 0, locMapType, &locMapped) || !locMapped.myData)
  {
    locSetError(KR_Error::VERTEX_BUFFER_FAILED);
    KC_ERROR("The dynamic index buffer cannot be mapped: %s", ourDevice->GetLastError().c_str());
    // The vertices were mapped first, so they are unmapped again. A failed call then leaves
    // neither buffer open.
    FinishVertexBuffer(vb);
    return false;
  }
  if (someVertices)
    memcpy(locVertices, someVertices, size_t(aVertexCount) * size_t(vb->myVertexSize));
  // The vertex write position becomes offset 0 of the binding, so the
  // caller's indices stay as they are.
  if (someIndices)
    memcpy(static_cast<uint8_t*>(locMapped.myData) + size_t(ib->myIBIndex) * 2, someIndices,
           size_t(anIndexCount) * 2);
  ib->myRequestedSize = anIndexCount;
  // The index buffer stays mapped until DrawIndexedVertexBufferRange finishes it.
  ib->myIBMappedFlag = true;
  if (aStartVertexOut)
    *aStartVertexOut = 0;
  return true;
}

// ---- Draws ---------------------------------------------------------------------------------------

bool KR_RenderD3D10::BindStreams(const KR_VertexBufferList& someBuffers, int aVertexCount)
{
  if (!ourDevice || someBuffers.myCount < 0 || someBuffers.myCount > KR_VertexBufferList::MAX_STREAMS)
    return false;
  KR_D3D10DeviceState& s = ourDeviceState;
  bool locChanged = false;
  for (int i = 0; i < someBuffers.myCount; ++i)
  {
    D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(someBuffers.myBuffers[i]);
    if (!b)
      return false;
    // Direct3D cannot draw from a mapped buffer. The first draw after a fill unmaps it here and
    // records the bytes used: 100 vertices of 24 bytes raise myMemUsed to at least 2400. Further
    // draws of the same data find it unmapped and skip this.
    if (b->myVBMappedFlag)
    {
      FinishVertexBuffer(b);
      KC_ASSERT_TEXT(int64_t(aVertexCount) * b->myVertexSize <= b->myRequestedSize,
                     "aNumVerts * aVertexBufferList[i]->myVertexSize <= curVB->myRequestedSize");
      if (aVertexCount * b->myVertexSize > b->myMemUsed)
        b->myMemUsed = aVertexCount * b->myVertexSize;
      locChanged = true;
    }
    if (aVertexCount > 0)
    {
      const bool locFits = aVertexCount <= b->GetCapacity();
      KC_ASSERT_TEXT(locFits, "aNumVerts <= aVertexBufferList[i]->mySize / aVertexBufferList[i]->myVertexSize");
      if (!locFits)
        return false;
      // The ring position becomes the binding offset, so vertex 0 of the draw is the first vertex
      // of the latest fill. A buffer not filled since the flush value was given is bound at 0
      // instead of at the marker.
      const uint32_t locOffset = b->myMemIndex == KR_D3D10_VBIB_FLUSH_VALUE ? 0u : uint32_t(b->myMemIndex);
      if (s.myVertexBuffers[i] != b->myBuffer || s.myStrides[i] != uint32_t(b->myVertexSize) ||
          s.myOffsets[i] != locOffset)
      {
        s.myVertexBuffers[i] = b->myBuffer;
        s.myStrides[i] = uint32_t(b->myVertexSize);
        s.myOffsets[i] = locOffset;
        locChanged = true;
      }
    }
  }
  // Slots used by the previous draw but not by this one are cleared, so no old buffer stays bound
  // behind the list.
  for (int i = someBuffers.myCount; i < s.myBoundStreamCount; ++i)
  {
    s.myVertexBuffers[i] = 0;
    s.myStrides[i] = s.myOffsets[i] = 0;
    locChanged = true;
  }
  if (locChanged)
  {
    // The larger of the old and new counts is sent so that the cleared slots reach the device.
    // Going from three streams to one sends three slots, the last two empty, and then remembers
    // one.
    const int locCount = someBuffers.myCount > s.myBoundStreamCount ? someBuffers.myCount : s.myBoundStreamCount;
    if (locCount > 0)
      ourDevice->SetVertexBuffers(0, uint32_t(locCount), s.myVertexBuffers, s.myStrides, s.myOffsets);
    s.myBoundStreamCount = someBuffers.myCount;
  }
  return true;
}

void KR_RenderD3D10::DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount)
{
  // The streams are bound before the count is tested, so a draw of zero vertices still closes the
  // maps left open by fills.
  if (!BindStreams(someBuffers, aVertexCount) || aVertexCount <= 0)
    return;
  const uint32_t locTopologyValue = locTopology(aDrawType);
  KC_ASSERT_TEXT(locTopologyValue != 0, "0");
  if (!locTopologyValue)
    return;
  // In raw mode the cached state is not applied, and whatever is set directly on the device stays
  // in force for the draw.
  if (!myRawDrawFlag)
    ourDeviceState.Apply(*ourDevice, *ourStatePool, myConstantBuffers);
  if (ourDeviceState.myTopology != locTopologyValue)
  {
    ourDevice->SetPrimitiveTopology(locTopologyValue);
    ourDeviceState.myTopology = locTopologyValue;
  }
  // The start vertex is 0 because the stream offsets already point at the data.
  ourDevice->Draw(uint32_t(aVertexCount), 0);
  const int locPrimitives = KR_GetPrimitiveCount(aDrawType, aVertexCount, 0);
  KR_FrameStats::CountDraw<D3D10VertexBuffer, D3D10IndexBuffer>(someBuffers, nullptr, aDrawType, aVertexCount,
                                                                locPrimitives > 0 ? locPrimitives : 0, aVertexCount);
}

void KR_RenderD3D10::DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                             int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg)
{
  DrawIndexedVertexBufferRange(someBuffers, anIndexBuffer, aDrawType, 0, aVertexCount, 0, aPrimitiveCount, anArg);
}

void KR_RenderD3D10::DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers,
                                                  KR_IndexBuffer* anIndexBuffer, int aDrawType, int aStartVertex,
                                                  int aVertexCount, int aStartIndex, int aPrimitiveCount, int anArg)
{
  D3D10IndexBuffer* ib = static_cast<D3D10IndexBuffer*>(anIndexBuffer);
  if (aVertexCount <= 0 || !ib || !ourDevice)
    return;
  // The index count follows from the draw type, for example 3 per triangle of a list, so 200
  // triangles need 600 indices.
  const int64_t locIndices = KR_GetIndexCount(aDrawType, aPrimitiveCount);
  // The end of the range is computed in 64 bits so that a large start index cannot wrap past the
  // length test.
  const bool locFits = aPrimitiveCount >= 0 && aPrimitiveCount < 1024 * 1024 * 10 && locIndices >= 0 &&
                       int64_t(aStartIndex) + locIndices <= ib->myIndexCount;
  KC_ASSERT_TEXT(locFits, "(aNumTriangles < (1024*1024*10)) && (... <= anIndexBuffer->myLength)");
  // The range is checked first, so a refused draw leaves the streams and any open maps as they
  // were.
  if (!locFits || !BindStreams(someBuffers, aVertexCount))
    return;
  if (ib->myIBMappedFlag)
  {
    FinishIndexBuffer(ib);
    // Records what this draw takes from a fresh fill, which the next fill passes on to
    // NextRingFill. Two list triangles raise the count to at least 6.
    if (!ib->myIsStaticBufferFlag && locIndices > ib->myMaxIndexUsed)
      ib->myMaxIndexUsed = int(locIndices);
    KC_ASSERT_TEXT(ib->myIsStaticBufferFlag || ib->myMaxIndexUsed <= ib->myRequestedSize,
                   "curIB->myMaxIndexUsed <= curIB->myRequestedSize");
  }
  if (ourDeviceState.myIndexBuffer != ib->myBuffer)
  {
    // The buffer is always bound at offset 0. The ring position enters through the first index of
    // the draw instead, so moving along the ring needs no new binding.
    ourDevice->SetIndexBuffer(ib->myBuffer, GPU_FORMAT_R16_UINT, 0);
    ourDeviceState.myIndexBuffer = ib->myBuffer;
  }
  const uint32_t locTopologyValue = locTopology(aDrawType);
  KC_ASSERT_TEXT(locTopologyValue != 0, "0");
  if (!locTopologyValue)
    return;
  ourDeviceState.Apply(*ourDevice, *ourStatePool, myConstantBuffers);
  if (ourDeviceState.myTopology != locTopologyValue)
  {
    ourDevice->SetPrimitiveTopology(locTopologyValue);
    ourDeviceState.myTopology = locTopologyValue;
  }
  // As with the streams, the flush marker counts as position 0. With a ring position of 300 and a
  // start index of 6, the draw begins at index 306.
  const int locFirst = ib->myIBIndex == KR_D3D10_VBIB_FLUSH_VALUE ? 0 : ib->myIBIndex;
  // The base vertex is 0: the stream offset already moves the vertices, so the 16-bit indices are
  // used exactly as the caller wrote them.
  ourDevice->DrawIndexed(uint32_t(locIndices), uint32_t(aStartIndex + locFirst), 0);
  KR_FrameStats::CountDraw<D3D10VertexBuffer>(someBuffers, ib, aDrawType, aVertexCount, aPrimitiveCount, anArg);
}

/*
 * Keeps every constructed emitter on one linked list, makes emitters from definitions, and owns
 * the growing memory block that simulated vertices are written into. Construction and destruction
 * link and unlink under the load lock, and ReloadAll walks the same list to detach emitters before
 * the definitions are read again. For the vertex block, AllocVertexData reserves a range and
 * counts one writer, GetVertexData turns its offset into a pointer, and UnlockVertexData ends that
 * writer. ResetVertexData empties the block for the next frame and expects that no writer is left.
 */
#include "kr_particleemitter.h"

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_renderlock.h"
#include "kr_compoundparticleemitter.h"
#include "kr_genericparticleemitter.h"
#include "kr_sharedparticledata.h"
#include "kt_threadingtools.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
  KR_ParticleEmittor* locFirstEmitter = nullptr;

  uint8_t* ourRenderVertexData = nullptr;
  int locVertexCapacity = 0;
  std::atomic<int> locVertexBytesUsed{0};
  std::atomic<int> locVertexSpinLock{0};
  // Ranges handed out and not yet unlocked. While this is above 0 the block must not move, because
  // writers hold raw pointers into it.
  std::atomic<int> locVertexLockCount{0};

  const int locGrowthBytes = 128 * 1024;

  void locTakeSpinLock()
  {
    int locAttempts = 0;
    for (;;)
    {
      int locExpected = 0;
      if (locVertexSpinLock.compare_exchange_weak(locExpected, 1, std::memory_order_acquire))
        return;
      // The first 200 failed tries spin without pause, as the lock is normally held only for a few
      // instructions; after that each try yields, so a holder that is busy growing the block can
      // get on.
      if (++locAttempts > 200)
        KT_ThreadingTools::Yield();
    }
  }
}

KR_ParticleEmittor::KR_ParticleEmittor()
  : KC_Matrix44(KC_Matrix44::Identity()),
    myUpdateSlot(0),
    myParentEmittor(nullptr),
    myWorldMatrix(KC_Matrix44::Identity()),
    myAlpha(1.0f),
    mySortOffset(0.0f),
    myDrawCount(1),
    myIsCameraEffect(false),
    myClusterBone(-1),
    myOwner(nullptr),
    myNext(nullptr),
    myPrev(nullptr)
{
  KR_LoadLock locLock;
  myNext = locFirstEmitter;
  if (myNext)
    myNext->myPrev = this;
  locFirstEmitter = this;
}

KR_ParticleEmittor::~KR_ParticleEmittor()
{
  KR_LoadLock locLock;
  // An emitter without a predecessor is either the head or not linked at all, so the head moves
  // only when it really is this emitter.
  if (myPrev)
    myPrev->myNext = myNext;
  else if (locFirstEmitter == this)
    locFirstEmitter = myNext;
  if (myNext)
    myNext->myPrev = myPrev;
}

bool KR_ParticleEmittor::CopyVertices(KR_TransparentEntry*, uint8_t*, uint16_t*, int*, int*) { return true; }
void KR_ParticleEmittor::Render(KC_GrowingArray<KR_ParticleEmittor*>*, int, int) {}
void KR_ParticleEmittor::SetOwner(void* anObject, int) { myOwner = anObject; }
bool KR_ParticleEmittor::IsNormalMapped() { return false; }
bool KR_ParticleEmittor::IsSixPointLight() { return false; }
bool KR_ParticleEmittor::IsClusterLit() { return false; }
bool KR_ParticleEmittor::UsesFog() { return true; }
void KR_ParticleEmittor::BeginScene() {}
int KR_ParticleEmittor::GetNumActiveSystems() { return IsRunning() ? 1 : 0; }
int KR_ParticleEmittor::GetNumActiveParticles() { return 0; }

KR_ParticleEmittor* KR_ParticleEmittor::GetFirst()
{
  return locFirstEmitter;
}

KR_ParticleEmittor* KR_ParticleEmittor::Create(KR_SharedParticleData* aData)
{
  if (!aData)
    return nullptr;
  KR_ParticleEmittor* locEmitter = nullptr;
  if (aData->GetType() == KR_PARTICLEEMITTORTYPE_GENERIC)
    locEmitter = new KR_GenericParticleEmittor();
  else if (aData->GetType() == KR_PARTICLEEMITTORTYPE_COMPOUND)
    locEmitter = new KR_CompoundParticleEmittor();
  else
    return nullptr;
  if (!locEmitter->Init(aData))
  {
    delete locEmitter;
    return nullptr;
  }
  return locEmitter;
}

void KR_ParticleEmittor::ReloadAll()
{
  struct Reloaded
  {
    KR_ParticleEmittor* myEmitter;
    KC_String myName;
  };
  KC_GrowingArray<Reloaded> locEmitters(0, 64, true);
  {
    KR_LoadLock locLock;
    for (KR_ParticleEmittor* locEmitter = locFirstEmitter; locEmitter; locEmitter = locEmitter->myNext)
    {
      // Sub-emitters of a compound are rebuilt by their compound.
      KR_SharedParticleData* locData = locEmitter->myParentEmittor ? nullptr : locEmitter->GetData();
      if (!locData)
        continue;
      Reloaded locEntry;
      locEntry.myEmitter = locEmitter;
      // The name is what survives the reload: the definition is looked up by it again afterwards,
      // so it has to be taken before Init(nullptr) detaches the emitter.
      locEntry.myName = locData->GetName();
      locEmitters.Add(locEntry);
    }
  }
  for (Reloaded& locEntry : locEmitters)
    locEntry.myEmitter->Init(nullptr);
  KR_SharedParticleData::ReloadAll();
  for (Reloaded& locEntry : locEmitters)
  {
    KR_SharedParticleData* locData = KR_SharedParticleData::GetSharedData(locEntry.myName, false);
    locEntry.myEmitter->Init(locData);
    if (locData)
      locData->Release();
  }
}

// ---- The shared vertex block ----------------------------------------------------------------

int KR_ParticleEmittor::AllocVertexData(int aBytes)
{
  locTakeSpinLock();
  // Rounds up to whole 64-byte units (1 becomes 64, 65 becomes 128), so every offset stays a
  // multiple of 64.
  const int locBytes = (aBytes + 63) & ~63;
  const int locOffset = locVertexBytesUsed.fetch_add(locBytes);
  if (locOffset + locBytes > locVertexCapacity)
  {
    // Moving the block waits for every writer to finish.
    while (locVertexLockCount.load() != 0)
      KT_ThreadingTools::Yield();
    // At least 128 KiB more, and at least double: a frame of many large
    // emitters must not move the block once per emitter.
    int locCapacity = locVertexBytesUsed.load() + locGrowthBytes;
    // With an empty block and a first request of 100 bytes, 128 are in use and the capacity
    // becomes 131072 + 128 = 131200; the next growth gives at least 262400.
    if (locCapacity < 2 * locVertexCapacity)
      locCapacity = 2 * locVertexCapacity;
    uint8_t* locBlock = static_cast<uint8_t*>(::operator new((size_t)locCapacity, std::align_val_t(64), std::nothrow));
    KC_ASSERT(locBlock && "ourRenderVertexData");
    if (!locBlock)
    {
      // A failed growth takes its reservation back and counts no writer, so a caller that gets -1
      // must not call UnlockVertexData.
      locVertexBytesUsed.fetch_sub(locBytes);
      locVertexSpinLock.store(0, std::memory_order_release);
      return -1;
    }
    if (ourRenderVertexData)
    {
      // Ranges handed out earlier keep their offsets but not their addresses, so callers hold on
      // to the offset and ask GetVertexData again after unlocking.
      memcpy(locBlock, ourRenderVertexData, (size_t)locVertexCapacity);
      ::operator delete(ourRenderVertexData, std::align_val_t(64));
    }
    ourRenderVertexData = locBlock;
    locVertexCapacity = locCapacity;
  }
  // The writer is counted before the spin lock is released; the other way round, another thread
  // could move the block before this caller has written to it.
  locVertexLockCount.fetch_add(1);
  locVertexSpinLock.store(0, std::memory_order_release);
  return locOffset;
}

void KR_ParticleEmittor::UnlockVertexData()
{
  locVertexLockCount.fetch_sub(1);
}

uint8_t* KR_ParticleEmittor::GetVertexData(int anOffset)
{
  return anOffset >= 0 && ourRenderVertexData ? ourRenderVertexData + anOffset : nullptr;
}

int KR_ParticleEmittor::ResetVertexData()
{
  KC_ASSERT(locVertexLockCount == 0);
  return locVertexBytesUsed.exchange(0);
}

int KR_ParticleEmittor::GetVertexDataCapacity()
{
  return locVertexCapacity;
}

void KR_ParticleEmittor::FreeVertexData()
{
  KC_ASSERT(locVertexLockCount == 0);
  if (ourRenderVertexData)
    ::operator delete(ourRenderVertexData, std::align_val_t(64));
  ourRenderVertexData = nullptr;
  locVertexCapacity = 0;
  locVertexBytesUsed.store(0);
}

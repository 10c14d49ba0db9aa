/*
 * Chooses the shadows to draw for a light, has their volumes rebuilt, on worker threads where
 * possible, and draws them through the stencil buffer. AddForRendering lists entries,
 * RenderStencil_Start culls them for one light and hands out their updates, and RenderStencil
 * waits for these, draws and normally empties the list; the calls must come in that order. Workers
 * read the light and camera from the shared block, which is filled before the first update is
 * handed out. Blob shadows branch off in AddForRendering to a queue of their own.
 */
#include "za3d_shadow.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "kt_threadingtools.h"
#include "sy3d_worldvariables.h"
#include "za3d_blobshadow.h"
#include "za3d_stencilshadow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
  // Entries that don't fill a batch are never posted; the drawing thread updates them in
  // FinishUpdates.
  constexpr int BATCH_SIZE = 8;

  // One posted task's entries; kept by the manager until the job is done.
  // Its entries are claimed one at a time by whoever runs it: the worker
  // the task reaches, and the drawing thread when it comes to wait for the
  // updates (so that it works instead of yielding to the workers it waits
  // for, and a worker the system puts aside holds back one update at most).
  // A line of its own for each: the drawing thread fills the next batch
  // while workers read the ones before.
  struct alignas(64) UpdateBatch
  {
    ZA3D_ShadowManager::Entry myEntries[BATCH_SIZE];
    // The next entry to claim; BATCH_SIZE or more: all claimed.
    std::atomic<int> myNext{BATCH_SIZE};
  };
  // The list holds pointers so that a batch keeps its address when the list grows while workers
  // read earlier ones. Batches are reused from frame to frame and deleted with the manager.
  KC_GrowingArray<UpdateBatch*>& locBatches()
  {
    static KC_GrowingArray<UpdateBatch*> locList(4, 4);
    return locList;
  }
  // Filled batches of this frame, which are the first ones of the list. locBatchesPosted never
  // exceeds it, and the batches between the two counts are filled but not posted. Both belong to
  // the drawing thread and need no lock.
  int locBatchesInUse = 0;
  // The filled batches of this frame that have gone to the job; the rest
  // wait for the next run to be posted together.
  int locBatchesPosted = 0;
  // Batches posted together: the first of a frame goes at once (its worker
  // wakes while the listing goes on), the others in runs of this many and
  // at the end of the listing. A run costs one lock of the queue and wakes
  // at most one worker, which wakes the others: the listing thread spends
  // no time on wake-ups.
  constexpr int POST_RUN = 32;
  // Entries of this frame's batches whose updates are done, whoever ran
  // them. The drawing thread waits for these rather than for the job: a
  // task whose entries it ran itself is an empty call, which a worker the
  // system has put aside may make long after.
  std::atomic<int> locEntriesDone{0};

  // Runs the batch's entries not yet claimed; the done count goes up once.
  void locRunBatch(UpdateBatch& aBatch, ZA3D_ShadowManager& aManager);
  // The computed vertices of the batch this thread runs, added to the
  // manager's counter when the batch is done (null: added at once).
  thread_local int* locBatchVertices = nullptr;

  // A float with all bits set is a NaN, which compares unequal to every number. The vectors of the
  // shared block hold it until RenderStencil_Start gives them real values. memcpy keeps the exact
  // bits.
  void locSetAllBits(KC_Vector3f& aVector)
  {
    const uint32_t locBits = 0xffffffffu;
    memcpy(&aVector.x, &locBits, 4);
    memcpy(&aVector.y, &locBits, 4);
    memcpy(&aVector.z, &locBits, 4);
  }
}

ZA3D_ShadowManager* ZA3D_ShadowManager::ourInstance = nullptr;
int ZA3D_ShadowManager::ourTemplateMode = 1;
bool ZA3D_ShadowManager::ourLightElevationLimit = true;
float ZA3D_ShadowManager::ourDefaultShadowDistance = 600.0f;
KC_String ZA3D_ShadowManager::ourStencilSurface;
KC_String ZA3D_ShadowManager::ourDefaultBlobTexture;
KC_String ZA3D_ShadowManager::ourBlobSurface;
float (*ZA3D_ShadowManager::ourGroundHeightQuery)(const KC_Vector3f&, int) = nullptr;
bool (*ZA3D_ShadowManager::ourStencilShadowHook)(const KR_MainObject*) = nullptr;

ZA3D_ShadowShared::ZA3D_ShadowShared()
  : myLight{KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, -1.0f, 0.0f), 0}, myPointLightFlag(0), myPassType(-1),
    myLodScale(1.0f)
{
  locSetAllBits(myCameraPosition);
  locSetAllBits(myLightPosition);
  locSetAllBits(myLightDirection);
}

// Returns false when a manager exists already and keeps that one, though the three names are
// replaced even then. Init hands the stencil surface to the renderer, so the running renderer
// isn't given the new name here.
bool ZA3D_ShadowManager::Create(const char* aStencilSurface, const char* aDefaultBlobTexture, const char* aBlobSurface)
{
  ourStencilSurface = aStencilSurface ? aStencilSurface : "";
  ourDefaultBlobTexture = aDefaultBlobTexture ? aDefaultBlobTexture : "";
  ourBlobSurface = aBlobSurface ? aBlobSurface : "";
  if (ourInstance)
    return false;
  ourInstance = new ZA3D_ShadowManager();
  if (!ourInstance->Init())
  {
    KC_ERROR("The shadow manager could not be set up");
    Destroy();
    return false;
  }
  return true;
}

void ZA3D_ShadowManager::Destroy()
{
  // The pointer is cleared only after the delete: the destructor waits for the job, and a task
  // still running in that time goes through ourInstance.
  delete ourInstance;
  ourInstance = nullptr;
}

// The scissor levels all start at the top of the view and differ in height: level 0 covers all of
// it, level 9 the top tenth. GetScissorLevel relies on the heights falling with the index.
bool ZA3D_ShadowManager::Init()
{
  static const float locHeights[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
  myScissorLevels.RemoveAll();
  myScissorLevelCounts.RemoveAll();
  for (float h : locHeights)
  {
    if (!myScissorLevels.Add(ScissorRect{0.0f, 0.0f, 1.0f, h}) || !myScissorLevelCounts.Add(0))
      return false;
  }
  myBlobCache.Reinit(64, 16);
  // The cache is filled to its full size with blank items, so that the capacity set below matches
  // items that exist.
  for (int i = 0; i < 64; ++i)
    myBlobCache.Add(ZA3D_BlobRenderCacheItem{0.0f, 0, nullptr, -1});
  myMaxNumBlobRenderCachItems = myRequestedBlobCapacity = 64;
  myStencilRenderer = new ZA3D_ShadowStencilRenderer(ourStencilSurface.GetString());
  // Without a supervisor there is no job, and RenderStencil_Start then updates each entry on the
  // calling thread.
  if (KT_Supervisor* locSupervisor = KT_Supervisor::GetDefaultInstance())
    myJob = new KT_Job(locSupervisor);
  return true;
}

ZA3D_ShadowManager::~ZA3D_ShadowManager()
{
  // FinishUpdates does not wait for tasks whose entries were run by others. Such a late task still
  // reads its batch's counter, so the job must be finished before the batches below are deleted.
  if (myJob)
    myJob->WaitForCompletion();
  delete myJob;
  myJob = nullptr;
  delete myStencilRenderer;
  myStencilRenderer = nullptr;
  // Instances first: they hold the templates' references.
  for (int i = myInstances.Count() - 1; i >= 0; --i)
    delete myInstances[i];
  myInstances.RemoveAll();
  for (int i = 0; i < myBlobTemplates.Count(); ++i)
    if (myBlobTemplates[i])
      myBlobTemplates[i]->Release();
  myBlobTemplates.RemoveAll();
  DeleteBlobGroups();
  for (int i = 0; i < locBatches().Count(); ++i)
    delete locBatches()[i];
  locBatches().RemoveAll();
  // These counts are not members and outlive the manager. The next one has to start with both at
  // zero, matching its empty batch list.
  locBatchesInUse = locBatchesPosted = 0;
}

// Gives back the manager's own references to the blob templates. The assertion expects no template
// to be left at all, so the instances, which hold references too, have to be released before this
// call.
void ZA3D_ShadowManager::ReleaseWorldData()
{
  for (int i = 0; i < myBlobTemplates.Count(); ++i)
    if (myBlobTemplates[i])
    {
      myBlobTemplates[i]->Release();
      myBlobTemplates[i] = nullptr;
    }
  myBlobTemplates.RemoveAll();
  DeleteBlobGroups();
  KC_ASSERT_TEXT(ZA3D_ShadowTemplate::ourFirstTemplate == nullptr, "ZA3D_ShadowTemplate::ourFirstTemplate == NULL");
}

// Blobs fade over the last fifth: with 600 the fade starts at 480 and ends at 600. Stencil
// instances made earlier keep their limits, because FitMaxDistanceToModel reads the default
// distance only when an instance is created.
void ZA3D_ShadowManager::SetShadowDistance(float aDistance)
{
  ourDefaultShadowDistance = aDistance;
  myBlobFadeEnd = aDistance;
  myBlobFadeStart = 0.8f * aDistance;
}

// The manager owns the result, and ReleaseInstance is the way to give it back. Null means a
// missing model, model template or file name, or a shadow template or instance that could not be
// made.
ZA3D_ShadowInstance* ZA3D_ShadowManager::CreateInstance(KR_MainObject* aModel, const char* aShadowFile, int aMovingFlag)
{
  if (!aModel || !aShadowFile || !aShadowFile[0] || !aModel->GetTemplate())
    return nullptr;
  ZA3D_ShadowTemplate* locTemplate = ZA3D_ShadowTemplate::Get(aShadowFile, aModel->GetTemplate()->myName.GetString());
  if (!locTemplate)
    return nullptr;
  KC_ASSERT_TEXT(locTemplate->myType != ZA3D_ShadowTemplate::TYPE_INVALID, "0");
  ZA3D_ShadowInstance* locInstance = locTemplate->CreateInstance(aModel);
  // The instance took a reference of its own; Get's goes back.
  locTemplate->Release();
  if (!locInstance)
    return nullptr;
  if (locTemplate->myType == ZA3D_ShadowTemplate::TYPE_STENCIL)
  {
    ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(locInstance);
    ZA3D_ShadowStencilTemplate* t = s->GetStencilTemplate();
    s->myMoving = aMovingFlag != 0;
    // The coarser instance is not entered in myInstances. It is reached only through its owner,
    // when AddForRendering finds the owner too far away.
    if (t->myLodTemplate)
    {
      s->myLodInstance = static_cast<ZA3D_ShadowStencilInstance*>(t->myLodTemplate->CreateInstance(aModel));
      if (s->myLodInstance)
        s->myLodInstance->myMoving = s->myMoving;
    }
    FitMaxDistanceToModel(s);
    // Taken after the fitting, which may have shortened either distance. With a coarser template
    // its limit counts, as it is the last one drawn.
    t->myRemovalDistance = t->myLodTemplate ? t->myLodTemplate->myMaxDistance : t->myMaxDistance;
  }
  myInstances.Add(locInstance);
  return locInstance;
}

// Keeps a shadow from being drawn farther away than its model. The limits belong to the template
// and so to all its instances; they are only ever lowered, and fitting the same model again
// changes nothing. With a largest squared bone distance of 250000, D is 500: a near limit of 600
// becomes 475 and a coarse limit of 900 becomes 499.5, which leaves the coarse shadow a band of
// its own.
void ZA3D_ShadowManager::FitMaxDistanceToModel(ZA3D_ShadowStencilInstance* anInstance)
{
  ZA3D_ShadowStencilTemplate* t = anInstance->GetStencilTemplate();
  const KR_TemplateObject* locModel = anInstance->myModel->GetTemplate();
  float locLargest = 0.0f;
  bool locHasMesh = false;
  for (int i = 0; i < locModel->GetNumBones(); ++i)
    if (locModel->GetBone(i).myMesh)
    {
      locLargest = std::max(locLargest, locModel->GetBone(i).myMaxDistanceSquared);
      locHasMesh = true;
    }
  const float D = std::sqrt(locLargest);
  // A model without meshes has no draw distance to limit the shadow by.
  if (locHasMesh && t->myLodTemplate)
  {
    if (D < t->myMaxDistance)
      t->myMaxDistance = 0.95f * D;
    if (D < t->myLodTemplate->myMaxDistance)
      t->myLodTemplate->myMaxDistance = 0.999f * D;
  }
  else if (locHasMesh && D < t->myMaxDistance)
    t->myMaxDistance = 0.999f * D;
  ZA3D_ShadowStencilTemplate* locMarked = t->myLodTemplate ? t->myLodTemplate : t;
  // With the default distance of 600 the bound is 406.2. UpdateInstance shrinks the shadows of
  // templates marked here before they reach their limit. The mark is not taken back when the
  // default distance changes later.
  if (locMarked->myMaxDistance < 0.677f * ourDefaultShadowDistance)
    locMarked->mySmall = true;
}

// Entries are removed from the back, so that a removal doesn't shift those still to be looked at.
// An instance that isn't in myInstances is neither unlisted nor deleted.
void ZA3D_ShadowManager::ReleaseInstance(ZA3D_ShadowInstance* anInstance)
{
  for (int i = 0; i < myInstances.Count(); ++i)
    if (myInstances[i] == anInstance)
    {
      // Nothing listed may point at it any more.
      for (int k = myListed.Count() - 1; k >= 0; --k)
        if (myListed[k].myInstance == anInstance)
          myListed.RemoveAtIndex(k);
      myInstances.RemoveCyclicAtIndex(i);
      delete anInstance;
      return;
    }
}

// A negative aBone lists the whole model, any other value a single bone. Only stencil instances
// get as far as myListed, and the later passes rely on that when they cast the entries' instances.
void ZA3D_ShadowManager::AddForRendering(ZA3D_ShadowInstance* anInstance, int aBone)
{
  if (!anInstance || !anInstance->myTemplate)
    return;
  ZA3D_ShadowTemplate* locTemplate = anInstance->myTemplate;
  switch (locTemplate->myType)
  {
  case ZA3D_ShadowTemplate::TYPE_INVALID:
    KC_ASSERT_TEXT(false, "0");
    return;
  case ZA3D_ShadowTemplate::TYPE_BLOB:
    QueueBlobParts(*static_cast<ZA3D_ShadowBlobInstance*>(anInstance));
    return;
  case ZA3D_ShadowTemplate::TYPE_STENCIL:
    break;
  default:
    KC_ERROR("bad shadow template type: %d (%s)", locTemplate->myType, locTemplate->myName.GetString());
    KC_ASSERT_TEXT(false, "0 && \"bad shadow template type\"");
    return;
  }
  ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(anInstance);
  const ZA3D_ShadowStencilTemplate* t = s->GetStencilTemplate();
  // Without a current view no distance can be measured, and the near instance is listed.
  if (t->myLodTemplate && KR_View::ourCurrentView)
  {
    const KR_View* locView = KR_View::ourCurrentView;
    const bool locBoneRecord = aBone >= 0 && aBone < t->myBoneLods.Count();
    const float locOffset = locBoneRecord ? t->myBoneLods[aBone].myShadowOffset : t->myShadowOffset;
    const float locMax = locBoneRecord ? t->myBoneLods[aBone].myMaxDistance : t->myMaxDistance;
    KC_Vector3f locPoint = s->myModel->GetPosition();
    if (aBone >= 0 && aBone < s->myNumVolumes)
    {
      const KC_Matrix44& m = *s->myVolumes[aBone].myBoundMatrix;
      locPoint = KC_Vector3f(m(3, 0), m(3, 1), m(3, 2));
    }
    // The distance is measured from a point moved along the light's horizontal direction, towards
    // where the shadow falls, and not from the model itself.
    locPoint += myHorizontalLightDirection * locOffset;
    const KC_Matrix44& c = locView->myCamera.myMatrix;
    const KC_Vector3f locCamera(c(3, 0), c(3, 1), c(3, 2));
    // Both sides stay squared, which saves the root. With a limit of 475 the bound is 225625: a
    // shadow 500 away gives 250000 at a scale of 1 and goes to the coarse instance, while a scale
    // of 0.25 gives 62500 and keeps the near one.
    const float locDistance2 = (locPoint - locCamera).Length2() * locView->myLodScale2;
    if (locMax * locMax <= locDistance2)
    {
      // The call repeats the test for the coarse instance if its template has a coarser one in
      // turn. Without a coarse instance nothing is listed at this distance.
      if (s->myLodInstance)
        AddForRendering(s->myLodInstance, aBone);
      return;
    }
  }
  // The scissor level of 0 is a placeholder; RenderStencil_Start sets the real one on its copy in
  // myVisible.
  myListed.Add(Entry{anInstance, aBone, 0});
}

// Called by each RenderStencil_Start, so the numbers cover the latest light and not the sum over
// several.
void ZA3D_ShadowManager::ResetFrameStats()
{
  myZPassInstances = mySoftZPassInstances = myZAlwaysInstances = mySoftZAlwaysInstances = 0;
  myDrawCalls = myPartsDrawn = 0;
  myComputedVertices.store(0);
  myAppendedVertices = myBoneVerticesDrawn = 0;
  for (int i = 0; i < myScissorLevelCounts.Count(); ++i)
    myScissorLevelCounts[i] = 0;
  myPostedTasks = myInlineUpdates = 0;
}

void ZA3D_ShadowManager::RenderStencil_Start(const ZA3D_ShadowLight& aLight)
{
  // Both resets come before the early return, so that a frame without shadows shows neither old
  // counts nor old visible entries.
  ResetFrameStats();
  myVisible.RemoveAll();
  if (!myStencilShadowsOn || myListed.Count() == 0)
    return;
  const KR_View* locView = KR_View::ourCurrentView;
  if (locView)
  {
    const KC_Matrix44& c = locView->myCamera.myMatrix;
    shared.myCameraPosition = KC_Vector3f(c(3, 0), c(3, 1), c(3, 2));
  }
  else
    shared.myCameraPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  // Workers read this block without a lock. It must be complete before the first QueueUpdate and
  // stay unchanged until FinishUpdates has returned.
  shared.myLightPosition = aLight.myPosition;
  shared.myLightDirection = aLight.myDirection;
  shared.myLight = aLight;
  shared.myPointLightFlag = aLight.myPointLightFlag;
  // The same choice as locHardSet in RenderStencil: -1 only for hard shadows of a light that is
  // not a point light. The two have to agree, since one governs the build and the other the
  // drawing.
  shared.myPassType = SY3D_WorldVariables::ourShadowsSoftEnabled || aLight.myPointLightFlag ? 0 : -1;
  shared.myLodScale = locView ? locView->myLodScale2 : 1.0f;

  const bool locThreaded = SY3D_WorldVariables::ourShadowsThreadedUpdate && myJob;
  for (int i = 0; i < myListed.Count(); ++i)
  {
    const Entry& locEntry = myListed[i];
    ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(locEntry.myInstance);
    KC_Vector3f locStart, locExtrusion;
    float locRadius;
    // Later steps use the bone as an index without testing it again; an entry refused here never
    // reaches them.
    if (!GetEntrySweep(locEntry, aLight, true, locStart, locExtrusion, locRadius))
    {
      KC_ERROR("Shadow bone index out of range: %d", locEntry.myBone);
      continue;
    }
    const bool locVisible = IsSweepVisible(locStart, locExtrusion, locRadius);
    // Stored only when it changes: the workers read the instance's line.
    if (locEntry.myBone < 0 && s->myVisible != locVisible)
      s->myVisible = locVisible;
    if (!locVisible)
      continue;
    // The level goes into a copy. The listed entry stays as it was, so a kept list can be used
    // again for another light.
    Entry locVisibleEntry = locEntry;
    locVisibleEntry.myScissorLevel = GetScissorLevel(*s, locEntry.myBone, locExtrusion, 10000.0f, aLight.myPointLightFlag != 0);
    myVisible.Add(locVisibleEntry);
    // Only whole-model entries go to the workers. Several bone entries may name the same instance,
    // and UpdateInstance changes the instance itself, which two threads must not do at once.
    if (locEntry.myBone < 0 && locThreaded)
      QueueUpdate(locVisibleEntry);
    else
      UpdateInstance(locVisibleEntry);
  }
  // Up to 31 filled batches may be waiting for their run to become complete.
  if (locThreaded)
    PostQueuedBatches();
}

// Collects entries in myBatch and passes them on in eights. Of 20 entries, 16 go into two batches
// and the last 4 stay in myBatch for FinishUpdates.
void ZA3D_ShadowManager::QueueUpdate(const Entry& anEntry)
{
  myBatch[myBatchCount++] = anEntry;
  if (myBatchCount < BATCH_SIZE)
    return;
  // A new batch is made only when this frame needs more than any frame before it.
  if (locBatchesInUse == locBatches().Count())
    locBatches().Add(new UpdateBatch());
  UpdateBatch* locBatch = locBatches()[locBatchesInUse++];
  // The entries before the claim count: whoever claims one reads it after
  // the count (a task of an earlier frame included).
  memcpy(locBatch->myEntries, myBatch, sizeof(myBatch));
  // The release store makes the entries visible to whoever claims one. Overwriting a reused batch
  // disturbs no reader, because FinishUpdates has seen all its earlier entries done before the
  // batch counts went back to zero.
  locBatch->myNext.store(0, std::memory_order_release);
  myBatchCount = 0;
  // The first batch goes out at once. The next run follows when 33 are in use, as 33 less the 1
  // posted makes 32.
  if (locBatchesInUse == 1 || locBatchesInUse - locBatchesPosted >= POST_RUN)
    PostQueuedBatches();
}

// Posts the filled batches that are still waiting. Calling it with none waiting does nothing, so
// both the end of the listing and FinishUpdates may call it.
void ZA3D_ShadowManager::PostQueuedBatches()
{
  const int locCount = locBatchesInUse - locBatchesPosted;
  if (locCount <= 0)
    return;
  UpdateBatch* const* locFirst = &locBatches()[locBatchesPosted];
  const int locPosted = myJob->AddTasks(&ZA3D_ShadowManager::UpdateBatchTask, locFirst, sizeof(UpdateBatch*), locCount);
  myPostedTasks += locPosted;
  // The ones the job would not take run here.
  for (int i = locPosted; i < locCount; ++i)
    UpdateBatchTask(&locBatches()[locBatchesPosted + i]);
  // The batches run here count as posted too. FinishUpdates finds all their entries claimed and
  // passes over them.
  locBatchesPosted = locBatchesInUse;
}

void ZA3D_ShadowManager::UpdateBatchTask(void* someData)
{
  UpdateBatch* locBatch;
  // The task's data is a pointer to the batch, not the batch itself. memcpy reads it without
  // assuming any alignment of the data.
  memcpy(&locBatch, someData, sizeof(locBatch));
  // A worker streams its volumes (see ourStreamOutput); the drawing thread,
  // which reads them next, keeps its own in its cache.
  ZA3D_ShadowStencilRenderer::ourStreamOutput = true;
  locRunBatch(*locBatch, *ourInstance);
  ZA3D_ShadowStencilRenderer::ourStreamOutput = false;
}

namespace
{
  void locRunBatch(UpdateBatch& aBatch, ZA3D_ShadowManager& aManager)
  {
    // Only a shortcut that spares a used-up batch further writes to its counter. The fetch_add
    // below decides who gets an entry, so an outdated value read here does no harm.
    if (aBatch.myNext.load(std::memory_order_relaxed) >= BATCH_SIZE)
      return;
    int locVertices = 0, locRun = 0;
    // AddComputedVertices adds to this local count while the batch runs. The pointer must be null
    // again before the function returns, as the count goes away with it.
    locBatchVertices = &locVertices;
    // Each fetch_add gives its index to one thread only. If a worker takes 0 and 1 and the drawing
    // thread 2 to 7, the next claim of either gets 8 or more and ends its loop. The counter may
    // run past 8 by the number of threads that try.
    for (int i; (i = aBatch.myNext.fetch_add(1, std::memory_order_acq_rel)) < BATCH_SIZE; ++locRun)
      aManager.UpdateInstance(aBatch.myEntries[i]);
    locBatchVertices = nullptr;
    // A thread that claimed nothing must not touch the counts: its call may come after
    // FinishUpdates has reset them for the next frame.
    if (locRun == 0)
      return;
#if defined(__SSE2__)
    // Streamed stores are not ordered by the release below: they reach
    // memory first.
    if (ZA3D_ShadowStencilRenderer::ourStreamOutput)
      _mm_sfence();
#endif
    aManager.myComputedVertices.fetch_add(locVertices, std::memory_order_relaxed);
    // Pairs with the acquire load in FinishUpdates: once the drawing thread sees the full count,
    // it also sees the volumes and the vertex count written before this line.
    locEntriesDone.fetch_add(locRun, std::memory_order_release);
  }
}

void ZA3D_ShadowManager::AddComputedVertices(int aCount)
{
  if (locBatchVertices)
    *locBatchVertices += aCount;
  else
    myComputedVertices.fetch_add(aCount, std::memory_order_relaxed);
}

// On return every update handed out since the last call is complete, and the batches are free to
// be filled again. The drawing thread helps with the work first and waits only for entries that a
// worker has already claimed.
void ZA3D_ShadowManager::FinishUpdates()
{
  if (myJob)
    PostQueuedBatches();
  // At most seven entries are left here, those that did not fill a batch.
  for (int i = 0; i < myBatchCount; ++i)
  {
    UpdateInstance(myBatch[i]);
    ++myInlineUpdates;
  }
  myBatchCount = 0;
  // The posted batches no worker has taken yet, the last posted first (the
  // workers take the queue from its front); then the wait for the ones
  // under way.
  for (int i = locBatchesInUse - 1; i >= 0; --i)
    locRunBatch(*locBatches()[i], *this);
  // Every entry is claimed now; the ones under way on workers finish. The
  // job's own count also holds the empty calls still to come, which touch
  // nothing: they are not waited for.
  const int locEntries = BATCH_SIZE * locBatchesInUse;
  // Three batches mean 24 entries to wait for. The first 64 rounds only look again, as the rest is
  // usually an update in progress; after that each round gives up the processor.
  for (int locRound = 0; locEntriesDone.load(std::memory_order_acquire) < locEntries; ++locRound)
    if (locRound >= 64)
      KT_ThreadingTools::Sleep(0);
  // May be reset only now that all entries are counted. A task that comes later finds nothing to
  // claim and adds nothing.
  locEntriesDone.store(0, std::memory_order_relaxed);
  locBatchesInUse = locBatchesPosted = 0;
}

// Runs on a worker or on the drawing thread. It reads the shared block and writes to the entry's
// own instance, so one instance must not be updated by two threads at the same time.
void ZA3D_ShadowManager::UpdateInstance(const Entry& anEntry)
{
  ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(anEntry.myInstance);
  const ZA3D_ShadowStencilTemplate* t = s->GetStencilTemplate();
  s->ChoosePassType();
  // The bones were bound for another layout. Binding them again has to come before the bound
  // matrices are read below.
  if (s->myModel->myNumBonesAtBind != s->myLayoutStamp)
    s->RebindBones();
  const bool locBoneRecord = anEntry.myBone >= 0 && anEntry.myBone < t->myBoneLods.Count();
  const ZA3D_ShadowBoneLod* locLod = locBoneRecord ? &t->myBoneLods[anEntry.myBone] : nullptr;
  KC_Vector3f locPoint = s->myModel->GetPosition();
  if (anEntry.myBone >= 0)
  {
    const KC_Matrix44& m = *s->myVolumes[anEntry.myBone].myBoundMatrix;
    locPoint = KC_Vector3f(m(3, 0), m(3, 1), m(3, 2));
  }
  const float locOffset = locLod ? locLod->myShadowOffset : t->myShadowOffset;
  const KC_Vector3f& L = shared.myLightDirection;
  // Only the horizontal part of the light direction moves the point, and its height stays that of
  // the model or bone.
  locPoint += KC_Vector3f(L.x, 0.0f, L.z) * locOffset;
  const float d = (locPoint - shared.myCameraPosition).Length();
  const float locSoftDistance = locLod ? locLod->mySoftDistance : t->mySoftDistance;
  const float locMaxDistance = locLod ? locLod->myMaxDistance : t->myMaxDistance;
  const bool locSmall = locLod ? locLod->mySmall : t->mySmall;
  // d is the plain distance; the view's scale is squared already and is therefore applied to d *
  // d.
  const bool locSoft = t->mySoft && locSoftDistance * locSoftDistance > d * d * shared.myLodScale;
  const float locT = locMaxDistance > 0.0f ? std::min(d / locMaxDistance, 1.0f) : 1.0f;
  float locScale = 1.0f;
  // Shrinks a small shadow to nothing over the last quarter of its range, so that it doesn't
  // vanish at once. With a limit of 400 and a distance of 360, locT is 0.9 and the scale 1 - 0.15
  // * 4 = 0.4. A template with a coarser one keeps its full size, as that one takes over.
  if (locSmall && locT > 0.75f && !t->myLodTemplate)
    locScale = 1.0f - (locT - 0.75f) * 4.0f;
  if (anEntry.myBone < 0)
  {
    // Stored only when they change: the visibility pass reads the line.
    if (s->mySoftThisFrame != locSoft)
      s->mySoftThisFrame = locSoft;
    if (memcmp(&s->myScale, &locScale, sizeof(locScale)) != 0)
      s->myScale = locScale;
  }
  else
  {
    s->myVolumes[anEntry.myBone].mySoftThisFrame = locSoft;
    s->myVolumes[anEntry.myBone].myScale = locScale;
  }
  s->BuildVolumes(anEntry.myBone);
}

// Finds the smallest rectangle that still reaches down to the shadow's lowest point. As all of
// them start at the top, only the lower edge matters. Level 0, the whole view, is the answer for
// point lights, without a view and with the scissor switched off.
int ZA3D_ShadowManager::GetScissorLevel(const ZA3D_ShadowStencilInstance& anInstance, int aBone,
                                        const KC_Vector3f& anExtrusion, float aLength, bool aPointLightFlag) const
{
  (void)aLength;
  const KR_View* locView = KR_View::ourCurrentView;
  if (!SY3D_WorldVariables::ourShadowsScissorEnable || aPointLightFlag || !locView)
    return 0;
  KC_Vector3f p = anInstance.myModel->GetPosition();
  if (aBone >= 0 && aBone < anInstance.myNumVolumes)
  {
    const KC_Matrix44& m = *anInstance.myVolumes[aBone].myBoundMatrix;
    p = KC_Vector3f(m(3, 0), m(3, 1), m(3, 2));
  }
  const float r = anInstance.GetRadius();
  const KC_Matrix44& c = locView->myCamera.myMatrix;
  const KC_Vector3f locUp(c(1, 0), c(1, 1), c(1, 2));
  // The lower of the two points in fractions of the view (y grows downward).
  auto locY = [&](const KC_Vector3f& q) {
    const KC_Matrix44& m = locView->myViewProjection;
    // Only y and w of the projected point are needed. A y / w of 1 is the top and becomes 0, -1 is
    // the bottom and becomes 1. A w of 0 can't be divided by and counts as the bottom, which leads
    // to the whole view.
    const float y = q.x * m(0, 1) + q.y * m(1, 1) + q.z * m(2, 1) + m(3, 1);
    const float w = q.x * m(0, 3) + q.y * m(1, 3) + q.z * m(2, 3) + m(3, 3);
    return w != 0.0f ? (1.0f - y / w) * 0.5f : 1.0f;
  };
  // The radius is taken off along the camera's up vector, which gives the low side of the sphere
  // at both ends of the sweep.
  const float locLowest = std::max(locY(p - locUp * r), locY(p + anExtrusion - locUp * r));
  // Searched from the smallest up: for a lowest point of 0.45 the heights 0.1 to 0.4 fall short
  // and 0.5 fits, which is level 5. A point below the view fits none and gets level 0.
  for (int i = myScissorLevels.Count() - 1; i >= 0; --i)
    if (myScissorLevels[i].myY + myScissorLevels[i].myHeight > locLowest)
      return i;
  return 0;
}

void ZA3D_ShadowManager::RenderStencil(const ZA3D_ShadowLight& aLight, uint32_t aColor, bool aKeepListFlag)
{
  const bool locSoft = SY3D_WorldVariables::ourShadowsSoftEnabled;
  // Both colours keep the caller's red, green and blue and replace the alpha: 0x80102030 becomes
  // 0xff102030 here and 0x10102030 for the penumbra.
  const uint32_t locSoftColor = aColor | 0xff000000u;
  const uint32_t locPenumbraColor = (aColor & 0x00ffffffu) | 0x10000000u;
  const KR_View* locView = KR_View::ourCurrentView;
  KR_Render* locRender = KR_Render::GetInstance();
  const bool locScissor = SY3D_WorldVariables::ourShadowsScissorEnable && locView && locRender;
  if (SY3D_WorldVariables::ourShadowsScissorStats)
    for (int i = 0; i < myVisible.Count(); ++i)
      if (myVisible[i].myScissorLevel >= 0 && myVisible[i].myScissorLevel < myScissorLevelCounts.Count())
        ++myScissorLevelCounts[myVisible[i].myScissorLevel];

  if (myStencilShadowsOn && myListed.Count() > 0)
  {
    const int locHardSet = !locSoft && !aLight.myPointLightFlag ? -1 : 0;
    // Has to come before the drawing: until it returns, workers may still be writing the pass
    // types, scales and volumes read below.
    FinishUpdates();
    if (locScissor && myVisible.Count() >= 2)
    {
      // Every change of level costs a flush, and sorting makes each level one run. The stable sort
      // keeps the listing order within a level. Batches hold copies of the entries, so moving
      // these affects no update.
      std::stable_sort(&myVisible[0], &myVisible[0] + myVisible.Count(),
                       [](const Entry& a, const Entry& b) { return a.myScissorLevel < b.myScissorLevel; });
    }
    ZA3D_ShadowStencilRenderer& r = *myStencilRenderer;
    int locCurrentLevel = -1;
    auto locScissorTo = [&](int aLevel) {
      if (!locScissor || aLevel == locCurrentLevel)
        return;
      // The volumes collected so far belong to the old rectangle and must be drawn before it
      // changes.
      r.Flush();
      const ScissorRect& l = myScissorLevels[aLevel];
      const KR_Camera& c = locView->myCamera;
      locRender->SetScissor(true, int(c.myViewportX + l.myX * c.myViewportWidth), int(c.myViewportY + l.myY * c.myViewportHeight),
                            int((l.myX + l.myWidth) * c.myViewportWidth), int((l.myY + l.myHeight) * c.myViewportHeight));
      locCurrentLevel = aLevel;
    };
    // One pass over the visible shadows of one counting kind.
    auto locPass = [&](int aPass, bool aSoftFlag, int aSet) {
      int locParts = 0;
      for (int i = 0; i < myVisible.Count(); ++i)
      {
        const Entry& e = myVisible[i];
        ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(e.myInstance);
        if (s->myPassType != aPass)
          continue;
        if (aSoftFlag && !(e.myBone < 0 ? s->mySoftThisFrame : s->myVolumes[e.myBone].mySoftThisFrame))
          continue;
        locScissorTo(e.myScissorLevel);
        if (aSoftFlag)
          (aPass == ZA3D_ShadowStencilInstance::PASS_ZPASS ? mySoftZPassInstances : mySoftZAlwaysInstances)++;
        else
          (aPass == ZA3D_ShadowStencilInstance::PASS_ZPASS ? myZPassInstances : myZAlwaysInstances)++;
        const ZA3D_ShadowStencilTemplate* t = s->GetStencilTemplate();
        const int locFirst = e.myBone < 0 ? 0 : e.myBone;
        // A bone entry covers just its own volume, and the loop stays empty if the instance has no
        // such volume.
        const int locEnd = e.myBone < 0 ? s->myNumVolumes : std::min(e.myBone + 1, s->myNumVolumes);
        for (int b = locFirst; b < locEnd; ++b)
        {
          if (!s->IsBoneVisible(b))
            continue;
          const KC_Matrix44& m = *s->myVolumes[b].myBoundMatrix;
          const float locScale = e.myBone < 0 ? s->myScale : s->myVolumes[b].myScale;
          r.AddVolume(s->myVolumes[b], KC_Vector3f(m(3, 0), m(3, 1), m(3, 2)), locScale, aSet);
          ++locParts;
          myBoneVerticesDrawn += t->myBones[b]->myNumVertices;
          s->myVerticesDrawn += t->myBones[b]->myNumVertices;
        }
      }
      myPartsDrawn += locParts;
      r.Flush();
      // Prepares the renderer for the next call, so the z-pass call must come first and the
      // z-always call second. The soft pair sets the first type again before it starts.
      r.myPassType = ZA3D_ShadowStencilInstance::PASS_ZALWAYS;
    };
    r.Begin(0);
    r.myPassType = ZA3D_ShadowStencilInstance::PASS_ZPASS;
    locPass(ZA3D_ShadowStencilInstance::PASS_ZPASS, false, locHardSet);
    locPass(ZA3D_ShadowStencilInstance::PASS_ZALWAYS, false, locHardSet);
    if (locScissor)
      locRender->SetScissor(false, 0, 0, 0, 0);
    // The scissor is off now, so no level is in force. Without this the first soft entry could
    // match the remembered level and be drawn without its rectangle.
    locCurrentLevel = -1;
    if (locSoft)
    {
      // The order matters: this quad uses what the first set of volumes counted, before Begin(1)
      // starts the second set for the penumbra quad.
      r.DrawShadowQuad(locSoftColor, true, false, ZA3D_ShadowStencilRenderer::QUAD_SOFT_MASK);
      r.Begin(1);
      r.myPassType = ZA3D_ShadowStencilInstance::PASS_ZPASS;
      locPass(ZA3D_ShadowStencilInstance::PASS_ZPASS, true, 1);
      locPass(ZA3D_ShadowStencilInstance::PASS_ZALWAYS, true, 1);
      if (locScissor)
        locRender->SetScissor(false, 0, 0, 0, 0);
      r.DrawShadowQuad(locPenumbraColor, true, false, ZA3D_ShadowStencilRenderer::QUAD_PENUMBRA);
    }
    else
      r.DrawShadowQuad(aColor, false, true, ZA3D_ShadowStencilRenderer::QUAD_HARD);
    r.myPassType = ZA3D_ShadowStencilInstance::PASS_ZPASS;
  }
  // Emptied even when stencil shadows are switched off; otherwise the list would grow with every
  // frame. A caller that keeps it can start again with another light.
  if (!aKeepListFlag)
    myListed.RemoveAll();
  if (locScissor)
  {
    // Leaves the scissor off and the render states at their defaults for whatever is drawn next.
    locRender->SetScissor(false, 0, 0, 0, 0);
    KR_RenderStates locDefaults;
    locDefaults.SetDefaults();
    locRender->ApplyRenderStates(locDefaults, 0xffffffffu);
  }
}

// aBuffer must have room for 1024 characters; a longer text is cut off there.
bool ZA3D_ShadowManager::PrintStats(char* aBuffer) const
{
  snprintf(aBuffer, 1024,
           "Shadows: zPass/zAlways(%d,%d) soft/total(%d/%d) totDCalls(%d) totParts(%d), totCalcVs(%d) totRndVs(%d (%d))",
           myZPassInstances, myZAlwaysInstances, mySoftZPassInstances + mySoftZAlwaysInstances,
           myZPassInstances + myZAlwaysInstances, myDrawCalls, myPartsDrawn, myComputedVertices.load(),
           myBoneVerticesDrawn, myAppendedVertices);
  return true;
}

// The buffer has to suit PrintStats, although the text for a missing manager needs far less.
bool ZA3D_ShadowManager::StatsCommand(char* aBuffer)
{
  if (ourInstance)
    return ourInstance->PrintStats(aBuffer);
  snprintf(aBuffer, 256, "not available: no shadow manager");
  return false;
}

bool ZA3D_ShadowManager::MemoryStatsCommand(char* aBuffer)
{
  if (ourInstance)
    return ourInstance->PrintMemoryStats(aBuffer);
  snprintf(aBuffer, 256, "not available: no shadow manager");
  return false;
}

// Levels without shadows are left out and each entry ends in a comma and a blank, as in "(0: 3),
// (5: 2), ". The counts stay at zero unless the scissor statistics are on.
KC_String ZA3D_ShadowManager::GetScissorBuckets() const
{
  KC_String locText;
  char locEntry[32];
  for (int i = 0; i < myScissorLevelCounts.Count(); ++i)
    if (myScissorLevelCounts[i] > 0)
    {
      snprintf(locEntry, sizeof(locEntry), "(%d: %d), ", i, myScissorLevelCounts[i]);
      locText += locEntry;
    }
  return locText;
}

bool ZA3D_ShadowManager::PrintMemoryStats(char* aBuffer) const
{
  // The counters are in bytes: 3145728 is shown as 3.0mb.
  snprintf(aBuffer, 1024, "ShadowMemory: Templates(%.1fmb) Instance(%.1fmb)", myTemplateMemory / 1048576.0,
           myInstanceMemory / 1048576.0);
  return true;
}

// Scales the configured fade start and stop by the camera's pitch and height. Both are 0 when the
// fade is off, without a view or for a super screenshot.
void ZA3D_ShadowManager::GetScreenFade(float& aStartOut, float& aStopOut)
{
  aStartOut = aStopOut = 0.0f;
  const KR_View* locView = KR_View::ourCurrentView;
  if (!SY3D_WorldVariables::ourShadowsScreenFadeEnable || !locView || KC_CommandLine::IsPresent("superscreenshot"))
    return;
  // The camera's third orientation row is its viewing direction.
  const KC_Matrix44& m = locView->myCamera.myMatrix;
  // Rounding can push the value slightly past 1, for which asin would give a NaN.
  const double x = std::clamp(double(m(2, 1)), -1.0, 1.0);
  // Grows from 0 to 1 as the view tilts down. A level view gives 0.5; from a downward component of
  // about two thirds on it is 1, and the fade distances become 0.
  const double f = std::clamp((1.5 * std::sin(-std::asin(x)) + 1.0) * 0.5, 0.0, 1.0);
  double c = 1.0 - f;
  if (ourGroundHeightQuery)
  {
    const KC_Vector3f locCamera(m(3, 0), m(3, 1), m(3, 2));
    // Near the ground up to 0.15 is taken off, and from 40 units up nothing. A level view 20 units
    // up has g = 0.5, so c falls from 0.5 to 0.425 and the factor below is 0.85.
    const double g = std::clamp((double(locCamera.y) - ourGroundHeightQuery(locCamera, 0)) / 40.0, 0.0, 1.0);
    c -= (1.0 - g) * 0.15;
  }
  // The subtraction can leave c below 0, and an upward view doubles it past 1; the clamp catches
  // both.
  c = std::clamp(2.0 * c, 0.0, 1.0);
  aStartOut = float(SY3D_WorldVariables::ourShadowsScreenFadeStart * c);
  aStopOut = float(SY3D_WorldVariables::ourShadowsScreenFadeStop * c);
}

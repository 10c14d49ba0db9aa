/*
 * Exercises the Gpu9 device calls through pointers the tests create and release themselves,
 * checking return codes, returned memory and live-object counts. Most tests make their own small
 * device, use it and destroy it at the end; one destroys it while a texture is still held.
 * Failures are staged through calls such as a removal request, a forced lock failure or withheld
 * query results, so no real fault is needed. The adapter table is set without a device, so the
 * test that changes it must put it back. The mesh test needs no device and works on plain index
 * arrays.
 */
#include "gpu9_device.h"
#include "gpu9_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and cannot
  // stand in a function that returns one. A failed creation is therefore reported here while the
  // caller goes on with whatever pointer it got.
  Gpu9Device* locMakeDevice(int aWidth = 64, int aHeight = 32)
  {
    Gpu9PresentParams locParams{aWidth, aHeight, GPU9_FMT_A8R8G8B8, GPU9_FMT_D24S8, 0, true};
    Gpu9Device* locDevice = nullptr;
    EXPECT_EQ(Gpu9_CreateDevice(0, locParams, &locDevice), GPU9_OK);
    return locDevice;
  }
}

TEST(Gpu9Device, RemovalFailsPresentAndLaterCallsUntilRecreated)
{
  // Each kind of removal gets a fresh device. The flag changes only what the cooperative level
  // reports; presenting, creating a buffer and beginning a scene fail alike in both passes.
  for (bool locResettable : {false, true})
  {
    Gpu9Device* locDevice = locMakeDevice();
    ASSERT_NE(locDevice, nullptr);
    EXPECT_EQ(Gpu9_Present(locDevice), GPU9_OK);
    Gpu9_RequestRemoval(locDevice, locResettable);
    EXPECT_EQ(Gpu9_Present(locDevice), GPU9_DEVICELOST);
    EXPECT_EQ(Gpu9_TestCooperativeLevel(locDevice), locResettable ? GPU9_DEVICENOTRESET : GPU9_DEVICELOST);
    Gpu9Buffer* locBuffer = nullptr;
    EXPECT_EQ(Gpu9_CreateBuffer(locDevice, 64, false, true, &locBuffer), GPU9_DEVICELOST);
    EXPECT_EQ(locBuffer, nullptr);
    EXPECT_EQ(Gpu9_BeginScene(locDevice), GPU9_DEVICELOST);
    Gpu9_DestroyDevice(locDevice);
  }
}

TEST(Gpu9Device, BufferLocksAreBoundedAndCanBeMadeToFail)
{
  Gpu9Device* locDevice = locMakeDevice();
  Gpu9Buffer* locBuffer = nullptr;
  ASSERT_EQ(Gpu9_CreateBuffer(locDevice, 100, true, false, &locBuffer), GPU9_OK);
  void* locData = nullptr;
  // Past the end, then a second lock of a locked buffer.
  EXPECT_EQ(Gpu9_LockBuffer(locBuffer, 90, 20, 0, &locData), GPU9_INVALIDCALL);
  // A size of 0 is accepted at offset 90, where 20 bytes would have ended at 110 in a buffer of
  // 100. It also shows that the refused lock did not leave the buffer locked.
  EXPECT_EQ(Gpu9_LockBuffer(locBuffer, 90, 0, 0, &locData), GPU9_OK);
  EXPECT_EQ(locData, Gpu9_GetBufferData(locBuffer) + 90);
  // Bytes 0 to 3 do not overlap the lock held from 90, yet the call is refused: a buffer takes one
  // lock at a time.
  EXPECT_EQ(Gpu9_LockBuffer(locBuffer, 0, 4, 0, &locData), GPU9_INVALIDCALL);
  EXPECT_EQ(Gpu9_UnlockBuffer(locBuffer), GPU9_OK);
  // Arms exactly one failure: the next lock is refused and nulls the pointer, the one after it
  // succeeds.
  Gpu9_FailNextLocks(locDevice, 1);
  EXPECT_EQ(Gpu9_LockBuffer(locBuffer, 0, 4, 0, &locData), GPU9_INVALIDCALL);
  EXPECT_EQ(locData, nullptr);
  EXPECT_EQ(Gpu9_LockBuffer(locBuffer, 0, 4, 0, &locData), GPU9_OK);
  EXPECT_EQ(Gpu9_UnlockBuffer(locBuffer), GPU9_OK);
  // The device does not count itself, so the buffer is the single live object.
  EXPECT_EQ(Gpu9_GetLiveObjectCount(locDevice), 1);
  Gpu9_ReleaseBuffer(locBuffer);
  EXPECT_EQ(Gpu9_GetLiveObjectCount(locDevice), 0);
  Gpu9_DestroyDevice(locDevice);
}

TEST(Gpu9Device, ObjectsOutliveTheDevice)
{
  Gpu9Device* locDevice = locMakeDevice();
  Gpu9Texture* locTexture = nullptr;
  ASSERT_EQ(Gpu9_CreateTexture(locDevice, 16, 8, 0, 0, GPU9_FMT_DXT1, 1, &locTexture), GPU9_OK);
  // 16x8, 8x4, 4x2, 2x1, 1x1 in 8-byte blocks of 4x4 pixels.
  EXPECT_EQ(Gpu9_GetLevelCount(locTexture), 5);
  // The first level is 4 by 2 blocks, 64 bytes, and the second 2 by 1, 16 bytes. Levels smaller
  // than a block still take a whole one, giving 104 in all.
  EXPECT_EQ(Gpu9_GetTextureBytes(locTexture), uint32_t(64 + 16 + 8 + 8 + 8));
  Gpu9_DestroyDevice(locDevice);
  Gpu9_ReleaseTexture(locTexture);  // frees the device's memory as well (ASan checks)
}

TEST(Gpu9Device, ClearedBackBufferIsReadBackThroughACopy)
{
  Gpu9Device* locDevice = locMakeDevice(8, 4);
  EXPECT_EQ(Gpu9_Clear(locDevice, 0, 0, 8, 4, GPU9_CLEAR_TARGET, 0xFF000000, 1.0f, 0), GPU9_OK);
  // The numbers are edges, not a size, with right and bottom exclusive: columns 2 to 7 (100 is cut
  // to the width of 8) and rows 1 and 2. Row 3 keeps the first colour, which the last pixel check
  // proves.
  EXPECT_EQ(Gpu9_Clear(locDevice, 2, 1, 100, 3, GPU9_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0), GPU9_OK);
  Gpu9Surface* locBack = Gpu9_GetBackBuffer(locDevice);
  Gpu9Surface* locCopy = nullptr;
  ASSERT_EQ(Gpu9_CreateSurface(locDevice, 8, 4, GPU9_FMT_A8R8G8B8, &locCopy), GPU9_OK);
  ASSERT_EQ(Gpu9_StretchRect(locDevice, locBack, locCopy), GPU9_OK);
  void* locPixels = nullptr;
  int locPitch = 0;
  ASSERT_EQ(Gpu9_LockSurface(locCopy, &locPixels, &locPitch), GPU9_OK);
  // 8 pixels of 4 bytes with no padding; the row * 8 + column indexing below depends on it.
  EXPECT_EQ(locPitch, 32);
  const uint32_t* p = static_cast<const uint32_t*>(locPixels);
  EXPECT_EQ(p[0], 0xFF000000u);
  EXPECT_EQ(p[1 * 8 + 2], 0xFF00FF00u);
  EXPECT_EQ(p[2 * 8 + 7], 0xFF00FF00u);
  EXPECT_EQ(p[3 * 8 + 7], 0xFF000000u);
  Gpu9_UnlockSurface(locCopy);
  Gpu9_ReleaseSurface(locCopy);
  // The back buffer pointer is released like a created surface, before the count is expected to be
  // 0.
  Gpu9_ReleaseSurface(locBack);
  EXPECT_EQ(Gpu9_GetLiveObjectCount(locDevice), 0);
  Gpu9_DestroyDevice(locDevice);
}

TEST(Gpu9Device, QueriesAnswerAfterTheirEndAndEventQueriesRunOut)
{
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  locCaps.myEventQueries = 2;
  // Set before the device is made, so that the device is created under the limit of two event
  // queries.
  Gpu9_SetAdapterTable(&locCaps, 1);
  Gpu9Device* locDevice = locMakeDevice();
  Gpu9Query* locEvents[3] = {};
  EXPECT_EQ(Gpu9_CreateQuery(locDevice, GPU9_QUERY_EVENT, &locEvents[0]), GPU9_OK);
  EXPECT_EQ(Gpu9_CreateQuery(locDevice, GPU9_QUERY_EVENT, &locEvents[1]), GPU9_OK);
  EXPECT_EQ(Gpu9_CreateQuery(locDevice, GPU9_QUERY_EVENT, &locEvents[2]), GPU9_NOTAVAILABLE);
  Gpu9Query* locOcclusion = nullptr;
  // Succeeds although the event queries have run out: the limit does not cover occlusion queries.
  ASSERT_EQ(Gpu9_CreateQuery(locDevice, GPU9_QUERY_OCCLUSION, &locOcclusion), GPU9_OK);
  uint32_t locPixels = 0;
  EXPECT_EQ(Gpu9_GetQueryData(locOcclusion, &locPixels), GPU9_STILLDRAWING);
  Gpu9_SetOcclusionResult(locDevice, 77);
  Gpu9_IssueQuery(locOcclusion, GPU9_ISSUE_BEGIN);
  Gpu9_IssueQuery(locOcclusion, GPU9_ISSUE_END);
  // The query has ended, but held results still answer as unfinished until the hold is lifted.
  Gpu9_HoldQueryResults(locDevice, true);
  EXPECT_EQ(Gpu9_GetQueryData(locOcclusion, &locPixels), GPU9_STILLDRAWING);
  Gpu9_HoldQueryResults(locDevice, false);
  EXPECT_EQ(Gpu9_GetQueryData(locOcclusion, &locPixels), GPU9_OK);
  EXPECT_EQ(locPixels, 77u);
  for (Gpu9Query* locQuery : {locEvents[0], locEvents[1], locOcclusion})
    Gpu9_ReleaseQuery(locQuery);
  Gpu9_DestroyDevice(locDevice);
  Gpu9_SetAdapterTable(nullptr, 0);
}

TEST(Gpu9Device, ShadersKeepTheirTextAndConstantsAreBounded)
{
  Gpu9Device* locDevice = locMakeDevice();
  Gpu9Shader* locShader = nullptr;
  ASSERT_EQ(Gpu9_CreateShader(locDevice, GPU9_SHADER_PIXEL, "ps_2_0\nmov oC0, c0\n", &locShader), GPU9_OK);
  EXPECT_STREQ(Gpu9_GetShaderText(locShader), "ps_2_0\nmov oC0, c0\n");
  EXPECT_EQ(Gpu9_SetShader(locDevice, GPU9_SHADER_VERTEX, locShader), GPU9_INVALIDCALL);
  Gpu9_ReleaseShader(locShader);
  const float locValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Registers 15 and 16 would be written, one past the last, c15; starting at 14 the same two fit.
  EXPECT_EQ(Gpu9_SetPixelShaderConstants(locDevice, 15, locValues, 2), GPU9_INVALIDCALL);
  EXPECT_EQ(Gpu9_SetPixelShaderConstants(locDevice, 14, locValues, 2), GPU9_OK);
  // Register 15 received the second group of four values, so its last component is 8.
  EXPECT_EQ(Gpu9_GetPixelShaderConstant(locDevice, 15)[3], 8.0f);
  // The refused call is not counted.
  EXPECT_EQ(Gpu9_GetCallCount(locDevice, GPU9_CALL_PSCONSTANTS), 1);
  Gpu9_DestroyDevice(locDevice);
}

TEST(Gpu9Mesh, RemapsArePermutationsThatKeepEveryTriangle)
{
  // A strip-like grid of 3x3 vertices in a scattered triangle order.
  const std::vector<uint16_t> locIndices = {4, 5, 8, 0, 1, 4, 4, 8, 7, 1, 2, 5, 3, 4, 7, 0, 4, 3, 1, 5, 4, 2, 5, 1};
  const int locFaces = int(locIndices.size() / 3);
  std::vector<uint32_t> locFaceRemap(static_cast<size_t>(locFaces));
  ASSERT_TRUE(Gpu9_OptimizeFaces(locIndices.data(), locFaces, 9, locFaceRemap.data()));
  // Sorted, the 8 entries must read 0 to 7, which holds only if each face occurs exactly once.
  std::vector<uint32_t> locSorted = locFaceRemap;
  std::sort(locSorted.begin(), locSorted.end());
  for (int i = 0; i < locFaces; ++i)
    EXPECT_EQ(locSorted[size_t(i)], uint32_t(i));
  std::vector<uint32_t> locVertexRemap(10);
  // Vertex 9 is used by no triangle: it goes last.
  ASSERT_TRUE(Gpu9_OptimizeVertices(locIndices.data(), locFaces, 10, locVertexRemap.data()));
  EXPECT_EQ(locVertexRemap[9], 9u);
  // Entries map a new position to an old vertex: the first index is 4, so position 0 holds vertex
  // 4.
  EXPECT_EQ(locVertexRemap[0], uint32_t(locIndices[0]));
  // An index past the vertex count is refused.
  EXPECT_FALSE(Gpu9_OptimizeVertices(locIndices.data(), locFaces, 5, locVertexRemap.data()));
}

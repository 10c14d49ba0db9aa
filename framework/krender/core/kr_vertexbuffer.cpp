/*
 * Keeps the renderer's doubly linked list of vertex buffers: construction puts a buffer in,
 * destruction takes it out, both under the render lock.
 */
#include "kr_vertexbuffer.h"

#include "kr_render.h"
#include "kr_renderlock.h"

KR_VertexBuffer::KR_VertexBuffer(KR_Render& aRender, int aVertexCount, int aVertexSize, int aFormat, int aUsage,
                                 int aPool)
  : myVertexCount(aVertexCount), myVertexSize(aVertexSize), myFormat(aFormat), myUsage(aUsage), myPool(aPool),
    myRenderSpecificData(nullptr), myReloadCallback(nullptr), myReloadUserData(nullptr), myRender(aRender),
    myNext(nullptr), myPrev(nullptr)
{
  KR_RenderLock locLock;
  // Inserted at the head, so the list runs from the newest buffer to the oldest.
  myNext = myRender.myFirstVertexBuffer;
  if (myNext)
    myNext->myPrev = this;
  myRender.myFirstVertexBuffer = this;
}

KR_VertexBuffer::~KR_VertexBuffer()
{
  KR_RenderLock locLock;
  if (myPrev)
    myPrev->myNext = myNext;
  else if (myRender.myFirstVertexBuffer == this)
    myRender.myFirstVertexBuffer = myNext;
  if (myNext)
    myNext->myPrev = myPrev;
}

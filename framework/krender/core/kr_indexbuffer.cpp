/*
 * Links each index buffer into its renderer's doubly linked list on construction and unlinks it on
 * destruction, both under the render lock.
 */
#include "kr_indexbuffer.h"

#include "kr_render.h"
#include "kr_renderlock.h"

KR_IndexBuffer::KR_IndexBuffer(KR_Render& aRender, int anIndexCount, int aUsage, int aFormat, int aPool)
  : myIndexCount(anIndexCount), myUsage(aUsage), myFormat(aFormat), myPool(aPool), myRenderSpecificData(nullptr),
    myReloadCallback(nullptr), myReloadUserData(nullptr), myRender(aRender), myNext(nullptr), myPrev(nullptr)
{
  KR_RenderLock locLock;
  // New buffers go in at the head, so the list runs from newest to oldest.
  myNext = myRender.myFirstIndexBuffer;
  if (myNext)
    myNext->myPrev = this;
  myRender.myFirstIndexBuffer = this;
}

KR_IndexBuffer::~KR_IndexBuffer()
{
  KR_RenderLock locLock;
  if (myPrev)
    myPrev->myNext = myNext;
  else if (myRender.myFirstIndexBuffer == this)
    myRender.myFirstIndexBuffer = myNext;
  if (myNext)
    myNext->myPrev = myPrev;
}

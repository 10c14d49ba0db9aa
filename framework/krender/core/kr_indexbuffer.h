// The front end's view of a device buffer of 16-bit indices, linked into its
// renderer's list like the vertex buffers so that a device reset can release
// and recreate every one of them.
#pragma once

class KR_Render;

class KR_IndexBuffer
{
public:
  typedef bool (*ReloadCallback)(KR_IndexBuffer* aBuffer, void* aUserData);

  KR_IndexBuffer(KR_Render& aRender, int anIndexCount, int aUsage, int aFormat, int aPool);
  virtual ~KR_IndexBuffer();

  KR_IndexBuffer(const KR_IndexBuffer&) = delete;
  KR_IndexBuffer& operator=(const KR_IndexBuffer&) = delete;

  KR_IndexBuffer* GetNext() const { return myNext; }

  int myIndexCount;
  int myUsage;
  int myFormat;
  int myPool;
  void* myRenderSpecificData;
  ReloadCallback myReloadCallback;
  void* myReloadUserData;

private:
  KR_Render& myRender;
  KR_IndexBuffer* myNext;
  KR_IndexBuffer* myPrev;
};

// The front end's view of a device vertex buffer: its size, the back end's
// data and a reload callback that refills it after the device data was
// recreated. Every buffer links itself into its renderer's list, so that the
// renderer can release and recreate all of them around a device reset.
#pragma once

class KR_Render;

class KR_VertexBuffer
{
public:
  typedef bool (*ReloadCallback)(KR_VertexBuffer* aBuffer, void* aUserData);

  KR_VertexBuffer(KR_Render& aRender, int aVertexCount, int aVertexSize, int aFormat, int aUsage, int aPool);
  // Unlinks the buffer; the back end has freed its data before.
  virtual ~KR_VertexBuffer();

  KR_VertexBuffer(const KR_VertexBuffer&) = delete;
  KR_VertexBuffer& operator=(const KR_VertexBuffer&) = delete;

  KR_VertexBuffer* GetNext() const { return myNext; }

  int myVertexCount;
  int myVertexSize;
  int myFormat;
  int myUsage;
  int myPool;
  void* myRenderSpecificData;
  ReloadCallback myReloadCallback;
  void* myReloadUserData;

private:
  KR_Render& myRender;
  KR_VertexBuffer* myNext;
  KR_VertexBuffer* myPrev;
};

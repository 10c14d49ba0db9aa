/*
 * Wraps a GPU_Device so that its work runs on the thread that built the wrapper, whichever thread
 * makes the call. An override other than GetKind puts its arguments into a lambda and gives it to
 * Call, which has OnOwner run it at once on the owner thread or send it through the runner from
 * elsewhere. Straight after the inner call, on that same thread, TakeState copies the inner
 * device's error text and counter changes into the wrapper. Once the wrapper has a removed reason,
 * Call forwards nothing more and returns failure values.
 */
#include "gpu_threadbound.h"

#include <memory>
#include <thread>
#include <type_traits>

namespace
{
  // Holds no lock. Apart from GetKind, the inner device is used on one thread, so its calls follow
  // one another in the order that thread runs them. A virtual added to GPU_Device has to be
  // forwarded through Call here as well, or it will not reach the inner device.
  class locBoundDevice : public GPU_Device
  {
  public:
    // Must run on the thread where the context is current, because the calling thread is recorded
    // as the owner for good. The wrapper takes over anInner, and keeps the runner until its
    // destructor has used it.
    locBoundDevice(GPU_Device* anInner, GPU_ThreadRunner aRunner)
      : myInner(anInner), myRunner(std::move(aRunner)), myOwner(std::this_thread::get_id())
    {
    }
    // Ownership leaves the unique_ptr first, so that the member's own destructor, which runs on
    // the calling thread, finds nothing left to delete.
    ~locBoundDevice() override
    {
      // The context goes with the thread it is current on.
      GPU_Device* locInner = myInner.release();
      // Uses OnOwner and not Call: Call would run TakeState on the inner device just deleted, and
      // would skip the delete altogether once a removed reason is set.
      OnOwner([locInner]() { delete locInner; });
    }
    // The wrapper keeps ownership; what is called on this pointer directly bypasses the runner and
    // belongs on the owner thread.
    GPU_Device* Inner() const { return myInner.get(); }

    // Answered on the calling thread without the runner, so it still works after the owner stopped
    // taking work.
    const char* GetKind() const override { return myInner->GetKind(); }
    // The wrapper's own reason comes first. It covers the case where the owner thread is gone and
    // the inner device can no longer be asked.
    uint32_t GetRemovedReason() const override
    {
      return myRemovedReason ? myRemovedReason : Call([&]() { return myInner->GetRemovedReason(); });
    }
    uint32_t GetLiveObjectCount() const override { return Call([&]() { return myInner->GetLiveObjectCount(); }); }

    // The lambdas capture arguments by reference, here and below. That holds because the runner
    // returns only after the work has run, so the caller's stack and the arrays it points to are
    // still there.
    GPU_Handle CreateSwapChain(const GPU_SwapChainDesc& d) override { return Call([&]() { return myInner->CreateSwapChain(d); }); }
    GPU_Handle GetBackBuffer(GPU_Handle s) override { return Call([&]() { return myInner->GetBackBuffer(s); }); }
    bool Present(GPU_Handle s, uint32_t i) override { return Call([&]() { return myInner->Present(s, i); }); }
    GPU_Handle CreateBuffer(const GPU_BufferDesc& d, const void* p) override { return Call([&]() { return myInner->CreateBuffer(d, p); }); }
    GPU_Handle CreateTexture2D(const GPU_TextureDesc& d, const GPU_SubresourceData* p) override
    {
      return Call([&]() { return myInner->CreateTexture2D(d, p); });
    }
    bool GetTextureDesc(GPU_Handle t, GPU_TextureDesc* d) const override { return Call([&]() { return myInner->GetTextureDesc(t, d); }); }
    GPU_Handle CreateShaderResourceView(GPU_Handle t) override { return Call([&]() { return myInner->CreateShaderResourceView(t); }); }
    GPU_Handle CreateRenderTargetView(GPU_Handle t) override { return Call([&]() { return myInner->CreateRenderTargetView(t); }); }
    GPU_Handle CreateDepthStencilView(GPU_Handle t) override { return Call([&]() { return myInner->CreateDepthStencilView(t); }); }
    GPU_Handle CreateVertexShader(const char* g) override { return Call([&]() { return myInner->CreateVertexShader(g); }); }
    GPU_Handle CreatePixelShader(const char* g) override { return Call([&]() { return myInner->CreatePixelShader(g); }); }
    GPU_Handle CreateInputLayout(const GPU_InputElement* e, uint32_t n, GPU_Handle s) override
    {
      return Call([&]() { return myInner->CreateInputLayout(e, n, s); });
    }
    GPU_Handle CreateBlendState(const GPU_BlendDesc& d) override { return Call([&]() { return myInner->CreateBlendState(d); }); }
    GPU_Handle CreateDepthStencilState(const GPU_DepthStencilDesc& d) override
    {
      return Call([&]() { return myInner->CreateDepthStencilState(d); });
    }
    GPU_Handle CreateRasterizerState(const GPU_RasterizerDesc& d) override { return Call([&]() { return myInner->CreateRasterizerState(d); }); }
    GPU_Handle CreateSamplerState(const GPU_SamplerDesc& d) override { return Call([&]() { return myInner->CreateSamplerState(d); }); }
    GPU_Handle CreateQuery(uint32_t q) override { return Call([&]() { return myInner->CreateQuery(q); }); }
    // A void call has no result to show that its work was not run; Call records that through Fail.
    void Release(GPU_Handle o) override { Call([&]() { myInner->Release(o); }); }

    // Only the two calls are carried to the owner thread. What the caller does between Map and
    // Unmap stays on its own thread.
    bool Map(GPU_Handle r, uint32_t s, uint32_t t, GPU_Mapped* m) override { return Call([&]() { return myInner->Map(r, s, t, m); }); }
    void Unmap(GPU_Handle r, uint32_t s) override { Call([&]() { myInner->Unmap(r, s); }); }
    void UpdateSubresource(GPU_Handle r, uint32_t s, const GPU_Box* b, const void* d, uint32_t rp, uint32_t sp) override
    {
      Call([&]() { myInner->UpdateSubresource(r, s, b, d, rp, sp); });
    }
    void CopyResource(GPU_Handle d, GPU_Handle s) override { Call([&]() { myInner->CopyResource(d, s); }); }
    void CopySubresourceRegion(GPU_Handle d, uint32_t ds, uint32_t x, uint32_t y, GPU_Handle s, uint32_t ss,
                               const GPU_Box* b) override
    {
      Call([&]() { myInner->CopySubresourceRegion(d, ds, x, y, s, ss, b); });
    }
    void ResolveSubresource(GPU_Handle d, uint32_t ds, GPU_Handle s, uint32_t ss, uint32_t f) override
    {
      Call([&]() { myInner->ResolveSubresource(d, ds, s, ss, f); });
    }

    void SetInputLayout(GPU_Handle l) override { Call([&]() { myInner->SetInputLayout(l); }); }
    void SetVertexBuffers(uint32_t f, uint32_t n, const GPU_Handle* b, const uint32_t* s, const uint32_t* o) override
    {
      Call([&]() { myInner->SetVertexBuffers(f, n, b, s, o); });
    }
    void SetIndexBuffer(GPU_Handle b, uint32_t f, uint32_t o) override { Call([&]() { myInner->SetIndexBuffer(b, f, o); }); }
    void SetPrimitiveTopology(uint32_t t) override { Call([&]() { myInner->SetPrimitiveTopology(t); }); }
    void SetVertexShader(GPU_Handle s) override { Call([&]() { myInner->SetVertexShader(s); }); }
    void SetPixelShader(GPU_Handle s) override { Call([&]() { myInner->SetPixelShader(s); }); }
    void SetVSConstantBuffers(uint32_t f, uint32_t n, const GPU_Handle* b) override
    {
      Call([&]() { myInner->SetVSConstantBuffers(f, n, b); });
    }
    void SetPSConstantBuffers(uint32_t f, uint32_t n, const GPU_Handle* b) override
    {
      Call([&]() { myInner->SetPSConstantBuffers(f, n, b); });
    }
    void SetPSShaderResources(uint32_t f, uint32_t n, const GPU_Handle* v) override
    {
      Call([&]() { myInner->SetPSShaderResources(f, n, v); });
    }
    void SetPSSamplers(uint32_t f, uint32_t n, const GPU_Handle* s) override { Call([&]() { myInner->SetPSSamplers(f, n, s); }); }
    void SetBlendState(GPU_Handle s, const float f[4], uint32_t m) override { Call([&]() { myInner->SetBlendState(s, f, m); }); }
    void SetDepthStencilState(GPU_Handle s, uint32_t r) override { Call([&]() { myInner->SetDepthStencilState(s, r); }); }
    void SetRasterizerState(GPU_Handle s) override { Call([&]() { myInner->SetRasterizerState(s); }); }
    void SetViewport(const GPU_Viewport& v) override { Call([&]() { myInner->SetViewport(v); }); }
    void SetScissorRect(const GPU_Rect& r) override { Call([&]() { myInner->SetScissorRect(r); }); }
    void SetRenderTargets(uint32_t n, const GPU_Handle* t, GPU_Handle d) override
    {
      Call([&]() { myInner->SetRenderTargets(n, t, d); });
    }
    void ClearState() override { Call([&]() { myInner->ClearState(); }); }
    void ClearRenderTargetView(GPU_Handle v, const float c[4]) override { Call([&]() { myInner->ClearRenderTargetView(v, c); }); }
    void ClearDepthStencilView(GPU_Handle v, uint32_t f, float d, uint8_t s) override
    {
      Call([&]() { myInner->ClearDepthStencilView(v, f, d, s); });
    }
    void Draw(uint32_t n, uint32_t f) override { Call([&]() { myInner->Draw(n, f); }); }
    void DrawIndexed(uint32_t n, uint32_t f, int32_t b) override { Call([&]() { myInner->DrawIndexed(n, f, b); }); }
    void Flush() override { Call([&]() { myInner->Flush(); }); }
    void Begin(GPU_Handle q) override { Call([&]() { myInner->Begin(q); }); }
    void End(GPU_Handle q) override { Call([&]() { myInner->End(q); }); }
    GPU_QueryResult GetData(GPU_Handle q, void* d, uint32_t n) override { return Call([&]() { return myInner->GetData(q, d, n); }); }

    bool GetAdapterDesc(GPU_AdapterDesc* d) const override { return Call([&]() { return myInner->GetAdapterDesc(d); }); }
    bool GetDisplayModes(uint32_t o, uint32_t f, std::vector<GPU_DisplayMode>* m) const override
    {
      return Call([&]() { return myInner->GetDisplayModes(o, f, m); });
    }
    uint32_t CheckMultisampleQualityLevels(uint32_t f, uint32_t n) const override
    {
      return Call([&]() { return myInner->CheckMultisampleQualityLevels(f, n); });
    }
    bool ResizeBuffers(GPU_Handle s, uint32_t w, uint32_t h) override { return Call([&]() { return myInner->ResizeBuffers(s, w, h); }); }
    bool ResizeTarget(GPU_Handle s, uint32_t w, uint32_t h) override { return Call([&]() { return myInner->ResizeTarget(s, w, h); }); }
    bool SetFullscreenState(GPU_Handle s, bool f) override { return Call([&]() { return myInner->SetFullscreenState(s, f); }); }
    bool GetFullscreenState(GPU_Handle s) const override { return Call([&]() { return myInner->GetFullscreenState(s); }); }

  private:
    // Returns true once aWork has run. On the owner thread it runs directly, since handing it to
    // the runner would make the thread wait for itself.
    bool OnOwner(const std::function<void()>& aWork) const
    {
      if (std::this_thread::get_id() == myOwner)
      {
        aWork();
        return true;
      }
      // An empty runner counts as refusal, so a wrapper built without one works on its owner
      // thread and fails elsewhere.
      return myRunner && myRunner(aWork);
    }
    // The call on the owner thread; the inner device's error text and counts
    // are the wrapper's afterwards. Work the owner did not run fails (0,
    // false, nothing drawn) as on a removed device.
    template <class F>
    auto Call(F&& aCall) const -> decltype(aCall())
    {
      using locResult = decltype(aCall());
      // Const queries change the recorded error and counts too, hence the cast.
      locBoundDevice* locSelf = const_cast<locBoundDevice*>(this);
      if constexpr (std::is_void_v<locResult>)
      {
        // TakeState belongs inside the work: it reads the inner device, which may happen on the
        // owner thread only, and has finished before the caller goes on.
        if (!myRemovedReason && !OnOwner([&]() { aCall(); locSelf->TakeState(); }))
          locSelf->Fail("the device's thread took no more work");
      }
      else
      {
        // Stays as the result when the work is skipped or refused: 0, false or a null handle.
        locResult locValue{};
        // For a query result the zero value is not relied on to mean failure, so it is set by
        // name.
        if constexpr (std::is_same_v<locResult, GPU_QueryResult>)
          locValue = GPU_QUERY_FAILED;
        if (!myRemovedReason && !OnOwner([&]() { locValue = aCall(); locSelf->TakeState(); }))
          locSelf->Fail("the device's thread took no more work");
        return locValue;
      }
    }
    // Runs on the owner thread after a forwarded call, while the calling thread waits.
    void TakeState()
    {
      myLastError = myInner->GetLastError();
      // As deltas, so that a reset of the wrapper's counts holds.
      for (int i = 0; i < GPU_COUNT_NUM; ++i)
      {
        const uint64_t locInner = myInner->GetCount(GPU_Counter(i));
        // With an inner count of 10, a remembered 7 and a wrapper count just reset to 0, this adds
        // 3 and remembers 10; copying the inner count would bring back the 7 that were reset.
        myCounts[i] += locInner - myInnerCounts[i];
        myInnerCounts[i] = locInner;
      }
    }

    std::unique_ptr<GPU_Device> myInner;
    GPU_ThreadRunner myRunner;
    std::thread::id myOwner;
    // The inner counts as of the last TakeState. They start at zero, so what the inner device
    // counted before it was wrapped is added at the first forwarded call.
    uint64_t myInnerCounts[GPU_COUNT_NUM] = {};
  };
}

// With a null device the runner is dropped and nothing is allocated. Otherwise the caller deletes
// the wrapper, which deletes the inner device.
GPU_Device* GPU_BindDeviceToThread(GPU_Device* anInner, GPU_ThreadRunner aRunner)
{
  return anInner ? new locBoundDevice(anInner, std::move(aRunner)) : nullptr;
}

GPU_Device* GPU_GetInnerDevice(GPU_Device* aDevice)
{
  // The cast gives null for a null pointer as well as for another device type, so null comes back
  // as null. Only one layer is unwrapped.
  locBoundDevice* locBound = dynamic_cast<locBoundDevice*>(aDevice);
  return locBound ? locBound->Inner() : aDevice;
}

// The renderer the benchmarks start: the Direct3D 10 renderer with no window
// of its own, made the current one, with the expression variables its
// surfaces read.
#pragma once

#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"

class BenchRender : public KR_RenderD3D10
{
public:
  static BenchRender* Make()
  {
    ourExternalWindowFlag = false;
    ourRenderWindow = nullptr;
    BenchRender* locRender = new BenchRender();
    ourInstance = locRender;
    KR_ExpVariableTable::Create();
    return locRender;
  }
  GPU_Handle MakePixelShader() { return CreateTrivialPixelShader(); }
};

// For the test programs that draw through the Direct3D 10 renderer on the
// OpenGL 3.3 device: the renderer made without a window of its own, before
// anything draws, as the editor's view makes its own device.
#pragma once

#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"

class ZavGl33Render : public KR_RenderD3D10
{
public:
  static ZavGl33Render* Make()
  {
    ourExternalWindowFlag = false;
    ourRenderWindow = nullptr;
    ZavGl33Render* locRender = new ZavGl33Render();
    ourInstance = locRender;
    KR_ExpVariableTable::Create();
    return locRender;
  }
};

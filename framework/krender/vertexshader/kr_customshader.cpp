/*
 * Chooses the back end's shader class once, at creation; the caller owns the object and deletes
 * it.
 */
#include "kr_customshader.h"

#include "kr_d3d10vs_customshader.h"
#include "kr_d3d9vs_customshader.h"
#include "kr_render.h"

KR_CustomShader* KR_CustomShader::Create()
{
  if (KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
    return new KR_D3D10VS_CustomShader();
  return new KR_D3D9VS_CustomShader();
}

KR_CustomShader::~KR_CustomShader()
{
}

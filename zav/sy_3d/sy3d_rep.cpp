// The culling sphere of a rep: its main object's when it has one.
#include "sy3d_rep.h"

#include "kc_vector4f.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_view.h"

KC_Vector3f SY3D_Rep::GetMainObjectPosition() const
{
  return myMainObject->GetPosition();
}

float SY3D_Rep::GetMainObjectRadius() const
{
  return myMainObject->GetRadius(true);
}

bool SY3D_Rep::IsInView() const
{
  if (myMainObject)
    return myMainObject->IsInView(true);
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locView)
    return true;
  const KC_Vector4f locClip =
    locView->myCullingViewProjection.Transform(KC_Vector4f(myPosition.x, myPosition.y, myPosition.z, 1.0f));
  return !locView->GetCullingCamera()->IsSphereOutside(locClip, myRadius);
}

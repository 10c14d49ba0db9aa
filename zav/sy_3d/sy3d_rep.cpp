// The culling sphere of a rep: its main object's when it has one.
#include "sy3d_rep.h"

#include "kc_vector4f.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_view.h"

KC_Vector3f SY3D_Rep::GetPosition() const
{
  return myMainObject ? myMainObject->GetPosition() : myPosition;
}

float SY3D_Rep::GetRadius() const
{
  return myMainObject ? myMainObject->GetRadius(true) : myRadius;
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

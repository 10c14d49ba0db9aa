// The common base of the three command-point objects (command points,
// perimeter points, defensive fortifications): the one 3D representation
// they all show, kept shown or hidden with the instance. The concrete class
// creates the representation and releases it in its destructor.
#pragma once

#include "instance.h"

class SY3D_Rep;

class CompositeZoneInstance : public Instance
{
public:
  CompositeZoneInstance(ZavedWorld* aWorld, VelmType* aData);

  // Brings the representation's shown state in line with IsVisible; the
  // concrete classes draw their icons and then call it.
  void SubDraw(ZavedRender* aView) override;
  void SetVisible(bool aVisibleFlag) override;
  SY3D_Rep* GetRep() const override { return myRep; }

protected:
  SY3D_Rep* myRep;
};

// A unit placed on the map: its model comes from the agent type its
// "myType" names; its centre stays inside the playable area while its radius
// may reach over the edge, and it shows only in its own instance division.
#pragma once

#include "modelinstance.h"

class AgentInstance : public ModelInstance
{
public:
  // Null (with the error logged) when the type is unknown or the rep fails.
  static AgentInstance* Create(ZavedWorld* aWorld, ZavedDatabase* aDatabase, VelmType* aData,
                               bool aUseFacadeHeadingFlag);

  void SubDraw(ZavedRender* aView) override;
  bool GetLabelFlag() const override;
  bool SetPosition(const KC_Vector3f& aPosition) override;
  bool GetModelData(ZavedDatabase* aDatabase, KC_String& aModel, KC_String& aLightType, KC_String& aShadowModel,
                    KC_String& anAlternativeTexture) override;

protected:
  AgentInstance(ZavedWorld* aWorld, VelmType* aData) : ModelInstance(aWorld, aData) {}
};

// A model of one bone ("root") and no mesh, written by the editor's model
// writer: enough for a prop or an add-on to have a visual rep.
#pragma once

#include "krbwriter.h"
#include "kr_templateobject.h"

#include <filesystem>
#include <string>

inline bool WriteBoneModel(const std::string& aPath)
{
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(("fixture_" + aPath).c_str());
  if (!locModel)
    return false;
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myName = "root";
  locBone->myStates.Add(new KR_BoneState());
  locModel->myBones.Add(locBone);
  const bool locOk = SaveTemplateObjectKRB(locModel, aPath.c_str(), -1);
  locModel->Release();
  return locOk;
}

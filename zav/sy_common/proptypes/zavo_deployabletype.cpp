/*
 * Collects the objects that support abilities can place: it goes through the parasites of the unit
 * types, then the abilities of each special-ability parasite, and makes one type per support
 * ability. A type reads its values from its node once, at construction, and keeps the node
 * pointer. The list deletes its types when it is rebuilt or destroyed.
 */
#include "zavo_deployabletype.h"

#include "kc_stringutils.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zavo_collisionobject.h"
#include "zek.h"

ZAVO_DeployableType::ZAVO_DeployableType(unsigned int anId, const Zek* aNode)
  : SYCO_Named<unsigned int>(anId), myValue(0), myHealth(0.0f), myNode(aNode), myCollisionObject(nullptr)
{
  float locRadius = 0.0f;
  if (aNode)
  {
    myHealth = aNode->GetMemberValueFloat("myHealth", 2);
    locRadius = aNode->GetMemberValueFloat("myRadius", 2);
    const char* locModel = aNode->GetMemberValue("myModelFile", 2);
    myModelFile = locModel ? locModel : "";
  }
  // Made even without a node, then with radius 0. The reference taken here is the one the
  // destructor gives back.
  myCollisionObject = new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), locRadius, 0);
  myCollisionObject->AddRef();
}

ZAVO_DeployableType::~ZAVO_DeployableType()
{
  if (myCollisionObject)
    myCollisionObject->Release();
}

ZAVO_DeployableTypeList::ZAVO_DeployableTypeList()
{
}

ZAVO_DeployableTypeList::~ZAVO_DeployableTypeList()
{
  myTypes.DeleteAll();
}

bool ZAVO_DeployableTypeList::Build(SYCO_UnitTypeSet& aSet)
{
  // A rebuild starts from nothing: ids begin at 0 again and pointers handed out earlier by GetType
  // are dead.
  myTypes.DeleteAll();
  myTypes.Realloc(0);
  myTypes.Init(16, 16, true);
  const uint32_t locSpecial = KC_Adler32Hash("SpecialAbility");
  const uint32_t locSupport = KC_Adler32Hash("SupportAbility");
  KC_GrowingArray<SYCO_UnitType*> locTypes;
  aSet.GetAllTypes(locTypes);
  for (const SYCO_UnitType* locType : locTypes)
  {
    const Zek* locParasites = locType->GetParasites();
    const int locNumParasites = locParasites ? locParasites->GetNumMembers() : 0;
    for (int p = 0; p < locNumParasites; ++p)
    {
      const Zek* locParasite = locParasites->GetMember((unsigned)p);
      if (!locParasite || locParasite->GetTypeHash() != locSpecial)
        continue;
      const Zek* locAbilities = locParasite->GetMember("mySpecialAbilities", 2);
      const int locNumAbilities = locAbilities ? locAbilities->GetNumMembers() : 0;
      for (int a = 0; a < locNumAbilities; ++a)
      {
        const Zek* locAbility = locAbilities->GetMember((unsigned)a);
        if (!locAbility || locAbility->GetTypeHash() != locSupport)
          continue;
        // The count before the add is the index the entry will get: the third ability found gets
        // id 2. If the add fails, the next type reuses the id.
        ZAVO_DeployableType* locDeployable =
          new ZAVO_DeployableType((unsigned)myTypes.Count(), locAbility->GetMember("myDeployable", 2));
        if (!myTypes.Add(locDeployable))
          delete locDeployable;
      }
    }
  }
  return true;
}

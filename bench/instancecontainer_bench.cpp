// Loading a map's placed objects: compiling the instance documents alone,
// and compiling them and loading them into the instance container (10,000,
// 20,000 and 40,000 props, a fifth of them in groups of five). The load
// should cost at most half the compile again, and both grow linearly.
#include "instance.h"
#include "instancecontainer.h"
#include "kg_guidrawer.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
  // A prop reduced to fixed answers: it draws nothing, has no label and reports a radius of 1, so
  // creating one costs little beyond the Instance base.
  class BenchInstance : public Instance
  {
  public:
    BenchInstance(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) {}
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 1.0f; }
  };

  // Matches the creator signature that Run registers for INSTANCE_TYPE_PROP; the database and the
  // flag are ignored.
  Instance* CreateBenchInstance(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new BenchInstance(aWorld, aData);
  }

  // Both documents include this text as a file, so the names here must agree with what WriteMap
  // writes and with the paths Run looks up, such as myMetadata.myInstanceGroups.
  const char* const locTypes = R"(CLASS Vec
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS ZavedPropInstance
{
	TEXT myType
	Vec myPosition
	NUMBER myLockedFlag 0
}
SCRIPTCLASS PropList
{
	ZavedPropInstance
}
CLASS InstanceData
{
	PropList myPropInstances
	PropList myAgentInstances
	PropList mySpeedTreeInstances
	PropList myAreaInstances
	PropList myMiscInstances
}
CLASS GroupedInstance
{
	TEXT myInstanceName
	Vec myPositionRelFocusInstance
	Vec myHPBRelFocusInstance
}
SCRIPTCLASS GroupedInstances
{
	GroupedInstance
}
CLASS ZavedInstanceGroup
{
	TEXT myInstanceGroupName
	TEXT myInstanceDivisionType
	TEXT myAllowedZavedInstanceType
	TEXT myBrushOriginName
	NUMBER myLockedFlag 0
	Vec myMidPosition
	Vec myMidHPB
	GroupedInstances myGroupedInstances
}
SCRIPTCLASS GroupList
{
	ZavedInstanceGroup
}
CLASS Metadata
{
	GroupList myInstanceGroups
}
)";

  struct Folder
  {
    Folder()
    {
      // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
      // characters in place.
      char locTemplate[] = "/tmp/instbenchXXXXXX";
      myPath = mkdtemp(locTemplate) ? locTemplate : "/tmp";
    }
    ~Folder()
    {
      if (std::system(("rm -rf " + myPath).c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", myPath.c_str());
    }
    std::string File(const char* aName) const { return myPath + "/" + aName; }
    std::string myPath;
  };

  // Writes the types, the map document and the metadata for aCount props.
  void WriteMap(const Folder& aFolder, int aCount)
  {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything compiles it.
    std::ofstream(aFolder.File("types.velmtype")) << locTypes;
    std::ostringstream locMap;
    locMap << "INCLUDE " << aFolder.File("types.velmtype") << "\n";
    locMap << "InstanceData myInstanceData\n{\n\tmyPropInstances\n\t{\n";
    // Props lie in rows of 1000 along x with the row number as z, so no two share a position: prop
    // 12345 is at x 345, z 12.
    for (int i = 0; i < aCount; ++i)
      locMap << "\t\tZavedPropInstance prop__" << i << "\n\t\t{\n\t\t\tmyType crate\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX "
             << (i % 1000) << "\n\t\t\t\tmyZ " << (i / 1000) << "\n\t\t\t}\n\t\t}\n";
    locMap << "\t}\n}\n";
    std::ofstream(aFolder.File("map.velm")) << locMap.str();
    std::ostringstream locMeta;
    locMeta << "INCLUDE " << aFolder.File("types.velmtype") << "\n";
    locMeta << "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n";
    // The grouped fifth is the tail of the list. For 10,000 props that is 2,000 in 400 groups:
    // group 0 names prop__8000 to prop__8004 and group 399 ends with prop__9999. A count divisible
    // by 25 leaves no remainder, and no prop is named twice.
    const int locGrouped = aCount / 5;
    for (int g = 0; g < locGrouped / 5; ++g)
    {
      locMeta << "\t\tZavedInstanceGroup group__" << g << "\n\t\t{\n\t\t\tmyInstanceGroupName group__" << g
              << "\n\t\t\tmyInstanceDivisionType COMMON\n\t\t\tmyAllowedZavedInstanceType ZavedPropInstance\n"
              << "\t\t\tmyGroupedInstances\n\t\t\t{\n";
      for (int m = 0; m < 5; ++m)
        locMeta << "\t\t\t\tGroupedInstance e" << m << "\n\t\t\t\t{\n\t\t\t\t\tmyInstanceName prop__"
                << (aCount - locGrouped + g * 5 + m) << "\n\t\t\t\t}\n";
      locMeta << "\t\t\t}\n\t\t}\n";
    }
    locMeta << "\t}\n}\n";
    std::ofstream(aFolder.File("meta.velm")) << locMeta.str();
  }

  // Files and types are prepared once, outside the timed loop; each iteration then compiles both
  // documents into fresh namespaces and, with aLoadFlag, loads them too.
  void Run(benchmark::State& aState, bool aLoadFlag)
  {
    const int locCount = (int)aState.range(0);
    Folder locFolder;
    WriteMap(locFolder, locCount);
    VelmTypeManager locTypes;
    // Leaving here needs no clean-up by hand, as the creator and the drawer are set up further
    // down.
    if (!locTypes.Compile(locFolder.File("types.velmtype").c_str()))
    {
      aState.SkipWithError("types");
      return;
    }
    // The creator is set on the class, not on one container, so it outlasts each iteration and is
    // taken back after the loop.
    InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &CreateBenchInstance);
    // Null when a drawer already exists, which marks it as someone else's and keeps the end of Run
    // from destroying it.
    KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance() ? nullptr : KG_GuiDrawer::CreateBare();
    for (auto _ : aState)
    {
      // Declared ahead of the container, whose scope closes first, so the documents it was loaded
      // from are still alive when it is destroyed. Tearing all of them down is part of the
      // measured time.
      VelmNameSpace locMap;
      VelmNameSpace locMeta;
      VelmCompiler::Compile(locMap, locFolder.File("map.velm").c_str(), &locTypes, nullptr);
      VelmCompiler::Compile(locMeta, locFolder.File("meta.velm").c_str(), &locTypes, nullptr);
      if (aLoadFlag)
      {
        InstanceContainer locContainer(nullptr, nullptr);
        // Groups go in before Load, so they are already known while the props are being loaded.
        locContainer.SetInstanceGroups(locMeta.FindInstance("myMetadata.myInstanceGroups", true));
        locContainer.Load(nullptr, locMap.FindInstance("myInstanceData", true), nullptr, nullptr);
        benchmark::DoNotOptimize(locContainer.GetAllInstances(3)->Count());
      }
    }
    InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, nullptr);
    // A drawer made here is released through Destroy if it is still the registered instance,
    // otherwise by a plain delete, which does nothing for null.
    if (locDrawer && KG_GuiDrawer::GetInstance() == locDrawer)
      KG_GuiDrawer::Destroy();
    else
      delete locDrawer;
    // Counted in props, so linear growth shows as the same items per second at 10,000 and at
    // 40,000.
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }

  // Subtracting this arm from the one below at the same count gives the cost of the load alone.
  void BM_CompileInstanceDocuments(benchmark::State& aState) { Run(aState, false); }
  void BM_CompileAndLoadInstances(benchmark::State& aState) { Run(aState, true); }
}

BENCHMARK(BM_CompileInstanceDocuments)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileAndLoadInstances)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

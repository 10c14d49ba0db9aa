// The facade's services on an open map, built through the world as the
// world tests do: the bloom setups file (read by xmllint as well), the
// camera-position debug info against an upload folder, the ground tiles'
// resolution budget and detail textures (read back by Pillow), the tree and
// auto-prop sets, the LWO export path rule and numbered screenshots.
#include "zavedfacade.h"

#include "guidispatcher.h"
#include "kc_image.h"
#include "submitmanager.h"
#include "syco_testsupport.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "za3d_speedtreeforest.h"
#include "zaveddatabase.h"
#include "../world/zavedworld_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_camposdebuginfohandler.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Appended to the map's type file in SetUp. Scalars default to 0 and myAlpha to 1, so the -1
  // that the reading test finds for a missing component can't be a default. A colour's fourth
  // component has its own member, myAlpha, and myColorRampFlag records whether a ramp was present.
  const char* const locBloomTypes = R"(
CLASS BloomVector
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}

CLASS BloomRGB
{
	DECIMAL myR 0
	DECIMAL myG 0
	DECIMAL myB 0
}

CLASS BloomFlags
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS BloomColorRamp
{
	BloomVector myCenter
	BloomVector myScale
	BloomFlags myInvertFlag
	BloomVector myExponent
	BloomVector myMinClampAt
	BloomRGB myMinClampValue
	BloomVector myMaxClampAt
	BloomRGB myMaxClampValue
}

CLASS BloomPhase
{
	Flag myEnabledFlag FALSE
	TEXT myBloomType
	NUMBER myNumBlurPasses 0
	DECIMAL myBlurExtraPunch 0
	TEXT myBlurMode
	Flag myBlurMasking FALSE
	DECIMAL myBlurMaskFactor 0
	TEXT myColorMode
	TEXT mySourceBlend
	TEXT myDestBlend
	BloomRGB myColor
	DECIMAL myAlpha 1
	Flag myColorRampFlag FALSE
	BloomColorRamp myBloomColorRamp
}

CLASS BloomSetup
{
	TEXT myName
	BloomPhase myBloomPhase
}

SCRIPTCLASS BloomSetups
{
	BloomSetup
}

CLASS BloomConfig
{
	BloomSetups myBloomSetups
}
)";

  // Two setups of one name: the first with a colour ramp, the second
  // without; the name needs its entities.
  const char* const locTwoSetups = R"(<bloom myVersion="1">
	<other/>
	<setup name="a&lt;&quot;&amp;b">
		<phase myEnable="2" myBloomType="glow" myNumBlurPasses="3" myBlurExtraPunch="0.25" myBlurMode="gauss"
			myBlurMasking="0" myBlurMaskFactor="0.5" myColorMode="add" mySourceBlend="one" myDestBlend="one"
			myColor="0.1 0.2 0.3 0.4">
			<colorramp myCenter="1 2 3" myScale="4 5" myInvertFlag="1 0 1" myExponent="1 1 1"
				myMinClampAt="0 0 0" myMinClampValue="0.1 0.1 0.1" myMaxClampAt="1 1 1" myMaxClampValue="0.9 0.8 0.7"/>
		</phase>
	</setup>
	<setup name="a&lt;&quot;&amp;b">
		<phase myEnable="0" myBlurMasking="1" myColor="1 1 1"/>
	</setup>
</bloom>
)";

  // The tiles of the map prototype: 64, one of them with a resolution the
  // generator does not make.
  std::string locTiles()
  {
    // Returns the block that SetUp hands to BuildWorld for the map prototype. Tiles are numbered x
    // + 8 y, so the odd one, 63, is column 7, row 7.
    std::string locText = "\tmyMapTiles\n\t{\n";
    for (int i = 0; i < 64; ++i)
      locText += "\t\tTile tile" + std::to_string(i) + "\n\t\t{\n" + (i == 63 ? "\t\t\tmyMaxResolution 300\n" : "") +
                 "\t\t}\n";
    return locText + "\t}\n";
  }

  // Runs each test on a world made by the fixture and handed to the facade as its open map. The
  // facade only gets a raw pointer, while myWorld owns the world, so the facade has to let go of
  // it before the world is destroyed.
  class FacadeMapFiles : public testing::Test
  {
  protected:
    // Two auto-prop sets in their compiled form, the map on the first.
    std::string AutoProps()
    {
      // The sets' document below includes this file by its path under myDir, so it is written
      // before the compiled form is made.
      const std::string locTypes = "CLASS AutoPropTypeDef\n{\n\tTEXT myName\n\tTEXT myTypeName\n}\n\n"
                                   "SCRIPTCLASS AutoPropTypeDefs\n{\n\tAutoPropTypeDef\n}\n\n"
                                   "CLASS ZAVAutoProp\n{\n\tTEXT myName\n\tAutoPropTypeDefs myAutoPropTypes\n}\n";
      ZavedFacadeFixture::Write(myFixture.myDir.File("autoprops.velmtype"), locTypes);
      std::string locSets = "INCLUDE " + myFixture.myDir.File("autoprops.velmtype") + "\n\n";
      // The forest set has to stay first in the file: the auto-prop test asks for an unknown set
      // and expects the first one in its place.
      locSets += "ZAVAutoProp forest\n{\n\tmyName forest\n\tmyAutoPropTypes\n\t{\n"
                 "\t\tAutoPropTypeDef bush\n\t\t{\n\t\t\tmyName bush\n\t\t\tmyTypeName bush_type\n\t\t}\n\t}\n}\n\n";
      // Each set holds one type of its own, so after a change from forest to desert the list must
      // hold cactus and no bush.
      locSets += "ZAVAutoProp desert\n{\n\tmyName desert\n\tmyAutoPropTypes\n\t{\n"
                 "\t\tAutoPropTypeDef cactus\n\t\t{\n\t\t\tmyName cactus\n\t\t\tmyTypeName cactus_type\n\t\t}\n\t}\n}\n";
      // The result is two lines for the map prototype, the compiled file's path and the chosen
      // set's name, which SetUp appends to the tiles.
      return "\tmyAutoPropFile " + SycoMakeZek(myFixture.myDir.Path(), "autoprops", locSets) +
             "\n\tmyAutoPropSetName forest\n";
    }

    // The order matters: BuildWorld writes the files, the patches extend them, and only then does
    // the editor start and the world get made. A patch after that point would come too late for
    // the types and prototypes used here.
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(locTiles() + AutoProps()));
      const std::string t = "editordata/zavmap.velmtype";
      // The default of 1024 gives a resolution to the 63 tiles that name none; only tile 63
      // overrides it.
      ASSERT_TRUE(ZavedWorldFixture::Patch(t, "\tNUMBER myIsLockedTile 0\n",
                                           "\tNUMBER myIsLockedTile 0\n\tNUMBER myMaxResolution 1024\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch(t, "\tFILE myDetailTextureFile\n",
                                           "\tFILE myDetailTextureFile\n\tFILE myDetailTextureFile2\n"
                                           "\tFILE myDetailTextureFile3\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch(t, "\tFILE myTerrainCutoutAlphaMask\n",
                                           "\tFILE myTerrainCutoutAlphaMask\n\tFILE mySavedSurrMeshDetailTexture\n"));
      // The bloom classes go to the end of the type file, after the patches above have been made,
      // and the two prototypes added next are declared with them.
      ZavedWorldFixture::Write(t, ZavReadFile(t) + locBloomTypes);
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                           "CLASS MetaDataPrototypes\n{\n",
                                           "CLASS MetaDataPrototypes\n{\n\tBloomConfig myBloomConfigPrototype\n"
                                           "\tBloomSetup myBloomSetupPrototype\n"));
      // The path needs two patches: the member in the class here, then its value in the document
      // below. The relative upload/ makes a folder in the working directory play the server.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myUploadServerPath\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyUploadServerPath upload/\n"));
      // Sets of five and three tree types for the forest set change.
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "database/speedtrees.velm", "Forests mySpeedTreeForests\n{\n",
        "Forests mySpeedTreeForests\n{\n\tForestSet five\n\t{\n\t\tmySpeedTreeTypes\n\t\t{\n"
        "\t\t\tTreeType t0\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType t1\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType t2\n\t\t\t{\n\t\t\t}\n"
        "\t\t\tTreeType t3\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType t4\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n"
        "\tForestSet three\n\t{\n\t\tmySpeedTreeTypes\n\t\t{\n"
        "\t\t\tTreeType n0\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType n1\n\t\t\t{\n\t\t\t}\n\t\t\tTreeType n2\n\t\t\t{\n\t\t\t}\n"
        "\t\t}\n\t}\n\tForestSet none\n\t{\n\t\tmySpeedTreeTypes\n\t\t{\n\t\t}\n\t}\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      f = ZavedFacade::GetInstance();
      // The facade is given the world directly rather than through its new-mission call, so no
      // step of that call has run on this map.
      f->SetOpenWorld(myWorld.get());
      // Drops the events of the start and of the map's making, so that the counts in the tests
      // begin at zero.
      myFixture.myEvents.myEvents.clear();
    }
    void TearDown() override
    {
      // SetUp may have stopped at a failed assertion before the facade existed, hence the check.
      // The open map is cleared before the world is deleted, so the facade never holds a dangling
      // pointer.
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      // The image source is set through a static call and would outlive the test that installed
      // it.
      ZavedConfig::SetScreenImageSource(nullptr);
      myFixture.StopEditor();
    }

    // Looks the setup up anew on each call, since a successful parse replaces the list and an
    // older pointer may no longer belong to it.
    VelmType* Setup(int anIndex) { return f->GetBloomConfig()->FindMember("myBloomSetups")->GetMember(anIndex); }
    int SetupCount() { return f->GetBloomConfig()->FindMember("myBloomSetups")->GetNumMembers(); }
    // The member has to exist, as the lookup's result is used without a check. Quotes are stripped
    // so that quoted and bare values compare alike.
    static std::string Value(VelmType* anOwner, const char* aMember)
    {
      return VelmType::StripQuotes(anOwner->FindMember(aMember)->GetValue()).GetString();
    }
    // The script is passed to the shell between single quotes, so it must not contain any itself;
    // the scripts below use double quotes throughout. Error output is merged into the result, so a
    // Python traceback shows in the failure message.
    static std::string Python(const std::string& aScript)
    {
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 -c '" + aScript + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }
    int Events(ZavedEventType anEvent) const { return myFixture.myEvents.Count(anEvent); }

    // The fixture is declared before the world, so even without TearDown the world would be
    // destroyed first.
    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    ZavedFacade* f = nullptr;
  };
}

TEST_F(FacadeMapFiles, BloomSetupsReadWriteAndReadBack)
{
  ZavedWorldFixture::Write("two.ini", locTwoSetups);
  KC_String locPath = "two.ini";
  ASSERT_TRUE(f->ParseConfigFileAndAddSetups(locPath));
  // The <other/> element in front of the setups is passed over and makes no setup.
  ASSERT_EQ(SetupCount(), 2);
  // Both setups of one name load, under different instance names.
  EXPECT_EQ(Value(Setup(0), "myName"), "a<\"&b");
  EXPECT_EQ(Value(Setup(1), "myName"), "a<\"&b");
  // The display name may repeat, but the instances share one list and need names of their own to
  // be found by.
  EXPECT_STRNE(Setup(0)->GetName(), Setup(1)->GetName());
  VelmType* locPhase = Setup(0)->FindMember("myBloomPhase");
  // The file says myEnable="2": a number other than 0 and 1 still reads as TRUE, and is written
  // back as 1 further down.
  EXPECT_EQ(Value(locPhase, "myEnabledFlag"), "TRUE");
  EXPECT_EQ(Value(locPhase, "myBlurMasking"), "FALSE");
  EXPECT_EQ(Value(locPhase, "myColorRampFlag"), "TRUE");
  EXPECT_EQ(locPhase->FindMember("myNumBlurPasses")->GetValueInt(), 3);
  // The colour attribute has four numbers, 0.1 0.2 0.3 0.4; the fourth goes to myAlpha instead of
  // the RGB member.
  EXPECT_FLOAT_EQ(locPhase->FindMember("myAlpha")->GetValueFloat(), 0.4f);
  // A vector short of components gets -1 for each missing one.
  EXPECT_FLOAT_EQ(locPhase->FindMember("myBloomColorRamp.myScale.myZ")->GetValueFloat(), -1.0f);
  VelmType* locSecond = Setup(1)->FindMember("myBloomPhase");
  EXPECT_EQ(Value(locSecond, "myEnabledFlag"), "FALSE");
  EXPECT_EQ(Value(locSecond, "myBlurMasking"), "TRUE");
  // The flag follows the presence of the <colorramp> element, which this phase lacks.
  EXPECT_EQ(Value(locSecond, "myColorRampFlag"), "FALSE");
  // The colour "1 1 1" has no fourth number, so alpha becomes -1 as well, in place of the type's
  // default of 1.
  EXPECT_FLOAT_EQ(locSecond->FindMember("myAlpha")->GetValueFloat(), -1.0f);

  ASSERT_TRUE(f->SaveBloomConfig("saved.ini"));
  const std::string locText = ZavReadFile("saved.ini");
  // The exact layout, with its aligned attributes. Decimals get three places (0.25 becomes 0.250),
  // flags and counts stay whole numbers, the name is escaped again, and the -1 put in for the
  // missing scale component is written out like any other value.
  const std::string locFirst = "<bloom myVersion=\"1\">\n"
                               "\t<setup name=\"a&lt;&quot;&amp;b\">\n"
                               "\t\t<phase\n"
                               "\t\t\tmyEnable         = \"1\"\n"
                               "\t\t\tmyBloomType      = \"glow\"\n"
                               "\t\t\tmyNumBlurPasses  = \"3\"\n"
                               "\t\t\tmyBlurExtraPunch = \"0.250\"\n"
                               "\t\t\tmyBlurMode       = \"gauss\"\n"
                               "\t\t\tmyBlurMasking    = \"0\"\n"
                               "\t\t\tmyBlurMaskFactor = \"0.500\"\n"
                               "\t\t\tmyColorMode      = \"add\"\n"
                               "\t\t\tmySourceBlend    = \"one\"\n"
                               "\t\t\tmyDestBlend      = \"one\"\n"
                               "\t\t\tmyColor          = \"0.100 0.200 0.300 0.400\"\n"
                               "\t\t>\n"
                               "\t\t\t<colorramp\n"
                               "\t\t\t\tmyCenter          = \"1.000 2.000 3.000\"\n"
                               "\t\t\t\tmyScale           = \"4.000 5.000 -1.000\"\n"
                               "\t\t\t\tmyInvertFlag      = \"1 0 1\"\n"
                               "\t\t\t\tmyExponent        = \"1.000 1.000 1.000\"\n"
                               "\t\t\t\tmyMinClampAt      = \"0.000 0.000 0.000\"\n"
                               "\t\t\t\tmyMinClampValue   = \"0.100 0.100 0.100\"\n"
                               "\t\t\t\tmyMaxClampAt      = \"1.000 1.000 1.000\"\n"
                               "\t\t\t\tmyMaxClampValue   = \"0.900 0.800 0.700\"\n"
                               "\t\t\t/>\n"
                               "\t\t</phase>\n"
                               "\t</setup>\n";
  EXPECT_EQ(locText.substr(0, locFirst.size()), locFirst);
  // The setup without a ramp is written without one.
  const size_t locSecondAt = locText.find("<setup", locFirst.size());
  // Without a second setup the searches below would start at npos and find nothing, and the check
  // for the absent ramp would pass for the wrong reason.
  ASSERT_NE(locSecondAt, std::string::npos);
  EXPECT_EQ(locText.find("colorramp", locSecondAt), std::string::npos);
  EXPECT_NE(locText.find("myBlurMasking    = \"1\"", locSecondAt), std::string::npos);
  // The closing text is 19 characters long: a tab, 8 for </setup>, a line end, 8 for </bloom> and
  // a line end.
  EXPECT_EQ(locText.substr(locText.size() - 19), "\t</setup>\n</bloom>\n");

  int locStatus = -1;
  // An independent parser confirms that the text is well-formed, which the editor's own reader
  // could not prove about its own writer.
  const std::string locLint = ZavRunCommand("xmllint --noout saved.ini 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locLint;
  // What xmllint reads as the setups' names.
  EXPECT_EQ(ZavRunCommand("xmllint --xpath 'string(/bloom/setup[2]/@name)' saved.ini"), "a<\"&b\n");

  // Read back, the setups write the same text again.
  locPath = "saved.ini";
  // The equal text at the end also shows that reading replaces the setups: if they were added to
  // the two already loaded, the second file would hold four.
  ASSERT_TRUE(f->ParseConfigFileAndAddSetups(locPath));
  ASSERT_TRUE(f->SaveBloomConfig("again.ini"));
  EXPECT_EQ(ZavReadFile("again.ini"), locText);
}

TEST_F(FacadeMapFiles, BloomFilesRefusedKeepTheSetups)
{
  ZavedWorldFixture::Write("two.ini", locTwoSetups);
  KC_String locPath = "two.ini";
  ASSERT_TRUE(f->ParseConfigFileAndAddSetups(locPath));
  // Kept to compare by address below: a refused file must leave the very same configuration object
  // in place, not an equal copy.
  VelmType* locConfig = f->GetBloomConfig();
  struct Case
  {
    const char* myName;
    const char* myText;  // null: no file
    const char* myDebugLine;
  };
  // The cases cover the three ways to fail: a version other than 1 or none, a root that isn't
  // <bloom>, and a file that gives no content. An empty file counts with the missing one, not with
  // the wrong roots.
  const Case locCases[] = {
    {"version 2", "<bloom myVersion=\"2\">\n<setup name=\"x\"><phase/></setup>\n</bloom>\n", "incompatible file version"},
    {"no version", "<bloom>\n</bloom>\n", "incompatible file version"},
    {"other root", "<glow myVersion=\"1\">\n</glow>\n", "missing root <bloom> element"},
    {"not XML", "just words", "missing root <bloom> element"},
    {"empty", "", "Failed opening or reading"},
    {"missing", nullptr, "Failed opening or reading"},
  };
  for (const Case& c : locCases)
  {
    // Removes the file of the case before; otherwise the "missing" case, which writes nothing,
    // would read the empty file left by its predecessor.
    std::filesystem::remove("case.ini");
    if (c.myText)
      ZavedWorldFixture::Write("case.ini", c.myText);
    // A fresh capture for each case keeps the expected count at 1 even where two cases share a
    // message.
    ZavDebugCapture locCapture;
    KC_String locCasePath = "case.ini";
    EXPECT_FALSE(f->ParseConfigFileAndAddSetups(locCasePath)) << c.myName;
    EXPECT_EQ(locCapture.CountDebug(c.myDebugLine), 1) << c.myName;
    EXPECT_EQ(f->GetBloomConfig(), locConfig) << c.myName;
    EXPECT_EQ(SetupCount(), 2) << c.myName;
  }
  // "<empty>" and an empty path read the default file, and the caller sees its name.
  ZavedWorldFixture::Write("editordata/zaved/defaultdata/defaultbloom.ini",
                           "<bloom myVersion=\"1\">\n\t<setup name=\"default\">\n\t\t<phase/>\n\t</setup>\n</bloom>\n");
  for (const char* locEmpty : {"<empty>", ""})
  {
    // Passed by reference and overwritten with the path that was really read, so it has to be a
    // new string in each round.
    KC_String locDefault = locEmpty;
    ASSERT_TRUE(f->ParseConfigFileAndAddSetups(locDefault));
    EXPECT_STREQ(locDefault, "editordata/zaved/defaultdata/defaultbloom.ini");
    // One setup, not three: the default file's setup takes the place of the two loaded before.
    ASSERT_EQ(SetupCount(), 1);
    EXPECT_EQ(Value(Setup(0), "myName"), "default");
  }
}

TEST_F(FacadeMapFiles, TheMapSaveWritesTheBloomFileAndAFailedWriteIsReported)
{
  ZavedWorldFixture::Write("two.ini", locTwoSetups);
  KC_String locPath = "two.ini";
  ASSERT_TRUE(f->ParseConfigFileAndAddSetups(locPath));
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  const std::string locBloom = "maps/Demo/BloomConfig.ini";
  int locStatus = -1;
  const std::string locLint = ZavRunCommand("xmllint --noout " + locBloom + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locLint;
  EXPECT_EQ(ZavRunCommand("xmllint --xpath 'string(/bloom/setup[1]/@name)' " + locBloom), "a<\"&b\n");
  // Taken before the failing write below, to show that a failure on another path leaves the map's
  // own bloom file untouched.
  const std::string locSaved = ZavReadFile(locBloom);

  // A folder in the way: the write fails, says so, and leaves the folder.
  std::filesystem::create_directories("blocked.ini");
  ZavDebugCapture locCapture;
  // A directory of that name makes the target impossible to write as a file, whatever the rights
  // of the account running the test.
  EXPECT_FALSE(f->SaveBloomConfig("blocked.ini"));
  EXPECT_EQ(locCapture.CountErrors("Failed to save the bloom setups to 'blocked.ini'"), 1);
  EXPECT_TRUE(std::filesystem::is_directory("blocked.ini"));
  EXPECT_EQ(ZavReadFile(locBloom), locSaved);
}

TEST_F(FacadeMapFiles, CameraDebugInfoTravelsThroughTheUploadFolder)
{
  struct JoinCase
  {
    const char* myFolder;
    const char* myRelative;
    const char* myJoined;
  };
  // Exactly one forward slash must stand between the parts. "upload" gains one, while "upload\"
  // and "/maps/Demo" bring two separators that become one. The double slash that opens a share's
  // path is kept, and an empty folder adds no slash in front.
  const JoinCase locJoins[] = {
    {"upload/", "maps/Demo/metadata", "upload/maps/Demo/metadata"},
    {"upload", "maps/Demo/metadata", "upload/maps/Demo/metadata"},
    {"upload\\", "/maps/Demo", "upload/maps/Demo"},
    {"//server/share/", "maps", "//server/share/maps"},
    {"", "maps/Demo", "maps/Demo"},
  };
  for (const JoinCase& c : locJoins)
    EXPECT_STREQ(ZavedFacade::JoinUploadPath(c.myFolder, c.myRelative), c.myJoined) << c.myFolder;

  // Backup names against the C library's own text of the time.
  for (int64_t locTime : {int64_t(0), int64_t(951782400), int64_t(1798675199)})
  {
    // asctime's first 19 characters end with the seconds, which leaves out the year. The colons,
    // which Windows doesn't allow in file names, become dots, so 00:00:00 reads 00.00.00.
    const std::string locExpected =
      Python("import time; print(\"b/CameraPosDebugInfo \" + time.asctime(time.gmtime(" + std::to_string(locTime) +
             "))[:19].replace(\":\", \".\") + \".velm\", end=\"\")");
    EXPECT_STREQ(ZAVP_CamPosDebugInfoHandler::GetBackupPath("b", locTime), locExpected.c_str());
  }

  const std::string locLocal = "maps/Demo/metadata/CameraPosDebugInfo.velm";
  // The shared copy lies at the local path joined to the upload folder, so both sides have the
  // same tree below their roots.
  const std::string locShared = "upload/maps/Demo/metadata/CameraPosDebugInfo.velm";
  const std::string locDocument = "INCLUDE editordata/zavmap.velmtype\n\nSinglePlayerData myCameraPosDebugInfoList\n"
                                  "{\n\tmyNote \"%s\"\n}\n";
  // Puts a note in place of the %s. Each step below uses a different note, so the text of a file
  // tells which side it came from.
  auto locDoc = [&](const char* aNote) {
    std::string locText = locDocument;
    locText.replace(locText.find("%s"), 2, aNote);
    return locText;
  };
  ZavedWorldFixture::Write(locLocal, locDoc("local"));
  // Nothing on the server: the download succeeds and changes nothing.
  ASSERT_TRUE(f->DownloadCamPosDebugInfo());
  EXPECT_EQ(ZavReadFile(locLocal), locDoc("local"));
  // The first submit has nothing to back up.
  ASSERT_TRUE(myWorld->InitCamPosDebugInfo());
  ASSERT_TRUE(f->SubmitCamPosDebugInfo());
  // A backup is made of the shared copy about to be replaced; there was none, so not even the
  // folder appears.
  EXPECT_FALSE(std::filesystem::exists("upload/maps/Demo/metadata/Backups"));
  // Compared with the local file as it stands after the submit, not with the text written above.
  EXPECT_EQ(ZavReadFile(locShared), ZavReadFile(locLocal));
  // The next one keeps the copy it replaces.
  ZavedWorldFixture::Write(locShared, locDoc("shared"));
  ASSERT_TRUE(f->SubmitCamPosDebugInfo());
  int locBackups = 0;
  // One entry is expected: the first submit made none and the second made one. Its content is the
  // replaced shared text, not the text that was submitted.
  for (const auto& locEntry : std::filesystem::directory_iterator("upload/maps/Demo/metadata/Backups"))
  {
    ++locBackups;
    EXPECT_EQ(ZavReadFile(locEntry.path().string()), locDoc("shared"));
    // rfind with position 0 tests for a prefix. The rest of the name is the time of the submit,
    // which the test can't know.
    EXPECT_EQ(locEntry.path().filename().string().rfind("CameraPosDebugInfo ", 0), 0u);
  }
  EXPECT_EQ(locBackups, 1);
  EXPECT_EQ(ZavReadFile(locShared), ZavReadFile(locLocal));
  // Downloading takes the shared copy and reads it.
  ZavedWorldFixture::Write(locShared, locDoc("from the server"));
  ASSERT_TRUE(f->DownloadCamPosDebugInfo());
  EXPECT_EQ(ZavReadFile(locLocal), locDoc("from the server"));
  // The file and the list in memory are checked separately, since a download has to refresh both.
  EXPECT_EQ(Value(myWorld->GetCamPosDebugInfoList(), "myNote"), "from the server");
  // A shared file the editor cannot read fails the download and loses
  // nothing: the local file and its notes stay.
  ZavedWorldFixture::Write(locShared, "SinglePlayerData broken {");
  // A download that copied the shared file over the local one first and parsed it afterwards would
  // fail the next two checks.
  EXPECT_FALSE(f->DownloadCamPosDebugInfo());
  EXPECT_EQ(ZavReadFile(locLocal), locDoc("from the server"));
  EXPECT_EQ(Value(myWorld->GetCamPosDebugInfoList(), "myNote"), "from the server");
}

TEST_F(FacadeMapFiles, CameraDebugInfoGoesOnlyThroughTheMapsOwnMetadataFolder)
{
  const std::string locDocument = "INCLUDE editordata/zavmap.velmtype\n\nSinglePlayerData myCameraPosDebugInfoList\n"
                                  "{\n\tmyNote \"kept\"\n}\n";
  ZavedWorldFixture::Write("maps/Demo/metadata/CameraPosDebugInfo.velm", locDocument);
  // These two documents are readable and lie where the bad folders lead. From upload/,
  // maps/../secret ends in upload/secret and ../elsewhere in elsewhere. A path that slipped
  // through would therefore find a real file instead of failing because nothing is there.
  ZavedWorldFixture::Write("upload/secret/CameraPosDebugInfo.velm", locDocument);
  ZavedWorldFixture::Write("elsewhere/CameraPosDebugInfo.velm", locDocument);
  ASSERT_TRUE(myWorld->InitCamPosDebugInfo());
  VelmType* locMember = myWorld->GetMetadataVelm()->FindMember("myMetaDataDir");
  ASSERT_NE(locMember, nullptr);
  // The folder that the world gave itself already has the accepted form, which is the first case
  // below.
  ASSERT_EQ(VelmType::StripQuotes(locMember->GetValue()), "maps/Demo/metadata");
  struct Case
  {
    const char* myFolder;
    bool myTaken;
  };
  // Only maps/<name>/metadata with forward slashes and a single name is taken. Refused are parent
  // steps, even those behind a valid start, an absolute path, an empty name, a trailing slash,
  // another last folder, backslashes, a bare folder and an empty string.
  const Case locCases[] = {
    {"maps/Demo/metadata", true},      {"maps/Demo-2_x/../../elsewhere", false}, {"../elsewhere", false},
    {"maps/../secret", false},         {"maps/Demo/../../elsewhere", false}, {"/tmp/elsewhere", false},
    {"maps//metadata", false},         {"maps/Demo/metadata/", false},       {"maps/Demo/other", false},
    {"elsewhere", false},              {"maps\\Demo\\metadata", false},     {"", false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myFolder);
    ASSERT_TRUE(locMember->Assign((std::string("\"") + c.myFolder + "\"").c_str()));
    // Makes sure that the member holds the folder unchanged, backslashes and empty text included,
    // so that a refusal below is about this very string.
    ASSERT_EQ(VelmType::StripQuotes(locMember->GetValue()), c.myFolder);
    ZavDebugCapture locCapture;
    // The submit comes first, so in the accepted case the download finds a shared file that was
    // just put there.
    EXPECT_EQ(f->SubmitCamPosDebugInfo(), c.myTaken);
    EXPECT_EQ(f->DownloadCamPosDebugInfo(), c.myTaken);
    if (!c.myTaken)
    {
      // One error from the submit and one from the download: each checks the folder for itself.
      EXPECT_EQ(locCapture.CountErrors("is not of the form maps/<name>/metadata"), 2);
    }
  }
  // Nothing was written beside the upload folder's maps or outside.
  EXPECT_EQ(ZavReadFile("elsewhere/CameraPosDebugInfo.velm"), locDocument);
  // Where maps/Demo/../../elsewhere would end below the upload folder.
  EXPECT_FALSE(std::filesystem::exists("upload/elsewhere"));
  // A submit to this folder would have replaced the document there and kept a backup of it first.
  EXPECT_FALSE(std::filesystem::exists("upload/secret/Backups"));
  // The local side of maps/../secret, seen from the working directory.
  EXPECT_FALSE(std::filesystem::exists("secret"));
  // Joining drops a leading slash, so /tmp/elsewhere would have become upload/tmp/elsewhere.
  EXPECT_FALSE(std::filesystem::exists("upload/tmp"));
}

TEST_F(FacadeMapFiles, TileResolutionsWithinTheTextureMemory)
{
  // Tile 63 stores 300, which counts as 1024.
  EXPECT_EQ(f->GetTileMaxResolution(7, 7), 1024);
  // The estimate equals 64 tiles of 1024 x 1024 x 3 bytes, 3145728 each. Tile 63 is counted at its
  // effective 1024, not at the stored 300.
  EXPECT_EQ(f->GetTextureMemoryEstimate(), 201326592);
  struct Case
  {
    int myColumn, myRow, myResolution;
    bool myAccepted;
    int64_t myEstimate;
  };
  // The rows build on each other, so their order matters. Going from 1024 to 2048 costs 12582912 -
  // 3145728 = 9437184, and going from 1024 to 512 frees 3145728 - 786432 = 2359296. The last row
  // takes a tile from 2048 down to 512 and frees both amounts.
  const Case locCases[] = {
    {0, 0, 2048, true, 201326592 + 9437184}, {1, 0, 2048, true, 201326592 + 9437184 * 2},
    {2, 0, 2048, true, 201326592 + 9437184 * 3},
    // The fourth reaches the limit exactly; the fifth would pass it (248,512,512).
    {3, 0, 2048, true, 239075328}, {4, 0, 2048, false, 239075328},
    // Lowering is always taken; raising back within the limit too.
    {4, 0, 512, true, 239075328 - 2359296}, {4, 0, 1024, true, 239075328},
    {0, 0, 512, true, 239075328 - 9437184 - 2359296},
  };
  int locRefreshes = 0;
  for (const Case& c : locCases)
  {
    EXPECT_EQ(f->SetTileMaxResolution(c.myColumn, c.myRow, c.myResolution), c.myAccepted)
      << c.myColumn << " " << c.myResolution;
    EXPECT_EQ(f->GetTextureMemoryEstimate(), c.myEstimate) << c.myColumn << " " << c.myResolution;
    // The event is posted for a refused change as well, so the page can go back to showing the
    // value that was kept.
    EXPECT_EQ(Events(ZE_REFRESH_SPLATTING_SURFACE_PAGE), ++locRefreshes);
  }
  // This tile was refused 2048, then set to 512 and back to 1024.
  EXPECT_EQ(f->GetTileMaxResolution(4, 0), 1024);
  // Outside the split: the default, accepted, nothing posted.
  EXPECT_EQ(f->GetTileMaxResolution(8, 0), 1024);
  EXPECT_EQ(f->GetTileMaxResolution(0, -1), 1024);
  // Returns true although nothing is stored, so a caller can't tell from the result that the tile
  // lies outside the split.
  EXPECT_TRUE(f->SetTileMaxResolution(-1, 0, 4096));
  EXPECT_EQ(Events(ZE_REFRESH_SPLATTING_SURFACE_PAGE), locRefreshes);

  // Locks by index x + 8 y.
  f->SetTileLocked(true, 9);
  // The call fills one entry for each of the NUM_TILES tiles. Tile 9 is column 1, row 1, as 1 + 8
  // * 1.
  bool locLocked[ZavedFacade::NUM_TILES];
  f->GetLockedTiles(locLocked);
  for (int i = 0; i < ZavedFacade::NUM_TILES; ++i)
    EXPECT_EQ(locLocked[i], i == 9) << i;
  EXPECT_TRUE(myWorld->IsTileLocked(9));
  // Counted since SetUp, so the one event belongs to the lock; the resolution changes above posted
  // no ZE_MAP_MODIFIED.
  EXPECT_EQ(Events(ZE_MAP_MODIFIED), 1);
  f->SetTileLocked(false, 9);
  f->GetLockedTiles(locLocked);
  EXPECT_FALSE(locLocked[9]);
  EXPECT_NE(f->GetGroundLayers()->FindMember("grass"), nullptr);
}

TEST_F(FacadeMapFiles, DetailTexturesAreTheLayoutsTheGameReads)
{
  // Flat colours that each layout keeps exactly.
  std::unique_ptr<KC_Image> locRgb(KC_Image::CreateImage(24, 8, 8));
  std::unique_ptr<KC_Image> locArgb(KC_Image::CreateImage(32, 8, 8));
  for (int i = 0; i < 64; ++i)
  {
    // 24-bit pixels are stored red, green, blue.
    unsigned char* p = locRgb->GetData() + i * 3;
    p[0] = 10, p[1] = 200, p[2] = 30;
    unsigned char* q = locArgb->GetData() + i * 4;
    // 32-bit pixels are stored alpha first: half transparent, pure red. The alpha of 128 tells
    // apart the files that keep it from those that don't.
    q[0] = 128, q[1] = 255, q[2] = 0, q[3] = 0;
  }
  // The second image has an alpha channel too, although its file is expected to have none, which
  // shows that the layout is chosen by the file's place and not by the image's depth.
  const KC_Image* const locImages[3] = {locRgb.get(), locArgb.get(), locArgb.get()};
  ASSERT_TRUE(f->SaveDetailTextures(locImages)) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(f->SaveSurroundDetailTexture(locArgb.get()));
  // In a DDS header, bytes 84 to 87 hold the compression code and bytes 88 to 91 the bits per
  // pixel, so the script sees the stored format itself and not only what Pillow makes of it. The
  // colour is flat, so one pixel is enough.
  const std::string locOut =
    Python("from PIL import Image\n"
           "for n in (\"DetailTexture\", \"DetailTexture2\", \"DetailTexture3_highend\", \"SurrMeshDetailTexture\"):\n"
           "  d = open(\"temp/content/\" + n + \".dds\", \"rb\").read()\n"
           "  i = Image.open(\"temp/content/\" + n + \".dds\")\n"
           "  print(n, d[84:88], int.from_bytes(d[88:92], \"little\"), i.mode, i.size, i.getpixel((3, 5)))\n");
  // The first two files are uncompressed with 24 bits, so the second has lost its alpha. The third
  // keeps 32 bits with the alpha of 128. The surround's is DXT5, has no bit count, and reads back
  // opaque although its source had 128.
  EXPECT_EQ(locOut,
            "DetailTexture b'\\x00\\x00\\x00\\x00' 24 RGB (8, 8) (10, 200, 30)\n"
            "DetailTexture2 b'\\x00\\x00\\x00\\x00' 24 RGB (8, 8) (255, 0, 0)\n"
            "DetailTexture3_highend b'\\x00\\x00\\x00\\x00' 32 RGBA (8, 8) (255, 0, 0, 128)\n"
            "SurrMeshDetailTexture b'DXT5' 0 RGBA (8, 8) (255, 0, 0, 255)\n");
  VelmType* locMap = myWorld->GetMapData();
  EXPECT_EQ(Value(locMap, "myDetailTextureFile"), "temp/content/DetailTexture.dds");
  EXPECT_EQ(Value(locMap, "myDetailTextureFile2"), "temp/content/DetailTexture2.dds");
  EXPECT_EQ(Value(locMap, "myDetailTextureFile3"), "temp/content/DetailTexture3_highend.dds");
  // The surround's texture is named in the metadata, the three others in the map data.
  EXPECT_EQ(Value(myWorld->GetMetadataVelm(), "mySavedSurrMeshDetailTexture"), "temp/content/SurrMeshDetailTexture.dds");

  // A second image that cannot be saved: the first is named, the rest not.
  locMap->FindMember("myDetailTextureFile2")->Assign("old2.dds");
  // The save above left the very paths that a new save would write, so other names are put in
  // first; otherwise a member set by mistake would go unnoticed.
  locMap->FindMember("myDetailTextureFile3")->Assign("old3.dds");
  const KC_Image* const locBroken[3] = {locRgb.get(), nullptr, locArgb.get()};
  // Saving stops at the first failure: the third image is valid, yet its member keeps the old
  // name.
  EXPECT_FALSE(f->SaveDetailTextures(locBroken));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(58, 85, 4)) << ZavedWorldFixture::Problems();
  const std::string locProblems = ZavedWorldFixture::Problems();
  EXPECT_NE(locProblems.find("Failed to save detail texture 2: 'temp/content/DetailTexture2.dds'"), std::string::npos)
    << locProblems;
  EXPECT_EQ(Value(locMap, "myDetailTextureFile2"), "old2.dds");
  EXPECT_EQ(Value(locMap, "myDetailTextureFile3"), "old3.dds");
  EXPECT_FALSE(f->SaveSurroundDetailTexture(nullptr));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(59, 85, 4));
}

TEST_F(FacadeMapFiles, TreeSetsAndTheirReplacementTypes)
{
  ZavedDatabase* locDatabase = myWorld->GetDatabase();
  // A reference to the database's own list, so the counts and entries read below follow each
  // change without asking again.
  const KC_GrowingArray<KC_String>& locSets = locDatabase->GetLoadedSpeedTreeSets();
  // The map's forest set first.
  if (locSets.Count() == 0)
  {
    ASSERT_TRUE(f->ChangeForestSet("base")) << ZavedWorldFixture::Problems();
  }
  myFixture.myEvents.myEvents.clear();
  const int locLoaded = locSets.Count();
  // A copy of the text, because the change of forest set further down replaces the entry it comes
  // from.
  const std::string locForest = locSets[0].GetString();
  ASSERT_TRUE(f->AddSpeedTreeSet("autumn")) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locSets.Count(), locLoaded + 1);
  EXPECT_EQ(Events(ZE_REFRESH_DIALOG), 2);
  // A set that is already loaded is refused with a problem and isn't listed twice; removing one
  // that isn't loaded is refused likewise.
  EXPECT_FALSE(f->AddSpeedTreeSet("autumn"));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(35, 76, 16));
  ASSERT_TRUE(f->RemoveSpeedTreeSet("autumn"));
  EXPECT_EQ(locSets.Count(), locLoaded);
  EXPECT_FALSE(f->RemoveSpeedTreeSet("autumn"));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(35, 77, 16));

  // The same forest set again shows no progress and changes nothing;
  // another takes the first place and the old one goes.
  myFixture.myEvents.myEvents.clear();
  EXPECT_TRUE(f->ChangeForestSet(locForest.c_str()));
  EXPECT_EQ(Events(ZE_START_PROGRESS), 0);
  EXPECT_EQ(locSets.Count(), locLoaded);
  ASSERT_TRUE(f->ChangeForestSet("three")) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Events(ZE_START_PROGRESS), 1);
  EXPECT_EQ(Events(ZE_STOP_PROGRESS), 1);
  EXPECT_STREQ(locSets[0], "three");
  // The count stays the same because the new set replaces the old one; the loop below checks that
  // the old one wasn't just moved to a later place.
  EXPECT_EQ(locSets.Count(), locLoaded);
  for (int i = 0; i < locSets.Count(); ++i)
    EXPECT_STRNE(locSets[i], locForest.c_str());
  EXPECT_EQ(Value(myWorld->GetMapData(), "mySpeedTreeSet"), "three");

  ASSERT_NE(locDatabase->GetSpeedTreeForests(), nullptr);
  // These sets come from the patch in SetUp: five has types t0 to t4, three has n0 to n2, and none
  // has no types.
  VelmType* locFive = locDatabase->GetSpeedTreeForests()->FindMember("five");
  VelmType* locThree = locDatabase->GetSpeedTreeForests()->FindMember("three");
  VelmType* locNone = locDatabase->GetSpeedTreeForests()->FindMember("none");
  struct Case
  {
    VelmType* myOld;
    VelmType* myNew;
    const char* myType;
    const char* myReplacement;
  };
  // The replacement is the type at the old index modulo the new set's size: t3 gives 3 % 3 = 0 and
  // so n0, t4 gives 4 % 3 = 1 and so n1. A name that the old set lacks comes back unchanged, and
  // an empty new set gives an empty name.
  const Case locCases[] = {
    {locFive, locThree, "t0", "n0"}, {locFive, locThree, "t1", "n1"}, {locFive, locThree, "t2", "n2"},
    {locFive, locThree, "t3", "n0"}, {locFive, locThree, "t4", "n1"}, {locThree, locFive, "n2", "t2"},
    {locFive, locThree, "oak", "oak"}, {locFive, locNone, "t0", ""},
  };
  for (const Case& c : locCases)
    EXPECT_STREQ(ZavedFacade::GetReplacementTreeType(c.myOld, c.myNew, c.myType), c.myReplacement) << c.myType;
}

// The forests are made anew for the loaded sets from the tree document's
// compiled form; where that cannot be read the rebuild fails with the
// database's problem and leaves no forest behind.
TEST_F(FacadeMapFiles, TheForestsAreMadeAnewForTheLoadedSets)
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  ASSERT_NE(locTrees, nullptr);
  const bool locRebuilt = f->RebuildSpeedTreeForests();
  // Either outcome is accepted, as long as the result and the forests agree: success with at least
  // one forest, failure with none.
  EXPECT_EQ(locRebuilt, locTrees->myForests.Count() > 0) << ZavedWorldFixture::Problems();
  // At most one forest for each loaded set; a rebuild that kept the old forests beside the new
  // ones could exceed this.
  EXPECT_LE(locTrees->myForests.Count(), myWorld->GetDatabase()->GetLoadedSpeedTreeSets().Count());
  if (!locRebuilt)
  {
    EXPECT_TRUE(ZavedWorldFixture::HasProblem(8, 52, 3)) << ZavedWorldFixture::Problems();
  }
}

TEST_F(FacadeMapFiles, AutoPropSetNameAndTints)
{
  VelmType* locMap = myWorld->GetMapData();
  // Fetched once and used after each change of set: the list stays and only its members are
  // exchanged.
  VelmType* locTypes = locMap->FindMember("myAutoPropTypeList");
  // The same name does nothing.
  EXPECT_TRUE(f->SetAutoPropSet("forest"));
  EXPECT_EQ(Events(ZE_MAP_MODIFIED), 0);
  // Makes sure that the map starts with the forest set's type, so that its absence after the
  // change means something.
  ASSERT_NE(locTypes->FindMember("bush"), nullptr);
  ASSERT_TRUE(f->SetAutoPropSet("desert"));
  EXPECT_EQ(Value(locMap, "myAutoPropSetName"), "desert");
  EXPECT_EQ(locTypes->GetNumMembers(), 1);
  EXPECT_NE(locTypes->FindMember("cactus"), nullptr);
  EXPECT_EQ(Events(ZE_MAP_MODIFIED), 1);
  EXPECT_EQ(Events(ZE_REFRESH_TEXTURE_GENERATOR), 1);
  // A set the file lacks falls back to its first set, with a message.
  myFixture.myEvents.myEvents.clear();
  EXPECT_TRUE(f->SetAutoPropSet("tundra"));
  // The fallback still returns true, and the name stored is that of the set really used. It also
  // brings back the bush type, which the tints below need.
  EXPECT_EQ(Value(locMap, "myAutoPropSetName"), "forest");
  EXPECT_EQ(Events(ZE_SHOW_MESSAGE_BOX), 1);

  // Tints go to the map data's type and to the auto-prop system.
  if (myWorld->GetAutoProps())
  {
    EXPECT_TRUE(f->SetAutoPropTypeTint("bush", 1, 2, 3, false));
    EXPECT_EQ(locTypes->FindMember("bush.myColorTint.myG")->GetValueInt(), 2);
    // The last argument, false, ends up in the type's ground colour flag.
    EXPECT_EQ(Value(locTypes->FindMember("bush"), "myUseGroundColorFlag"), "FALSE");
  }
  else
  {
    EXPECT_TRUE(f->SetAutoPropTypeTint("bush", 1, 2, 3, false));
    // Without the auto-prop system the call still returns true, but the type in the map data keeps
    // its green of 85 instead of taking the 2.
    EXPECT_EQ(locTypes->FindMember("bush.myColorTint.myG")->GetValueInt(), 85);
  }
}

TEST_F(FacadeMapFiles, LwoPathsAndNumberedScreenshots)
{
  struct Case
  {
    const char* myPath;
    bool myAccepted;
    const char* myAfter;
  };
  // A path is taken when it ends in .lwo in either case, and an accepted path is turned to lower
  // case in the caller's string. A refused path comes back as it was; ".lw" is shorter than the
  // ending itself.
  const Case locCases[] = {
    {"Export/Props.LWO", true, "export/props.lwo"},
    {"a.lwo", true, "a.lwo"},
    {"", false, ""},
    {".lw", false, ".lw"},
    {"model.obj", false, "model.obj"},
  };
  // With nothing selected an accepted path still exports nothing, and says so.
  for (const Case& c : locCases)
  {
    // Cleared for each case, since the checks below also expect one of the two problems to be
    // absent.
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    KC_String locPath = c.myPath;
    EXPECT_FALSE(f->ExportSelectedInstancesToLWO(locPath)) << c.myPath;
    EXPECT_STREQ(locPath, c.myAfter);
    // The result is false in both cases, so only the problem tells them apart: one for a refused
    // path, the other for an empty selection.
    EXPECT_EQ(ZavedWorldFixture::HasProblem(34, 73, 14), !c.myAccepted) << c.myPath;
    EXPECT_EQ(ZavedWorldFixture::HasProblem(34, 74, 15), c.myAccepted) << c.myPath;
  }
  EXPECT_FALSE(std::filesystem::exists("export/props.lwo"));

  // Stands in for the view with a 4 x 2 picture of one grey, which the files are compared with
  // below.
  ZavedConfig::SetScreenImageSource([]() -> KC_Image* {
    KC_Image* locImage = KC_Image::CreateImage(24, 4, 2);
    locImage->Fill(90);
    return locImage;
  });
  // A screenshot from an earlier run is never replaced: numbering goes on
  // past the files already there.
  const std::string d = "zaved/screenshots/Demo/";
  ZavedWorldFixture::Write(d + "screenshot1.tga", "earlier run");
  // With 1 and 3 taken, the three shots must become 2, 4 and 5: the gap is used and the second
  // existing file is stepped over.
  ZavedWorldFixture::Write(d + "screenshot3.tga", "earlier run");
  KC_String locFolder = "unchanged";
  std::vector<std::string> locNames;
  for (int i = 0; i < 3; ++i)
  {
    ASSERT_TRUE(f->TakeScreenshot(locFolder));
    // The text given in is replaced, so the caller gets an empty folder name back after a
    // successful shot.
    EXPECT_STREQ(locFolder, "");
  }
  EXPECT_EQ(ZavReadFile(d + "screenshot1.tga"), "earlier run");
  EXPECT_EQ(ZavReadFile(d + "screenshot3.tga"), "earlier run");
  EXPECT_EQ(Python("from PIL import Image\nfor n in (2, 4, 5):\n  i = Image.open(\"" + d +
                   "screenshot%d.tga\" % n)\n  print(i.size, i.getpixel((1, 1)))\n"),
            "(4, 2) (90, 90, 90)\n(4, 2) (90, 90, 90)\n(4, 2) (90, 90, 90)\n");
  // One message box for each of the three shots.
  EXPECT_EQ(Events(ZE_SHOW_MESSAGE_BOX), 3);
  EXPECT_FALSE(std::filesystem::exists(d + "screenshot6.tga"));
  // No image from the view: false, and no file.
  ZavedConfig::SetScreenImageSource([]() -> KC_Image* { return nullptr; });
  EXPECT_FALSE(f->TakeScreenshot(locFolder));
  // 6 is the next free number, so a file left by the failed shot would appear under it.
  EXPECT_FALSE(std::filesystem::exists(d + "screenshot6.tga"));
}

TEST_F(FacadeMapFiles, TheSubmitManagerSeesTheOpenMapThroughTheFacade)
{
  SubmitMapHost* locHost = f->GetSubmitManager()->GetMapHost();
  ASSERT_NE(locHost, nullptr);
  EXPECT_STREQ(locHost->GetMapName().GetString(), "Demo");
  // The map and the metadata are the world's own trees, compared by address, not copies made for
  // the submit.
  EXPECT_EQ(locHost->GetLocalRoot(SubmitManager::DOCUMENT_MAP), myWorld->GetMapData());
  EXPECT_EQ(locHost->GetLocalRoot(SubmitManager::DOCUMENT_METADATA), myWorld->GetMetadataVelm());
  VelmType* locSinglePlayer = locHost->GetLocalRoot(SubmitManager::DOCUMENT_SINGLE_PLAYER);
  ASSERT_NE(locSinglePlayer, nullptr);
  EXPECT_STREQ(locSinglePlayer->GetName(), "mySinglePlayerData");
  VelmType* locCinematics = locHost->GetLocalRoot(SubmitManager::DOCUMENT_CINEMATICS);
  ASSERT_NE(locCinematics, nullptr);
  EXPECT_STREQ(locCinematics->GetName(), "myCinematicsData");
  EXPECT_EQ(locHost->GetLocalRoot(4), nullptr);
  // With the map closed there is nothing to submit, and the submit says so.
  f->SetOpenWorld(nullptr);
  // The host taken while the map was open is asked again after closing: it looks the map up on
  // each call and answers with an empty name and null roots. The world itself still exists, as
  // myWorld owns it until TearDown.
  EXPECT_TRUE(locHost->GetMapName().IsEmpty());
  EXPECT_EQ(locHost->GetLocalRoot(SubmitManager::DOCUMENT_MAP), nullptr);
  EXPECT_FALSE(f->GetSubmitManager()->SubmitMap("Demo"));
}

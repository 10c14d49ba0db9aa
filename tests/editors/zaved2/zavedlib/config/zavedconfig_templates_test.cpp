// The configuration's template system on the start-up fixture: a sun-flare
// template saved with copies of its files, a thumbnail and its archive;
// listed and compiled from the archive alone; archives whose entries point
// outside their folder.
#include "zavedconfig.h"

#include "../core/zaved_facadefixture.h"
#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_sdf.h"
#include "kr_expvariabletable.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "velmcompiler.h"
#include "velmlog.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

  // The source picture is 24 bits deep and 320 by 240, while the thumbnail is expected at 150 by
  // 32 and 32 bits, so saving has to change both size and depth. If no image can be created, null
  // is returned.
  KC_Image* ScreenOf320x240()
  {
    KC_Image* locImage = KC_Image::CreateImage(24, 320, 240);
    if (locImage)
      locImage->Fill(0x66);
    return locImage;
  }

  // The fixture starts the configuration alone, without the editor facade, and compiles a small
  // document whose mySun is the data to save. The problem handler comes first and goes last, so
  // that it is there while the configuration starts and is destroyed. Relative paths in the tests
  // lie in the folder of myFixture.
  struct Templates : public ::testing::Test
  {
    void SetUp() override
    {
      ASSERT_TRUE(ZavedProblemHandler::Create());
      ASSERT_TRUE(myFixture.Build(ZavedFacadeFixture::Options()));
      myFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedConfig::Create("editordata/zaved/zaved.velm"));
      c = ZavedConfig::GetInstance();
      // The two files share a name but differ in folder and content, so copying both into one
      // template folder forces a name clash, and the text tells which copy is which.
      ZavedFacadeFixture::Write("flares/a/sun.tga", "first sun");
      ZavedFacadeFixture::Write("flares/b/sun.tga", "second sun");
      ZavedFacadeFixture::Write("sources.velm",
                                "INCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
                                "SunHolder mySource\n{\n\tmySun\n\t{\n\t\tmyFlareTexture flares/a/sun.tga\n"
                                "\t\tmyGlowTexture flares/b/sun.tga\n\t\tmyFlareSize 2.5\n\t}\n}\n");
      ASSERT_TRUE(VelmCompiler::Compile(mySources, "sources.velm", nullptr, nullptr));
      // mySun points into mySources and is valid only until that is cleared. Tests that change it,
      // as by assigning another flare size, change the source data and not a saved template.
      mySun = mySources.FindInstance("mySource.mySun", true);
      ASSERT_TRUE(mySun);
    }
    void TearDown() override
    {
      // The image source is static and would outlive the test. Left set, it would give a thumbnail
      // to the test that expects none.
      ZavedConfig::SetScreenImageSource(nullptr);
      mySources.Clear();
      ZavedConfig::Destroy();
      KF_SDF::Unmount();
      // The factory is destroyed only if this fixture's own Create succeeded.
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      ZavedProblemHandler::Destroy();
    }
    ZavedFacadeFixture myFixture;
    VelmNameSpace mySources;
    VelmType* mySun = nullptr;
    ZavedConfig* c = nullptr;
    bool myFactoryFlag = false;
  };

  // A plain search through the returned names. The array may be a temporary, which lives until the
  // call ends.
  bool Listed(const KC_GrowingArray<KC_String>& someNames, const char* aName)
  {
    for (const KC_String& locName : someNames)
      if (locName == aName)
        return true;
    return false;
  }
}

TEST_F(Templates, ASunFlareIsSavedListedFromItsArchiveAndCompiledAgain)
{
  ZavedConfig::SetScreenImageSource(ScreenOf320x240);
  KC_String locName = "Flare";
  ASSERT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr));
  // SaveTemplate takes the name by reference and writes back the form it used: "Flare" becomes
  // "flare", which is also the name of the folder, the document and the archive.
  EXPECT_STREQ(locName, "flare");
  const std::string b = "templates/type4";
  EXPECT_TRUE(std::filesystem::exists(b + "/flare/flare.velm"));
  EXPECT_TRUE(std::filesystem::exists(b + "/flare.sdf"));
  // Two files named alike from two folders keep two copies.
  EXPECT_EQ(ZavReadFile(b + "/flare/sun.tga"), "first sun");
  // The second file to arrive under a taken name gets a number before its extension, so neither
  // copy overwrites the other.
  EXPECT_EQ(ZavReadFile(b + "/flare/sun_1.tga"), "second sun");
  // The thumbnail: 150 x 32 at 32 bits (TGA header: width, height, depth).
  const std::string locTga = ZavReadFile(b + "/flare/flare.tga");
  // A TGA header is 18 bytes long, so this check must come before the header bytes are read.
  ASSERT_GE(locTga.size(), 18u);
  // The size is stored low byte first: 150 is 0x96 followed by 0. Without the casts a signed char
  // would turn 0x96 into a negative number.
  EXPECT_EQ((unsigned char)locTga[12] | (unsigned char)locTga[13] << 8, 150);
  EXPECT_EQ((unsigned char)locTga[14] | (unsigned char)locTga[15] << 8, 32);
  EXPECT_EQ((unsigned char)locTga[16], 32);
  EXPECT_TRUE(Listed(c->GetAllNamesForTemplateType(TEMPLATE_SUN_FLARE, true, true, false), "flare"));

  // Only the archive is left: it is listed and compiling extracts it.
  std::filesystem::remove_all(b + "/flare");
  ASSERT_TRUE(Listed(c->GetAllNamesForTemplateType(TEMPLATE_SUN_FLARE, true, true, true), "flare"));
  VelmType* t = c->CompileAndGetTemplate("flare", TEMPLATE_SUN_FLARE, true);
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->GetMemberValueFloat("mySunData.myFlareSize"), 2.5f);
  // The saved document names the copy in the template's folder and not flares/a/sun.tga, so the
  // template no longer depends on the source files.
  EXPECT_STREQ(t->GetMemberValue("mySunData.myFlareTexture"), "templates/type4/flare/sun.tga");
  EXPECT_STREQ(t->GetMemberValue("myTemplateThumbnailImage"), "templates/type4/flare/flare.tga");
  EXPECT_TRUE(std::filesystem::exists(b + "/flare/flare.velm"));
  EXPECT_EQ(ZavReadFile(b + "/flare/sun_1.tga"), "second sun");
  // The caller owns the returned image and deletes it.
  KC_Image* locThumbnail = c->GetTemplateThumbnail("flare", TEMPLATE_SUN_FLARE, true);
  ASSERT_TRUE(locThumbnail);
  EXPECT_EQ(locThumbnail->GetWidth(), 150u);
  delete locThumbnail;
}

TEST_F(Templates, NoScreenImageLeavesNoThumbnail)
{
  // No image source is set here, so the save must succeed without a picture and mark the thumbnail
  // as "<empty>".
  KC_String locName = "plain";
  ASSERT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr));
  VelmType* t = c->CompileAndGetTemplate("plain", TEMPLATE_SUN_FLARE, false);
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->GetMemberValue("myTemplateThumbnailImage"), "<empty>");
  // An existing name is not overwritten without an answer from the user.
  mySun->FindMember("myFlareSize")->Assign("7");
  // A declined overwrite also returns true, so the result alone proves nothing. The proof is the
  // template compiled again, which still has the size 2.5 and not the 7 assigned above.
  ASSERT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr));
  t = c->CompileAndGetTemplate("plain", TEMPLATE_SUN_FLARE, false);
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->GetMemberValueFloat("mySunData.myFlareSize"), 2.5f);
  KC_String locEmpty;
  EXPECT_FALSE(c->SaveTemplate(locEmpty, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr));
}

// The archive holds one entry that climbs out of the folder and one proper template document. The
// first must be refused with an error, while the second is still extracted and compiled.
TEST_F(Templates, ArchiveEntriesOutsideTheirFolderAreNotWritten)
{
  // Entry names are relative to the fixture's folder, so one step up lands beside it. The
  // fixture's folder name is part of the file name, which keeps fixtures in different folders from
  // sharing one file.
  const std::string locEscape = "../" + std::filesystem::path(myFixture.myDir.Path()).filename().string() + "_escaped.txt";
  const std::filesystem::path locOutside = std::filesystem::path(myFixture.myDir.Path()).parent_path() /
                                           (std::filesystem::path(myFixture.myDir.Path()).filename().string() +
                                            "_escaped.txt");
  // A file left by an earlier run would make the later check fail for the wrong reason.
  std::filesystem::remove(locOutside);
  ZavedFacadeFixture::Write("payload.txt", "not for outside");
  ZavedFacadeFixture::Write("evil.velm", "INCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
                                         "SunFlarePreset myTemplate\n{\n}\n");
  // A line gives the file to pack and then the name it gets in the archive, so any entry name can
  // be written, including one that a normal save would not produce.
  ZavedFacadeFixture::Write("entries.txt", "0 payload.txt " + locEscape + "\n0 evil.velm templates/type4/evil/evil.velm\n");
  // The environment variable must be set, as it gives the source tree in which the archive tool is
  // found.
  const std::string locTool = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/kcommon2/files/sdf_tool.py";
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("/usr/bin/python3 '" + locTool + "' write templates/type4/evil.sdf entries.txt 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  ASSERT_TRUE(Listed(c->GetAllNamesForTemplateType(TEMPLATE_SUN_FLARE, true, true, true), "evil"));
  ZavDebugCapture locCapture;
  VelmType* t = c->CompileAndGetTemplate("evil", TEMPLATE_SUN_FLARE, true);
  EXPECT_TRUE(t);
  // Exactly one error is expected: the refused entry is reported, and the good one adds none of
  // this kind.
  EXPECT_EQ(locCapture.CountErrors("outside its folder"), 1);
  EXPECT_FALSE(std::filesystem::exists(locOutside));
  std::filesystem::remove(locOutside);
  EXPECT_TRUE(std::filesystem::exists("templates/type4/evil/evil.velm"));
}

namespace
{
  // The map's two documents and the templates that are imported into them.
  const char* const ourImportTypes = R"(CLASS ImportLayer
{
	TEXT myName
	TEXT myGeneratedMaskDirtyFlag FALSE
	TEXT myGeneratedSurroundMaskDirtyFlag FALSE
}

SCRIPTCLASS ImportLayers
{
	ImportLayer
}

CLASS ImportStep
{
	TEXT myKind
}

SCRIPTCLASS ImportStack
{
	ImportStep
}

CLASS ImportDetails
{
	FILE myImageFile
}

CLASS ImportMapData
{
	DECIMAL myDetailTexture1TileFactor 1
	DECIMAL myDetailTexture2TileFactor 1
	DECIMAL myDetailTexture3TileFactorX 1
	DECIMAL myDetailTexture3TileFactorY 1
	DECIMAL myDetailTexture3TileFactorZ 1
	DECIMAL myDetailTexture3TileFactorW 1
	NUMBER myHighendDetail3MappingX 0
	NUMBER myHighendDetail3MappingY 0
	NUMBER myHighendDetail3MappingZ 0
	NUMBER myHighendDetail3MappingW 0
	TEXT myAutoPropSetName
}

CLASS ImportMetaData
{
	ImportLayers myLayers
	ImportDetails myBaseDetailTextures
	ImportStack myTerrainGenerationStack
	TEXT myKorGrassTypes
}

CLASS GroundTemplate
{
	DECIMAL myDetailTexture1TileFactor 1
	DECIMAL myDetailTexture2TileFactor 1
	DECIMAL myDetailTexture3TileFactorX 1
	DECIMAL myDetailTexture3TileFactorY 1
	DECIMAL myDetailTexture3TileFactorZ 1
	DECIMAL myDetailTexture3TileFactorW 1
	NUMBER myHighendDetail3MappingX 0
	NUMBER myHighendDetail3MappingY 0
	NUMBER myHighendDetail3MappingZ 0
	NUMBER myHighendDetail3MappingW 0
	TEXT myAutoPropSetName
	ImportLayers myLayers
	ImportDetails myBaseDetailTextures
	ImportStack myZavedTerrainGenerationStack
	TEXT myKorGrassTypes
}

CLASS PresetTemplate
{
	ImportStack myZavedTerrainGenerationStack
}
)";
}

// A ground template brings its layers (masks to be made again), detail
// textures and factors, auto-prop set and generation stack; a preset only
// its stack; a template that does not compile is an error and changes nothing.
TEST_F(Templates, ImportingAGroundTemplateOrAPresetIntoAMap)
{
  // The map and template classes share this one file. The stack is called myTerrainGenerationStack
  // in the map's data but myZavedTerrainGenerationStack in the templates, so an import has to
  // carry it from one name to the other.
  ZavedFacadeFixture::Write("editordata/zaved/velmtype/importtest.velmtype", ourImportTypes);
  const std::string locInclude = "INCLUDE editordata/zaved/velmtype/importtest.velmtype\n\n";
  ZavedFacadeFixture::Write("templates/type1/rocky/rocky.velm",
                            locInclude + "GroundTemplate myTemplate\n{\n"
                                         "\tmyDetailTexture1TileFactor 7.5\n\tmyHighendDetail3MappingW 2\n"
                                         "\tmyAutoPropSetName desert\n"
                                         "\tmyLayers\n\t{\n\t\tImportLayer myRock\n\t\t{\n\t\t\tmyName granite\n\t\t}\n\t}\n"
                                         "\tmyBaseDetailTextures\n\t{\n\t\tmyImageFile rocky/detail.tga\n\t}\n"
                                         "\tmyZavedTerrainGenerationStack\n\t{\n\t\tImportStep myFirst\n\t\t{\n"
                                         "\t\t\tmyKind perlin\n\t\t}\n\t}\n}\n");
  ZavedFacadeFixture::Write("templates/type2/hills/hills.velm",
                            locInclude + "PresetTemplate myTemplate\n{\n\tmyZavedTerrainGenerationStack\n\t{\n"
                                         "\t\tImportStep mySecond\n\t\t{\n\t\t\tmyKind fault\n\t\t}\n\t}\n}\n");
  // The block is never closed, so the document cannot compile. It is still listed by name further
  // down, which means that being listed does not promise a usable template.
  ZavedFacadeFixture::Write("templates/type1/broken/broken.velm", locInclude + "GroundTemplate myTemplate\n{\n");
  // The map starts with values that an import has to replace: the set forest, the layer mySand and
  // a step myFirst of kind old. The step has the same name as the one in rocky, so only its kind
  // shows where it came from.
  ZavedFacadeFixture::Write("map.velm", locInclude + "ImportMapData myMapData\n{\n\tmyAutoPropSetName forest\n}\n\n"
                                                     "ImportMetaData myMetaData\n{\n\tmyLayers\n\t{\n\t\tImportLayer mySand\n"
                                                     "\t\t{\n\t\t\tmyName dune\n\t\t}\n\t}\n"
                                                     "\tmyTerrainGenerationStack\n\t{\n\t\tImportStep myFirst\n\t\t{\n"
                                                     "\t\t\tmyKind old\n\t\t}\n\t}\n}\n");
  // Collects the compiler's error lines so that a failed compile of map.velm can print them in the
  // assertion message.
  struct VelmLines : public VelmLog::Subscriber
  {
    bool Receive(int, KC_String aLine) override
    {
      myText += std::string(aLine.GetString()) + "\n";
      return true;
    }
    std::string myText;
  } locLines;
  VelmLog::GetPublisher().Subscribe(VelmLog::EVENT_ERROR, &locLines);
  VelmNameSpace locMap;
  const bool locCompiled = VelmCompiler::Compile(locMap, "map.velm", nullptr, nullptr);
  // The subscriber is a local object and the assertion below may leave the test, so it has to be
  // unsubscribed before that.
  VelmLog::GetPublisher().Unsubscribe(&locLines);
  ASSERT_TRUE(locCompiled) << locLines.myText;
  VelmType* locMapData = locMap.FindInstance("myMapData", true);
  VelmType* locMeta = locMap.FindInstance("myMetaData", true);
  ASSERT_TRUE(locMapData && locMeta);
  ASSERT_TRUE(Listed(c->GetAllNamesForTemplateType(TEMPLATE_GROUND, true, true, true), "rocky"));
  ASSERT_TRUE(Listed(c->GetAllNamesForTemplateType(TEMPLATE_TERRAIN_GENERATION_PRESET, true, true, true), "hills"));
  // Quotes are stripped so that quoted and unquoted values compare alike, and the text is copied
  // into a string so that it is compared by content.
  auto locValue = [](VelmType* anInstance, const char* aPath) {
    return std::string(VelmType::StripQuotes(anInstance->GetMemberValue(aPath, true)));
  };

  ASSERT_TRUE(c->ImportTemplate("rocky", TEMPLATE_GROUND, locMapData, locMeta, false));
  EXPECT_FLOAT_EQ(locMapData->GetMemberValueFloat("myDetailTexture1TileFactor"), 7.5f);
  EXPECT_EQ(locValue(locMapData, "myHighendDetail3MappingW"), "2");
  EXPECT_EQ(locValue(locMapData, "myAutoPropSetName"), "desert");
  // The map's layers are the template's, each to be masked again.
  ASSERT_EQ(locMeta->FindMember("myLayers")->GetNumMembers(), 1);
  EXPECT_EQ(locMeta->FindMember("myLayers.mySand"), nullptr);
  EXPECT_EQ(locValue(locMeta, "myLayers.myRock.myName"), "granite");
  // Both flags are FALSE by default and rocky does not set them, so TRUE can only come from the
  // import.
  for (const char* locFlag : {"myLayers.myRock.myGeneratedMaskDirtyFlag", "myLayers.myRock.myGeneratedSurroundMaskDirtyFlag"})
    EXPECT_EQ(locValue(locMeta, locFlag), "TRUE") << locFlag;
  EXPECT_EQ(locValue(locMeta, "myBaseDetailTextures.myImageFile"), "rocky/detail.tga");
  EXPECT_EQ(locValue(locMeta, "myTerrainGenerationStack.myFirst.myKind"), "perlin");

  ASSERT_TRUE(c->ImportTemplate("hills", TEMPLATE_TERRAIN_GENERATION_PRESET, locMapData, locMeta, false));
  // The preset replaces the stack that rocky brought instead of adding to it. The layers checked
  // below stay as they were, since a preset carries none.
  ASSERT_EQ(locMeta->FindMember("myTerrainGenerationStack")->GetNumMembers(), 1);
  EXPECT_EQ(locValue(locMeta, "myTerrainGenerationStack.mySecond.myKind"), "fault");
  EXPECT_EQ(locValue(locMeta, "myLayers.myRock.myName"), "granite");

  // A broken document: the compile error with "Failed to get template".
  EXPECT_FALSE(c->ImportTemplate("", TEMPLATE_GROUND, locMapData, locMeta, false));
  ASSERT_TRUE(Listed(c->GetAllNamesForTemplateType(TEMPLATE_GROUND, true, true, true), "broken"));
  EXPECT_FALSE(c->ImportTemplate("broken", TEMPLATE_GROUND, locMapData, locMeta, false));
  bool locCompileError = false, locFailedToGet = false;
  // The message may hang on a problem itself or on one of its direct sub-problems, so both places
  // are searched and the flags gather what is found over all problems.
  for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
  {
    locCompileError |= p->myOperation == 17 && p->myReason == 7;
    for (ZavedProblem* q : p->mySubProblems)
      for (int i = 0; i < q->myMessages.Count(); ++i)
        locFailedToGet |= std::string(q->myMessages[i]) == "Failed to get template";
    for (int i = 0; i < p->myMessages.Count(); ++i)
      locFailedToGet |= std::string(p->myMessages[i]) == "Failed to get template";
  }
  EXPECT_TRUE(locCompileError);
  EXPECT_TRUE(locFailedToGet);
  // The layer from the first import is still there after both failures.
  EXPECT_EQ(locValue(locMeta, "myLayers.myRock.myName"), "granite");
  locMap.Clear();
}

TEST(TemplateArchivePaths, OnlyRelativePathsBelowTheFolder)
{
  // Only a whole path part of two dots counts as a step up, so "a..b/c" passes. Such a part is
  // refused even where the path would stay inside: "a\..\x" comes down to "x". Both kinds of slash
  // separate parts, and a leading slash, a drive letter with or without a slash, and an empty path
  // are refused.
  const struct
  {
    const char* myPath;
    bool mySafe;
  } locRows[] = {
    {"templates/type4/n/n.velm", true},
    {"a..b/c", true},
    {"../x", false},
    {"a/../../x", false},
    {"a\\..\\x", false},
    {"..", false},
    {"/etc/passwd", false},
    {"\\windows", false},
    {"C:/x", false},
    {"c:x", false},
    {"", false},
  };
  for (const auto& r : locRows)
    EXPECT_EQ(ZavedConfig::IsSafeArchivePath(r.myPath), r.mySafe) << r.myPath;
}

namespace
{
  // Starts the editor on the OpenGL 3.3 device the caller chose, draws a
  // frame and saves a sun-flare template under aName; the thumbnail comes
  // from the renderer's screen.
  void SaveTemplateOnTheGl33View(const char* aName)
  {
    // ASSERT works here because the function returns void, but it ends only this function, so a
    // calling test continues and checks for the picture itself.
    ASSERT_TRUE(ZavedProblemHandler::Create());
    ZavedFacadeFixture locFixture;
    ASSERT_TRUE(locFixture.Build(ZavedFacadeFixture::Options()));
    const bool locFactoryFlag = KC_ImageFactory::Create();
    // The device kind has to be chosen before the device is created, and it is global, so it is
    // reset at the end along with the retry delay.
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    ZavGl33Render* locGl = ZavGl33Render::Make();
    const bool locDeviceFlag = locGl->CreateD3D(nullptr);
    EXPECT_TRUE(locDeviceFlag);
    if (locDeviceFlag && ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", locFixture.myDir.Path().c_str()))
    {
      // A frame has to be drawn before the save, because the thumbnail is taken from the
      // renderer's screen.
      ZavedFacade::GetInstance()->GetRenderer()->RenderFrame();
      ZavedFacadeFixture::Write("flares/a/sun.tga", "first sun");
      ZavedFacadeFixture::Write("sources.velm", "INCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
                                                "SunHolder mySource\n{\n\tmySun\n\t{\n\t\tmyFlareTexture "
                                                "flares/a/sun.tga\n\t}\n}\n");
      VelmNameSpace locSources;
      EXPECT_TRUE(VelmCompiler::Compile(locSources, "sources.velm", nullptr, nullptr));
      KC_String locName = aName;
      EXPECT_TRUE(ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_SUN_FLARE,
                                                           locSources.FindInstance("mySource.mySun", true), nullptr,
                                                           true, nullptr));
      // The source document is emptied while the editor is still running, before the teardown
      // below.
      locSources.Clear();
    }
    else
      ADD_FAILURE() << "the editor did not start on the OpenGL device";
    // From the device creation on, failures are recorded without leaving the function, so this
    // teardown runs in those cases too. The facade goes before the renderer that it draws with.
    ZavedProblemHandler::Destroy();
    ZavedFacade::Destroy();
    KR_Render::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    KF_SDF::Unmount();
    if (locFactoryFlag)
      KC_ImageFactory::Destroy();
    // The fixture's folder goes with it: the picture is kept beside the test.
    const std::string locTga = "templates/type4/" + std::string(aName) + "/" + aName + ".tga";
    // With an error code the copy does not throw, and a missing picture becomes a test failure
    // that names its path. A picture left by an earlier run is overwritten.
    std::error_code locError;
    std::filesystem::copy_file(locTga, locFixture.myOldFolder / (std::string(aName) + ".tga"),
                               std::filesystem::copy_options::overwrite_existing, locError);
    EXPECT_FALSE(locError) << locTga << ": " << locError.message();
  }
}

// The editor's view on the OpenGL 3.3 device (off-screen through EGL): the
// thumbnail comes from the renderer's screen.
TEST(TemplatesGl33, TheThumbnailOfTheViewIs150By32At32Bits)
{
  {
    std::string locError;
    // A machine without such a device skips the test with the reason instead of failing it.
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  SaveTemplateOnTheGl33View("glflare");
  // The picture is read from the folder the test was started in, as the fixture's own folder no
  // longer exists.
  const std::string locTga = ZavReadFile("glflare.tga");
  ASSERT_GE(locTga.size(), 18u);
  EXPECT_EQ((unsigned char)locTga[12] | (unsigned char)locTga[13] << 8, 150);
  EXPECT_EQ((unsigned char)locTga[14] | (unsigned char)locTga[15] << 8, 32);
  EXPECT_EQ((unsigned char)locTga[16], 32);
  std::filesystem::remove("glflare.tga");
}

// The same in a window of the OpenGL device under an X server of the test's
// own; Pillow reads the picture.
TEST(TemplatesGl33, TheThumbnailOfTheViewInAnXWindowReadsAs150By32RGBA)
{
  // The scope must be opened before the device is created and stay alive until the template is
  // saved, so it is held for the whole test.
  ZavGl33WindowScope locScope;
  std::string locSkip;
  if (!locScope.Open(&locSkip))
    GTEST_SKIP() << locSkip;
  SaveTemplateOnTheGl33View("xflare");
  int locStatus = -1;
  // Error output is joined to the normal output, so a failed import or an unreadable picture shows
  // its message in the assertion. The mode RGBA confirms four channels, that is 32 bits.
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('xflare.tga'); print(i.format, i.size, i.mode)\" 2>&1",
    &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  EXPECT_EQ(locOut, "TGA (150, 32) RGBA\n");
  std::filesystem::remove("xflare.tga");
}

TEST_F(Templates, ASaveTellsASavedADeclinedAndAFailedTemplateApart)
{
  using R = ZavedConfig::TemplateSaveResult;
  // The result starts as the opposite of what is expected, so TEMPLATE_SAVED can only have been
  // written by the call.
  R locResult = ZavedConfig::TEMPLATE_FAILED;
  KC_String locName = "Three";
  EXPECT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr, &locResult));
  EXPECT_EQ(locResult, ZavedConfig::TEMPLATE_SAVED);
  // Nobody allows the overwrite: true as before, and told apart.
  locName = "three";
  // "Three" was stored as "three", so this name meets the existing template.
  EXPECT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr, &locResult));
  EXPECT_EQ(locResult, ZavedConfig::TEMPLATE_DECLINED);
  // A folder that cannot be made.
  std::filesystem::create_directories("templates/type4");
  // A plain file takes the place of the template's folder, so creating that folder must fail.
  ZavedFacadeFixture::Write("templates/type4/blocked", "a file where the folder goes");
  locName = "blocked";
  EXPECT_FALSE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr, &locResult));
  EXPECT_EQ(locResult, ZavedConfig::TEMPLATE_FAILED);

  // Names that would be more than one plain folder name are refused before anything is written.
  const char* const locRefused[] = {"../x", "a/b", "a\\b", "..", "x..", "tab\there", "bell\a", ""};
  for (const char* locText : locRefused)
  {
    KC_String locBad = locText;
    // Set back to TEMPLATE_SAVED for every name, so a call that failed without writing its result
    // would be noticed.
    locResult = ZavedConfig::TEMPLATE_SAVED;
    EXPECT_FALSE(c->SaveTemplate(locBad, TEMPLATE_SUN_FLARE, mySun, nullptr, true, nullptr, &locResult)) << locText;
    EXPECT_EQ(locResult, ZavedConfig::TEMPLATE_FAILED) << locText;
  }
  // From templates/type4 the name "../x" would have led to templates/x, and "a/b" would have
  // needed a folder a; neither may exist.
  EXPECT_FALSE(std::filesystem::exists("templates/x"));
  EXPECT_FALSE(std::filesystem::exists("templates/type4/a"));
  // A space and a digit inside a name are allowed.
  EXPECT_TRUE(ZavedConfig::IsValidTemplateName("dawn 2"));
}

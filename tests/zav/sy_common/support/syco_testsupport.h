// Fixture helpers of the game-common tests: Velm documents compiled to Zek by
// the data-definition layer, small files written from text, Python scripts
// run beside the tests (numpy and scipy references, binary fixtures).
#pragma once

#include <string>
#include <vector>

// Writes aText to aPath (folders created); false when it cannot be written.
bool SycoWriteTextFile(const std::string& aPath, const std::string& aText);
bool SycoWriteBinaryFile(const std::string& aPath, const std::vector<unsigned char>& someBytes);
std::vector<unsigned char> SycoReadBinaryFile(const std::string& aPath);

// Compiles the Velm document aVelmPath (its INCLUDE lines name the type
// files) and writes its Zek form to aZekPath; unknown types and members fail.
bool SycoCompileVelm(const std::string& aVelmPath, const std::string& aZekPath);
// Writes aVelmText to aFolder/aName.velm, compiles it and returns the path
// of aFolder/aName.zek (empty on failure).
std::string SycoMakeZek(const std::string& aFolder, const std::string& aName, const std::string& aVelmText);

// The folder of the test sources (scripts live there).
std::string SycoTestSourceDir();
// Runs "/usr/bin/python3 <script> <arguments>" from the test sources; its standard
// output, and false when it did not exit with 0.
bool SycoRunPython(const std::string& aScript, const std::string& someArguments, std::string* anOutput = nullptr);

// Saves every persistent object to aPath through the persistence manager;
// false when the file cannot be written or the save fails.
bool SycoSavePersistentTo(const std::string& aPath);
// Opens aPath and starts the persistence manager's load from it.
bool SycoStartLoadFrom(const std::string& aPath);
// A file's bytes as a string (empty when it cannot be read).
std::string SycoReadFileBytes(const std::string& aPath);

// Makes sure the image factory exists.
void SycoEnsureImageFactory();

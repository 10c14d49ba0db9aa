// Binds the embedded interpreter to the file and memory layer (ksv_file.h):
// its raw allocator, the reads of module code, the importer of script modules
// from the archives and the disk, the file objects scripts open and the
// standard streams. Called by the common glue around Py_Initialize.
#pragma once

// Before the interpreter starts: the raw allocator and the code-read hook
// (each set once per process), and the "_ksv" built-in module.
bool ksv_PrepareInterpreter();
// After it started: the importer in front of the others, the engine's
// "open" in place of the built-in one, and the standard streams.
bool ksv_InstallInterpreterHooks();

// Reads a Velm instance file (".velm") into a namespace: its INCLUDE lines
// compile type files into the type manager, every other line instantiates a
// declared type, and the references are resolved at the end.
#pragma once

class VelmInstanceIgnorer;
class VelmNameSpace;
class VelmTypeManager;

class VelmCompiler
{
public:
  // Without a type manager a local one is used; the one given is reset
  // first. The ignorer, when given, decides about unknown types and members.
  // On failure the namespace keeps the instances read so far.
  static bool Compile(VelmNameSpace& aNameSpace, const char* aFileName, VelmTypeManager* aTypeManager,
                      VelmInstanceIgnorer* anIgnorer);
};

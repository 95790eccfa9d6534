#pragma once

// Where this build's sources and programs are, for the tests that read the tree's resources or
// start a built program. Written into a small source at configure rather than given as macros on
// every test's command line: the paths differ from clone to clone, and only this one object then
// differs, not every test batch the compiler cache could otherwise share.
namespace BuildPaths {
extern const char* const SourceDir;
extern const char* const BinaryDir;
extern const char* const CorvexProgram;
extern const char* const PanelsimProgram;
} // namespace BuildPaths

// This test program's own file, read apart from the program's read of it
// (winsys::GetModuleFileNameW): the image name that the system keeps for the process.
#pragma once
#include <string>

namespace fixture {

// The full path of this process's exe (QueryFullProcessImageNameW); the running test fails
// when it cannot be read.
std::wstring ThisProgramsFile();
// Its folder, with the "\" that ends it.
std::wstring ThisProgramsFolder();
// The usage guide, tutor.htm, beside this program's file: where the program is to look for it.
std::wstring GuideBesideThisProgram();

}  // namespace fixture

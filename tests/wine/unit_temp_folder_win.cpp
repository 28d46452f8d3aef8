// The unit suites' TempFolder for their run under Wine: a fresh folder under the Windows
// temporary folder, its path ending in "\".
#include "fakes/temp_folder.h"
#include "tests/wine/wine_support.h"

TempFolder::TempFolder() : path_(wine_support::MakeTempFolder()) {}

TempFolder::~TempFolder() {
    if (!path_.empty()) wine_support::RemoveTree(path_);
}

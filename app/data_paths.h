#pragma once
// Where the game's shipped files (settings) are: at a fixed place relative to its own executable,
// the same in the build tree and in an install, so a moved build or install still finds them.
#include <filesystem>

namespace app {

// Folder of the running executable; empty when the system cannot tell.
std::filesystem::path executableDir();

// The shipped data folder (share/caretaker beside bin/ in an install).
std::filesystem::path shippedDataDir();

}  // namespace app

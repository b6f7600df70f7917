// Holds the precompiled headers the game's libraries reuse (see CMakeLists.txt).

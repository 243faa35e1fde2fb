#pragma once
// Where a windowed program finds itself and its user's folders, for a shell
// that has no toolkit to ask (the Win32 window). UTF-8 paths in the system's
// own form; os/windows.cpp has them, the Qt window asks Qt instead.

#include <string>

namespace pintaluz::os {

// The folder of the running executable, no trailing separator except at a root.
std::string programFolder();
// The user's Pictures folder; empty where the system has none.
std::string picturesFolder();
// The program lies where the system installs programs for everyone (Program
// Files), not in a portable folder a user may write into.
bool installedProgram();
bool isFolder(const std::string& path);
// The folder and its parents; true when the folder is there afterwards.
bool makeFolders(const std::string& path);
// Absolute, no trailing separator except at a root; empty when it cannot be had.
std::string absolutePath(const std::string& path);

}  // namespace pintaluz::os

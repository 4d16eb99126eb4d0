#pragma once
// Where the desktop program finds the game's assets. Given a folder (--resources, else the
// BW_RESOURCES environment variable), only that one is used. Otherwise the folders beside the
// program are tried, in order:
//   <program's folder>/../share/bramblewick   an installed program (<prefix>/bin/bramblewick)
//   <program's folder>/Resources              an unpacked copy with its assets beside it
//   the source tree's Resources/              a program run from its build tree
//   ./Resources, then .                       the current folder
// The program's folder is that of /proc/self/exe, so a symbolic link to the program still
// finds the folder beside the real file.

#include <string>
#include <vector>

namespace bw {

/// The folders tried when none is given, in order (each with a final slash).
std::vector<std::string> defaultResourceFolders();
/// The game's essential files (GameAssets.h) that `folder` lacks; empty when it holds them.
std::vector<std::string> missingGameAssets(const std::string& folder);
/// The resources folder to use: `given` when it is not empty (it must hold the game's assets),
/// else the first default folder that does. False with `error` naming the folder(s) otherwise.
bool chooseResourceFolder(const std::string& given, std::string& folder, std::string& error);

}  // namespace bw

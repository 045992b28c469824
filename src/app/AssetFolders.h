#pragma once
#include <string>
#include <vector>

namespace app {

// The game's own asset folders, searched in this order: an installed game
// (<prefix>/bin/trundlo) reads those under <prefix>/share/trundlo, found
// from where the executable lies, so that a package or a copied prefix
// works wherever it is unpacked; a game run from its build tree reads the
// source assets and the build's generated files.
std::vector<std::string> gameAssetFolders();

} // namespace app

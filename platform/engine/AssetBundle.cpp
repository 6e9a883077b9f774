/*
 * Gives up the bundle's own reference to its main asset, whatever the flag says.
 */
#include "engine/AssetBundle.h"

#include "engine/Asset.h"

namespace eng {

void AssetBundle::Unload(bool) { mainAsset_.reset(); }

}  // namespace eng

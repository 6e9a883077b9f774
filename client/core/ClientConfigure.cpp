/*
 * Hands out the two built-in constants as new strings.
 */
#include "core/ClientConfigure.h"

std::string ClientConfigure::GetClientVersion() { return ClientVersion; }
std::string ClientConfigure::getUrl() { return ServerUrl; }

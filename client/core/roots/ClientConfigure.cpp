/*
 * Holds no text itself: both getters return copies of values defined by other layers.
 */
#include "core/roots/ClientConfigure.h"

#include "native/DeviceHelper.h"
#include "protocol/net/HTTPClientAPI.h"

std::string ClientConfigure::GetClientVersion() { return std::string(DeviceHelper::kVersionNumber); }
std::string ClientConfigure::getUrl() { return card_net::HTTPClientAPI::defaultServerUrl; }

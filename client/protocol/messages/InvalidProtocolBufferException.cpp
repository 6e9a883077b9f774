/*
 * Passes the message to std::runtime_error, whose what() returns it.
 */
#include "protocol/messages/InvalidProtocolBufferException.h"

InvalidProtocolBufferException::InvalidProtocolBufferException(const std::string& message)
    : std::runtime_error(message) {}

#include "Schema.h"

namespace protogen {

const Schema::Message* Schema::FindMessage(const std::string& name) const {
    for (const File& file : files) {
        for (const Message& message : file.messages) {
            if (message.name == name) {
                return &message;
            }
        }
    }
    return nullptr;
}

std::string Schema::Package() const {
    for (const File& file : files) {
        if (!file.messages.empty()) {
            return file.package;
        }
    }
    return files.empty() ? std::string() : files.front().package;
}

}  // namespace protogen

#pragma once
#include <string>

#include "engine/core/Component.h"

// Initialises the cloud services core, on which the cloud remote-settings service runs, with
// the environment name, before its first frame. A failure is only logged. It sits in the
// Loading scene; nothing refers to it.
class InitializeCloudServices : public Engine::Component {
public:
    std::string environment = "production";

    void Start() override;
};

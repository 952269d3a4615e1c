#pragma once
#include "engine/core/Component.h"

// A component that is set up by an explicit call rather than by its lifecycle.
class Initializable : public Engine::Component {
public:
    ~Initializable() override;
    virtual void Initialize() = 0;
};

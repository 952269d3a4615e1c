#pragma once
#include "engine/core/Component.h"

// Builds the level's untraced base drawing before the first frame: one thin line along every
// segment, in the base colour of the theme in force. Each line has its own copy of the
// shared base material, so a theme change reaches the lines of the next level, not these.
class ShapeDrawer : public Engine::Component {
public:
    void Start() override;
};

#pragma once
#include <string>

namespace Engine {

// Anything loadable by path from the asset folder ("Levels/Level 7", "Prefabs/InternetPanel").
class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // as it was loaded, without extension
};

}  // namespace Engine

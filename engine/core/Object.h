#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Runtime;

// Base of everything the engine owns in a scene (objects and their components). The engine
// keeps the only owning references; everyone else holds Handles, which read empty once the
// object is destroyed, so nothing can call through a dangling pointer.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::string name;

    int64_t GetInstanceID() const { return m_instanceId; }
    // True from the moment Destroy was called, although the memory is released only at the
    // end of the frame.
    bool IsDestroyed() const { return m_destroyed; }

    // Deferred destruction: the object stops receiving calls at once, its disable and destroy
    // calls run and its memory is released at the end of the frame.
    static void Destroy(Object* object);
    // Moves a root object (or the root of the given object) to the scene that survives loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    Object();

private:
    friend class Runtime;
    int64_t m_instanceId;
    bool m_destroyed = false;
};

}  // namespace Engine

#pragma once
#include <any>
#include <memory>
#include <string>

namespace Engine {

class OsClassDefinition;

// An object on the operating-system side: its class and whatever state the class keeps for
// it. The bridge shares it between the handles that refer to it; it lives as long as any of
// them or any value holding it. An object's state is used by one thread at a time.
class OsInstance : public std::enable_shared_from_this<OsInstance> {
public:
    OsInstance(std::shared_ptr<const OsClassDefinition> definition, std::any state)
        : m_definition(std::move(definition)), m_state(std::move(state)) {}

    const OsClassDefinition& definition() const { return *m_definition; }
    const std::string& className() const;

    // The class's own state for this object, or nullptr when it holds another type.
    template <class S>
    S* StateAs() {
        return std::any_cast<S>(&m_state);
    }
    std::any& state() { return m_state; }

private:
    std::shared_ptr<const OsClassDefinition> m_definition;
    std::any m_state;
};

}  // namespace Engine

/*
 * Gives the desktop working versions of the few Android classes that callers reach by name through
 * OsBridge, so the same bridge calls run without a phone. Each definition function builds one
 * class from lambdas; Classes gathers them and Reset registers them. Calls end in desktop
 * services: Toasts for bubbles, Application for links, OsPreferences for settings. What belongs to
 * one object, such as an intent's action, travels in that object's state, while the activity and
 * the list of started intents sit in a shared DesktopState behind a mutex.
 */
#include "engine/os/DesktopOs.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/log/Debug.h"
#include "engine/os/OsBridge.h"
#include "engine/os/OsBridgeException.h"
#include "engine/os/OsInstance.h"
#include "engine/os/OsPreferences.h"
#include "engine/os/Toasts.h"
#include "engine/platform/Application.h"

namespace Engine {
namespace {

// These names serve both to create objects and to check arguments in ObjectArg, so a definition
// and its users must share the same constant.
constexpr const char* ToastClass = "android.widget.Toast";
constexpr const char* ActivityClass = "android.app.Activity";
constexpr const char* IntentClass = "android.content.Intent";
constexpr const char* UriClass = "android.net.Uri";
constexpr const char* PreferencesClass = "android.content.SharedPreferences";
constexpr const char* EditorClass = "android.content.SharedPreferences$Editor";
constexpr int32_t LengthShort = 0;
constexpr int32_t LengthLong = 1;

struct ToastData {
    std::string text;
    bool isLong = false;
};
// An empty optional means null on the other side, which getAction hands back as null and not as an
// empty string.
struct IntentData {
    std::optional<std::string> action;
    std::optional<std::string> data;
};
struct UriData {
    std::string text;
};
struct EditorData {
    // Pending edits by key, where an empty optional means remove. Being a map, it keeps only the
    // last edit of a key: putInt followed by remove leaves just the removal.
    std::map<std::string, std::optional<OsPreferences::Value>> changes;
    bool clear = false;
};

// The mutex guards all the other fields. It is not recursive, so it must be released before
// calling anything that could come back to State().
struct DesktopState {
    std::mutex mutex;
    bool activityPresent = true;
    std::shared_ptr<OsInstance> activity;
    std::vector<DesktopOs::StartedIntent> intents;
};
DesktopState& State() {
    static DesktopState* state = new DesktopState;  // objects of the other side may outlive statics
    return *state;
}

template <class S>
S& StateOf(OsInstance& self) {
    S* s = self.StateAs<S>();
    if (!s) throw OsBridgeException("object of class '" + self.className() + "' has no state");
    return *s;
}

// An argument that must be an object of the given class (null refused).
OsInstance& ObjectArg(const OsValue& v, const char* className, const char* what) {
    // The class name must match exactly. The reference returned does not own the object, so the
    // argument passed in has to keep it alive while the caller uses it.
    auto instance = v.AsInstance();
    if (!instance) throw OsBridgeException(std::string("null ") + what);
    if (instance->className() != className)
        throw OsBridgeException(std::string(what) + " must be a " + className + ", got " + instance->className());
    return *instance;
}

// Lets setters return their own object for chained calls. It relies on the object being held by a
// shared_ptr, as shared_from_this demands.
OsValue Self(OsInstance& self) { return OsValue(self.shared_from_this()); }

OsClassDefinition ToastDefinition() {
    OsClassDefinition def(ToastClass);
    def.AddStaticField("LENGTH_SHORT", OsValue(LengthShort));
    def.AddStaticField("LENGTH_LONG", OsValue(LengthLong));
    def.AddStaticMethod("makeText", [](const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 3, 3, "makeText");
        // Only null is refused; the context is otherwise unused, so an object of any class will
        // do.
        if (!args[0].AsInstance()) throw OsBridgeException("null context");
        ToastData data;
        // A null text becomes an empty toast instead of an error.
        data.text = args[1].AsOptionalString().value_or("");
        // As on the phone, anything but the long constant shows for the short time.
        data.isLong = args[2].AsInt() == LengthLong;
        // The finished data is handed over as the new object's state, which is where show finds
        // it. Nothing appears on screen until then.
        return OsValue(OsBridge::NewInstance(ToastClass, data));
    });
    def.AddMethod("show", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "show");
        ToastData& data = StateOf<ToastData>(self);
        Toasts::Show(data.text, data.isLong);
        return OsValue();
    });
    return def;
}

OsClassDefinition PlayerDefinition() {
    OsClassDefinition def(OsBridge::PlayerClassName);
    // A getter and not a stored value, because the answer depends on the presence flag and on
    // whether an activity has been made yet.
    def.AddStaticField("currentActivity", OsClassDefinition::StaticGetter([]() -> OsValue {
        DesktopState& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.activityPresent) return OsValue();
        // Created on first use and then kept, so later reads give the same object until Reset.
        // This happens under the lock, so an activity constructor, if one is added, must not touch
        // DesktopState.
        if (!s.activity) s.activity = OsBridge::NewInstance(ActivityClass);
        return OsValue(s.activity);
    }));
    return def;
}

OsClassDefinition ActivityDefinition() {
    OsClassDefinition def(ActivityClass);
    def.AddMethod("startActivity", [](OsInstance&, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "startActivity");
        // Checks run from the outside in: argument count, then null and class, then the state. The
        // intent is only read, so the same one can be started again.
        IntentData& intent = StateOf<IntentData>(ObjectArg(args[0], IntentClass, "intent"));
        std::string action = intent.action.value_or("");
        std::string data = intent.data.value_or("");
        // A view intent needs an address as well as the action, while the two Wi-Fi actions stand
        // alone. A view with null or empty data is therefore refused as unhandled, and the
        // exception text leaves out the data part.
        bool known = action == DesktopOs::ActionPickWifiNetwork || action == DesktopOs::ActionWifiSettings ||
                     (action == DesktopOs::ActionView && !data.empty());
        if (!known)
            throw OsBridgeException("no activity found to handle the intent { action=" + action +
                                    (data.empty() ? "" : " data=" + data) + " }");
        {
            // Recorded only after the intent is accepted, so refused ones do not show up in
            // StartedIntents. The inner scope drops the lock before the link, the log or the
            // toast, since log sinks are free to call back into this class.
            DesktopState& s = State();
            std::lock_guard lock(s.mutex);
            s.intents.push_back({action, data});
        }
        if (action == DesktopOs::ActionView) {
            Application::OpenURL(data);
        } else {
            // Only the two Wi-Fi actions can get this far, so whatever is not the picker is the
            // settings screen.
            const std::string what = action == DesktopOs::ActionPickWifiNetwork ? "network picker" : "settings";
            Debug::Log("OS: opened the Wi-Fi " + what);
            // The desktop has no such screen: a bubble shows where the phone's would open.
            Toasts::Show("The Wi-Fi " + what + " would open here", true);
        }
        return OsValue();
    });
    return def;
}

OsClassDefinition IntentDefinition() {
    OsClassDefinition def(IntentClass);
    def.AddStaticField("ACTION_VIEW", OsValue(DesktopOs::ActionView));
    def.SetConstructor([](OsInstance& self, const OsArgs& args) {
        // Takes no arguments, an action, or an action and an address. The address may not be null
        // here, because ObjectArg refuses it; setData is the call that accepts null.
        OsClassDefinition::RequireArgs(args, 0, 2, "Intent");
        IntentData data;
        if (args.size() >= 1) data.action = args[0].AsOptionalString();
        if (args.size() == 2) data.data = StateOf<UriData>(ObjectArg(args[1], UriClass, "address")).text;
        // Stored last, so an argument that throws leaves the object without half-filled state.
        self.state() = data;
    });
    def.AddMethod("setAction", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "setAction");
        StateOf<IntentData>(self).action = args[0].AsOptionalString();
        return Self(self);
    });
    def.AddMethod("setData", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "setData");
        // Null clears the address, after which a view intent can no longer be started. Anything
        // else must be a Uri object; a plain string is not accepted.
        auto uri = args[0].AsInstance();
        StateOf<IntentData>(self).data =
            uri ? std::optional<std::string>(StateOf<UriData>(ObjectArg(args[0], UriClass, "address")).text) : std::nullopt;
        return Self(self);
    });
    def.AddMethod("getAction", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "getAction");
        auto& action = StateOf<IntentData>(self).action;
        return action ? OsValue(*action) : OsValue();
    });
    return def;
}

OsClassDefinition UriDefinition() {
    OsClassDefinition def(UriClass);
    def.AddStaticMethod("parse", [](const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "parse");
        // The text is kept as given, without being split or checked, so toString returns exactly
        // what was parsed.
        return OsValue(OsBridge::NewInstance(UriClass, UriData{args[0].AsString()}));
    });
    def.AddMethod("toString", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "toString");
        return OsValue(StateOf<UriData>(self).text);
    });
    return def;
}

// Carries just the constant, with the same value startActivity compares against, so an intent
// built from it is recognised.
OsClassDefinition WifiManagerDefinition() {
    OsClassDefinition def("android.net.wifi.WifiManager");
    def.AddStaticField("ACTION_PICK_WIFI_NETWORK", OsValue(DesktopOs::ActionPickWifiNetwork));
    return def;
}

OsClassDefinition PreferenceManagerDefinition() {
    OsClassDefinition def("android.preference.PreferenceManager");
    def.AddStaticMethod("getDefaultSharedPreferences", [](const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "getDefaultSharedPreferences");
        if (!args[0].AsInstance()) throw OsBridgeException("null context");
        // The object has no state of its own: every one handed out reads the same OsPreferences
        // store, so two of them cannot disagree.
        return OsValue(OsBridge::NewInstance(PreferencesClass));
    });
    return def;
}

OsClassDefinition PreferencesDefinition() {
    OsClassDefinition def(PreferencesClass);
    def.AddMethod("getString", [](OsInstance&, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 2, 2, "getString");
        std::string key = args[0].AsString();
        std::optional<std::string> fallback = args[1].AsOptionalString();
        auto value = OsPreferences::Get(key);
        // A missing key gives the fallback, which may itself be null. A key holding the other type
        // throws instead: after putInt of "level", getString of "level" fails even when a fallback
        // is given.
        if (!value) return fallback ? OsValue(*fallback) : OsValue();
        if (auto* s = std::get_if<std::string>(&*value)) return OsValue(*s);
        throw OsBridgeException("'" + key + "' holds an int, not a string");
    });
    def.AddMethod("getInt", [](OsInstance&, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 2, 2, "getInt");
        std::string key = args[0].AsString();
        int32_t fallback = args[1].AsInt();
        auto value = OsPreferences::Get(key);
        if (!value) return OsValue(fallback);
        // The same rule as getString the other way round: text such as "5" is not converted to a
        // number.
        if (auto* i = std::get_if<int32_t>(&*value)) return OsValue(*i);
        throw OsBridgeException("'" + key + "' holds a string, not an int");
    });
    def.AddMethod("contains", [](OsInstance&, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "contains");
        return OsValue(OsPreferences::Contains(args[0].AsString()));
    });
    def.AddMethod("edit", [](OsInstance&, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "edit");
        // Each call starts an editor with no pending changes. Its edits stay invisible to
        // getString, getInt and contains until apply or commit.
        return OsValue(OsBridge::NewInstance(EditorClass, EditorData{}));
    });
    return def;
}

OsClassDefinition EditorDefinition() {
    OsClassDefinition def(EditorClass);
    def.AddMethod("putString", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 2, 2, "putString");
        auto value = args[1].AsOptionalString();
        // A null string removes the key, as on the phone.
        StateOf<EditorData>(self).changes[args[0].AsString()] =
            value ? std::optional<OsPreferences::Value>(*value) : std::nullopt;
        return Self(self);
    });
    def.AddMethod("putInt", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 2, 2, "putInt");
        // Takes the place of any pending edit of this key, including a removal or a string.
        StateOf<EditorData>(self).changes[args[0].AsString()] = OsPreferences::Value(args[1].AsInt());
        return Self(self);
    });
    def.AddMethod("remove", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 1, 1, "remove");
        StateOf<EditorData>(self).changes[args[0].AsString()] = std::nullopt;
        return Self(self);
    });
    def.AddMethod("clear", [](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "clear");
        // Only sets a flag and leaves the pending changes alone, so puts made before or after it
        // in the same editor are still handed over along with it.
        StateOf<EditorData>(self).clear = true;
        return Self(self);
    });
    // Hands over all the changes and the clear flag in one call, then empties the editor. Without
    // that, reusing the editor would write the old values again over newer ones, or clear the
    // store a second time.
    auto write = [](OsInstance& self) {
        EditorData& data = StateOf<EditorData>(self);
        OsPreferences::Apply(data.changes, data.clear);
        data = EditorData{};
    };
    // The helper is captured by copy because these lambdas outlive this function. Apply and commit
    // both write before returning; they differ only in that commit returns true.
    def.AddMethod("apply", [write](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "apply");
        write(self);
        return OsValue();
    });
    def.AddMethod("commit", [write](OsInstance& self, const OsArgs& args) {
        OsClassDefinition::RequireArgs(args, 0, 0, "commit");
        write(self);
        return OsValue(true);
    });
    return def;
}

}  // namespace

// Builds fresh definitions on each call, so the caller may move them away, as Reset does. A class
// added above has to be listed here to be registered.
std::vector<OsClassDefinition> DesktopOs::Classes() {
    std::vector<OsClassDefinition> out;
    out.push_back(ToastDefinition());
    out.push_back(PlayerDefinition());
    out.push_back(ActivityDefinition());
    out.push_back(IntentDefinition());
    out.push_back(UriDefinition());
    out.push_back(WifiManagerDefinition());
    out.push_back(PreferenceManagerDefinition());
    out.push_back(PreferencesDefinition());
    out.push_back(EditorDefinition());
    return out;
}

void DesktopOs::SetActivityPresent(bool present) {
    DesktopState& s = State();
    std::lock_guard lock(s.mutex);
    // The cached activity is left in place: after switching to false and back to true, callers get
    // the same object as before.
    s.activityPresent = present;
}

bool DesktopOs::activityPresent() {
    DesktopState& s = State();
    std::lock_guard lock(s.mutex);
    return s.activityPresent;
}

std::vector<DesktopOs::StartedIntent> DesktopOs::StartedIntents() {
    DesktopState& s = State();
    std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, in the order the intents were started, so it does not
    // change while the caller reads it.
    return s.intents;
}

void DesktopOs::Reset() {
    {
        DesktopState& s = State();
        std::lock_guard lock(s.mutex);
        s.activityPresent = true;
        // Drops only this reference. Code still holding the old activity keeps it, while the next
        // read of currentActivity makes a new one.
        s.activity = nullptr;
        s.intents.clear();
    }
    // Done outside the lock, as is the registration, so that neither runs while DesktopState is
    // held.
    Toasts::Clear();
    for (auto& def : Classes()) OsBridge::RegisterClass(std::move(def));
}

}  // namespace Engine

#pragma once
// The app's native Android side, as the platform objects call it: static methods of a named
// class, and instance methods of an object held in a static field of a class ("currentActivity").
//
// The Android start-up installs `JavaBridge::findClass` with a JNI-backed implementation; where
// there is no Java side (desktop, tests without a fake) it stays unset and every class lookup
// answers null, so the Android platform objects fall back to neutral answers.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using JavaValue = std::variant<int, bool, std::string>;
using JavaArgs = std::vector<JavaValue>;

class JavaObject {
public:
    virtual ~JavaObject() = default;
    virtual void Call(const std::string& method, const JavaArgs& args) = 0;
};

class JavaClass {
public:
    virtual ~JavaClass() = default;
    virtual void CallStatic(const std::string& method, const JavaArgs& args) = 0;
    virtual std::string CallStaticString(const std::string& method, const JavaArgs& args) = 0;
    virtual bool CallStaticBool(const std::string& method, const JavaArgs& args) = 0;
    /// The object in a static field, or null.
    virtual std::shared_ptr<JavaObject> GetStaticObject(const std::string& field) = 0;
};

class JavaBridge final {
public:
    /// Finds a class by its fully qualified name (dots as separators); null when absent.
    static inline std::function<std::shared_ptr<JavaClass>(const std::string& className)> findClass;

    static std::shared_ptr<JavaClass> FindClass(const std::string& className) {
        return findClass ? findClass(className) : nullptr;
    }
};

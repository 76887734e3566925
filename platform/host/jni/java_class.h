#pragma once
// A Java class of the running VM, found by name, whose static methods taking and
// returning texts the game calls. Calls are made from the main thread. A call
// that cannot be made (no such method) or that throws in Java is logged as a
// warning and reported as failed; the VM is left with no exception pending.
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

class JavaClass {
public:
    // The class of that binary name ("com.example.Plugin"); null when no VM runs
    // or the VM's class loader has no such class.
    static std::shared_ptr<JavaClass> find(std::string_view name);
    ~JavaClass();
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    const std::string& name() const { return name_; }

    // static void method(String...): true when the call returned normally.
    bool callVoid(std::string_view method, std::initializer_list<std::string_view> args = {});
    // static double method()
    std::optional<double> callDouble(std::string_view method);
    // static String method(String...): "" for a null result.
    std::optional<std::string> callString(std::string_view method, std::initializer_list<std::string_view> args = {});

private:
    struct Private {};

public:
    JavaClass(Private, std::string name, void* globalRef);

private:
    // The method id of (name, signature), looked up once; null when it has none.
    void* method(std::string_view method, const std::string& signature);

    std::string name_;
    void* class_;  // a global reference to the jclass
    std::map<std::string, void*, std::less<>> methods_;
};

}  // namespace platform::host

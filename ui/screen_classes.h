#pragma once
// ScreenClasses: every concrete page and popup class of the program, in the
// order the page navigator and the popup stack build them (the order of
// registration). The shell registers them once at start-up
// (registerScreenClasses in app/screen_classes.cpp); each entry names its
// class, and that name is also the name of the class's template.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "ui/page.h"
#include "ui/popup.h"

class ScreenClasses {
public:
    enum class Kind { Page, Popup };
    struct Entry {
        std::string name;
        std::type_index type;
        Kind kind;
        std::function<std::unique_ptr<BasePage>()> create;
    };

    // Registers a concrete page or popup class under its name. A class or a name
    // registered twice is a programming error and throws std::logic_error.
    template <class T>
    static void add(std::string name) {
        static_assert(std::is_base_of_v<Page, T> || std::is_base_of_v<Popup, T>,
                      "a screen class derives from Page or Popup");
        static_assert(!std::is_abstract_v<T>, "only concrete classes are built");
        constexpr Kind kind = std::is_base_of_v<Page, T> ? Kind::Page : Kind::Popup;
        addEntry(Entry{std::move(name), std::type_index(typeid(T)), kind,
                       [] { return std::unique_ptr<BasePage>(new T()); }});
    }

    // The registered classes of one kind, in registration order.
    static std::vector<const Entry*> of(Kind kind);
    // The registered name of a class; fails with the dictionary's missing-key
    // error (naming the C++ type) for a class that is not registered.
    static const std::string& nameOf(std::type_index type);
    template <class T>
    static const std::string& nameOf() {
        return nameOf(std::type_index(typeid(T)));
    }
    // A new instance of an entry's class, carrying its class name.
    static std::unique_ptr<BasePage> create(const Entry& e);

    // Forgets every class (tests register their own).
    static void clear();

private:
    static void addEntry(Entry e);
};

/*
 * Keeps the registered classes in a vector for ordered walks and in a type-to-name dictionary for
 * lookups. Both are function-local statics built on first use, and addEntry and clear change them
 * together.
 */
#include "ui/screen_classes.h"

#include <stdexcept>

#include "data/dict.h"

namespace {
std::vector<ScreenClasses::Entry>& entries() {
    static std::vector<ScreenClasses::Entry> v;
    return v;
}
Dict<std::type_index, std::string>& names() {
    static Dict<std::type_index, std::string> d;
    return d;
}
}  // namespace

void ScreenClasses::addEntry(Entry e) {
    for (const Entry& o : entries())
        if (o.name == e.name || o.type == e.type)
            throw std::logic_error("screen class registered twice: " + e.name);
    // Must come before the push_back, which moves the name out of e.
    names().set(e.type, e.name);
    entries().push_back(std::move(e));
}

std::vector<const ScreenClasses::Entry*> ScreenClasses::of(Kind kind) {
    // These pointers aim into the static vector, so a later addEntry or clear can leave them
    // dangling.
    std::vector<const Entry*> out;
    for (const Entry& e : entries())
        if (e.kind == kind) out.push_back(&e);
    return out;
}

const std::string& ScreenClasses::nameOf(std::type_index type) { return names().at(type); }

std::unique_ptr<BasePage> ScreenClasses::create(const Entry& e) {
    std::unique_ptr<BasePage> p = e.create();
    p->className_ = e.name;
    return p;
}

void ScreenClasses::clear() {
    entries().clear();
    names().clear();
}

#pragma once
// Finding the named child nodes a screen's template must have. A missing node is
// a broken template: the error names the node's path and the template, and the
// screen that asked cannot be built.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene/node.h"

namespace ui_nodes {

inline platform::NodePtr required(const platform::NodePtr& parent, std::string_view path) {
    platform::NodePtr n = parent ? parent->find(path) : nullptr;
    if (!n)
        throw std::runtime_error("node missing: " + std::string(path) + " under " +
                                 (parent ? parent->path() : std::string("(none)")));
    return n;
}

// The component T of a required node; a node without one is a broken template too.
template <class T>
T* component(const platform::NodePtr& parent, std::string_view path) {
    platform::NodePtr n = required(parent, path);
    T* c = n->getComponent<T>();
    if (!c) throw std::runtime_error("node without the expected component: " + n->path());
    return c;
}

}  // namespace ui_nodes

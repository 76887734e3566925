#include "ui/base_page.h"

#include <stdexcept>

#include "runtime/prefabs.h"

void BasePage::init(const platform::NodePtr& _container) {
    container = Prefabs::Instantiate(className(), _container);
    // The registry has logged "木有预制体：" + name; a page without its node
    // cannot be built, and the caller learns which file is missing or broken.
    if (!container) throw std::runtime_error(Prefabs::missingReason(className()));
    container->setActive(false);
    _init();
}

void BasePage::_show() {
    if (container) container->setActive(true);
}

void BasePage::_hideComplete() {
    if (container) container->setActive(false);
}

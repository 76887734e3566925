/*
 * Runs the base page's set-up, then binds the button to afterLoading on the main object.
 */
#include "screens/start_.h"

#include "context/const.h"
#include "framework/main.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

Start_::Start_() = default;
Start_::~Start_() = default;

void Start_::_init() {
    Page::_init();
    go_ = std::make_unique<Btn>(ui_nodes::required(container, "bottom/go"), [] { Const::main->afterLoading(); });
}
